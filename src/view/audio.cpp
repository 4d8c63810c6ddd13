/*
 * Plays sound effects and one music track through SDL_mixer, and does nothing audible when the
 * mixer was not open at construction. The constructor lists the sound files, load() decodes them
 * on a worker thread, and sounds() is the gate that joins the worker before the decoded map is
 * read. Both forms of play() lead to start(), which limits repeats, picks a free channel and sets
 * volume and pan. Music keeps the name of a track whose file is absent, so that arrived() can
 * start it later.
 */
#include "view/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "view/assets.h"

namespace vontrel {

namespace fs = std::filesystem;

const std::map<std::string, double> Audio::VOLUMES = {
    {"enemy_hit", 0.5}, {"sword", 0.5},       {"lance", 0.5},
    {"wand", 0.45},     {"enemy_shoot", 0.4}, {"menu_move", 0.4},
    {"switch", 0.5},    {"enemy_die", 0.55},  {"rock_break", 0.5},
};

namespace {

constexpr double PI = 3.14159265358979323846;

// The mixer counts from 0 to 128: a setting of 0.7 with a factor of 0.5 is 0.35, or 44.8, and
// becomes 45.
int mixer_volume(double v) {
    return std::clamp(static_cast<int>(std::nearbyint(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool mixer_open() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

}  // namespace

// The squares of the two gains add up to 2 at any pan. The middle gives 1 and 1; the right edge
// turns the angle to 76.5 degrees and gives about 0.33 left and 1.375 right.
PanGains pan_gains(double pan) {
    const double angle = (1 + PAN_REACH * std::clamp(pan, -1.0, 1.0)) * PI / 4;
    return {std::sqrt(2.0) * std::cos(angle), std::sqrt(2.0) * std::sin(angle)};
}

// Across a width of 400, x 300 gives 0.5. A view without width counts as the middle.
double pan_at(double x, double width) {
    return width > 0 ? std::clamp(2 * x / width - 1, -1.0, 1.0) : 0.0;
}

// The mixer must be opened first, as `enabled` is taken from it here. A missing sounds folder ends
// the listing through the error code instead of throwing, and leaves no sounds.
Audio::Audio(double music_setting, double sound_setting)
    : music_volume(music_setting),
      sound_volume(sound_setting),
      enabled(mixer_open()),
      clock([] { return static_cast<std::uint64_t>(SDL_GetTicks64()); }) {
    if (!enabled) return;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(assets::root()) / "sounds", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->path().extension() == ".ogg") files_.push_back(it->path());
    }
    std::sort(files_.begin(), files_.end());
}

Audio::~Audio() {
    if (!enabled) return;
    // The flag comes first so that the join inside sounds() waits for one file at most. Channels
    // and music are halted before their data is freed, and the mixer must still be open for that.
    stop_loading_ = true;
    started_ = true;  // what was never started is not started now
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : sounds()) Mix_FreeChunk(chunk);
    if (playing_) Mix_FreeMusic(playing_);
}

void Audio::decode() {
    for (const fs::path& file : files_) {
        if (stop_loading_) return;
        if (Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str()))
            sounds_[file.stem().string()] = chunk;
    }
}

void Audio::load() {
    if (!enabled || started_) return;
    started_ = true;
#ifdef __EMSCRIPTEN__
    decode();  // the page has no threads
#else
    loader_ = std::thread([this] {
        decode();
        SDL_TLSCleanup();  // a failed decode left its error message with this thread
    });
#endif
}

// Called before load(), it decodes on the calling thread; called during the decoding, it blocks
// until the worker is done. After the join the map can be read without a lock.
const std::map<std::string, Mix_Chunk*>& Audio::sounds() {
    if (!started_) {
        started_ = true;
        decode();
    }
    if (loader_.joinable()) loader_.join();
    return sounds_;
}

double Audio::volume_of(const std::string& name) const {
    const auto it = VOLUMES.find(name);
    return sound_volume * (it == VOLUMES.end() ? DEFAULT_FACTOR : it->second);
}

void Audio::play(const std::string& name) {
    start(name, std::nullopt);
}

void Audio::play(const std::string& name, double pan) {
    start(name, pan);
}

void Audio::start(const std::string& name, std::optional<double> pan) {
    if (!enabled || muted) return;
    const auto& all = sounds();
    const auto it = all.find(name);
    if (it == all.end()) return;
    const std::uint64_t now = clock();
    const auto last = last_start_.find(name);
    // Counts from the last copy that really started: after one at 1000 ms, requests at 1010 and
    // 1024 are dropped and one at 1025 plays. Sounds without a pan skip this test.
    if (pan && last != last_start_.end() && now - last->second < REPEAT_GAP_MS) return;
    // The channel is chosen beforehand because the panning has to be set on it before the sound
    // starts.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0) return;  // every channel busy: the sound is dropped, as the mixer would
    last_start_[name] = now;
    if (!pan) {
        Mix_VolumeChunk(it->second, mixer_volume(volume_of(name)));
        Mix_SetPanning(channel, 255, 255);  // takes off what an earlier sound left on the channel
        Mix_PlayChannel(channel, it->second, 0);
        return;
    }
    // The mixer's pan can only lower a side, so a placed sound plays louder by the most the
    // leaning side may need, and both sides come down from there.
    const PanGains gains = pan_gains(*pan);
    const double lift = std::sqrt(2.0);
    // The lift must stay below the mixer's maximum: at full setting the largest factor, 0.7,
    // becomes 0.99. A factor above about 0.707 would be cut off there. In the middle each side is
    // set to 180 of 255, which takes the lift back; at the right edge they are 60 and 248.
    Mix_VolumeChunk(it->second, mixer_volume(volume_of(name) * lift));
    auto side = [&](double gain) {
        return static_cast<Uint8>(std::clamp(std::nearbyint(gain / lift * 255), 0.0, 255.0));
    };
    Mix_SetPanning(channel, side(gains.left), side(gains.right));
    Mix_PlayChannel(channel, it->second, 0);
}

void Audio::music(const std::string& name) {
    if (!enabled || track == name) return;
    track = name;
    waiting_.reset();
    if (playing_) {
        // Halted first, since freeing music that is still fading out would block until the fade
        // ends.
        Mix_HaltMusic();
        Mix_FreeMusic(playing_);
        playing_ = nullptr;
    }
    const std::string path = (fs::path(assets::root()) / "music" / (name + ".ogg")).string();
    std::error_code ec;
    // Only an absent file is remembered for arrived(); one that is there but cannot be played is
    // not.
    if (!fs::exists(path, ec)) waiting_ = name;
    playing_ = Mix_LoadMUS(path.c_str());
    if (playing_) {
        Mix_VolumeMusic(music_level());
        if (Mix_FadeInMusic(playing_, -1, FADE_IN_MS) == 0) return;
        Mix_FreeMusic(playing_);
        playing_ = nullptr;
    }
    // Forgotten, so that asking again tries again.
    track.reset();
}

// Forgetting both names lets the same track be asked for again and keeps arrived() from starting
// one that is no longer wanted. The music object itself is freed by the next music() or the
// destructor.
void Audio::fadeout(int ms) {
    if (!enabled) return;
    Mix_FadeOutMusic(ms);
    track.reset();
    waiting_.reset();
}

void Audio::arrived() {
    if (!enabled) return;
    sounds();  // the first files are decoded, and the loader done, before more are added
    std::vector<fs::path> more;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(assets::root()) / "sounds", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& file = it->path();
        if (file.extension() == ".ogg" && !sounds_.count(file.stem().string()))
            more.push_back(file);
    }
    std::sort(more.begin(), more.end());
    for (const fs::path& file : more) {
        if (Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str()))
            sounds_[file.stem().string()] = chunk;
    }
    if (waiting_) {
        // A copy, because music() clears waiting_ while it still needs the name. If the file is
        // still absent, it is remembered again.
        const std::string name = *waiting_;
        music(name);
    }
}

// Music changes at once, effects from their next start.
void Audio::set_volumes(double music_setting, double sound_setting) {
    music_volume = music_setting;
    sound_volume = sound_setting;
    if (enabled) Mix_VolumeMusic(music_level());
}

int Audio::music_level() const {
    return muted ? 0 : mixer_volume(music_volume * MUSIC_SHARE);
}

// The track runs on at volume 0, so unmuting resumes it further along, not from its beginning.
void Audio::set_mute(bool on) {
    muted = on;
    if (!enabled) return;
    Mix_VolumeMusic(music_level());
    if (on) Mix_HaltChannel(-1);  // what is sounding stops too
}

}  // namespace vontrel
