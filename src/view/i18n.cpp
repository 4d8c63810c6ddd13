/*
 * Turns text keys into the words of a chosen language. A key is looked up in the English table,
 * the English wording found there is looked up in that language's catalogue with the key as
 * context, and where no translation is found the English itself is used; placeholders are filled
 * last. The catalogues are read on first need and kept in one cache that all Lang objects share
 * under a mutex. The catalogue folder is part of that shared state, and changing it empties the
 * cache. The console's language is kept apart, under a mutex of its own.
 */
#include "view/i18n.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/config.h"
#include "rules/upgrades.h"
#include "view/catalogue.h"

namespace vontrel {

namespace {

// The advice under the keys on the controls screen.
constexpr std::string_view TIPS_EN[] = {
    "Hearts from enemies and rocks heal.",
    "Enemies give XP to level up,",
    "and you pick an upgrade between waves.",
};

}  // namespace

namespace {

// Each row is a key and its English, then for a list its lines, and for a count its plural. The
// English is also half of the catalogue lookup, so rewording a row loses its translations until
// the catalogues carry the new wording. The names in braces must match those the callers pass, or
// they stay on screen as written. A list row leaves its plain English empty, and its lines are
// shown without filling placeholders.
const TextRow TEXT_ROWS[] = {
    {"play", "Play"},
    {"controls", "Controls"},
    {"settings", "Settings"},
    {"quit", "Quit"},
    {"back", "Back"},
    {"resume", "Resume"},
    {"to_menu", "Main menu"},
    {"again", "Play again"},
    {"best", "Best: {score}"},
    {"subtitle", "survive 10 waves and defeat the samurai"},
    {"music", "Music: {value}%"},
    {"sounds", "Sounds: {value}%"},
    {"language", "Language: English"},
    {"fullscreen", "Fullscreen: {value}"},
    {"on", "on"},
    {"off", "off"},
    {"pause", "Paused"},
    {"turn_device", "Turn your device sideways"},
    {"wave", "Wave {n}/{total}"},
    {"wave_big", "Wave {n}"},
    {"boss_wave", "Final wave"},
    {"enemies_left", "Enemies: {n}"},
    {"wave_clear", "Wave cleared!"},
    {"choose", "Choose an upgrade"},
    {"choose_hint", "1, 2, 3, {arrows} and {enter} or click"},
    {"level", "Lv {n}"},
    {"level_up", "Level up!"},
    {"game_over", "You died"},
    {"victory", "Victory!"},
    {"new_record", "New record!"},
    {"stat_wave", "Wave"},
    {"stat_kills", "Enemies defeated"},
    {"stat_time", "Time"},
    {"stat_level", "Level"},
    {"stat_score", "Score"},
    {"boss_name", "Red Samurai"},
    {"replay_marker", "replay ×{speed}"},
    {"replay_paused", "replay ×{speed}, paused"},
    {"replay_end", "end of replay: {back}"},
    {"replay_diverged", "the replay went astray: {back}"},
    // The controls screen, filled with the keys bound now.
    {"controls_move", "{keys} — move"},
    {"controls_arrows", "arrows"},
    {"controls_attack", "LMB / {keys} — attack"},
    {"controls_switch", "{keys} — switch weapon"},
    {"controls_wheel", "wheel"},
    {"controls_previous", "{keys} — previous weapon"},
    {"controls_aim", "Mouse attacks aim at the cursor"},
    {"controls_pause", "{keys} — pause"},
    {"controls_fullscreen", "F11 — fullscreen"},
    {"controls_tips", "", TIPS_EN},
    // The accessibility page.
    {"accessibility", "Accessibility"},
    {"shake", "Screen shake: {value}"},
    {"shake_full", "full"},
    {"shake_reduced", "reduced"},
    {"shake_off", "off"},
    {"flashes", "Flashes: {value}"},
    {"flashes_full", "full"},
    {"flashes_reduced", "reduced"},
    {"auto_attack", "Auto-attack: {value}"},
    {"scaling", "Scaling: {value}"},
    {"scaling_fit", "fit"},
    {"scaling_whole", "whole pixels"},
    {"keys", "Keys…"},
    // The rebinding screen.
    {"keys_title", "Keys"},
    {"action_up", "Up"},
    {"action_down", "Down"},
    {"action_left", "Left"},
    {"action_right", "Right"},
    {"action_attack", "Attack"},
    {"action_next", "Next weapon"},
    {"action_previous", "Previous weapon"},
    {"action_slot_1", "Weapon 1"},
    {"action_slot_2", "Weapon 2"},
    {"action_slot_3", "Weapon 3"},
    {"action_pause", "Pause"},
    {"keys_reset", "Reset to defaults"},
    {"keys_empty", "—"},
    {"keys_hint", "{bind}: bind, {clear}: clear"},
    {"keys_wait", "Press a key: {action} ({cancel} cancels)"},
    {"keys_bound", "{action}: {key}"},
    {"keys_moved", "{key} was taken from {from}"},
    {"keys_fixed", "{key} is kept by the game"},
    {"keys_last", "{action} needs at least one key"},
    {"keys_reset_done", "Keys are back to the defaults"},
    // Key names the interface words itself; every other key shows the layout's own name.
    {"key_Space", "Space"},
    {"key_Up", "Up arrow"},
    {"key_Down", "Down arrow"},
    {"key_Left", "Left arrow"},
    {"key_Right", "Right arrow"},
    // After the match: the details screen, the records screen and `vontrel --history`.
    {"details", "Details"},
    {"records", "Records"},
    {"records_best", "Best"},
    {"records_latest", "Latest"},
    {"records_empty", "Your runs will show here: go and play one!"},
    {"column_date", "Date"},
    {"column_result", "Result"},
    {"column_kills", "Kills"},
    {"column_replay", "Replay"},
    {"result_victory", "victory"},
    {"result_dead", "died"},
    {"details_dealt", "Damage dealt"},
    {"details_kills", "Defeated"},
    {"details_taken", "Damage taken"},
    {"details_waves", "Waves"},
    {"details_seeds", "seeds {seed} / {ambient}"},
    {"hurt_slime", "Slime"},
    {"hurt_bat", "Bat"},
    {"hurt_ninja", "Ninja"},
    {"hurt_skeleton", "Skeleton"},
    {"hurt_cyclop", "Cyclops"},
    {"hurt_boss", "Samurai"},
    {"hurt_skeleton_shuriken", "Skeleton's shuriken"},
    {"hurt_boss_slash", "Samurai's slash"},
    {"hurt_boss_dash", "Samurai's dash"},
    {"hurt_boss_shuriken", "Samurai's shuriken"},
    {"watch", "Watch replay"},
    {"download", "Download replay"},
    {"history_empty", "No runs kept yet."},
    {"history_damaged", "Damaged lines skipped: {n}"},
    // Everything the game shows and plays is its own work; only the two fonts come from outside.
    {"credits", "Art & sound: Vontrel; fonts: Tiny5, Silkscreen (OFL)"},
    // The rest of the named keys of a full keyboard, under the names the layout gives them;
    // with the five above, every key that is not a letter, digit or sign of the layout (those
    // and F1 to F12 read the same in both languages).
    {"key_Return", "Enter"},
    {"key_Escape", "Esc"},
    {"key_Backspace", "Backspace"},
    {"key_Tab", "Tab"},
    {"key_CapsLock", "Caps Lock"},
    {"key_PrintScreen", "Print Screen"},
    {"key_ScrollLock", "Scroll Lock"},
    {"key_Pause", "Pause"},
    {"key_Insert", "Insert"},
    {"key_Home", "Home"},
    {"key_PageUp", "Page Up"},
    {"key_Delete", "Delete"},
    {"key_End", "End"},
    {"key_PageDown", "Page Down"},
    {"key_Numlock", "Num Lock"},
    {"key_Application", "Menu"},
    {"key_Left Ctrl", "Left Ctrl"},
    {"key_Left Shift", "Left Shift"},
    {"key_Left Alt", "Left Alt"},
    {"key_Left GUI", "Left Win"},
    {"key_Right Ctrl", "Right Ctrl"},
    {"key_Right Shift", "Right Shift"},
    {"key_Right Alt", "Right Alt"},
    {"key_Right GUI", "Right Win"},
    {"key_Keypad /", "Keypad /"},
    {"key_Keypad *", "Keypad *"},
    {"key_Keypad -", "Keypad -"},
    {"key_Keypad +", "Keypad +"},
    {"key_Keypad Enter", "Keypad Enter"},
    {"key_Keypad 1", "Keypad 1"},
    {"key_Keypad 2", "Keypad 2"},
    {"key_Keypad 3", "Keypad 3"},
    {"key_Keypad 4", "Keypad 4"},
    {"key_Keypad 5", "Keypad 5"},
    {"key_Keypad 6", "Keypad 6"},
    {"key_Keypad 7", "Keypad 7"},
    {"key_Keypad 8", "Keypad 8"},
    {"key_Keypad 9", "Keypad 9"},
    {"key_Keypad 0", "Keypad 0"},
    {"key_Keypad .", "Keypad ."},
    // The line under the details' panels, the hearts won back drawn after "healed".
    {"details_hearts", "Hearts: {n}"},
    {"details_healed", "Healed:"},
    {"details_peak", "Most foes at once: {n}"},
    // Leaving a match from the pause menu, the sound switched off, and the hints of the screens
    // that had none.
    {"leave_question", "Leave the match? Progress is lost"},
    {"leave_no", "No"},
    {"leave_yes", "Yes, leave"},
    {"muted_row", "{row} (muted)"},
    {"controls_mute", "{key} — mute or unmute"},
    {"records_hint", "{arrows} — tabs and runs, {enter} or a click — details"},
    {"replay_keys", "{pause} — pause, {arrows} — speed, {back} — leave"},
    // Danger tiers: the picker, each tier's added rule, and endless waves after a victory.
    {"tier_title", "Danger tier"},
    {"tier_row", "Tier {n}"},
    {"tier_row_locked", "Tier {n} (locked)"},
    {"tier_locked", "Win tier {n} to unlock"},
    {"tier_adds", "and everything below"},
    {"tier_rule_0", "Ten waves, as ever"},
    {"tier_rule_1", "Foes 12% tougher"},
    {"tier_rule_2", "Foes 10% faster"},
    {"tier_rule_3", "A quarter more foes"},
    {"tier_rule_4", "Hearts drop half as often"},
    {"tier_rule_5", "Blows a quarter heart harder, a tougher boss"},
    {"tier_line", "Danger tier {n}"},
    {"carry_on", "Keep going: endless"},
    {"wave_endless", "Wave {n} · endless"},
    {"boss_returns", "The samurai returns"},
    {"endless_word", "endless"},
    {"records_tiers", "Best by tier"},
    {"records_tier_none", "not played yet"},
    // The assists: game speed, damage numbers, the hero's own effects and the slowed mark.
    {"game_speed", "Game speed: {value}%"},
    {"damage_numbers", "Damage numbers: {value}"},
    {"damage_numbers_off", "off"},
    {"damage_numbers_compact", "compact"},
    {"damage_numbers_full", "full"},
    {"own_effects", "Hero's effects: {value}%"},
    {"assisted_mark", "slowed"},
    {"assisted_line", "played slowed"},
    // The colour the foes' shots and warnings are edged in.
    {"threat_colour", "Threat colour: {value}"},
    {"threat_colour_standard", "standard"},
    {"threat_colour_yellow", "yellow"},
    {"threat_colour_cyan", "cyan"},
    {"threat_colour_pink", "pink"},
    {"threat_colour_white", "white"},
    // The gamepad's controls, named after the pad was used last, and the hints that name them.
    {"pad_cross", "Cross"},
    {"pad_circle", "Circle"},
    {"pad_dpad", "D-pad"},
    {"pad_left_stick", "left stick"},
    {"pad_right_stick", "right stick"},
    {"controls_attack_pad", "{keys} — attack"},
    {"controls_aim_pad", "{stick} — aim and attack"},
    {"controls_back_pad", "{key} — back in menus"},
    {"keys_hint_pad", "{choose}: choose, {back}: back"},
    {"pause_hint", "{key}: resume"},
    {"hint_arrows_enter", "{arrows} and {enter}"},
    {"replay_end_touch", "end of replay"},
    {"replay_diverged_touch", "the replay went astray"},
    // The daily run: the main menu's row and the line under the rows, the results' column, the
    // settings' server line and the command line's option.
    {"daily", "Daily"},
    {"daily_line", "Daily {date} · tier {tier} · {left} left"},
    {"daily_left", "{h} h {m} min"},
    {"daily_fetching", "Daily: reaching the server…"},
    {"daily_no_server", "Daily: no server set (vontrel --server URL)"},
    {"daily_offline", "Daily: the server cannot be reached"},
    {"daily_server_error", "Daily: the server answered with an error"},
    {"daily_unreadable", "Daily: the server's answer is unreadable"},
    {"daily_other_rules", "Daily: it needs another version of the game"},
    {"daily_status", "Daily: {status}"},
    {"daily_sending", "sending…"},
    {"daily_checking", "checking…"},
    {"daily_rank", "rank {rank}, {score} pts"},
    {"daily_verified", "verified, {score} pts"},
    {"daily_practice", "practice, {score} pts"},
    {"daily_rejected", "refused ({reason})"},
    {"daily_kept", "not sent, goes later"},
    {"daily_not_kept", "could not be kept"},
    {"daily_unanswered", "no verdict came"},
    {"daily_server", "Daily server: {url}"},
    {"daily_server_none", "No daily server set"},
    {"help_server", "the daily run's server (http:// or https://), remembered"},
    // The settings row of a language whose catalogue has no "language" of its own.
    {"language_named", "Language: {name}"},
    // The console: the command line's usage, help and errors.
    {"cli_usage", "usage: {prog}"},
    {"cli_options", "options:"},
    {"cli_error", "{prog}: error: {message}"},
    {"cli_opt_help", "show this help and exit"},
    {"cli_opt_bot", "the auto-player plays"},
    {"cli_opt_frames", "stop after N frames"},
    {"cli_opt_wave", "start at wave N (for checks)"},
    {"cli_opt_fast", "no waiting for frames: a fixed step of 1/60"},
    {"cli_opt_headless", "with --bot: no window, drawing or sound"},
    {"cli_opt_record", "record a GIF to PATH (recording needs the image libraries)"},
    {"cli_opt_replay", "watch the replay of a match from FILE"},
    {"cli_opt_verify", "with --replay: check the replay with no window and exit"},
    {"cli_opt_save_replay", "save the replay of the match to PATH"},
    {"cli_opt_history", "show the run history and exit"},
    {"cli_opt_save_history", "with --bot: the auto-player's matches go to the history"},
    {"cli_opt_tier", "danger tier N, from 0 to 5"},
    {"cli_opt_endless", "after a victory the waves go on without end"},
    {"cli_unknown", "unknown argument: {arg}"},
    {"cli_ambiguous", "ambiguous option {name}: could be {list}"},
    {"cli_takes_no_value", "option {option} takes no value"},
    {"cli_needs_value", "option {option} needs a value {metavar}"},
    {"cli_not_integer", "option {option}: not a whole number: '{value}'"},
    {"cli_wave_limit", "option --wave: at most {limit} waves, not {value}"},
    {"cli_wave_endless",
     "option --wave: there are {total} waves, not {value} (past them only with --endless)"},
    {"cli_tier_range", "option --tier: danger tiers go from 0 to {top}, not {value}"},
    {"cli_server_url",
     "option --server: a server address starts with http:// or https://, not '{value}'"},
    {"cli_together", "{a} and {b} do not go together"},
    {"cli_verify_needs_replay", "--verify checks a replay: --replay FILE is needed"},
    {"cli_headless_needs_bot", "--headless plays only the auto-player: --bot is needed"},
    {"cli_ambient_seed",
     "vontrel: VONTREL_AMBIENT_SEED must be a whole number from 0, not '{value}'"},
    // The console: why the game could not open or keep what it made.
    {"console_video", "the video system could not start: {error}"},
    {"console_window", "the window could not open: {error}"},
    {"console_tape_too_long", "the match's record is over {mib} MiB"},
    {"console_replay_not_saved", "vontrel: the replay was not saved: {reason}"},
    {"console_recording_not_saved", "vontrel: the recording was not saved: {reason}"},
    // The console: the files written, the GIF recorder and the assets read.
    {"file_folder", "{path} is a folder"},
    {"file_not_regular", "{path} is not a regular file"},
    {"file_no_name", "no file name given"},
    {"file_not_created", "could not create {path}: {error}"},
    {"file_not_written", "could not write {path}: {error}"},
    {"gif_encoder", "GIF encoder: {error}"},
    {"gif_not_started", "the GIF encoder could not start: {error}"},
    {"gif_not_finished", "GIF encoder: the file could not be finished"},
    {"gif_saved_already", "the recording is saved already; nothing was written"},
    {"gif_no_frames", "not a single frame was recorded"},
    {"gif_not_saved", "{error}; the file {path} was not written"},
    {"gif_saved", "{frames} frames recorded to {path} ({bytes} bytes)"},
    {"gif_no_path", "no file name given for the recording"},
    {"gif_not_built", "this build makes no recordings"},
    {"asset_image_small",
     "the picture {name} of {w}x{h} is smaller than the part cut from it, {cw}x{ch}"},
    {"asset_image", "could not load the picture {path}: {error}"},
    {"asset_no_font", "no font is called {face}"},
    {"asset_fonts_not_started", "font drawing could not start: {error}"},
    {"asset_font", "could not load the font {path}: {error}"},
    // Counts in running words: the line under `vontrel --history` and the records screen's.
    {"history_runs", "{n} run in the history", {}, "{n} runs in the history"},
    {"records_victories", "{n} victory so far", {}, "{n} victories so far"},
};

}  // namespace

// The table itself is private to this unit; the span carries its length along, so a new row needs
// no count changed.
const std::span<const TextRow> TEXTS = TEXT_ROWS;

// Lang::upgrade finds a row by comparing its key with name(id), not by position, so the order is
// free but the spelling is not. The key also forms the catalogue contexts: "heart" gives
// "card.heart.title" and "card.heart.description", and renaming it cuts both off from their
// translations.
const std::array<UpgradeRow, 11> UPGRADES = {{
    // key       | title           | description
    {"heart", "Strong heart", "+1 heart and heal"},
    {"damage", "Sharp weapons", "+15% damage"},
    {"speed", "Light feet", "+12% speed"},
    {"haste", "Quick hands", "attack 12% faster"},
    {"heal", "Bandage", "full heal"},
    {"reach", "Long swing", "+20% melee reach"},
    {"lance", "Lance", "longer, pierces enemies"},
    {"wand", "Magic staff", "shoots at the cursor"},
    {"multishot", "Triple shot", "staff fires a fan"},
    {"vampire", "Battle thirst", "chance to heal on kill"},
    {"knockback", "Heavy hand", "enemies fly further"},
}};
// Every card has its title and description.
static_assert(std::tuple_size_v<decltype(UPGRADES)> == POOL.size());

namespace {

// A linear search in which the first of two equal keys wins. The pointer leads into the constant
// table, so it stays good for the whole run; null means the key is unknown, and each caller
// handles that itself.
const TextRow* find_text(std::string_view key) {
    for (const TextRow& row : TEXTS)
        if (row.key == key) return &row;
    return nullptr;
}

// The match is exact, so a locale such as "pt_BR.UTF-8" has to go through language_of_locale
// first.
bool listed(std::string_view code) {
    return std::find(LANGUAGES.begin(), LANGUAGES.end(), code) != LANGUAGES.end();
}

// The catalogues read so far, by language; a null one could not be read and shows English.
struct Catalogues {
    // Guards the three fields below. It is not recursive: a function that holds it must not call
    // another that locks it, such as i18n::catalogue_root.
    std::mutex mutex;
    // Empty until set or first asked for; i18n::catalogue_root then puts the default in.
    std::string root;
    // No entry means the language was not tried yet, a null entry that reading it failed and is
    // not to be tried again. The map owns the catalogues whose bare pointers Lang::catalogue hands
    // out.
    std::map<std::string, std::unique_ptr<const Catalogue>, std::less<>> loaded;
    // Only grows: a change of root empties the cache but leaves the problems told so far.
    std::vector<std::string> problems;
};

// Built on the first call, so it is ready even if other static objects ask for a text while they
// are being set up.
Catalogues& catalogues() {
    static Catalogues c;
    return c;
}

// Every text filled from `values` in one pass, so a value that itself holds braces is never
// filled again.
std::string fill(std::string_view text, std::span<const TextValue> values) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool filled = false;
        // A brace counts as a placeholder only if a closing one follows and the name between them
        // is among the values. With n = 3 alone, "Wave {n}/{total}" becomes "Wave 3/{total}".
        if (text[i] == '{') {
            const std::size_t close = text.find('}', i);
            if (close != std::string_view::npos) {
                const std::string_view name = text.substr(i + 1, close - i - 1);
                for (const TextValue& v : values) {
                    if (v.name == name) {
                        out += v.value;
                        // Goes on after the closing brace in the source text; the value went
                        // straight to the output and is not scanned.
                        i = close + 1;
                        filled = true;
                        break;
                    }
                }
            }
        }
        // An ordinary byte, or a brace that opened nothing known: copy this one byte and move on.
        // The rest of an unknown placeholder follows byte by byte, which also guarantees that the
        // loop advances.
        if (!filled) out += text[i++];
    }
    return out;
}

