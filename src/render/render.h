#pragma once

#include "press/stop_on_signals.h"
#include "render/render_options.h"

namespace plant {

// Draws what the options ask for (a press, or the presses of a picture's recipe) and writes its
// outputs; returns the exit status. An output that cannot be written throws before any drawing.
// After a signal it returns at once, writing nothing: the caller ends the process by the signal.
int Render(const RenderOptions& options, StopOnSignals& signals);

}  // namespace plant
