// Short sound effects and looping background music, played through SDL_mixer.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vontrel {

// How loud a sound plays in each ear, against the same sound played in the middle.
struct PanGains {
    double left;
    double right;
};

// Constant power across the stereo field: a sound at `pan` (-1 the left edge of the screen, 1 the
// right) keeps its loudness, and even at an edge it leans only PAN_REACH of the way over, so the
// far ear still hears it. Outside -1..1 counts as the edge.
PanGains pan_gains(double pan);
inline constexpr double PAN_REACH = 0.7;

// The pan of a point `x` pixels across a view `width` pixels wide.
double pan_at(double x, double width);

// Short sound effects and looping background music; silent without a sound device. The
// sounds are decoded on a thread of their own while the menu comes up; the first use waits
// for it.
class Audio {
  public:
    // Loudness factor of single sounds; every other sound has DEFAULT_FACTOR.
    static const std::map<std::string, double> VOLUMES;
    static constexpr double DEFAULT_FACTOR = 0.7;
    // Music plays at this share of the music setting.
    static constexpr double MUSIC_SHARE = 0.6;
    static constexpr int FADE_IN_MS = 600;
    // A sound of the arena asked for again this soon after itself plays once: copies starting
    // together, as one blow's hits on a crowd do, would only add up sample for sample towards
    // clipping. The interface's sounds follow every key, however fast.
    static constexpr std::uint64_t REPEAT_GAP_MS = 25;

    // Finds the sounds; they are decoded by load(), or by the first call that needs them.
    explicit Audio(double music = 0.5, double sounds = 0.7);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Plays a sound once in the middle, as the interface's and the match's events are.
    void play(const std::string& name);
    // Plays a sound once, placed at `pan` (see pan_gains), as everything in the arena is. A sound
    // is either always placed or never: its loudness is kept on the sound, not on the play.
    void play(const std::string& name, double pan);
    // Plays a track, fading it in. A track whose file is not there yet (the page downloads the
    // match's music after the menu is up) is silence until arrived() finds it.
    void music(const std::string& track);
    void fadeout(int ms);
    void set_volumes(double music, double sounds);
    // Silences music and sounds, or lets them be heard again, leaving the volumes as they are.
    void set_mute(bool on);

    // The volume, 0 to 1, that a sound plays at now.
    double volume_of(const std::string& name) const;
    // Starts decoding every sound on a thread of its own (in the page, decodes them at once).
    void load();
    // Every decoded sound by the stem of its file name; waits for the decoding to finish.
    const std::map<std::string, Mix_Chunk*>& sounds();
    // More asset files have arrived: decodes the sounds not yet known and starts the track asked
    // for while it was missing.
    void arrived();

    double music_volume;
    double sound_volume;
    bool enabled;
    bool muted = false;
    std::optional<std::string> track;
    // Milliseconds since some fixed start: SDL's clock, or a stand-in.
    std::uint64_t (*clock)();

  private:
    // The mixer's music volume for the setting, nothing while muted.
    int music_level() const;
    Mix_Music* playing_ = nullptr;
    std::optional<std::string> waiting_;  // the track asked for before its file was there
    void decode();
    void start(const std::string& name, std::optional<double> pan);
    std::map<std::string, std::uint64_t> last_start_;  // when each sound last started

    std::vector<std::filesystem::path> files_;
    bool started_ = false;
    // Written only by the loader until it is joined.
    std::map<std::string, Mix_Chunk*> sounds_;
    std::atomic<bool> stop_loading_{false};  // a run that ends early need not wait for it
    std::thread loader_;
};

}  // namespace vontrel
