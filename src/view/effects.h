// The pictures a match leaves behind as it goes: one-shot animations, flying debris and
// floating texts. The view makes them from the match's cues; each is done when its time is up.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/geometry.h"
#include "view/colors.h"
#include "view/surface.h"

namespace vontrel {

// A picture that ages by the frame time, so that animations and debris share one list and
// keep the order they were made in.
class Transient {
  public:
    virtual ~Transient() = default;
    // Ages it by `dt`; false once it is over.
    virtual bool update(double dt) = 0;
    double sort_y() const { return depth; }

    Surface image;
    Rect rect;
    double depth = 0;
    bool own = false;  // the hero's own blow, which may be drawn fainter
    // Where it stood before its last ageing, for drawing between two ticks; none before the
    // first.
    std::optional<Rect> before;
};

// Frames played once, in order, centred on a point.
class Effect : public Transient {
  public:
    static constexpr double DEFAULT_FPS = 16;

    // Where the lance's spear starts and which way it slides: a thrusting effect stands
    // SPEAR_START px out along the direction and slides SPEAR_SLIDE px further in its first
    // 1 / SPEAR_RATE s, instead of staying at `pos`.
    struct Thrust {
        Vector base;
        Vector direction;
    };
    static constexpr double SPEAR_START = 8;
    static constexpr double SPEAR_SLIDE = 18;
    static constexpr double SPEAR_RATE = 10;

    // Frames the effect keeps. The depth key defaults to the y of `pos`.
    Effect(std::vector<Surface> frames, Vector pos, double fps = DEFAULT_FPS,
           std::optional<double> sort_y = std::nullopt);
    // Frames someone else keeps for longer than the effect lasts, as the view keeps its puffs
    // and blows for the match: nothing is copied.
    struct Borrowed {
        std::span<const Surface> frames;
    };
    Effect(Borrowed frames, Vector pos, double fps = DEFAULT_FPS,
           std::optional<double> sort_y = std::nullopt);
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    bool update(double dt) override;
    // Makes this a sliding spear and places it for its present age.
    void set_thrust(const Thrust& record);

    std::span<const Surface> frames;
    double fps;
    double t = 0;
    Vector pos;
    std::optional<Thrust> thrust;

  private:
    void place();

    std::vector<Surface> own_;  // the frames, when the effect keeps them
};

// A bit of debris that flies, slows and falls for a short while.
class Particle : public Transient {
  public:
    static constexpr double DEFAULT_LIFE = 0.5;
    static constexpr double DRAG = 4;       // share of the speed lost per second
    static constexpr double GRAVITY = 120;  // pixels per second squared, downward

    Particle(Surface image, Vector pos, Vector vel, double life = DEFAULT_LIFE);

    bool update(double dt) override;

    Vector pos;
    Vector vel;
    double life;  // its depth is its start y + 4, kept for its life
};

// A text that rises and fades out, drawn on the interface layer at a world position. Its
// picture is the shared one of its words; the fade is applied as it is drawn.
class FloatText {
  public:
    static constexpr int DEFAULT_SIZE = 20;
    static constexpr double DEFAULT_LIFE = 0.8;
    static constexpr double RISE = 22;  // pixels per second

    FloatText(const std::string& text, Vector pos, Color color, int size = DEFAULT_SIZE,
              double life = DEFAULT_LIFE);

    // Ages it by `dt`; false once it has faded.
    bool update(double dt);

    // Draws it centred on (x, y) at its present fade.
    void draw(Surface& screen, int x, int y) const;

    Vector pos;
    double life;
    double total;
    Surface image;
    int alpha = 255;
};

}  // namespace vontrel
