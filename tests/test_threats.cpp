// The foes' shots and attack warnings stand out without colour: busy frames of every wave and of
// each of the samurai's phases, seen in colour, in grey and as the three kinds of colour
// blindness see them, keep every threat's outline at a contrast of 3:1 or more against the
// 3 px round it, under every threat colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "rules/boss.h"
#include "rules/bot.h"
#include "rules/game.h"
#include "rules/waves.h"
#include "view/i18n.h"
#include "view/match_view.h"

namespace vontrel {
namespace {

// ---- How colours are seen ---------------------------------------------------------------

using Matrix = std::array<std::array<double, 3>, 3>;

// A way of seeing the screen: a matrix on linear RGB (Machado, Oliveira and Fernandes 2009,
// severity 1.0, for the three dichromacies), or its grey.
struct Sight {
    const char* name;
    Matrix matrix;
    bool grey;
};
constexpr Matrix SAME = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr std::array<Sight, 5> SIGHTS = {{
    {"colour", SAME, false},
    {"greyscale", SAME, true},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}},
     false},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}},
     false},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}},
     false},
}};

double linear(std::uint8_t channel) {
    const double v = channel / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The relative luminance (WCAG) of `c` as `sight` sees it. A grey keeps the luminance of its
// colour; a dichromat's colour is clamped to the screen's range before it is weighed.
double luminance(Color c, const Sight& sight) {
    const std::array<double, 3> rgb = {linear(c.r), linear(c.g), linear(c.b)};
    constexpr std::array<double, 3> WEIGHTS = {0.2126, 0.7152, 0.0722};
    double y = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        double seen = 0;
        for (std::size_t j = 0; j < 3; ++j) seen += sight.matrix[i][j] * rgb[j];
        y += WEIGHTS[i] * std::clamp(seen, 0.0, 1.0);
    }
    return y;
}

double contrast(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST(Sights, LuminanceAndContrastMeetTheirKnownValues) {
    const Sight& colour = SIGHTS[0];
    EXPECT_NEAR(luminance(WHITE, colour), 1.0, 1e-9);
    EXPECT_NEAR(luminance({0, 0, 0}, colour), 0.0, 1e-9);
    EXPECT_NEAR(contrast(1.0, 0.0), 21.0, 1e-9);
    // Mid grey #777 on white: the guidelines' own example of about 4.48.
    EXPECT_NEAR(contrast(luminance({119, 119, 119}, colour), 1.0), 4.48, 0.01);
    // Each dichromat sees white as white (the rows sum to one) and pure red far darker than the
    // others do: red is the colour a protanope loses.
    for (const Sight& s : SIGHTS) EXPECT_NEAR(luminance(WHITE, s), 1.0, 1e-3) << s.name;
    const Color red{255, 0, 0};
    EXPECT_LT(luminance(red, SIGHTS[2]), luminance(red, SIGHTS[3]));
    EXPECT_NEAR(luminance(red, SIGHTS[1]), luminance(red, colour), 1e-12);
}

// ---- A threat on a frame ----------------------------------------------------------------

constexpr int RING = 3;      // px round a threat's shape that it must stand out from
constexpr double LEAST = 3;  // the contrast it must keep

// Which threat each pixel of the view shows, the last drawn on top; -1 for none.
std::vector<int> owners(const std::vector<MatchView::Threat>& threats, std::pair<int, int> offset) {
    std::vector<int> owner(static_cast<std::size_t>(WIDTH * HEIGHT), -1);
    for (std::size_t i = 0; i < threats.size(); ++i) {
        const Rect r = threats[i].rect.move(-offset.first, -offset.second);
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x) {
                const int vx = r.left() + x, vy = r.top() + y;
                if (vx < 0 || vy < 0 || vx >= WIDTH || vy >= HEIGHT) continue;
                if (threats[i].picture->in_shape(x, y))
                    owner[static_cast<std::size_t>(vy * WIDTH + vx)] = static_cast<int>(i);
            }
    }
    return owner;
}

