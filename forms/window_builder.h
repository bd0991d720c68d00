// Building a window from its description: the frame and title, the client area in pixels, the
// background photograph and the one control.  Once built, a window paints itself and reacts to
// nothing but what the windowing system does with it; the runtime hears of a click of its push
// button and of its closing through the two callbacks.
#pragma once

#include "forms/form_description.h"

#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QScreen;

namespace forms {

// How many pixels `twips` span at `dotsPerInch` (1440 twips to the inch), to the nearest pixel.
int TwipsToPixels(int twips, qreal dotsPerInch);

// A control's rectangle in pixels.  Each edge is rounded on its own, so that controls and client
// edges that meet in twips meet in pixels too.
QRect TwipsToPixels(const ControlDescription& control, qreal dotsPerInchX, qreal dotsPerInchY);

// The client size of a window in pixels.
QSize ClientSizeInPixels(const FormDescription& description, qreal dotsPerInchX,
                         qreal dotsPerInchY);

struct WindowCallbacks {
    std::function<void()> onClick;   // the window's push button was clicked
    std::function<void()> onClosed;  // the user closed the window; it is hidden, not yet deleted
};

struct BuiltWindow {
    std::unique_ptr<QWidget> window;  // null on failure
    std::string failure;              // why the window could not be built
};

// Builds the window on `screen` (its logical resolution and device pixel ratio decide every size),
// not yet shown.  Fails only when a photograph cannot be decoded.
BuiltWindow BuildWindow(const FormDescription& description, const QScreen& screen,
                        WindowCallbacks callbacks);

}  // namespace forms
