// The handler of a click on Frm1's button "Все": opens all windows of the set in set order.
#pragma once

#include "forms/runtime.h"

namespace windows {

forms::Status ShowAllWindows(forms::Form& startWindow);

}  // namespace windows
