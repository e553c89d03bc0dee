#pragma once

#include "canvas/raster_canvas.h"
#include "plant/leaf_point.h"
#include "plant/profile_samples.h"

namespace plant {

// The outline stage on pixels: the picture of plotting every outline dot in order, made by
// plotting only the dots that can show, on two threads.
//
// Every outline dot of a pass has the same colour and width, so the order in which they land cannot
// show, and both threads store into the one canvas: one-pixel dots anywhere, wider ones each in its
// own half of the rows.
//
// Which dots can show: for one curve at one abscissa, H and H * DiagonalFactor are fixed and only
// the scale s grows from outline to outline. A dot's height is midrib -+ (s * H) * DiagonalFactor,
// converted to single. Each step of that (a product with fixed sign, a subtraction from a fixed
// value, rounding to single) is monotone in s, because IEEE arithmetic rounds monotonically. So
// along the scales each of the two heights (+H and -H) moves one way only, and the scales at which
// it lies strictly inside the canvas's visible band of rows are one unbroken run, found by halving.
// Dots outside that run would be rejected by the canvas's own height test; the dots inside it are
// plotted exactly as the full evaluation plots them, x and y computed the same way.
void DrawOutlinesOnPixels(RasterCanvas& canvas, const FoliagePass& pass, const ProfileSamples& samples);

}  // namespace plant
