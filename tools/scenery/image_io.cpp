/*
 * Decodes a PNG with stb_image, built privately into this unit with its PNG decoder alone, and
 * copies it pixel by pixel into a canvas that replaces *out only on success.
 */
#include "image_io.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace scenery {

bool load_png(const std::string& path, art::Canvas* out, std::string* error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // Asking for 4 channels makes stb expand grey or RGB input, so a pixel is four bytes whatever
    // channels reports.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        if (error) *error = path + ": cannot read PNG (" + stbi_failure_reason() + ")";
        return false;
    }
    art::Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The cast keeps the offset arithmetic in size_t instead of int.
            const unsigned char* p = data + 4 * (static_cast<std::size_t>(y) * w + x);
            c.set(x, y, art::Rgba{p[0], p[1], p[2], p[3]});
        }
    }
    stbi_image_free(data);
    *out = std::move(c);
    return true;
}

}  // namespace scenery
