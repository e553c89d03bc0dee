#pragma once

#include "canvas/live_canvas.h"
#include "canvas/raster_canvas.h"
#include "press/drawing.h"

// A press drawn at a pace a person can follow (plant --pace): the frames of its growth handed to
// `frames` over `seconds`, then the picture as a plain press leaves it (see PressGrowing); a stop
// during the showing goes to it at once.
plant::PressOutcome PressAtPace(plant::RasterCanvas& canvas, plant::Drawing& drawing, plant::FrameExchange& frames,
                                double IterationCount, const plant::PressSettings& settings, double seconds);
