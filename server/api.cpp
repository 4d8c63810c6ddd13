/*
 * Answers the HTTP API over the store. install registers the handlers; a request first meets
 * admit, which can end it with 431 or 429, and what passes goes to its route, which answers
 * through send_json or send_error except where it sends plain text, a page or a replay. Players
 * are known by the hash of their bearer token, and client addresses reach the store and the rate
 * limiters as hashes. A submitted run is stored and acknowledged with 202, then left for the
 * workers to play, so its result is read later by id. The handlers share the store, the rate
 * limiters and the board cache, which has its own mutex.
 */
#include "server/api.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "app/json.h"
#include "server/board_page.h"
#include "server/names.h"

namespace vontrel::server {

namespace {

constexpr const char* JSON = "application/json";

// The messages of the errors the API answers itself.
constexpr std::string_view NOT_FOUND = "Nothing is here.";
constexpr std::string_view BAD_TOKEN = "A valid token is needed (Authorization: Bearer TOKEN).";
constexpr std::string_view TOO_MANY = "Too many requests; try again after Retry-After seconds.";
// This must state the same bound as MAX_UPLOAD, which is what install and the upload reader
// enforce.
constexpr std::string_view TOO_LARGE = "The body is larger than 262144 bytes.";
constexpr std::string_view UNREADABLE_BODY = "The body could not be read whole.";
constexpr std::string_view BIG_HEADERS = "The request's headers are too large.";
constexpr std::string_view BAD_DATE = "The date must be a day written YYYY-MM-DD.";
constexpr std::string_view NO_DAY = "No daily run was held on that day.";
constexpr std::string_view NOT_CLOSED = "A replay is served once its day has closed.";
constexpr std::string_view BAD_REGISTRATION = "The body must be {\"name\": \"...\"}.";
constexpr std::string_view TOO_MANY_PLAYERS =
    "Too many players registered from this address today.";
constexpr std::string_view OTHER_ERROR = "The request could not be served.";
constexpr std::string_view INTERNAL = "The server failed; the request was not carried out.";

void send_json(httplib::Response& res, int status, const std::string& body) {
    res.status = status;
    res.set_content(body, JSON);
}

void send_error(httplib::Response& res, int status, std::string_view why) {
    send_json(res, status, error_json(why));
}

// Seconds of play, to the hundredth, halves to even.
double seconds_of(std::int64_t ticks) {
    return std::nearbyint(static_cast<double>(ticks) * 100 / 60) / 100;
}

// The shape depends on the state. A verified run shows its figures, and a rejected one with a
// recorded reason shows that reason's code and message. Any other run, such as one still waiting,
// shows just whether it is entered as ranked or practice. The date is left out when empty, as it
// is for a file whose header could not be read.
std::string checked_fields(const Run& r) {
    json::ObjectWriter w;
    w.integer("id", r.id).text("status", state_name(r.state));
    if (!r.date.empty()) w.text("date", r.date);
    if (r.state == RunState::verified) {
        w.text("entry", r.ranked ? "ranked" : "practice")
            .integer("score", r.checked.score)
            .integer("wave", r.checked.wave)
            .integer("kills", r.checked.kills)
            .fraction("time", seconds_of(r.checked.ticks))
            .integer("ticks", r.checked.ticks)
            .text("result", r.checked.result);
    } else if (r.state == RunState::rejected && r.checked.refused) {
        w.text("reason", code(*r.checked.refused)).text("message", message(*r.checked.refused));
    } else {
        w.text("entry", r.ranked ? "ranked" : "practice");
    }
    return w.str();
}

// Digits alone count, so a sign or a space gives none. Eighteen digits stay below the 64-bit limit
// of about 9.2e18, so the sum cannot overflow; a nineteenth could.
std::optional<std::int64_t> id_of(const std::string& text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t id = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        id = id * 10 + (c - '0');
    }
    return id;
}

}  // namespace

