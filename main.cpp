// The program's entry: hands the built-in window set to the forms runtime, which shows the start
// window "Россия" and runs until the last window is closed.
#include "forms/runtime.h"
#include "windows/window_set.h"

int main(int argc, char** argv) {
    return forms::StartProgram(windows::BuiltInWindowSet(), argc, argv);
}
