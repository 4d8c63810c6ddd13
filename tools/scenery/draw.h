// Drawing helpers of the scenery, effect, item and icon generators, on top of the art toolkit.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "palette.h"

namespace scenery {

// Hand-drawn pixel maps: one string per row, one character per pixel, keyed by PIXEL_KEYS.
using PixelMap = std::vector<std::string>;

// The palette colour a map character stands for; '.' and ' ' are transparent.
art::Rgba key_colour(char c);

// Draws the map with its top-left at (x, y); transparent characters leave the canvas as it is.
void stamp(art::Canvas& c, const PixelMap& map, int x, int y);
art::Canvas from_map(const PixelMap& map);

// One round clump of leaves: centre, radius, and how much it is lifted toward the light.
struct Blob {
    double x;
    double y;
    double r;
};

// Four tones of foliage from the deepest shade to the sunlit top.
struct Foliage {
    art::Rgba deep;
    art::Rgba dark;
    art::Rgba mid;
    art::Rgba light;
};

// Paints clumps back to front, each a small sphere lit from the top left, with a dark seam
// where a clump lies over an earlier one; the seed varies the leaf speckle.
void foliage(art::Canvas& c, const std::vector<Blob>& blobs, const Foliage& tones, unsigned seed);

// Fills a mask-shaped region where mask is opaque, then shades it from the top left.
void shade_mask(art::Canvas& c, const art::Ramp& ramp);

// Soft ground shadow: the SHADOW tint over an ellipse, blended under what is already drawn.
void ground_shadow(art::Canvas& c, double cx, double cy, double rx, double ry);

// Copy of c rotated by deg degrees about its centre (clockwise on screen), nearest neighbour.
art::Canvas rotated(const art::Canvas& c, double deg);

// Integer hash of a cell and a seed, for tileable noise.
unsigned hash2(int x, int y, unsigned seed);

}  // namespace scenery
