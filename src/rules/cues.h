// What the world should hear and see happen in a frame, for the view to play and show after
// the update: the rules make no sound and no picture. Nothing that play depends on is read
// back from a cue.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "rules/geometry.h"

namespace vontrel {

struct Cue {
    enum class Type {
        sound,   // `name` played, placed across the screen by `at` when `placed`
        music,   // track `name` from now on
        fade,    // the music fades out over `value` milliseconds
        puff,    // a puff of smoke at `at`, played at `value` frames per second
        slash,   // a sword's arc around `at`, a blow along `direction`
        thrust,  // a lance's thrust: the box's centre `at`, the hero's feet `from`, `depth`
        debris,  // a bit of broken rock at `at` flying at `direction`; `value` is which bit
        text,    // the floating text `name` (one of FLOAT_TEXTS) near `at`, with `value`
        hit,     // the hero's weapon `name` hurt the foe `who` by `value`; `at` over its head
        step,    // the world moved on by `value` seconds: what the cues above left ages
    };
    explicit Cue(Type type_, std::string_view name_ = {}, const Vector& at_ = {})
        : type(type_), name(name_), at(at_) {}

    Type type;
    std::string_view name;
    Vector at;
    bool placed = false;
    Vector direction;
    Vector from;
    double value = 0;
    double depth = 0;
    // Which foe a hit landed on, only to tell one from another while it lives: never followed.
    const void* who = nullptr;
};

// The floating texts a match shows, by key: what the view writes for each.
inline constexpr std::array<std::string_view, 3> FLOAT_TEXTS = {
    "wave_bonus",  // "+N": the points a cleared wave earned
    "level_up",    // the level-up line
    "life_steal",  // "+": a quarter won back by a kill
};

// Every cue of a frame, in the order things happened.
class Cues {
  public:
    void sound(std::string_view name) { list_.emplace_back(Cue::Type::sound, name); }
    void sound(std::string_view name, const Vector& at) {
        Cue c(Cue::Type::sound, name, at);
        c.placed = true;
        list_.push_back(c);
    }
    void music(std::string_view track) { list_.emplace_back(Cue::Type::music, track); }
    void fade(double milliseconds) {
        Cue c(Cue::Type::fade);
        c.value = milliseconds;
        list_.push_back(c);
    }
    void puff(const Vector& at, double fps) {
        Cue c(Cue::Type::puff, {}, at);
        c.value = fps;
        list_.push_back(c);
    }
    void step(double seconds) {
        Cue c(Cue::Type::step);
        c.value = seconds;
        list_.push_back(c);
    }
    void text(std::string_view key, const Vector& at, double value = 0) {
        Cue c(Cue::Type::text, key, at);
        c.value = value;
        list_.push_back(c);
    }
    void hit(std::string_view weapon, const void* who, const Vector& at, double damage) {
        Cue c(Cue::Type::hit, weapon, at);
        c.who = who;
        c.value = damage;
        list_.push_back(c);
    }
    void add(const Cue& cue) { list_.push_back(cue); }

    const std::vector<Cue>& list() const { return list_; }
    std::size_t size() const { return list_.size(); }
    // Hands the cues over and starts a new list.
    std::vector<Cue> take() {
        std::vector<Cue> out;
        out.swap(list_);
        return out;
    }
    void clear() { list_.clear(); }

  private:
    std::vector<Cue> list_;
};

}  // namespace vontrel
