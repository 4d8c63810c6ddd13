// Writes every scenery, effect, item, icon and interface picture under <asset-dir>/images.
#include <cstdio>
#include <string>

#include "scenery.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_scenery <asset-dir>\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/images/";
    int written = 0;
    // Every picture is built in memory before the first one is written.
    for (const scenery::Output& out : scenery::all_pictures()) {
        std::string error;
        // The first failed write ends the run with status 1, and pictures written before it stay
        // on disk. Status 2 is kept for wrong usage.
        if (!out.image.write_png(root + out.path, &error)) {
            std::fprintf(stderr, "make_scenery: %s\n", error.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("make_scenery: %d pictures written under %s\n", written, root.c_str());
    return 0;
}
