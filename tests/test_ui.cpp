/*
 * Draws text, panels, menus, the heads-up display and the upgrade cards on a surface in memory and
 * reads the pixels back. Each drawing test starts from a screen filled with one plain colour, so
 * an expected picture can be composed over that colour and compared exactly, and stray drawing
 * shows up as a count of changed pixels. The menu tests also look at the mixer's channels to learn
 * which sound an event started, as far as a device is there. One fixture points the assets at a
 * folder of its own and has to put the real one back. The wrapping rules by character count are
 * plain text checks and need no screen.
 */
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "headless.h"
#include "names.h"
#include "platform/platform.h"
#include "view/assets.h"
#include "view/i18n.h"
#include "view/menu.h"
#include "view/ui.h"
#include "view/utf8.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

// Untouched pixels are recognised by this exact colour, so it must differ from every colour the
// widgets draw with, however dark it looks.
constexpr Color BACKGROUND{1, 2, 3};

// Every test draws with the real fonts and pictures, SDL running headless.
class UiTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A fatal failure in the base's SetUp returns from that function alone, so without this
        // check the screen would be made on an SDL that did not start.
        if (HasFatalFailure()) return;
        screen = Surface::opaque(SCREEN_W, SCREEN_H);
        screen.fill(BACKGROUND);
    }

    Surface screen;
};

// The right and bottom edges are exclusive, as in Rect itself: an area 40 wide from x = 100 covers
// 100 to 139.
int count_colour(const Surface& s, const Rect& area, Color c) {
    int n = 0;
    for (int y = area.top(); y < area.bottom(); ++y)
        for (int x = area.left(); x < area.right(); ++x) n += s.get_at(x, y) == c;
    return n;
}

// True when the pixels of `s` at (x, y) are those of `image` drawn over plain `under`.
bool shows(const Surface& s, int x, int y, const Surface& image, Color under = BACKGROUND) {
    // The expected picture goes through the same blit as the real one, so partly clear pixels
    // blend alike and can be compared exactly. This holds as long as `under` is the colour that
    // really lay beneath.
    Surface expected = Surface::opaque(image.get_width(), image.get_height());
    expected.fill(under);
    expected.blit(image, 0, 0);
    for (int j = 0; j < image.get_height(); ++j)
        for (int i = 0; i < image.get_width(); ++i)
            if (s.get_at(x + i, y + j) != expected.get_at(i, j)) return false;
    return true;
}

// ---- Outlined text ----------------------------------------------------------------------

TEST_F(UiTest, OutlineWidthFollowsTheFontSize) {
    // The cases fit two pixels for each full 20 of the size, with two as the least: 29 gives 2, 64
    // holds three twenties and gives 6, and 10 still gives 2.
    const std::pair<int, int> cases[] = {{10, 2}, {20, 2}, {29, 2}, {40, 4}, {60, 6}, {64, 6}};
    for (const auto& [size, width] : cases) EXPECT_EQ(outline_width(size), width) << size;
}

