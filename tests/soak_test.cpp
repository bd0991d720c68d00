// Soak test: thousands of presses of "Все" on the built-in window set, with all picture windows
// closed before most presses and some open, minimised or maximised before others.  Afterwards
// there are still exactly sixteen instances, no open window was ever rebuilt, nothing decoded
// outlives its window, and the resident memory has stopped growing.
//
//   soak_test [--cycles=N]   N presses with all picture windows closed (default 2000)
#include "forms/picture_decoder.h"
#include "forms/runtime.h"
#include "windows/window_set.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>
#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
#define ROSSIYA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROSSIYA_ASAN 1
#endif
#endif
#ifdef ROSSIYA_ASAN
#include <sanitizer/allocator_interface.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

int gCycles = 2000;

// The cycle after which the resident memory is first measured: by then every allocator pool
// and cache that a cycle fills has reached its working size.
constexpr int kWarmCycle = 100;
// How much the resident memory may differ between the warm cycle and the last one.
constexpr long kMemoryToleranceKb = 2L * 1024;
// Every how many cycles a press with some windows left open, minimised or maximised follows.
constexpr int kMixedEvery = 10;

constexpr std::size_t kKindCount = 16;

// VmRSS of this process in kB, from /proc/self/status.
[[maybe_unused]] long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    ADD_FAILURE() << "/proc/self/status has no VmRSS line";
    return -1;
}

// The memory the process holds, in kB.  Normally the resident memory once the allocator has
// given its free pages back: glibc keeps up to twice its (growing) mmap threshold of free heap
// untrimmed, several MiB after a maximised window's backing store, which would hide a leak of
// that size or fake one.  Under AddressSanitizer freed memory sits in its quarantine and counts
// as resident, so there it is the bytes the sanitizer's allocator has handed out and not got
// back.
struct MemoryReading {
    const char* what;
    long kb;
};

MemoryReading HeldMemory() {
#ifdef ROSSIYA_ASAN
    return {"bytes allocated (AddressSanitizer)",
            static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024)};
#else
    malloc_trim(0);
    return {"VmRSS", ResidentKb()};
#endif
}

class Soak : public testing::Test {
  protected:
    void SetUp() override {
        program_.start();
        ASSERT_TRUE(frm1().isOpen()) << "Frm1 did not open at start";
        button_ = frm1().window()->findChild<QPushButton*>(QStringLiteral("Cmd1"));
        ASSERT_NE(button_, nullptr) << "Frm1's window has no push button Cmd1";
    }

    forms::Form& frm1() { return *program_.startWindow().reference; }
    forms::Form* instance(std::size_t index) { return program_.kinds()[index].reference.get(); }

    // Presses "Все" as the user does: a click of Cmd1 on Frm1's window.
    void press() {
        button_->click();
        ASSERT_FALSE(program_.endedByError()) << "a press of Все reported an error";
        ASSERT_EQ(frm1().referenceCount(), 1)
            << "the handler left a reference on Frm1 behind (only the program-wide one may stay)";
    }