// Gives one part more than there are separators, empty ones included: "a\n\nb" gives "a", "" and
// "b", and an empty text gives one empty part. Callers can therefore count on at least one
// element.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find(separator, at);
        // For the last part the length is npos, which substr takes as "to the end".
        parts.emplace_back(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

// The pseudo-language's letters: each ASCII letter with an accent where Latin-1 has one (the
// game's fonts draw those), in UTF-8; the rest stay as they are.
constexpr std::string_view ACCENTED_LOWER[26] = {"à", "b", "ç", "d", "é", "f", "g", "h", "î",
                                                 "j", "k", "l", "m", "ñ", "ö", "p", "q", "r",
                                                 "s", "t", "û", "v", "w", "x", "ý", "z"};
// Indexed by c - 'A', as the lower-case table is by c - 'a', so both need their 26 entries in
// alphabetical order. A letter without an accent stands for itself, since an empty entry would
// drop it from the text.
constexpr std::string_view ACCENTED_UPPER[26] = {"Å", "B", "Ç", "D", "É", "F", "G", "H", "Ï",
                                                 "J", "K", "L", "M", "Ñ", "Ø", "P", "Q", "R",
                                                 "S", "T", "Ü", "V", "W", "X", "Ý", "Z"};
// How much longer a pseudo text is than its English, in tenths.
constexpr std::size_t PSEUDO_GROWTH_TENTHS = 4;

}  // namespace

