// The save record: best score and settings, kept between runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"

namespace vontrel::save {

// Name of the browser-storage item and of the folder that holds the save file.
inline constexpr const char* KEY = "vontrel";

// The bindings of ACTIONS, by scancode.
Keymap default_keys();
// A key that can never be bound: one of FIXED_KEYS, or a place without a name to store.
bool fixed_key(int scancode);

struct Data {
    std::int64_t best = 0;    // best score reached so far
    double music = 0.5;       // music volume, 0 to 1
    double sounds = 0.7;      // sound-effect volume, 0 to 1
    std::string lang = "ru";  // interface language
    bool fullscreen = false;  // start in fullscreen
    ShakeLevel shake = ShakeLevel::full;
    Flashes flashes = Flashes::full;
    bool auto_attack = false;  // the hero strikes the nearest foe in reach by itself
    Scaling scaling = Scaling::fit;
    Keymap keys = default_keys();
    bool mute = false;                // music and sounds silenced, the volumes kept
    int tier_won = -1;                // the highest danger tier won, -1 before the first victory
    int game_speed = GAME_SPEEDS[0];  // percent of real time, one of GAME_SPEEDS
    DamageNumbers damage_numbers = DamageNumbers::off;
    int own_effects = OWN_EFFECTS[0];                     // percent, one of OWN_EFFECTS
    ThreatColour threat_colour = ThreatColour::standard;  // the foes' shots' and warnings' edge
    // The daily run's server, as daily::server_url() keeps it; empty: none. Written only when set.
    std::string server;
    friend bool operator==(const Data&, const Data&) = default;

    Pictures pictures() const { return {shake, flashes, own_effects, threat_colour}; }
    // The highest tier open to play: the one above the highest won, up to the top.
    int tier_open() const;
};

inline const Data DEFAULTS{};

// A record takes a few hundred bytes; a save file larger than this is not one.
inline constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

// Reads the record; any failure gives the defaults, never a part of a record. Only a regular
// file of at most MAX_FILE_BYTES is read.
Data load();
// The language a record names, if it names one: none for no record, a damaged one or one
// without "lang". Read only; the first start of a window takes the system's language without.
std::optional<std::string> lang_of(std::string_view text);
std::optional<std::string> stored_lang();
// Writes the record; failures are ignored and the record in memory stays in effect.
void store(const Data& data);

// The exact one-line text of the record.
std::string to_text(const Data& data);
// The defaults overlaid by every known key of a stored object. A stored value that the game
// could not use (a text for "best", a volume outside 0 to 1) keeps its default; so do the
// whole "keys" when any action, key name or list in them is wrong, a key is bound twice or
// fixed, or a walking direction or the attack is left without a key.
Data from_text(std::string_view text);

using Env = std::function<std::optional<std::string>(const char* name)>;
// Where the save file lives, from the environment, the system and the home folder; worked out
// afresh for every read and write.
std::string file_path(const Env& env, bool windows, const std::string& home);
// The same for this process (the desktop's; the browser keeps the record in its storage).
std::string current_path();

}  // namespace vontrel::save
