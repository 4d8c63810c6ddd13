/*
 * Drives the application at three levels: the App and Runner objects inside this process, the
 * built executable started through a shell, and the drifting arena behind the menus. In-process
 * tests install a Probe scene that appends to a log owned by the fixture, push events into SDL's
 * queue, run a frame and compare the log. The executable runs with dummy drivers and is judged by
 * its exit status, its printed text and the files it leaves. SDL's queue and the environment
 * belong to the whole process, so the fixture empties the first and tests unset the variables they
 * set.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/app.h"
#include "app/runner.h"
#include "headless.h"
#include "platform/config.h"
#include "rules/replay.h"

namespace vontrel {
namespace {

namespace fs = std::filesystem;

// Writes down what reaches it, and can replace itself from inside `handle`.
struct Probe : Scene {
    // The log is held by reference, so entries of a replaced probe stay readable and its successor
    // goes on writing to the same sequence.
    Probe(App& app, std::vector<std::string>& log, std::string name)
        : Scene(app), log(log), name(std::move(name)) {}
    void handle(const Event& e) override {
        // Type and key are logged as their integer values. The entry is written before a possible
        // replacement, so the old name comes first in the log.
        log.push_back(name + ":handle:" + std::to_string(static_cast<int>(e.type)) + ":" +
                      std::to_string(static_cast<int>(e.key)));
        if (e.type == Event::Type::key_down && e.key == Key::enter && replace_on_enter) {
            // The successor's name gains an apostrophe, A becoming A', which tells the two apart
            // in the log. Its own replace_on_enter starts false, so a second Enter would not
            // replace it again.
            app.set_scene(std::make_unique<Probe>(app, log, name + "'"));
            // This screen is still valid here, after replacing itself.
            log.push_back(name + ":still-here");
        }
    }
    // std::to_string prints a double with six decimals, so 0.125 is logged as "0.125000" and
    // expected entries must be spelled that way.
    void update(double dt) override { log.push_back(name + ":update:" + std::to_string(dt)); }
    // Fills the view with one colour and marks the single pixel (1, 0), so a test can find where
    // that view pixel lands on the screen.
    void draw_world(Surface& view, double) override {
        log.push_back(name + ":draw_world");
        view.fill(Color{10, 20, 30});
        view.set_at(1, 0, Color{200, 100, 50});
    }
    void draw_ui(Surface&) override { log.push_back(name + ":draw_ui"); }
    std::vector<std::string>& log;
    std::string name;
    bool replace_on_enter = false;
};

// Queues a key press for the next frame to read. SDL copies the event into its queue, so the local
// one may go out of scope; `repeat` marks it as coming from a key held down.
void push_key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    e.key.repeat = repeat;
    SDL_PushEvent(&e);
}

void push_quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

// Starts each test with a Probe named "A" as the current scene and an empty event queue, so the
// log holds only what the test itself causes.
class AppFrame : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the code below would go on to use an app that may not exist.
        if (HasFatalFailure()) return;
        // Pumping moves what the system still holds into SDL's queue and flushing then empties it.
        // In the other order, late window events could show up as extra handle entries and shift
        // the log indices.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        auto probe = std::make_unique<Probe>(*app, log, "A");
        // The raw pointer is taken before the move, which leaves `probe` empty.
        first = probe.get();
        app->set_scene(std::move(probe));
    }
    std::vector<std::string> log;
    // Not owned: the app holds the scene. Use it only until that scene is replaced.
    Probe* first = nullptr;
};

// A person's first window with no language stored takes the system's, when the game speaks it;
// a stored language, and the auto-player's or a replay's window, never read it.
TEST(FirstStart, APersonsWindowWithoutARecordSpeaksTheSystemsLanguage) {
    headless::dummy_drivers();
    // The rows show how a locale is matched: zh_CN gives the code zh_Hans, and pt_PT falls back to
    // ru although pt_BR is spoken, so sharing only the language part is not enough there.
    const struct {
        const char* stored;  // the record's "lang", none for no record
        const char* locale;
        bool person;
        const char* speaks;
    } cases[] = {
        {nullptr, "de_DE.UTF-8", true, "de"},
        {nullptr, "pt_BR.UTF-8", true, "pt_BR"},
        {nullptr, "zh_CN.UTF-8", true, "zh_Hans"},
        {nullptr, "pt_PT.UTF-8", true, "ru"},
        {nullptr, "C", true, "ru"},
        {"en", "de_DE.UTF-8", true, "en"},
        {nullptr, "de_DE.UTF-8", false, "ru"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + (c.person ? " person" : " unattended"));
        // A new folder for each row keeps the record written for "en" away from the rows that
        // expect none.
        const headless::SaveFolder save;
        // The temporary stream closes at the end of the statement, so the record is complete on
        // disk before App::create runs.
        if (c.stored) std::ofstream(save.file()) << "{\"lang\":\"" << c.stored << "\"}";
        ::setenv("LC_ALL", c.locale, 1);
        std::string error;
        const std::unique_ptr<App> app = App::create(error, nullptr, c.person);
        ::unsetenv("LC_ALL");
        // The locale is already unset here, so a fatal failure that leaves the test cannot carry
        // it into later ones.
        ASSERT_TRUE(app) << error;
        EXPECT_EQ(app->lang.code, c.speaks);
        EXPECT_EQ(app->data.lang, c.speaks);
        // Nothing is written until the person changes something.
        EXPECT_EQ(fs::exists(save.file()), c.stored != nullptr);
    }
}

// Milliseconds go in and seconds come out: 20 gives 0.02, while 200 would be 0.2 and is cut to
// 0.05. 50 lies exactly on the cap, and 0 stays 0.
TEST(FrameTime, MeasuredFramesAreCappedAtOneTwentiethOfASecond) {
    EXPECT_DOUBLE_EQ(frame_dt(200), 0.05);
    EXPECT_DOUBLE_EQ(frame_dt(20), 0.02);
    EXPECT_DOUBLE_EQ(frame_dt(50), 0.05);
    EXPECT_DOUBLE_EQ(frame_dt(0), 0.0);
}

#if defined(__linux__)
TEST(MemoryUse, FollowsWhatIsHeldAndLetGo) {
    // The figures are compared in KiB: the block is 32 << 10 = 32768 of them. The resident size
    // need only move by 24576, which leaves 8 MiB for pages that come or go for other reasons.
    const platform::MemoryUse before = platform::memory_use();
    EXPECT_GT(before.resident, 0u);
    std::vector<char> block(32 << 20, 1);  // 32 MiB, every page written
    const platform::MemoryUse holding = platform::memory_use();
    EXPECT_GE(holding.resident, before.resident + (24 << 10));
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer keeps its own heap and holds freed blocks
    EXPECT_GE(holding.heap, before.heap + (32 << 10));
    // Assigning an empty vector gives the buffer back, whereas clear() would keep its capacity and
    // the figures would not fall.
    block = std::vector<char>();
    const platform::MemoryUse after = platform::memory_use();
    EXPECT_LE(after.resident, holding.resident - (24 << 10));
    EXPECT_LE(after.heap, holding.heap - (32 << 10));
#endif
}
#endif

TEST_F(AppFrame, OneFrameRunsInOrderAndScalesTheViewOntoTheScreen) {
    // 0.125 is above the 0.05 cap of frame_dt and still reaches update unchanged, so frame()
    // itself does not cap the step; its caller has to.
    app->frame(0.125);
    EXPECT_EQ(log, (std::vector<std::string>{"A:update:0.125000", "A:draw_world", "A:draw_ui"}));
    EXPECT_EQ(app->view.get_size(), std::make_pair(WIDTH, HEIGHT));
    EXPECT_EQ(app->screen.get_size(), std::make_pair(SCREEN_W, SCREEN_H));
    // View pixel (1, 0) becomes the 2×2 block at (2, 0) of the screen.
    for (auto [x, y] : {std::pair{2, 0}, {3, 0}, {2, 1}, {3, 1}})
        EXPECT_EQ(app->screen.get_at(x, y), (Color{200, 100, 50})) << x << "," << y;
    // The pixel just right of the block has the plain fill colour, so scaling does not blend
    // neighbours. The far corner shows that the view covers the whole screen.
    EXPECT_EQ(app->screen.get_at(4, 0), (Color{10, 20, 30}));
    EXPECT_EQ(app->screen.get_at(SCREEN_W - 1, SCREEN_H - 1), (Color{10, 20, 30}));
}

TEST_F(AppFrame, CloseRequestLetsTheRestOfTheFrameRun) {
    push_quit();
    push_key(SDLK_a);
    app->frame(0.02);
    EXPECT_FALSE(app->running);
    // The four entries are the key's handle, update, draw_world and draw_ui. The close request
    // only clears `running` and is not passed to the scene.
    EXPECT_EQ(log.size(), 4u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
    EXPECT_EQ(log[0].rfind("A:handle:", 0), 0u) << "the event after the close still arrives";
    EXPECT_EQ(log[3], "A:draw_ui");
}

TEST_F(AppFrame, AScreenReplacedByAnEventGetsNoMoreOfTheFramesEvents) {
    // Enter goes to A, which logs it, installs A' and logs still-here. The following key and the
    // drawing go to A', so the old scene must stay alive until its handler returns.
    first->replace_on_enter = true;
    push_key(SDLK_RETURN);
    push_key(SDLK_a);
    app->frame(0.02);
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[1], "A:still-here");
    EXPECT_EQ(log[2].rfind("A':handle:", 0), 0u);
    EXPECT_EQ(log.back(), "A':draw_ui");
}

TEST_F(AppFrame, HeldKeysGiveOnePressAndF11NeverReachesTheScreen) {
    push_key(SDLK_a);
    push_key(SDLK_a, /*repeat=*/true);
    push_key(SDLK_F11);
    app->frame(0.02);
    int handled = 0;
    // The comparison yields 0 or 1, so the sum counts handled events. Of the three pushed, only
    // the first press arrives: the repeat is dropped and F11 is taken by the app.
    for (const auto& line : log) handled += line.find(":handle:") != std::string::npos;
    EXPECT_EQ(handled, 1);
    // F11 writes the record whether or not the switch succeeded.
    std::ifstream in(save->file());
    std::stringstream text;
    text << in.rdbuf();
    // `save::` is the namespace, although the fixture has a member `save`: a name before :: is
    // looked up among namespaces and types only.
    EXPECT_EQ(text.str(), save::to_text(app->data));
}