// The English of a row as one string, a list's lines joined by newlines. This exact string is also
// what the catalogue is searched for, so the way of joining must agree with the catalogues' source
// texts.
std::string english(const TextRow& row) {
    if (row.en_lines.empty()) return std::string(row.en);
    std::string joined;
    // The newline is put before a line once something is joined already, so a list must not begin
    // with an empty line: its newline would be left out.
    for (const std::string_view line : row.en_lines)
        joined += (joined.empty() ? "" : "\n") + std::string(line);
    return joined;
}

std::string pseudo(std::string_view text) {
    // Characters, not bytes: "—" counts once.
    std::size_t length = 0;
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx; leaving them out counts
    // characters. Placeholders count with their braces, so "{n}" adds three.
    for (const char c : text) length += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    std::string out = "[";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{') {
            // A placeholder stays as it is.
            const std::size_t close = text.find('}', i);
            // A brace that is never closed falls through and is copied like any other character.
            if (close != std::string_view::npos) {
                out.append(text.substr(i, close - i + 1));
                // Stops on the closing brace, as the loop's own step then moves past it.
                i = close;
                continue;
            }
        }
        // Only ASCII letters are swapped. The bytes of a longer UTF-8 character lie outside both
        // ranges and pass unchanged, so such characters stay whole.
        if (c >= 'a' && c <= 'z')
            out += ACCENTED_LOWER[c - 'a'];
        else if (c >= 'A' && c <= 'Z')
            out += ACCENTED_UPPER[c - 'A'];
        else
            out += c;
    }
    // The padding rounds up, so even a one-letter text grows.
    const std::size_t padding = (length * PSEUDO_GROWTH_TENTHS + 9) / 10;
    // This space is the first character of the padding, hence the one taken off below.
    out += ' ';
    // At least one tilde, even when the padding is 0 or 1. Ten characters give (40 + 9) / 10 = 4:
    // the space and three tildes.
    out.append(padding > 1 ? padding - 1 : 1, '~');
    return out + "]";
}