Api::Api(Store& store, const Signer& signer, const AddressHasher& addresses, Workers* workers,
         ApiOptions options)
    : store_(store),
      signer_(signer),
      addresses_(addresses),
      workers_(workers),
      options_(std::move(options)) {
    // The clock is filled in once here, so the other methods call options_.now without testing it.
    if (!options_.now) options_.now = [] { return static_cast<std::int64_t>(std::time(nullptr)); };
}

std::string Api::client(const httplib::Request& req) const {
    const auto& trusted = options_.trusted_proxies;
    // A peer that is not a listed proxy could write any address into the header, so its own
    // address is used and the header ignored.
    if (std::find(trusted.begin(), trusted.end(), req.remote_addr) == trusted.end() ||
        !req.has_header("X-Forwarded-For"))
        return req.remote_addr;
    // The proxy appends the address it saw: the last entry is the one to believe.
    std::string chain = req.get_header_value("X-Forwarded-For");
    const std::size_t comma = chain.rfind(',');
    std::string last = comma == std::string::npos ? chain : chain.substr(comma + 1);
    last.erase(0, last.find_first_not_of(" \t"));
    last.erase(last.find_last_not_of(" \t") + 1);
    return last.empty() ? req.remote_addr : last;
}

// Runs before routing, so it covers paths that match no route too. Header size is judged first for
// every path; the rate limits hold for paths under /api/ alone, which leaves the board page,
// /healthz and /play free of them.
bool Api::admit(const httplib::Request& req, httplib::Response& res) {
    std::size_t bytes = 0;
    // The 4 stands for the colon, the space and the line end around each header.
    for (const auto& [name, value] : req.headers) bytes += name.size() + value.size() + 4;
    if (req.headers.size() > MAX_HEADERS || bytes > MAX_HEADER_BYTES) {
        send_error(res, 431, BIG_HEADERS);
        return false;
    }
    if (req.path.rfind("/api/", 0) != 0) return true;
    // The limiters run on seconds since this object was built, from the steady clock, so a change
    // of the system time neither refills nor stalls them.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    RateLimiter& bucket = req.method == "GET" || req.method == "HEAD" ? reads_ : writes_;
    // take returns nothing when the request may pass, else the seconds to wait.
    std::optional<double> wait = bucket.take(addresses_(client(req)), now);
    // An upload has to pass two limits, the address's and then the token's. The second is drawn on
    // only once the first has let the request through. The token is merely hashed here, not looked
    // up; an unknown one is answered 401 later by submit, and a header that does not parse counts
    // against the address alone.
    if (!wait && req.method == "POST" && req.path == "/api/runs") {
        if (const auto token = parse_bearer(req.get_header_value("Authorization")))
            wait = runs_.take(token_hash(*token), now);
    }
    if (!wait) return true;
    // Rounded up, because the header takes whole seconds: a wait of 0.2 becomes 1, where rounding
    // down would say 0 and invite an immediate retry.
    res.set_header("Retry-After", std::to_string(static_cast<long long>(std::ceil(*wait))));
    send_error(res, 429, TOO_MANY);
    return false;
}

// The day's seeds are drawn on the first request that finds no day stored for the current UTC
// date. The day used is the one keep_day returns, not the one passed to it.
Day Api::today() {
    const std::string date = utc_date(options_.now());
    if (std::optional<Day> kept = store_.day(date)) return *kept;
    return store_.keep_day({date, options_.test_day ? *options_.test_day : draw_seeds()});
}

std::optional<Player> Api::bearer(const httplib::Request& req) {
    const std::optional<std::string> token = parse_bearer(req.get_header_value("Authorization"));
    if (!token) return std::nullopt;
    return store_.player_by_token(token_hash(*token));
}

