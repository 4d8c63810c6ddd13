/*
 * Reads the command line into Options or returns the one message to print. Each value is checked
 * as it is met, so the first bad one ends the parsing; rules that involve several options wait
 * until all have been read, which leaves their order on the command line free. A database URL is
 * searched for a password before it is stored.
 */
#include "server/options.h"

#include <charconv>

#include "rules/tiers.h"
#include "server/daily.h"

namespace vontrel::server {

namespace {

// Takes a number only when the whole text is one and lies in [low, high]: "12x", "+5" and "" are
// refused. `value` is left alone on failure, so a default survives.
template <class T>
bool whole(std::string_view text, T& value, T low, T high) {
    T v{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v < low ||
        v > high)
        return false;
    value = v;
    return true;
}

bool listen_on(std::string_view text, Options& o) {
    // The last colon divides host and port, so "[::1]:8080" gives the host "::1" and the port
    // 8080.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string host(text.substr(0, colon));
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    o.host = host;
    return whole(text.substr(colon + 1), o.port, 0, 65535);
}

bool test_day(std::string_view text, Options& o) {
    DaySeeds d;
    // "7,9,2" means seed 7, ambient seed 9 and tier 2. Without a comma, npos + 1 wraps to 0 and
    // the second search fails too; a third comma ends up in the tier, where whole() refuses it.
    const std::size_t a = text.find(','), b = text.find(',', a + 1);
    if (a == std::string_view::npos || b == std::string_view::npos) return false;
    if (!whole<std::uint64_t>(text.substr(0, a), d.seed, 0, UINT64_MAX) ||
        !whole<std::uint64_t>(text.substr(a + 1, b - a - 1), d.ambient_seed, 0, UINT64_MAX) ||
        !whole(text.substr(b + 1), d.tier, 0, TIER_TOP))
        return false;
    o.test_day = d;
    return true;
}

}  // namespace

std::optional<std::string> refuse_db(std::string_view url) {
    std::string_view rest;
    for (const std::string_view scheme : {"postgresql://", "postgres://"})
        if (url.substr(0, scheme.size()) == scheme) rest = url.substr(scheme.size());
    if (rest.empty() && url.find("://") == std::string_view::npos)
        return std::string("--db takes a postgresql:// URL (SQLite needs no --db)");
    if (rest.empty()) return std::string("--db takes a postgresql:// URL");
    // user:password@host: the authority ends at the path or the query.
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    // The last '@' ends the user part. In "ann:pw@db" a colon stands before it and the URL is
    // refused; in "ann@db:5432" the colon belongs to the port and passes.
    const std::size_t at = authority.rfind('@');
    const bool in_authority =
        at != std::string_view::npos && authority.substr(0, at).find(':') != std::string_view::npos;
    // ...?password=... (libpq reads any of its settings from the query).
    bool in_query = false;
    if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
        std::string_view query = rest.substr(q + 1);
        while (!query.empty() && !in_query) {
            const std::size_t amp = query.find('&');
            std::string_view pair = query.substr(0, amp);
            while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
            // "?sslmode=require&password=x" is caught on the second round; a bare "password"
            // without a value is refused too.
            in_query = pair.substr(0, 9) == "password=" || pair == "password";
            query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        }
    }
    if (in_authority || in_query)
        return std::string(
            "--db must not carry a password: the command line is visible to every user of the "
            "machine; put it in PGPASSWORD or a password file (~/.pgpass, or PGPASSFILE)");
    return std::nullopt;
}

std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
            continue;
        }
        if (a == "--worker") {
            o.worker = true;
            continue;
        }
        // Every option from here on takes a value, so an unknown word at the very end gets this
        // message as well.
        if (i + 1 >= args.size()) return "unknown option or missing value: " + a;
        // The next argument is taken whatever it looks like: "--data --worker" names a folder
        // "--worker". A repeated option replaces the earlier value, except that --trusted-proxy
        // adds to a list.
        const std::string& v = args[++i];
        const auto id = [&](std::optional<std::int64_t>& out) {
            std::int64_t n = 0;
            if (!whole<std::int64_t>(v, n, 1, INT64_MAX)) return false;
            out = n;
            return true;
        };
        bool ok = true;
        if (a == "--data")
            o.data = v, ok = !v.empty();
        else if (a == "--db") {
            // Returns its own message, since the general one below repeats the value and would
            // print the password.
            if (const std::optional<std::string> why = refuse_db(v)) return *why;
            o.db = v;
        } else if (a == "--listen")
            ok = listen_on(v, o);
        else if (a == "--web")
            o.web = v, ok = !v.empty();
        else if (a == "--trusted-proxy")
            o.trusted_proxies.push_back(v), ok = !v.empty();
        else if (a == "--workers")
            ok = whole(v, o.workers, 0, 64);
        else if (a == "--threads")
            ok = whole(v, o.threads, 1, 1024);
        else if (a == "--check-cpu")
            ok = whole(v, o.check_cpu, 1, 600);
        else if (a == "--check-memory")
            ok = whole(v, o.check_memory, 64, 1 << 16);
        else if (a == "--hide-run")
            ok = id(o.hide_run);
        else if (a == "--hide-name")
            ok = id(o.hide_name);
        else if (a == "--delete-player")
            ok = id(o.delete_player);
        else if (a == "--test-day")
            ok = test_day(v, o);
        else if (a == "--test-now")
            ok = (o.test_now = parse_utc_time(v)).has_value();
        else
            return "unknown option: " + a;
        if (!ok) return "bad value for " + a + ": " + v;
    }
    // Help needs no --data, but a bad option anywhere on the line has already returned its error.
    if (o.help) return o;
    if (o.worker) {
        // Without a URL, open_store would turn to the SQLite file in the data folder, which a
        // worker is not asked to name.
        if (o.db.empty()) return std::string("--worker needs the PostgreSQL database: --db URL");
        if (o.hide_run || o.hide_name || o.delete_player || o.test_day || o.test_now)
            return std::string("--worker only checks runs; start the admin commands without it");
        return o;
    }
    // Needed even with --db, because the signing key and the address key are kept in this folder.
    if (o.data.empty()) return std::string("--data DIR is needed");
    return o;
}

}  // namespace vontrel::server
