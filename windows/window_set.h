// The program's sixteen windows, as data: the start window "Россия" (Frm1) with its button
// "Все" (Cmd1), and the fifteen picture windows Form1 to Form15, each with its picture box
// (Image1).  The one piece of code bound to them is ShowAllWindows (show_all_windows.h).
#pragma once

#include "forms/runtime.h"

namespace windows {

// The window set in set order, Frm1 first and the start window.
forms::WindowSet BuiltInWindowSet();

}  // namespace windows
