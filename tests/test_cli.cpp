/*
 * Feeds command lines to parse_args and checks what comes back: the outcome, the options of a run,
 * the wording of an error and the exit status. One test walks a table whose rows hold the
 * arguments and the result they must give; a row that runs builds its expected options by changing
 * a default Options in a lambda. The other test looks for fragments of the help text. The parser
 * gets its arguments as a plain list, so no process is started.
 */
#include <gtest/gtest.h>

#include "app/cli.h"

namespace vontrel {
namespace {

using Outcome = ParsedArgs::Outcome;

// One row of the table. Which of the last two fields counts depends on the outcome: a run is
// compared with expected, an error must mention error_part, and help uses neither.
struct CliCase {
    std::vector<std::string> args;
    Outcome outcome;
    Options expected;  // compared when the outcome is `run`
    // Comes last and has a default so that run and help rows can leave it out.
    const char* error_part = "";
};

// Starts from the defaults, so a row names just the options its command line changes, and the
// comparison also catches an option that moved without being asked for. The lambda must take its
// Options by reference, or the change would be lost with the copy.
Options with(auto change) {
    Options o;
    change(o);
    return o;
}

TEST(Cli, TableOfCommandLines) {
    const std::vector<CliCase> cases = {
        {{}, Outcome::run, {}},
        {{"--bot"}, Outcome::run, with([](Options& o) { o.bot = true; })},
        {{"--frames", "3"}, Outcome::run, with([](Options& o) { o.frames = 3; })},
        {{"--frames=3"}, Outcome::run, with([](Options& o) { o.frames = 3; })},
        {{"--frames", "-1"}, Outcome::run, with([](Options& o) { o.frames = -1; })},
        {{"--fr", "7"}, Outcome::run, with([](Options& o) { o.frames = 7; })},
        {{"--se=42", "--wa", "10"}, Outcome::run, with([](Options& o) {
             // Shortened names work both with an equals sign and with a separate value. The short
             // --se reaches --seed although --server begins the same way, because --server answers
             // only to its whole name.
             o.seed = 42;
             o.wave = 10;
         })},
        {{"--wave", "0"}, Outcome::run, with([](Options& o) { o.wave = 0; })},
        {{"--fast", "--bot", "--record", "out.gif"}, Outcome::run, with([](Options& o) {
             o.fast = true;
             o.bot = true;
             o.record = "out.gif";
         })},
        {{"--record="}, Outcome::run, {}},
        {{"-h"}, Outcome::help, {}},
        {{"--help"}, Outcome::help, {}},
        {{"--hel"}, Outcome::help, {}},
        {{"--he"}, Outcome::error, {}, "--help, --headless"},
        {{"--bogus"}, Outcome::error, {}, "--bogus"},
        {{"stray"}, Outcome::error, {}, "stray"},
        {{"-x"}, Outcome::error, {}, "-x"},
        {{"--frames"}, Outcome::error, {}, "--frames"},
        {{"--frames", "x"}, Outcome::error, {}, "'x'"},
        {{"--frames", "1.5"}, Outcome::error, {}, "'1.5'"},
        {{"--frames", "--bot"}, Outcome::error, {}, "--frames"},
        {{"--seed", "99999999999999999999"}, Outcome::error, {}, "--seed"},
        {{"--f", "1"}, Outcome::error, {}, "--frames, --fast"},
        {{"--bot=1"}, Outcome::error, {}, "--bot"},
        {{"--wave", "11"}, Outcome::error, {}, "--wave"},
        // Replays: watched, checked, or saved by any run.
        {{"--replay", "a.vrp", "--verify"}, Outcome::run, with([](Options& o) {
             // --verify depends on --replay: given alone, further down, it is an error that names
             // the missing option.
             o.replay = "a.vrp";
             o.verify = true;
         })},
        {{"--rep=a.vrp", "--fast", "--record", "g.gif"}, Outcome::run, with([](Options& o) {
             // --rep is enough to tell --replay from --record, while --re fits both and is refused
             // with the two candidates listed. A replay can be recorded or run fast, but --bot,
             // --seed and --wave conflict with it.
             o.replay = "a.vrp";
             o.fast = true;
             o.record = "g.gif";
         })},
        {{"--bot", "--save-r", "b.vrp"}, Outcome::run, with([](Options& o) {
             // --save-r picks one option; the shorter --sa in the next row also fits
             // --save-history and is an error.
             o.bot = true;
             o.save_replay = "b.vrp";
         })},
        {{"--bot", "--sa", "b.vrp"}, Outcome::error, {}, "--save-replay, --save-history"},
        // The run history: printed, or kept for the auto-player's matches too.
        {{"--history"}, Outcome::run, with([](Options& o) { o.history = true; })},
        {{"--hi"}, Outcome::run, with([](Options& o) { o.history = true; })},
        {{"--h"}, Outcome::error, {}, "--help, --headless, --history"},
        {{"--bot", "--save-h"}, Outcome::run, with([](Options& o) {
             // A flag takes no value, so --save-history=1 below is refused just as --bot=1 is.
             o.bot = true;
             o.save_history = true;
         })},
        {{"--save-history=1"}, Outcome::error, {}, "--save-history"},
        {{"--re", "x"}, Outcome::error, {}, "--record, --replay"},
        {{"--replay", "a.vrp", "--bot"}, Outcome::error, {}, "--bot"},
        {{"--seed", "3", "--replay", "a.vrp"}, Outcome::error, {}, "--seed"},
        {{"--replay", "a.vrp", "--wave", "2"}, Outcome::error, {}, "--wave"},
        {{"--verify"}, Outcome::error, {}, "--replay"},
        // Headless: the auto-player alone, nothing drawn or written.
        {{"--bot", "--headless", "--seed", "5"}, Outcome::run, with([](Options& o) {
             // Headless accepts a seed or a frame limit, but the rows below refuse it together
             // with --record, --save-replay or --save-history.
             o.bot = true;
             o.headless = true;
             o.seed = 5;
         })},
        {{"--hea", "--bot", "--fast", "--frames", "9"}, Outcome::run, with([](Options& o) {
             // Here --headless comes before the --bot it needs, so the dependence can be judged
             // only after the whole line has been read.
             o.headless = true;
             o.bot = true;
             o.fast = true;
             o.frames = 9;
         })},
        {{"--headless"}, Outcome::error, {}, "--bot"},
        {{"--headless=1", "--bot"}, Outcome::error, {}, "--headless"},
        {{"--bot", "--headless", "--record", "g.gif"}, Outcome::error, {}, "--record"},
        {{"--bot", "--headless", "--save-replay", "b.vrp"}, Outcome::error, {}, "--save-replay"},
        {{"--headless", "--replay", "a.vrp"}, Outcome::error, {}, "--bot"},
        {{"--bot", "--headless", "--save-history"}, Outcome::error, {}, "--save-history"},
    };
    for (const auto& c : cases) {
        // Joins the arguments into the trace, so a failure in this shared loop shows which command
        // line caused it.
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const ParsedArgs parsed = parse_args(c.args);
        // ASSERT ends the test at the first wrong outcome, since the checks below would compare
        // fields that mean nothing for it. The parser's own text is printed as the reason.
        ASSERT_EQ(parsed.outcome, c.outcome) << parsed.text;
        switch (c.outcome) {
            case Outcome::run:
                EXPECT_EQ(parsed.exit_status(), 0);
                // The options are compared field by field, so a new one is covered only after it
                // gets its own line here.
                EXPECT_EQ(parsed.options.bot, c.expected.bot);
                EXPECT_EQ(parsed.options.frames, c.expected.frames);
                EXPECT_EQ(parsed.options.seed, c.expected.seed);
                EXPECT_EQ(parsed.options.wave, c.expected.wave);
                EXPECT_EQ(parsed.options.fast, c.expected.fast);
                EXPECT_EQ(parsed.options.headless, c.expected.headless);
                EXPECT_EQ(parsed.options.record, c.expected.record);
                EXPECT_EQ(parsed.options.replay, c.expected.replay);
                EXPECT_EQ(parsed.options.verify, c.expected.verify);
                EXPECT_EQ(parsed.options.save_replay, c.expected.save_replay);
                EXPECT_EQ(parsed.options.history, c.expected.history);
                EXPECT_EQ(parsed.options.save_history, c.expected.save_history);
                break;
            case Outcome::help:
                EXPECT_EQ(parsed.exit_status(), 0);
                break;
            case Outcome::error:
                EXPECT_EQ(parsed.exit_status(), 2);
                // rfind with position 0 can match only at the very start: it gives 0 when the text
                // begins with the usage line and npos otherwise.
                EXPECT_EQ(parsed.text.rfind("использование: vontrel", 0), 0u) << "usage first";
                EXPECT_NE(parsed.text.find(c.error_part), std::string::npos);
                break;
        }
    }
}

TEST(Cli, HelpNamesTheGameAndDescribesEveryOption) {
    const std::string text = parse_args({"--help"}).text;
    // Fragments rather than the whole text, so that spacing and line order may change without
    // breaking the test.
    for (const char* part :
         {"Vontrel", "играет автоигрок", "остановиться через N кадров",
          "начать с волны N (для проверок)", "без ожидания кадров: фиксированный шаг 1/60",
          "записать GIF", "--seed SEED", "-h, --help"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
}

}  // namespace
}  // namespace vontrel
