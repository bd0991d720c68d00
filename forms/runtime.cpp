/*
 * Runs a set of windows in which each kind's instance is counted and owns a widget only while its
 * window is open. StartProgram sets up Qt and a Program, whose start() checks and makes the start
 * window's instance, builds its widget through BuildWindow and shows it before run() enters the
 * event loop. Clicks come back through DispatchClick. Failures travel as negative statuses or as
 * StatusError and end in ReportHandlerError, whose flag stops further handlers and makes the exit
 * status non-zero.
 */
#include "forms/runtime.h"

#include "forms/cp1251.h"
#include "forms/window_builder.h"
#include "forms/window_icon.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <utility>

namespace forms {
namespace {

// The exit status of a program ended by a reported error.
constexpr int kExitAfterError = 1;

// At 120 dpi 12 twips are exactly one pixel (12 * 120 / 1440), so 1440 passes and becomes 120
// pixels, while 1446 would end half-way through a pixel and fails. Zero passes.
bool IsWholeTwips(std::int32_t value) {
    return value >= 0 && value % 12 == 0;
}

// What in `description` breaks the window set's rules; empty if nothing does.
std::string CheckDescription(const FormDescription& description) {
    if (description.name.empty()) {
        return "the window has no name";
    }
    if (!IsWholeTwips(description.clientWidth) || !IsWholeTwips(description.clientHeight)) {
        return "the client size is not a whole, non-negative number of 12-twip steps";
    }
    if (description.controls.size() != 1) {
        return "the window has " + std::to_string(description.controls.size()) +
               " controls instead of one";
    }
    for (const ControlDescription& control : description.controls) {
        if (control.name.empty()) {
            return "a control has no name";
        }
        if (!IsWholeTwips(control.left) || !IsWholeTwips(control.top) ||
            !IsWholeTwips(control.width) || !IsWholeTwips(control.height)) {
            return "the rectangle of control " + std::string(control.name) +
                   " is not a whole, non-negative number of 12-twip steps";
        }
        // BuildWindow follows a picture box's picture pointer without a test and scales the
        // picture to the box regardless of the flag, so a missing picture or a cleared stretch
        // flag has to be refused here.
        if (control.kind == ControlKind::PictureBox) {
            if (control.picture == nullptr || control.picture->byteLength == 0) {
                return "picture box " + std::string(control.name) + " holds no picture";
            }
            if (!control.stretch) {
                return "picture box " + std::string(control.name) + " does not stretch its picture";
            }
            if (description.backgroundPicture != nullptr) {
                return "a window with a picture box has a background picture too";
            }
        }
    }
    if (description.backgroundPicture != nullptr &&
        description.backgroundPicture->byteLength == 0) {
        return "the background picture is empty";
    }
    return {};
}

// The unsigned cast shows the bit pattern beside the signed value: kStatusInvalidPicture gives
// 0x800A01E1 (-2146827807).
std::string HexStatus(Status status) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%08X (%d)", static_cast<unsigned>(status),
                  static_cast<int>(status));
    return text;
}

// The first entry with an equal identity wins. The result points into the window set, and null
// makes DescribeError speak of an unknown window.
const WindowKind* FindKind(Program& program, const InterfaceId& interfaceId) {
    for (const KindEntry& entry : program.kinds()) {
        if (entry.kind.interfaceId == interfaceId) {
            return &entry.kind;
        }
    }
    return nullptr;
}

}  // namespace

// --- FormReference -------------------------------------------------------------------------

FormReference::FormReference(Form* instance) : instance_(instance) {
    if (instance_ != nullptr) {
        ++instance_->referenceCount_;
    }
}

FormReference::FormReference(const FormReference& other) : FormReference(other.instance_) {}

// The new reference is counted before the old one is released at the end of the function, so
// assigning a reference to itself cannot bring the count to zero and delete the instance.
FormReference& FormReference::operator=(const FormReference& other) {
    FormReference copy(other);
    std::swap(instance_, copy.instance_);
    return *this;
}

FormReference::FormReference(FormReference&& other) noexcept
    : instance_(std::exchange(other.instance_, nullptr)) {}

FormReference& FormReference::operator=(FormReference&& other) noexcept {
    FormReference taken(std::move(other));
    std::swap(instance_, taken.instance_);
    return *this;
}

FormReference::~FormReference() {
    if (instance_ != nullptr && --instance_->referenceCount_ == 0) {
        delete instance_;
    }
}

// --- Form ----------------------------------------------------------------------------------

Form::Form(Program& program, const WindowKind& kind) : program_(program), kind_(kind) {}

Form::~Form() = default;

Status Form::buildAndShow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        lastFailure_ = "there is no screen to show the window on";
        return kStatusUnexpected;
    }
    BuiltWindow built = BuildWindow(
        description(), *screen, {[this] { DispatchClick(*this); }, [this] { onClosedByUser(); }});
    // On failure window_ stays null, so the instance still counts as closed and a later SetShown
    // tries again; the reason waits in lastFailure_ for RaiseStatusError.
    if (!built.window) {
        lastFailure_ = std::move(built.failure);
        return kStatusInvalidPicture;
    }
    lastFailure_.clear();
    ++timesBuilt_;
    window_ = std::move(built.window);
    window_->show();
    window_->raise();
    window_->activateWindow();
    return kStatusOk;
}

// Releasing the pointer makes isOpen() false at once, so a SetShown that comes before the deferred
// deletion builds a fresh window.
void Form::onClosedByUser() {
    // The window is hidden by now but still inside its close event: it is deleted, with its
    // control and photograph, once that event is done.  The instance stays.
    window_.release()->deleteLater();
}

