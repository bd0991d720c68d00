// How the windows look on screens of 96, 120 and 144 dpi and of device pixel ratio 2: client
// sizes, the button, the background photograph at natural size, the stretched pictures and the
// background strips, checked on the pixels that each window paints.
#include "forms/cp1251.h"
#include "forms/picture_decoder.h"
#include "forms/runtime.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_window_set.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cmath>
#include <memory>

using testing_support::DeleteClosedWindows;
using testing_support::StartButton;
using testing_support::TestWindowSet;

namespace {

// The windows as a user sees them at 120 dpi, where every length is a whole number of pixels.
struct ExpectedWindow {
    const char* name;
    const char* title;
    QSize client;   // pixels at 120 dpi
    QRect control;  // pixels at 120 dpi, from the client area's top-left corner
};

const ExpectedWindow kExpected[] = {
    {"Frm1", "Россия", {393, 297}, {330, 260, 61, 31}},
    {"Form1", "Архангельск", {396, 283}, {0, 0, 401, 281}},
    {"Form2", "Башкирия", {395, 326}, {0, 0, 401, 331}},
    {"Form3", "Богородицк", {392, 314}, {0, 0, 391, 311}},
    {"Form4", "Западная Сибирь", {393, 295}, {0, 0, 391, 291}},
    {"Form5", "Валдай", {393, 286}, {0, 0, 391, 291}},
    {"Form6", "Великий Новгород", {398, 275}, {0, 10, 401, 261}},
    {"Form7", "Восточно-Европейская равнина", {396, 305}, {0, 0, 401, 301}},
    {"Form8", "Кавказ", {397, 304}, {0, 0, 401, 301}},
    {"Form9", "Город Норильск", {396, 289}, {0, 0, 401, 291}},
    {"Form10", "Дельта Волги", {398, 294}, {0, 0, 401, 291}},
    {"Form11", "Камчатка", {395, 284}, {0, 0, 401, 281}},
    {"Form12", "Карелия", {394, 274}, {0, 0, 391, 271}},
    {"Form13", "Кисловодск", {396, 285}, {0, 0, 401, 291}},
    {"Form14", "Крым", {398, 271}, {0, 0, 401, 271}},
    {"Form15", "Средний Урал", {396, 280}, {0, 0, 391, 281}},
};

int Pixels(int twips, qreal dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

// The rectangle of a control in logical pixels on the current screen, each edge to the nearest
// pixel.
QRect ExpectedControlRect(const forms::ControlDescription& control) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal dpiX = screen->logicalDotsPerInchX();
    const qreal dpiY = screen->logicalDotsPerInchY();
    const int left = Pixels(control.left, dpiX);
    const int top = Pixels(control.top, dpiY);
    return {left, top, Pixels(control.left + control.width, dpiX) - left,
            Pixels(control.top + control.height, dpiY) - top};
}

QSize ExpectedClientSize(const forms::FormDescription& description) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return {Pixels(description.clientWidth, screen->logicalDotsPerInchX()),
            Pixels(description.clientHeight, screen->logicalDotsPerInchY())};
}

bool AtDpi(qreal dpi) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen->logicalDotsPerInchX() == dpi && screen->devicePixelRatio() == 1.0;
}

QRect ToDevice(const QRect& rect, qreal ratio) {
    return {QPoint(qRound(rect.x() * ratio), qRound(rect.y() * ratio)),
            QSize(qRound(rect.width() * ratio), qRound(rect.height() * ratio))};
}

QImage Grab(QWidget* window) {
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The first pixel of `shown` that differs from what `expected(x, y)` says, if any.
template <typename Expected>
QString FirstMismatch(const QImage& shown, Expected expected) {
    for (int y = 0; y < shown.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            const std::optional<QRgb> want = expected(x, y);
            if (want && *want != row[x]) {
                return QStringLiteral("pixel %1,%2 is #%3, not #%4")
                    .arg(x)
                    .arg(y)
                    .arg(row[x] & 0xFFFFFF, 6, 16, QChar('0'))
                    .arg(*want & 0xFFFFFF, 6, 16, QChar('0'));
            }
        }
    }
    return {};
}

}  // namespace

class PresentationTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        set_ = std::make_unique<TestWindowSet>();
        program_ = std::make_unique<forms::Program>(set_->set());
        program_->start();
        StartButton(*program_)->click();
    }

    void cleanup() {
        program_.reset();
        set_.reset();
        DeleteClosedWindows();
        QVERIFY2(QApplication::topLevelWidgets().isEmpty(), "a test left windows behind");
        QCOMPARE(forms::DecodedPicture::liveCount(), 0);
    }

    void everyWindow_data() {
        QTest::addColumn<int>("k");
        for (int k = 0; k < 16; ++k) {
            QTest::newRow(kExpected[k].name) << k;
        }
    }

    // Title, client size and control rectangle; at 120 dpi against the pixel values a user
    // measures, elsewhere against the twips converted by the screen's resolution.
    void everyWindow() {
        QFETCH(int, k);
        const ExpectedWindow& expected = kExpected[k];
        forms::KindEntry& entry = program_->kinds()[k];
        QCOMPARE(QString::fromLatin1(entry.kind.description->name.data(),
                                     entry.kind.description->name.size()),
                 QString::fromLatin1(expected.name));
        QWidget* window = entry.reference->window();
        QCOMPARE(window->windowTitle(), QString::fromUtf8(expected.title));
        QCOMPARE(window->windowState(), Qt::WindowNoState);
        QCOMPARE(window->windowModality(), Qt::NonModal);
        QVERIFY(window->windowHandle()->transientParent() == nullptr);

        const auto children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        QCOMPARE(children.size(), 1);
        QWidget* control = children.front();
        if (AtDpi(120)) {
            QCOMPARE(window->size(), expected.client);
            QCOMPARE(control->geometry(), expected.control);
        }
        QCOMPARE(window->size(), ExpectedClientSize(*entry.kind.description));
        QCOMPARE(control->geometry(), ExpectedControlRect(entry.kind.description->controls[0]));
    }

    // 96 dpi: every edge to the nearest pixel (4716 x 3564 twips are 314.4 x 237.6 pixels).
    void startWindowRoundsToTheNearestPixelAt96Dpi() {
        if (!AtDpi(96)) {
            QSKIP("a 96 dpi screen only");
        }
        QWidget* window = program_->startWindow().reference->window();
        QCOMPARE(window->size(), QSize(314, 238));
        QCOMPARE(StartButton(*program_)->geometry(), QRect(264, 208, 49, 25));
    }

    // The photograph at natural size, one device pixel per picture pixel, from the top-left
    // corner, cut off by the client area; the button over it; face colour wherever the
    // photograph does not reach.
    void startWindowShowsItsPhotographAtNaturalSize() {
        QWidget* window = program_->startWindow().reference->window();
        const forms::DecodeResult photo = forms::DecodePicture(
            program_->startWindow().kind.description->backgroundPicture->stream());
        QVERIFY(!photo.picture.isNull());
        const QImage& picture = photo.picture.image();
        QCOMPARE(picture.size(), QSize(400, 300));

        const qreal ratio = window->devicePixelRatioF();
        const QImage shown = Grab(window);
        QCOMPARE(shown.size(), window->size() * ratio);
        const QRect button = ToDevice(StartButton(*program_)->geometry(), ratio);
        const QRgb face = window->palette().button().color().rgb();
        const QString mismatch = FirstMismatch(shown, [&](int x, int y) -> std::optional<QRgb> {
            if (button.contains(x, y)) {
                return std::nullopt;
            }
            return picture.rect().contains(x, y) ? picture.pixel(x, y) : face;
        });
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        if (AtDpi(120)) {
            // 393 x 297 of the 400 x 300 pixels show: 7 columns and 3 rows are hidden.
            QCOMPARE(shown.size(), QSize(393, 297));
        }
    }

    void theButton() {
        QPushButton* button = StartButton(*program_);
        QCOMPARE(button->text(), QStringLiteral("Все"));
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        QVERIFY(button->isEnabled() && button->isVisible());

        const QFont font = button->font();
        const QFontInfo resolved(font);
        QVERIFY(resolved.italic());
        QVERIFY(!resolved.underline() && !resolved.strikeOut());
        QCOMPARE(resolved.weight(), int(QFont::Normal));
        // 12 points: 16 pixels to the em at 96 dpi, 20 at 120, 24 at 144.
        const qreal dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
        QCOMPARE(resolved.pixelSize(), qRound(12 * dpi / 72));
        const QFontMetrics metrics(font);
        for (QChar letter : QStringLiteral("Все")) {
            QVERIFY2(metrics.inFontUcs4(letter.unicode()), "the face has no Cyrillic glyphs");
        }

        // Drawn in that font: the same text upright looks different.
        const QImage italicText = Grab(button);
        QFont upright = font;
        upright.setItalic(false);
        button->setFont(upright);
        const QImage uprightText = Grab(button);
        button->setFont(font);
        QVERIFY(italicText != uprightText);
        QCOMPARE(Grab(button), italicText);

        // The only control that takes the focus, on any window.
        for (forms::KindEntry& entry : program_->kinds()) {
            for (QWidget* child : entry.reference->window()->findChildren<QWidget*>()) {
                QCOMPARE(child->focusPolicy() != Qt::NoFocus, child == button);
            }
        }
    }

    // Each picture box covers exactly its rectangle with the photograph stretched to it; the
    // rest of the client area is the face colour.
    void pictureWindow_data() {
        QTest::addColumn<int>("k");
        for (int k = 1; k < 16; ++k) {
            QTest::newRow(kExpected[k].name) << k;
        }
    }

    void pictureWindow() {
        QFETCH(int, k);
        forms::KindEntry& entry = program_->kinds()[k];
        QWidget* window = entry.reference->window();
        const forms::ControlDescription& box = entry.kind.description->controls[0];
        const qreal ratio = window->devicePixelRatioF();
        const QRect boxInDevice = ToDevice(ExpectedControlRect(box), ratio);

        const forms::DecodeResult photo = forms::DecodePicture(box.picture->stream());
        QVERIFY(!photo.picture.isNull());
        const QImage stretched = photo.picture.image().scaled(
            boxInDevice.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

        const QImage shown = Grab(window);
        QCOMPARE(shown.size(), window->size() * ratio);
        const QRgb face = window->palette().button().color().rgb();
        const QString mismatch = FirstMismatch(shown, [&](int x, int y) -> std::optional<QRgb> {
            return boxInDevice.contains(x, y)
                       ? stretched.pixel(x - boxInDevice.x(), y - boxInDevice.y())
                       : face;
        });
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The strips a user sees at 120 dpi: Form6's above and below its photograph, none on
    // Form14, whose box ends at the bottom edge.
    void backgroundStripsAt120Dpi() {
        if (!AtDpi(120)) {
            QSKIP("a 120 dpi screen only");
        }
        const QRgb face = QApplication::palette().button().color().rgb();
        const auto rowIsFace = [&](const QImage& image, int y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != face) {
                    return false;
                }
            }
            return true;
        };
        const QImage form6 = Grab(program_->kinds()[6].reference->window());
        QCOMPARE(form6.size(), QSize(398, 275));
        for (int y = 0; y < 275; ++y) {
            QCOMPARE(rowIsFace(form6, y), y < 10 || y >= 271);
        }
        const QImage form14 = Grab(program_->kinds()[14].reference->window());
        QCOMPARE(form14.size(), QSize(398, 271));
        for (int y = 0; y < 271; ++y) {
            QVERIFY(!rowIsFace(form14, y));
        }
    }

    // Resizing moves and rescales nothing: a larger client area shows the face colour beyond
    // the photographs, and maximising does the same.
    void resizedAndMaximisedWindowsKeepTheirContents() {
        QWidget* frm1 = program_->startWindow().reference->window();
        QWidget* form2 = program_->kinds()[2].reference->window();
        const QImage frm1Before = Grab(frm1);
        const QImage form2Before = Grab(form2);
        const QRect buttonBefore = StartButton(*program_)->geometry();

        frm1->resize(frm1->size() + QSize(250, 180));
        form2->showMaximized();
        QTRY_VERIFY(form2->isMaximized() && form2->width() > 500);

        const QRgb face = frm1->palette().button().color().rgb();
        for (auto [window, before] : {std::pair{frm1, frm1Before}, std::pair{form2, form2Before}}) {
            const qreal ratio = window->devicePixelRatioF();
            const QImage after = Grab(window);
            const QRect photo = window == frm1
                                    ? QRect(0, 0, 400, 300)
                                    : ToDevice(window->findChild<QWidget*>()->geometry(), ratio);
            const QString mismatch =
                FirstMismatch(after, [&, &before = before](int x, int y) -> std::optional<QRgb> {
                    if (before.rect().contains(x, y)) {
                        return before.pixel(x, y);
                    }
                    return photo.contains(x, y) ? std::nullopt : std::optional<QRgb>(face);
                });
            QVERIFY2(mismatch.isEmpty(), qPrintable(window->windowTitle() + ": " + mismatch));
        }
        QCOMPARE(StartButton(*program_)->geometry(), buttonBefore);
    }

    // A window closed and opened again is built afresh: a new window at its stored size, its
    // photograph decoded anew, whatever the user did to the old one.
    void reopenedWindowIsBuiltAfresh() {
        forms::Form& form3 = *program_->kinds()[3].reference;
        const int picturesOpen = forms::DecodedPicture::liveCount();
        QCOMPARE(picturesOpen, 16);
        form3.window()->resize(200, 120);
        QVERIFY(form3.window()->close());
        DeleteClosedWindows();
        QVERIFY(!form3.isOpen());
        QCOMPARE(forms::DecodedPicture::liveCount(), picturesOpen - 1);

        StartButton(*program_)->click();
        QVERIFY(form3.isOpen());
        QCOMPARE(form3.timesBuilt(), 2);
        QCOMPARE(form3.window()->size(), ExpectedClientSize(form3.description()));
        QCOMPARE(form3.window()->windowState(), Qt::WindowNoState);
        QCOMPARE(forms::DecodedPicture::liveCount(), picturesOpen);
    }

    // The background is the face colour of the palette in force, not a fixed colour.
    void backgroundIsThePalettesFaceColour() {
        forms::Form& form12 = *program_->kinds()[12].reference;
        QVERIFY(form12.window()->close());
        DeleteClosedWindows();
        const QPalette original = QApplication::palette();
        QPalette custom = original;
        custom.setColor(QPalette::Button, QColor(0x12, 0x80, 0x34));
        QApplication::setPalette(custom);
        StartButton(*program_)->click();
        const QImage shown = Grab(form12.window());
        QApplication::setPalette(original);
        // Form12's box leaves a strip at the right and at the bottom.
        QCOMPARE(shown.pixel(shown.width() - 1, shown.height() - 1),
                 QColor(0x12, 0x80, 0x34).rgb());
    }

  private:
    std::unique_ptr<TestWindowSet> set_;
    std::unique_ptr<forms::Program> program_;
};

ROSSIYA_QTEST_MAIN(PresentationTest)
#include "presentation_test.moc"
