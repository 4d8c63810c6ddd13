// Pixel images over SDL surfaces, shared by handle, with the game's own blending and scaling.
#pragma once

#include <memory>
#include <utility>

#include "platform/config.h"
#include "rules/geometry.h"

struct SDL_Surface;

namespace vontrel {

// ---- Surface ----------------------------------------------------------------------------

// A pixel image with an optional per-pixel alpha channel and a surface alpha (255 = none).
// The object is a handle: copies share one image, like references; copy() makes an
// independent image. Pixels are XRGB8888 when opaque (the display format) or ARGB8888.
class Surface {
  public:
    // A null handle: zero size, blits to and from it do nothing.
    Surface() = default;

    // Opaque black, no per-pixel alpha.
    static Surface opaque(int w, int h);
    // Per-pixel alpha, every pixel (0, 0, 0, 0).
    static Surface transparent(int w, int h);
    // Takes ownership of `s` (null gives a null handle); other pixel formats are converted,
    // to ARGB8888 when they carry any transparency, else to XRGB8888.
    static Surface adopt(SDL_Surface* s);

    SDL_Surface* sdl() const;
    explicit operator bool() const { return static_cast<bool>(img_); }
    // A key that stays unique to this image while any handle to it lives.
    const void* id() const { return img_.get(); }
    // How many handles share this image, this one included.
    long handles() const { return img_.use_count(); }
    bool has_alpha() const;

    int get_width() const;
    int get_height() const;
    std::pair<int, int> get_size() const { return {get_width(), get_height()}; }
    Rect get_rect() const { return Rect(0, 0, get_width(), get_height()); }
    // The image's rect placed with the named point at (x, y): get_rect_at(Anchor::midbottom,
    // feet.x, feet.y).
    Rect get_rect_at(Anchor anchor, double x, double y) const;

    // Draws `src` with its top-left corner at the given point (fractions truncated) or at
    // dest's top-left corner, clipped to this surface. Opaque sources are copied (blended by
    // their surface alpha when below 255); per-pixel alpha sources are composited source-over
    // with alpha = pixel alpha x surface alpha / 255, and onto per-pixel alpha targets the
    // alpha channel accumulates.
    void blit(const Surface& src, double x, double y);
    void blit(const Surface& src, const Vector& dest) { blit(src, dest.x, dest.y); }
    void blit(const Surface& src, std::pair<int, int> dest) { blit(src, dest.first, dest.second); }
    void blit(const Surface& src, const Rect& dest) { blit(src, dest.x(), dest.y()); }

    // A window onto `r` of this image's pixels: writes show through both ways, and the
    // parent's pixels live as long as the subsurface does. A rect reaching outside the image
    // is cut down to the part inside it.
    Surface subsurface(const Rect& r) const;
    // An independent image with the same pixels and surface alpha.
    Surface copy() const;

    // An independent per-pixel alpha image at full surface alpha that blits to the same pixels
    // as this one at its surface alpha: each pixel's alpha is the one the blend would use. The
    // blend then takes its quick way, a sprite drawn by the hundred.
    Surface alpha_folded() const;

    // Surface alpha 0..255 (clamped), used whenever this image is blitted.
    void set_alpha(int a);
    int get_alpha() const;

    // Every pixel set to `c`; the alpha is kept only on per-pixel alpha images.
    void fill(Color c);
    // Lays `c` over every pixel at opacity `alpha` (0 to 255, clamped): the same pixels as
    // blitting an opaque image of that colour at that surface alpha, without the image.
    void fill_blended(Color c, int alpha);
    // Sets the pixels of `r` (clipped) to `c`; a radius cuts the four corners as quarter discs.
    void fill_rect(const Rect& r, Color c, int radius = 0);

    // Nearest-neighbour resampling of the whole image to w x h.
    Surface scaled(int w, int h) const;
    // Writes a nearest-neighbour scale of the whole image over every pixel of `target`.
    void scale_into(Surface& target) const;
    // scaled() with both sides multiplied by `factor` (truncated).
    Surface scale_by(double factor) const;

    // Turned counter-clockwise on screen for positive angles. Multiples of 90 rearrange the
    // pixels exactly; other angles give a per-pixel alpha image just large enough for the
    // turned picture, centred, with uncovered pixels transparent.
    Surface rotated(double degrees) const;
    Surface flipped(bool horizontal, bool vertical) const;
    // Same size, ARGB: pixels with alpha above 127 become opaque `color` (white unless told),
    // the rest (0, 0, 0, 0).
    Surface silhouette(Color color = WHITE) const;

    // Single pixels; reads outside the image give (0, 0, 0, 0), writes outside do nothing.
    Color get_at(int x, int y) const;
    void set_at(int x, int y, Color c);

  private:
    struct Image;
    explicit Surface(std::shared_ptr<Image> img) : img_(std::move(img)) {}
    std::shared_ptr<Image> img_;
};

}  // namespace vontrel