// --- Program -------------------------------------------------------------------------------

Program::Program(const WindowSet& set) : startWindow_(set.startWindow) {
    kinds_.reserve(set.kinds.size());
    // Entries and instances hold references to these kinds, not copies, so the set's array must
    // outlive the program.
    for (const WindowKind& kind : set.kinds) {
        kinds_.push_back(KindEntry{kind, FormReference()});
    }
}

Program::~Program() {
    kinds_.clear();
    // Windows closed by the user but not yet deleted go now, so nothing outlives the program.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Program::start() {
    KindEntry& entry = startWindow();
    CreateWindowInstance(*this, entry.kind, entry.reference);
    const Status status = SetShown(*entry.reference, kTrue);
    if (status < 0) {
        RaiseStatusError(status, *entry.reference, entry.kind.interfaceId, Operation::SetShown);
    }
}

int Program::run() {
    // Closing the last window ends the loop with 0; after a reported error that becomes
    // kExitAfterError, while a non-zero status passes unchanged.
    const int status = QApplication::exec();
    return endedByError_ && status == 0 ? kExitAfterError : status;
}

// --- Operations ----------------------------------------------------------------------------

void ConfigureHighDpi() {
    // Below 192 dpi this keeps one device pixel per logical pixel and the screen's own logical
    // resolution (120 dpi stays 120 dpi, not 96 dpi scaled by 1.25), so twips land on whole
    // pixels where they can; at 192 dpi and above Qt scales by whole factors.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Floor);
}

int StartProgram(const WindowSet& set, int argc, char** argv) {
    ConfigureHighDpi();
    // Qt sees the program's name only: the program reads no command line.
    int qtArgc = argc > 0 ? 1 : 0;
    // QApplication keeps a reference to qtArgc, which must therefore outlive it. The application
    // is declared before the program so that the program's windows are destroyed while Qt still
    // exists.
    QApplication application(qtArgc, argv);
    QApplication::setWindowIcon(ApplicationIcon());

    Program program(set);
    try {
        program.start();
    } catch (const StatusError& error) {
        // The main event loop has not started, so the exit request made while reporting has
        // nothing to stop and the status is returned directly.
        ReportHandlerError(program, error);
        return kExitAfterError;
    }
    return program.run();
}

void CreateWindowInstance(Program& program, const WindowKind& kind, FormReference& reference) {
    const std::string problem = CheckDescription(*kind.description);
    if (!problem.empty()) {
        throw StatusError(kStatusInvalidDescription, nullptr, kind.interfaceId,
                          Operation::CreateWindowInstance,
                          "the description of " + std::string(kind.description->name) +
                              " is not valid: " + problem);
    }
    // A failed check has left `reference` untouched. The new instance starts at a count of zero,
    // the temporary reference makes it one, and the move keeps it there.
    reference = FormReference(new Form(program, kind));
}

// Hidden is not closed: a window hidden with kFalse keeps its widget and returns without decoding
// again, while one the user closed is rebuilt. Any value other than kFalse asks for showing.
Status SetShown(Form& instance, Boolean shown) {
    if (shown == kFalse) {
        if (instance.isOpen()) {
            instance.window_->hide();
        }
        return kStatusOk;
    }
    if (instance.isOpen()) {
        // An open window keeps its place, size, state and photograph.
        if (instance.window_->isHidden()) {
            instance.window_->show();
        }
        return kStatusOk;
    }
    return instance.buildAndShow();
}

void RaiseStatusError(Status status, Form& instance, const InterfaceId& interfaceId,
                      Operation operation) {
    // A failed build leaves its reason in words; a status without one is described by its number.
    std::string detail = instance.lastFailure();
    if (detail.empty()) {
        detail = "status " + HexStatus(status);
    }
    throw StatusError(status, &instance, interfaceId, operation, detail);
}

void DispatchClick(Form& owner) {
    const ClickHandler handler = owner.kind().onClick;
    Program& program = owner.program();
    // Once an error has been reported the program is ending: a click still queued runs nothing.
    if (handler == nullptr || program.endedByError()) {
        return;
    }
    // StatusError is itself a std::exception, so it must be caught first, or its own status and
    // operation would be replaced by kStatusUnexpected and Click. Only an exception counts as a
    // failure here; the handler's returned status is not read.
    try {
        handler(owner);
    } catch (const StatusError& error) {
        ReportHandlerError(program, error);
    } catch (const std::exception& failure) {
        ReportHandlerError(program, StatusError(kStatusUnexpected, &owner, owner.kind().interfaceId,
                                                Operation::Click, failure.what()));
    }
}

std::string DescribeError(const StatusError& error, const WindowKind* kind) {
    std::string window = "an unknown window";
    if (kind != nullptr) {
        window = "the window \u201C" + DecodeCp1251(kind->description->title).toStdString() +
                 "\u201D (" + std::string(kind->description->name) + ")";
    }
    return "The program could not go on: " + std::string(ToString(error.operation())) +
           " failed for " + window + ".\n\nStatus: " + HexStatus(error.status()) +
           "\nInterface: " + ToString(error.interfaceId()) +
           "\nWhat went wrong: " + error.detail() + "\n\nThe program will now close.";
}

void ReportHandlerError(Program& program, const StatusError& error) {
    // The flag is set before the box opens because box.exec() runs an event loop of its own, in
    // which a queued click can still reach DispatchClick.
    program.endedByError_ = true;
    const std::string text = DescribeError(error, FindKind(program, error.interfaceId()));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Run-time error"),
                    QString::fromStdString(text), QMessageBox::Ok);
    box.exec();
    QCoreApplication::exit(kExitAfterError);
}

}  // namespace forms
