#include "server/options.h"

#include <charconv>

#include "rules/tiers.h"
#include "server/daily.h"

namespace vontrel::server {

namespace {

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

std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            o.help = true;
            continue;
        }
        if (i + 1 >= args.size()) return "unknown option or missing value: " + a;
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
        else if (a == "--listen")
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
    if (!o.help && o.data.empty()) return std::string("--data DIR is needed");
    return o;
}

}  // namespace vontrel::server
