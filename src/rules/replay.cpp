#include "rules/replay.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "rules/bits.h"
#include "rules/bot.h"
#include "rules/constants.h"
#include "rules/tiers.h"

namespace vontrel {

namespace replay {

namespace {

// What a frame's first byte says follows it.
enum Flag : std::uint8_t {
    NEW_STEP = 0x01,     // the step changed: its index among the steps so far, or a new one
    NEW_MOVE = 0x02,     // the walk changed
    ATTACK = 0x04,       // attacking this frame
    TARGET = 0x08,       // aiming at a point this frame
    NEW_TARGET = 0x10,   // and the point changed
    COMMANDS = 0x20,     // orders came before the frame
    KNOWN_FLAGS = 0x3f,  //
};
constexpr std::uint8_t LITERAL_STEP = 0xff;  // a step not met before, as its eight bytes
// How a pair of numbers is stored: in whole steps, as doubles, or in steps from the last pair.
constexpr std::uint8_t IN_STEPS = 0, AS_DOUBLES = 1, STEPS_ON = 2;

// Little-endian numbers appended to a byte string.
class Out {
  public:
    explicit Out(std::string& to) : s_(to) {}
    void u8(std::uint8_t v) { s_.push_back(static_cast<char>(v)); }
    void uint(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) u8(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void f64(double v) { uint(bit_cast<std::uint64_t>(v), 8); }
    // At most 255 bytes, behind their count.
    void text(std::string_view t) {
        t = t.substr(0, 255);
        u8(static_cast<std::uint8_t>(t.size()));
        s_.append(t);
    }

  private:
    std::string& s_;
};

// The same read back; every read past the end fails and leaves `ok` false.
class In {
  public:
    explicit In(std::string_view from) : s_(from) {}
    std::uint64_t uint(int bytes) {
        if (s_.size() - pos_ < static_cast<std::size_t>(bytes)) {
            ok = false;
            pos_ = s_.size();
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<unsigned char>(s_[pos_ + i])) << (8 * i);
        pos_ += static_cast<std::size_t>(bytes);
        return v;
    }
    std::uint8_t u8() { return static_cast<std::uint8_t>(uint(1)); }
    std::int64_t i64() { return static_cast<std::int64_t>(uint(8)); }
    double f64() { return bit_cast<double>(uint(8)); }
    std::string_view bytes(std::size_t n) {
        if (s_.size() - pos_ < n) {
            ok = false;
            pos_ = s_.size();
            return {};
        }
        const std::string_view out = s_.substr(pos_, n);
        pos_ += n;
        return out;
    }
    std::string text() { return std::string(bytes(u8())); }
    std::size_t left() const { return s_.size() - pos_; }
    std::size_t pos() const { return pos_; }
    bool ok = true;

