// The daily run's client: the server's answers read, and its states driven by a transport that
// the test answers by hand (no network here), with the token and the kept runs in a folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>

#include "app/cli.h"
#include "app/daily.h"
#include "app/save.h"
#include "folder_test.h"
#include "hand_transport.h"
#include "rules/replay.h"

namespace vontrel::daily {
namespace {

namespace fs = std::filesystem;

TEST(DailyServerUrl, KeepsHttpAddressesAndRefusesTheRest) {
    const struct {
        const char* text;
        const char* kept;  // nullptr: refused
    } cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"https://daily.example.org/", "https://daily.example.org"},
        {"https://example.org/vontrel//", "https://example.org/vontrel"},
        {"ftp://example.org", nullptr},
        {"example.org", nullptr},
        {"http://", nullptr},
        {"http:///etc/passwd", nullptr},
        {"http://exa mple.org", nullptr},
        {"http://example.org/\"x", nullptr},
        {"http://example.org/?q", nullptr},
        {"http://example.org\n", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const auto url = server_url(c.text);
        if (c.kept)
            EXPECT_EQ(url, std::optional<std::string>(c.kept)) << c.text;
        else
            EXPECT_FALSE(url) << c.text;
    }
    // The prefix adds 7 characters to MAX_URL others, so the address is too long by 7.
    EXPECT_FALSE(server_url("http://" + std::string(MAX_URL, 'a')));
}

// The seed is 2^64 - 1, the largest that fits, and is sent as text because a double cannot hold it
// exactly. Tests below patch this string by searching for pieces of it, so its spelling and
// spacing matter.
const std::string DAY =
    R"({"date": "2026-12-18", "seed": "18446744073709551615", "ambient_seed": "77", "rules": 3,)"
    R"( "tier": 2, "closes": "2026-12-19T00:00:00Z", "signature": "ab"})";

TEST(DailyAnswers, ADayIsReadWithItsSeedsAndClosing) {
    const auto day = parse_day(DAY);
    ASSERT_TRUE(day);
    EXPECT_EQ(day->date, "2026-12-18");
    EXPECT_EQ(day->seed, 18446744073709551615ull);
    EXPECT_EQ(day->ambient_seed, 77u);
    EXPECT_EQ(day->tier, 2);
    // 20806 days after the epoch, times 86400 seconds.
    EXPECT_EQ(day->closes_at, 1797638400);  // 2026-12-19 00:00:00 UTC
    EXPECT_EQ(parse_utc("1970-01-01T00:00:00Z"), 0);
    // Checks the leap day of 2000: 11017 days with 29 February counted, plus 3723 seconds for
    // 01:02:03.
    EXPECT_EQ(parse_utc("2000-03-01T01:02:03Z"), 951872523);
    // In turn: no T between date and time, month 13, hour 24, and no Z at the end.
    for (const char* bad : {"2026-12-19 00:00:00Z", "2026-13-01T00:00:00Z", "2026-12-19T24:00:00Z",
                            "2026-12-19T00:00:00"})
        EXPECT_FALSE(parse_utc(bad)) << bad;

    // Returns DAY with the first occurrence of one piece replaced. The piece must be present,
    // since replace throws when find returns npos.
    auto without = [](const std::string& from, const std::string& to) {
        std::string text = DAY;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each text breaks one thing in an otherwise good answer, and the last two are not a JSON
    // object at all. A single bad field refuses the whole day.
    for (const std::string& broken :
         {without("\"18446744073709551615\"", "18446744073709551615"),  // a number, not a text
          without("18446744073709551615", "18446744073709551616"),      // past 64 bits
          without("\"77\"", "\"-77\""), without("\"tier\": 2", "\"tier\": 9"),
          without("2026-12-19T00:00:00Z", "tomorrow"), without("2026-12-18", "../../x"),
          std::string("[]"), std::string("{")})
        EXPECT_FALSE(parse_day(broken)) << broken;
}

// With 2 rows asked for on each side the window is 5 rows long, and at an end of the board it
// shifts instead of shrinking. Run 105 has rank 5 and gets 3 to 7, run 101 at the top gets 1 to 5,
// and run 109 at the bottom gets 5 to 9. A run not on the board, 999, gets the top five.
TEST(DailyAnswers, TheBoardAroundARunStaysWholeAtItsEnds) {
    std::vector<Entry> board;
    for (int i = 1; i <= 9; ++i)
        board.push_back({i, "p" + std::to_string(i), 100 - i, 10, 60, 100 + i});
    const struct {
        std::int64_t run;
        std::vector<std::int64_t> ranks;
    } cases[] = {
        {105, {3, 4, 5, 6, 7}}, {101, {1, 2, 3, 4, 5}}, {102, {1, 2, 3, 4, 5}},
        {109, {5, 6, 7, 8, 9}}, {999, {1, 2, 3, 4, 5}},
    };
    for (const auto& c : cases) {
        std::vector<std::int64_t> ranks;
        for (const Entry& e : around(board, c.run, 2)) ranks.push_back(e.rank);
        EXPECT_EQ(ranks, c.ranks) << c.run;
    }
    // A board shorter than the window is returned whole.
    EXPECT_EQ(around({board.begin(), board.begin() + 2}, 102, 2).size(), 2u);
    EXPECT_TRUE(around({}, 1, 2).empty());

    const auto read = parse_board(
        R"({"date": "2026-12-18", "replays": false, "entries": [{"rank": 1, "name": "Ann", )"
        R"("score": 900, "wave": 10, "time": 301.5, "run": 7}]})");
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].name, "Ann");
    EXPECT_EQ((*read)[0].run, 7);
    // A rank sent as text makes the whole board unreadable, rather than dropping that entry.
    EXPECT_FALSE(parse_board(R"({"entries": [{"rank": "1"}]})"));
}