// Maps a system locale to a language of the game, or to nothing if there is none. "pt_BR.UTF-8" is
// cut to "pt_BR", then parted into "pt" and "BR", and gives "pt_BR". Both "_" and "-" part the
// name, so "pt-BR" does the same. Letter case matters throughout.
std::optional<std::string> language_of_locale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const std::size_t cut = locale.find_first_of(".@");
    // With no mark found the cut is npos, and substr keeps the whole name; the language below
    // relies on the same.
    const std::string_view name = locale.substr(0, cut);
    const std::size_t underscore = name.find_first_of("_-");
    const std::string_view language = name.substr(0, underscore);
    // Everything after the first separator, so "zh_Hans_CN" leaves "Hans_CN"; that is why the
    // script is also tested as a prefix.
    const std::string_view rest =
        underscore == std::string_view::npos ? std::string_view() : name.substr(underscore + 1);
    // Chinese and Portuguese are settled here and below before the general list, because their
    // codes depend on more than the language. Returning nothing, as for "zh_TW" or a bare "zh",
    // lets first_language go on to the user's next choice.
    if (language == "zh") {
        // Simplified Chinese: mainland China and Singapore, or the script named outright.
        if (rest == "CN" || rest == "SG" || rest == "Hans" || rest.starts_with("Hans_") ||
            rest.starts_with("Hans-"))
            return "zh_Hans";
        return std::nullopt;
    }
    // Only Brazilian Portuguese is matched; "pt_PT" and a bare "pt" give nothing.
    if (language == "pt") {
        if (rest == "BR") return "pt_BR";
        return std::nullopt;
    }
    // For the other languages the territory is dropped, so all regional variants share one
    // catalogue.
    if (listed(language)) return std::string(language);
    return std::nullopt;
}

