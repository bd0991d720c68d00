// Window sets for tests: a copy of the built-in set that a test can break at one kind, and the
// small helpers that drive a running program as a user would.
#pragma once

#include "forms/runtime.h"

#include <QMessageBox>
#include <QObject>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

// The built-in window set, copied so that one kind's description or picture can be broken.
class TestWindowSet {
  public:
    TestWindowSet();
    TestWindowSet(const TestWindowSet&) = delete;
    TestWindowSet& operator=(const TestWindowSet&) = delete;

    // The picture of kind `k` (in set order) becomes its stream cut in half: it cannot be decoded.
    void damagePicture(std::size_t k);
    // The description of kind `k` loses its control, which no window may.
    void breakDescription(std::size_t k);

    forms::WindowSet set() const { return {kinds_, 0}; }
    std::size_t size() const { return kinds_.size(); }

  private:
    std::vector<forms::FormDescription> descriptions_;
    std::vector<forms::ControlDescription> controls_;
    std::vector<forms::EmbeddedPicture> damagedPictures_;
    std::vector<forms::WindowKind> kinds_;
};

// The Cmd1 button of an open start window.
QPushButton* StartButton(forms::Program& program);

// Every open window of the program, in set order.
std::vector<QWidget*> OpenWindows(forms::Program& program);

// Records the title of every top-level window as it is shown, in order.
class ShowRecorder : public QObject {
  public:
    ShowRecorder();
    ~ShowRecorder() override;
    QStringList titles;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Dismisses every message box that opens while it lives, noting its text, and calls `onReport`
// (if set) while the box is still open.
class MessageBoxCloser : public QObject {
  public:
    explicit MessageBoxCloser(std::function<void()> onReport = {});
    QStringList texts;

  private:
    QTimer timer_;
    std::function<void()> onReport_;
};

// Deletes windows the user has closed: they go once control is back in the event loop.
void DeleteClosedWindows();

}  // namespace testing_support
