#include "view/surface.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace vontrel {

// ---- Surface ----------------------------------------------------------------------------

struct Surface::Image {
    SDL_Surface* s = nullptr;
    // A subsurface's pixels belong to its parent, which must outlive it.
    std::shared_ptr<Image> parent;

    explicit Image(SDL_Surface* surf, std::shared_ptr<Image> p = nullptr)
        : s(surf), parent(std::move(p)) {}
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() {
        if (s) SDL_FreeSurface(s);
    }
};

namespace {

constexpr Uint32 OPAQUE_FORMAT = SDL_PIXELFORMAT_RGB888;  // XRGB8888, the display format
constexpr Uint32 ALPHA_FORMAT = SDL_PIXELFORMAT_ARGB8888;
constexpr Uint32 ALPHA_BITS = 0xFF000000u;

bool is_argb(const SDL_Surface* s) {
    return s->format->format == ALPHA_FORMAT;
}

Uint32* row(SDL_Surface* s, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + std::ptrdiff_t{y} * s->pitch);
}

// Bits to OR into a pixel copied from `src` to `dst`: an opaque pixel landing on an alpha
// image must read as alpha 255 there. Both formats share the same colour masks.
Uint32 or_mask(const SDL_Surface* src, const SDL_Surface* dst) {
    return (is_argb(dst) && !is_argb(src)) ? ALPHA_BITS : 0u;
}

Uint8 alpha_mod(SDL_Surface* s) {
    Uint8 a = 255;
    SDL_GetSurfaceAlphaMod(s, &a);
    return a;
}

bool palette_has_alpha(const SDL_Surface* s) {
    const SDL_Palette* p = s->format->palette;
    if (!p) return false;
    for (int i = 0; i < p->ncolors; ++i)
        if (p->colors[i].a < 255) return true;
    return false;
}

// Nearest-neighbour source index for each of n target positions over a source of size m.
std::vector<int> sample_map(int n, int m) {
    std::vector<int> idx(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        idx[static_cast<std::size_t>(i)] = static_cast<int>(std::int64_t{i} * m / std::max(n, 1));
    return idx;
}

}  // namespace

Surface Surface::opaque(int w, int h) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 0), std::max(h, 0), 32, OPAQUE_FORMAT);
    return adopt(s);
}

Surface Surface::transparent(int w, int h) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 0), std::max(h, 0), 32, ALPHA_FORMAT);
    return adopt(s);
}

Surface Surface::adopt(SDL_Surface* s) {
    if (!s) return {};
    if (s->flags & SDL_RLEACCEL) SDL_SetSurfaceRLE(s, 0);
    const bool keyed = SDL_HasColorKey(s) == SDL_TRUE;
    const bool alpha = s->format->Amask != 0 || keyed || palette_has_alpha(s);
    const Uint32 want = alpha ? ALPHA_FORMAT : OPAQUE_FORMAT;
    if (s->format->format != want || keyed) {
        // Conversion turns colour-keyed pixels into transparent ones.
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, want, 0);
        SDL_FreeSurface(s);
        if (!c) return {};
        SDL_SetColorKey(c, SDL_FALSE, 0);
        s = c;
    }
    return Surface(std::make_shared<Image>(s));
}

SDL_Surface* Surface::sdl() const {
    return img_ ? img_->s : nullptr;
}

bool Surface::has_alpha() const {
    return img_ && is_argb(img_->s);
}

int Surface::get_width() const {
    return img_ ? img_->s->w : 0;
}

int Surface::get_height() const {
    return img_ ? img_->s->h : 0;
}

Rect Surface::get_rect_at(Anchor anchor, double x, double y) const {
    Rect r = get_rect();
    r.set_at(anchor, x, y);
    return r;
}

