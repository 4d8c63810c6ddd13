// How a match is seen and heard: the world at the camera in depth order with its shake, the
// pictures its cues leave (puffs, blows, debris, floating texts), its sounds placed across the
// screen, and the heads-up display, banners and cards.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "rules/enemies.h"
#include "rules/entity.h"
#include "rules/game.h"
#include "rules/pool.h"
#include "view/arena.h"
#include "view/assets.h"
#include "view/effects.h"
#include "view/hit_numbers.h"
#include "view/numbers.h"
#include "view/pictures.h"
#include "view/prompts.h"
#include "view/surface.h"
#include "view/threats.h"

namespace vontrel {

class Audio;
class Lang;

// A body's strips by pose and facing; a kind fills only the strips it shows. A strip shown
// whatever the facing is kept under Facing::down.
class FrameSet {
  public:
    assets::Frames& operator()(Figure::Pose pose, Facing facing = Facing::down) {
        return lists_[static_cast<std::size_t>(pose)][facing];
    }
    const assets::Frames& operator()(Figure::Pose pose, Facing facing = Facing::down) const {
        return lists_[static_cast<std::size_t>(pose)][facing];
    }
    // Frame `index` of a strip, wrapping; null for a strip the kind does not have.
    const Surface* frame(const Figure& figure) const;

  private:
    std::array<ByFacing<assets::Frames>, static_cast<std::size_t>(Figure::Pose::charge) + 1> lists_;
};

class MatchView {
  public:
    static constexpr int DRAW_MARGIN = 48;  // props and enemies this far off the view are drawn
    // With reduced flashes: a hit silhouette at 35 % of full white, and a warning as a steady
    // tint instead of a blink.
    static constexpr int REDUCED_HIT_ALPHA = 89;
    static constexpr Color WARNING_TINT = GOLD;
    static constexpr int WARNING_ALPHA = 128;
    static constexpr int BLINK_ALPHA = 110;  // the hero's blink while invulnerable
    static constexpr int SHADOW_ALPHA = 120;

    // The view of `game`'s arena, speaking `lang`; the asset root must be readable.
    MatchView(const Game& game, const Lang& lang);

    // Takes the match's cues: sounds and music to `audio` (none: silent), pictures to the
    // view's own lists, aged as the match moved.
    void take_cues(Game& game, Audio* audio);
    // Keeps where the match's things stand now, before a tick: the drawing between that tick
    // and the next starts from here. Only the last one before a drawing counts.
    void remember(const Game& game);
    // Forgets what was kept: the next drawings show the newest tick until remember() again.
    void forget();
    // The world at the camera, shaken and flashing as `pictures` allow; only the picture
    // depends on them. With `alpha` below 1 (and a remember() before the last tick), the
    // picture stands that share of the way from the tick before the last to the last: positions,
    // the camera and the shake blended, each body's figure the nearer tick's. At 1 it is the
    // last tick as it stands.
    void draw_world(Surface& view, const Game& game, const Pictures& pictures = {},
                    double alpha = 1);
    void draw_ui(Surface& screen, const Game& game);

    // The picture a body shows now before any flash, and where in the arena; no picture when
    // there is none to see.
    std::pair<const Surface*, Rect> picture_of(const Entity& body) const;
    // A picture of the last world drawing, in the order drawn.
    struct Drawn {
        double depth;
        const Surface* image;
        Rect rect;
        int alpha = 255;  // faded as it is drawn: the hero's own effects
    };
    const std::vector<Drawn>& drawn() const { return drawables_; }
    // The picture a shot shows now, turned along its flight for a bolt, and where it lies.
    std::pair<const Surface*, Rect> picture_of(const Projectile& shot);
    // A foe's shot or attack warning of the last world drawing, in the order drawn, and where
    // its keyed picture lies in the arena. The threats are drawn over everything else of the
    // world, every halo before any of them.
    struct Threat {
        enum class Kind { shot, sign, ring };
        const ThreatPicture* picture;
        Rect rect;
        Kind kind;
    };
    const std::vector<Threat>& threats() const { return threats_; }
    // Where the last drawing put the arena's corner, in arena pixels.
    std::pair<int, int> drawn_offset() const { return drawn_offset_; }