// The list runs from most to least wanted, and locales without a match are skipped: "pt_PT"
// followed by "pt_BR" gives "pt_BR". An empty list, or one without a match, gives FIRST_LANGUAGE.
std::string first_language(std::span<const std::string> wanted) {
    for (const std::string& locale : wanted)
        if (auto code = language_of_locale(locale)) return *code;
    return std::string(FIRST_LANGUAGE);
}

namespace i18n {

// The next lookup in each language reads its file again from the new folder. An empty root brings
// the default back.
void set_catalogue_root(const std::string& root) {
    Catalogues& c = catalogues();
    const std::lock_guard lock(c.mutex);
    c.root = root;
    // This destroys the catalogues, so a pointer got earlier from Lang::catalogue must not be used
    // after this call. It also forgets the failed reads, which gives those languages another try.
    c.loaded.clear();
}

// The default is worked out on the first call that finds no root set. The reference is to the
// shared string itself, which a later set_catalogue_root changes; copy it to keep the value.
const std::string& catalogue_root() {
    Catalogues& c = catalogues();
    const std::lock_guard lock(c.mutex);
    if (c.root.empty()) c.root = default_catalogue_root();
    return c.root;
}

// A copy made under the lock, so the caller's list does not change while another thread adds a
// problem.
std::vector<std::string> problems() {
    Catalogues& c = catalogues();
    const std::lock_guard lock(c.mutex);
    return c.problems;
}

namespace {

// The language of console output, apart from the Lang objects used elsewhere; it is FIRST_LANGUAGE
// until set_console is called.
struct Console {
    std::mutex mutex;
    std::string code{FIRST_LANGUAGE};
};

Console& console_state() {
    static Console c;
    return c;
}

}  // namespace

// Returns a Lang of its own: a later set_console does not change one already handed out.
Lang console() {
    Console& c = console_state();
    const std::lock_guard lock(c.mutex);
    return Lang(c.code);
}

void set_console(std::string_view code) {
    Console& c = console_state();
    const std::lock_guard lock(c.mutex);
    // Passing the code through Lang turns an unknown one into FIRST_LANGUAGE, so the stored code
    // is one that Lang accepts.
    c.code = Lang(code).code;
}

}  // namespace i18n