namespace {

// Source-over onto an image with its own alpha channel. SDL's fast path for this case
// rounds by shifting, which leaves opaque targets at alpha 253 and drifts further with each
// layer; composed images (text outlines, panels) must stay exactly opaque.
void blend_onto_alpha(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    const Rect area = Rect(x, y, src->w, src->h).clip(Rect(0, 0, dst->w, dst->h));
    if (area.w() <= 0 || area.h() <= 0) return;
    const Uint32 mod = alpha_mod(src);
    const bool own_alpha = is_argb(src);
    for (int ty = area.y(); ty < area.bottom(); ++ty) {
        const Uint32* in = row(src, ty - y) + (area.x() - x);
        Uint32* out = row(dst, ty) + area.x();
        for (int i = 0; i < area.w(); ++i) {
            const Uint32 s = in[i];
            const Uint32 pa = own_alpha ? s >> 24 : 255u;
            const Uint32 a = (pa * mod + 127) / 255;
            if (a == 0) continue;
            if (a == 255) {
                out[i] = s | ALPHA_BITS;
                continue;
            }
            const Uint32 d = out[i], keep = 255 - a;
            auto mix = [&](int shift) {
                return ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * keep + 127) / 255)
                       << shift;
            };
            const Uint32 da = a + ((d >> 24) * keep + 127) / 255;
            out[i] = (da << 24) | mix(16) | mix(8) | mix(0);
        }
    }
}

// One source pixel of opacity `a` (0 to 255) over an opaque target pixel.
inline void blend_pixel(Uint32 s, Uint32 a, Uint32& out) {
    if (a == 0) return;
    if (a == 255) {
        out = s | ALPHA_BITS;
        return;
    }
    const Uint32 d = out, keep = 255 - a;
    auto mix = [&](int shift) {
        return ((((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * keep + 127) / 255) << shift;
    };
    out = ALPHA_BITS | mix(16) | mix(8) | mix(0);
}

#if defined(__SSE2__)
// blend_pixel's mix in eight 16-bit channels (two pixels): (s·a + d·keep + 127) / 255, bit for
// bit, as x / 255 is (x + 1 + (x >> 8)) >> 8 for every x the blend can reach (below 65535).
inline __m128i mix_eight(__m128i s8, __m128i d8, __m128i a, __m128i keep) {
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(s8, a), _mm_mullo_epi16(d8, keep));
    x = _mm_add_epi16(x, _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8)),
                          8);
}

// blend_pixel for four pixels at once, each at its own alpha.
inline __m128i blend_four(__m128i s, __m128i d) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    auto two = [&](__m128i s8, __m128i d8) {
        // s8, d8: two pixels as eight 16-bit channels; the alpha of each fills its four.
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s8, 0xFF), 0xFF);
        return mix_eight(s8, d8, a, _mm_sub_epi16(full, a));
    };
    const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(ALPHA_BITS));
    // Clear pixels leave the target as it was; every other one ends opaque.
    const __m128i clear = _mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero);
    const __m128i mixed = _mm_or_si128(_mm_packus_epi16(lo, hi), alpha);
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
}
#endif

// Pixels [i, n) of one row of a per-pixel alpha sprite at full surface alpha, four at a time
// where the platform allows: a sprite is mostly wholly clear or wholly solid.
int blend_row_fast(const Uint32* in, Uint32* out, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(ALPHA_BITS));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i a = _mm_and_si128(px, alpha);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF) continue;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), px);
            continue;
        }
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        _mm_storeu_si128(target, blend_four(px, _mm_loadu_si128(target)));
    }
#else
    (void)in;
    (void)out;
    (void)n;
#endif
    return i;
}

// Pixels [i, n) of one row of an opaque image blended at one opacity `a` (1 to 254), four at a
// time where the platform allows: the veil that dims a whole screen comes this way.
int blend_row_at(const Uint32* in, Uint32* out, int n, Uint32 a) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(ALPHA_BITS));
    const __m128i av = _mm_set1_epi16(static_cast<short>(a));
    const __m128i keep = _mm_set1_epi16(static_cast<short>(255 - a));
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        __m128i* target = reinterpret_cast<__m128i*>(out + i);
        const __m128i d = _mm_loadu_si128(target);
        const __m128i lo =
            mix_eight(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), av, keep);
        const __m128i hi =
            mix_eight(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), av, keep);
        _mm_storeu_si128(target, _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
#else
    (void)in;
    (void)out;
    (void)n;
    (void)a;
#endif
    return i;
}

