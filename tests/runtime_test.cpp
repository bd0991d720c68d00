// The start-up and the show-all handler, driven through the running program on the offscreen
// platform: which windows open, in which order, which are rebuilt, and how failures end.
#include "forms/runtime.h"
#include "forms/cp1251.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_window_set.h"
#include "windows/show_all_windows.h"
#include "windows/window_set.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>
#include <set>

using testing_support::DeleteClosedWindows;
using testing_support::MessageBoxCloser;
using testing_support::OpenWindows;
using testing_support::ShowRecorder;
using testing_support::StartButton;
using testing_support::TestWindowSet;

namespace {

// Kind 0 is the start window and kinds 1 to 15 are the picture windows, so the loops below that
// start at 1 leave the start window out.
constexpr std::size_t kKindCount = 16;

QString TitleOf(forms::Program& program, std::size_t k) {
    return forms::DecodeCp1251(program.kinds()[k].kind.description->title);
}

}  // namespace

// Qt Test calls the private slots: init() and cleanup() run around each test function, and again
// for each row that a slot ending in _data supplies, so no row sees the windows or build counts of
// the one before.
class RuntimeTest : public QObject {
    Q_OBJECT

  private slots:
    // The set comes first because the program's kinds point at descriptions that the set owns.
    void init() {
        set_ = std::make_unique<TestWindowSet>();
        program_ = std::make_unique<forms::Program>(set_->set());
    }

    // Tears down in the opposite order, since the program must not outlive the descriptions it
    // points at. Windows closed during the test may still await their deferred deletion, so that
    // is flushed before the check that no top-level widget is left.
    void cleanup() {
        program_.reset();
        set_.reset();
        DeleteClosedWindows();
        QVERIFY2(QApplication::topLevelWidgets().isEmpty(), "a test left windows behind");
    }

    void startShowsTheStartWindowAlone() {
        program_->start();
        forms::KindEntry& start = program_->startWindow();
        QVERIFY(start.reference);
        QVERIFY(start.reference->isOpen());
        QVERIFY(QTest::qWaitForWindowActive(start.reference->window()));
        QCOMPARE(start.reference->window()->windowTitle(), QStringLiteral("Россия"));
        for (std::size_t k = 1; k < kKindCount; ++k) {
            QVERIFY2(!program_->kinds()[k].reference, "a picture window was made at start-up");
        }
        QCOMPARE(OpenWindows(*program_).size(), std::size_t{1});
    }

    void firstPressOpensEveryWindowInOrder() {
        program_->start();
        forms::Form& frm1 = *program_->startWindow().reference;
        const QPoint frm1Place = frm1.window()->pos();
        ShowRecorder shown;

        QCOMPARE(windows::ShowAllWindows(frm1), forms::kStatusOk);

        QStringList expected;
        // Fifteen titles in set order, from kind 1 to kind 15; comparing the whole list catches a
        // wrong order, a missing window and a second show alike.
        for (std::size_t k = 1; k < kKindCount; ++k) {
            expected << TitleOf(*program_, k);
        }
        QCOMPARE(shown.titles, expected);
        QCOMPARE(OpenWindows(*program_).size(), kKindCount);
        QCOMPARE(frm1.timesBuilt(), 1);
        QCOMPARE(frm1.window()->pos(), frm1Place);
        QCOMPARE(frm1.referenceCount(), 1);  // the handler's own reference is gone again
        QWidget* last = program_->kinds()[kKindCount - 1].reference->window();
        QVERIFY(QTest::qWaitForWindowActive(last));
        QCOMPARE(QApplication::activeWindow(), last);
        QCOMPARE(last->windowTitle(), QStringLiteral("Средний Урал"));
    }

    // What a second press does to windows that the first left open, minimised, moved or closed.
    void pressAfterEarlierPress_data() {
        QTest::addColumn<QList<int>>("closed");     // kinds closed after the first press
        QTest::addColumn<QList<int>>("minimised");  // kinds minimised after the first press

        // Each row lists kinds by index in ascending order, because the test builds its expected
        // titles in list order while the handler shows windows in set order.
        QTest::newRow("all open") << QList<int>{} << QList<int>{};
        QTest::newRow("one closed") << QList<int>{7} << QList<int>{};
        QTest::newRow("some closed, one minimised") << QList<int>{2, 5, 9} << QList<int>{3};
        QTest::newRow("every picture window closed")
            << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << QList<int>{};
    }