  private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

// `v` as a whole number of `step`s fitting `bytes` signed bytes, when it is exactly one.
std::optional<std::int64_t> in_steps(double v, double step, int bytes) {
    if (!std::isfinite(v) || std::signbit(v) != (v < 0)) return std::nullopt;  // -0 is not 0
    const double n = v / step;
    const double limit = std::ldexp(1.0, 8 * bytes - 1);
    if (n != std::trunc(n) || n < -limit || n >= limit) return std::nullopt;
    return static_cast<std::int64_t>(n);
}

void put_pair(Out& out, const Vector& v, const Vector& last, double step, int bytes) {
    const auto x = in_steps(v.x, step, bytes), y = in_steps(v.y, step, bytes);
    const auto lx = in_steps(last.x, step, bytes), ly = in_steps(last.y, step, bytes);
    if (x && y && lx && ly && *x - *lx >= -128 && *x - *lx < 128 && *y - *ly >= -128 &&
        *y - *ly < 128) {
        // A small move of the pointer or the stick: a byte each.
        out.u8(STEPS_ON);
        out.uint(static_cast<std::uint64_t>(*x - *lx), 1);
        out.uint(static_cast<std::uint64_t>(*y - *ly), 1);
    } else if (x && y) {
        out.u8(IN_STEPS);
        out.uint(static_cast<std::uint64_t>(*x), bytes);
        out.uint(static_cast<std::uint64_t>(*y), bytes);
    } else {
        out.u8(AS_DOUBLES);
        out.f64(v.x);
        out.f64(v.y);
    }
}

// Sign-extends the low `bytes` bytes of `v`.
std::int64_t signed_from(std::uint64_t v, int bytes) {
    const int shift = 64 - 8 * bytes;
    return static_cast<std::int64_t>(v << shift) >> shift;
}

std::optional<Vector> get_pair(In& in, const Vector& last, double step, int bytes) {
    const std::uint8_t tag = in.u8();
    if (tag == IN_STEPS || tag == STEPS_ON) {
        const int size = tag == IN_STEPS ? bytes : 1;
        std::int64_t x = signed_from(in.uint(size), size);
        std::int64_t y = signed_from(in.uint(size), size);
        if (tag == STEPS_ON) {
            const auto lx = in_steps(last.x, step, bytes), ly = in_steps(last.y, step, bytes);
            if (!lx || !ly) return std::nullopt;  // the writer never steps on from a double
            x += *lx;
            y += *ly;
        }
        return Vector(static_cast<double>(x) * step, static_cast<double>(y) * step);
    }
    if (tag != AS_DOUBLES) return std::nullopt;
    const double x = in.f64(), y = in.f64();
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Vector(x, y);
}

bool same(const Vector& a, const Vector& b) {
    return bit_cast<std::uint64_t>(a.x) == bit_cast<std::uint64_t>(b.x) &&
           bit_cast<std::uint64_t>(a.y) == bit_cast<std::uint64_t>(b.y);
}

// Why bytes are no frame, in the console's language: Russian, as every line it prints.
enum class NoFrame {
    unknown,
    bot_controls,
    step_not_finite,
    step_negative,
    step_too_long,
    unknown_step,
    no_first_step,
    move,
    target,
    lone_target,
    order_list,
    unknown_order,
    cut_short,
    tick_step,
};
constexpr std::array<std::string_view, 14> NO_FRAME = {{
    // reason, in NoFrame order
    "неизвестный кадр",
    "управление в записи автоигрока",
    "шаг кадра — не конечное число",
    "отрицательный шаг кадра",
    "шаг кадра длиннее 50 мс",
    "ссылка на неизвестный шаг",
    "первый кадр без шага",
    "неверное движение",
    "неверная цель",
    "цель без точки",
    "неверный список приказов",
    "неизвестный приказ",
    "кадр обрезан",
    "шаг кадра в записи по тактам",
}};
static_assert(NO_FRAME.size() == static_cast<std::size_t>(NoFrame::tick_step) + 1);
static_assert(MAX_STEP == 0.05, "the reason for a longer step names the longest");

// Why a step is none the game takes, if it is not. A clock that measured no whole millisecond
// between two frames gives a step of 0, which the game takes.
std::optional<NoFrame> bad_step(double dt) {
    if (!std::isfinite(dt)) return NoFrame::step_not_finite;
    if (std::signbit(dt)) return NoFrame::step_negative;
    if (dt > MAX_STEP) return NoFrame::step_too_long;
    return std::nullopt;
}

constexpr int MOVE_BYTES = 2, POINT_BYTES = 4;
constexpr auto LAST_COMMAND = static_cast<std::uint8_t>(Command::Type::carry_on);

}  // namespace

Vector quantise_move(const Vector& move) {
    return Vector(std::nearbyint(move.x / MOVE_STEP) * MOVE_STEP + 0.0,
                  std::nearbyint(move.y / MOVE_STEP) * MOVE_STEP + 0.0);
}

Vector quantise_point(const Vector& point) {
    return Vector(std::nearbyint(point.x / POINT_STEP) * POINT_STEP + 0.0,
                  std::nearbyint(point.y / POINT_STEP) * POINT_STEP + 0.0);
}

void TapeWriter::frame(double dt, const Controls* controls, std::span<const Command> commands) {
    std::string body;
    Out out(body);
    std::uint8_t flags = 0;
    if (!ticks_ && bit_cast<std::uint64_t>(dt) != bit_cast<std::uint64_t>(dt_)) {
        flags |= NEW_STEP;
        std::size_t index = 0;
        while (index < steps_.size() &&
               bit_cast<std::uint64_t>(steps_[index]) != bit_cast<std::uint64_t>(dt))
            ++index;
        if (index < steps_.size()) {
            out.u8(static_cast<std::uint8_t>(index));
        } else {
            out.u8(LITERAL_STEP);
            out.f64(dt);
            if (steps_.size() < LITERAL_STEP) steps_.push_back(dt);
        }
        dt_ = dt;
    }
    if (controls) {
        if (!same(controls->move, last_.move)) {
            flags |= NEW_MOVE;
            put_pair(out, controls->move, last_.move, MOVE_STEP, MOVE_BYTES);
        }
        if (controls->attack) flags |= ATTACK;
        if (controls->target) {
            flags |= TARGET;
            if (!last_.target || !same(*controls->target, *last_.target)) {
                flags |= NEW_TARGET;
                put_pair(out, *controls->target, last_point_, POINT_STEP, POINT_BYTES);
                last_point_ = *controls->target;
            }
        }
        last_ = *controls;
    }
    if (!commands.empty()) {
        flags |= COMMANDS;
        const std::size_t n = std::min<std::size_t>(commands.size(), 0xffff);
        out.uint(n, 2);
        for (std::size_t i = 0; i < n; ++i) {
            out.u8(static_cast<std::uint8_t>(commands[i].type));
            out.uint(static_cast<std::uint32_t>(commands[i].index), 4);
        }
    }
    bytes_.push_back(static_cast<char>(flags));
    bytes_ += body;
}

bool TapeReader::next(Frame& frame, std::string& error) {
    if (done()) return false;
    In in(bytes_.substr(pos_));
    auto fail = [&](NoFrame why) {
        error = std::string(NO_FRAME[static_cast<std::size_t>(why)]) + " (байт " +
                std::to_string(pos_) + ")";
        return false;
    };
    const std::uint8_t flags = in.u8();
    if (flags & ~KNOWN_FLAGS) return fail(NoFrame::unknown);
    if (!controls_ && (flags & (NEW_MOVE | ATTACK | TARGET | NEW_TARGET)))
        return fail(NoFrame::bot_controls);
    if ((flags & NEW_TARGET) && !(flags & TARGET)) return fail(NoFrame::unknown);
    if (ticks_ && (flags & NEW_STEP)) return fail(NoFrame::tick_step);
    if (ticks_) dt_ = TICK_STEP;
    if (flags & NEW_STEP) {
        const std::uint8_t code = in.u8();
        if (code == LITERAL_STEP) {
            dt_ = in.f64();
            if (const std::optional<NoFrame> bad = bad_step(dt_)) return fail(*bad);
            if (steps_.size() < LITERAL_STEP) steps_.push_back(dt_);
        } else {
            if (code >= steps_.size()) return fail(NoFrame::unknown_step);
            dt_ = steps_[code];
        }
    }
    if (dt_ < 0) return fail(NoFrame::no_first_step);
    if (controls_) {
        if (flags & NEW_MOVE) {
            const std::optional<Vector> move = get_pair(in, last_.move, MOVE_STEP, MOVE_BYTES);
            if (!move) return fail(NoFrame::move);
            last_.move = *move;
        }
        last_.attack = flags & ATTACK;
        if (!(flags & TARGET)) {
            last_.target.reset();
        } else if (flags & NEW_TARGET) {
            const std::optional<Vector> target = get_pair(in, last_point_, POINT_STEP, POINT_BYTES);
            if (!target) return fail(NoFrame::target);
            last_.target = last_point_ = *target;
        } else if (!last_.target) {
            return fail(NoFrame::lone_target);
        }
    }
    frame.dt = dt_;
    frame.controls = controls_ ? last_ : Controls{};
    frame.commands.clear();
    if (flags & COMMANDS) {
        const auto n = static_cast<std::size_t>(in.uint(2));
        if (n == 0 || in.left() < n * 5) return fail(NoFrame::order_list);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t type = in.u8();
            const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.uint(4)));
            if (type > LAST_COMMAND) return fail(NoFrame::unknown_order);
            frame.commands.push_back({static_cast<Command::Type>(type), index});
        }
    }
    if (!in.ok) return fail(NoFrame::cut_short);
    pos_ += in.pos();
    return true;
}

}  // namespace replay