TEST_F(AppFrame, FocusLossOutsidePlayReachesTheScreen) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    app->frame(0.02);
    // The trailing 0 is the key field, which a focus event leaves at that value.
    EXPECT_EQ(log[0],
              "A:handle:" + std::to_string(static_cast<int>(Event::Type::focus_lost)) + ":0");
}

TEST_F(AppFrame, RunnerStopsAtTheFrameLimitOrWhenTheWindowCloses) {
    struct Case {
        std::int64_t frames;
        bool close_at_start;
        std::int64_t expected;
    };
    // A limit of -1 still runs one frame. The two rows with a close request also count one, since
    // the frame that reads the request runs to its end.
    for (const Case& c : {Case{3, false, 3}, Case{1, false, 1}, Case{-1, false, 1},
                          Case{0, true, 1}, Case{5, true, 1}}) {
        // The app is shared by the rows, and a row that closes the window leaves `running` false
        // for the next one.
        app->running = true;
        Options options;
        options.frames = c.frames;
        options.fast = true;
        Runner runner(*app, options);
        // Queued before the first step, so the first frame already sees it and a limit of 5 is
        // never reached.
        if (c.close_at_start) push_quit();
        while (runner.step()) {
        }
        EXPECT_EQ(runner.frames(), c.expected) << c.frames;
        EXPECT_EQ(runner.finish(), 0);
    }
}