// The lowest contrast of any threat of `frame` in each sight; threats hidden under others or
// off the view count for nothing.
std::array<double, SIGHTS.size()> lowest_contrasts(const Surface& frame,
                                                   const std::vector<MatchView::Threat>& threats,
                                                   std::pair<int, int> offset) {
    std::array<double, SIGHTS.size()> lowest;
    lowest.fill(std::numeric_limits<double>::infinity());
    const std::vector<int> owner = owners(threats, offset);
    auto owned = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= WIDTH || y >= HEIGHT) return -2;
        return owner[static_cast<std::size_t>(y * WIDTH + x)];
    };
    for (std::size_t i = 0; i < threats.size(); ++i) {
        const ThreatPicture& picture = *threats[i].picture;
        const Rect r = threats[i].rect.move(-offset.first, -offset.second);
        std::vector<std::pair<int, int>> outline, ring;
        for (int y = -RING; y < r.height() + RING; ++y)
            for (int x = -RING; x < r.width() + RING; ++x) {
                const int vx = r.left() + x, vy = r.top() + y;
                const int here = owned(vx, vy);
                if (picture.in_shape(x, y)) {
                    // The shape's edge: a pixel of it beside one that is not, still shown.
                    const bool edge = !picture.in_shape(x - 1, y) || !picture.in_shape(x + 1, y) ||
                                      !picture.in_shape(x, y - 1) || !picture.in_shape(x, y + 1);
                    if (edge && here == static_cast<int>(i)) outline.emplace_back(vx, vy);
                    continue;
                }
                if (here != -1) continue;  // another threat, or off the view
                bool near = false;
                for (int dy = -RING; dy <= RING && !near; ++dy)
                    for (int dx = -RING; dx <= RING && !near; ++dx)
                        near = picture.in_shape(x + dx, y + dy);
                if (near) ring.emplace_back(vx, vy);
            }
        if (outline.empty() || ring.empty()) continue;
        for (std::size_t s = 0; s < SIGHTS.size(); ++s) {
            auto mean = [&](const std::vector<std::pair<int, int>>& pixels) {
                double sum = 0;
                for (const auto& [x, y] : pixels) sum += luminance(frame.get_at(x, y), SIGHTS[s]);
                return sum / static_cast<double>(pixels.size());
            };
            lowest[s] = std::min(lowest[s], contrast(mean(outline), mean(ring)));
        }
    }
    return lowest;
}

// ---- Busy frames ------------------------------------------------------------------------

class Threats : public HeadlessTest {};

// Plays waves 1 to 10 with the auto-player, its hero kept alive, and calls `look` with every
// sampled frame that shows a threat, named by its wave or the samurai's phase.
template <class Look>
void busy_frames(Look look) {
    constexpr int SAMPLE = 10;       // ticks between frames looked at
    constexpr int FRAMES_PER = 40;   // busy frames per wave or phase
    constexpr int TICKS = 60 * 150;  // at most this long per wave
    constexpr int RUN_AWAY = 60 * 4;
    const Lang lang("en");
    for (int wave = 1; wave <= WAVES_TOTAL; ++wave) {
        Bot bot(static_cast<std::uint64_t>(wave));
        Game game(wave, &bot.match_rng, static_cast<std::uint64_t>(100 + wave));
        MatchView view(game, lang);
        std::map<std::string, int> seen;
        for (int tick = 0; tick < TICKS; ++tick) {
            Player& hero = *game.player;
            hero.hp = hero.max_hp;  // alive to see every phase
            hero.damage_mult = wave == WAVES_TOTAL ? 3 : 1;
            for (const Command& order : Bot::orders(game)) game.command(order);
            Controls controls = bot.controls(game);
            // The samurai dashes only at a hero far off: from his second phase on, every other
            // few seconds the hero runs from him.
            if (game.boss && game.boss->phase >= 2 && (tick / RUN_AWAY) % 2 == 1) {
                controls.move = hero.pos - game.boss->pos;
                controls.attack = false;
            }
            game.update(Bot::STEP, controls);
            view.take_cues(game, nullptr);
            if (game.wave != wave || game.result) break;
            if (tick % SAMPLE != 0 || game.state != MatchState::fight) continue;
            const std::string name = game.boss ? "boss phase " + std::to_string(game.boss->phase)
                                               : "wave " + std::to_string(wave);
            if (seen[name] >= FRAMES_PER) {
                if (!game.boss || game.boss->phase == 3) break;  // nothing more to see
                continue;
            }
            if (look(name, game, view)) ++seen[name];
        }
    }
}