namespace {

using namespace replay;

constexpr std::size_t PREFIX_BYTES = sizeof(MAGIC) + 2 + 4;
constexpr std::uint8_t BOT = 0x01, ABANDONED = 0x02, ENDLESS = 0x04, ASSISTED = 0x08;

void put_digest(Out& out, const MatchDigest& d) {
    for (std::uint32_t v : d) out.uint(v, 4);
}

MatchDigest get_digest(In& in) {
    MatchDigest d{};
    for (std::uint32_t& v : d) v = static_cast<std::uint32_t>(in.uint(4));
    return d;
}

// Why a file could not be read, in the console's language: strerror speaks English in the C
// locale the game runs in.
constexpr struct {
    int code;
    const char* reason;
} SYSTEM_REASONS[] = {
    {ENOENT, "нет такого файла"},
    {EACCES, "нет прав на чтение"},
    {EPERM, "нет прав на чтение"},
    {ENOTDIR, "часть пути — не папка"},
    {ELOOP, "слишком много ссылок в пути"},
    {ENAMETOOLONG, "слишком длинное имя"},
    {EIO, "ошибка ввода-вывода"},
    {EMFILE, "открыто слишком много файлов"},
    {ENFILE, "открыто слишком много файлов"},
    {ENOMEM, "не хватает памяти"},
};

std::string system_reason(int code) {
    for (const auto& r : SYSTEM_REASONS)
        if (r.code == code) return r.reason;
    return "системная ошибка " + std::to_string(code);
}

// The zlib stream `packed` unpacked, to at most `limit` bytes; none with the cause otherwise.
// With `cut`, only the first `limit` bytes are wanted: unpacking stops there, and a stream that
// stops short gives what came of it, `cut` then set.
std::optional<std::string> inflate_bounded(std::string_view packed, std::size_t limit,
                                           std::string& error, bool* cut = nullptr) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        error = "zlib не запустилась";
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    int status = Z_OK;
    char chunk[1 << 14];
    while (status == Z_OK) {
        const auto room =
            static_cast<uInt>(cut ? std::min(sizeof chunk, limit - out.size()) : sizeof chunk);
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = room;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, room - z.avail_out);
        if (cut && out.size() == limit) {
            inflateEnd(&z);
            return out;
        }
        if (out.size() > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        if (status == Z_BUF_ERROR && z.avail_in == 0) break;  // the stream stops short
    }
    const bool trailing = z.avail_in != 0;
    inflateEnd(&z);
    if (status == Z_STREAM_END && !trailing) return out;
    if (cut && (status == Z_BUF_ERROR || status == Z_OK)) {
        *cut = true;
        return out;
    }
    if (status == Z_MEM_ERROR)
        error = "данные больше " + std::to_string(limit >> 20) + " МиБ: файл повреждён";
    else if (status == Z_BUF_ERROR || status == Z_OK)
        error = "файл обрезан";
    else
        error = "файл повреждён";
    return std::nullopt;
}

