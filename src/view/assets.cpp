/*
 * Reads pictures and fonts from below one asset root when first asked for, keeps them in a single
 * cache and hands out references into it or frames cut from its sheets. Silhouettes and tinted
 * copies are derived from those pictures and cached by the source image's identity. At the start a
 * worker thread may decode the catalogue into a list of its own; load_catalogue() joins it, moves
 * the results into the cache and then checks sizes and fonts. The cache has no lock, so the worker
 * stays away from it. Font splits a text into runs by face, and drawing and measuring both build
 * on those runs.
 */
#include "view/assets.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <thread>
#include <tuple>

#include "view/i18n.h"
#include "view/utf8.h"

namespace vontrel {

namespace fs = std::filesystem;

namespace {

std::uint64_t glyph_generation = 0;  // see fonts_generation()

}  // namespace

// With 12 dots to the em and 20 points per dot, size 16 gives 0.8, rounded to 1, so 12 points;
// size 40 gives 2 and 24 points. Halves go to the even number in the default rounding mode: 30
// gives 1.5 and 2 dots, 50 gives 2.5 and also 2. The lower limit of one dot keeps tiny sizes, such
// as 8, from asking for a font of 0 points.
int fallback_size(const FallbackFace& fallback, int size) {
    const int dot = static_cast<int>(std::nearbyint(double(size) / fallback.points_per_pixel));
    return fallback.em_pixels * std::max(1, dot);
}

// Takes over `font` and closes it in the destructor. The two fallback lists run in parallel, one
// size per path. The later members are sized from fallback_paths_, not from the parameter, which
// has been moved from by then; this relies on the order in which the members are declared.
Font::Font(TTF_Font* font, std::vector<std::string> fallback_paths, std::vector<int> fallback_sizes)
    : font_(font),
      fallback_paths_(std::move(fallback_paths)),
      fallback_sizes_(std::move(fallback_sizes)),
      fallbacks_(fallback_paths_.size(), nullptr),
      tried_(fallback_paths_.size(), false) {}

Font::~Font() {
    TTF_CloseFont(font_);
    for (TTF_Font* f : fallbacks_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* Font::fallback(std::size_t index) const {
    if (!tried_[index]) {
        // Set before the open, so a failure is remembered as a null face and the file is not tried
        // again for every character. Only retry_fallbacks() clears it.
        tried_[index] = true;
        fallbacks_[index] = TTF_OpenFont(fallback_paths_[index].c_str(), fallback_sizes_[index]);
    }
    return fallbacks_[index];
}

// Opens nothing itself: it clears the mark of the failed faces, and the next character that gets
// as far as them makes fallback() try the file. Faces already open stay as they are.
bool Font::retry_fallbacks() {
    bool failed = false;
    for (std::size_t k = 0; k < fallbacks_.size(); ++k) {
        if (tried_[k] && !fallbacks_[k]) {
            tried_[k] = false;
            failed = true;
        }
    }
    return failed;
}

// Asks the faces in order and stops at the first that has `c`, so a later fallback is not opened
// while an earlier face will do. The result is shifted by one against fallbacks_: its index 0
// comes back as 1.
int Font::face_for(char32_t c) const {
    if (TTF_GlyphIsProvided32(font_, c)) return 0;
    for (std::size_t k = 0; k < fallbacks_.size(); ++k) {
        TTF_Font* f = fallback(k);
        if (f && TTF_GlyphIsProvided32(f, c)) return static_cast<int>(k) + 1;
    }
    return -1;
}

std::vector<Font::Run> Font::runs(const std::string& utf8) const {
    std::vector<Run> out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto [c, next] = next_char(utf8, i);
        // A character no face has is left to the font's own face, which draws its empty box.
        const int face = face_for(c);
        // face_for() has already opened the fallback it names, so the list can be read directly.
        // Both 0 and -1 lead to the font's own face.
        TTF_Font* f = face > 0 ? fallbacks_[static_cast<std::size_t>(face - 1)] : font_;
        // Neighbouring characters of one face share a run: two letters, a character from a
        // fallback and another letter make three runs. The text is cut at whole characters, so
        // each run remains valid input for SDL_ttf.
        if (out.empty() || out.back().font != f) out.push_back({f, {}});
        out.back().text.append(utf8, i, next - i);
        i = next;
    }
    return out;
}

Surface Font::render(const std::string& utf8, Color colour) const {
    // An empty text still gets a 1-pixel-wide, transparent image of the font's height.
    if (utf8.empty()) return Surface::transparent(1, height());
    SDL_Color c{colour.r, colour.g, colour.b, 255};
    const std::vector<Run> parts = runs(utf8);
    if (parts.size() == 1 && parts[0].font == font_)
        return Surface::adopt(TTF_RenderUTF8_Solid(font_, utf8.c_str(), c));
    // Runs of different faces stand side by side on one baseline, in a line at least as high
    // as the font's own, so a text drawn in part by a fallback does not move its neighbours.
    std::vector<Surface> images;
    // Ascent and descent grow separately, since the tallest part above the baseline and the
    // deepest below it may come from different faces. An own face of ascent 10 and height 13
    // beside a fallback of ascent 12 and image height 14 gives 12 above and 3 below: a line of 15
    // pixels, with the own face's run at y 2 and the fallback's at y 0.
    int ascent = TTF_FontAscent(font_), descent = height() - ascent, w = 0;
    for (const Run& run : parts) {
        images.push_back(Surface::adopt(TTF_RenderUTF8_Solid(run.font, run.text.c_str(), c)));
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        descent = std::max(descent, images.back().get_height() - TTF_FontAscent(run.font));
        w += images.back().get_width();
    }
    Surface image = Surface::transparent(std::max(1, w), ascent + descent);
    int x = 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        image.blit(images[k], x, ascent - TTF_FontAscent(parts[k].font));
        x += images[k].get_width();
    }
    return image;
}

int Font::height() const {
    return TTF_FontHeight(font_);
}

// Follows the same steps as render() without drawing, and the two must be changed together or
// layouts will not fit the drawn text. An empty text has no runs and is measured by the font's own
// face, not as the 1-pixel image that render() returns.
std::pair<int, int> Font::size(const std::string& utf8) const {
    const std::vector<Run> parts = runs(utf8);
    int w = 0, h = 0;
    if (parts.empty() || (parts.size() == 1 && parts[0].font == font_)) {
        TTF_SizeUTF8(font_, utf8.c_str(), &w, &h);
        return {w, h};
    }
    int ascent = TTF_FontAscent(font_), descent = height() - ascent;
    for (const Run& run : parts) {
        int rw = 0, rh = 0;
        TTF_SizeUTF8(run.font, run.text.c_str(), &rw, &rh);
        w += rw;
        ascent = std::max(ascent, TTF_FontAscent(run.font));
        descent = std::max(descent, rh - TTF_FontAscent(run.font));
    }
    return {w, ascent + descent};
}

namespace assets {

namespace {

// Silhouettes kept before the first sweep for ones nobody can ask for again.
constexpr std::size_t WHITES_SWEEP = 256;

// Everything made from the files of one root, dropped together by set_root(). These are maps
// because inserting into a std::map leaves references to other entries valid, and callers hold
// such references.
struct Caches {
    std::string root = default_asset_root();
    std::map<std::string, Surface> images;
    // The source image is kept in the entry, so its identity is never reused meanwhile.
    std::map<const void*, std::pair<Surface, Surface>> whites;
    // The number of entries at which the next new silhouette first triggers a sweep; each sweep
    // sets it anew.
    std::size_t next_sweep = WHITES_SWEEP;
    std::map<std::tuple<const void*, std::uint32_t, int>, std::pair<Surface, Surface>> tints;
    std::size_t next_tint_sweep = WHITES_SWEEP;
    // Held by pointer because a Font can be neither copied nor moved.
    std::map<std::pair<int, std::string>, std::unique_ptr<Font>> fonts;
};

Caches& caches() {
    static Caches c;
    return c;
}

// Guards the cuts that follow it: a sheet smaller than w × h throws with both sizes in the
// message. A limit of 0 leaves that direction unchecked.
void require(const Surface& sheet, const std::string& name, int w, int h) {
    if (sheet.get_width() < w || sheet.get_height() < h) {
        throw AssetError(i18n::console()("asset_image_small", {{"name", name},
                                                               {"w", sheet.get_width()},
                                                               {"h", sheet.get_height()},
                                                               {"cw", w},
                                                               {"ch", h}}));
    }
}

// The picture at `name` below the images folder of `root`; null when it cannot be read, the
// reason in IMG_GetError() of the calling thread.
Surface decode(const std::string& root, const std::string& name) {
    // Works from its arguments alone and leaves the cache untouched, which is what lets the
    // preload thread call it.
    return Surface::adopt(IMG_Load((fs::path(root) / "images" / name).string().c_str()));
}

std::uint64_t generation = 0;  // see root_generation()

}  // namespace

// Ends the life of the cached entries, so references obtained earlier from image(), white(),
// tinted() or font() must not be used afterwards. A preload still running is left alone;
// load_catalogue() sees that its root differs and discards it.
void set_root(const std::string& root) {
    // A new root means new files: nothing cached from the old one may answer for them.
    caches() = Caches();
    // Has to come after the reset, because fresh Caches start at the default root.
    caches().root = root;
    ++generation;
}

std::uint64_t root_generation() {
    return generation;
}

const std::string& root() {
    return caches().root;
}

// A failed load is not stored, so the next call reads the file again. The reference stays good
// until set_root().
const Surface& image(const std::string& name) {
    auto& images = caches().images;
    if (auto it = images.find(name); it != images.end()) return it->second;
    Surface loaded = decode(root(), name);
    if (!loaded) {
        const std::string path = (fs::path(root()) / "images" / name).string();
        throw AssetError(
            i18n::console()("asset_image", {{"path", path}, {"error", IMG_GetError()}}));
    }
    return images.emplace(name, std::move(loaded)).first->second;
}

Frames strip(const std::string& name, int frame_w, std::optional<int> frame_h) {
    const Surface& sheet = image(name);
    const int h = frame_h.value_or(sheet.get_height());
    Frames frames;
    // Keeps the division below from a zero width; the result is then an empty strip. Only the
    // height is checked after this, so a sheet narrower than one frame gives no frames instead of
    // an error. A sheet 70 wide cut at 16 gives frames at 0, 16, 32 and 48.
    if (frame_w <= 0) return frames;
    require(sheet, name, 0, h);
    for (int k = 0; k < sheet.get_width() / frame_w; ++k)
        frames.push_back(sheet.subsurface(Rect(k * frame_w, 0, frame_w, h)));
    return frames;
}

// `size` must be positive. Cells are addressed as [row][column]: a sheet of 64 × 80 at size 16
// gives 5 rows of 4. Partial cells at the right and bottom are left out.
std::vector<Frames> grid(const std::string& name, int size) {
    const Surface& sheet = image(name);
    std::vector<Frames> rows;
    for (int r = 0; r < sheet.get_height() / size; ++r) {
        Frames row;
        for (int c = 0; c < sheet.get_width() / size; ++c)
            row.push_back(sheet.subsurface(Rect(c * size, r * size, size, size)));
        rows.push_back(std::move(row));
    }
    return rows;
}

CharacterSet character(const std::string& name) {
    const std::string path = "chars/" + name;
    // Checked before the cutting, so that the fixed indices below, up to row 4 and column 3,
    // exist. The number of a Facing is its column; rows 0 to 3 are the walk and row 4 is the
    // attack.
    require(image(path), path, 4 * TILE, 5 * TILE);
    const auto cells = grid(path, TILE);
    CharacterSet set;
    for (Facing facing : FACINGS) {
        const auto c = static_cast<std::size_t>(facing);
        CharacterFrames& f = set[facing];
        for (int r = 0; r < 4; ++r) f.walk.push_back(cells[r][c]);
        f.attack.push_back(cells[4][c]);
    }
    return set;
}

MonsterSet monster(const std::string& name) {
    const std::string path = "chars/" + name;
    require(image(path), path, 4 * TILE, 4 * TILE);
    const auto cells = grid(path, TILE);
    MonsterSet set;
    for (Facing facing : FACINGS)
        for (int r = 0; r < 4; ++r)
            set[facing].walk.push_back(cells[r][static_cast<std::size_t>(facing)]);
    return set;
}

Surface tile(const std::string& sheet, int col, int row, int w, int h) {
    const std::string path = "tiles/" + sheet;
    const Surface& s = image(path);
    const Rect area(col * TILE, row * TILE, w * TILE, h * TILE);
    // Checks the far edges of the area: column 2 with a width of 3 needs a sheet at least 5 tiles
    // wide.
    require(s, path, area.right(), area.bottom());
    return s.subsurface(area);
}

Frames flipped(const Frames& frames) {
    Frames out;
    for (const Surface& f : frames) out.push_back(f.flipped(true, false));
    return out;
}

// The returned reference holds as long as the caller keeps a handle to `surface`, because a sweep
// removes only entries whose source has no handle but the cache's.
const Surface& white(const Surface& surface) {
    auto& c = caches();
    auto& whites = c.whites;
    auto it = whites.find(surface.id());
    if (it != whites.end()) return it->second.second;
    // Every enemy cuts its own frames, so a long run meets ever new images: an entry whose
    // source only the cache still holds can never be asked for again and goes.
    if (whites.size() >= c.next_sweep) {
        std::erase_if(whites, [](const auto& entry) { return entry.second.first.handles() == 1; });
        // Doubling the survivors keeps sweeps rare when many entries are in use: 300 left means
        // the next sweep at 600, while 100 left means 256 again.
        c.next_sweep = std::max(WHITES_SWEEP, 2 * whites.size());
    }
    return whites.emplace(surface.id(), std::pair{surface, surface.silhouette()})
        .first->second.second;
}

const Surface& tinted(const Surface& surface, Color color, int alpha) {
    auto& c = caches();
    auto& tints = c.tints;
    const std::uint32_t rgb = std::uint32_t{color.r} << 16 | std::uint32_t{color.g} << 8 | color.b;
    const auto key = std::tuple{surface.id(), rgb, alpha};
    if (auto it = tints.find(key); it != tints.end()) return it->second.second;
    // Swept as the silhouettes are: an entry whose source only the cache holds goes.
    if (tints.size() >= c.next_tint_sweep) {
        std::erase_if(tints, [](const auto& entry) { return entry.second.first.handles() == 1; });
        c.next_tint_sweep = std::max(WHITES_SWEEP, 2 * tints.size());
    }
    // Painted on a copy, since `surface` may be a shared picture or a view into its sheet. The
    // opacity is put on the silhouette, so it sets how far the colour covers the image.
    Surface image = surface.copy();
    Surface over = surface.silhouette(color);
    over.set_alpha(alpha);
    image.blit(over, 0, 0);
    return tints.emplace(key, std::pair{surface, image}).first->second.second;
}

const Font& font(int size, const std::string& face) {
    auto& fonts = caches().fonts;
    const auto key = std::pair{size, face};
    if (auto it = fonts.find(key); it != fonts.end()) return *it->second;
    const auto file = FONTS.find(face);
    if (file == FONTS.end()) throw AssetError(i18n::console()("asset_no_font", {{"face", face}}));
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw AssetError(i18n::console()("asset_fonts_not_started", {{"error", TTF_GetError()}}));
    const std::string path = (fs::path(root()) / "fonts" / file->second).string();
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f)
        throw AssetError(
            i18n::console()("asset_font", {{"path", path}, {"error", TTF_GetError()}}));
    // Only paths and sizes are gathered here; Font opens a fallback when a character needs it. A
    // face without a chain, such as "title", gets empty lists.
    std::vector<std::string> paths;
    std::vector<int> sizes;
    if (const auto chain = FALLBACKS.find(face); chain != FALLBACKS.end()) {
        for (const FallbackFace& fallback : chain->second) {
            paths.push_back((fs::path(root()) / "fonts" / fallback.file).string());
            sizes.push_back(fallback_size(fallback, size));
        }
    }
    return *fonts.emplace(key, std::make_unique<Font>(f, std::move(paths), std::move(sizes)))
                .first->second;
}

void fonts_arrived() {
    bool missing = false;
    // The call stands before the || on purpose: the other way round, the first font with a failed
    // face would stop the remaining ones from being retried.
    for (auto& entry : caches().fonts) missing = entry.second->retry_fallbacks() || missing;
    if (missing) ++glyph_generation;
}

std::uint64_t fonts_generation() {
    return glyph_generation;
}

namespace {

// Every picture the game shows, with the smallest size its cuts need.
struct CatalogueEntry {
    const char* name;
    int min_w, min_h;
};

// The position in this list ties a preloaded picture to its name. A minimum of 1 asks for little
// more than a file that can be decoded.
constexpr CatalogueEntry CATALOGUE[] = {
    // name                      | min width | min height
    {"chars/player.png", 64, 80},
    {"chars/ninja.png", 64, 80},
    {"chars/skeleton.png", 64, 80},
    {"chars/slime.png", 64, 64},
    {"chars/bat.png", 64, 64},
    {"chars/cyclop_walk.png", 6 * 50, 1},
    {"chars/cyclop_hit.png", 50, 1},
    {"chars/boss_walk.png", 96, 1},
    {"chars/boss_idle.png", 96, 1},
    {"chars/boss_hit.png", 96, 1},
    {"chars/boss_attack_l.png", 96, 1},
    {"chars/boss_attack_r.png", 96, 1},
    {"chars/boss_charge_l.png", 96, 1},
    {"chars/boss_charge_r.png", 96, 1},
    {"chars/boss_face.png", 1, 1},
    {"chars/player_face.png", 1, 1},
    {"chars/shadow.png", 1, 1},
    {"fx/smoke.png", 32, 1},
    {"fx/arc.png", 3 * 38, 1},
    {"fx/energy_ball.png", 16, 1},
    {"fx/shuriken.png", 16, 1},
    {"fx/rock.png", 16, 1},
    {"items/heart.png", 1, 1},
    {"items/lance_hand.png", 1, 1},
    {"items/sword.png", 1, 1},
    {"items/lance.png", 1, 1},
    {"items/wand.png", 1, 1},
    {"icons/heart.png", 1, 1},
    {"icons/damage.png", 1, 1},
    {"icons/speed.png", 1, 1},
    {"icons/haste.png", 1, 1},
    {"icons/heal.png", 1, 1},
    {"icons/reach.png", 1, 1},
    {"icons/lance.png", 1, 1},
    {"icons/wand.png", 1, 1},
    {"icons/multishot.png", 1, 1},
    {"icons/vampire.png", 1, 1},
    {"icons/knockback.png", 1, 1},
    {"ui/hearts.png", 5 * 16, 1},
    {"tiles/floor.png", 5 * 16, 13 * 16},
    {"tiles/nature.png", 20 * 16, 13 * 16},
};

// The catalogue's pictures decoded ahead on a thread of their own, for the root they came from.
struct Preload {
    std::string root;
    // Belongs to the worker until it is joined.
    std::vector<Surface> images;  // in catalogue order; a null one failed and is tried again
    std::thread worker;
    ~Preload() {
        if (worker.joinable()) worker.join();  // a start that failed before taking them
    }
};

Preload& preload() {
    static Preload p;
    return p;
}

}  // namespace

void start_loading_catalogue() {
#ifndef __EMSCRIPTEN__
    Preload& p = preload();
    // Stays joinable after the decoding has ended, until load_catalogue() joins it, so a second
    // call cannot start another thread over the same list.
    if (p.worker.joinable()) return;
    const auto& images = caches().images;
    if (std::all_of(std::begin(CATALOGUE), std::end(CATALOGUE),
                    [&](const CatalogueEntry& e) { return images.count(e.name) != 0; }))
        return;              // all here from an earlier start
    IMG_Init(IMG_INIT_PNG);  // here, so that the decoder never starts the library itself
    // Root and list are set before the thread starts, as it uses both without a lock. The root is
    // a copy, so a set_root() meanwhile does not disturb it.
    p.root = root();
    p.images.clear();
    p.worker = std::thread([&p] {
        for (const auto& entry : CATALOGUE) p.images.push_back(decode(p.root, entry.name));
        SDL_TLSCleanup();  // a failed decode left its error message with this thread
    });
#endif
}

void load_catalogue() {
    Preload& p = preload();
    if (p.worker.joinable()) {
        p.worker.join();
        auto& images = caches().images;
        if (p.root == root()) {
            for (std::size_t k = 0; k < p.images.size(); ++k)
                if (p.images[k]) images.emplace(CATALOGUE[k].name, std::move(p.images[k]));
        }
        p.images.clear();
    }
    for (const auto& entry : CATALOGUE)
        require(image(entry.name), entry.name, entry.min_w, entry.min_h);
    // Also starts SDL_ttf if need be, which the direct opening of the fallback faces below depends
    // on.
    for (const auto& [face, file] : FONTS) font(20, face);
#ifndef __EMSCRIPTEN__
    // The page downloads the fallback faces once the menu is up; here they must be there.
    for (const auto& [face, chain] : FALLBACKS) {
        for (const FallbackFace& fallback : chain) {
            const std::string path = (fs::path(root()) / "fonts" / fallback.file).string();
            // Opened only to prove that the file can be read, then closed; each Font opens its own
            // copy at the size it needs.
            TTF_Font* f = TTF_OpenFont(path.c_str(), fallback.em_pixels);
            if (!f)
                throw AssetError(
                    i18n::console()("asset_font", {{"path", path}, {"error", TTF_GetError()}}));
            TTF_CloseFont(f);
        }
    }
#endif
}

}  // namespace assets

}  // namespace vontrel
