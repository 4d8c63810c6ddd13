/*
 * Turns the state of a match into pictures, in a world pass and then an interface pass. The
 * constructor loads the frames. Cues taken from the game become sounds, effects, floating texts
 * and damage numbers, and a step cue ages the visual ones. remember() keeps where things stood
 * before a tick, so that draw_world() can blend from there to the present state. draw_world() also
 * leaves the drawn offset for draw_ui(), which places texts and numbers by it and so has to run
 * second.
 */
#include "view/match_view.h"

#include <algorithm>
#include <numbers>

#include "rules/boss.h"
#include "rules/maths.h"
#include "view/audio.h"
#include "view/i18n.h"
#include "view/ui.h"

namespace vontrel {

namespace {

using Pose = Figure::Pose;

// Feet to the picture's lower edge, px, by pose: poses that reach lower stand lower.
struct Lift {
    // Also serves every pose that is neither attack nor charge, such as idle and hit.
    int walk;
    int attack;
    int charge;
};
constexpr Lift BODY_LIFT{3, 3, 3};
constexpr Lift CYCLOP_LIFT{9, 9, 9};
// With its feet at y 200, the boss's picture ends at 204 when walking, 215 when attacking and 219
// when charging.
constexpr Lift BOSS_LIFT{4, 15, 19};

int lift_of(const Lift& lift, Pose pose) {
    if (pose == Pose::attack) return lift.attack;
    if (pose == Pose::charge) return lift.charge;
    return lift.walk;
}

constexpr int CYCLOP_FRAME_W = 50;
constexpr double SHOT_FPS = 12;  // frames per second of a shot in flight
constexpr int BOSS_FRAME_W = 96;

// Fills the walk pose alone; frame() answers nullptr for a pose whose list is empty.
FrameSet walk_set(const assets::MonsterSet& set) {
    FrameSet frames;
    for (Facing facing : FACINGS) frames(Pose::walk, facing) = set[facing].walk;
    return frames;
}

FrameSet character_set(const assets::CharacterSet& set) {
    FrameSet frames;
    for (Facing facing : FACINGS) {
        frames(Pose::walk, facing) = set[facing].walk;
        frames(Pose::attack, facing) = set[facing].attack;
    }
    return frames;
}

// The strips show the cyclop facing right, and the left side is mirrored from them. Each
// right-hand list must therefore be loaded before the left one that reads it.
FrameSet cyclop_set() {
    FrameSet frames;
    frames(Pose::walk, Facing::right) = assets::strip("chars/cyclop_walk.png", CYCLOP_FRAME_W);
    frames(Pose::walk, Facing::left) = assets::flipped(frames(Pose::walk, Facing::right));
    frames(Pose::hit, Facing::right) = assets::strip("chars/cyclop_hit.png", CYCLOP_FRAME_W);
    frames(Pose::hit, Facing::left) = assets::flipped(frames(Pose::hit, Facing::right));
    return frames;
}

// Only the attack and the charge have a strip for each side; walk, idle and hit are stored without
// naming a facing.
FrameSet boss_set() {
    FrameSet frames;
    frames(Pose::walk) = assets::strip("chars/boss_walk.png", BOSS_FRAME_W);
    frames(Pose::idle) = assets::strip("chars/boss_idle.png", BOSS_FRAME_W);
    frames(Pose::hit) = assets::strip("chars/boss_hit.png", BOSS_FRAME_W);
    frames(Pose::attack, Facing::left) = assets::strip("chars/boss_attack_l.png", BOSS_FRAME_W);
    frames(Pose::attack, Facing::right) = assets::strip("chars/boss_attack_r.png", BOSS_FRAME_W);
    frames(Pose::charge, Facing::left) = assets::strip("chars/boss_charge_l.png", BOSS_FRAME_W);
    frames(Pose::charge, Facing::right) = assets::strip("chars/boss_charge_r.png", BOSS_FRAME_W);
    return frames;
}

const Lift& lift_for(EnemyKind kind) {
    if (kind == EnemyKind::cyclop) return CYCLOP_LIFT;
    if (kind == EnemyKind::boss) return BOSS_LIFT;
    return BODY_LIFT;
}

// The turn of the slash frames, drawn for a blow downward, by the blow's direction.
struct ArcAngle {
    // The blow's direction after rounding, with y growing downward: 0, 1 is a blow downward and
    // needs no turn.
    int x, y;
    double degrees;
};
constexpr std::array<ArcAngle, 4> ARC_ANGLES = {{
    {0, 1, 0},
    {0, -1, 180},
    {1, 0, 90},
    {-1, 0, -90},
}};

// Rounds each part to a whole number before the lookup, so 0.9, 0.1 becomes 1, 0 and gives 90. A
// diagonal such as 0.7, 0.7 becomes 1, 1, matches no row and keeps the frames unturned, as a zero
// direction does.
double arc_angle(const Vector& direction) {
    const int x = round_int(direction.x), y = round_int(direction.y);
    for (const ArcAngle& a : ARC_ANGLES)
        if (a.x == x && a.y == y) return a.degrees;
    return 0;
}

// How a floating text of the match reads and moves: rise from this far above the hero, size,
// colour and life.
struct TextLook {
    // Compared with the name of a text cue, and not shown as it stands.
    std::string_view key;
    double above;
    Color color;
    double life;
};
constexpr std::array<TextLook, FLOAT_TEXTS.size()> TEXT_LOOKS = {{
    // key         above  colour  life
    {"wave_bonus", 30, GOLD, 1.4},
    {"level_up", 24, GOLD, 1.2},
    {"life_steal", 18, GREEN, FloatText::DEFAULT_LIFE},
}};

// `from` blended toward `to` by `alpha`, 0 to 1: exactly `to` at 1.
double blend(double from, double to, double alpha) {
    // The early return gives `to` itself, because the sum could miss it by a rounding error. From
    // 10 to 20 at 0.25 the result is 12.5.
    return alpha >= 1 ? to : from + (to - from) * alpha;
}

// The same for whole pixels, rounded.
int blend_px(int from, int to, double alpha) {
    return alpha >= 1 ? to : round_int(from + (to - from) * alpha);
}

Rect::Point blend_px(const Rect::Point& from, const Rect::Point& to, double alpha) {
    return {blend_px(from.first, to.first, alpha), blend_px(from.second, to.second, alpha)};
}

// A copy that the caller may fade without touching the shared frame.
Surface see_through(const Surface& image, int alpha) {
    Surface copy = image.copy();
    copy.set_alpha(alpha);
    return copy;
}

}  // namespace

// ---- Frames -----------------------------------------------------------------------------

const Surface* FrameSet::frame(const Figure& figure) const {
    // The frame number may run past the list or below zero. Since % keeps the sign in C++, the
    // list's size is added and the remainder taken again: frame -1 of 4 gives -1, then 3. The
    // pointer leads into this set and is good only while the list is unchanged.
    const assets::Frames& list = (*this)(figure.pose, figure.facing);
    if (list.empty()) return nullptr;
    const int n = static_cast<int>(list.size());
    return &list[static_cast<std::size_t>(((figure.frame % n) + n) % n)];
}

// ---- The view ---------------------------------------------------------------------------

MatchView::MatchView(const Game& game, const Lang& lang)
    : lang_(lang),
      arena_(game.world),
      smoke_(assets::strip("fx/smoke.png", 32)),
      arc_(assets::strip("fx/arc.png", 38)),
      ball_(assets::strip("fx/energy_ball.png", 16)),
      shuriken_(assets::strip("fx/shuriken.png", 16)),
      rock_bits_(assets::strip("fx/rock.png", 16)),
      hero_(character_set(assets::character("player.png"))) {
    // The cached shadow stays opaque; the match draws see-through copies.
    arrival_ = assets::image("chars/shadow.png");
    heart_ = assets::image("items/heart.png");
    // Cast under every body in sight: the see-through is folded into the pixels, the same
    // picture at a fraction of the blending.
    const Surface shadow = see_through(arrival_, SHADOW_ALPHA);
    // The alpha is set on the scaled surface too, so that folding it into the pixels does not
    // depend on what scaling carries over.
    Surface big_shadow = shadow.scale_by(2);
    big_shadow.set_alpha(SHADOW_ALPHA);
    shadow_ = shadow.alpha_folded();
    big_shadow_ = big_shadow.alpha_folded();
    // The enum's value is the index into kinds_, and picture_of() looks the frames up in the same
    // way.
    auto kind = [this](EnemyKind k) -> FrameSet& { return kinds_[static_cast<std::size_t>(k)]; };
    kind(EnemyKind::slime) = walk_set(assets::monster("slime.png"));
    kind(EnemyKind::bat) = walk_set(assets::monster("bat.png"));
    kind(EnemyKind::ninja) = character_set(assets::character("ninja.png"));
    kind(EnemyKind::skeleton) = character_set(assets::character("skeleton.png"));
    kind(EnemyKind::cyclop) = cyclop_set();
    kind(EnemyKind::boss) = boss_set();
}

// Pans by the place on screen and not in the world: a sound at x 500 with the camera at 400 is
// panned as x 100.
double MatchView::pan_of(const Game& game, const Vector& where) {
    return pan_at(where.x - game.camera.x, WIDTH);
}

// Turns a strip once for each angle and keeps it in `made`. The key is the exact double, so angles
// differing in the last digit get separate entries. Adding to a std::map moves no other entry, so
// the returned reference holds until `made` is cleared; effects borrowing frames from arcs_ depend
// on that.
const assets::Frames& MatchView::turned(const assets::Frames& frames, double degrees,
                                        std::map<double, assets::Frames>& made) {
    auto it = made.find(degrees);
    if (it != made.end()) return it->second;
    assets::Frames out;
    out.reserve(frames.size());
    for (const Surface& f : frames) out.push_back(f.rotated(degrees));
    return made.emplace(degrees, std::move(out)).first->second;
}

// Must run before the tick changes the game, or both ends of the blend would be the same. The old
// entries are dropped first, so things that have gone do not pile up. Bodies keep their figure,
// shots their position and time, hearts their corner.
void MatchView::remember(const Game& game) {
    remembered_ = true;
    camera_before_ = game.camera;
    shaken_before_ = game.shaken;
    before_.clear();
    auto keep_body = [&](const auto& e) {
        Before& b = before_[e.get()];
        b.who = e;
        b.figure = e->figure;
    };
    game.enemies.each(keep_body);
    keep_body(game.player);
    auto shot = [&](const auto& s) {
        Before& b = before_[s.get()];
        b.who = s;
        b.pos = s->pos;
        b.t = s->t;
    };
    game.shots.each(shot);
    game.enemy_shots.each(shot);
    game.hearts.each([&](const auto& h) {
        Before& b = before_[h.get()];
        b.who = h;
        b.corner = h->rect.topleft();
    });
}

// After this draw_world() ignores its alpha and shows the present state, until remember() runs
// again. Useful wherever blending from the earlier positions would be wrong.
void MatchView::forget() {
    remembered_ = false;
    before_.clear();
}

// Finds a thing by its address, then checks the owner, since an address can be used again. Neither
// pointer ordering before the other means they share one owner. On nullptr the callers draw the
// thing where it stands now.
const MatchView::Before* MatchView::before(const std::shared_ptr<const Sprite>& thing) const {
    const auto it = before_.find(thing.get());
    if (it == before_.end()) return nullptr;
    // The same owner, not another thing made where a gone one was.
    const std::weak_ptr<const Sprite>& who = it->second.who;
    if (who.owner_before(thing) || thing.owner_before(who)) return nullptr;
    return &it->second;
}

// Cues are handled in the order the game gave them. Without audio the sound, music and fade cues
// do nothing, while the visual ones still work.
void MatchView::take_cues(Game& game, Audio* audio) {
    for (const Cue& c : game.cues.take()) cue(c, game, audio);
}

// The meaning of c.value depends on the type: the fade's length, the amount of a wave bonus, the
// choice of a rock picture or the time of a step.
void MatchView::cue(const Cue& c, const Game& game, Audio* audio) {
    switch (c.type) {
        case Cue::Type::sound:
            if (audio) {
                if (c.placed)
                    audio->play(std::string(c.name), pan_of(game, c.at));
                else
                    audio->play(std::string(c.name));
            }
            return;
        case Cue::Type::music:
            if (audio) audio->music(std::string(c.name));
            return;
        case Cue::Type::fade:
            if (audio) audio->fadeout(static_cast<int>(c.value));
            return;
        case Cue::Type::puff:
            effects.push_back(
                make_pooled<Effect>(effect_pool_, Effect::Borrowed{smoke_}, c.at, c.value));
            return;
        case Cue::Type::slash: {
            const double angle = arc_angle(c.direction);
            effects.push_back(make_pooled<Effect>(
                effect_pool_, Effect::Borrowed{turned(arc_, angle, arcs_)}, c.at, 34, c.at.y + 10));
            // Marks the effect as the hero's, so that draw_world() fades it by the own_effects
            // setting.
            effects.back()->own = true;
            return;
        }
        case Cue::Type::thrust: {
            // A spear sliding out of the hero's hand, and the tail of a slash at its tip.
            const double angle = arc_angle(c.direction);
            // The heading is in degrees, with y growing downward. A thrust upward has heading -90,
            // so the flipped spear turns by 90 - 90 = 0; a thrust to the right has heading 0 and
            // turns it by -90.
            const double heading =
                maths::atan2(c.direction.y, c.direction.x) * 180 / std::numbers::pi;
            const Surface spear =
                assets::image("items/lance_hand.png").flipped(false, true).rotated(-heading - 90);
            const Vector hand = c.from + Vector(0, -5);
            // The turned spear is a local picture, so its frames are handed over in a vector.
            // Borrowed frames have to outlive the effect, as those in smoke_ and arcs_ do.
            auto thrust = make_pooled<Effect>(effect_pool_, std::vector<Surface>(5, spear),
                                              hand + c.direction * 16, 30, c.depth);
            thrust->set_thrust({hand, c.direction});
            thrust->own = true;
            effects.push_back(std::move(thrust));
            const assets::Frames& tail = turned(arc_, angle, arcs_);
            const Vector tip = c.at + c.direction * 6;
            // Leaves out the first two frames of the slash: of five, the last three remain. The
            // min keeps the offset within a shorter strip, since a subspan may not start past the
            // end.
            const std::span<const Surface> tail_end =
                std::span<const Surface>(tail).subspan(std::min<std::size_t>(2, tail.size()));
            effects.push_back(make_pooled<Effect>(effect_pool_, Effect::Borrowed{tail_end}, tip, 40,
                                                  c.at.y + 10));
            effects.back()->own = true;
            return;
        }
        case Cue::Type::debris:
            // The remainder keeps the picture's index in range: value 6 with four pictures takes
            // index 2.
            effects.push_back(make_pooled<Particle>(
                effect_pool_, rock_bits_[static_cast<std::size_t>(c.value) % rock_bits_.size()],
                c.at, c.direction));
            return;
        case Cue::Type::text:
            // A name without a row in TEXT_LOOKS shows nothing. A wave bonus of 50 reads "+50",
            // level_up replaces the plus with its translated words, and life_steal keeps the bare
            // "+".
            for (const TextLook& look : TEXT_LOOKS) {
                if (look.key != c.name) continue;
                std::string words = "+";
                if (look.key == "wave_bonus")
                    words += std::to_string(static_cast<long long>(c.value));
                if (look.key == "level_up") words = lang_("level_up");
                texts.emplace_back(words, c.at + Vector(0, -look.above), look.color,
                                   FloatText::DEFAULT_SIZE, look.life);
            }
            return;
        case Cue::Type::hit:
            numbers.add(c, damage_numbers);
            return;
        // Time moves by a cue as well, so effects made earlier in the queue are aged by this step
        // and those made after it are not.
        case Cue::Type::step:
            age(c.value);
            return;
    }
}

// Ages everything and closes the gaps in place: if the second of four effects ends, the third
// moves to index 1 and the fourth to index 2. The survivors keep their order, which decides who is
// on top at equal depth.
void MatchView::age(double dt) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        // Taken before update() moves the effect, as the starting point for blending between
        // ticks.
        effects[i]->before = effects[i]->rect;
        if (effects[i]->update(dt)) effects[kept++] = std::move(effects[i]);
    }
    effects.resize(kept);
    kept = 0;
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].update(dt)) texts[kept++] = std::move(texts[i]);
    // Unlike resize(), erase() does not need FloatText to have a default constructor.
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(kept), texts.end());
    numbers.age(dt);
}