// The longest header: the fields before the tape, with a version of 255 bytes.
constexpr std::size_t MAX_HEAD_BYTES = 1 + 255 + 1 + 2 + 3 * 8 + 1 + 4 * 8 + 1 + 4 + 1 + 1;

// The magic, the format and the rules revision before the packed body, into `r`; false with the
// cause when they are not those of a replay this build reads.
bool read_prefix(std::string_view bytes, Replay& r, std::string& error, bool same_rules) {
    if (bytes.empty()) {
        error = "файл пуст";
        return false;
    }
    if (bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        error = "это не файл повтора Vontrel";
        return false;
    }
    if (bytes.size() < PREFIX_BYTES) {
        error = "файл обрезан";
        return false;
    }
    In head(bytes.substr(sizeof MAGIC, PREFIX_BYTES - sizeof MAGIC));
    r.format = static_cast<std::uint16_t>(head.uint(2));
    r.rules = static_cast<std::uint32_t>(head.uint(4));
    if (r.format < FIRST_FORMAT || r.format > FORMAT) {
        error = r.format > FORMAT
                    ? "формат " + std::to_string(r.format) +
                          " новее, чем читает эта версия игры (" + std::to_string(FORMAT) + ")"
                    : "неизвестный формат " + std::to_string(r.format);
        return false;
    }
    if (same_rules && r.rules != RULES_REVISION) {
        error = "записан по правилам редакции " + std::to_string(r.rules) +
                ", а эта версия играет по редакции " + std::to_string(RULES_REVISION);
        return false;
    }
    return true;
}