// Nothing connects here, since the transport is answered by hand. The tokens stored in the tests
// below spell out the same address, because a token counts only for its own server.
constexpr const char* SERVER = "http://127.0.0.1:9";

class DailyClient : public FolderTest {
  protected:
    // Opens the folder anew, so it sees what is really on disk and not what a client remembers.
    std::vector<std::string> kept() { return FolderShelf(dir.string()).kept(); }
    HandTransport transport;
};

TEST_F(DailyClient, FetchingEndsReadyOrSaysWhyInOneState) {
    FolderShelf shelf(dir.string());
    // Without a server the client fails inside fetch itself, before a request is made.
    Client none(&transport, "", shelf, 1);
    none.fetch();
    EXPECT_EQ(none.state, Client::State::failed);
    EXPECT_EQ(none.failure, Failure::no_server);
    EXPECT_TRUE(transport.waiting.empty()) << "no server, no request";

    // DAY carries a fixed rules number. It is replaced by the program's own revision, or one more,
    // so the test still holds when the revision is raised. The 10 is the length of the piece being
    // replaced.
    std::string other_rules = DAY;
    other_rules.replace(other_rules.find("\"rules\": 3"), 10,
                        "\"rules\": " + std::to_string(RULES_REVISION + 1));
    std::string same_rules = DAY;
    same_rules.replace(same_rules.find("\"rules\": 3"), 10,
                       "\"rules\": " + std::to_string(RULES_REVISION));
    // Status 0 means that no connection was made. An answer with status 200 can still fail, either
    // because it cannot be read or because its rules differ from ours.
    const struct {
        int status;
        std::string body;
        Client::State state;
        Failure failure;
    } cases[] = {
        {0, "", Client::State::failed, Failure::offline},
        {500, R"({"error": "x"})", Client::State::failed, Failure::server},
        {200, "<html>", Client::State::failed, Failure::unreadable},
        {200, other_rules, Client::State::failed, Failure::other_rules},
        {200, same_rules, Client::State::ready, Failure::none},
    };
    for (const auto& c : cases) {
        // A new client for each case, so no state or failure is left over from the one before.
        Client client(&transport, SERVER, shelf, 1);
        client.fetch();
        EXPECT_EQ(client.state, Client::State::fetching);
        const net::Request asked = transport.answer(c.status, c.body);
        EXPECT_EQ(asked.url, std::string(SERVER) + "/api/daily");
        EXPECT_EQ(client.state, c.state) << c.status << " " << c.body;
        EXPECT_EQ(client.failure, c.failure) << c.status << " " << c.body;
    }
}

