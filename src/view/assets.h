// Pictures, fonts, sounds and music: each file loaded once, sheets cut into frames that share
// the sheet's pixels.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "rules/facing.h"
#include "rules/geometry.h"
#include "view/surface.h"

typedef struct _TTF_Font TTF_Font;

namespace vontrel {

// A file the game cannot go on without is missing or unreadable.
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A face that draws what the faces before it in its chain lack, opened at `em_pixels` points
// times a whole number: the face's em is that many dots, so each dot is whole screen pixels.
struct FallbackFace {
    const char* file;
    int em_pixels;
    // Text points per dot pixel: the main face at `points_per_pixel` points gets dots one
    // pixel large, at twice that two pixels large, and so on (at least one).
    int points_per_pixel;
};

// The size in points at which `fallback` goes with text drawn at `size` points.
int fallback_size(const FallbackFace& fallback, int size);

// A font at one size; text is rendered in two colours, without antialiasing. A character the
// face lacks is drawn by the first face of its fallback chain that has it, opened the first
// time it is needed; the callers see one font.
class Font {
  public:
    explicit Font(TTF_Font* font, std::vector<std::string> fallback_paths = {},
                  std::vector<int> fallback_sizes = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Surface render(const std::string& utf8, Color colour) const;
    int height() const;
    std::pair<int, int> size(const std::string& utf8) const;
    TTF_Font* ttf() const { return font_; }
    // Which face of the chain draws `c`: 0 the font's own, 1 its first fallback and so on;
    // -1 when none has it.
    int face_for(char32_t c) const;
    // Fallbacks that could not be opened are tried again on the next use: for files that
    // arrive after the start (the page downloads them once the menu is up). Whether any had
    // failed.
    bool retry_fallbacks();

  private:
    struct Run {
        TTF_Font* font;
        std::string text;
    };
    std::vector<Run> runs(const std::string& utf8) const;
    TTF_Font* fallback(std::size_t index) const;

    TTF_Font* font_;
    std::vector<std::string> fallback_paths_;
    std::vector<int> fallback_sizes_;
    mutable std::vector<TTF_Font*> fallbacks_;  // null until opened
    mutable std::vector<bool> tried_;           // an open was tried (and failed if null)
};

namespace assets {

using Frames = std::vector<Surface>;

struct CharacterFrames {
    Frames walk;    // 4 frames
    Frames attack;  // 1 frame
};
struct MonsterFrames {
    Frames walk;  // 4 frames
};
// One sheet column per facing.
using CharacterSet = ByFacing<CharacterFrames>;
using MonsterSet = ByFacing<MonsterFrames>;

// Face name to font file in the fonts folder.
inline const std::map<std::string, std::string> FONTS = {
    {"text", "Tiny5-Regular.ttf"},
    {"title", "NinjaAdventure.ttf"},
};

// Face name to the faces that draw what it lacks, in the order they are asked. WenQuanYi Bitmap
// Song has 12 dots to the em (tools/fonts/make_cjk.py): at the text sizes 16 and 20 its dots
// are one pixel, at 40 two and at 60 three, which puts its characters about as high as the text
// face's capitals.
inline const std::map<std::string, std::vector<FallbackFace>> FALLBACKS = {
    {"text", {{"WenQuanYi-Bitmap-Song.ttf", 12, 20}}},
};

// The shared image at a path below the images folder, e.g. "chars/player.png".
const Surface& image(const std::string& name);
// Frames of `frame_w` standing side by side from the left edge; a remainder narrower than one
// frame is left out.
Frames strip(const std::string& name, int frame_w, std::optional<int> frame_h = std::nullopt);
// Square cells as rows from top to bottom.
std::vector<Frames> grid(const std::string& name, int size = 16);
CharacterSet character(const std::string& name);
MonsterSet monster(const std::string& name);
// The view of "tiles/" + sheet at (col, row), `w` × `h` tiles large.
Surface tile(const std::string& sheet, int col, int row, int w = 1, int h = 1);
// Mirrored left to right, as new images.
Frames flipped(const Frames& frames);
// The white silhouette of an image, made once per image.
const Surface& white(const Surface& surface);
// The image with its silhouette in `color` laid over it at opacity `alpha` (0 to 255), made
// once per image, colour and opacity.
const Surface& tinted(const Surface& surface, Color color, int alpha);
const Font& font(int size, const std::string& face = "text");
// Asset files arrived after the start (the page's later downloads): fallback faces that were
// missing are looked for again, and fonts_generation() goes up when any was.
void fonts_arrived();
// Goes up whenever text could come out differently than before with the same fonts: a cache of
// drawn text keeps the number it was filled under.
std::uint64_t fonts_generation();

// Starts decoding the catalogue's pictures on a thread of their own, so that they load while the
// window opens; load_catalogue() takes them. In the page, which has no threads, nothing happens.
void start_loading_catalogue();
// Loads every picture and font that the game shows, so that a missing or broken file stops
// the start with a message naming it instead of surfacing in the middle of a match.
void load_catalogue();

// Where the asset files are read from; default_asset_root() unless a test points elsewhere.
void set_root(const std::string& root);
const std::string& root();
// Goes up by one with every set_root(): a cache of things made from the asset files keeps the
// number it was filled under and is emptied once that is no longer the current one.
std::uint64_t root_generation();

}  // namespace assets

}  // namespace vontrel
