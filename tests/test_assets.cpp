/*
 * Checks the picture, font and sound loading against real files decoded by SDL. The fixture gives
 * a test a scratch folder, and a test can point the process-wide asset root at it after writing
 * small sheets or copying in a few sounds. The pixels of a written sheet encode their own
 * position, so a cut can be traced back to its place. Tests that leave the root alone read the
 * shipped assets, which works because TearDown restores the default root. Tests that need the
 * mixer skip themselves when the dummy device did not open.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "headless.h"
#include "platform/platform.h"
#include "view/assets.h"
#include "view/audio.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

// Every test of this file starts SDL headless, with the dummy sound device open.
class AssetTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // A fatal failure in the base only returns from its own SetUp, so it has to be checked
        // before going on.
        if (HasFatalFailure()) return;
        // The result is kept and not asserted, so the picture and font tests still run on a
        // machine without the dummy device.
        audio_open = platform::open_audio();
        dir = fs::temp_directory_path() / ("vontrel-assets-" + std::to_string(::getpid()));
        // The name depends only on the process id, so tests of one process reuse it and leftovers
        // must go before the folders are made.
        fs::remove_all(dir);
        fs::create_directories(dir / "images" / "tiles");
        fs::create_directories(dir / "sounds");
    }
    void TearDown() override {
        // The root outlives the test. It is put back before the folder is deleted, since later
        // tests read the shipped assets without setting it.
        assets::set_root(default_asset_root());
        fs::remove_all(dir);
        HeadlessTest::TearDown();
    }
    // Writes a sheet whose pixel (x, y) has red x, green y and the given alpha.
    void write_sheet(const std::string& name, int w, int h, int alpha = 255) {
        // Coordinates are cut to eight bits: on a sheet 320 wide, column 256 has red 0 again, like
        // column 0.
        Surface s = Surface::transparent(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                s.set_at(x, y,
                         Color{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7,
                               static_cast<std::uint8_t>(alpha)});
        // The target folder must already exist, which is why SetUp makes images/tiles. A failure
        // here only leaves this helper, not the calling test.
        ASSERT_EQ(IMG_SavePNG(s.sdl(), (dir / "images" / name).c_str()), 0);
    }
    fs::path dir;
    bool audio_open = false;
};

TEST_F(AssetTest, StripsCutWholeFramesFromTheLeft) {
    write_sheet("wide.png", 100, 10);
    write_sheet("narrow.png", 20, 10);
    assets::set_root(dir.string());
    // 100 / 32 gives 3 whole frames. The last one starts at column 64, so its pixel (0, 3) has red
    // 64 and green 3. A sheet narrower than one frame gives an empty list, not an error.
    const auto frames = assets::strip("wide.png", 32);
    ASSERT_EQ(frames.size(), 3u);  // the 4 rightmost columns are never shown
    EXPECT_EQ(frames[2].get_size(), std::make_pair(32, 10));
    EXPECT_EQ(frames[2].get_at(0, 3), (Color{64, 3, 7, 255}));
    EXPECT_TRUE(assets::strip("narrow.png", 32).empty());
}

TEST_F(AssetTest, ImagesAreSharedAndCutsAreViewsOfThem) {
    write_sheet("tiles/nature.png", 320, 208);
    assets::set_root(dir.string());
    const Surface& a = assets::image("tiles/nature.png");
    EXPECT_EQ(a.id(), assets::image("tiles/nature.png").id());
    // Column, row, width and height are counted in tiles of 16 pixels, so this cut starts at (256,
    // 0) and measures 32 by 32. Two calls give two views with different ids.
    const Surface t1 = assets::tile("nature.png", 16, 0, 2, 2);
    const Surface t2 = assets::tile("nature.png", 16, 0, 2, 2);
    EXPECT_NE(t1.id(), t2.id());
    EXPECT_EQ(t1.get_size(), std::make_pair(32, 32));
    EXPECT_EQ(t1.get_at(0, 0), a.get_at(256, 0));
    // A view shares the sheet's pixels.
    Surface sheet = a;
    // Sheet pixel (257, 1) is pixel (1, 1) of a cut that starts at column 256. The change shows in
    // t2 although t2 was cut before it.
    sheet.set_at(257, 1, Color{1, 2, 3, 255});
    EXPECT_EQ(t2.get_at(1, 1), (Color{1, 2, 3, 255}));
    // The sheet has 320 / 16 = 20 columns, numbered 0 to 19, so a cut two tiles wide from column
    // 19 runs past its edge.
    EXPECT_THROW(assets::tile("nature.png", 19, 12, 2, 1), AssetError);
}

TEST_F(AssetTest, MissingFilesAreNamedInTheError) {
    assets::set_root(dir.string());
    // Caught by hand and not with EXPECT_THROW, because the message has to be read.
    try {
        assets::image("chars/nobody.png");
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("chars/nobody.png"), std::string::npos);
    }
    // The scratch root has no fonts folder, so even the default face is missing.
    EXPECT_THROW(assets::font(20), AssetError);
    EXPECT_THROW(assets::font(20, "no-such-face"), AssetError);
    EXPECT_THROW(assets::load_catalogue(), AssetError);
}

TEST_F(AssetTest, PicturesDecodedAheadAnswerOnlyForTheRootTheyCameFrom) {
    // Decoded ahead from an empty folder, then the real one is named: every picture loads.
    assets::set_root(dir.string());
    // The decoding starts from the root that is set at this moment, and the root is changed while
    // its results may still be pending.
    assets::start_loading_catalogue();
    assets::set_root(default_asset_root());
    ASSERT_NO_THROW(assets::load_catalogue());
    EXPECT_EQ(assets::image("chars/player.png").get_size(), std::make_pair(64, 112));

    // The other way round, nothing of the real folder answers for the empty one, and the
    // missing picture is named as when nothing was decoded ahead.
    assets::set_root(default_asset_root());
    assets::start_loading_catalogue();
    assets::set_root(dir.string());
    try {
        assets::load_catalogue();
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("chars/player.png"), std::string::npos) << e.what();
    }

    // A broken picture decoded ahead is named too.
    fs::copy(fs::path(default_asset_root()) / "images", dir / "images",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    { std::ofstream(dir / "images" / "fx" / "arc.png") << "not a picture"; }
    // The shipped pictures were copied in first, so arc.png is the only broken one. The root must
    // be set before the decoding starts, or the broken copy would not be read ahead.
    assets::set_root(dir.string());
    assets::start_loading_catalogue();
    try {
        assets::load_catalogue();
        FAIL() << "no error";
    } catch (const AssetError& e) {
        EXPECT_NE(std::string(e.what()).find("fx/arc.png"), std::string::npos) << e.what();
    }
}

TEST_F(AssetTest, SilhouettesSplitAlphaAt128AndAreCachedPerImage) {
    Surface s = Surface::transparent(3, 1);
    s.set_at(0, 0, Color{10, 20, 30, 127});
    s.set_at(1, 0, Color{10, 20, 30, 128});
    s.set_at(2, 0, Color{10, 20, 30, 255});
    // Alpha 127 becomes fully transparent, while 128 and 255 become opaque white. The original
    // colours play no part.
    const Surface& w = assets::white(s);
    EXPECT_EQ(w.get_at(0, 0), (Color{0, 0, 0, 0}));
    EXPECT_EQ(w.get_at(1, 0), (Color{255, 255, 255, 255}));
    EXPECT_EQ(w.get_at(2, 0), (Color{255, 255, 255, 255}));
    // The same id means that the second call returned the cached silhouette and did not build
    // another.
    EXPECT_EQ(assets::white(s).id(), w.id());
    // The silhouette of a silhouette shows the same shape.
    const Surface& ww = assets::white(w);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(ww.get_at(x, 0), w.get_at(x, 0));
    // A copy is another image with a silhouette of its own.
    EXPECT_NE(assets::white(s.copy()).id(), w.id());
}

TEST_F(AssetTest, FontsAreCachedBySizeAndFace) {
    // Addresses are compared: the same object must come back, with "text" as the face when none is
    // named.
    EXPECT_EQ(&assets::font(20), &assets::font(20, "text"));
    EXPECT_NE(&assets::font(64, "title"), &assets::font(64, "text"));
    const Surface text = assets::font(20).render("Начать — ёЁ", WHITE);
    EXPECT_TRUE(text.has_alpha());
    EXPECT_GT(text.get_width(), 40);
    // Two colours only: the text's own and full transparency.
    std::set<std::pair<int, int>> alphas;
    for (int y = 0; y < text.get_height(); ++y)
        for (int x = 0; x < text.get_width(); ++x) alphas.insert({text.get_at(x, y).a, 0});
    // Only the alpha goes into the set, as the second number is always 0. Two values mean that
    // letters have hard edges; smoothed ones would add levels in between.
    EXPECT_EQ(alphas.size(), 2u);
}

TEST_F(AssetTest, EveryCatalogueImageKeepsItsLayout) {
    ASSERT_NO_THROW(assets::load_catalogue());
    // 64 by 112 is four facings of 16 pixels across and seven rows of 16 down.
    for (const char* name : {"player.png", "ninja.png", "skeleton.png"}) {
        EXPECT_EQ(assets::image(std::string("chars/") + name).get_size(), std::make_pair(64, 112))
            << name;
        const auto set = assets::character(name);
        const Surface& sheet = assets::image(std::string("chars/") + name);
        for (Facing facing : FACINGS) {
            EXPECT_EQ(set[facing].walk.size(), 4u);
            EXPECT_EQ(set[facing].attack.size(), 1u);
            EXPECT_EQ(set[facing].walk[0].get_size(), std::make_pair(16, 16));
            // Each facing is cut from its own sheet column: walk rows 0-3, the attack row 4.
            const int column = static_cast<int>(facing) * 16;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    // walk[1] is row 1, so it starts at y = 16, and the attack row 4 starts at 4 *
                    // 16 = 64. The order of the Facing values must match the order of the sheet's
                    // columns.
                    ASSERT_EQ(set[facing].walk[1].get_at(x, y), sheet.get_at(column + x, 16 + y));
                    ASSERT_EQ(set[facing].attack[0].get_at(x, y), sheet.get_at(column + x, 64 + y));
                }
        }
        // Rows 5 and 6 are unused and stay transparent.
        for (int y = 80; y < 112; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(sheet.get_at(x, y).a, 0) << name << " " << x << "," << y;
    }
    for (const char* name : {"slime.png", "bat.png"}) {
        EXPECT_EQ(assets::image(std::string("chars/") + name).get_size(), std::make_pair(64, 64))
            << name;
        for (const auto& column : assets::monster(name)) EXPECT_EQ(column.walk.size(), 4u);
    }
    // strip() silently drops columns that do not fill a frame, so a sheet exported at the wrong
    // width would go unnoticed. The remainder check below catches that.
    struct StripRule {
        const char* name;
        int width;
        std::size_t min_frames;
    };
    // The type named on the first row fixes the element type of the list, so the other rows can be
    // bare braces.
    for (const StripRule& r : {StripRule{"chars/cyclop_walk.png", 50, 6},
                               {"chars/cyclop_hit.png", 50, 1},
                               {"chars/boss_walk.png", 96, 1},
                               {"chars/boss_idle.png", 96, 1},
                               {"chars/boss_hit.png", 96, 1},
                               {"chars/boss_attack_l.png", 96, 1},
                               {"chars/boss_attack_r.png", 96, 1},
                               {"chars/boss_charge_l.png", 96, 1},
                               {"chars/boss_charge_r.png", 96, 1},
                               {"fx/smoke.png", 32, 1},
                               {"fx/arc.png", 38, 3},
                               {"fx/energy_ball.png", 16, 1},
                               {"fx/shuriken.png", 16, 1},
                               {"fx/rock.png", 16, 1},
                               {"ui/hearts.png", 16, 5}}) {
        const auto frames = assets::strip(r.name, r.width);
        EXPECT_GE(frames.size(), r.min_frames) << r.name;
        EXPECT_EQ(assets::image(r.name).get_width() % r.width, 0)
            << r.name << " leaves a remainder";
    }
    // Hearts: frame q shows q quarters filled, so each frame has more colour than the last
    // and the empty heart is not blank.
    const auto hearts = assets::strip("ui/hearts.png", 16);
    EXPECT_NE(hearts[0].get_at(8, 8), hearts[4].get_at(8, 8));
    // The three trees' trunks stand where their hit boxes are.
    for (int col : {0, 16, 18}) {
        const Surface tree = assets::tile("nature.png", col, 0, 2, 2);
        int solid = 0;
        // The window is 16 by 10 pixels, 160 in all, and more than 160 / 3 = 53 of them must be
        // solid.
        for (int y = 20; y < 30; ++y)
            for (int x = 8; x < 24; ++x) solid += tree.get_at(x, y).a > 127;
        EXPECT_GT(solid, 16 * 10 / 3) << "tree at column " << col;
    }
}

TEST_F(AssetTest, SilhouettesOfImagesNobodyHoldsAreLetGo) {
    // Every enemy cuts its own frames from the shared sheet; a long run must not keep them all.
    Surface sheet = Surface::transparent(16, 16);
    sheet.fill(Color{1, 2, 3, 255});
    // This cut is held through the whole test, unlike the temporary ones in the loop below, so its
    // cache entry must survive the sweeps.
    Surface kept = sheet.subsurface(Rect(0, 0, 4, 4));
    const Surface* kept_white = &assets::white(kept);
    // Each cut is a new image and dies with its statement, so only the cache can keep it alive. k
    // % 12 starts at 11 at most, and 11 + 4 still fits in the 16 columns.
    for (int k = 0; k < 2000; ++k) assets::white(sheet.subsurface(Rect(k % 12, 0, 4, 4)));
    // Each cut holds the sheet: what the cache still holds stays below twice its sweep size.
    EXPECT_LT(sheet.handles(), 600);
    // One handle is the test's own and another belongs to the cache. The unchanged address below
    // shows that the entry was kept, not rebuilt.
    EXPECT_GE(kept.handles(), 2) << "a cut still held keeps its silhouette";
    EXPECT_EQ(&assets::white(kept), kept_white);
    EXPECT_EQ(kept_white->get_at(3, 3), (Color{255, 255, 255, 255}));
}

TEST_F(AssetTest, SoundVolumesFollowTheSettingAndTheTable) {
    Audio audio(1.0, 0.5);
    // The volume is the table's value times the sound setting: 0.45 * 0.5 = 0.225 for the wand.
    // Heal has 0.7, and so has a name the table does not know. None of this needs an open device.
    EXPECT_DOUBLE_EQ(audio.volume_of("wand"), 0.225);
    EXPECT_DOUBLE_EQ(audio.volume_of("heal"), 0.35);
    EXPECT_DOUBLE_EQ(audio.volume_of("no-such-sound"), 0.35);
    // Music comes first and sounds second, so this silences the sounds and leaves the music at
    // 0.3.
    audio.set_volumes(0.3, 0.0);
    EXPECT_DOUBLE_EQ(audio.volume_of("enemy_die"), 0.0);
    EXPECT_DOUBLE_EQ(audio.music_volume, 0.3);
    audio.play("no-such-sound");  // nothing happens, nothing is reported
}

TEST_F(AssetTest, AllSoundsAndTracksDecode) {
    if (!audio_open) GTEST_SKIP() << "no dummy sound device";
    Audio audio;
    ASSERT_TRUE(audio.enabled);
    const std::set<std::string> expected = {
        "menu_move", "menu_accept", "menu_back",  "switch",      "sword",       "lance",
        "wand",      "enemy_hit",   "enemy_die",  "rock_break",  "enemy_shoot", "player_hurt",
        "level_up",  "heal",        "wave_start", "boss_appear", "wave_clear",  "power_up",
        "victory",   "game_over",   "boss_slash", "boss_stomp"};
    std::set<std::string> loaded;
    for (const auto& [name, chunk] : audio.sounds()) loaded.insert(name);
    // The sets must be equal, so an extra file in the folder fails the test as much as a missing
    // one.
    EXPECT_EQ(loaded, expected);
    for (const char* track : {"menu", "battle", "boss"}) {
        Mix_Music* m = Mix_LoadMUS(
            (fs::path(default_asset_root()) / "music" / (std::string(track) + ".ogg")).c_str());
        EXPECT_TRUE(m) << track << ": " << Mix_GetError();
        // The expectation above does not stop the test, so a track that failed to load has to be
        // passed over here.
        if (m) {
            // A duration that cannot be found is reported as a negative number and fails here too.
            EXPECT_GE(Mix_MusicDuration(m), 60.0) << track;
            Mix_FreeMusic(m);
        }
    }
}

TEST_F(AssetTest, ASoundAskedForAtOnceWaitsForItsDecoding) {
    if (!audio_open) GTEST_SKIP() << "no dummy sound device";
    Audio audio;
    audio.play("wave_start");  // while the sounds may still be decoding
    int playing = -1;
    // Mix_AllocateChannels(-1) changes nothing and returns the number of channels.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
        if (Mix_Playing(ch)) playing = ch;
    ASSERT_GE(playing, 0) << "nothing plays";
    EXPECT_EQ(Mix_Playing(-1), 1);
    // Something playing is not enough: the channel must hold the chunk that belongs to the name
    // asked for.
    EXPECT_EQ(Mix_GetChunk(playing), audio.sounds().at("wave_start"));
}

TEST_F(AssetTest, MusicPlaysOnForTheSameTrackAndRestartsAfterAFade) {
    if (!audio_open) GTEST_SKIP() << "no dummy sound device";
    Audio audio;
    audio.music("menu");
    EXPECT_EQ(audio.track, "menu");
    EXPECT_TRUE(Mix_PlayingMusic());
    audio.music("menu");  // plays on undisturbed
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN) << "no restart of the fade-in";
    // The track is forgotten at once, though the mixer needs 1500 ms to fade out. Asking for the
    // same track during the fade therefore starts it again.
    audio.fadeout(1500);
    EXPECT_FALSE(audio.track);
    audio.music("menu");
    EXPECT_EQ(audio.track, "menu");
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    // A track that cannot be loaded is forgotten, so asking again tries again.
    audio.music("no-such-track");
    EXPECT_FALSE(audio.track);
}

TEST_F(AssetTest, MusicAndSoundsThatArriveLaterPlayOnceTheyAreThere) {
    if (!audio_open) GTEST_SKIP() << "no dummy sound device";
    const fs::path from = default_asset_root();
    fs::create_directories(dir / "music");
    fs::copy_file(from / "sounds" / "heal.ogg", dir / "sounds" / "chime.ogg");
    assets::set_root(dir.string());
    Audio audio;
    // There is no file for it, so `track` stays empty, yet the request is remembered: the later
    // arrived() starts the track without another call to music().
    audio.music("battle");  // not downloaded yet: the match starts silent
    EXPECT_FALSE(audio.track);
    EXPECT_FALSE(Mix_PlayingMusic());
    audio.arrived();  // something else came
    EXPECT_FALSE(audio.track);
    fs::copy_file(from / "music" / "boss.ogg", dir / "music" / "boss.ogg");
    fs::copy_file(from / "sounds" / "heal.ogg", dir / "sounds" / "bell.ogg");
    audio.arrived();
    EXPECT_FALSE(audio.track) << "only the track asked for starts";
    // arrived() also picks up new sound files: bell joins chime, which was there when the Audio
    // was made.
    EXPECT_EQ(audio.sounds().size(), 2u);
    audio.play("bell");
    EXPECT_EQ(Mix_Playing(-1), 1);
    fs::copy_file(from / "music" / "battle.ogg", dir / "music" / "battle.ogg");
    audio.arrived();
    EXPECT_EQ(audio.track, "battle");
    EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_IN);
    // A track given up on before it came is not started by its arrival.
    audio.music("menu");
    // The fade withdraws the pending request as well, so the file that comes next finds nobody
    // waiting.
    audio.fadeout(100);
    fs::copy_file(from / "music" / "menu.ogg", dir / "music" / "menu.ogg");
    audio.arrived();
    EXPECT_FALSE(audio.track);
}

TEST_F(AssetTest, AnExtraSoundFileIsPlayableUnderItsStem) {
    if (!audio_open) GTEST_SKIP() << "no dummy sound device";
    fs::copy_file(fs::path(default_asset_root()) / "sounds" / "heal.ogg",
                  dir / "sounds" / "chime.ogg");
    assets::set_root(dir.string());
    Audio audio(0.5, 1.0);
    ASSERT_EQ(audio.sounds().size(), 1u);
    EXPECT_TRUE(audio.sounds().count("chime"));
    // The table has no chime, so the default 0.7 applies, times the sound setting of 1.0.
    EXPECT_DOUBLE_EQ(audio.volume_of("chime"), 0.7);
    audio.play("chime");
    EXPECT_EQ(Mix_Playing(-1), 1);
    // Passing -1 reads the volume without changing it. 0.7 * 128 = 89.6.
    EXPECT_EQ(Mix_VolumeChunk(audio.sounds().at("chime"), -1), 90);  // 0.7 of 128, rounded
}

TEST_F(AssetTest, APlacedSoundIsLiftedForItsPanToLowerEachSide) {
    if (!audio_open) GTEST_SKIP() << "no dummy sound device";
    // The volume is set on a sound's chunk, so the placed and the centred case each get a file of
    // their own.
    for (const char* stem : {"chime", "bell"})
        fs::copy_file(fs::path(default_asset_root()) / "sounds" / "heal.ogg",
                      dir / "sounds" / (std::string(stem) + ".ogg"));
    assets::set_root(dir.string());
    Audio audio(0.5, 0.5);
    audio.play("chime", -0.8);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // 0.35 of 128, times the square root of 2.
    EXPECT_EQ(Mix_VolumeChunk(audio.sounds().at("chime"), -1), 63);
    audio.play("bell");
    EXPECT_EQ(Mix_Playing(-1), 2);
    EXPECT_EQ(Mix_VolumeChunk(audio.sounds().at("bell"), -1), 45);  // the middle needs no lift
}

TEST_F(AssetTest, APlacedSoundAskedForAgainAtOnceStartsOnce) {
    if (!audio_open) GTEST_SKIP() << "no dummy sound device";
    fs::copy_file(fs::path(default_asset_root()) / "sounds" / "heal.ogg",
                  dir / "sounds" / "chime.ogg");
    assets::set_root(dir.string());
    Audio audio;
    // Static, because the clock's lambda captures nothing and can still read it.
    static std::uint64_t now = 1000;
    audio.clock = [] { return now; };
    // With a gap of G the requests come at 1000, 1000, 999 + G, 1000 + G and 1000 + 2G. The
    // refused ones do not restart the wait, and a full gap is just enough, so the first, fourth
    // and fifth start.
    const struct {
        std::uint64_t later;  // ms after the last request
        bool starts;
    } steps[] = {{0, true},
                 {0, false},
                 {Audio::REPEAT_GAP_MS - 1, false},  // still measured from the start that played
                 {1, true},
                 {Audio::REPEAT_GAP_MS, true}};
    int playing = 0;
    for (const auto& step : steps) {
        now += step.later;
        audio.play("chime", 0.3);
        playing += step.starts;
        // Sounds started earlier are still playing, since only the fake clock moves on, so the
        // number of busy channels equals the number of starts so far.
        EXPECT_EQ(Mix_Playing(-1), playing) << "at " << now;
    }
    // In the middle, as the interface plays it, every request starts.
    audio.play("chime");
    audio.play("chime");
    // The clock has not moved since the last step, so a gap would have held both back.
    EXPECT_EQ(Mix_Playing(-1), playing + 2);
}

}  // namespace
}  // namespace vontrel