// Follows one run through its whole life: kept on disk, player registered, run posted, status
// polled, board read. Each answer sets off the next request, except that polling waits for update
// to pass the time.
TEST_F(DailyClient, AFirstRunRegistersKeepsTheTokenPrivateAndEndsRanked) {
    FolderShelf shelf(dir.string());
    // The last argument shapes the name asked for: 4321 gives Player 5321, which is 1000 more.
    Client client(&transport, SERVER, shelf, 4321);
    client.submit("replay-bytes");
    EXPECT_EQ(client.send, Client::Send::sending);
    // The run is on disk before the first answer arrives, so a failed send cannot lose it.
    EXPECT_EQ(kept().size(), 1u) << "kept until the server took it";

    const net::Request enrolled =
        transport.answer(201, R"({"id": 5, "name": "Player 5321", "token": "secret-token"})");
    EXPECT_EQ(enrolled.url, std::string(SERVER) + "/api/players");
    EXPECT_EQ(enrolled.body, R"({"name": "Player 5321"})");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "server-token").c_str(), &st), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The run goes out as soon as the registration is answered, with no second call to submit, and
    // carries the new token.
    const net::Request posted =
        transport.answer(202, R"({"id": 42, "status": "queued", "entry": "ranked"})");
    EXPECT_EQ(posted.url, std::string(SERVER) + "/api/runs");
    EXPECT_EQ(posted.token, "secret-token");
    EXPECT_EQ(posted.body, "replay-bytes");
    EXPECT_EQ(client.send, Client::Send::queued);
    EXPECT_TRUE(kept().empty()) << "a run the server took is not kept";

    // Half a pause is too short for a request. The next update brings the total to one and a half
    // pauses, and the client asks.
    client.update(POLL_SECONDS / 2);
    EXPECT_TRUE(transport.waiting.empty()) << "asked again only after a pause";
    client.update(POLL_SECONDS);
    EXPECT_EQ(transport.answer(200, R"({"id": 42, "status": "checking"})").url,
              std::string(SERVER) + "/api/runs/42");
    // A run being checked is still shown as queued, and the client goes on polling.
    EXPECT_EQ(client.send, Client::Send::queued);
    client.update(POLL_SECONDS);
    transport.answer(200, R"({"id": 42, "status": "verified", "date": "2026-12-18", "entry": )"
                          R"("ranked", "score": 1500, "wave": 10})");
    EXPECT_EQ(client.send, Client::Send::verified);
    EXPECT_EQ(client.score, 1500);
    // The verified answer has a score but no rank, so the client then asks for the board by
    // itself.
    EXPECT_FALSE(client.rank) << "until the board is read";
    // The date in the address comes from the verified answer. The rank is that of the entry whose
    // run is 42, the id the server gave when it took the run.
    EXPECT_EQ(
        transport
            .answer(
                200,
                R"({"entries": [)"
                R"({"rank": 1, "name": "A", "score": 2000, "wave": 10, "time": 1, "run": 3},)"
                R"({"rank": 2, "name": "B", "score": 1500, "wave": 10, "time": 1, "run": 42}]})")
            .url,
        std::string(SERVER) + "/api/board?date=2026-12-18");
    EXPECT_EQ(client.rank, 2);
    EXPECT_EQ(client.board.size(), 2u);

    // The next run needs no registration: the token is kept for this server.
    client.submit("second");
    EXPECT_EQ(transport.answer(202, R"({"id": 43, "status": "queued", "entry": "practice"})").url,
              std::string(SERVER) + "/api/runs");
    // Another server is another registration.
    Client elsewhere(&transport, "http://127.0.0.1:10", shelf, 1);
    elsewhere.submit("third");
    // Looked at without answering: the token kept for the first address does not serve here, so
    // registration comes first.
    EXPECT_EQ(transport.waiting.front().first.url, "http://127.0.0.1:10/api/players");
}