// The real program, as a person starts it.
int run_program(const std::string& args, std::string* output = nullptr,
                const std::string& exe = VONTREL_EXE) {
    // Lives until the function returns, which is after pclose, so the folder is there for the
    // program's whole run.
    const headless::SaveFolder save;  // the program inherits VONTREL_SAVE
    // The locale is fixed, so a run without a record speaks Russian whatever the machine's.
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LC_ALL=C " + exe + " " + args + " 2>&1";
    // The shell splits the arguments, so "--frames x" arrives as two. Standard error is merged
    // into the same pipe, and messages and results end up in one text.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buf[4096];
    std::string text;
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) text.append(buf, n);
    // Reading goes on to the end of the output before this wait, so the program cannot hang on a
    // full pipe.
    const int status = ::pclose(pipe);
    if (output) *output = text;
    // A program ended by a signal gives -1, which no exit status from 0 to 255 can be mistaken
    // for.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Program, CommandLineOutcomes) {
    std::string out;
    EXPECT_EQ(run_program("--help", &out), 0);
    EXPECT_NE(out.find("Vontrel"), std::string::npos);
    // A bad command line ends with status 2 and prints both the usage and the error. Wave 11 is
    // refused here, while wave 10 is accepted further down.
    for (const char* bad : {"--bogus", "--frames x", "--frames", "--wave 11"}) {
        EXPECT_EQ(run_program(bad, &out), 2) << bad;
        EXPECT_NE(out.find("использование:"), std::string::npos) << bad;
        EXPECT_NE(out.find("ошибка"), std::string::npos) << bad;
    }
    EXPECT_EQ(run_program("--frames 3", &out), 0) << out;
    EXPECT_EQ(run_program("--frames -1 --fast", &out), 0) << out;
    EXPECT_EQ(out, "") << "nothing is printed without the auto-player";

    EXPECT_EQ(run_program("--bot --frames 5 --seed 3", &out), 0) << out;
    EXPECT_EQ(out,
              "frames=5 wave=1 kills=0 score=0 result=running\n"
              "waves: [] level: 1 weapons: ['sword'] upgrades: {}\n")
        << "the bot starts a match on the first frame; no status line before 3600 frames";
    EXPECT_EQ(run_program("--bot --frames 1 --wave 10", &out), 0) << out;
    EXPECT_EQ(out.substr(0, out.find('\n')), "frames=1 wave=10 kills=0 score=0 result=running");
    // "0x" begins with a valid digit, so a reader that stopped at the first odd character would
    // take it for 0. The whole word has to be a number.
    EXPECT_EQ(run_program("--bot --frames 0x", &out), 2);
}

