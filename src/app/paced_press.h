#pragma once

#include "canvas/live_canvas.h"
#include "canvas/raster_canvas.h"
#include "press/drawing.h"

// A press drawn at a pace a person can follow (plant --pace): drawn whole first on a copy of the
// canvas, which keeps it in the drawing's recipe as any press and measures how much of it shows;
// then drawn again onto the canvas itself, from the same generator and clock readings, the frames
// of its growth handed to `frames` over `seconds`. The canvas ends as a plain press leaves it; a
// stop during the showing goes to it at once. What the first drawing meets (a stop, a failure) is
// shown as far as it got and returned, as a plain press returns it.
plant::PressOutcome PressAtPace(plant::RasterCanvas& canvas, plant::Drawing& drawing, plant::FrameExchange& frames,
                                double IterationCount, const plant::PressSettings& settings, double seconds);