// Stands the picture with the middle of its lower edge at the feet, moved down by the lift; the
// arrival shadow is centred on the feet instead. The picture is nullptr, with an empty rectangle,
// for the pose none or an empty strip, so callers must check it.
std::pair<const Surface*, Rect> MatchView::body(const Figure& f, const FrameSet& frames,
                                                int lift) const {
    if (f.pose == Pose::none) return {nullptr, Rect()};
    if (f.pose == Pose::shadow) {
        return {&arrival_, arrival_.get_rect_at(Anchor::center, f.feet.first, f.feet.second)};
    }
    const Surface* picture = frames.frame(f);
    if (!picture) return {nullptr, Rect()};
    return {picture, picture->get_rect_at(Anchor::midbottom, f.feet.first, f.feet.second + lift)};
}

std::pair<const Surface*, Rect> MatchView::picture_of(const Entity& e) const {
    return picture_of(e, e.figure);
}

// Takes the figure separately so that draw_world() can pass a blended one. Anything that is not an
// Enemy is drawn with the hero's frames and the walk lift in every pose.
std::pair<const Surface*, Rect> MatchView::picture_of(const Entity& e, const Figure& f) const {
    if (const auto* foe = dynamic_cast<const Enemy*>(&e))
        return body(f, kinds_[static_cast<std::size_t>(foe->kind)],
                    lift_of(lift_for(foe->kind), f.pose));
    return body(f, hero_, BODY_LIFT.walk);
}