// The catalogue of this language, read on first use, or null when the texts are to be shown
// without one. The cache owns the result. The lock is held while the file is read, so two threads
// asking at once do not read it twice or tell its problem twice.
const Catalogue* Lang::catalogue() const {
    // English is in the table and the pseudo-language is computed from it, so neither touches the
    // lock or the disk.
    if (code == "en" || code == PSEUDO_LANGUAGE) return nullptr;
    // Must come before the lock: catalogue_root takes the same mutex, and locking it twice in one
    // thread would hang or worse.
    const std::string root = i18n::catalogue_root();
    Catalogues& c = catalogues();
    const std::lock_guard lock(c.mutex);
    // A null entry is returned as it is, so a file that could not be read is not opened again at
    // every text.
    if (const auto it = c.loaded.find(code); it != c.loaded.end()) return it->second.get();
    // Read once; a problem is told once, and the language shows English from then on.
    const std::string path = root + "/" + code + ".mo";
    // In the browser only the chosen language's catalogue comes before the start, the others
    // after the menu: one not there yet shows English until it is.
    if constexpr (WEB) {
        std::error_code ec;
        // Leaves without adding an entry, unlike a failed read: the next call looks for the file
        // again and picks it up once it has arrived. The error_code form of exists does not throw,
        // and an error there counts as not there yet.
        if (!std::filesystem::exists(path, ec)) return nullptr;
    }
    std::string problem;
    std::optional<Catalogue> read = read_mo(path, problem);
    std::unique_ptr<const Catalogue> kept;
    std::string told;
    if (!read) {
        told = "vontrel: " + path + ": " + problem + "; the texts stay in English";
    } else {
        // Trouble with the plural rule alone does not cost the translations: it is told, and the
        // catalogue is kept all the same.
        if (!read->plural_problem.empty())
            told = "vontrel: " + path + ": " + read->plural_problem + "; the first form is used";
        kept = std::make_unique<const Catalogue>(std::move(*read));
    }
    if (!told.empty()) {
        std::fprintf(stderr, "%s\n", told.c_str());
        c.problems.push_back(told);
    }
    // The lookup above found no entry and the lock was held since, so this always inserts. After a
    // failed read it stores null, which marks the language as tried.
    return c.loaded.emplace(code, std::move(kept)).first->second.get();
}

