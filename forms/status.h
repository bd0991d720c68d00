// Statuses and raised errors.
//
// Every operation on a window object returns a 32-bit signed status: below zero is a failure.
// A failure that a handler raises travels as a `StatusError` up to the runtime, which reports it
// and ends the program; it never crosses Qt's event loop.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace forms {

class Form;

using Status = std::int32_t;

inline constexpr Status kStatusOk = 0;
// A window's photograph could not be decoded, so its window could not be built.
inline constexpr Status kStatusInvalidPicture = static_cast<Status>(0x800A01E1);
// A window description breaks the window set's rules, so no instance can be made from it.
inline constexpr Status kStatusInvalidDescription = static_cast<Status>(0x800A0144);
// A click handler failed in a way it did not raise itself (out of memory, say).
inline constexpr Status kStatusUnexpected = static_cast<Status>(0x80004005);

// The Boolean of the forms runtime: true has all bits set.
using Boolean = std::int16_t;
inline constexpr Boolean kTrue = -1;
inline constexpr Boolean kFalse = 0;

// The identity (a GUID) of a window kind's interface; it names the kind in a raised error.
struct InterfaceId {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::array<std::uint8_t, 8> data4;

    friend bool operator==(const InterfaceId&, const InterfaceId&) = default;
};

// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
std::string ToString(const InterfaceId& id);

// `Click` stands for the click handler itself, when it fails with something other than a raised
// error.
enum class Operation { CreateWindowInstance, SetShown, Click };

const char* ToString(Operation operation);

// An error raised by `RaiseStatusError` or by `CreateWindowInstance`: the status, the window
// object (null when none could be made), the kind's interface identity and the operation, in
// that order, and what went wrong in words.
class StatusError : public std::runtime_error {
  public:
    StatusError(Status status, Form* instance, const InterfaceId& interfaceId, Operation operation,
                const std::string& detail);

    Status status() const { return status_; }
    Form* instance() const { return instance_; }
    const InterfaceId& interfaceId() const { return interfaceId_; }
    Operation operation() const { return operation_; }
    const std::string& detail() const { return detail_; }

  private:
    Status status_;
    Form* instance_;
    InterfaceId interfaceId_;
    Operation operation_;
    std::string detail_;
};

}  // namespace forms
