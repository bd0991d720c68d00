// The forms runtime: what the program's window set and its one handler stand on.
//
//   WindowKind, WindowSet     a window set: its kinds in order, each with its description,
//                             interface identity and click handler, and its start window
//   Form, FormReference       a kind's single instance and counted references to it
//   Program                   a running window set: the program-wide reference of every kind
//   StartProgram              the entry: builds and shows the start window, runs the event loop
//   CreateWindowInstance      makes a kind's instance (raises its own error on failure)
//   SetShown                  builds a closed window from its description and shows it
//   RaiseStatusError          turns a failure status into a raised error
//   DispatchClick             runs a push button's click handler; errors go to ReportHandlerError
//   ReportHandlerError        a message box, then the program's end with a failure status
#pragma once

#include "forms/form_description.h"
#include "forms/picture_decoder.h"
#include "forms/status.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace forms {

class Form;
class Program;

// Code bound to the click of a window's push button; it gets the window's instance.
using ClickHandler = Status (*)(Form& owner);

// One window kind of a window set.
struct WindowKind {
    const FormDescription* description;
    InterfaceId interfaceId;
    ClickHandler onClick;  // null where nothing is bound
};

struct WindowSet {
    std::span<const WindowKind> kinds;  // in set order
    std::size_t startWindow;            // index into `kinds`
};

// A counted reference to a window instance.  Copying takes a reference, destroying releases it;
// the instance is destroyed with its last reference.
class FormReference {
  public:
    FormReference() = default;
    explicit FormReference(Form* instance);
    FormReference(const FormReference& other);
    FormReference& operator=(const FormReference& other);
    FormReference(FormReference&& other) noexcept;
    FormReference& operator=(FormReference&& other) noexcept;
    ~FormReference();

    Form* get() const { return instance_; }
    Form& operator*() const { return *instance_; }
    Form* operator->() const { return instance_; }
    explicit operator bool() const { return instance_ != nullptr; }

  private:
    Form* instance_ = nullptr;
};

// The single instance of a window kind.  Its window exists only while it is open; the instance
// lives on, closed, until the program ends.
class Form {
  public:
    Form(Program& program, const WindowKind& kind);
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Program& program() const { return program_; }
    const WindowKind& kind() const { return kind_; }
    const FormDescription& description() const { return *kind_.description; }

    bool isOpen() const { return window_ != nullptr; }
    QWidget* window() const { return window_.get(); }  // null while closed
    int referenceCount() const { return referenceCount_; }
    int timesBuilt() const { return timesBuilt_; }
    // Why the last build of the window failed; empty if it did not.
    const std::string& lastFailure() const { return lastFailure_; }

  private:
    friend class FormReference;
    friend Status SetShown(Form& instance, Boolean shown);

    Status buildAndShow();
    void onClosedByUser();

    Program& program_;
    const WindowKind& kind_;
    std::unique_ptr<QWidget> window_;
    int referenceCount_ = 0;
    int timesBuilt_ = 0;
    std::string lastFailure_;
};

// A kind of the running program and its program-wide reference: empty until the kind's instance
// is made, then holding it to the end of the run.
struct KindEntry {
    const WindowKind& kind;
    FormReference reference;
};

// A running window set.  `StartProgram` makes one; tests make their own, with their own sets.
class Program {
  public:
    explicit Program(const WindowSet& set);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    std::span<KindEntry> kinds() { return kinds_; }
    KindEntry& startWindow() { return kinds_[startWindow_]; }

    // Makes the start window's instance, builds its window and shows it.  A failure is raised.
    void start();

    // Runs the event loop until the last window is closed or a reported error ends the program;
    // returns the exit status.
    int run();

    // Set by `ReportHandlerError`: the program is ending with a failure status.
    bool endedByError() const { return endedByError_; }

  private:
    friend void ReportHandlerError(Program& program, const StatusError& error);

    std::vector<KindEntry> kinds_;
    std::size_t startWindow_;
    bool endedByError_ = false;
};

// Qt's high-DPI set-up, before the application object exists: whole device pixels per logical
// pixel, so that twips convert by the screen's own resolution.
void ConfigureHighDpi();

// The program's entry: builds the start window of `set`, shows it and runs the event loop.
// Returns the process's exit status once no window is open any more (0), or once an error that
// left a handler has been reported (non-zero).
int StartProgram(const WindowSet& set, int argc, char** argv);

// Makes `kind`'s single instance, its window not yet open, and stores it into `reference`.
// A description that breaks the window set's rules raises a `StatusError`.
void CreateWindowInstance(Program& program, const WindowKind& kind, FormReference& reference);

// With `kTrue`: a window that is not open is built from its description (window, control,
// decoded photograph) and shown in front, active, in the normal state; an open one is left as
// it is.  With `kFalse` an open window is hidden.  Below zero is a failure.
Status SetShown(Form& instance, Boolean shown);

[[noreturn]] void RaiseStatusError(Status status, Form& instance, const InterfaceId& interfaceId,
                                   Operation operation);

void DispatchClick(Form& owner);

void ReportHandlerError(Program& program, const StatusError& error);

// The report's text: which window, which operation, the status and what went wrong.
std::string DescribeError(const StatusError& error, const WindowKind* kind);

}  // namespace forms
