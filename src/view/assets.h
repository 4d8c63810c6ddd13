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

// A font at one size; text is rendered in two colours, without antialiasing.
class Font {
  public:
    explicit Font(TTF_Font* font) : font_(font) {}
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    Surface render(const std::string& utf8, Color colour) const;
    int height() const;
    std::pair<int, int> size(const std::string& utf8) const;
    TTF_Font* ttf() const { return font_; }

  private:
    TTF_Font* font_;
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