// The same rule onto an opaque target, which the world and the screen are: every sprite of a
// frame comes through here.
void blend_onto_opaque(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    const Rect area = Rect(x, y, src->w, src->h).clip(Rect(0, 0, dst->w, dst->h));
    if (area.w() <= 0 || area.h() <= 0) return;
    const Uint32 mod = alpha_mod(src);
    const bool own_alpha = is_argb(src);
    if (mod == 0) return;
    for (int ty = area.y(); ty < area.bottom(); ++ty) {
        const Uint32* in = row(src, ty - y) + (area.x() - x);
        Uint32* out = row(dst, ty) + area.x();
        int i = 0;
        if (own_alpha && mod == 255) {
            i = blend_row_fast(in, out, area.w());
            for (; i < area.w(); ++i) blend_pixel(in[i], in[i] >> 24, out[i]);
            continue;
        }
        if (!own_alpha) {
            const Uint32 a = (255 * mod + 127) / 255;
            i = blend_row_at(in, out, area.w(), a);
            for (; i < area.w(); ++i) blend_pixel(in[i], a, out[i]);
            continue;
        }
        for (; i < area.w(); ++i) {
            const Uint32 pa = own_alpha ? in[i] >> 24 : 255u;
            blend_pixel(in[i], (pa * mod + 127) / 255, out[i]);
        }
    }
}

// Opaque pixels at full surface alpha: row by row copies.
void copy_rows(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    const Rect area = Rect(x, y, src->w, src->h).clip(Rect(0, 0, dst->w, dst->h));
    if (area.w() <= 0 || area.h() <= 0) return;
    const Uint32 mask = or_mask(src, dst);
    for (int ty = area.y(); ty < area.bottom(); ++ty) {
        const Uint32* in = row(src, ty - y) + (area.x() - x);
        Uint32* out = row(dst, ty) + area.x();
        if (mask == 0) {
            std::memmove(out, in, static_cast<std::size_t>(area.w()) * 4);
        } else {
            for (int i = 0; i < area.w(); ++i) out[i] = in[i] | mask;
        }
    }
}

}  // namespace

void Surface::blit(const Surface& src, double x, double y) {
    if (!img_ || !src.img_) return;
    SDL_Surface* s = src.img_->s;
    SDL_Surface* d = img_->s;
    const int dx = std::clamp(trunc_int(x), -Rect::LIMIT, Rect::LIMIT);
    const int dy = std::clamp(trunc_int(y), -Rect::LIMIT, Rect::LIMIT);
    const bool blend = is_argb(s) || alpha_mod(s) < 255;
    if (!blend)
        copy_rows(s, d, dx, dy);
    else if (is_argb(d))
        blend_onto_alpha(s, d, dx, dy);
    else
        blend_onto_opaque(s, d, dx, dy);
}

Surface Surface::subsurface(const Rect& r) const {
    if (!img_) return {};
    const Rect in = r.clip(get_rect());
    SDL_Surface* p = img_->s;
    Uint8* start = static_cast<Uint8*>(p->pixels);
    if (start) start += std::ptrdiff_t{in.y()} * p->pitch + std::ptrdiff_t{in.x()} * 4;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(start, in.w(), in.h(), 32, p->pitch, p->format->format);
    if (!s) return {};
    return Surface(std::make_shared<Image>(s, img_));
}

Surface Surface::copy() const {
    if (!img_) return {};
    SDL_Surface* src = img_->s;
    Surface out = adopt(SDL_CreateRGBSurfaceWithFormat(0, src->w, src->h, 32, src->format->format));
    if (!out) return {};
    SDL_Surface* dst = out.img_->s;
    for (int y = 0; y < src->h; ++y)
        std::memcpy(row(dst, y), row(src, y), static_cast<std::size_t>(src->w) * 4);
    SDL_SetSurfaceAlphaMod(dst, alpha_mod(src));
    return out;
}

Surface Surface::alpha_folded() const {
    if (!img_) return {};
    SDL_Surface* src = img_->s;
    Surface out = transparent(src->w, src->h);
    if (!out) return {};
    SDL_Surface* dst = out.img_->s;
    const Uint32 mod = alpha_mod(src);
    const bool own_alpha = is_argb(src);
    for (int y = 0; y < src->h; ++y) {
        const Uint32* in = row(src, y);
        Uint32* o = row(dst, y);
        for (int x = 0; x < src->w; ++x) {
            const Uint32 pa = own_alpha ? in[x] >> 24 : 255u;
            o[x] = ((pa * mod + 127) / 255) << 24 | (in[x] & ~ALPHA_BITS);
        }
    }
    return out;
}

void Surface::set_alpha(int a) {
    if (img_) SDL_SetSurfaceAlphaMod(img_->s, static_cast<Uint8>(std::clamp(a, 0, 255)));
}

int Surface::get_alpha() const {
    return img_ ? alpha_mod(img_->s) : 255;
}

void Surface::fill(Color c) {
    if (!img_) return;
    SDL_FillRect(img_->s, nullptr, SDL_MapRGBA(img_->s->format, c.r, c.g, c.b, c.a));
}