void Api::daily(httplib::Response& res) {
    const Day day = today();
    json::ObjectWriter w;
    // The seeds go out as text because a JSON reader that keeps numbers as doubles would round
    // integers past 2^53, and the signature would then no longer match. The signature covers
    // canonical(day), so these fields must stay enough to rebuild that text exactly. The closing
    // time given is the end of the day, without the hour of grace.
    w.text("date", day.date)
        .text("seed", std::to_string(day.seeds.seed))
        .text("ambient_seed", std::to_string(day.seeds.ambient_seed))
        .integer("rules", day.seeds.rules)
        .integer("tier", day.seeds.tier)
        .text("closes", utc_time(day_closes(day)))
        .text("signature", signer_.sign(canonical(day)));
    send_json(res, 200, w.str());
}

void Api::key(httplib::Response& res) {
    send_json(res, 200,
              json::ObjectWriter()
                  .text("algorithm", "ed25519")
                  .text("public_key", signer_.public_key())
                  .str());
}

void Api::register_player(const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::string> wanted = parse_registration(req.body);
    if (!wanted) return send_error(res, 400, BAD_REGISTRATION);
    // Both alternatives are strings, so they can be told apart by index alone: 0 holds the name to
    // store, 1 the message saying why it was refused.
    std::variant<std::string, std::string> name = check_name(*wanted);
    if (name.index() == 1) return send_error(res, 400, std::get<1>(name));
    const std::string address = addresses_(client(req));
    const std::int64_t now = options_.now();
    // The count covers the last DAY_SECONDS up to now, not the calendar day. Retry-After therefore
    // gives the longest wait; the oldest registration may leave the window sooner.
    if (store_.players_from(address, now - DAY_SECONDS) >= LIMITS.players_per_day) {
        res.set_header("Retry-After", std::to_string(DAY_SECONDS));
        return send_error(res, 429, TOO_MANY_PLAYERS);
    }
    // The store gets the token's hash, and this reply is where the token itself is handed out.
    const std::string token = new_token();
    const std::int64_t id = store_.add_player(std::get<0>(name), token_hash(token), address, now);
    send_json(res, 201,
              json::ObjectWriter()
                  .integer("id", id)
                  .text("name", std::get<0>(name))
                  .text("token", token)
                  .str());
}

void Api::delete_player(const httplib::Request& req, httplib::Response& res) {
    const std::optional<Player> player = bearer(req);
    if (!player) return send_error(res, 401, BAD_TOKEN);
    store_.delete_player(player->id);
    send_json(res, 200,
              json::ObjectWriter().integer("id", player->id).boolean("deleted", true).str());
}

// A refused file is still recorded and answered 202 with its reason, like an accepted one, so a
// client reads the outcome from the body and not from the status. Only a missing or unknown token
// gives an error status here.
void Api::submit(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    const std::optional<Player> player = bearer(req);
    if (!player) return send_error(res, 401, BAD_TOKEN);
    const std::string address = addresses_(client(req));
    const std::int64_t now = options_.now();
    // The run is read back from the store, so the reply shows what was recorded.
    const auto answer = [&](const Added& added) {
        if (const auto run = store_.run(added.id)) send_json(res, 202, checked_fields(*run));
    };
    std::variant<Replay, Reason> header = read_header(body);
    if (const Reason* reason = std::get_if<Reason>(&header))
        return answer({store_.add_refused(player->id, "", *reason, address, now), false, *reason});
    // An open day the seeds are of: today's, or yesterday's in its hour of grace.
    const Replay& r = std::get<Replay>(header);
    std::optional<Day> day;
    // This stands unless a day below matches, so a file whose seeds fit neither day is refused as
    // wrong_day.
    std::optional<Reason> refusal = Reason::wrong_day;
    for (const std::int64_t back : {std::int64_t{0}, DAY_SECONDS}) {
        // The lookup goes to the store and not through today, so a submission does not draw a new
        // day.
        const std::optional<Day> d = store_.day(utc_date(now - back));
        if (!d) continue;
        const std::optional<Reason> misfit = fits_day(r, d->seeds);
        // wrong_day means the seeds belong to another day, so the search goes on. Any other misfit
        // settles the matter: the day is right but the file is not acceptable.
        if (misfit == Reason::wrong_day) continue;
        // With no misfit this clears the refusal. For yesterday's seeds the next line may set it
        // again: half an hour after midnight the run is taken, two hours after it is day_closed.
        refusal = misfit;
        if (!misfit && now >= submissions_close(*d)) refusal = Reason::day_closed;
        day = d;
        break;
    }
    if (refusal)
        return answer({store_.add_refused(player->id, day ? day->date : "", *refusal, address, now),
                       false, refusal});
    NewRun run;
    run.player = player->id;
    run.date = day->date;
    run.body = body;
    unsigned char digest[32];
    // An unkeyed 32-byte BLAKE2b hash of the whole file, kept as 64 hex digits.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(body.data()),
                       body.size(), nullptr, 0);
    run.body_hash = hex(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
    run.address = address;
    run.now = now;
    // Accounts are free: past a few ranked entries from one address a day, more are practice.
    run.may_rank = store_.ranked_from(address, day->date) < LIMITS.ranked_per_day;
    const Added added = store_.add_run(run);
    // The wake comes after the run is stored, so a woken worker can find it. A refused run has
    // nothing to play, and workers_ may be null, in which case the run just stays stored.
    if (!added.refused && workers_) workers_->wake();
    answer(added);
}

