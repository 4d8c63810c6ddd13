/*
 * Checks saving at three levels: to_text and from_text on plain strings, file_path on a made-up
 * environment, and load and store on real files. Refused input shows up as a result equal to
 * DEFAULTS, so cases that must be accepted carry at least one value unlike its default. Expected
 * texts are compared byte for byte and share DEFAULT_OPTIONS, which has to change along with any
 * default or key order in the written record. The file tests go through a fixture that points
 * VONTREL_SAVE into a folder of its own; that variable belongs to the whole process, so these
 * tests cannot share a process in parallel.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sstream>

#include "app/save.h"

namespace vontrel::save {
namespace {

namespace fs = std::filesystem;

// The record's text after its first five keys when every other option has its default.
#define DEFAULT_OPTIONS                                                                          \
    R"(, "shake": "full", "flashes": "full", "auto_attack": false, "scaling": "fit", "keys": )"  \
    R"({"up": ["W", "Up"], "down": ["S", "Down"], "left": ["A", "Left"], "right": ["D", )"       \
    R"("Right"], "attack": ["Space", "J"], "next_weapon": ["Q", "Tab"], "previous_weapon": )"    \
    R"([], "slot_1": ["1"], "slot_2": ["2"], "slot_3": ["3"], "pause": ["P"]}, "mute": false, )" \
    R"("tier_won": -1, "game_speed": 100, "damage_numbers": "off", "own_effects": 100, "threat_colour": "standard"})"

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, so it shows up as a text mismatch and not as an exception.
std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes can be read back at once.
// It does not create folders and does not report failure: callers make the parent folder first.
void write_file(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// A private folder and VONTREL_SAVE pointing into it, for tests that touch real files.
class SaveFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test processes running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("vontrel-save-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a crashed run may have left a folder of the same name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The two inner folders are deliberately not created here, so that a first store has to
        // make them. Tests that place a file themselves create them beforehand.
        file = dir / "nested" / "deeper" / "save.json";
        ::setenv("VONTREL_SAVE", file.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("VONTREL_SAVE");
        // This reaches the top folder alone, not what lies below it. A test that takes rights away
        // deeper down must give them back itself, or the removal after this throws.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    fs::path dir, file;
};

TEST(SaveText, DefaultsAndExactForm) {
    EXPECT_EQ(
        to_text(DEFAULTS),
        R"({"best": 0, "music": 0.5, "sounds": 0.7, "lang": "ru", "fullscreen": false)" DEFAULT_OPTIONS);
    Data d;
    d.best = 12345;
    d.music = 1.0;
    d.sounds = 0.0;
    // The last character lies above U+FFFF, so it has to be escaped as a surrogate pair: 0x1D11E
    // less 0x10000 is 0xD11E, whose upper bits 0x34 give d834 and lower ten bits 0x11E give dd1e.
    d.lang = "ёж\"\\\n𝄞";
    d.fullscreen = true;
    EXPECT_EQ(to_text(d),
              R"({"best": 12345, "music": 1.0, "sounds": 0.0, "lang": )"
              R"("\u0451\u0436\"\\\n\ud834\udd1e", "fullscreen": true)" DEFAULT_OPTIONS);
    // Sums of tenths keep their shortest form that reads back exactly.
    d.music = 0.1 + 0.2;
    EXPECT_NE(to_text(d).find("\"music\": 0.30000000000000004"), std::string::npos);
    // The language set above is still in place, so the round trip also covers the escapes and the
    // surrogate pair.
    EXPECT_EQ(from_text(to_text(d)), d);
    // A volume of negative zero is read as zero, so it is never written back as "-0.0".
    EXPECT_EQ(
        to_text(from_text(R"({"music": -0.0, "sounds": -0e5})")),
        R"({"best": 0, "music": 0.0, "sounds": 0.0, "lang": "ru", "fullscreen": false)" DEFAULT_OPTIONS);
}

TEST(SaveText, StoredObjectsOverlayTheDefaults) {
    struct Case {
        const char* text;
        Data expected;
    };
    Data only_best = DEFAULTS;
    only_best.best = 777;
    Data other_lang = DEFAULTS;
    other_lang.lang = "de";  // kept: the language falls back to Russian when shown
    Data all;
    all.best = 5;
    all.music = 0.0;
    all.sounds = 1;
    all.lang = "en";
    all.fullscreen = true;
    Data muted = DEFAULTS;
    muted.music = 0.0;
    // Each expected value is a whole Data, so a case also checks the fields its text leaves out.
    // Broken syntax loses the entire record, while a bad value loses just its own key: in the last
    // case best falls back to 0 but music is still taken as 0.
    const std::vector<Case> cases = {
        {"", DEFAULTS},
        {R"({"best": 777})", only_best},
        {R"({"best": 777, "extra": [1, 2], "nested": {"a": null}})", only_best},
        {R"({"lang": "de"})", other_lang},
        {R"( {"best":5,"music":0,"sounds":1,"lang":"en","fullscreen":true} )", all},
        // Not an object, not JSON, a byte-order mark, cut short: all defaults.
        {"[1, 2, 3]", DEFAULTS},
        {"42", DEFAULTS},
        {R"("text")", DEFAULTS},
        {"\xEF\xBB\xBF{\"best\": 777}", DEFAULTS},
        {R"({"best": 777, "music": 0.)", DEFAULTS},
        {"{\"lang\": \"\xFF\"}", DEFAULTS},
        {R"({"best": 777,})", DEFAULTS},
        // Values the game could not use keep their defaults; the rest of the record stays.
        {R"({"best": "777", "music": 1.5, "sounds": -0.1, "lang": 3, "fullscreen": 1})", DEFAULTS},
        {R"({"best": 777, "music": "loud"})", only_best},
        {R"({"best": 7.5})", DEFAULTS},
        {R"({"best": 1e400})", DEFAULTS},
        // A score is never negative: such a best is damage, not a record.
        {R"({"best": -1})", DEFAULTS},
        {R"({"best": -9223372036854775808, "music": 0})", muted},
    };
    for (const auto& c : cases) EXPECT_EQ(from_text(c.text), c.expected) << c.text;
}

TEST(SaveText, DeepNestingIsRefusedNotFatal) {
    // The brackets balance, so the text is well-formed JSON and differs from the cut-short cases
    // above. A parser that recursed once per level could run out of stack here.
    const std::string deep = "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_EQ(from_text(deep), DEFAULTS);
}

TEST(SavePath, LocationRules) {
    using Vars = std::map<std::string, std::string>;
    struct Case {
        Vars vars;
        bool windows;
        std::string expected;
    };
    // VONTREL_SAVE wins on both systems, and when empty it counts as unset. APPDATA differs: empty
    // gives a relative path, while absent falls back to the home folder.
    const std::vector<Case> cases = {
        {{}, false, "/home/p/.local/share/vontrel/save.json"},
        {{{"VONTREL_SAVE", "/tmp/x/s.json"}}, false, "/tmp/x/s.json"},
        {{{"VONTREL_SAVE", ""}}, false, "/home/p/.local/share/vontrel/save.json"},
        {{{"XDG_DATA_HOME", "/data"}}, false, "/data/vontrel/save.json"},
        {{{"XDG_DATA_HOME", ""}}, false, "/home/p/.local/share/vontrel/save.json"},
        {{{"APPDATA", "/roaming"}}, true, "/roaming/vontrel/save.json"},
        {{{"APPDATA", ""}}, true, "vontrel/save.json"},
        {{}, true, "/home/p/vontrel/save.json"},
        {{{"VONTREL_SAVE", "s.json"}, {"APPDATA", "/roaming"}}, true, "s.json"},
    };
    for (const auto& c : cases) {
        // Unset and set-but-empty must stay distinct here, because the two APPDATA cases expect
        // different paths for them.
        const Env env = [&](const char* name) -> std::optional<std::string> {
            auto it = c.vars.find(name);
            if (it == c.vars.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(file_path(env, c.windows, "/home/p"), c.expected);
    }
}

TEST_F(SaveFile, LoadWithoutFileGivesDefaultsAndFirstStoreCreatesFolders) {
    EXPECT_EQ(load(), DEFAULTS);
    EXPECT_FALSE(fs::exists(file)) << "nothing is written until the first change";
    Data d = DEFAULTS;
    d.best = 42;
    d.lang = "en";
    store(d);
    EXPECT_EQ(
        read_file(file),
        R"({"best": 42, "music": 0.5, "sounds": 0.7, "lang": "en", "fullscreen": false)" DEFAULT_OPTIONS);
    EXPECT_EQ(load(), d);
}

TEST_F(SaveFile, ExtraKeysAreReadPastAndDroppedOnTheNextStore) {
    fs::create_directories(file.parent_path());
    // The unknown key comes first, so the reader has to get past it to reach best.
    write_file(file, R"({"zzz": 1, "best": 9})");
    Data d = load();
    EXPECT_EQ(d.best, 9);
    store(d);
    EXPECT_EQ(
        read_file(file),
        R"({"best": 9, "music": 0.5, "sounds": 0.7, "lang": "ru", "fullscreen": false)" DEFAULT_OPTIONS);
}

TEST_F(SaveFile, FailedWriteKeepsThePreviousRecordAndLeavesNoLitter) {
    fs::create_directories(file.parent_path());
    const std::string previous = to_text(DEFAULTS);
    write_file(file, previous);
    // Root ignores permission bits, so the store would succeed and the comparison with the old
    // record would fail.
    if (::geteuid() != 0) {
        // A read-only folder: the write fails quietly and the old record is untouched.
        fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::remove);
        Data d = DEFAULTS;
        d.best = 1;
        store(d);
        fs::permissions(file.parent_path(), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(read_file(file), previous);
    }
    // The record's place taken by a folder or a pipe: refused quietly, the temporary file is
    // removed and what is there stays.
    const fs::path blocked = file.parent_path() / "blocked.json";
    const fs::path pipe = file.parent_path() / "pipe.json";
    fs::create_directories(blocked / "inside");
    // A plain rename would replace a pipe without an error, unlike a folder, so this case fails
    // differently from the one before it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const fs::path& taken : {blocked, pipe}) {
        ::setenv("VONTREL_SAVE", taken.c_str(), 1);
        store(DEFAULTS);
    }
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    EXPECT_TRUE(fs::is_fifo(pipe));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, hence the sort. An exact list of names also catches a
    // temporary file left behind in this folder.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocked.json", "pipe.json", "save.json"}));
}

TEST_F(SaveFile, StoreOverAShorterOrLongerRecordReplacesItWhole) {
    fs::create_directories(file.parent_path());
    // The blanks make the old file 500 bytes longer than the new one, since best 0 and best 3 are
    // both one digit. Overwriting in place without truncating would leave an old tail.
    write_file(file, std::string(500, ' ') + to_text(DEFAULTS));
    Data d = load();
    d.best = 3;
    store(d);
    EXPECT_EQ(read_file(file), to_text(d));
}

TEST_F(SaveFile, OnlyARegularFileUpToTheBoundIsRead) {
    fs::create_directories(file.parent_path());
    // These 12 bytes are the least size that padded below can take; a smaller one would wrap the
    // unsigned subtraction.
    const std::string record = R"({"best": 77})";
    Data kept = DEFAULTS;
    kept.best = 77;
    // The record followed by blanks, `size` bytes in all.
    auto padded = [&](std::size_t size) { return record + std::string(size - record.size(), ' '); };
    enum class Made { padded_to_bound, over_bound, huge_sparse, folder, fifo, link };
    struct Case {
        const char* what;
        Made made;
        bool read;
    };
    const Case cases[] = {
        {"exactly the bound", Made::padded_to_bound, true},
        {"one byte over the bound", Made::over_bound, false},
        {"64 MiB of zero bytes", Made::huge_sparse, false},
        {"a folder", Made::folder, false},
        {"a pipe with no writer", Made::fifo, false},
        {"a link to a record", Made::link, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left, including a folder with contents. A link is removed
        // itself, not followed.
        fs::remove_all(file);
        switch (c.made) {
            case Made::padded_to_bound:
                write_file(file, padded(MAX_FILE_BYTES));
                break;
            case Made::over_bound:
                // Cut at the bound, this text would still parse and give 77, so getting the
                // defaults shows that the file is refused whole.
                write_file(file, padded(MAX_FILE_BYTES + 1));
                break;
            case Made::huge_sparse:
                write_file(file, record);
                fs::resize_file(file, std::uintmax_t{64} << 20);
                break;
            case Made::folder:
                fs::create_directories(file / "inside");
                break;
            case Made::fifo:
                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                break;
            case Made::link:
                write_file(dir / "elsewhere.json", record);
                // The link is followed, so what counts is that its target is a regular file.
                fs::create_symlink(dir / "elsewhere.json", file);
                break;
        }
        // A reader that blocked on the pipe is let go by a writer that comes and goes, so a
        // failure ends the test instead of hanging it.
        auto loaded = std::async(std::launch::async, [] { return load(); });
        if (loaded.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "load() is waiting for a writer";
            // With O_NONBLOCK this open fails at once if nobody is reading, so the test cannot get
            // stuck here itself. Closing the descriptor gives the reader end of file, which lets
            // the get below return.
            const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        EXPECT_EQ(loaded.get(), c.read ? kept : DEFAULTS);
    }
}

}  // namespace
}  // namespace vontrel::save