TEST_F(UiTest, OutlinedTextIsTheBaseInsideNineEdgeCopies) {
    for (const int size : {SMALL, LARGE}) {
        const std::string value = "Ёж 7%";
        const Surface base = assets::font(size).render(value, GOLD);
        const Surface image = outlined(value, size, GOLD);
        const int w = outline_width(size);
        // The outline adds its width on both sides, so the base text sits at (w, w) within the
        // image.
        ASSERT_EQ(image.get_width(), base.get_width() + 2 * w);
        ASSERT_EQ(image.get_height(), base.get_height() + 2 * w);
        // Every pixel counts as either ink or nothing, split at half opacity, and the finished
        // image is held to the same two states.
        auto inked = [&](int x, int y) { return base.get_at(x, y).a > 127; };
        for (int y = 0; y < image.get_height(); ++y) {
            for (int x = 0; x < image.get_width(); ++x) {
                Color want{0, 0, 0, 0};
                // The base is asked first because it lies on top of its edge copies. For the first
                // rows and columns the lookup falls outside the base, at -w, and counts on a clear
                // pixel there.
                if (inked(x - w, y - w)) {
                    want = GOLD;
                } else {
                    // Offsets of 0, w and 2w on each axis make the nine copies, the middle one
                    // hidden under the text. Stepping by one pixel instead would describe a
                    // thicker, filled outline.
                    for (int dx = 0; dx <= 2 * w; dx += w)
                        for (int dy = 0; dy <= 2 * w; dy += w)
                            if (inked(x - dx, y - dy)) want = OUTLINE;
                }
                const Color got = image.get_at(x, y);
                // The colour of a fully clear pixel means nothing, so its opacity alone is
                // compared.
                if (want.a == 0) {
                    ASSERT_EQ(got.a, 0) << size << " at " << x << "," << y;
                } else {
                    ASSERT_EQ(got, want) << size << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(UiTest, PlatedTextDarkensAPlateAroundTheLineAndNothingElse) {
    const Color grass{74, 136, 78};
    screen.fill(grass);
    const Rect r = plated_text(screen, "Волна 4/10", {480, 100}, SMALL, WHITE, Anchor::midtop);
    // inflate takes the total growth of a side, so the padding is doubled to get PLATE_PAD all
    // round.
    const Rect plate = r.inflate(2 * PLATE_PAD, 2 * PLATE_PAD);
    // One pixel of grass is veiled by the same blending call, which gives the exact colour to
    // expect without repeating SDL's rounding here.
    Surface veiled = Surface::opaque(1, 1);
    veiled.fill(grass);
    veiled.fill_blended(VEIL, PLATE_ALPHA);
    const Color dark = veiled.get_at(0, 0);
    EXPECT_TRUE(shows(screen, r.x(), r.y(), outlined("Волна 4/10", SMALL, WHITE), dark))
        << "the outlined line over the plate";
    // Guards against a plate too faint to matter: from a green of 136 the veil has to bring it
    // below 136 / 2 + 20 = 88.
    EXPECT_LT(dark.g, grass.g / 2 + 20) << "a plate that shows";
    // The band between the text and the plate's edge is veiled all round; outside it, nothing.
    EXPECT_EQ(count_colour(screen, plate, dark),
              plate.w() * plate.h() - r.w() * r.h() + count_colour(screen, r, dark));
    // Exactly the pixels outside the plate are still grass, which proves both that nothing spilled
    // out and that no spot within was missed.
    EXPECT_EQ(count_colour(screen, screen.get_rect(), grass),
              SCREEN_W * SCREEN_H - plate.w() * plate.h());
}

TEST_F(UiTest, HeartCountsShowWholeHeartsAndTheHudsPartialHeart) {
    const assets::Frames frames = assets::strip("ui/hearts.png", 16);
    ASSERT_EQ(frames.size(), 5u) << "empty, one to three quarters, full";
    struct Case {
        int quarters;
        const char* number;       // before the hearts, or none
        std::vector<int> hearts;  // the frames drawn, as quarters
    };
    // Up to three whole hearts are drawn one by one, and from four on a number and a single heart
    // stand for them. So 14 quarters are three hearts and a half, while 49 are 12 whole ones and a
    // quarter: the number, one full heart and a quarter heart. Zero still shows an empty heart.
    const Case cases[] = {
        {0, nullptr, {0}},           {1, nullptr, {1}},    {2, nullptr, {2}},
        {4, nullptr, {4}},           {7, nullptr, {4, 3}}, {12, nullptr, {4, 4, 4}},
        {14, nullptr, {4, 4, 4, 2}}, {16, "4×", {4}},      {49, "12×", {4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quarters);
        const Surface image = heart_count(c.quarters, WHITE);
        const int number_w = c.number ? outlined(c.number, SMALL, WHITE).get_width() : 0;
        const int n = static_cast<int>(c.hearts.size());
        // Hearts stand COUNT_PITCH apart and just the last one adds its full width, so n hearts
        // take n - 1 pitches and one COUNT_HEART.
        ASSERT_EQ(image.get_width(), number_w + COUNT_PITCH * (n - 1) + COUNT_HEART);
        Surface under = Surface::opaque(image.get_width(), image.get_height());
        under.fill(BACKGROUND);
        under.blit(image, 0, 0);
        if (c.number) {
            const Surface number = outlined(c.number, SMALL, WHITE);
            EXPECT_TRUE(shows(under, 0, (image.get_height() - number.get_height()) / 2, number));
        }
        // Each heart is the HUD's picture of that many quarters, doubled as the HUD doubles it.
        for (int i = 0; i < n; ++i) {
            // The strip is ordered by quarters, so the count of quarters is also the index of its
            // frame.
            const Surface frame =
                big(frames[static_cast<std::size_t>(c.hearts[static_cast<std::size_t>(i)])], 2);
            const int x = number_w + COUNT_PITCH * i;
            // The frame is laid over the same plain colour as the image under test, so that the
            // two can be compared pixel by pixel.
            Surface alone = Surface::opaque(frame.get_width(), frame.get_height());
            alone.fill(BACKGROUND);
            alone.blit(frame, 0, 0);
            // Where the next heart overlaps this one's clear margin, only its own pixels count.
            int differing = 0;
            for (int y = 0; y < frame.get_height(); ++y)
                for (int dx = 0; dx < frame.get_width(); ++dx)
                    if (frame.get_at(dx, y).a > 0)
                        differing += under.get_at(x + dx, (image.get_height() - COUNT_HEART) / 2 +
                                                              y) != alone.get_at(dx, y);
            EXPECT_EQ(differing, 0) << "heart " << i;
        }
    }
}

TEST_F(UiTest, EveryDigitDiffersFromEveryLetterAndDigitAtEverySize) {
    // The letters of both languages the game speaks.
    std::vector<std::string> letters;
    auto add_range = [&](char32_t first, char32_t last) {
        for (char32_t c = first; c <= last; ++c) {
            std::string s;
            if (c < 0x80) {
                s += static_cast<char>(c);
            } else {
                // Two bytes of UTF-8 are enough for the Cyrillic used here: U+0401 gives 0xC0 |
                // 0x10 = 0xD0 and 0x80 | 0x01 = 0x81. A range beyond U+07FF would need a third
                // byte.
                s += static_cast<char>(0xC0 | (c >> 6));
                s += static_cast<char>(0x80 | (c & 0x3F));
            }
            letters.push_back(s);
        }
    };
    add_range(U'A', U'Z');
    add_range(U'a', U'z');
    add_range(U'А', U'я');
    // Ё and ё lie outside the run from А to я in Unicode and have to be added by themselves.
    add_range(U'Ё', U'Ё');
    add_range(U'ё', U'ё');
    const std::string digits = "0123456789";
    for (const int size : TEXT_SIZES) {
        const Font& font = assets::font(size);
        auto glyph = [&](const std::string& c) { return font.render(c, WHITE); };
        // Pixels that differ, the two images laid over each other at their top left.
        auto difference = [](const Surface& a, const Surface& b) {
            // Glyphs differ in size, so a pixel beyond the smaller image counts as blank and the
            // overhang of the larger one counts as a difference.
            auto inked = [](const Surface& s, int x, int y) {
                return x < s.get_width() && y < s.get_height() && s.get_at(x, y).a > 127;
            };
            int n = 0;
            const int w = std::max(a.get_width(), b.get_width());
            const int h = std::max(a.get_height(), b.get_height());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) n += inked(a, x, y) != inked(b, x, y);
            return n;
        };
        // Each digit is held against all letters and the nine other digits. Two differing pixels
        // are the least allowed, so a redrawn face that makes 0 and O the same fails at the size
        // where it happens.
        for (std::size_t i = 0; i < digits.size(); ++i) {
            const std::string digit(1, digits[i]);
            const Surface image = glyph(digit);
            std::vector<std::string> others = letters;
            for (std::size_t j = 0; j < digits.size(); ++j)
                if (j != i) others.emplace_back(1, digits[j]);
            for (const std::string& other : others)
                EXPECT_GE(difference(image, glyph(other)), 2)
                    << "at size " << size << " the digit " << digit << " looks like " << other;
        }
    }
}

// The height of a capital in the face at `size`, in 960×540 pixels: the rows of "H" with ink.
int capital_height(int size, const std::string& face = "text") {
    // Rows are visited from top to bottom, so the first with ink fixes the top and the last one
    // seen is the bottom. Both are inclusive, hence the + 1: ink in rows 3 to 11 is 9 high. A
    // glyph without ink gives 0.
    const Surface h = assets::font(size, face).render("H", WHITE);
    int top = -1, bottom = -1;
    for (int y = 0; y < h.get_height(); ++y)
        for (int x = 0; x < h.get_width(); ++x)
            if (h.get_at(x, y).a > 127) {
                if (top < 0) top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Shown at 1920×1080, the game's picture is doubled: every size of the text face, the smallest
// side notes included, gives a capital of at least 18 screen pixels.
TEST_F(UiTest, EveryTextSizeShowsCapitalsOfEighteenPixelsAtTenEighty) {
    // 1080 / 540 = 2, so a capital of nine pixels in the game's own picture is just enough.
    constexpr int AT_1080 = 1080 / SCREEN_H;
    constexpr int GUIDELINE = 18;
    for (int size : TEXT_SIZES) {
        const int capital = capital_height(size) * AT_1080;
        // The measured heights go to the test's output, so that the room left above the guideline
        // can be read even when everything passes.
        std::printf("text face at %d: capital %d px at 1920x1080\n", size, capital);
        EXPECT_GE(capital, GUIDELINE) << size;
    }
    const int title = capital_height(64, "title") * AT_1080;
    std::printf("title face at 64: capital %d px at 1920x1080\n", title);
    EXPECT_GE(title, GUIDELINE);
}

TEST_F(UiTest, EmptyTextKeepsTheLineHeight) {
    const Surface image = outlined("", SMALL, WHITE);
    // No text is 0 wide, and the outline adds 2 on each side: 4 wide and the line's height plus 4.
    // Rows laid out by image height therefore do not collapse on an empty text.
    EXPECT_EQ(image.get_size(), std::make_pair(4, assets::font(SMALL).height() + 4));
    EXPECT_EQ(count_colour(image, image.get_rect(), Color{0, 0, 0, 0}), 4 * image.get_height());
}

TEST_F(UiTest, TextImagesAreCachedByEveryPartOfTheirKey) {
    const Surface a = outlined("cache key", SMALL, WHITE);
    // Equal ids mean that the stored image was handed out again. Each line below changes one part
    // of the key, the colour, the edge colour, the size or the face, and must get an image of its
    // own.
    EXPECT_EQ(outlined("cache key", SMALL, WHITE).id(), a.id());
    EXPECT_NE(outlined("cache key", SMALL, GOLD).id(), a.id());
    EXPECT_NE(outlined("cache key", SMALL, WHITE, GOLD).id(), a.id());
    EXPECT_NE(outlined("cache key", LARGE, WHITE).id(), a.id());
    EXPECT_NE(outlined("cache key", SMALL, WHITE, OUTLINE, "title").id(), a.id());
}

TEST_F(UiTest, TextCacheIsEmptiedPastSixHundredImages) {
    // This copy is held through the emptying below, to show that dropping the cache does not take
    // the image from those who still use it.
    const Surface kept = outlined("kept", SMALL, WHITE);
    const auto kept_size = kept.get_size();
    // Fill it up to 601 images; a cache that empties too early never gets there.
    for (int i = 0; i < 700 && text_cache_size() < TEXT_CACHE_LIMIT + 1; ++i)
        outlined("score " + std::to_string(i), SMALL, WHITE);
    // The loop goes by the cache's size and not by a count of texts, because earlier tests may
    // have left images in it. The limit is checked before storing, so 601 images can be held at
    // once.
    ASSERT_EQ(text_cache_size(), 601u);
    // A text already held is found without storing anything.
    outlined("score 0", SMALL, WHITE);
    EXPECT_EQ(text_cache_size(), 601u);
    // A new text finds the cache past its limit, empties it and stores itself, which leaves one
    // image.
    outlined("one more", SMALL, WHITE);
    EXPECT_EQ(text_cache_size(), 1u);
    // Images handed out before stay whole.
    EXPECT_EQ(kept.get_size(), kept_size);
    // The text is drawn again under a new id, as the cache no longer knows the image that is still
    // held here.
    EXPECT_NE(outlined("kept", SMALL, WHITE).id(), kept.id());
}

TEST_F(UiTest, TextPlacesTheNamedPointAndReturnsItsRect) {
    const Surface image = outlined("Волна 3/10", SMALL, WHITE);
    const std::pair<Anchor, Rect::Point> cases[] = {
        {Anchor::topleft, {12, 46}},       {Anchor::center, {480, 270}},
        {Anchor::midtop, {480, 10}},       {Anchor::midbottom, {480, 500}},
        {Anchor::midright, {318, 280}},    {Anchor::topright, {948, 10}},
        {Anchor::bottomright, {900, 530}},
    };
    for (const auto& [anchor, point] : cases) {
        screen.fill(BACKGROUND);
        const Rect r = text(screen, "Волна 3/10", Vector(point), SMALL, WHITE, anchor);
        // The returned rect is asked for the same named point, so an anchor that is off by half
        // the text's width or height is caught, rounding included.
        EXPECT_EQ(r.at(anchor), point);
        EXPECT_EQ(r.size(), image.get_size());
        EXPECT_TRUE(shows(screen, r.x(), r.y(), image));
    }
    // The number is written without a size or colour, so this also fixes the defaults: SMALL and
    // WHITE.
    const Rect number = text(screen, std::int64_t{3000}, {0, 0});
    EXPECT_EQ(number.size(), outlined("3000", SMALL, WHITE).get_size());
}

TEST_F(UiTest, BigScalesWithoutSmoothing) {
    const Surface& icon = assets::image("items/sword.png");
    const Surface doubled = big(icon);
    const Surface tripled = big(icon, 3);
    ASSERT_EQ(doubled.get_size(), std::make_pair(32, 32));
    ASSERT_EQ(tripled.get_size(), std::make_pair(48, 48));
    // Each source pixel becomes a square block. The samples lie at a corner of the block, the last
    // pixel when doubled and the top right one when tripled, because smoothing would show first
    // where two blocks meet.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(doubled.get_at(2 * x + 1, 2 * y + 1), icon.get_at(x, y));
            ASSERT_EQ(tripled.get_at(3 * x + 2, 3 * y), icon.get_at(x, y));
        }
}

TEST_F(UiTest, PanelIsEdgeRimAndFill) {
    const Rect r(100, 100, 60, 40);
    panel(screen, r, GOLD);
    const int y = r.centery();
    // Across the middle row the panel takes x 100 to 159: two pixels of edge, two of rim, the fill
    // from 104 to 155, then rim and edge again. Column 160 is the first one outside.
    const std::pair<int, Color> columns[] = {
        {99, BACKGROUND},   {100, PANEL_EDGE}, {101, PANEL_EDGE}, {102, PANEL_LIGHT},
        {103, PANEL_LIGHT}, {104, GOLD},       {155, GOLD},       {156, PANEL_LIGHT},
        {158, PANEL_EDGE},  {160, BACKGROUND}};
    for (const auto& [x, c] : columns) EXPECT_EQ(screen.get_at(x, y), c) << x;
    // Rounded corners: the very corner pixel stays untouched.
    EXPECT_EQ(screen.get_at(100, 100), BACKGROUND);
}

TEST_F(UiTest, DimBlendsTheVeilOverEverything) {
    screen.fill(Color{210, 108, 14});
    // The two ends of the scale come first: strength 0 leaves the picture alone and 255 replaces
    // it with the veil's colour.
    dim(screen, 0);
    EXPECT_EQ(screen.get_at(5, 5), (Color{210, 108, 14}));
    dim(screen, 255);
    EXPECT_EQ(screen.get_at(959, 539), VEIL);
    screen.fill(Color{210, 108, 14});
    dim(screen);
    const Color c = screen.get_at(480, 270);
    // 150/255 of the way to the veil colour, within SDL's blending error.
    EXPECT_NEAR(c.r, 210 - (210 - 10) * 150 / 255, 2);
    // In whole numbers red goes from 210 to 210 - 117 = 93 and green from 108 to 108 - 58 = 50,
    // with two either way left for blending.
    EXPECT_NEAR(c.g, 108 - (108 - 8) * 150 / 255, 2);
    EXPECT_EQ(screen.get_at(0, 539), c);
}

// ---- Menu -------------------------------------------------------------------------------

Menu four_rows() {
    return Menu({{"play", "Играть"},
                 {"controls", "Управление"},
                 {"settings", "Настройки"},
                 {"quit", "Выход"}},
                {480, 344});
}

Event key(Key k) {
    Event e;
    e.type = Event::Type::key_down;
    e.key = k;
    return e;
}

Event pointer(Event::Type type, double x, double y, int button = 1) {
    Event e;
    e.type = type;
    e.pos = {x, y};
    e.button = button;
    return e;
}

TEST_F(UiTest, MenuRowsAreCentredOnTheMenu) {
    std::vector<int> tops;
    // Four rows at a step of 40 are 160 high, so the first starts at 344 - 80 = 264, and a width
    // of 300 centred on 480 starts at 330. Eight pixels of each step are the gap, which leaves a
    // button 32 high.
    for (const Rect& r : four_rows().rects()) {
        EXPECT_EQ(r.x(), 330);
        EXPECT_EQ(r.size(), std::make_pair(300, 32));
        tops.push_back(r.y());
    }
    EXPECT_EQ(tops, (std::vector<int>{264, 304, 344, 384}));

    const Menu three({{"a", "A"}, {"b", "B"}, {"c", "C"}}, {480, 344});
    tops.clear();
    for (const Rect& r : three.rects()) tops.push_back(r.y());
    EXPECT_EQ(tops, (std::vector<int>{284, 324, 364}));

    // Odd sizes round down: 3 × 25 / 2 and 201 / 2.
    const Menu odd({{"a", "A"}, {"b", "B"}, {"c", "C"}}, {100, 100}, 201, 25);
    // The left edge is 100 - 100 = 0 and the top 100 - 37 = 63, and the height is the step of 25
    // less the gap of 8.
    EXPECT_EQ(odd.rects()[0], Rect(0, 63, 201, 17));
}

// The sound that the last menu event started, if any.
class MenuTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Without a sound device the pointer stays empty, and the menu tests still check rows and
        // choices.
        if (platform::open_audio()) audio = std::make_unique<Audio>();
    }
    void TearDown() override {
        // The sounds have to go before the base class takes down what they were loaded with.
        audio.reset();
        UiTest::TearDown();
    }
    std::optional<std::string> handle(Menu& menu, const Event& e) {
        // Every channel is silenced before the event, so whatever plays afterwards was started by
        // this event and not by the one before.
        if (audio && audio->enabled) Mix_HaltChannel(-1);
        Audio& sink = audio ? *audio : silent;
        return menu.handle(e, sink);
    }
    // Checks which sound the last event played; only possible with a sound device.
    void expect_sound(const char* name) {
        // Without a device this passes without checking anything.
        if (!audio || !audio->enabled) return;
        std::set<std::string> heard;
        // Asking to allocate -1 channels changes nothing and returns how many there are.
        for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
            // The mixer remembers a channel's last chunk after it has stopped, so a silent channel
            // must be skipped before its chunk is looked up.
            if (!Mix_Playing(ch)) continue;
            for (const auto& [sound, chunk] : audio->sounds())
                if (Mix_GetChunk(ch) == chunk) heard.insert(sound);
        }
        // The sets must be equal, so a second sound beside the expected one fails too. A null name
        // asks for silence.
        EXPECT_EQ(heard, name ? std::set<std::string>{name} : std::set<std::string>{});
    }
    std::unique_ptr<Audio> audio;
    Audio silent{0, 0};
};

TEST_F(MenuTest, KeysMoveRoundTheRowsAndAccept) {
    Menu menu = four_rows();
    struct Step {
        Key key;
        int index;
        std::optional<std::string> chosen;
        const char* sound;
    };
    // One menu goes through all the steps, so each index builds on the row before. Keys that
    // choose return the row's name and leave the index alone; left and escape mean nothing to a
    // column of rows and make no sound.
    const Step steps[] = {
        {Key::up, 3, std::nullopt, "menu_move"},    // from the first row to the last
        {Key::down, 0, std::nullopt, "menu_move"},  // and back round
        {Key::s, 1, std::nullopt, "menu_move"},
        {Key::down, 2, std::nullopt, "menu_move"},
        {Key::w, 1, std::nullopt, "menu_move"},
        {Key::enter, 1, "controls", "menu_accept"},
        {Key::space, 1, "controls", "menu_accept"},
        {Key::keypad_enter, 1, "controls", "menu_accept"},
        {Key::left, 1, std::nullopt, nullptr},
        {Key::escape, 1, std::nullopt, nullptr},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(handle(menu, key(s.key)), s.chosen) << static_cast<int>(s.key);
        EXPECT_EQ(menu.index, s.index) << static_cast<int>(s.key);
        expect_sound(s.sound);
    }
}

TEST_F(MenuTest, PointerActivatesRowsAndClicksChoose) {
    Menu menu = four_rows();
    // Rows: y 264-295, 304-335, 344-375, 384-415; x 330-629.
    EXPECT_EQ(handle(menu, pointer(Event::Type::mouse_motion, 400, 350)), std::nullopt);
    EXPECT_EQ(menu.index, 2);
    expect_sound("menu_move");
    handle(menu, pointer(Event::Type::mouse_motion, 629, 375));
    EXPECT_EQ(menu.index, 2);
    expect_sound(nullptr);  // moving within the active row is silent
    // Each point is just outside a row: the gap below the first, one pixel past the right edge,
    // one before the left edge, and one below the last row. The active row must stay what it was.
    for (const auto& [x, y] : {std::pair{480, 300}, {630, 270}, {329, 270}, {480, 416}}) {
        handle(menu, pointer(Event::Type::mouse_motion, x, y));
        EXPECT_EQ(menu.index, 2) << x << "," << y;
        expect_sound(nullptr);
    }
    // A click in the gap between two rows, or outside them, does nothing.
    EXPECT_EQ(handle(menu, pointer(Event::Type::mouse_down, 480, 299)), std::nullopt);
    EXPECT_EQ(handle(menu, pointer(Event::Type::mouse_down, 10, 10)), std::nullopt);
    EXPECT_EQ(menu.index, 2);
    expect_sound(nullptr);
    // The point is inside the first row, but button 3 neither chooses it nor makes it active.
    EXPECT_EQ(handle(menu, pointer(Event::Type::mouse_down, 480, 264, 3)), std::nullopt);
    expect_sound(nullptr);
    // A click chooses at once, without a move first.
    EXPECT_EQ(handle(menu, pointer(Event::Type::mouse_down, 330, 264)), "play");
    EXPECT_EQ(menu.index, 0);
    expect_sound("menu_accept");
    Event wheel;
    wheel.type = Event::Type::mouse_wheel;
    wheel.wheel = 1;
    EXPECT_EQ(handle(menu, wheel), std::nullopt);
    EXPECT_EQ(menu.index, 0);
}

TEST_F(MenuTest, ARowLiesAcrossTheScreenAndStepsSideways) {
    Menu row({{"back", "Back"}, {"watch", "Watch"}, {"download", "Download"}}, {480, 502}, 260, 40,
             Menu::Layout::row);
    // 3 × 260 + 2 × 16 = 812 wide, centred: 74 to 885; 32 high round y 502.
    std::vector<Rect> expected;
    // The step is a button and a gap, 260 + 16 = 276: 74, 350, 626.
    for (int left : {74, 350, 626}) expected.emplace_back(left, 486, 260, 32);
    EXPECT_EQ(row.rects(), expected);

    // The arrows across, the arrows up and down and the letter keys all step through the row, and
    // it wraps: left from the first button gives the third, and right from there gives the first
    // again.
    const std::pair<Key, int> steps[] = {{Key::left, 2},  {Key::right, 0}, {Key::d, 1},
                                         {Key::a, 0},     {Key::down, 1},  {Key::w, 0},
                                         {Key::escape, 0}};
    for (const auto& [k, index] : steps) {
        EXPECT_EQ(handle(row, key(k)), std::nullopt) << static_cast<int>(k);
        EXPECT_EQ(row.index, index) << static_cast<int>(k);
    }
    EXPECT_EQ(handle(row, pointer(Event::Type::mouse_down, 700, 500)), "download");
    // The first button ends at 333 and the second begins at 350, so 340 hits neither.
    EXPECT_EQ(handle(row, pointer(Event::Type::mouse_down, 340, 500)), std::nullopt);  // the gap
}

TEST_F(UiTest, ARowDrawsNoMarkerBesideItsButtons) {
    const Menu row({{"a", "A"}, {"b", "B"}}, {480, 300}, 200, 40, Menu::Layout::row);
    row.draw(screen);
    const Rect first = row.rects()[0];
    // Shows that the active label is drawn in this very colour, without which the empty strip
    // checked next would prove nothing.
    EXPECT_GT(count_colour(screen, first, GOLD), 0);  // the active label
    EXPECT_EQ(count_colour(screen, Rect(first.left() - 40, first.top(), 40, first.height()), GOLD),
              0);
}

TEST_F(UiTest, MenuDrawsTheActiveRowHighlightedWithItsMarker) {
    Menu menu = four_rows();
    menu.index = 1;
    menu.draw(screen);
    const std::vector<Rect> rows = menu.rects();
    for (int i = 0; i < 4; ++i) {
        const Rect& r = rows[i];
        const bool active = i == 1;
        // The three probes step inwards from the left: the edge at 0, the rim at 2, the fill at 5.
        // The fill alone changes with the active row.
        EXPECT_EQ(screen.get_at(r.left(), r.centery()), PANEL_EDGE);
        EXPECT_EQ(screen.get_at(r.left() + 2, r.centery()), PANEL_LIGHT);
        EXPECT_EQ(screen.get_at(r.left() + 5, r.centery()), active ? ACTIVE : PANEL) << i;
        // The label in gold or white, and the marker only beside the active row.
        EXPECT_EQ(count_colour(screen, r, GOLD) > 0, active) << i;
        EXPECT_EQ(count_colour(screen, r, WHITE) > 0, !active) << i;
        const Rect beside(r.left() - 40, r.top(), 40, r.height());
        EXPECT_EQ(count_colour(screen, beside, GOLD) > 0, active) << i;
    }
    // The marker's right middle stands 12 pixels before the active row, level with its centre.
    const Rect marker = outlined(">", SMALL, GOLD)
                            .get_rect_at(Anchor::midright, rows[1].left() - 12, rows[1].centery());
    EXPECT_TRUE(shows(screen, marker.x(), marker.y(), outlined(">", SMALL, GOLD)));
}

// ---- Heads-up display -------------------------------------------------------------------

TEST_F(UiTest, HeartsShowQuartersLeftToRight) {
    const auto frames = assets::strip("ui/hearts.png", 16);
    ASSERT_EQ(frames.size(), 5u);
    struct Case {
        int hp, max_hp;
        std::vector<int> shown;
    };
    // The number of hearts is the maximum divided by four and rounded down, so 14 gives three.
    // Health is then handed out four quarters at a time from the left: 7 fills the first heart,
    // gives three quarters to the second and leaves the third empty. Below zero counts as zero.
    const Case cases[] = {
        {7, 12, {4, 3, 0}}, {12, 12, {4, 4, 4}}, {0, 12, {0, 0, 0}},
        {-3, 8, {0, 0}},    {20, 8, {4, 4}},  // more than the maximum never shows an extra heart
        {5, 14, {4, 1, 0}},                   // a partial maximum heart is not drawn
    };
    for (const Case& c : cases) {
        screen.fill(BACKGROUND);
        draw_hearts(screen, c.hp, c.max_hp, {12, 10});
        // Doubled frames are 32 wide at a pitch of 26: each overlaps the next a little.
        Surface expected = Surface::opaque(SCREEN_W, SCREEN_H);
        expected.fill(BACKGROUND);
        for (int i = 0; i < static_cast<int>(c.shown.size()); ++i)
            expected.blit(big(frames[c.shown[i]]), 12 + 26 * i, 10);
        // The whole screen is compared, so a heart too many or one drawn elsewhere fails as well.
        EXPECT_TRUE(shows(screen, 0, 0, expected)) << c.hp << "/" << c.max_hp;
    }
    // Each quarter count has its own picture, so the comparisons above tell them apart.
    for (int a = 0; a < 5; ++a)
        for (int b = a + 1; b < 5; ++b) {
            int differ = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    differ += frames[a].get_at(x, y) != frames[b].get_at(x, y);
            EXPECT_GT(differ, 0) << a << " " << b;
        }
}

TEST_F(UiTest, BarFillRoundsHalvesToEven) {
    struct Case {
        int inner;
        double ratio;
        int filled;
    };
    // The filled width is the ratio times the inner width, held between 0 and the full width.
    // Halves go to the even number: 125 × 0.5 = 62.5 gives 62, and 127 × 0.5 = 63.5 gives 64. Near
    // zero, 124 × 0.004 = 0.496 gives nothing and 124 × 0.005 = 0.62 gives one pixel.
    const Case cases[] = {{124, 0.5, 62}, {124, 1.7, 124}, {124, 1.0, 124},
                          {124, 0.0, 0},  {124, -0.4, 0},  {125, 0.5, 62},
                          {127, 0.5, 64}, {124, 0.004, 0}, {124, 0.005, 1}};
    for (const Case& c : cases) {
        screen.fill(BACKGROUND);
        // A border of two pixels on each side is why the bar is 4 wider than its inner part and 12
        // high for 8 rows of fill.
        const Rect r(80, 52, c.inner + 4, 12);
        bar(screen, r, c.ratio, BLUE);
        // The row is counted across the whole screen, so a ratio of 1.7 that ran out of the bar
        // would be noticed.
        EXPECT_EQ(count_colour(screen, Rect(0, 58, SCREEN_W, 1), BLUE), c.filled)
            << c.inner << " " << c.ratio;
        EXPECT_EQ(count_colour(screen, r.inflate(-4, -4), BLUE), c.filled * 8);
        EXPECT_EQ(screen.get_at(80, 58), BLACK);
        EXPECT_EQ(screen.get_at(81, 52), BLACK);
        // The first pixel after the fill is the bar's background, or the right border when the bar
        // is full.
        EXPECT_EQ(screen.get_at(82 + c.filled, 58), c.filled < c.inner ? BAR_BACK : BLACK);
    }
}

TEST_F(UiTest, WeaponSlotsHighlightTheCurrentWeapon) {
    const std::vector<WeaponId> weapons = {WeaponId::sword, WeaponId::lance, WeaponId::wand};
    draw_weapon_slots(screen, weapons, WeaponId::lance, {12, 474});
    for (int i = 0; i < 3; ++i) {
        const Rect slot(12 + 44 * i, 474, 40, 52);
        const bool current = i == 1;
        // Slots are 40 wide and 44 apart, so the pixel to the left of each one has to be bare.
        EXPECT_EQ(screen.get_at(slot.left() - 1, slot.centery()), BACKGROUND) << i;
        EXPECT_EQ(screen.get_at(slot.left(), slot.centery()), PANEL_EDGE) << i;
        EXPECT_EQ(screen.get_at(slot.centerx(), slot.top() + 2), current ? GOLD : PANEL_LIGHT);
        EXPECT_EQ(screen.get_at(slot.centerx(), slot.top() + 5), current ? ACTIVE : PANEL);
        // The doubled icon stands in the slot's middle; the number, drawn last, may cover
        // its lower right corner.
        const Surface number = outlined(std::to_string(i + 1), SMALL, GREY);
        const Rect where =
            number.get_rect_at(Anchor::bottomright, slot.right() - 3, slot.bottom() + 2);
        const Surface doubled =
            big(assets::image("items/" + std::string(name(weapons[i])) + ".png"));
        int opaque = 0, drawn = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The icon is 32 wide and high, so -16 centres it across, while -18 puts it two
                // pixels above the slot's middle.
                const int sx = slot.centerx() - 16 + x, sy = slot.centery() - 18 + y;
                // Clear and half clear icon pixels blend with the slot, and those under the number
                // may be covered, so neither can be compared.
                if (doubled.get_at(x, y).a != 255 || where.collidepoint(sx, sy)) continue;
                ++opaque;
                drawn += screen.get_at(sx, sy) == doubled.get_at(x, y);
            }
        // A count of solid pixels keeps the next check from passing on an icon that is nearly all
        // clear or hidden.
        EXPECT_GT(opaque, 20) << weapons[i];
        EXPECT_EQ(drawn, opaque) << weapons[i];
        EXPECT_EQ(count_colour(screen, where, GREY), count_colour(number, number.get_rect(), GREY));
    }
}

// Another asset folder named after the widgets have drawn: one-colour hearts and sword, and the
// title face's file under the text face's name.
class OtherAssetsTest : public UiTest {
  protected:
    static constexpr Color HEART_COLOUR{200, 10, 10};
    static constexpr Color SWORD_COLOUR{10, 200, 10};

    void SetUp() override {
        UiTest::SetUp();
        if (HasFatalFailure()) return;
        // mkdtemp writes the unique ending into the very characters it is given, so the string
        // must be writable, and the folder's name is known only after the call.
        std::string name = (fs::temp_directory_path() / "vontrel-ui-XXXXXX").string();
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        dir = name;
        fs::create_directories(dir / "images" / "ui");
        fs::create_directories(dir / "images" / "items");
        fs::create_directories(dir / "fonts");
        // The strip must keep the layout of the real one, five frames of 16 pixels in a row, for
        // the code that cuts it to find every heart.
        write_plain("ui/hearts.png", 5 * 16, 16, HEART_COLOUR);
        write_plain("items/sword.png", 16, 16, SWORD_COLOUR);
        fs::copy_file(fs::path(default_asset_root()) / "fonts" / assets::FONTS.at("title"),
                      dir / "fonts" / assets::FONTS.at("text"));
    }
    void TearDown() override {
        // The root is put back before the folder is deleted, as later tests in the same process
        // draw with the real assets.
        assets::set_root(default_asset_root());
        fs::remove_all(dir);
        UiTest::TearDown();
    }
    void write_plain(const std::string& name, int w, int h, Color colour) {
        Surface s = Surface::opaque(w, h);
        s.fill(colour);
        ASSERT_EQ(IMG_SavePNG(s.sdl(), (dir / "images" / name).c_str()), 0);
    }

    fs::path dir;
};

TEST_F(OtherAssetsTest, WidgetsDrawWithTheCurrentFolderNotImagesKeptFromTheOneBefore) {
    const std::vector<WeaponId> sword = {WeaponId::sword};
    const Rect slot(12, 474, 40, 52);
    const Vector heart_at{12, 10};
    // Drawn once from the real folder, so that every kept image is there.
    draw_hearts(screen, 4, 4, heart_at);
    draw_weapon_slots(screen, sword, WeaponId::sword, {double(slot.x()), double(slot.y())});
    // Measured while the real folder is still in use, to be set against the size the other face
    // gives.
    const auto real_size = outlined("Ab", SMALL, WHITE).get_size();

    assets::set_root(dir.string());
    const auto [w, h] = assets::font(SMALL).size("Ab");
    const int edge = 2 * outline_width(SMALL);
    // If both faces gave the same size, an image left over from the first folder would pass the
    // next check unnoticed.
    ASSERT_NE(std::make_pair(w + edge, h + edge), real_size) << "the faces must tell apart";
    EXPECT_EQ(outlined("Ab", SMALL, WHITE).get_size(), std::make_pair(w + edge, h + edge));
    screen.fill(BACKGROUND);
    draw_hearts(screen, 4, 4, heart_at);
    // 16 pixels in is the middle of the heart, which is 32 wide once doubled.
    EXPECT_EQ(screen.get_at(int(heart_at.x) + 16, int(heart_at.y) + 16), HEART_COLOUR);
    draw_weapon_slots(screen, sword, WeaponId::sword, {double(slot.x()), double(slot.y())});
    // The icon's centre lies two pixels above the slot's middle, hence the - 2.
    EXPECT_EQ(screen.get_at(slot.centerx(), slot.centery() - 2), SWORD_COLOUR);
}

// ---- Upgrade cards ----------------------------------------------------------------------

TEST_F(UiTest, CardRowIsCentredOnTheScreen) {
    // Cards are 232 wide with 24 between them. Three take 3 × 232 + 2 × 24 = 744 of the 960
    // pixels, so the first starts at (960 - 744) / 2 = 108 and the next ones 256 further each. No
    // cards give an empty row.
    const std::pair<int, std::vector<int>> cases[] = {
        {3, {108, 364, 620}}, {2, {236, 492}}, {1, {364}}, {0, {}}};
    for (const auto& [count, lefts] : cases) {
        std::vector<int> got;
        for (const Rect& r : card_rects(count)) {
            EXPECT_EQ(r.top(), 170);
            EXPECT_EQ(r.size(), std::make_pair(232, 240));
            got.push_back(r.left());
        }
        EXPECT_EQ(got, lefts) << count;
    }
    EXPECT_EQ(card_rects().size(), 3u);
}

TEST_F(UiTest, SelectedCardStandsHigherAndEverythingStaysInside) {
    for (const char* code : {"ru", "en"}) {
        screen.fill(BACKGROUND);
        const Lang lang(code);
        const std::vector<UpgradeId> keys = {UpgradeId::vampire, UpgradeId::wand, UpgradeId::lance};
        draw_cards(screen, keys, lang, 1);
        std::vector<Rect> drawn = card_rects(3);
        // card_rects gives the resting places; the selected card is drawn six pixels above its
        // own.
        drawn[1].move_ip(0, -6);
        for (int i = 0; i < 3; ++i) {
            const Rect& r = drawn[i];
            const bool selected = i == 1;
            // The pixels on both sides of the top and the bottom edge are probed, so a card that
            // is one pixel too high, too low or too tall is caught.
            EXPECT_EQ(screen.get_at(r.centerx(), r.top() - 1), BACKGROUND) << code << i;
            EXPECT_EQ(screen.get_at(r.centerx(), r.top()), PANEL_EDGE) << code << i;
            EXPECT_EQ(screen.get_at(r.centerx(), r.bottom() - 1), PANEL_EDGE) << code << i;
            EXPECT_EQ(screen.get_at(r.centerx(), r.bottom()), BACKGROUND) << code << i;
            EXPECT_EQ(screen.get_at(r.left() + 2, r.centery()), selected ? GOLD : PANEL_LIGHT);
            EXPECT_EQ(screen.get_at(r.left() + 5, r.centery()), selected ? ACTIVE : PANEL);
            // Below the icon: the title in gold, the description's lines in white and the
            // number in grey, on the card's fill. Lines overlap a little, later ones on top.
            const auto [title, description] = lang.upgrade(keys[i]);
            // (Clear of the fill's rounded corners.)
            const Rect lower(r.left() + 8, r.top() + 100, r.width() - 16, r.height() - 108);
            Surface expected = Surface::opaque(lower.w(), lower.h());
            expected.fill(selected ? ACTIVE : PANEL);
            // Positions below are given as on the screen and are moved here to the strip's own
            // corner.
            auto place = [&](const Surface& image, Anchor anchor, int x, int y) {
                expected.blit(image, image.get_rect_at(anchor, x - lower.x(), y - lower.y()));
            };
            // Title, description lines and number are placed in the order in which the card draws
            // them. Where two images overlap the later one wins, so another order would give other
            // pixels.
            place(outlined(title, SMALL, GOLD), Anchor::midtop, r.centerx(), r.top() + 118);
            const auto lines = wrap(description, 20);
            for (int j = 0; j < static_cast<int>(lines.size()); ++j)
                place(outlined(lines[j], SMALL, WHITE), Anchor::midtop, r.centerx(),
                      r.top() + 152 + 22 * j);
            place(outlined(std::to_string(i + 1), SMALL, GREY), Anchor::midbottom, r.centerx(),
                  r.bottom() - 8);
            EXPECT_TRUE(shows(screen, lower.x(), lower.y(), expected)) << code << " " << i;
        }
        // Nothing is drawn outside the cards.
        int outside = 0;
        for (int y = 0; y < SCREEN_H; ++y)
            for (int x = 0; x < SCREEN_W; ++x) {
                // The cards' real places are tested, the raised one included, so the six pixels it
                // leaves free at the bottom count as outside.
                bool inside = false;
                for (const Rect& r : drawn) inside = inside || r.collidepoint(x, y);
                outside += !inside && screen.get_at(x, y) != BACKGROUND;
            }
        EXPECT_EQ(outside, 0) << code;
    }
}

TEST_F(UiTest, EveryCardTextFitsItsCard) {
    // Lines start at 152 and the number's image begins near 205, so two lines fit; the inner
    // width is 224.
    const Rect probe = card_rects(1)[0];
    // The number stands 8 pixels above the card's bottom, so its top is the limit the last line of
    // the description must not cross.
    const int number_top = probe.bottom() - 8 - outlined("1", SMALL, GREY).get_height();
    for (const char* code : {"ru", "en"}) {
        const Lang lang(code);
        for (const Upgrade& card : POOL) {
            const auto [title, description] = lang.upgrade(card.id);
            EXPECT_LE(outlined(title, SMALL, GOLD).get_width(), 224) << title;
            const auto lines = wrap(description, 20);
            // Fatal, because an empty list has no last line, and its size less one would wrap
            // round to a huge number.
            ASSERT_FALSE(lines.empty()) << card.name;
            const int last_bottom = probe.top() + 152 + 22 * int(lines.size() - 1) +
                                    outlined(lines.back(), SMALL, WHITE).get_height();
            EXPECT_LE(last_bottom, number_top) << description;
            for (const std::string& line : lines)
                EXPECT_LE(outlined(line, SMALL, WHITE).get_width(), 224) << line;
        }
    }
}

TEST(Wrap, BreaksBetweenWordsCountingCharacters) {
    using Lines = std::vector<std::string>;
    // A word joins the line while the sum stays within the width: "шанс вылечиться за" has 18
    // characters, and a space and "победу" would make 25. A word longer than the width stands
    // alone and whole, runs of blanks shrink to one space, and text without words gives no lines
    // at all, not one empty line.
    const std::pair<std::pair<const char*, int>, Lines> cases[] = {
        // Counted in bytes this Russian text would break after its first word.
        {{"шанс вылечиться за победу", 20}, {"шанс вылечиться за", "победу"}},
        {{"+1 сердце и лечение", 20}, {"+1 сердце и лечение"}},
        {{"ab cd ef", 5}, {"ab cd", "ef"}},  // a line may reach the width exactly
        {{"ab cdef", 5}, {"ab", "cdef"}},
        {{"x overlongword y", 4}, {"x", "overlongword", "y"}},
        {{"  a \t b\n\nc  ", 20}, {"a b c"}},
        {{"", 20}, {}},
        {{" \t\n ", 20}, {}},
    };
    for (const auto& [input, lines] : cases)
        EXPECT_EQ(wrap(input.first, input.second), lines) << input.first;
}

TEST_F(UiTest, WrapToKeepsEveryLineWithinThePixelsWithTheFewestLines) {
    // The room is measured on the drawn image, outline included, so that the exact fit and the
    // case one pixel short stay right whatever the font.
    const int wide = outlined("not sent, goes later", SMALL, WHITE).get_width();
    struct Case {
        const char* value;
        int pixels;
        std::size_t lines;
    };
    const Case cases[] = {
        {"not sent, goes later", wide, 1},      // a line exactly as wide as the room
        {"not sent, goes later", wide - 1, 2},  // a pixel less: two lines
        {"не отправлен, уйдёт позже", 150, 2},
        {"未发送，稍后再发", 60, 2},  // Chinese parts between characters
        {"x overlongword y", 40, 3},  // the long word stands alone, even too wide
        {"", 100, 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = wrap_to(c.value, c.pixels);
        EXPECT_EQ(lines.size(), c.lines) << c.value << " in " << c.pixels;
        // A word wider than the room is left whole, so it is the one line excused from the limit.
        for (const std::string& line : lines)
            if (line != "overlongword") {
                EXPECT_LE(outlined(line, SMALL, WHITE).get_width(), c.pixels) << line;
            }
    }
}

TEST(Wrap, BreaksChineseBetweenCharactersButNotBeforeClosingMarks) {
    using Lines = std::vector<std::string>;
    // With a width of 4, 波 would fit on the first line, but the comma would then open the second,
    // so both move down together. With a width of 3 the opening bracket would fit after 点击, yet it
    // may not end a line and goes on with 鼠; the closing one then takes 标 with it.
    const std::pair<std::pair<const char*, int>, Lines> cases[] = {
        // No spaces: any two characters may part.
        {{"坚持十波攻击打败红色武士", 5}, {"坚持十波攻", "击打败红色", "武士"}},
        // A comma or a full stop stays with the character before it, even past the width.
        {{"坚持十波，打败武士。", 4}, {"坚持十", "波，打败", "武士。"}},
        {{"敌人：三", 2}, {"敌", "人：", "三"}},
        // An opening bracket goes to the next line with what it opens.
        {{"点击（鼠标）", 3}, {"点击", "（鼠", "标）"}},
        // Latin words among Chinese keep their spaces and break only between words.
        {{"按 Enter 或点击选择", 8}, {"按 Enter", "或点击选择"}},
        {{"第10波开始", 3}, {"第10", "波开始"}},
        // Latin alone is wrapped as before, a long word left whole.
        {{"x overlongword y", 4}, {"x", "overlongword", "y"}},
        {{"Überlebe zehn Wellen", 10}, {"Überlebe", "zehn", "Wellen"}},
    };
    for (const auto& [input, lines] : cases)
        EXPECT_EQ(wrap(input.first, input.second), lines) << input.first;
}

TEST(Wrap, NeverSplitsACharacterAndLosesNothing) {
    // The text has no spaces, as wrapping drops those at a break; without them the joined lines
    // must equal the text byte for byte.
    const std::string text = "坚持十波攻击，打败红色武士！按1、2、3选择。";
    // The narrowest widths matter most: at 1 a character and its closing mark do not fit, yet
    // nothing may be lost, split or left as an empty line.
    for (int width = 1; width <= 12; ++width) {
        std::string joined;
        for (const std::string& line : wrap(text, width)) {
            ASSERT_FALSE(line.empty());
            // Each line is whole characters: every sequence in it is complete.
            for (std::size_t i = 0; i < line.size();) {
                const auto [c, next] = next_char(line, i);
                // A whole character beyond ASCII takes at least two bytes, so a value from 0x80 up
                // that moved on by one byte means its sequence was cut.
                EXPECT_FALSE(c >= 0x80 && next == i + 1) << "a broken sequence in " << line;
                i = next;
            }
            joined += line;
        }
        EXPECT_EQ(joined, text) << width;
    }
}

}  // namespace
}  // namespace vontrel