void Api::run(std::int64_t id, httplib::Response& res) {
    const std::optional<Run> r = store_.run(id);
    if (!r) return send_error(res, 404, NOT_FOUND);
    send_json(res, 200, checked_fields(*r));
}

void Api::replay(std::int64_t id, httplib::Response& res) {
    const std::optional<Run> r = store_.run(id);
    // A hidden run gets the same answer as one that does not exist.
    if (!r || r->hidden) return send_error(res, 404, NOT_FOUND);
    const std::optional<Day> day = store_.day(r->date);
    // The limit is the end of the grace hour, not midnight: until then a run for that day can
    // still be handed in, and a published replay could be copied.
    if (!day || options_.now() < submissions_close(*day)) return send_error(res, 403, NOT_CLOSED);
    const std::optional<std::string> body = store_.run_body(id);
    if (!body) return send_error(res, 404, NOT_FOUND);
    res.set_header("Content-Disposition",
                   "attachment; filename=\"vontrel-" + std::to_string(id) + ".vrp\"");
    res.set_content(*body, "application/octet-stream");
}

void Api::board(const httplib::Request& req, httplib::Response& res) {
    const std::string date =
        req.has_param("date") ? req.get_param_value("date") : utc_date(options_.now());
    // A date that passes is in the exact spelling the store and the cache use as key, so one day
    // cannot be cached under two spellings.
    if (!day_start(date)) return send_error(res, 400, BAD_DATE);
    // Read before the entries on purpose. If an entry lands in between, the newer board is cached
    // under the older number, and the next request sees the mismatch and builds it again. Read
    // afterwards, an old board could be kept under the new number.
    const std::int64_t generation = store_.board_generation(date);
    if (generation < 0) return send_error(res, 404, NO_DAY);
    {
        // The lock is released while the board is built, so a slow read does not hold up other
        // dates. Two requests may then build the same board, which costs time but does no harm.
        std::lock_guard lock(cache_mutex_);
        const auto it = boards_.find(date);
        if (it != boards_.end() && it->second.generation == generation)
            return send_json(res, 200, it->second.json);
    }
    std::string entries;
    for (const BoardEntry& e : store_.board(date)) {
        if (!entries.empty()) entries += ", ";
        entries += json::ObjectWriter()
                       .integer("rank", e.rank)
                       .text("name", e.name)
                       .integer("score", e.score)
                       .integer("wave", e.wave)
                       .fraction("time", seconds_of(e.ticks))
                       .integer("run", e.run)
                       .str();
    }
    const std::optional<Day> day = store_.day(date);
    const bool closed = day && options_.now() >= submissions_close(*day);
    std::string out = json::ObjectWriter().text("date", date).boolean("replays", closed).str();
    // Takes off the closing brace so the list can be added to the same object: {"date": ...,
    // "replays": true} goes on as , "entries": [...]}.
    out.pop_back();
    out += ", \"entries\": [" + entries + "]}";
    {
        std::lock_guard lock(cache_mutex_);
        // A board read at the moment its day closes keeps saying "no replays" until the next
        // entry: it is not cached past that moment.
        if (closed || (day && options_.now() + 1 < submissions_close(*day)))
            boards_[date] = {generation, out};
    }
    send_json(res, 200, out);
}

