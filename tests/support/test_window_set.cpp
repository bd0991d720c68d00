/*
 * Copies the built-in window set into storage a test may alter, and drives and watches a running
 * program. The copied kinds point at copied descriptions, and those at copied controls, so
 * damaging one kind leaves the built-in data alone. The event filter and the timer-driven box
 * closer act while they live, through the application's events; the remaining helpers look up open
 * windows and the start button or flush deferred deletions.
 */
#include "tests/support/test_window_set.h"

#include "windows/window_set.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace testing_support {

TestWindowSet::TestWindowSet() {
    const forms::WindowSet builtIn = windows::BuiltInWindowSet();
    const std::size_t count = builtIn.kinds.size();
    // Kinds, descriptions and controls hold pointers into these vectors, so the full capacity is
    // reserved first; a reallocation in the loop or in damagePicture() would leave those pointers
    // dangling.
    descriptions_.reserve(count);
    controls_.reserve(count);
    damagedPictures_.reserve(count);
    kinds_.reserve(count);
    for (const forms::WindowKind& kind : builtIn.kinds) {
        descriptions_.push_back(*kind.description);
        controls_.push_back(kind.description->controls.front());
        descriptions_.back().controls = {&controls_.back(), 1};
        kinds_.push_back({&descriptions_.back(), kind.interfaceId, kind.onClick});
    }
}

void TestWindowSet::damagePicture(std::size_t k) {
    forms::ControlDescription& control = controls_.at(k);
    // The picture is the control's if it has one, otherwise the window's background; the damaged
    // copy replaces it in the same place.
    const forms::EmbeddedPicture* original =
        control.picture != nullptr ? control.picture : descriptions_.at(k).backgroundPicture;
    forms::EmbeddedPicture damaged = *original;
    damaged.byteLength /= 2;
    damagedPictures_.push_back(damaged);
    if (control.picture != nullptr) {
        control.picture = &damagedPictures_.back();
    } else {
        descriptions_.at(k).backgroundPicture = &damagedPictures_.back();
    }
}

void TestWindowSet::breakDescription(std::size_t k) {
    descriptions_.at(k).controls = {};
}

QPushButton* StartButton(forms::Program& program) {
    QWidget* window = program.startWindow().reference->window();
    return window != nullptr ? window->findChild<QPushButton*>(QStringLiteral("Cmd1")) : nullptr;
}

std::vector<QWidget*> OpenWindows(forms::Program& program) {
    std::vector<QWidget*> open;
    for (const forms::KindEntry& entry : program.kinds()) {
        if (entry.reference && entry.reference->isOpen()) {
            open.push_back(entry.reference->window());
        }
    }
    return open;
}

ShowRecorder::ShowRecorder() {
    QCoreApplication::instance()->installEventFilter(this);
}

ShowRecorder::~ShowRecorder() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool ShowRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->isWindow() &&
            qobject_cast<QMessageBox*>(widget) == nullptr) {
            titles << widget->windowTitle();
        }
    }
    // False lets the event go on to its receiver, so recording does not change behaviour.
    return false;
}

MessageBoxCloser::MessageBoxCloser(std::function<void()> onReport)
    : onReport_(std::move(onReport)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Polled, because a modal box runs its own event loop, in which this timer still fires.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        texts << box->text();
        if (onReport_) {
            onReport_();
        }
        box->accept();
    });
    timer_.start();
}

void DeleteClosedWindows() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace testing_support