std::pair<const Surface*, Rect> MatchView::picture_of(const Projectile& s) {
    return picture_of(s, s.pos, s.t);
}

// A bolt flying straight down has an angle of 90 and is not turned; one flying right has 0 and is
// turned by 90. The frame follows from the time: 0.3 s gives 3.6, so frame 3, wrapped by the
// strip's length. A negative time shows frame 0. The pointer leads into bolts_ or shuriken_.
std::pair<const Surface*, Rect> MatchView::picture_of(const Projectile& s, const Vector& pos,
                                                      double t) {
    // The bolt's pictures point down; the star spins as drawn.
    const assets::Frames& strip =
        s.kind == ShotKind::bolt
            ? turned(ball_, 90 - maths::atan2(s.vel.y, s.vel.x) * 180 / std::numbers::pi, bolts_)
            : shuriken_;
    if (strip.empty()) return {nullptr, Rect()};
    const int n = static_cast<int>(strip.size());
    const Surface& f = strip[static_cast<std::size_t>(std::max(0, trunc_int(t * SHOT_FPS)) % n)];
    return {&f, f.get_rect_at(Anchor::center, rounded(pos.x), rounded(pos.y))};
}

// Paints from back to front: floor, shadows, then props, bodies, hearts, the hero's shots and
// effects sorted by depth, and last the threats. Positions stay in world pixels until the blit,
// where the offset is taken off.
void MatchView::draw_world(Surface& view, const Game& game, const Pictures& pictures,
                           double alpha) {
    // Between two ticks only with what the tick before left; at 1, the last tick as it is.
    const double a = remembered_ ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    const bool between = a < 1;
    const Vector camera(blend(camera_before_.x, game.camera.x, a),
                        blend(camera_before_.y, game.camera.y, a));
    const Vector shaken(blend(shaken_before_.x, game.shaken.x, a),
                        blend(shaken_before_.y, game.shaken.y, a));
    // The shake was worked out in update() whatever the setting; only its picture shrinks.
    const double share = SHAKE_SHARE[static_cast<std::size_t>(pictures.shake)];
    const int ox = round_int(camera.x - shaken.x * share);
    const int oy = round_int(camera.y - shaken.y * share);
    // Kept for draw_ui(), whose texts and numbers must follow the same camera and shake.
    drawn_offset_ = {ox, oy};
    view.blit(arena_.floor, -ox, -oy);
    // Bolts fly at any angle: a long fight must not hoard every turn it ever showed. Emptied
    // only here, before this drawing holds any of them.
    if (bolts_.size() > MAX_TURNS) bolts_.clear();

    // The part of the world in view, in world pixels, widened by a margin on each side; pictures
    // outside it are skipped.
    const Rect area(ox - DRAW_MARGIN, oy - DRAW_MARGIN, WIDTH + 2 * DRAW_MARGIN,
                    HEIGHT + 2 * DRAW_MARGIN);
    // What a body shows between the ticks: the nearer tick's figure, its feet blended from the
    // tick before, unless it only now rose from its arrival's shadow or sank into one.
    auto figure_of = [&](const std::shared_ptr<const Entity>& e) {
        Figure f = e->figure;
        if (!between) return f;
        const Before* b = before(e);
        if (!b) return f;
        // A pose cannot be blended, so the picture changes halfway while the feet glide. From x 10
        // to 14 at 0.25 the older figure is shown at 11.
        if (a < 0.5) f = b->figure;
        const bool shadow = b->figure.pose == Pose::shadow, now = e->figure.pose == Pose::shadow;
        if (shadow == now) f.feet = blend_px(b->figure.feet, e->figure.feet, a);
        return f;
    };
    auto cast_shadow = [&](const std::shared_ptr<const Entity>& body, bool heavy) {
        const Surface& image = heavy ? big_shadow_ : shadow_;
        int x = body->hitbox.centerx(), y = body->hitbox.bottom();
        if (between) {
            // As far from where it stands as its feet are.
            const Figure f = figure_of(body);
            x += f.feet.first - body->figure.feet.first;
            y += f.feet.second - body->figure.feet.second;
        }
        view.blit(image, image.get_rect_at(Anchor::center, x - ox, y - oy));
    };
    game.enemies.each([&](const auto& e) {
        if (e->active()) cast_shadow(e, e->heavy);
    });
    if (!game.player->dead) cast_shadow(game.player, Player::heavy);

    // What a body shows under the flash setting: with reduced flashes a hit is a faint
    // silhouette and a warning a steady tint, so nothing blinks white.
    blinks_.clear();
    // The pointer returned is kept in drawables_ until the blits below. Plain white and fading
    // also apply under reduced flashes when the figure has no glare.
    auto shown = [&](const Surface& plain, const Figure& f) -> const Surface* {
        if (pictures.flashes == Flashes::full || f.glare == Figure::Glare::none) {
            if (f.white) return &assets::white(plain);
            if (!f.faded) return &plain;
            // blinks_ must be a container that keeps its elements in place as it grows, because
            // drawables_ already points at earlier ones.
            blinks_.push_back(see_through(plain, BLINK_ALPHA));
            return &blinks_.back();
        }
        if (f.glare == Figure::Glare::hit) return &assets::tinted(plain, WHITE, REDUCED_HIT_ALPHA);
        return &assets::tinted(plain, WARNING_TINT, WARNING_ALPHA);
    };
    // Holds bare pointers to pictures, so it is filled afresh for each drawing.
    drawables_.clear();
    game.world.props.each([&](const auto& p) {
        if (p->rect.colliderect(area)) drawables_.push_back({p->sort_y(), &arena_.of(*p), p->rect});
    });
    // With `clip` a body outside the area is left out; the hero is added without it.
    auto add_body = [&](const std::shared_ptr<const Entity>& e, bool clip) {
        const Figure f = figure_of(e);
        const auto [picture, rect] = picture_of(*e, f);
        if (!picture || (clip && !rect.colliderect(area))) return;
        drawables_.push_back({e->sort_y(), shown(*picture, f), rect});
    };
    // A rectangle moved from where it stands as far back toward `from` as the ticks ask.
    auto blended = [&](const Rect& rect, const Rect::Point& from) {
        // With `from` at x 10 and the rectangle at 20, halfway gives 15, so the rectangle moves by
        // -5.
        const Rect::Point at = blend_px(from, rect.topleft(), a);
        return rect.move(at.first - rect.left(), at.second - rect.top());
    };
    game.enemies.each([&](const auto& e) { add_body(e, true); });
    game.hearts.each([&](const auto& h) {
        if (!h->shown) return;
        const Before* b = between ? before(h) : nullptr;
        drawables_.push_back({h->sort_y(), &heart_, b ? blended(h->rect, b->corner) : h->rect});
    });
    // The hero's own arcs, thrusts and bolts as faint as the setting asks; the foes' never.
    const int own = round_int(255 * std::clamp(pictures.own_effects, 0, 100) / 100.0);
    auto add_shot = [&](const auto& s, int shown_alpha) {
        Vector pos = s->pos;
        double t = s->t;
        // A shot fired since the last remember() has no earlier place and is drawn where it is.
        if (const Before* b = between ? before(s) : nullptr) {
            pos = Vector(blend(b->pos.x, pos.x, a), blend(b->pos.y, pos.y, a));
            t = blend(b->t, t, a);
        }
        const auto [picture, rect] = picture_of(*s, pos, t);
        if (picture) drawables_.push_back({s->sort_y(), picture, rect, shown_alpha});
    };
    game.shots.each([&](const auto& s) { add_shot(s, own); });
    for (const auto& fx : effects) {
        // An effect that has not been aged yet has no earlier rectangle and is drawn in place.
        const Rect rect =
            between && fx->before ? blended(fx->rect, fx->before->topleft()) : fx->rect;
        drawables_.push_back({fx->sort_y(), &fx->image, rect, fx->own ? own : 255});
    }
    if (!game.player->dead) add_body(game.player, false);
    // Lower depth is painted first. The sort must be stable: at equal depth the order of adding
    // stands, so the hero, added last, covers the others and nothing flickers between drawings.
    std::stable_sort(drawables_.begin(), drawables_.end(),
                     [](const Drawn& a, const Drawn& b) { return a.depth < b.depth; });
    for (const Drawn& d : drawables_) {
        if (d.alpha >= 255) {
            view.blit(*d.image, d.rect.move(-ox, -oy));
            continue;
        }
        // The picture is shared with every other use of it: faded only for this blit.
        Surface faded = *d.image;
        const int before = faded.get_alpha();
        // Scales the alpha the picture already has instead of replacing it: 200 at a share of 153
        // gives 120. The old value is put back after the blit, as the copy shares its picture.
        faded.set_alpha(before * d.alpha / 255);
        view.blit(faded, d.rect.move(-ox, -oy));
        faded.set_alpha(before);
    }

    // The foes' threats over everything, each in its own shape, outlined and haloed.
    const ThreatSet& keyed = threat_set(pictures.threat);
    threats_.clear();
    using Kind = Threat::Kind;
    // Takes the corner of the bare picture. The keyed body is larger by THREAT_MARGIN on each
    // side, so the rectangle starts that much further up and left.
    auto add_threat = [&](const ThreatPicture& picture, int left, int top, Kind kind) {
        threats_.push_back({&picture,
                            Rect(left - THREAT_MARGIN, top - THREAT_MARGIN,
                                 picture.body.get_width(), picture.body.get_height()),
                            kind});
    };
    game.enemies.each([&](const auto& e) {
        // A foe whose kind and state have no warning row shows no threat.
        const WarningRow* warning = warning_of(e->kind, e->state);
        if (!warning) return;
        const Figure f = figure_of(e);
        const auto [picture, rect] = picture_of(*e, f);
        if (!picture || !rect.colliderect(area)) return;
        // The ring is centred on the blended feet, so it moves with the body.
        if (warning->ring)
            add_threat(keyed.ring, f.feet.first - RING_RX, f.feet.second - RING_RY, Kind::ring);
        // The margins are taken off again to get the size of the sign itself.
        const int sign_w = keyed.sign.body.get_width() - 2 * THREAT_MARGIN;
        const int sign_h = keyed.sign.body.get_height() - 2 * THREAT_MARGIN;
        // Measured from the first solid row and not the frame's edge, so empty space above a head
        // does not lift the sign. With the frame's top at 100 and 12 empty rows, the sign ends
        // THREAT_MARGIN + SIGN_GAP above 112.
        add_threat(keyed.sign, rect.centerx() - sign_w / 2,
                   rect.top() + opaque_top(*picture) - THREAT_MARGIN - SIGN_GAP - sign_h,
                   Kind::sign);
    });
    // The foes' stars are not among the sorted pictures: they are drawn only here, so no prop or
    // body hides them.
    game.enemy_shots.each([&](const auto& s) {
        Vector pos = s->pos;
        double t = s->t;
        if (const Before* b = between ? before(s) : nullptr) {
            pos = Vector(blend(b->pos.x, pos.x, a), blend(b->pos.y, pos.y, a));
            t = blend(b->t, t, a);
        }
        const auto [picture, rect] = picture_of(*s, pos, t);
        if (!picture || shuriken_.empty() || s->kind != ShotKind::star) return;
        // The picture's distance from the start of shuriken_ is its frame number. This holds only
        // for stars, hence the check on the kind before it; threat_set() keys the frames in the
        // same order.
        const auto frame = static_cast<std::size_t>(picture - shuriken_.data());
        add_threat(keyed.stars[frame], rect.left(), rect.top(), Kind::shot);
    });
    // All halos go down before any body, so one threat's halo never covers another's shape.
    for (const Threat& t : threats_) view.blit(t.picture->halo, t.rect.move(-ox, -oy));
    for (const Threat& t : threats_) view.blit(t.picture->body, t.rect.move(-ox, -oy));
}