// The header's fields from the start of the body into `r`; what is damaged, when they are no
// replay's.
std::optional<std::string_view> read_head(In& in, Replay& r) {
    r.version = in.text();
    const std::uint8_t flags = in.u8();
    r.bot = flags & BOT;
    r.abandoned = flags & ABANDONED;
    r.bot_revision = r.format >= STEP_FORMAT ? static_cast<std::uint16_t>(in.uint(2))
                     : r.bot                 ? 1
                                             : 0;
    r.seed = in.uint(8);
    r.seed_draws = in.uint(8);
    r.ambient_seed = in.uint(8);
    r.start_wave = in.u8();
    r.start_frame = in.i64();
    r.date = in.i64();
    r.frames = in.i64();
    r.score = in.i64();
    r.wave = in.u8();
    r.kills = static_cast<std::int32_t>(static_cast<std::uint32_t>(in.uint(4)));
    const std::uint8_t result = in.u8();
    const bool ticks = r.format >= FORMAT;
    r.tier = ticks ? in.u8() : 0;
    r.endless = flags & ENDLESS;
    r.assisted = flags & ASSISTED;
    if (!in.ok) return "заголовок обрезан";
    if (flags & ~(BOT | ABANDONED | (ticks ? ENDLESS | ASSISTED : 0)))
        return "неизвестные признаки";
    if (r.tier > TIER_TOP) return "нет такого уровня опасности";
    if (r.bot != (r.bot_revision != 0)) return "неверная редакция автоигрока";
    if (r.seed_draws > MAX_SEED_DRAWS) return "генератор слишком далеко от начала";
    // Past the ten waves only a match that went on into endless waves goes.
    const int last_wave = r.endless ? WAVE_LIMIT : WAVES_TOTAL;
    if (r.start_wave < 1 || r.start_wave > last_wave) return "нет такой волны";
    if (r.start_frame < 0 || r.frames < 0 || r.wave < 1 || r.wave > last_wave || r.kills < 0)
        return "неверный итог";
    if (result > 2) return "неверный исход";
    if (result) r.result = static_cast<Outcome>(result - 1);
    return std::nullopt;
}

// False, with the cause, for a replay of the auto-player as it played under another revision:
// it would go another way, through no fault of the file's.
bool same_bot(const Replay& r, std::string& error) {
    if (!r.bot || r.bot_revision == BOT_REVISION) return true;
    error = "сыгран автоигроком редакции " + std::to_string(r.bot_revision) +
            ", а в этой версии игры автоигрок редакции " + std::to_string(BOT_REVISION);
    return false;
}

// The header from the first bytes of a file; `cut` is set when they end before it does.
std::optional<Replay> header_of(std::string_view bytes, std::string& error, bool same_rules,
                                bool& cut) {
    Replay r;
    cut = bytes.size() < PREFIX_BYTES;
    if (!read_prefix(bytes, r, error, same_rules)) return std::nullopt;
    const std::optional<std::string> head =
        inflate_bounded(bytes.substr(PREFIX_BYTES), MAX_HEAD_BYTES, error, &cut);
    if (!head) return std::nullopt;
    In in(*head);
    if (const std::optional<std::string_view> damage = read_head(in, r)) {
        error = cut && !in.ok ? "файл обрезан" : "файл повреждён: " + std::string(*damage);
        return std::nullopt;
    }
    if (same_rules && !same_bot(r, error)) return std::nullopt;
    return r;
}

// Read from a file at a time. A header packs into far less: at most 320 bytes, in 15-bit codes
// at the worst after a code table of under 300 bytes.
constexpr std::size_t READ_CHUNK = 1 << 14;

// `path` opened for reading when it is a regular file, and without waiting, so that a pipe or a
// device under the name cannot hold the game up; -1, with the cause, otherwise.
int open_regular(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = system_reason(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "не обычный файл";
        return -1;
    }
    return fd;
}