// Asks about the English table only; whether the current language has its own wording is what
// translated tells.
bool Lang::has(std::string_view key) const {
    return find_text(key) != nullptr;
}

// The code is always a listed language or the pseudo-language; anything else becomes
// FIRST_LANGUAGE, so the other methods need not handle a foreign code.
Lang::Lang(std::string_view c) : code(listed(c) || c == PSEUDO_LANGUAGE ? c : FIRST_LANGUAGE) {}

void Lang::toggle(int step) {
    const auto it = std::find(LANGUAGES.begin(), LANGUAGES.end(), code);
    // A code outside the list has no neighbours to step to, so any step leads to FIRST_LANGUAGE.
    if (it == LANGUAGES.end()) {
        code = FIRST_LANGUAGE;
        return;
    }
    const auto count = static_cast<std::ptrdiff_t>(LANGUAGES.size());
    // C++ keeps the sign in a remainder, so count is added and the remainder taken again. With
    // five languages, a step of -1 from the first gives (-1 + 5) % 5 = 4, the last; steps longer
    // than the list wrap too.
    const std::ptrdiff_t at = ((it - LANGUAGES.begin() + step) % count + count) % count;
    code = LANGUAGES[static_cast<std::size_t>(at)];
}

// A plain lookup would fall back to "Language: English" under a language whose catalogue lacks
// this row. Such a language gets the row with a place for a name instead, filled from
// LANGUAGE_NAMES, which must keep the order of LANGUAGES.
std::string Lang::language_row() const {
    if (translated("language")) return (*this)("language");
    const auto it = std::find(LANGUAGES.begin(), LANGUAGES.end(), code);
    const std::string_view own =
        it == LANGUAGES.end() ? code
                              : LANGUAGE_NAMES[static_cast<std::size_t>(it - LANGUAGES.begin())];
    return (*this)("language_named", {{"name", std::string(own)}});
}

