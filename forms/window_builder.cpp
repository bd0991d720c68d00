#include "forms/window_builder.h"

#include "forms/cp1251.h"
#include "forms/picture_decoder.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

#include <cmath>
#include <utility>

namespace forms {
namespace {

// The client area: the 3-D face colour, and over it the background photograph at its natural
// size, one device pixel per picture pixel, from the top-left corner.
class FormWindow final : public QWidget {
  public:
    FormWindow(DecodedPicture background, std::function<void()> onClosed)
        : background_(std::move(background)), onClosed_(std::move(onClosed)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().button());
        if (!background_.isNull()) {
            painter.drawImage(QPointF(0, 0), background_.image());
        }
    }

    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (onClosed_) {
            onClosed_();
        }
    }

  private:
    DecodedPicture background_;
    std::function<void()> onClosed_;
};

// A picture box with its stretch flag on: the photograph scaled once, when the window is built,
// to the box's size in device pixels.  It takes no focus and answers no input.
class PictureBox final : public QWidget {
  public:
    PictureBox(DecodedPicture scaledPicture, QWidget* parent)
        : QWidget(parent), picture_(std::move(scaledPicture)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPointF(0, 0), picture_.image());
    }

  private:
    DecodedPicture picture_;
};

// A push button that Enter and Return click as well as Space, without becoming the window's
// default button (which would also change how it is drawn).
class CommandButton final : public QPushButton {
  public:
    using QPushButton::QPushButton;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (isEnter && plain) {
            if (!event->isAutoRepeat()) {
                click();
            }
            event->accept();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QFont FontOf(const FontRecord& record) {
    QFont font(QString::fromLatin1(record.faceName.data(),
                                   static_cast<qsizetype>(record.faceName.size())));
    // Where the face is missing, fontconfig stands in a sans-serif face with Cyrillic glyphs
    // (character set 204); size and style stay as recorded.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(record.size / 10000.0);
    font.setItalic(record.italic);
    font.setUnderline(record.underline);
    font.setStrikeOut(record.strikethrough);
    font.setWeight(static_cast<QFont::Weight>(record.weight));  // both use the 100-900 scale
    return font;
}

}  // namespace

int TwipsToPixels(int twips, qreal dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / 1440.0));
}

QRect TwipsToPixels(const ControlDescription& control, qreal dotsPerInchX, qreal dotsPerInchY) {
    const int left = TwipsToPixels(control.left, dotsPerInchX);
    const int top = TwipsToPixels(control.top, dotsPerInchY);
    const int right = TwipsToPixels(control.left + control.width, dotsPerInchX);
    const int bottom = TwipsToPixels(control.top + control.height, dotsPerInchY);
    return {left, top, right - left, bottom - top};
}

QSize ClientSizeInPixels(const FormDescription& description, qreal dotsPerInchX,
                         qreal dotsPerInchY) {
    return {TwipsToPixels(description.clientWidth, dotsPerInchX),
            TwipsToPixels(description.clientHeight, dotsPerInchY)};
}

BuiltWindow BuildWindow(const FormDescription& description, const QScreen& screen,
                        WindowCallbacks callbacks) {
    const qreal dpiX = screen.logicalDotsPerInchX();
    const qreal dpiY = screen.logicalDotsPerInchY();
    const qreal devicePixelRatio = screen.devicePixelRatio();

    DecodedPicture background;
    if (description.backgroundPicture != nullptr) {
        DecodeResult decoded = DecodePicture(description.backgroundPicture->stream());
        if (decoded.picture.isNull()) {
            return {nullptr, "decoding the background picture of " + std::string(description.name) +
                                 ": " + decoded.failure};
        }
        background = std::move(decoded.picture);
        // The picture's own pixels map to device pixels, whatever Qt's scaling is.
        background.setDevicePixelRatio(devicePixelRatio);
    }

    auto window =
        std::make_unique<FormWindow>(std::move(background), std::move(callbacks.onClosed));
    window->setWindowTitle(DecodeCp1251(description.title));
    window->resize(ClientSizeInPixels(description, dpiX, dpiY));

    for (const ControlDescription& control : description.controls) {
        const QRect rect = TwipsToPixels(control, dpiX, dpiY);
        switch (control.kind) {
            case ControlKind::PushButton: {
                auto* button = new CommandButton(DecodeCp1251(control.text), window.get());
                button->setObjectName(DecodeCp1251(control.name));
                button->setGeometry(rect);
                button->setFont(FontOf(control.font));
                button->setAutoDefault(false);
                button->setDefault(false);
                QObject::connect(button, &QPushButton::clicked, window.get(),
                                 [onClick = callbacks.onClick] {
                                     if (onClick) {
                                         onClick();
                                     }
                                 });
                button->setFocus();
                break;
            }
            case ControlKind::PictureBox: {
                DecodeResult decoded = DecodePicture(control.picture->stream());
                if (decoded.picture.isNull()) {
                    return {nullptr, "decoding the picture of " + std::string(description.name) +
                                         "." + std::string(control.name) + ": " + decoded.failure};
                }
                // Scaled once here, to the box's size in device pixels; painting never rescales.
                const QSize deviceSize(
                    static_cast<int>(std::lround(rect.width() * devicePixelRatio)),
                    static_cast<int>(std::lround(rect.height() * devicePixelRatio)));
                DecodedPicture scaled = decoded.picture.scaled(deviceSize);
                scaled.setDevicePixelRatio(devicePixelRatio);
                auto* box = new PictureBox(std::move(scaled), window.get());
                box->setObjectName(DecodeCp1251(control.name));
                box->setGeometry(rect);
                break;
            }
        }
    }
    return {std::move(window), {}};
}

}  // namespace forms