TEST(Program, RecordsAGifOrRefusesAPlaceItCannotWriteBeforeTheRun) {
    std::string out;
    // The folder does not exist, so the refusal must come with status 2 and name the path, and the
    // program must not create the folder to get round it.
    EXPECT_EQ(run_program("--frames 1 --record /nonexistent-vontrel-dir/run.gif", &out), 2);
    EXPECT_NE(out.find("использование:"), std::string::npos) << out;
    EXPECT_NE(out.find("/nonexistent-vontrel-dir/run.gif"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists("/nonexistent-vontrel-dir"));

    // The process id keeps test runs going on at the same time from sharing one file.
    const fs::path gif =
        fs::temp_directory_path() / ("vontrel-run-" + std::to_string(::getpid()) + ".gif");
    EXPECT_EQ(run_program("--bot --fast --frames 7 --record " + gif.string(), &out), 0) << out;
    EXPECT_EQ(out.substr(0, out.find(' ')), "frames=7") << "the summary follows the recording";
    std::ifstream file(gif, std::ios::binary);
    // The buffer starts as six null characters, so a file that is too short fails the comparison.
    std::string head(6, '\0');
    file.read(head.data(), 6);
    EXPECT_EQ(head, "GIF89a");
    fs::remove(gif);
}

TEST(Program, AnAmbientSeedMustBeAWholeNumber) {
    std::string out;
    // The values cover plain text, a sign, trailing letters, and a number of 23 digits, which does
    // not fit in 64 bits. They are set in this process because the started shell inherits its
    // environment.
    for (const char* bad : {"x", "-1", "12abc", "99999999999999999999999"}) {
        ::setenv("VONTREL_AMBIENT_SEED", bad, 1);
        EXPECT_EQ(run_program("--frames 1", &out), 2) << bad;
        EXPECT_NE(out.find("VONTREL_AMBIENT_SEED"), std::string::npos) << out;
        ::unsetenv("VONTREL_AMBIENT_SEED");
    }
    ::setenv("VONTREL_AMBIENT_SEED", "42", 1);
    EXPECT_EQ(run_program("--frames 1", &out), 0) << out;
    ::unsetenv("VONTREL_AMBIENT_SEED");
}

TEST(Program, ASoakPlaysMatchAfterMatchEachSeededOneHigherWithItsOwnReplay) {
    std::string name = (fs::temp_directory_path() / "vontrel-soak-XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, which is why `name` is a writable
    // string and `dir` is taken from it afterwards.
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const fs::path dir = name;
    ::setenv("VONTREL_SOAK", "1", 1);
    std::string out;
    const int status = run_program("--bot --fast --wave 10 --seed 7 --frames 4000 --save-replay " +
                                       (dir / "soak.vrp").string(),
                                   &out);
    ::unsetenv("VONTREL_SOAK");
    EXPECT_EQ(status, 0) << out;
    // A "between matches" line stands between two matches, and the frame limit cuts the last one
    // short. Two such lines therefore mean three matches, three summaries and three replay files.
    std::size_t between = 0, summaries = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("between matches: resident ")) ++between;
        if (line.starts_with("frames=")) ++summaries;
    }
    ASSERT_GE(between, 1u) << "the first match, at wave 10, ends well within the frames\n" << out;
    EXPECT_EQ(summaries, between + 1) << "every match's summary, the last one's too\n" << out;
    for (std::size_t k = 1; k <= between + 1; ++k) {
        SCOPED_TRACE("match " + std::to_string(k));
        const fs::path file = dir / ("soak-" + std::to_string(k) + ".vrp");
        std::string error;
        const std::optional<Replay> r = read_replay(file.string(), error);
        ASSERT_TRUE(r) << error;
        // The run was given seed 7, so match 1 has 6 + 1 = 7 and match 2 has 8. The ambient seed
        // follows the same count.
        EXPECT_EQ(r->seed, 6 + k);
        EXPECT_EQ(r->ambient_seed, 6 + k);
        EXPECT_EQ(r->start_wave, k == 1 ? 10 : 1) << "later matches start from the main menu";
        std::string verified;
        EXPECT_EQ(run_program("--replay " + file.string() + " --verify", &verified), 0) << verified;
    }
    // The files run from 1 to between + 1, so the next number must be absent.
    EXPECT_FALSE(fs::exists(dir / ("soak-" + std::to_string(between + 2) + ".vrp")));
    EXPECT_FALSE(fs::exists(dir / "soak.vrp")) << "every match's file is numbered";
    fs::remove_all(dir);
}