void Surface::fill_blended(Color c, int alpha) {
    if (!img_) return;
    const int a = std::clamp(alpha, 0, 255);
    if (a == 0) return;
    if (a == 255) return fill(Color{c.r, c.g, c.b, 255});
    SDL_Surface* d = img_->s;
    // One row of the colour stands for the whole image; rows of the target take it in turn. It
    // is kept from call to call, so that a dimmed frame allocates nothing.
    static Surface line;
    if (line.get_width() != d->w) line = opaque(d->w, 1);
    line.fill(c);
    line.set_alpha(a);
    SDL_Surface* s = line.img_->s;
    const auto blend = is_argb(d) ? blend_onto_alpha : blend_onto_opaque;
    for (int y = 0; y < d->h; ++y) blend(s, d, 0, y);
}

void Surface::fill_rect(const Rect& r, Color c, int radius) {
    if (!img_ || r.w() <= 0 || r.h() <= 0) return;
    SDL_Surface* s = img_->s;
    const Uint32 px = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
    const int rad = std::clamp(radius, 0, std::min(r.w(), r.h()) / 2);
    // Each row of the top and bottom bands loses `inset` pixels at both ends: those whose
    // centres fall outside the corner's quarter disc.
    for (int j = 0; j < rad; ++j) {
        const double dy = rad - j - 0.5;
        const double reach = std::sqrt(static_cast<double>(rad) * rad - dy * dy);
        const int inset = std::max(0, static_cast<int>(std::ceil(rad - 0.5 - reach)));
        const int w = r.w() - 2 * inset;
        SDL_Rect top{r.x() + inset, r.y() + j, w, 1};
        SDL_Rect bottom{r.x() + inset, r.bottom() - 1 - j, w, 1};
        SDL_FillRect(s, &top, px);
        SDL_FillRect(s, &bottom, px);
    }
    SDL_Rect middle{r.x(), r.y() + rad, r.w(), r.h() - 2 * rad};
    SDL_FillRect(s, &middle, px);
}

Surface Surface::scaled(int w, int h) const {
    if (!img_) return {};
    SDL_Surface* src = img_->s;
    Surface out = adopt(
        SDL_CreateRGBSurfaceWithFormat(0, std::max(w, 0), std::max(h, 0), 32, src->format->format));
    if (!out) return {};
    scale_into(out);
    SDL_SetSurfaceAlphaMod(out.img_->s, alpha_mod(src));
    return out;
}

void Surface::scale_into(Surface& target) const {
    if (!img_ || !target.img_) return;
    SDL_Surface* src = img_->s;
    SDL_Surface* dst = target.img_->s;
    const int sw = src->w, sh = src->h, tw = dst->w, th = dst->h;
    if (tw == 0 || th == 0) return;
    if (sw == 0 || sh == 0) {
        SDL_FillRect(dst, nullptr, 0);
        return;
    }
    const Uint32 mask = or_mask(src, dst);
    const std::size_t row_bytes = static_cast<std::size_t>(tw) * 4;
    if (tw == 2 * sw && th == 2 * sh) {
        // The frame's fixed cost: each source row doubled once, then the copy duplicated.
        for (int y = 0; y < sh; ++y) {
            const Uint32* in = row(src, y);
            Uint32* out = row(dst, 2 * y);
            int x = 0;
#if defined(__SSE2__)
            const __m128i m = _mm_set1_epi32(static_cast<int>(mask));
            for (; x + 4 <= sw; x += 4) {
                const __m128i v =
                    _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x)), m);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x), _mm_unpacklo_epi32(v, v));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * x + 4),
                                 _mm_unpackhi_epi32(v, v));
            }
#endif
            for (; x < sw; ++x) {
                const Uint32 v = in[x] | mask;
                out[2 * x] = v;
                out[2 * x + 1] = v;
            }
            std::memcpy(row(dst, 2 * y + 1), out, row_bytes);
        }
        return;
    }
    const std::vector<int> xs = sample_map(tw, sw);
    int prev = -1;
    for (int y = 0; y < th; ++y) {
        const int sy = static_cast<int>(std::int64_t{y} * sh / th);
        Uint32* out = row(dst, y);
        if (sy == prev) {
            std::memcpy(out, row(dst, y - 1), row_bytes);
            continue;
        }
        const Uint32* in = row(src, sy);
        for (int x = 0; x < tw; ++x) out[x] = in[xs[static_cast<std::size_t>(x)]] | mask;
        prev = sy;
    }
}