    // Where `where` in the arena lies across the screen, for placing its sound (see pan_at).
    static double pan_of(const Game& game, const Vector& where);

    std::string switch_key = "Q";     // shown beside the weapon slots: the key that switches
    std::string enter_key = "Enter";  // named under the cards: the key that takes the highlighted
    InputSeen input;  // whose names the hints give: the keys', the pad's, or none after a finger
    std::vector<std::shared_ptr<Transient>> effects;  // in the order they were made
    std::vector<FloatText> texts;
    // Whether and how the damage of the hero's blows shows, from the cues taken from now on.
    DamageNumbers damage_numbers = DamageNumbers::off;
    HitNumbers numbers;

  private:
    // What remember() keeps of a body, a shot or a heart, held by its owner so that no other
    // thing takes its place meanwhile.
    struct Before {
        std::weak_ptr<const Sprite> who;
        Figure figure;       // a body's
        Vector pos;          // a shot's
        double t = 0;        // a shot's time in flight
        Rect::Point corner;  // a heart's
    };
    // What was kept of `thing`, when it was there at the tick before; none otherwise.
    const Before* before(const std::shared_ptr<const Sprite>& thing) const;
    // The picture and place of a body for `figure`, which it shows now or showed a tick ago.
    std::pair<const Surface*, Rect> picture_of(const Entity& body, const Figure& figure) const;
    std::pair<const Surface*, Rect> picture_of(const Projectile& shot, const Vector& pos, double t);

    void cue(const Cue& c, const Game& game, Audio* audio);
    void age(double dt);
    // The picture and place of a body as its figure shows it; no picture when there is none.
    std::pair<const Surface*, Rect> body(const Figure& f, const FrameSet& frames, int lift) const;
    // `frames` turned by `degrees`, made once and kept in `made`.
    static const assets::Frames& turned(const assets::Frames& frames, double degrees,
                                        std::map<double, assets::Frames>& made);
    static constexpr std::size_t MAX_TURNS = 256;
    // The keyed pictures of one threat colour: the star's frames, the sign and the ring.
    struct ThreatSet {
        std::vector<ThreatPicture> stars;
        ThreatPicture sign;
        ThreatPicture ring;
    };
    // Made on first use of `colour`, then kept.
    const ThreatSet& threat_set(ThreatColour colour);
    // The first row of `image` with an opaque pixel, kept by image.
    int opaque_top(const Surface& image);

    const Lang& lang_;
    ArenaPicture arena_;
    assets::Frames smoke_, arc_, ball_, shuriken_, rock_bits_;
    Surface arrival_;  // the opaque shadow where a foe is about to arrive
    Surface heart_;
    Surface shadow_, big_shadow_;
    FrameSet hero_;
    std::array<FrameSet, KINDS.size()> kinds_;
    Surface boss_face_;  // the portrait beside the boss's bar, made on first show
    std::map<double, assets::Frames> arcs_, bolts_;  // turned frames by turn
    // Where effects are made: a busy fight makes and drops them by the dozen each second.
    std::shared_ptr<BlockPool> effect_pool_ = std::make_shared<BlockPool>();
    std::pair<int, int> drawn_offset_{0, 0};
    std::vector<Drawn> drawables_;  // reused by every world drawing
    std::vector<Threat> threats_;   // the same, for the threats
    std::array<std::unique_ptr<ThreatSet>, THREAT_COLOURS.size()> threat_sets_;
    std::unordered_map<const void*, int> opaque_tops_;
    std::deque<Surface> blinks_;  // this frame's faded copies, which stay where they are
    // Kept by remember(): the camera and the shake, and each thing by its address.
    bool remembered_ = false;
    Vector camera_before_, shaken_before_;
    std::unordered_map<const Sprite*, Before> before_;
};

}  // namespace vontrel