TEST(Program, SpeaksRussianOnStandardError) {
    std::string name = (fs::temp_directory_path() / "vontrel-words-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    const fs::path dir = name;
    // A pipe where the recording should go, and a copy of the program with no assets beside it.
    const fs::path pipe = dir / "pipe.gif";
    // A named pipe exists but is not a regular file, and opening it to write would wait for a
    // reader. The check at the end confirms it was refused without being replaced.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(dir / "bin");
    // The program looks for assets from its executable's grandparent folder. For dir/bin/vontrel
    // that is dir, which matches the assets path in the expected message.
    fs::copy_file(VONTREL_EXE, dir / "bin" / "vontrel");
    struct Case {
        std::string args;
        const char* ambient_seed;
        std::string exe;
        int status;
        std::string said;
    };
    const Case cases[] = {
        {"--frames 1 --record " + pipe.string(), nullptr, VONTREL_EXE, 2,
         "vontrel: ошибка: --record: " + pipe.string() + " — не обычный файл\n"},
        {"--frames 1", "x", VONTREL_EXE, 2,
         "vontrel: VONTREL_AMBIENT_SEED должна быть целым числом от 0, а не 'x'\n"},
        // With no assets there is no catalogue either: the message is in English, the
        // catalogues' source, as the line before it says.
        {"--frames 1", nullptr, (dir / "bin" / "vontrel").string(), 1,
         "ru.mo: cannot be opened; the texts stay in English\nvontrel: could not load the "
         "picture " +
             (dir / "assets" / "images").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        if (c.ambient_seed) ::setenv("VONTREL_AMBIENT_SEED", c.ambient_seed, 1);
        std::string out;
        EXPECT_EQ(run_program(c.args, &out, c.exe), c.status) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        ::unsetenv("VONTREL_AMBIENT_SEED");
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    fs::remove_all(dir);
}

// The console speaks the stored language, or with no record the locale's, which the auto-player
// and replays never read.
TEST(Program, TheConsoleSpeaksThePlayersLanguage) {
    // In the rows without a record, pt_PT falls back to Russian as it does for the window. The
    // --rep=x row shows that a shortened option already counts as a replay when the language is
    // chosen.
    const struct {
        const char* stored;  // the record's "lang", none for no record
        const char* locale;  // LC_ALL, LC_MESSAGES and LANG
        const char* args;
        const char* said;
    } cases[] = {
        {nullptr, "C", "--nonsense", "vontrel: ошибка: неизвестный аргумент: --nonsense"},
        {nullptr, "en_GB.UTF-8", "--nonsense", "vontrel: error: unknown argument: --nonsense"},
        {nullptr, "en_GB.UTF-8", "--help", "options:"},
        {nullptr, "pt_PT.UTF-8", "--nonsense", "неизвестный аргумент"},
        {nullptr, "en_GB.UTF-8", "--history", "No runs kept yet."},
        {"en", "ru_RU.UTF-8", "--nonsense", "vontrel: error: unknown argument: --nonsense"},
        {"ru", "en_GB.UTF-8", "--history", "История забегов пуста."},
        // Unattended runs keep Russian without a record, whatever the locale.
        {nullptr, "en_GB.UTF-8", "--bot --frames x", "не целое число"},
        {nullptr, "en_GB.UTF-8", "--rep=x --seed 2", "вместе не бывают"},
        {"en", "ru_RU.UTF-8", "--bot --frames x", "not a whole number"},
        // So do the file writers', the recorder's and the assets' messages.
        {nullptr, "de_DE.UTF-8", "--frames 1 --record /", "--record: / ist ein Ordner"},
        {"en", "ru_RU.UTF-8", "--frames 1 --record /", "--record: / is a folder"},
        {nullptr, "en_GB.UTF-8", "--bot --frames 1 --record /", "--record: / — это папка"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.args) + " " + c.locale);
        const headless::SaveFolder save;
        if (c.stored) std::ofstream(save.file()) << "{\"lang\":\"" << c.stored << "\"}";
        const std::string locale = c.locale;
        // run_program fixes LC_ALL to C and makes its own save folder, so this test builds its
        // command itself to vary both. All three variables get the same locale, so their order of
        // precedence does not matter.
        const std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy LC_ALL=" + locale +
                                    " LC_MESSAGES=" + locale + " LANG=" + locale + " " +
                                    VONTREL_EXE + " " + c.args + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        char buf[4096];
        std::string out;
        while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
        ::pclose(pipe);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        // The record is only read.
        EXPECT_EQ(fs::exists(save.file()), c.stored != nullptr);
    }
}

TEST(Program, FindsItsAssetsFromAnyWorkingDirectoryAndThroughALink) {
    const fs::path link =
        fs::temp_directory_path() / ("vontrel-link-" + std::to_string(::getpid()));
    // create_symlink fails if the name is taken, so a link left by an earlier process with the
    // same id goes first.
    fs::remove(link);
    fs::create_symlink(VONTREL_EXE, link);
    const headless::SaveFolder save;
    // Neither the root folder, as working directory, nor the link's own folder holds the assets,
    // so they are found only if the link is followed to the real executable.
    const std::string command =
        "cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + link.string() + " --frames 1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    fs::remove(link);
    // In this process too: the root is the real executable's grandparent, whatever the cwd.
    EXPECT_TRUE(fs::path(default_asset_root()).is_absolute());
    EXPECT_TRUE(fs::is_directory(fs::path(default_asset_root()) / "fonts")) << default_asset_root();
}

}  // namespace
}  // namespace vontrel

