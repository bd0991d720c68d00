// How a press grows with the number of windows: on Qt's offscreen platform, a generated window
// set of a start window (a copy of Frm1, whose button runs windows::ShowAllWindows) and N
// picture windows reusing the fifteen built-in descriptions in turn.  One press opens N windows;
// the time runs from the click to the end of the paints that follow it.  Sizes alternate within
// each round; all windows but the start window are closed between presses.
//   QT_QPA_PLATFORM=offscreen:configfile=screen.json bench_growth [rounds] [sizes...]
// prints one line per press: "round=R n=N press_ms=T per_window_ms=T/N".
#include "forms/runtime.h"
#include "windows/show_all_windows.h"
#include "windows/window_set.h"

#include <QApplication>
#include <QPushButton>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::vector<forms::WindowKind> MakeKinds(int pictureWindows) {
    const forms::WindowSet builtIn = windows::BuiltInWindowSet();
    std::vector<forms::WindowKind> kinds;
    kinds.reserve(static_cast<std::size_t>(pictureWindows) + 1);
    forms::WindowKind start = builtIn.kinds[builtIn.startWindow];
    start.onClick = &windows::ShowAllWindows;
    kinds.push_back(start);
    const std::size_t pictureKinds = builtIn.kinds.size() - 1;
    for (int i = 0; i < pictureWindows; ++i) {
        forms::WindowKind kind = builtIn.kinds[1 + static_cast<std::size_t>(i) % pictureKinds];
        kind.interfaceId.data1 = 0xBE000000U + static_cast<std::uint32_t>(i);  // distinct
        kind.onClick = nullptr;
        kinds.push_back(kind);
    }
    return kinds;
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// One press on a fresh program of `pictureWindows` picture windows; returns milliseconds.
double Press(int pictureWindows) {
    const std::vector<forms::WindowKind> kinds = MakeKinds(pictureWindows);
    double took = -1;
    {
        forms::Program program(forms::WindowSet{kinds, 0});
        program.start();
        Settle();
        auto* button = program.startWindow().reference->window()->findChild<QPushButton*>();
        const auto begin = std::chrono::steady_clock::now();
        button->click();
        QCoreApplication::processEvents();  // the paints of the new windows
        const std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - begin;
        took = elapsed.count();
        int open = 0;
        for (forms::KindEntry& entry : program.kinds()) {
            open += entry.reference && entry.reference->isOpen() ? 1 : 0;
        }
        if (open != pictureWindows + 1) {
            std::fprintf(stderr, "expected %d open windows, found %d\n", pictureWindows + 1, open);
            std::exit(1);
        }
        for (forms::KindEntry& entry : program.kinds()) {
            if (entry.reference && entry.reference->isOpen()) {
                entry.reference->window()->close();
            }
        }
        Settle();
    }
    Settle();
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {16, 64, 256};
    }
    Press(16);  // warm-up
    for (int round = 1; round <= rounds; ++round) {
        for (const int size : sizes) {
            const double ms = Press(size);
            std::printf("round=%d n=%d press_ms=%.3f per_window_ms=%.4f\n", round, size, ms,
                        ms / size);
            std::fflush(stdout);
        }
    }
    return 0;
}
