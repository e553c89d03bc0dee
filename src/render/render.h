#pragma once

#include "press/stop_on_signals.h"
#include "render/render_options.h"

namespace plant {

// Draws what the options ask for (a press, or the presses of a picture's recipe) and writes its
// outputs, all of them or none; returns the exit status. An output that cannot be written throws
// before any drawing. After a signal it returns at once, and writes nothing unless the signal came
// once the outputs were being put in place: `outputsWritten` says whether they all were, so that
// the caller, which ends the process by the signal, says truly what is on the disk.
int Render(const RenderOptions& options, StopOnSignals& signals, bool& outputsWritten);

}  // namespace plant
