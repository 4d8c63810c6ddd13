// make_sounds <asset-dir>: renders every effect and music loop and encodes them as Ogg Vorbis.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "meter.h"
#include "pieces.h"

namespace {

// An existing path counts as success, so the tool can be run again over the same assets. Only one
// level is created, so parents must come first.
bool make_dir(const std::string& path) {
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Runs oggenc without a shell; a fixed stream serial keeps the output byte-identical.
bool encode(const std::string& wav, const std::string& ogg, uint32_t serial) {
    const std::string serial_text = std::to_string(serial);
    // The vector only borrows the strings' characters, so they must outlive the exec. The final
    // nullptr is how execvp finds the end of the list.
    std::vector<const char*> argv = {
        "oggenc", "-Q",        "-q",        "4",    "-s", serial_text.c_str(),
        "-o",     ogg.c_str(), wav.c_str(), nullptr};
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        std::fprintf(stderr, "make_sounds: cannot run oggenc (%s); install vorbis-tools\n",
                     std::strerror(errno));
        // execvp returns only when it fails. _exit ends the child without flushing the output
        // buffers it inherited, which the parent will write itself.
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // An encoder killed by a signal counts as a failure, as does a nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The loudest sample any piece may reach: leaves the encoder room to overshoot without clipping.
constexpr double PEAK_CEILING = 0.89;

double loudness(const synth::Buffer& audio, Role role) {
    const meter::Audio a{synth::RATE, {audio}};
    // Music is long enough to measure as it is; effects may be shorter than one 400 ms block and
    // need the padding.
    return role == Role::music ? meter::integrated_loudness(a)
                               : meter::padded_loudness(a, LOUDNESS_PAD);
}

// Brings a piece to its role's loudness, or as near as the peak ceiling allows.
synth::Buffer leveled(const Piece& p) {
    synth::Buffer audio = p.render();
    // The role's enum value is the index, so LOUDNESS must keep the order of Role.
    const double target = LOUDNESS[static_cast<std::size_t>(p.role)];
    // The smaller gain wins. A piece 6 dB too quiet wants a factor of 2.0, but with a peak of 0.6
    // the ceiling allows 0.89 / 0.6 = 1.48, and it stays below target.
    const double gain = std::min(std::pow(10.0, (target - loudness(audio, p.role)) / 20.0),
                                 PEAK_CEILING / synth::peak(audio));
    for (double& v : audio) v *= gain;
    return audio;
}

bool build(const std::vector<Piece>& pieces, const std::string& temp, const std::string& dir) {
    for (const Piece& p : pieces) {
        const synth::Buffer audio = leveled(p);
        const std::string wav = temp + "/" + p.name + ".wav";
        const std::string ogg = dir + "/" + p.name + ".ogg";
        if (!synth::write_wav(wav, audio)) {
            std::fprintf(stderr, "make_sounds: cannot write %s\n", wav.c_str());
            return false;
        }
        const bool ok = encode(wav, ogg, p.serial);
        // Removed whether or not encoding worked, because rmdir in main needs an empty folder.
        std::remove(wav.c_str());
        if (!ok) {
            std::fprintf(stderr, "make_sounds: oggenc failed for %s\n", ogg.c_str());
            return false;
        }
        std::printf("%-12s %6.2f s  peak %.3f  %6.2f LUFS\n", p.name,
                    static_cast<double>(audio.size()) / synth::RATE, synth::peak(audio),
                    loudness(audio, p.role));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <asset-dir>\n");
        return 2;
    }
    const std::string assets = argv[1];
    const std::string sounds = assets + "/sounds", music = assets + "/music";
    for (const std::string& d : {assets, sounds, music}) {
        if (!make_dir(d)) {
            std::fprintf(stderr, "make_sounds: cannot create %s: %s\n", d.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }
    // mkdtemp writes the chosen name into this array, so it cannot be a string literal, and temp
    // points into it.
    char temp_template[] = "/tmp/make_sounds.XXXXXX";
    const char* temp = mkdtemp(temp_template);
    if (!temp) {
        std::fprintf(stderr, "make_sounds: cannot create a temporary folder\n");
        return 1;
    }
    // Stops at the first failure: the music is not rendered if an effect fails.
    const bool ok = build(effects(), temp, sounds) && build(tracks(), temp, music);
    rmdir(temp);
    return ok ? 0 : 1;
}