// READ_CHUNK more bytes of `fd` onto `bytes`, fewer only at its end, which sets `end`; false,
// with the cause, when reading fails.
bool read_chunk(int fd, std::string& bytes, bool& end, std::string& error) {
    const std::size_t start = bytes.size();
    std::size_t got = 0;
    bytes.resize(start + READ_CHUNK);
    while (got < READ_CHUNK) {
        const ssize_t n = ::read(fd, bytes.data() + start + got, READ_CHUNK - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = system_reason(errno);
            bytes.resize(start + got);
            return false;
        }
        if (n == 0) {
            end = true;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(start + got);
    return true;
}

}  // namespace

std::string encode(const Replay& r) {
    std::string body;
    Out out(body);
    out.text(r.version);
    out.u8((r.bot ? BOT : 0) | (r.abandoned ? ABANDONED : 0) |
           (r.format >= FORMAT && r.endless ? ENDLESS : 0) |
           (r.format >= FORMAT && r.assisted ? ASSISTED : 0));
    if (r.format >= STEP_FORMAT) out.uint(r.bot_revision, 2);
    out.uint(r.seed, 8);
    out.uint(r.seed_draws, 8);
    out.uint(r.ambient_seed, 8);
    out.u8(static_cast<std::uint8_t>(r.start_wave));
    out.uint(static_cast<std::uint64_t>(r.start_frame), 8);
    out.uint(static_cast<std::uint64_t>(r.date), 8);
    out.uint(static_cast<std::uint64_t>(r.frames), 8);
    out.uint(static_cast<std::uint64_t>(r.score), 8);
    out.u8(static_cast<std::uint8_t>(r.wave));
    out.uint(static_cast<std::uint32_t>(r.kills), 4);
    out.u8(r.result ? static_cast<std::uint8_t>(*r.result) + 1 : 0);
    if (r.format >= FORMAT) out.u8(static_cast<std::uint8_t>(r.tier));
    out.uint(r.tape.size(), 4);
    body += r.tape;
    out.uint(r.checks.size(), 4);
    for (const MatchDigest& d : r.checks) put_digest(out, d);
    put_digest(out, r.last);

    uLongf packed_size = compressBound(static_cast<uLong>(body.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size,
              reinterpret_cast<const Bytef*>(body.data()), static_cast<uLong>(body.size()), 9);
    packed.resize(packed_size);

    std::string file(MAGIC, sizeof MAGIC);
    Out head(file);
    head.uint(r.format, 2);
    head.uint(r.rules, 4);
    return file + packed;
}

std::optional<Replay> decode(std::string_view bytes, std::string& error, bool same_rules) {
    Replay r;
    if (!read_prefix(bytes, r, error, same_rules)) return std::nullopt;
    const std::optional<std::string> body =
        inflate_bounded(bytes.substr(PREFIX_BYTES), MAX_BODY_BYTES, error);
    if (!body) return std::nullopt;

    In in(*body);
    auto damaged = [&](std::string_view what) {
        error = "файл повреждён: " + std::string(what);
        return std::nullopt;
    };
    if (const std::optional<std::string_view> damage = read_head(in, r)) return damaged(*damage);
    if (same_rules && !same_bot(r, error)) return std::nullopt;
    const auto tape_size = static_cast<std::size_t>(in.uint(4));
    r.tape = std::string(in.bytes(tape_size));
    // Every frame takes a byte at least, so the count cannot outrun the tape.
    if (!in.ok || static_cast<std::uint64_t>(r.frames) > r.tape.size())
        return damaged("кадры обрезаны");
    const auto checks = static_cast<std::size_t>(in.uint(4));
    if (checks != static_cast<std::size_t>(r.frames / CHECK_EVERY))
        return damaged("не то число проверок");
    r.checks.reserve(checks);
    for (std::size_t i = 0; i < checks && in.ok; ++i) r.checks.push_back(get_digest(in));
    r.last = get_digest(in);
    if (!in.ok) return damaged("проверки обрезаны");
    if (in.left() != 0) return damaged("лишние данные в конце");
    return r;
}

std::optional<Replay> read_replay(const std::string& path, std::string& error, bool same_rules) {
    const int fd = open_regular(path, error);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    for (bool end = false; !end;) {
        if (!read_chunk(fd, bytes, end, error)) {
            ::close(fd);
            return std::nullopt;
        }
        if (bytes.size() > MAX_FILE_BYTES) {
            ::close(fd);
            error = "больше " + std::to_string(MAX_FILE_BYTES >> 20) + " МиБ: не повтор";
            return std::nullopt;
        }
    }
    ::close(fd);
    return decode(bytes, error, same_rules);
}

std::optional<Replay> decode_header(std::string_view bytes, std::string& error, bool same_rules) {
    bool cut = false;
    return header_of(bytes, error, same_rules, cut);
}

std::optional<Replay> read_replay_header(const std::string& path, std::string& error,
                                         bool same_rules) {
    const int fd = open_regular(path, error);
    if (fd < 0) return std::nullopt;
    // The first chunk holds the header of any file zlib packed; more is read only while the
    // bytes end before the header does.
    std::string bytes;
    std::optional<Replay> r;
    bool end = false, cut = true;
    while (!r && cut && !end && bytes.size() <= MAX_FILE_BYTES) {
        if (!read_chunk(fd, bytes, end, error)) break;
        r = header_of(bytes, error, same_rules, cut);
    }
    ::close(fd);
    return r;
}

}  // namespace vontrel