TEST_F(DailyClient, ARunThatCannotBeSentIsKeptAndGoesAtTheNextStart) {
    {
        // The inner block ends the first client and its shelf, as closing the program would; only
        // the folder carries over to the second client.
        FolderShelf shelf(dir.string());
        // A token stored beforehand for this server skips the registration, so the first request
        // is the run itself.
        shelf.keep_token(R"({"server": "http://127.0.0.1:9", "token": "t"})");
        Client client(&transport, SERVER, shelf, 1);
        client.submit("first run");
        transport.answer(0);  // no connection
        EXPECT_EQ(client.send, Client::Send::failed);
        client.submit("second run");
        // A server error counts like a lost connection: the send fails and the run stays on disk
        // for another try.
        transport.answer(503);
        EXPECT_EQ(client.send, Client::Send::failed);
    }
    ASSERT_EQ(kept().size(), 2u);
    FolderShelf shelf(dir.string());
    Client client(&transport, SERVER, shelf, 1);
    // Sends the kept runs in the order they were submitted, and each leaves the folder once the
    // server has taken it.
    client.send_kept();
    EXPECT_EQ(transport.answer(202, R"({"id": 1, "status": "queued"})").body, "first run");
    EXPECT_EQ(transport.answer(202, R"({"id": 2, "status": "queued"})").body, "second run");
    EXPECT_TRUE(kept().empty());
    EXPECT_EQ(client.run, 2) << "the last one sent is the one followed";
}

// A 401 does not fail the run: the client registers again and posts the same run with the new
// token.
TEST_F(DailyClient, RefusalsEndTheRunAndAStaleTokenRegistersAgain) {
    FolderShelf shelf(dir.string());
    shelf.keep_token(R"({"server": "http://127.0.0.1:9", "token": "old"})");
    Client client(&transport, SERVER, shelf, 1);
    client.submit("run");
    transport.answer(401, R"({"error": "bad token"})");
    // The answer has no name; the token in it is enough to go on.
    EXPECT_EQ(transport.answer(201, R"({"id": 9, "token": "new"})").url,
              std::string(SERVER) + "/api/players");
    // The status in the body decides, not the HTTP code: a 202 can still say rejected, and its
    // reason is stored for display.
    EXPECT_EQ(
        transport.answer(202, R"({"id": 3, "status": "rejected", "reason": "wrong_day"})").token,
        "new");
    EXPECT_EQ(client.send, Client::Send::rejected);
    EXPECT_EQ(client.reason, "wrong_day");
    EXPECT_TRUE(kept().empty()) << "a refused run would be refused again";

    client.submit("too big");
    // 413 is final, unlike the 503 above: the run is dropped because sending it again could not
    // help.
    transport.answer(413, R"({"error": "too large"})");
    EXPECT_EQ(client.send, Client::Send::rejected);
    EXPECT_TRUE(kept().empty());
}

TEST(DailyRecord, TheServerKeyComesLastAndOnlyWhenSet) {
    save::Data data;
    // With no server set the key is left out entirely, not written with an empty value.
    EXPECT_EQ(save::to_text(data).find("server"), std::string::npos);
    data.server = "https://example.org";
    const std::string text = save::to_text(data);
    // The closing brace is part of the searched text, which is what proves that the key comes
    // last.
    EXPECT_NE(text.find(R"("threat_colour": "standard", "server": "https://example.org"})"),
              std::string::npos)
        << text;
    EXPECT_EQ(save::from_text(text), data);
    // A wrong type, another scheme or a space in the address leaves the server unset; the rest of
    // the record is still read.
    for (const char* wrong :
         {R"({"server": 5})", R"({"server": "file:///etc"})", R"({"server": "http://a b"})"})
        EXPECT_EQ(save::from_text(wrong).server, "") << wrong;
}

TEST(DailyCommandLine, ServerIsAnHttpAddress) {
    // The option cuts the trailing slash just as server_url does.
    EXPECT_EQ(parse_args({"--server", "http://127.0.0.1:8080/"}).options.server,
              "http://127.0.0.1:8080");
    EXPECT_EQ(parse_args({"--server", "/tmp/x"}).outcome, ParsedArgs::Outcome::error);
    EXPECT_NE(parse_args({"--help"}).text.find("--server URL"), std::string::npos);
    // Only its whole name: the short forms of the older options keep their meaning.
    EXPECT_EQ(parse_args({"--se=42"}).options.seed, 42);
    // --serv fits no other option and is still an error, since --server takes no part in the
    // matching of short names.
    EXPECT_EQ(parse_args({"--serv", "http://127.0.0.1"}).outcome, ParsedArgs::Outcome::error);
}

}  // namespace
}  // namespace vontrel::daily
