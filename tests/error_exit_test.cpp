// A whole run that ends in a reported error, to the end of the process: the built-in window set
// with the k-th kind broken (its photograph damaged, or its description against the rules), a
// press of "Все", the error report dismissed, the event loop left with a failure status, the
// program and the application object destroyed.  Under LeakSanitizer the process's exit is then
// the check that nothing of the run was leaked.
//
//   error_exit_test picture|description K     K from 1 (Form1) to 15 (Form15)
//
// Exits 0 when the run went as it must, non-zero with a message on stderr naming what did not.
#include "forms/picture_decoder.h"
#include "forms/runtime.h"
#include "windows/window_set.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kKindCount = 16;

int gFailures = 0;

void Check(bool condition, const std::string& what) {
    if (!condition) {
        std::fprintf(stderr, "error_exit_test: FAILED: %s\n", what.c_str());
        ++gFailures;
    }
}

// A copy of the built-in window set whose kind `broken` can be changed.
struct BrokenSet {
    std::array<forms::WindowKind, kKindCount> kinds{};
    std::array<forms::FormDescription, kKindCount> descriptions{};
    std::vector<forms::ControlDescription> controls;
    std::vector<std::uint8_t> damagedBytes;
    forms::EmbeddedPicture damagedPicture{};

    forms::WindowSet set() const { return {kinds, 0}; }
};

void Copy(BrokenSet& broken) {
    const forms::WindowSet builtIn = windows::BuiltInWindowSet();
    for (std::size_t i = 0; i < kKindCount; ++i) {
        broken.descriptions[i] = *builtIn.kinds[i].description;
        broken.kinds[i] = builtIn.kinds[i];
        broken.kinds[i].description = &broken.descriptions[i];
    }
}

// The k-th kind's photograph, cut after its first half: the header reads, the decoding fails.
void DamagePicture(BrokenSet& broken, std::size_t k) {
    forms::FormDescription& description = broken.descriptions[k];
    broken.controls.assign(description.controls.begin(), description.controls.end());
    const forms::EmbeddedPicture& original = *broken.controls.at(0).picture;
    broken.damagedBytes.assign(original.bytes, original.bytes + original.byteLength / 2);
    broken.damagedPicture = original;
    broken.damagedPicture.bytes = broken.damagedBytes.data();
    broken.damagedPicture.byteLength = static_cast<std::uint32_t>(broken.damagedBytes.size());
    broken.controls[0].picture = &broken.damagedPicture;
    description.controls = broken.controls;
}

// The k-th kind's description with a client width that is not a whole number of 12-twip steps.
void DamageDescription(BrokenSet& broken, std::size_t k) {
    broken.descriptions[k].clientWidth += 5;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "picture") != 0 && std::strcmp(argv[1], "description") != 0)) {
        std::fprintf(stderr, "usage: error_exit_test picture|description K (1 to 15)\n");
        return 2;
    }
    const bool damagePicture = std::strcmp(argv[1], "picture") == 0;
    const long k = std::strtol(argv[2], nullptr, 10);
    if (k < 1 || k >= static_cast<long>(kKindCount)) {
        std::fprintf(stderr, "error_exit_test: K must be 1 to 15, not %s\n", argv[2]);
        return 2;
    }
    const auto broken = static_cast<std::size_t>(k);

    BrokenSet set;
    Copy(set);
    if (damagePicture) {
        DamagePicture(set, broken);
    } else {
        DamageDescription(set, broken);
    }

    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    int exitStatus = 0;
    {
        forms::Program program(set.set());
        program.start();
        forms::Form& frm1 = *program.startWindow().reference;
        auto* button = frm1.window()->findChild<QPushButton*>(QStringLiteral("Cmd1"));
        Check(button != nullptr, "Frm1's window has no push button Cmd1");
        if (button == nullptr) {
            return 1;
        }

        // The press comes from the event loop, as the user's would.  Once the report is up (its
        // own event loop runs), the next posted call finds it and dismisses it.
        int reports = 0;
        int referencesDuringReport = -1;
        std::vector<bool> openDuringReport;
        std::function<void()> dismiss = [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) {
                QTimer::singleShot(0, &application, dismiss);
                return;
            }
            ++reports;
            referencesDuringReport = frm1.referenceCount();
            for (const forms::KindEntry& entry : program.kinds()) {
                openDuringReport.push_back(entry.reference && entry.reference->isOpen());
            }
            Check(box->text().contains(QString::fromUtf8(
                      set.descriptions[broken].name.data(),
                      static_cast<qsizetype>(set.descriptions[broken].name.size()))),
                  "the report does not name the broken window: " + box->text().toStdString());
            box->done(QMessageBox::Ok);
        };
        QTimer::singleShot(0, button, [&] {
            QTimer::singleShot(0, &application, dismiss);
            button->click();
        });
        exitStatus = program.run();

        Check(exitStatus != 0, "the run ended with status 0 after a reported error");
        Check(program.endedByError(), "the program does not know it ended by an error");
        Check(reports == 1, "there were " + std::to_string(reports) + " reports instead of one");
        Check(referencesDuringReport == 1, "while the report was up Frm1 had " +
                                               std::to_string(referencesDuringReport) +
                                               " references instead of its program-wide one alone");
        Check(frm1.referenceCount() == 1, "after the run Frm1 has " +
                                              std::to_string(frm1.referenceCount()) +
                                              " references instead of one");
        for (std::size_t i = 0; i < kKindCount && i < openDuringReport.size(); ++i) {
            const forms::KindEntry& entry = program.kinds()[i];
            const std::string name(set.descriptions[i].name);
            if (i < broken) {
                Check(openDuringReport[i], name + " (before the broken kind) was not open");
            } else if (i == broken) {
                Check(!openDuringReport[i], name + " (the broken kind) is open");
                Check(damagePicture == static_cast<bool>(entry.reference),
                      name + (damagePicture ? " (damaged picture) has no instance"
                                            : " (malformed description) got an instance"));
            } else {
                Check(!entry.reference, name + " (after the broken kind) got an instance");
            }
        }
        Check(openDuringReport.size() == kKindCount, "the report was never seen");
    }
    Check(forms::DecodedPicture::liveCount() == 0,
          std::to_string(forms::DecodedPicture::liveCount()) +
              " decoded pictures outlived the program");
    if (gFailures == 0) {
        std::printf("error_exit_test: %s at kind %zu: one report, exit status %d, clean end\n",
                    argv[1], broken, exitStatus);
    }
    return gFailures == 0 ? 0 : 1;
}