    void closeWindow(std::size_t index) {
        forms::Form* form = instance(index);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isOpen()) << "kind " << index << " should be open before it is closed";
        form->window()->close();
        ASSERT_FALSE(form->isOpen()) << "kind " << index << " is still open after close()";
    }

    // Closes every picture window and lets Qt delete them, as the event loop would.
    void closeAllPictureWindows() {
        for (std::size_t index = 1; index < kKindCount; ++index) {
            if (instance(index)->isOpen()) {
                closeWindow(index);
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // What the windowing system reports meanwhile (exposures, activation, geometry) is taken
        // as the event loop would take it between two presses; left queued, it would pile up.
        QCoreApplication::processEvents();
    }

    // Every reference is filled, each with its own instance, held by its program-wide reference
    // alone.
    void expectSixteenInstances(int cycle) {
        std::set<const forms::Form*> distinct;
        for (std::size_t index = 0; index < kKindCount; ++index) {
            const forms::Form* form = instance(index);
            ASSERT_NE(form, nullptr)
                << "cycle " << cycle << ": kind " << index << " has no instance";
            EXPECT_EQ(form->referenceCount(), 1) << "cycle " << cycle << ": kind " << index;
            EXPECT_EQ(&form->kind(), &program_.kinds()[index].kind)
                << "cycle " << cycle << ": kind " << index << " holds another kind's instance";
            distinct.insert(form);
        }
        EXPECT_EQ(distinct.size(), kKindCount) << "cycle " << cycle << ": instances are shared";
    }

    // A press with all picture windows closed: each builds once more, Frm1 is not touched.
    void pressWithAllClosed(int cycle) {
        std::vector<int> builtBefore(kKindCount, 0);
        for (std::size_t index = 1; index < kKindCount; ++index) {
            if (instance(index) != nullptr) {
                builtBefore[index] = instance(index)->timesBuilt();
            }
        }
        QWidget* const frm1Window = frm1().window();
        const int frm1Builds = frm1().timesBuilt();
        press();
        ASSERT_EQ(frm1().window(), frm1Window) << "cycle " << cycle << ": Frm1 was rebuilt";
        ASSERT_EQ(frm1().timesBuilt(), frm1Builds) << "cycle " << cycle << ": Frm1 was rebuilt";
        for (std::size_t index = 1; index < kKindCount; ++index) {
            ASSERT_NE(instance(index), nullptr) << "cycle " << cycle << ": kind " << index;
            ASSERT_TRUE(instance(index)->isOpen()) << "cycle " << cycle << ": kind " << index;
            ASSERT_EQ(instance(index)->timesBuilt(), builtBefore[index] + 1)
                << "cycle " << cycle << ": kind " << index << " was not built exactly once";
            ++expectedBuilds_[index];
        }
        ASSERT_EQ(forms::DecodedPicture::liveCount(), static_cast<int>(kKindCount))
            << "cycle " << cycle << ": sixteen open windows should hold sixteen pictures";
    }

    // With all fifteen open: close some, minimise some, maximise some, press again.  Open ones
    // keep their widget, build count and state; closed ones are built afresh.
    void pressWithSomeOpen(int cycle) {
        struct Before {
            QWidget* window;
            int builds;
            Qt::WindowStates state;
        };
        std::vector<Before> before(kKindCount);
        for (std::size_t index = 1; index < kKindCount; ++index) {
            const std::size_t role = (index + static_cast<std::size_t>(cycle)) % 4;
            forms::Form* form = instance(index);
            if (role == 0) {
                closeWindow(index);
            } else if (role == 1) {
                form->window()->showMinimized();
            } else if (role == 2) {
                form->window()->showMaximized();
            }
            before[index] = {form->window(), form->timesBuilt(),
                             form->isOpen() ? form->window()->windowState() : Qt::WindowStates()};
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        press();
        for (std::size_t index = 1; index < kKindCount; ++index) {
            forms::Form* form = instance(index);
            ASSERT_TRUE(form->isOpen()) << "cycle " << cycle << ": kind " << index;
            if (before[index].window != nullptr) {
                ASSERT_EQ(form->window(), before[index].window)
                    << "cycle " << cycle << ": open kind " << index << " got a new window";
                ASSERT_EQ(form->timesBuilt(), before[index].builds)
                    << "cycle " << cycle << ": open kind " << index << " was rebuilt";
                ASSERT_EQ(form->window()->windowState(), before[index].state)
                    << "cycle " << cycle << ": open kind " << index << " lost its state";
            } else {
                ASSERT_EQ(form->timesBuilt(), before[index].builds + 1)
                    << "cycle " << cycle << ": closed kind " << index << " was not built afresh";
                ++expectedBuilds_[index];
            }
        }
        ASSERT_EQ(forms::DecodedPicture::liveCount(), static_cast<int>(kKindCount))
            << "cycle " << cycle << ": a window kept a picture of a window it replaced";
    }

    void expectOnlyFrm1Picture(int cycle) {
        ASSERT_EQ(forms::DecodedPicture::liveCount(), 1)
            << "cycle " << cycle
            << ": with every picture window closed only Frm1's background may stay decoded";
    }

    forms::Program program_{windows::BuiltInWindowSet()};
    QPushButton* button_ = nullptr;
    std::vector<int> expectedBuilds_ = std::vector<int>(kKindCount, 0);
};

TEST_F(Soak, PressAndCloseAllManyTimes) {
    ASSERT_GT(gCycles, kWarmCycle)
        << "the memory check needs more than " << kWarmCycle << " cycles";
    expectOnlyFrm1Picture(0);
    MemoryReading warm{};
    for (int cycle = 1; cycle <= gCycles; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(pressWithAllClosed(cycle));
        if (cycle % kMixedEvery == 0) {
            ASSERT_NO_FATAL_FAILURE(pressWithSomeOpen(cycle));
        }
        ASSERT_NO_FATAL_FAILURE(closeAllPictureWindows());
        ASSERT_NO_FATAL_FAILURE(expectOnlyFrm1Picture(cycle));
        if (cycle == kWarmCycle) {
            warm = HeldMemory();
        }
    }
    ASSERT_NO_FATAL_FAILURE(expectSixteenInstances(gCycles));
    EXPECT_EQ(frm1().timesBuilt(), 1) << "Frm1 was rebuilt";
    for (std::size_t index = 1; index < kKindCount; ++index) {
        EXPECT_EQ(instance(index)->timesBuilt(), expectedBuilds_[index])
            << "kind " << index << " was built a different number of times than it was opened";
    }
    const MemoryReading last = HeldMemory();
    std::printf("soak: %d cycles; %s after cycle %d: %ld kB, after cycle %d: %ld kB (%+ld kB)\n",
                gCycles, last.what, kWarmCycle, warm.kb, gCycles, last.kb, last.kb - warm.kb);
    EXPECT_LE(std::labs(last.kb - warm.kb), kMemoryToleranceKb)
        << last.what << " moved by " << (last.kb - warm.kb) << " kB between cycle " << kWarmCycle
        << " and cycle " << gCycles;
}

}  // namespace

// The application object lives for the whole run, as in the program, with the program's own
// rounding policy.  --cycles=N is read once GoogleTest has taken its own flags.
int main(int argc, char** argv) {
    // The offscreen platform says, for every window shown, that it cannot raise it.
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.startsWith(QLatin1String("This plugin does not support "))) {
                std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
            }
        });
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--cycles=", 9) == 0) {
            gCycles = std::atoi(argv[i] + 9);
        }
    }
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
