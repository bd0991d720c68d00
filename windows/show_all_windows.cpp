#include "windows/show_all_windows.h"

namespace windows {

// For each kind in set order: make its instance if it has none yet, show its window (building
// it if it is not open), and raise a failure status as an error.  Every step is synchronous; an
// error ends the walk at that kind.
forms::Status ShowAllWindows(forms::Form& startWindow) {
    // Held while the handler runs; released on every way out, the raised error's included.
    const forms::FormReference holdStartWindow(&startWindow);

    for (auto& [kind, reference] : startWindow.program().kinds()) {
        if (!reference) {
            forms::CreateWindowInstance(startWindow.program(), kind, reference);
        }
        forms::Form& instance = *reference;
        const forms::Status status = forms::SetShown(instance, forms::kTrue);
        if (status < 0) {
            forms::RaiseStatusError(status, instance, kind.interfaceId, forms::Operation::SetShown);
        }
    }
    return forms::kStatusOk;
}

}  // namespace windows