// The step that the other lookups of single texts end in. The context tells equal English texts
// apart: "off" under "shake_off" and under "damage_numbers_off" can be translated differently.
std::string Lang::text(std::string_view context, std::string_view english) const {
    if (code == PSEUDO_LANGUAGE) {
        // Line by line, so a list keeps its lines.
        std::string out;
        // Each line gets its own brackets and padding, and the number of lines stays that of the
        // English.
        for (const std::string& line : split(english, '\n'))
            out += (out.empty() ? "" : "\n") + pseudo(line);
        return out;
    }
    if (const Catalogue* c = catalogue())
        if (const std::string* found = c->find(context, english))
            return found->substr(0, found->find('\0'));
    return std::string(english);
}

std::string Lang::text(const TextRow& row) const {
    return text(row.key, english(row));
}

// True for English and the pseudo-language with any known key, as they need no catalogue;
// otherwise true only if the catalogue holds this very wording under this key.
bool Lang::translated(std::string_view key) const {
    const TextRow* row = find_text(key);
    if (!row) return false;
    if (code == "en" || code == PSEUDO_LANGUAGE) return true;
    const Catalogue* c = catalogue();
    return c && c->find(row->key, english(*row));
}

// An unknown key is shown as itself, so a misspelt one is visible on screen instead of leaving a
// gap. Placeholders stay unfilled in this form.
std::string Lang::operator()(std::string_view key) const {
    const TextRow* row = find_text(key);
    return row ? text(*row) : std::string(key);
}

std::string Lang::operator()(std::string_view key, std::initializer_list<TextValue> values) const {
    const TextRow* row = find_text(key);
    // Lists are returned without filling, and an unknown key comes back as itself.
    if (!row || !row->en_lines.empty()) return (*this)(key);
    // Filled after translation, so a translation may put its placeholders in another order.
    return fill(text(*row), {values.begin(), values.size()});
}

// The wording that fits the number n: the catalogue's form if it has one, else the English
// singular or plural. For "history_runs", English gives "1 run in the history" for 1 and "0 runs
// in the history" for 0.
std::string Lang::plural(std::string_view key, std::int64_t n,
                         std::initializer_list<TextValue> values) const {
    const TextRow* row = find_text(key);
    if (!row) return std::string(key);
    std::string chosen;
    // The size of n without its sign, negated as unsigned because -n would overflow for the
    // smallest int64; there 0 - 2^63 wraps round to 2^63, the right size.
    const std::uint64_t count = n < 0
                                    ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(n)
                                    : static_cast<std::uint64_t>(n);
    const Catalogue* c = catalogue();
    // The singular English alone is the search text; the plural is not part of the lookup.
    const std::string* forms = c ? c->find(row->key, row->en) : nullptr;
    if (forms) {
        const std::vector<std::string> each = split(*forms, '\0');
        const std::size_t form = c->plural.form(count);
        // A form number beyond those the entry holds, or an empty form, leaves the choice open,
        // and the English below is used.
        if (form < each.size() && !each[form].empty()) chosen = each[form];
    }
    if (chosen.empty()) {
        // English has the plural for everything but 1. A row without a plural shows its one
        // wording for every count.
        chosen = std::string(count == 1 || row->en_plural.empty() ? row->en : row->en_plural);
        // Done before the filling: pseudo leaves the placeholders alone, so the values put in
        // later keep their plain letters.
        if (code == PSEUDO_LANGUAGE) chosen = pseudo(chosen);
    }
    std::vector<TextValue> all(values.begin(), values.end());
    // The signed n is shown, not its size. It goes in last and fill takes the first match, so a
    // caller's own "n", such as a number already formatted, wins over it.
    all.emplace_back("n", n);
    return fill(chosen, all);
}

// Always at least one line: a plain text or an unknown key comes back as a single element. For a
// list the translation's own newlines decide, so there may be more or fewer lines than in English.
std::vector<std::string> Lang::lines(std::string_view key) const {
    const TextRow* row = find_text(key);
    if (!row || row->en_lines.empty()) return {(*this)(key)};
    return split(text(*row), '\n');
}

// The title and description of an upgrade card, in that order, each translated on its own, so one
// may be translated while the other stays in English.
std::pair<std::string, std::string> Lang::upgrade(UpgradeId id) const {
    const std::string_view key = name(id);
    for (const UpgradeRow& row : UPGRADES) {
        if (row.key == key) {
            const std::string prefix = "card." + std::string(key);
            return {text(prefix + ".title", row.en_title),
                    text(prefix + ".description", row.en_description)};
        }
    }
    // No row has this key: the key serves as the title and the description is empty.
    return {std::string(key), std::string()};
}

}  // namespace vontrel