// The handlers capture this object, so it must outlive the server.
void Api::install(httplib::Server& server) {
    server.set_payload_max_length(MAX_UPLOAD);
    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        return admit(req, res) ? httplib::Server::HandlerResponse::Unhandled
                               : httplib::Server::HandlerResponse::Handled;
    });
    // httplib also calls this for error statuses the routes set themselves, so a body that is
    // already there is left as it is.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty()) return;
        send_error(res, res.status,
                   res.status == 413   ? TOO_LARGE
                   : res.status == 404 ? NOT_FOUND
                                       : OTHER_ERROR);
    });
    server.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
            // The exception's text goes to the server's log, while the client gets a fixed message
            // that tells nothing of the inside.
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "vontrel-server: %s %s: %s\n", req.method.c_str(),
                             req.path.c_str(), e.what());
            } catch (...) {
            }
            send_error(res, 500, INTERNAL);
        });
    server.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(BOARD_PAGE), "text/html; charset=utf-8");
    });
    server.Get("/api/daily",
               [this](const httplib::Request&, httplib::Response& res) { daily(res); });
    server.Get("/api/key", [this](const httplib::Request&, httplib::Response& res) { key(res); });
    server.Post("/api/players", [this](const httplib::Request& req, httplib::Response& res) {
        register_player(req, res);
    });
    server.Delete("/api/players/me", [this](const httplib::Request& req, httplib::Response& res) {
        delete_player(req, res);
    });
    // The replay is read here rather than by httplib, which would hold a body sent without a
    // type (as a form) to 8 KiB: a replay is bytes, whatever the type the client gives it.
    server.Post("/api/runs", [this](const httplib::Request& req, httplib::Response& res,
                                    const httplib::ContentReader& read) {
        std::string body;
        bool too_large = false;
        const bool whole = read([&](const char* data, std::size_t size) {
            // Tested before appending, so the body held in memory does not exceed the bound even
            // when a chunk would cross it.
            too_large = body.size() + size > MAX_UPLOAD;
            if (!too_large) body.append(data, size);
            return !too_large;
        });
        // httplib refuses a Content-Length past the bound before reading (its status is 413).
        if (too_large || res.status == 413) return send_error(res, 413, TOO_LARGE);
        // Stopping the read for size also leaves whole false, so the size test has to come first
        // or an oversized file would be answered 400.
        if (!whole) return send_error(res, 400, UNREADABLE_BODY);
        submit(req, body, res);
    });
    server.Get(R"(/api/runs/(\d{1,18}))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   // The pattern admits 1 to 18 digits, just what id_of accepts, so the 0 is a
                   // mere fallback. Widening one means widening the other.
                   run(id_of(req.matches[1]).value_or(0), res);
               });
    server.Get(R"(/api/runs/(\d{1,18})/replay)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   replay(id_of(req.matches[1]).value_or(0), res);
               });
    server.Get("/api/board",
               [this](const httplib::Request& req, httplib::Response& res) { board(req, res); });
    // The web edition's files; httplib refuses paths that climb out of the folder.
    if (!options_.web.empty()) server.set_mount_point("/play", options_.web);
}

}  // namespace vontrel::server