    // Makes two presses with changes between them. In the third row kinds 2, 5 and 9 must be shown
    // and built a second time, while kind 3 stays minimised and, like the remaining kinds, keeps
    // its widget and a build count of 1.
    void pressAfterEarlierPress() {
        QFETCH(QList<int>, closed);
        QFETCH(QList<int>, minimised);
        program_->start();
        QPushButton* button = StartButton(*program_);
        QTest::mouseClick(button, Qt::LeftButton);
        for (int k : closed) {
            QVERIFY(program_->kinds()[k].reference->window()->close());
        }
        for (int k : minimised) {
            program_->kinds()[k].reference->window()->showMinimized();
        }
        // A window the user moved keeps its place.
        QWidget* moved = program_->kinds()[4].reference->window();
        QPoint movedTo;
        // Kind 4 is closed in the last row, where it has no window to move, so the null check
        // skips the move and the later position check.
        if (moved != nullptr) {
            moved->move(moved->pos() + QPoint(37, 23));
            movedTo = moved->pos();
        }
        // Closed windows are really deleted before the second press, as they would be between two
        // clicks of a user, so reopening has to build a new widget.
        DeleteClosedWindows();

        // Snapshots taken between the presses, indexed by kind: the instance must be the same
        // afterwards for each kind, the widget just for those that stayed open.
        std::vector<forms::Form*> instances;
        std::vector<QWidget*> windowsBefore;
        for (forms::KindEntry& entry : program_->kinds()) {
            instances.push_back(entry.reference.get());
            windowsBefore.push_back(entry.reference->window());
        }

        ShowRecorder shown;
        QTest::mouseClick(button, Qt::LeftButton);

        QStringList expectedShown;
        for (int k : closed) {
            expectedShown << TitleOf(*program_, k);
        }
        QCOMPARE(shown.titles, expectedShown);
        for (std::size_t k = 0; k < kKindCount; ++k) {
            forms::Form& form = *program_->kinds()[k].reference;
            const bool wasClosed = closed.contains(static_cast<int>(k));
            QCOMPARE(&form, instances[k]);  // no second instance, ever
            QVERIFY(form.isOpen());
            QCOMPARE(form.timesBuilt(), wasClosed ? 2 : 1);
            if (!wasClosed) {
                QCOMPARE(form.window(), windowsBefore[k]);
            }
            QCOMPARE(form.window()->isMinimized(), minimised.contains(static_cast<int>(k)));
        }
        if (moved != nullptr) {
            QCOMPARE(moved->pos(), movedTo);
        }
    }

    // Hidden with false, a window is still open: true shows the same window again.
    void setShownFalseHidesWithoutClosing() {
        program_->start();
        StartButton(*program_)->click();
        forms::Form& form5 = *program_->kinds()[5].reference;
        QWidget* window = form5.window();
        // SetShown with false differs from close(): the widget survives hidden and isOpen() stays
        // true, so showing it again reuses the widget and leaves the build count at 1.
        QCOMPARE(forms::SetShown(form5, forms::kFalse), forms::kStatusOk);
        QVERIFY(form5.isOpen());
        QVERIFY(window->isHidden());
        QCOMPARE(forms::SetShown(form5, forms::kTrue), forms::kStatusOk);
        QCOMPARE(form5.window(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(form5.timesBuilt(), 1);
    }

    void keysOnTheButtonEachPressOnce_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expectedPresses");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier) << 0;
        QTest::newRow("letter") << int(Qt::Key_V) << int(Qt::NoModifier) << 0;
        QTest::newRow("Alt+B") << int(Qt::Key_B) << int(Qt::AltModifier) << 0;
        QTest::newRow("Ctrl+Return") << int(Qt::Key_Return) << int(Qt::ControlModifier) << 0;
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << 0;
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << 0;
    }

    void keysOnTheButtonEachPressOnce() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expectedPresses);
        program_->start();
        QWidget* frm1 = program_->startWindow().reference->window();
        // QApplication::focusWidget() is null until a window of the application is active, so the
        // focus check below needs this wait.
        QVERIFY(QTest::qWaitForWindowActive(frm1));
        QPushButton* button = StartButton(*program_);
        QCOMPARE(QApplication::focusWidget(), button);