Surface Surface::scale_by(double factor) const {
    return scaled(std::max(0, trunc_int(get_width() * factor)),
                  std::max(0, trunc_int(get_height() * factor)));
}

Surface Surface::rotated(double degrees) const {
    if (!img_) return {};
    SDL_Surface* src = img_->s;
    const int w = src->w, h = src->h;
    if (std::fmod(degrees, 90.0) == 0.0) {
        const int quarter = static_cast<int>(std::fmod(degrees / 90.0, 4.0) + 4.0) % 4;
        if (quarter == 0) return copy();
        if (quarter == 2) return flipped(true, true);
        // A quarter turn swaps the sides; counter-clockwise the source's right column
        // becomes the top row.
        Surface out = adopt(SDL_CreateRGBSurfaceWithFormat(0, h, w, 32, src->format->format));
        if (!out) return {};
        SDL_Surface* dst = out.img_->s;
        for (int y = 0; y < w; ++y) {
            Uint32* o = row(dst, y);
            for (int x = 0; x < h; ++x)
                o[x] = quarter == 1 ? row(src, x)[w - 1 - y] : row(src, h - 1 - x)[y];
        }
        SDL_SetSurfaceAlphaMod(dst, alpha_mod(src));
        return out;
    }
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const int ow = std::max(0, trunc_int(std::abs(w * c) + std::abs(h * s)));
    const int oh = std::max(0, trunc_int(std::abs(w * s) + std::abs(h * c)));
    Surface out = transparent(ow, oh);
    if (!out) return {};
    SDL_Surface* dst = out.img_->s;
    const Uint32 mask = or_mask(src, dst);
    // Each target pixel centre is turned back into the source and sampled there.
    for (int y = 0; y < oh; ++y) {
        Uint32* o = row(dst, y);
        const double py = y + 0.5 - oh / 2.0;
        for (int x = 0; x < ow; ++x) {
            const double px = x + 0.5 - ow / 2.0;
            const double sx = std::floor(px * c - py * s + w / 2.0);
            const double sy = std::floor(px * s + py * c + h / 2.0);
            if (sx >= 0 && sy >= 0 && sx < w && sy < h)
                o[x] = row(src, static_cast<int>(sy))[static_cast<int>(sx)] | mask;
        }
    }
    SDL_SetSurfaceAlphaMod(dst, alpha_mod(src));
    return out;
}

Surface Surface::flipped(bool horizontal, bool vertical) const {
    if (!img_) return {};
    SDL_Surface* src = img_->s;
    const int w = src->w, h = src->h;
    Surface out = adopt(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, src->format->format));
    if (!out) return {};
    SDL_Surface* dst = out.img_->s;
    for (int y = 0; y < h; ++y) {
        const Uint32* in = row(src, vertical ? h - 1 - y : y);
        Uint32* o = row(dst, y);
        for (int x = 0; x < w; ++x) o[x] = in[horizontal ? w - 1 - x : x];
    }
    SDL_SetSurfaceAlphaMod(dst, alpha_mod(src));
    return out;
}

Surface Surface::silhouette(Color color) const {
    if (!img_) return {};
    SDL_Surface* src = img_->s;
    Surface out = transparent(src->w, src->h);
    if (!out) return {};
    SDL_Surface* dst = out.img_->s;
    const Uint32 solid = SDL_MapRGBA(dst->format, color.r, color.g, color.b, 255);
    const bool alpha = is_argb(src);
    for (int y = 0; y < src->h; ++y) {
        const Uint32* in = row(src, y);
        Uint32* o = row(dst, y);
        for (int x = 0; x < src->w; ++x) o[x] = (!alpha || (in[x] >> 24) > 127) ? solid : 0u;
    }
    return out;
}

Color Surface::get_at(int x, int y) const {
    if (!img_ || x < 0 || y < 0 || x >= img_->s->w || y >= img_->s->h) return {0, 0, 0, 0};
    Color c;
    SDL_GetRGBA(row(img_->s, y)[x], img_->s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

void Surface::set_at(int x, int y, Color c) {
    if (!img_ || x < 0 || y < 0 || x >= img_->s->w || y >= img_->s->h) return;
    row(img_->s, y)[x] = SDL_MapRGBA(img_->s->format, c.r, c.g, c.b, c.a);
}

}  // namespace vontrel
