// Writes every character picture of Vontrel into <asset dir>/images/chars/.
#include <cstdio>
#include <string>

#include "chars.h"

// Saves the pictures one after another and stops at the first failed write with status 1, leaving
// earlier files in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        // argv[0] is null when argc is 0, hence the fixed name.
        std::fprintf(stderr, "usage: %s ASSET_DIR\n", argc > 0 ? argv[0] : "make_chars");
        return 2;
    }
    const std::string root = argv[1];
    for (const art::Output& out : art::all_character_images()) {
        std::string error;
        if (!out.image.write_png(root + "/" + out.path, &error)) {
            std::fprintf(stderr, "make_chars: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
