#pragma once

#include "canvas/raster_canvas.h"
#include "plant/leaf_point.h"
#include "plant/profile_samples.h"

namespace plant {

// The fill band on pixels: the picture of plotting every band dot in order, made by plotting only
// the dots that can still change it.
//
// Of a pass's 125,388 band dots, nine in ten are black and fall at x = 0 (I exactly 0): the two dots
// of a grid point there land on one stamp, the same for every abscissa at that offset, since the
// offset alone gives their height. The last black point of an offset paints that stamp over
// whatever came before, so the black points before it at that offset change nothing and are left
// out. Every other dot is plotted as the full scan plots it, in the same order, with the same pen.
void DrawFillBandOnPixels(RasterCanvas& canvas, const FoliagePass& pass, const ProfileSamples& samples);

}  // namespace plant