// Built when a colour is first asked for and then kept, so changing the setting costs the keying
// once per colour. Each set sits behind its own pointer, so references to it stay good.
const MatchView::ThreatSet& MatchView::threat_set(ThreatColour colour) {
    std::unique_ptr<ThreatSet>& set = threat_sets_[static_cast<std::size_t>(colour)];
    if (set) return *set;
    const ThreatLook& look = threat_look(colour);
    set = std::make_unique<ThreatSet>();
    for (const Surface& star : shuriken_) set->stars.push_back(keyed(star, look.shot));
    set->sign = keyed(warning_sign(look.warning), look.warning);
    set->ring = keyed(dashed_ring(RING_RX, RING_RY, look.warning), look.warning);
    return *set;
}

// Counts the rows above the first one with a pixel of alpha over 127: if rows 0 to 4 are empty,
// the result is 5. A picture without alpha gives 0, a wholly empty one its height. The scan reads
// single pixels, so its result is kept by the picture's id.
int MatchView::opaque_top(const Surface& image) {
    const auto it = opaque_tops_.find(image.id());
    if (it != opaque_tops_.end()) return it->second;
    int top = 0;
    const bool alpha = image.has_alpha();
    for (int y = 0; y < image.get_height() && alpha; ++y) {
        bool opaque = false;
        for (int x = 0; x < image.get_width() && !opaque; ++x) opaque = image.get_at(x, y).a > 127;
        if (opaque) break;
        top = y + 1;
    }
    // Every picture a foe shows is kept for the match, so its key stays its own.
    return opaque_tops_.emplace(image.id(), top).first->second;
}