TEST_F(Threats, EveryShotAndWarningKeepsItsContrastInEverySightAndColour) {
    Surface frame = Surface::opaque(WIDTH, HEIGHT);
    // The lowest contrast by sight, for every threat colour; and what was looked at.
    std::array<std::array<double, SIGHTS.size()>, THREAT_COLOURS.size()> lowest;
    for (auto& row : lowest) row.fill(std::numeric_limits<double>::infinity());
    std::map<std::string, int> frames, threats, most;
    std::set<MatchView::Threat::Kind> kinds;
    busy_frames([&](const std::string& name, const Game& game, MatchView& view) {
        bool any = false;
        for (std::size_t c = 0; c < THREAT_COLOURS.size(); ++c) {
            Pictures pictures;
            pictures.threat = static_cast<ThreatColour>(c);
            view.draw_world(frame, game, pictures);
            if (view.threats().empty()) return false;
            any = true;
            if (c == 0) {
                const int n = static_cast<int>(view.threats().size());
                threats[name] += n;
                most[name] = std::max(most[name], n);
                for (const MatchView::Threat& t : view.threats()) kinds.insert(t.kind);
            }
            const auto seen = lowest_contrasts(frame, view.threats(), view.drawn_offset());
            for (std::size_t s = 0; s < SIGHTS.size(); ++s) {
                lowest[c][s] = std::min(lowest[c][s], seen[s]);
                EXPECT_GE(seen[s], LEAST) << name << ", " << THREAT_COLOURS[c] << ", "
                                          << SIGHTS[s].name << ", at " << game.time << " s";
            }
        }
        if (any) ++frames[name];
        return any;
    });
    // Every wave with foes that warn or throw (all but slimes and bats), and every phase of the
    // samurai, was looked at.
    std::vector<std::string> expected = {"boss phase 1", "boss phase 2", "boss phase 3"};
    for (int wave = 1; wave < WAVES_TOTAL; ++wave)
        for (const WaveGroup& group : WAVES[static_cast<std::size_t>(wave - 1)])
            if (group.kind != EnemyKind::slime && group.kind != EnemyKind::bat) {
                expected.push_back("wave " + std::to_string(wave));
                break;
            }
    for (const std::string& name : expected) EXPECT_GT(frames[name], 0) << name;
    using Kind = MatchView::Threat::Kind;
    EXPECT_EQ(kinds, (std::set<Kind>{Kind::shot, Kind::sign, Kind::ring}));
    for (const auto& [name, n] : frames)
        std::printf("%-13s %2d frames, %3d threats, at most %d in one\n", name.c_str(), n,
                    threats[name], most[name]);
    for (std::size_t c = 0; c < THREAT_COLOURS.size(); ++c) {
        std::printf("%-9s", std::string(THREAT_COLOURS[c]).c_str());
        for (std::size_t s = 0; s < SIGHTS.size(); ++s)
            std::printf("  %s %.2f", SIGHTS[s].name, lowest[c][s]);
        std::printf("\n");
    }
}

// The same measure on a fixture small enough to follow: a keyed star on plain grounds from
// black to white keeps the contrast in every colour; the bare star, its dark edge straight on
// the ground, does not on them all.
TEST_F(Threats, AKeyedStarStandsOutOnEveryGroundWhereTheBareOneDoesNot) {
    const assets::Frames stars = assets::strip("fx/shuriken.png", 16);
    ASSERT_FALSE(stars.empty());
    const Surface& star = stars[0];
    ThreatPicture bare = keyed(star, HALO_COLOR);
    const int w = bare.body.get_width();
    for (int y = 0; y < bare.body.get_height(); ++y)
        for (int x = 0; x < w; ++x)
            bare.shape[static_cast<std::size_t>(y * w + x)] =
                star.get_at(x - THREAT_MARGIN, y - THREAT_MARGIN).a > 127 ? 1 : 0;
    const Rect at(100, 100, w, bare.body.get_height());
    double bare_least = std::numeric_limits<double>::infinity();
    for (const Color ground : {Color{0, 0, 0}, Color{58, 96, 52}, GREY, GOLD, RED, WHITE}) {
        SCOPED_TRACE(testing::Message()
                     << "ground " << int(ground.r) << "," << int(ground.g) << "," << int(ground.b));
        Surface frame = Surface::opaque(WIDTH, HEIGHT);
        frame.fill(ground);
        frame.blit(star, at.left() + THREAT_MARGIN, at.top() + THREAT_MARGIN);
        for (double seen :
             lowest_contrasts(frame, {{&bare, at, MatchView::Threat::Kind::shot}}, {0, 0}))
            bare_least = std::min(bare_least, seen);
        for (std::size_t c = 0; c < THREAT_COLOURS.size(); ++c) {
            const ThreatPicture keyed_star =
                keyed(star, threat_look(static_cast<ThreatColour>(c)).shot);
            frame.fill(ground);
            frame.blit(keyed_star.halo, at);
            frame.blit(keyed_star.body, at);
            for (double seen : lowest_contrasts(
                     frame, {{&keyed_star, at, MatchView::Threat::Kind::shot}}, {0, 0}))
                EXPECT_GE(seen, LEAST) << THREAT_COLOURS[c];
        }
    }
    EXPECT_LT(bare_least, LEAST);
}

}  // namespace
}  // namespace vontrel
