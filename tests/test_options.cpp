// The player's options as data: the binding rules, what bound keys make of the devices, and
// how the record stores the options after its first five keys.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/options.h"
#include "app/play_input.h"
#include "app/save.h"
#include "platform/platform.h"

namespace vontrel {
namespace save {
// Records compare by their text in failure messages.
void PrintTo(const Data& data, std::ostream* out) {
    *out << to_text(data);
}
}  // namespace save

namespace {

// A name the platform does not know gives 0. The check is not a fatal one, because those need a
// function that returns nothing; the 0 is passed on and the test continues.
int code(const char* name) {
    const int c = platform::scancode_from_name(name);
    EXPECT_NE(c, 0) << name;
    return c;
}

// ---- Binding rules ----------------------------------------------------------------------

TEST(Keymap, DefaultsFollowTheActionTable) {
    const Keymap keys = save::default_keys();
    EXPECT_TRUE(keys.valid());
    // Compares by name, slot by slot, so an empty slot is checked against the table as well as a
    // bound one.
    for (const ActionRow& r : ACTIONS)
        for (std::size_t s = 0; s < SLOTS; ++s)
            EXPECT_EQ(platform::scancode_name(keys.at(r.action, s)), r.defaults[s]) << r.name;
    EXPECT_EQ(keys.keys(Action::attack), (std::vector<int>{code("Space"), code("J")}));
    // The one action checked here that starts without a key; the binding tests below use it as a
    // free place.
    EXPECT_EQ(keys.count(Action::previous_weapon), 0);
    EXPECT_EQ(keys.action_of(code("Tab")), Action::next_weapon);
    EXPECT_EQ(keys.action_of(code("K")), std::nullopt);
}

TEST(Keymap, BindingMovesTakesOrRefuses) {
    using Outcome = Keymap::Outcome;
    struct Case {
        const char* what;
        Action action;
        std::size_t slot;
        const char* key;
        Outcome outcome;
        // Where the key ends up, and which slot is emptied by the move.
        std::optional<std::pair<Action, std::size_t>> emptied;
    };
    // A bind reports "bound" when the key was free or already in that slot, and "moved" when it
    // had to leave another one. Putting K over Space is still "bound": the key that is pushed out
    // does not matter to the outcome. Up may be taken from walking because W remains there.
    const std::vector<Case> cases = {
        {"a free key into a free slot", Action::previous_weapon, 0, "E", Outcome::bound, {}},
        {"a free key over another", Action::attack, 0, "K", Outcome::bound, {}},
        {"a key from another action", Action::attack, 1, "Q", Outcome::moved,
         std::pair{Action::next_weapon, std::size_t{0}}},
        {"a key to the other slot of its own action", Action::up, 1, "W", Outcome::moved,
         std::pair{Action::up, std::size_t{0}}},
        {"a key where it already is", Action::pause, 0, "P", Outcome::bound, {}},
        {"a walking key, its direction keeping one", Action::pause, 1, "Up", Outcome::moved,
         std::pair{Action::up, std::size_t{1}}},
    };
    for (const Case& c : cases) {
        // Each case starts from the defaults, so the expected places do not depend on the cases
        // before it.
        Keymap keys = save::default_keys();
        const int k = code(c.key);
        const Keymap before = keys;
        EXPECT_EQ(keys.bind(c.action, c.slot, k, save::fixed_key), c.outcome) << c.what;
        EXPECT_EQ(keys.at(c.action, c.slot), k) << c.what;
        // Searching for the key must lead to its new slot. A second copy left behind would also
        // make the map invalid, which is checked below.
        EXPECT_EQ(keys.find(k), std::pair(c.action, c.slot)) << c.what << ": bound once only";
        if (c.emptied) {
            EXPECT_EQ(keys.at(c.emptied->first, c.emptied->second), 0) << c.what;
        }
        EXPECT_TRUE(keys.valid()) << c.what;
        // Every other slot is as it was.
        for (const ActionRow& r : ACTIONS)
            for (std::size_t s = 0; s < SLOTS; ++s) {
                const bool touched = (r.action == c.action && s == c.slot) ||
                                     (c.emptied && *c.emptied == std::pair(r.action, s));
                // Just two slots may differ: the one bound and the one the key came from. This
                // catches a bind that disturbs its neighbours.
                if (!touched) {
                    EXPECT_EQ(keys.at(r.action, s), before.at(r.action, s)) << c.what;
                }
            }
    }
}

TEST(Keymap, FixedKeysAndLastKeysStayWhereTheyAre) {
    using Outcome = Keymap::Outcome;
    Keymap keys = save::default_keys();
    // Escape, F11 and the mute key keep their roles; a place without a name cannot be stored.
    for (int k : {code("Escape"), code("F11"), code("M"), 1, 0}) {
        EXPECT_EQ(keys.bind(Action::attack, 0, k, save::fixed_key), Outcome::fixed) << k;
        // A refusal must leave the whole map as it was, including the key already in the slot that
        // was asked for.
        EXPECT_EQ(keys, save::default_keys()) << k;
    }
    // Walking on the arrows only: W can go, then Up is the last key of "up".
    ASSERT_TRUE(keys.clear(Action::up, 0));
    EXPECT_EQ(keys.bind(Action::attack, 0, code("Up"), save::fixed_key), Outcome::last_key);
    // Both sides of the refused move are checked: Up is still in its slot and Space has not been
    // pushed out of attack.
    EXPECT_EQ(keys.at(Action::up, 1), code("Up"));
    EXPECT_EQ(keys.at(Action::attack, 0), code("Space"));
    // Within its own action the last key may change places.
    EXPECT_EQ(keys.bind(Action::up, 0, code("Up"), save::fixed_key), Outcome::moved);
    // The list holds bound keys only, so one entry shows that the key moved and was not doubled.
    EXPECT_EQ(keys.keys(Action::up), std::vector<int>{code("Up")});
    // A key that is not required may go even when it is the last of its action.
    EXPECT_EQ(keys.bind(Action::attack, 0, code("P"), save::fixed_key), Outcome::moved);
    // Pause has lost its only key and the map is still valid, because only walking and attack need
    // one.
    EXPECT_EQ(keys.count(Action::pause), 0);
    EXPECT_TRUE(keys.valid());
}

TEST(Keymap, ClearingKeepsTheLastKeyOfWalkingAndAttack) {
    Keymap keys = save::default_keys();
    // These five need a key and start with two each. Clearing slot 0 works and leaves one;
    // clearing slot 1 would leave none and is refused.
    for (Action a : {Action::up, Action::down, Action::left, Action::right, Action::attack}) {
        EXPECT_TRUE(keys.clear(a, 0)) << vontrel::row(a).name;
        EXPECT_FALSE(keys.clear(a, 1)) << vontrel::row(a).name << ": the last key stays";
        EXPECT_EQ(keys.count(a), 1) << vontrel::row(a).name;
    }
    // These may lose every key. Clearing succeeds even where the second slot was empty from the
    // start, as with pause, so true means that the slot is now empty, not that something was
    // removed.
    for (Action a : {Action::next_weapon, Action::slot_1, Action::pause}) {
        EXPECT_TRUE(keys.clear(a, 0));
        EXPECT_TRUE(keys.clear(a, 1));
        EXPECT_EQ(keys.count(a), 0) << vontrel::row(a).name;
    }
    EXPECT_TRUE(keys.clear(Action::previous_weapon, 0)) << "an empty slot stays empty";
    EXPECT_TRUE(keys.valid());
    EXPECT_NE(keys, save::default_keys());
}

TEST(Keymap, ValidityNeedsWalkingAndAttackKeysAndNoKeyTwice) {
    Keymap twice = save::default_keys();
    // Writing the slot directly goes around the rules of bind(), which would have moved W away
    // from "up". That is how a map with the same key twice can be made at all.
    twice.at(Action::pause, 1) = code("W");
    EXPECT_FALSE(twice.valid());
    Keymap same_action = save::default_keys();
    // The key 1 is already in the other slot of this action; a repeat within one action is as
    // invalid as one across two.
    same_action.at(Action::slot_1, 1) = code("1");
    EXPECT_FALSE(same_action.valid());
    for (Action a : {Action::up, Action::down, Action::left, Action::right, Action::attack}) {
        Keymap none = save::default_keys();
        // Both slots are emptied, since one key would be enough to keep the map valid.
        none.at(a, 0) = none.at(a, 1) = 0;
        EXPECT_FALSE(none.valid()) << vontrel::row(a).name;
    }
}

// ---- Bound keys during play -------------------------------------------------------------

TEST(PlayKeys, HeldKeysWalkAndAttackThroughTheBindings) {
    // Clearing the first slots leaves walking on the arrows. K then takes the place of Space,
    // while J stays as the second attack key.
    Keymap arrows = save::default_keys();
    for (Action a : {Action::up, Action::down, Action::left, Action::right}) arrows.clear(a, 0);
    arrows.at(Action::attack, 0) = code("K");
    // Holds the keymap by address, so the maps must outlive the list of cases. That is why the
    // defaults below get a variable of their own.
    struct Case {
        const Keymap* keys;
        std::set<std::string> held;
        Vector move;
        bool attack;
    };
    const Keymap defaults = save::default_keys();
    // Up is negative y. A diagonal is given as whole steps, so Up with D makes (1, -1), and two
    // keys for one direction count once: S with Down is still (0, 1).
    const std::vector<Case> cases = {
        {&defaults, {}, {0, 0}, false},
        {&defaults, {"W"}, {0, -1}, false},
        {&defaults, {"Up", "D"}, {1, -1}, false},
        {&defaults, {"A", "D"}, {0, 0}, false},  // opposite keys cancel
        {&defaults, {"S", "Down", "Space"}, {0, 1}, true},
        {&defaults, {"J"}, {0, 0}, true},
        {&defaults, {"K"}, {0, 0}, false},
        {&arrows, {"W", "A"}, {0, 0}, false},  // W does nothing once walking is on the arrows
        {&arrows, {"Left", "Down"}, {-1, 1}, false},
        {&arrows, {"K"}, {0, 0}, true},
        {&arrows, {"Space"}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        std::set<int> held;
        for (const std::string& name : c.held) held.insert(code(name.c_str()));
        // The bindings are read through a question, "is this key down?", so a plain set can stand
        // in for the keyboard.
        const Controls got = key_controls(*c.keys, [&](int k) { return held.count(k) > 0; });
        const std::string what = std::to_string(c.held.size()) + " keys, first " +
                                 (c.held.empty() ? "" : *c.held.begin());
        EXPECT_EQ(got.move, c.move) << what;
        EXPECT_EQ(got.attack, c.attack) << what;
        // Keys alone never name a point to strike at in these cases, so the target stays empty.
        EXPECT_FALSE(got.target) << "keys strike along the aim";
    }
}

TEST(PlayKeys, PressesGiveTheWeaponOrdersAndThePauseOfTheirBinding) {
    using Type = Command::Type;
    Keymap keys = save::default_keys();
    EXPECT_EQ(key_order(keys, code("Q")), Command{Type::next_weapon});
    EXPECT_EQ(key_order(keys, code("Tab")), Command{Type::next_weapon});
    // Slots are counted from 0 in the order, so key 3 asks for slot 2.
    EXPECT_EQ(key_order(keys, code("3")), (Command{Type::weapon_slot, 2}));
    EXPECT_EQ(key_order(keys, code("W")), std::nullopt) << "walking is held, not pressed";
    EXPECT_EQ(key_order(keys, code("E")), std::nullopt);
    EXPECT_TRUE(pause_key(keys, code("P")));
    EXPECT_FALSE(pause_key(keys, code("Escape"))) << "Escape pauses on its own, unbound";
    keys.bind(Action::previous_weapon, 0, code("E"), save::fixed_key);
    // One bind changes two actions: 1 is taken from the first weapon slot, and P is pushed out of
    // pause. The checks below therefore expect 1 to pause without ordering a weapon, and P to do
    // nothing.
    keys.bind(Action::pause, 0, code("1"), save::fixed_key);
    EXPECT_EQ(key_order(keys, code("E")), Command{Type::previous_weapon});
    EXPECT_EQ(key_order(keys, code("1")), std::nullopt);
    EXPECT_TRUE(pause_key(keys, code("1")));
    EXPECT_FALSE(pause_key(keys, code("P")));
}

// ---- The record -------------------------------------------------------------------------

// Every option away from its default, the keys as after "attack on K, walking on the arrows".
save::Data changed() {
    // The wrong-value test relies on these options all differing from their defaults: a bad value
    // that left the old setting in place would otherwise look the same as one that was reset.
    save::Data d;
    d.shake = ShakeLevel::off;
    d.flashes = Flashes::reduced;
    d.auto_attack = true;
    d.scaling = Scaling::whole;
    // Clears slot 0 only, so each arrow stays in slot 1 behind an empty slot.
    for (Action a : {Action::up, Action::down, Action::left, Action::right}) d.keys.clear(a, 0);
    // K pushes Space out of slot 0 and J stays in slot 1, which is the "K", "J" order seen in the
    // stored text.
    d.keys.bind(Action::attack, 0, code("K"), save::fixed_key);
    d.mute = true;
    d.game_speed = 50;
    d.damage_numbers = DamageNumbers::compact;
    d.own_effects = 30;
    d.threat_colour = ThreatColour::cyan;
    return d;
}

TEST(SaveOptions, TheNewKeysFollowTheFiveOldOnesInOrderAndReadBack) {
    const save::Data d = changed();
    const std::string text = save::to_text(d);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the text begins with these keys in this order.
    EXPECT_EQ(text.rfind(R"({"best": 0, "music": 0.5, "sounds": 0.7, "lang": "ru", )"
                         R"("fullscreen": false, "shake": "off", "flashes": "reduced", )"
                         R"("auto_attack": true, "scaling": "whole", "keys": {"up": ["Up"], )"
                         R"("down": ["Down"], "left": ["Left"], "right": ["Right"], )"
                         R"("attack": ["K", "J"], )",
                         0),
              0u)
        << text;
    // The mute comes after the option keys, the highest tier won after it, then the assists and
    // the threat colour.
    EXPECT_TRUE(text.ends_with(R"("pause": ["P"]}, "mute": true, "tier_won": -1, )"
                               R"("game_speed": 50, "damage_numbers": "compact", )"
                               R"("own_effects": 30, "threat_colour": "cyan"})"))
        << text;
    // The arrows sit in slot 1, but the text lists them without the empty slot before them. The
    // record read back must still compare equal.
    EXPECT_EQ(save::from_text(text), d);
    for (ShakeLevel s : {ShakeLevel::full, ShakeLevel::reduced, ShakeLevel::off}) {
        save::Data one;
        one.shake = s;
        EXPECT_EQ(save::from_text(save::to_text(one)), one);
    }
    // One index picks from three options at once, so the list of game speeds must not be longer
    // than the own-effects list or the damage-number settings. If one of them grows alone, this
    // loop has to be split.
    for (std::size_t i = 0; i < GAME_SPEEDS.size(); ++i) {
        save::Data one;
        one.game_speed = GAME_SPEEDS[i];
        one.damage_numbers = static_cast<DamageNumbers>(i);
        one.own_effects = OWN_EFFECTS[i];
        EXPECT_EQ(save::from_text(save::to_text(one)), one);
    }
    // The position in the table is used as the enum's value, so both must keep the same order and
    // length.
    for (std::size_t c = 0; c < THREAT_COLOURS.size(); ++c) {
        save::Data one;
        one.threat_colour = static_cast<ThreatColour>(c);
        EXPECT_EQ(save::from_text(save::to_text(one)), one);
        // The colour must also reach the set of picture options, not only the stored record.
        EXPECT_EQ(one.pictures().threat, one.threat_colour);
    }
}

TEST(SaveOptions, ARecordFromBeforeTheOptionsLoadsAndKeepsItsFiveKeys) {
    const std::string old = R"({"best": 321, "music": 0.3, "sounds": 0.9, "lang": "en", )"
                            R"("fullscreen": true})";
    const save::Data d = save::from_text(old);
    EXPECT_EQ(d.best, 321);
    EXPECT_EQ(d.lang, "en");
    EXPECT_TRUE(d.fullscreen);
    // Keys missing from the text take their defaults without disturbing the five that are there.
    EXPECT_EQ(d.pictures(), Pictures{});
    EXPECT_FALSE(d.auto_attack);
    EXPECT_EQ(d.scaling, Scaling::fit);
    EXPECT_EQ(d.keys, save::default_keys());
    EXPECT_FALSE(d.mute);
    EXPECT_EQ(d.game_speed, 100);
    EXPECT_EQ(d.damage_numbers, DamageNumbers::off);
    const std::string again = save::to_text(d);
    // Takes the old text without its closing brace and expects the new text to start with it,
    // followed by the first option. So the five old keys must be written back character for
    // character, 0.3 included.
    EXPECT_EQ(again.rfind(old.substr(0, old.size() - 1) + ", \"shake\": \"full\", ", 0), 0u)
        << again;
}

TEST(SaveOptions, EachWrongValueGivesTheDefaultOfItsOwnPartOnly) {
    const save::Data base = changed();
    const std::string text = save::to_text(base);
    // The keys value starts eight characters on, past the quoted name, the colon and the space.
    const std::size_t keys_at = text.find("\"keys\": ");
    // The search includes the comma before the mute, so this position is also where the keys value
    // ends.
    const std::size_t mute_at = text.find(", \"mute\": ");
    ASSERT_NE(keys_at, std::string::npos);
    ASSERT_NE(mute_at, std::string::npos);
    // The record with one key's value replaced.
    auto with = [&](const std::string& key, const std::string& value) {
        const std::size_t at = text.find("\"" + key + "\": ");
        // Four characters surround the name: two quotes, a colon and a space. For "shake" the
        // value starts 5 + 4 = 9 characters after the opening quote.
        const std::size_t from = at + key.size() + 4;
        // Most values end at the next comma before a quote. The keys object contains such commas
        // itself, so it ends where the mute begins, and the threat colour is last, so it ends
        // before the closing brace.
        const std::size_t to = key == "keys"            ? mute_at
                               : key == "threat_colour" ? text.size() - 1
                                                        : text.find(", \"", from);
        return text.substr(0, from) + value + text.substr(to);
    };
    // The keys object with one action's list replaced or one entry added.
    const std::string keys = text.substr(keys_at + 8, mute_at - keys_at - 8);
    auto keys_with = [&](const std::string& action, const std::string& list) {
        const std::size_t at = keys.find("\"" + action + "\": ");
        // An action that is not in the object is added at the front: a new opening brace is
        // written and the old one is dropped.
        if (at == std::string::npos) return "{\"" + action + "\": " + list + ", " + keys.substr(1);
        const std::size_t from = at + action.size() + 4;
        // A list of keys ends at its first closing bracket; the one after it is skipped because
        // the new list brings its own.
        return keys.substr(0, from) + list + keys.substr(keys.find(']', from) + 1);
    };
    struct Case {
        std::string key;
        std::string value;
    };
    // Many of these come close to the value already in the record, where a lenient reader would go
    // unnoticed elsewhere: 50.0 for 50, 30.5 for 30, or 1 for true must not be taken as the same.
    // Among the keys, ["Up"] for attack fails because walking up already has that key, and three
    // keys are more than the two slots can hold.
    const std::vector<Case> cases = {
        {"shake", R"("none")"},
        {"shake", R"("Off")"},
        {"shake", "0.5"},
        {"shake", "null"},
        {"flashes", R"("off")"},
        {"flashes", "true"},
        {"auto_attack", R"("true")"},
        {"auto_attack", "1"},
        {"scaling", R"("integer")"},
        {"scaling", "[]"},
        {"keys", "[]"},
        {"keys", R"("W")"},
        {"keys", keys_with("jump", R"(["E"])")},
        {"keys", keys_with("attack", R"("K")")},
        {"keys", keys_with("attack", "[75]")},
        {"keys", keys_with("attack", R"(["NoSuchKey"])")},
        {"keys", keys_with("attack", R"([""])")},
        {"keys", keys_with("attack", R"(["K", "K"])")},
        {"keys", keys_with("attack", R"(["Up"])")},
        {"keys", keys_with("attack", R"([])")},
        {"keys", keys_with("left", R"([])")},
        {"keys", keys_with("attack", R"(["Escape"])")},
        {"keys", keys_with("pause", R"(["F11"])")},
        {"keys", keys_with("pause", R"(["M"])")},
        {"keys", keys_with("attack", R"(["K", "L", "J"])")},
        {"keys", keys_with("attack", R"([["K"]])")},
        {"mute", R"("true")"},
        {"mute", "1"},
        {"mute", "null"},
        {"game_speed", "60"},
        {"game_speed", "150"},
        {"game_speed", "0"},
        {"game_speed", "50.0"},
        {"game_speed", R"("50")"},
        {"game_speed", "null"},
        {"damage_numbers", R"("Full")"},
        {"damage_numbers", R"("on")"},
        {"damage_numbers", "2"},
        {"damage_numbers", "true"},
        {"own_effects", "0"},
        {"own_effects", "31"},
        {"own_effects", "30.5"},
        {"own_effects", R"("30")"},
        {"own_effects", "[]"},
        {"threat_colour", R"("purple")"},
        {"threat_colour", R"("Cyan")"},
        {"threat_colour", "2"},
    };
    for (const Case& c : cases) {
        const std::string bad = with(c.key, c.value);
        // Starts from the unharmed record and resets one part, so the comparison also proves that
        // the other options came through untouched.
        save::Data expected = base;
        if (c.key == "shake") expected.shake = save::DEFAULTS.shake;
        if (c.key == "flashes") expected.flashes = save::DEFAULTS.flashes;
        if (c.key == "auto_attack") expected.auto_attack = save::DEFAULTS.auto_attack;
        if (c.key == "scaling") expected.scaling = save::DEFAULTS.scaling;
        // The map is reset as a whole: one bad list for pause also gives attack and walking their
        // default keys back.
        if (c.key == "keys") expected.keys = save::DEFAULTS.keys;
        if (c.key == "mute") expected.mute = save::DEFAULTS.mute;
        if (c.key == "game_speed") expected.game_speed = save::DEFAULTS.game_speed;
        if (c.key == "damage_numbers") expected.damage_numbers = save::DEFAULTS.damage_numbers;
        if (c.key == "own_effects") expected.own_effects = save::DEFAULTS.own_effects;
        if (c.key == "threat_colour") expected.threat_colour = save::DEFAULTS.threat_colour;
        EXPECT_EQ(save::from_text(bad), expected) << bad;
    }
    // The helpers above change what they are asked to and nothing else.
    EXPECT_EQ(
        save::from_text(with("keys", keys_with("pause", R"(["E"])"))).keys.at(Action::pause, 0),
        code("E"));
    // Good values go through the same replacement. Were it to produce broken text, the cases above
    // could pass for the wrong reason, and these would fail.
    EXPECT_EQ(save::from_text(with("shake", R"("reduced")")).shake, ShakeLevel::reduced);
    EXPECT_FALSE(save::from_text(with("mute", "false")).mute);
    // 75 is neither the record's 50 nor the default 100, so it can only have come from the text.
    EXPECT_EQ(save::from_text(with("game_speed", "75")).game_speed, 75);
    EXPECT_EQ(save::from_text(with("own_effects", "60")).own_effects, 60);
    EXPECT_EQ(save::from_text(with("damage_numbers", R"("full")")).damage_numbers,
              DamageNumbers::full);
    // An action left out of a stored object has no keys; one that needs a key spoils the lot.
    EXPECT_EQ(save::from_text(R"({"keys": {"up": ["W"], "down": ["S"], "left": ["A"], )"
                              R"("right": ["D"], "attack": ["K"]}})")
                  .keys.count(Action::pause),
              0);
    // Attack is fine here, but the four walking actions have no key, so the whole map falls back
    // to the defaults and K is lost too.
    EXPECT_EQ(save::from_text(R"({"keys": {"attack": ["K"]}})").keys, save::default_keys());
}

}  // namespace
}  // namespace vontrel