// Draws in screen pixels. Only what belongs to a place in the world, the floating texts and the
// numbers, needs the offset and SCALE.
void MatchView::draw_ui(Surface& screen, const Game& game) {
    const auto [ox, oy] = drawn_offset_;
    for (const FloatText& t : texts)
        t.draw(screen, round_int((t.pos.x - ox) * SCALE), round_int((t.pos.y - oy) * SCALE));
    numbers.draw(screen, drawn_offset_);

    const Player& hero = *game.player;
    draw_hearts(screen, hero.hp, hero.max_hp, {12, 10});
    plated_text(screen, lang_("level", {{"n", hero.level}}), {12, 46}, SMALL, GOLD);
    // The cast prevents a whole-number division, which would leave the bar empty until the level
    // is full: 30 of 120 gives 0.25.
    bar(screen, Rect(80, 52, 128, 12), static_cast<double>(hero.xp) / xp_needed(hero.level), BLUE);
    draw_weapon_slots(screen, hero.weapons, hero.weapon);
    // The prompt appears only when there is another weapon to switch to, a key is set and prompt()
    // has words for the present device.
    if (const std::string key = prompt(lang_, input, switch_key, PadButton::right_shoulder);
        hero.weapons.size() > 1 && !switch_key.empty() && !key.empty())
        plated_text(
            screen, key,
            {weapon_slot_rect(static_cast<int>(hero.weapons.size())).left() + 4.0, SCREEN_H - 40},
            SMALL, GREY);
    plated_text(screen,
                game.endless ? lang_("wave_endless", {{"n", game.wave}})
                             : lang_("wave", {{"n", game.wave}, {"total", WAVES_TOTAL}}),
                {SCREEN_W / 2, 10}, SMALL, WHITE, Anchor::midtop);
    if (game.state == MatchState::fight && !game.boss) {
        // Counts the foes still waiting in the queue as well as those in the arena. The spawner
        // must exist during a fight.
        const int left = static_cast<int>(game.spawner->queue.size() + game.enemies.size());
        plated_text(screen, lang_("enemies_left", {{"n", left}}), {SCREEN_W / 2, 34}, SMALL, GREY,
                    Anchor::midtop);
    }
    plated_text(screen, grouped(game.score), {SCREEN_W - 12, 10}, SMALL, GOLD, Anchor::topright);

    if (game.boss && game.boss->hp > 0) {
        const Rect frame(SCREEN_W / 2 - 220, SCREEN_H - 40, 440, 18);
        bar(screen, frame, std::max(0.0, game.boss->hp / game.boss->max_hp), RED);
        plated_text(screen, lang_("boss_name"), {SCREEN_W / 2, frame.top() - 4.0}, SMALL, WHITE,
                    Anchor::midbottom);
        // Loaded and enlarged when a boss is first shown, then kept for later drawings.
        if (!boss_face_) boss_face_ = big(assets::image("chars/boss_face.png"));
        screen.blit(boss_face_, boss_face_.get_rect_at(Anchor::midright, frame.left() - 8,
                                                       frame.centery() - 12));
    }

    const Vector middle(SCREEN_W / 2, SCREEN_H / 2 - 60);
    if (game.state == MatchState::intro) {
        // The last wave is tested first, so it gets its own words even if boss_wave() holds for it
        // too.
        const std::string banner = game.wave == WAVES_TOTAL ? lang_("boss_wave")
                                   : boss_wave(game.wave)   ? lang_("boss_returns")
                                                            : lang_("wave_big", {{"n", game.wave}});
        text(screen, banner, middle, HUGE_SIZE, GOLD, Anchor::center);
    } else if (game.state == MatchState::clear) {
        text(screen, lang_("wave_clear"), middle, LARGE, GREEN, Anchor::center);
    } else if (game.state == MatchState::upgrade) {
        // Dimmed before the title and the cards are drawn, so that only what lies behind them
        // darkens.
        dim(screen, 140);
        text(screen, lang_("choose"), {SCREEN_W / 2, 80}, LARGE, GOLD, Anchor::center);
        draw_cards(screen, game.offer, lang_, game.card);
        // A pad takes the cards with its d-pad and south button; a finger by tapping.
        std::string hint;
        // For any device other than a keyboard or a pad the hint stays empty and is not drawn.
        if (input.device == Device::keyboard)
            hint =
                lang_("choose_hint", {{"arrows", lang_("controls_arrows")}, {"enter", enter_key}});
        else if (input.device == Device::pad)
            hint = lang_("hint_arrows_enter",
                         {{"arrows", pad_name(lang_, input.pad, PadButton::dpad)},
                          {"enter", pad_name(lang_, input.pad, PadButton::south)}});
        if (!hint.empty())
            text(screen, hint, {SCREEN_W / 2, SCREEN_H - 52}, SMALL, GREY, Anchor::center);
    }
    // Tested apart from the states above and drawn last, so the result lies over whatever they
    // show.
    if (game.result) {
        const bool won = *game.result == Outcome::victory;
        text(screen, lang_(won ? "victory" : "game_over"), middle, HUGE_SIZE, won ? GOLD : RED,
             Anchor::center);
    }
}

}  // namespace vontrel
