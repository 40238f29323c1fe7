// The images of the program as every display draws them: the drawing of an image to scale
// down from, the filter that brings it to the device size, and the system icons of the
// message boxes (a coloured shape with a white sign). Not for lib/ or app/.
#pragma once

#include "layer/fontspec.h"
#include "layer/resources.h"

#include <cstdint>
#include <string>
#include <vector>

// The pixels of a system icon's disc or triangle ("IDI_INFORMATION", "IDI_ERROR",
// "IDI_QUESTION", "IDI_WARNING"), size pixels square, anti-aliased, without its sign;
// empty for other names.
ImagePixels systemIconShape(const std::string& name, int size);
// The sign drawn on a system icon's shape (UTF-8); empty for other names.
std::string systemIconSign(const std::string& name);
// The font of the sign on an icon of size device pixels at scale: a bold Arial whose
// character height is about two thirds of the icon.
FontSpec systemIconSignFont(int size, double scale);
// Where the middle of the sign's ink lies, as a fraction of the icon's height from its top
// (a triangle's sign sits lower, in its wide part).
double systemIconSignMiddle(const std::string& name);

// Of an image's drawings (smallest first), the smallest at least width pixels wide; the
// largest when none is; null for none.
const ImagePixels* drawingFor(const std::vector<const ImagePixels*>& drawings, int width);
// The image at width x height pixels: unchanged at its own size, each pixel the average of
// the area it covers when smaller (a box filter), interpolated linearly when larger. Colours
// are weighed by their alpha, so transparent pixels never darken an edge. Empty for an empty
// image or size.
ImagePixels resampledPixels(const ImagePixels& image, int width, int height);

// A straight-alpha 0xAARRGGBB pixel with its colour multiplied by its alpha, as displays
// compose them.
std::uint32_t premultiplied(std::uint32_t argb);