        QSignalSpy clicks(button, &QPushButton::clicked);
        // Through the window, as the platform delivers keys: to the widget with the focus.
        QTest::keyClick(frm1->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicks.count(), expectedPresses);
        QCOMPARE(OpenWindows(*program_).size(), expectedPresses > 0 ? kKindCount : std::size_t{1});
        if (expectedPresses == 0) {
            QCOMPARE(QApplication::focusWidget(), button);  // no key moves the focus away
        }
    }

    // A failure at the k-th kind: the kinds before it open, the kinds after it untouched, one
    // report naming the window and the operation, the start window's reference given back, and
    // the program's end with a failure status.
    void failureAtKind_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("pictureDamaged");  // else the description is broken
        // The first, a middle and the last picture kind: with 1 just the start window precedes the
        // failure, with 15 no kind follows it. Two ways of breaking each give six rows.
        for (int k : {1, 7, 15}) {
            QTest::addRow("picture of kind %d", k) << k << true;
            QTest::addRow("description of kind %d", k) << k << false;
        }
    }

    void failureAtKind() {
        QFETCH(int, k);
        QFETCH(bool, pictureDamaged);
        // init() has already built a program over the undamaged set. It goes before the set is
        // changed, and a new one is built from the damaged set.
        program_.reset();
        if (pictureDamaged) {
            set_->damagePicture(static_cast<std::size_t>(k));
        } else {
            set_->breakDescription(static_cast<std::size_t>(k));
        }
        program_ = std::make_unique<forms::Program>(set_->set());
        program_->start();
        forms::Form& frm1 = *program_->startWindow().reference;
        const int referencesBefore = frm1.referenceCount();

        // No real count is -1, so the later comparison fails if the report callback did not run.
        int referencesAtReport = -1;
        // The failure report is a modal box that would hold up the run; the closer dismisses it
        // and samples the reference count while it is still open.
        MessageBoxCloser closer([&] { referencesAtReport = frm1.referenceCount(); });
        // A zero timer fires once run() has entered the event loop, so the press and its failure
        // happen inside the run whose exit status is checked.
        QTimer::singleShot(0, StartButton(*program_), [this] { StartButton(*program_)->click(); });
        const int exitStatus = program_->run();

        QVERIFY(exitStatus != 0);
        QCOMPARE(closer.texts.size(), 1);
        const QString report = closer.texts.front();
        const QString name = QString::fromLatin1(
            set_->set().kinds[k].description->name.data(),
            static_cast<qsizetype>(set_->set().kinds[k].description->name.size()));
        QVERIFY2(report.contains(QStringLiteral("(%1)").arg(name)), qPrintable(report));
        QVERIFY2(report.contains(TitleOf(*program_, k)), qPrintable(report));
        // A damaged picture comes to light when the window is shown, a description without
        // controls already when the instance is created, so each has its own operation and code in
        // the report.
        QVERIFY2(report.contains(pictureDamaged ? "SetShown" : "CreateWindowInstance"),
                 qPrintable(report));
        QVERIFY2(report.contains(pictureDamaged ? "0x800A01E1" : "0x800A0144"), qPrintable(report));
        // The handler's reference must already be released while the box is open, not just after
        // it closes.
        QCOMPARE(referencesAtReport, referencesBefore);
        // The count can change behind cppcheck's back (the click handler runs in between).
        // cppcheck-suppress knownConditionTrueFalse
        QCOMPARE(frm1.referenceCount(), referencesBefore);

        // With k = 7, kinds 0 to 6 must be open and kinds 8 to 15 must have no instance; with k =
        // 15 the loop over the later kinds does not run.
        for (int before = 0; before < k; ++before) {
            QVERIFY(program_->kinds()[before].reference->isOpen());
        }
        // An instance whose picture fails stays in its reference, closed and with the failure
        // recorded; a broken description leaves the reference empty.
        forms::FormReference& failed = program_->kinds()[k].reference;
        if (pictureDamaged) {
            QVERIFY(failed);
            QVERIFY(!failed->isOpen());
            QVERIFY(!failed->lastFailure().empty());
        } else {
            QVERIFY(!failed);
        }
        for (std::size_t after = k + 1; after < kKindCount; ++after) {
            QVERIFY(!program_->kinds()[after].reference);
        }
    }

    // Closing the start window leaves the others open and the program running; closing the
    // last window ends it with status 0.
    void programEndsWhenItsLastWindowCloses() {
        program_->start();
        bool othersOpenAfterStartWindowClosed = false;
        bool allClosed = false;
        QTimer::singleShot(0, StartButton(*program_), [&] {
            StartButton(*program_)->click();
            program_->startWindow().reference->window()->close();
            QCoreApplication::processEvents();
            DeleteClosedWindows();
            othersOpenAfterStartWindowClosed = OpenWindows(*program_).size() == kKindCount - 1 &&
                                               !program_->startWindow().reference->isOpen();
            for (QWidget* window : OpenWindows(*program_)) {
                window->close();
            }
            allClosed = true;
        });
        const int exitStatus = program_->run();
        // Shows that the lambda ran to its end, so a status of 0 cannot come from a run that
        // stopped early.
        QVERIFY(allClosed);
        QVERIFY(othersOpenAfterStartWindowClosed);
        QCOMPARE(exitStatus, 0);
        QVERIFY(program_->startWindow().reference);  // instances outlive their windows
    }

  private:
    // Declared before program_ because members are destroyed in reverse order, so the program goes
    // first here too.
    std::unique_ptr<TestWindowSet> set_;
    std::unique_ptr<forms::Program> program_;
};

ROSSIYA_QTEST_MAIN(RuntimeTest)
#include "runtime_test.moc"
