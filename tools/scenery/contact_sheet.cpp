// Lays every picture under <asset-dir>/images on one labelled sheet, enlarged three times,
// grouped by folder on a dark ground, so the whole art set can be judged at a glance.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "canvas.h"
#include "image_io.h"
#include "palette.h"
#include "pixel_font.h"

namespace fs = std::filesystem;

namespace {

constexpr int ZOOM = 3;
constexpr int SHEET_W = 1800;
constexpr int MARGIN = 24;
constexpr int GAP = 28;
constexpr int PAD = 4;
constexpr int LABEL_SCALE = 2;
constexpr int HEADER_SCALE = 4;

constexpr art::Rgba BACKGROUND{26, 22, 34, 255};
constexpr art::Rgba FRAME{44, 38, 56, 255};
constexpr art::Rgba LABEL = art::pal::GREY_LIGHT;
constexpr art::Rgba HEADER = art::pal::GOLD_LIGHT;

// The image stays at its original size; layout and painting both apply ZOOM. The label also
// supplies the group's folder and the sort order.
struct Entry {
    std::string label;  // path relative to the images folder
    art::Canvas image;
};

// Points into the vectors held by groups, so those must not be resized, reordered or destroyed
// once layout has begun.
struct Placed {
    const Entry* entry;
    int x;
    int y;
};

void text(art::Canvas& c, const std::string& s, int x, int y, int scale, art::Rgba colour) {
    scenery::draw_text(s, x, y, scale, [&](int px, int py) { c.set(px, py, colour); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: contact_sheet <asset-dir> <out.png>\n");
        return 2;
    }
    const fs::path images = fs::path(argv[1]) / "images";
    // Passing an error code makes the check return false for a missing or unreadable path instead
    // of throwing.
    std::error_code ec;
    if (!fs::is_directory(images, ec)) {
        std::fprintf(stderr, "contact_sheet: %s is not a folder of images\n", images.c_str());
        return 1;
    }

    std::map<std::string, std::vector<Entry>> groups;  // sorted by folder, then by name
    // The loop advances with increment(ec) because the plain ++ would throw on a directory error;
    // here the error lands in ec and ends the walk.
    for (auto it = fs::recursive_directory_iterator(images, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The extension match is exact, so a name ending in .PNG is passed over.
        if (!it->is_regular_file() || it->path().extension() != ".png") continue;
        Entry e;
        // The generic form uses forward slashes on every platform. From "tiles/floor.png" the
        // folder below becomes "tiles"; a picture directly under images gets an empty folder,
        // which is later headed "images".
        e.label = fs::relative(it->path(), images).generic_string();
        std::string error;
        if (!scenery::load_png(it->path().string(), &e.image, &error)) {
            std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
            return 1;
        }
        const std::string folder = fs::path(e.label).parent_path().generic_string();
        groups[folder].push_back(std::move(e));
    }
    if (groups.empty()) {
        std::fprintf(stderr, "contact_sheet: no PNG files under %s\n", images.c_str());
        return 1;
    }

    // First pass places every picture; the second paints onto a sheet of the height found.
    std::vector<Placed> placed;
    std::vector<std::pair<std::string, int>> headers;
    int y = MARGIN;
    const int label_h = scenery::GLYPH_H * LABEL_SCALE;
    for (auto& [folder, entries] : groups) {
        // Directory iteration has no guaranteed order, so sorting makes the sheet repeatable. It
        // must come before the addresses of the entries are stored below.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.label < b.label; });
        headers.emplace_back(folder.empty() ? "images" : folder, y);
        y += scenery::GLYPH_H * HEADER_SCALE + 12;
        int x = MARGIN;
        int row_h = 0;
        for (const Entry& e : entries) {
            // A cell is as wide as its frame or its label, whichever is wider, so neighbouring
            // labels do not collide. A 16-pixel picture has a frame of 16 * 3 + 2 * 4 = 56 pixels.
            const int w = std::max(e.image.width() * ZOOM + 2 * PAD,
                                   scenery::text_width(e.label, LABEL_SCALE));
            const int h = e.image.height() * ZOOM + 2 * PAD + 6 + label_h;
            // Wraps when the cell would pass the right margin at 1776. The x > MARGIN test keeps a
            // cell wider than the sheet on its current row, where wrapping would only add an empty
            // one.
            if (x > MARGIN && x + w > SHEET_W - MARGIN) {
                x = MARGIN;
                y += row_h + GAP;
                row_h = 0;
            }
            placed.push_back({&e, x, y});
            x += w + GAP;
            row_h = std::max(row_h, h);
        }
        // The last row has not been added by a wrap, so its height is added here, with 8 extra
        // pixels to set the groups apart.
        y += row_h + GAP + 8;
    }

    // By now y lies below the last group, so the sheet's height can be fixed.
    art::Canvas sheet(SHEET_W, y + MARGIN, BACKGROUND);
    for (const auto& [name, hy] : headers) text(sheet, name, MARGIN, hy, HEADER_SCALE, HEADER);
    for (const Placed& p : placed) {
        const art::Canvas& img = p.entry->image;
        // The frame and label offsets repeat the sums used in the layout pass; change both
        // together or cells will overlap.
        sheet.fill_rect(p.x, p.y, img.width() * ZOOM + 2 * PAD, img.height() * ZOOM + 2 * PAD,
                        FRAME);
        sheet.blit(img.scaled(ZOOM), p.x + PAD, p.y + PAD);
        text(sheet, p.entry->label, p.x, p.y + img.height() * ZOOM + 2 * PAD + 6, LABEL_SCALE,
             LABEL);
    }
    std::string error;
    if (!sheet.write_png(argv[2], &error)) {
        std::fprintf(stderr, "contact_sheet: %s\n", error.c_str());
        return 1;
    }
    std::printf("contact_sheet: %zu pictures -> %s\n", placed.size(), argv[2]);
    return 0;
}