namespace vontrel {
namespace {

TEST(BackdropDrift, StartsInTheMiddleAndSwingsOverTheWholeArena) {
    // The arena's size in pixels. What it has beyond the view, 352 by 274, is the room for the
    // drift, and half of each, 176 and 137, is where it starts.
    const int w = World::COLS * TILE, h = World::ROWS * TILE;
    EXPECT_EQ(w - WIDTH, 352);
    EXPECT_EQ(h - HEIGHT, 274);
    EXPECT_EQ(Backdrop::offset(0, w, h), std::make_pair(176, 137));
    // A quarter swing sideways reaches the right edge: 2π / 0.07 / 4 seconds.
    const double quarter_x = std::acos(-1.0) / 2 / Backdrop::DRIFT_X;
    // After a quarter swing the sine is 1 and the offset goes from 176 to 352; after three
    // quarters it is -1 and the offset is 0.
    EXPECT_EQ(Backdrop::offset(quarter_x, w, h).first, 352);
    EXPECT_EQ(Backdrop::offset(3 * quarter_x, w, h).first, 0);
    // An offset outside these bounds would show the view something beyond the arena's edge. The
    // odd step samples many different phases of both swings.
    for (double t = 0; t < 400; t += 0.37) {
        const auto [x, y] = Backdrop::offset(t, w, h);
        ASSERT_TRUE(x >= 0 && x <= 352 && y >= 0 && y <= 274) << t;
    }
}

TEST_F(AppFrame, TheBaseScreenDrawsTheDimmedArenaAndItsDriftCarriesOn) {
    // The base scene takes the probe's place, so `first` must not be used from here on.
    app->set_scene(std::make_unique<Scene>(*app));
    app->frame(0.5);
    app->frame(0.25);
    // 0.5 + 0.25: the drift time adds up over frames instead of starting again.
    EXPECT_DOUBLE_EQ(app->backdrop->t, 0.75);
    std::set<std::uint32_t> colours;
    int brightest = 0;
    // Every third pixel in both directions is enough to count colours and costs a ninth of the
    // reads.
    for (int y = 0; y < HEIGHT; y += 3) {
        for (int x = 0; x < WIDTH; x += 3) {
            const Color c = app->view.get_at(x, y);
            // The three channels are packed into one number so that the set can count distinct
            // colours.
            colours.insert(c.r << 16 | c.g << 8 | c.b);
            brightest = std::max({brightest, int(c.r), int(c.g), int(c.b)});
        }
    }
    EXPECT_GE(colours.size(), 8u) << "grass, decor and props";
    EXPECT_LT(brightest, 200) << "the arena is dimmed behind the menus";
}

}  // namespace
}  // namespace vontrel
