// vontrel-verify FILE...: plays each replay again with the rules alone and checks that it goes
// as recorded, printing what `vontrel --replay FILE --verify` prints. It opens no window, no
// picture and no sound, so replays can be checked where no display library is installed.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "rules/replay_play.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("использование: vontrel-verify ФАЙЛ…\n", stderr);
        return 2;
    }
    const char* value = std::getenv("VONTREL_CHECKSUMS");
    const bool checksums = value && std::string(value) == "1";
    // The worst of the files: 2 for one that is no replay, 1 for one that went another way.
    int status = 0;
    for (int i = 1; i < argc; ++i)
        status = std::max(status, vontrel::verify_file(argv[i], checksums, stdout, stderr));
    return status;
}
