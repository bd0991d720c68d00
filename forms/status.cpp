/*
 * Turns interface identities and operations into text and builds the exception that carries a
 * failure to the runtime's report.
 */
#include "forms/status.h"

#include <cstdio>

namespace forms {

std::string ToString(const InterfaceId& id) {
    // Two braces, 32 hex digits, four hyphens and the terminating null fill exactly 39 characters.
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(id.data1), id.data2, id.data3, id.data4[0], id.data4[1],
                  id.data4[2], id.data4[3], id.data4[4], id.data4[5], id.data4[6], id.data4[7]);
    return text;
}

const char* ToString(Operation operation) {
    switch (operation) {
        case Operation::CreateWindowInstance:
            return "CreateWindowInstance";
        case Operation::SetShown:
            return "SetShown";
        case Operation::Click:
            return "Click";
    }
    return "unknown operation";
}

// The operation's name is prefixed for what() only; detail_ keeps the bare reason because
// DescribeError names the operation itself.
StatusError::StatusError(Status status, Form* instance, const InterfaceId& interfaceId,
                         Operation operation, const std::string& detail)
    : std::runtime_error(std::string(ToString(operation)) + " failed: " + detail),
      status_(status),
      instance_(instance),
      interfaceId_(interfaceId),
      operation_(operation),
      detail_(detail) {}

}  // namespace forms
