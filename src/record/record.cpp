#include "record/record.h"

#include <SDL.h>
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/atomic_file.h"
#include "view/i18n.h"

namespace vontrel {
namespace {

constexpr std::uint32_t RGB_MASK = 0xFFFFFF;

int channel(std::uint32_t rgb, int c) {
    return static_cast<int>((rgb >> (16 - 8 * c)) & 255);
}

// ---- Colour reduction --------------------------------------------------------------------

// Reduces whole frames to at most Recorder::COLOURS colours. The colours of a frame are
// counted exactly; a frame with few enough colours keeps them all, otherwise median cut splits
// the counted colours into boxes, each box's weighted mean becomes a palette colour and every
// colour is drawn with its nearest palette colour. Tables live from frame to frame.
class Quantiser {
  public:
    // Fills `palette` and one palette index per pixel; only the low 24 bits (RGB) count.
    void reduce(const std::uint32_t* px, std::size_t n, std::vector<std::uint32_t>& palette,
                std::vector<std::uint8_t>& index) {
        count(px, n);
        palette.clear();
        if (colours_.size() <= static_cast<std::size_t>(Recorder::COLOURS)) {
            for (const Entry& e : colours_) {
                vals_[e.slot] = static_cast<std::uint32_t>(palette.size());
                palette.push_back(e.rgb);
            }
        } else {
            median_cut(palette);
        }
        index.resize(n);
        std::uint32_t last = ~0u, last_index = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t rgb = px[i] & RGB_MASK;
            if (rgb != last) {
                last = rgb;
                last_index = vals_[find(rgb)];
            }
            index[i] = static_cast<std::uint8_t>(last_index);
        }
    }

  private:
    struct Entry {
        std::uint32_t rgb;
        std::uint32_t count;
        std::uint32_t slot;  // where the colour sits in the table
    };
    struct Box {
        std::size_t begin, end;  // a run of colours_
        std::uint64_t count = 0;
        std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
        int widest() const {
            int c = 0;
            for (int k = 1; k < 3; ++k)
                if (hi[k] - lo[k] > hi[c] - lo[c]) c = k;
            return c;
        }
        int range() const { return hi[widest()] - lo[widest()]; }
    };

    // Open addressing keyed by colour | FLAG (0 marks a free slot); the value is the count while
    // counting and the palette index afterwards.
    static constexpr std::uint32_t FLAG = 0x1000000;
    std::vector<std::uint32_t> keys_ = std::vector<std::uint32_t>(4096, 0);
    std::vector<std::uint32_t> vals_ = std::vector<std::uint32_t>(4096, 0);
    std::vector<Entry> colours_;

    std::size_t home(std::uint32_t rgb) const {
        return static_cast<std::size_t>((rgb * 0x9E3779B1u) >> 8) & (keys_.size() - 1);
    }
    std::size_t find(std::uint32_t rgb) const {
        std::size_t i = home(rgb);
        while (keys_[i] != (rgb | FLAG)) i = (i + 1) & (keys_.size() - 1);
        return i;
    }
    std::size_t insert(std::uint32_t rgb) {
        std::size_t i = home(rgb);
        while (keys_[i] != 0) {
            if (keys_[i] == (rgb | FLAG)) return i;
            i = (i + 1) & (keys_.size() - 1);
        }
        if ((colours_.size() + 1) * 2 > keys_.size()) {
            grow();
            return insert(rgb);
        }
        keys_[i] = rgb | FLAG;
        vals_[i] = 0;
        colours_.push_back({rgb, 0, static_cast<std::uint32_t>(i)});
        return i;
    }
    void grow() {
        std::vector<std::uint32_t> counts(colours_.size());
        for (std::size_t k = 0; k < colours_.size(); ++k) counts[k] = vals_[colours_[k].slot];
        keys_.assign(keys_.size() * 2, 0);
        vals_.assign(keys_.size(), 0);
        for (std::size_t k = 0; k < colours_.size(); ++k) {
            std::size_t i = home(colours_[k].rgb);
            while (keys_[i] != 0) i = (i + 1) & (keys_.size() - 1);
            keys_[i] = colours_[k].rgb | FLAG;
            vals_[i] = counts[k];
            colours_[k].slot = static_cast<std::uint32_t>(i);
        }
    }

    // Every distinct colour with its number of pixels, in the order of first appearance.
    void count(const std::uint32_t* px, std::size_t n) {
        for (const Entry& e : colours_) keys_[e.slot] = 0;
        colours_.clear();
        std::size_t i = 0;
        while (i < n) {
            const std::uint32_t rgb = px[i] & RGB_MASK;
            std::size_t j = i + 1;
            while (j < n && (px[j] & RGB_MASK) == rgb) ++j;
            vals_[insert(rgb)] += static_cast<std::uint32_t>(j - i);
            i = j;
        }
        for (Entry& e : colours_) e.count = vals_[e.slot];
    }

    Box make_box(std::size_t begin, std::size_t end) const {
        Box b{begin, end};
        for (std::size_t i = begin; i < end; ++i) {
            b.count += colours_[i].count;
            for (int c = 0; c < 3; ++c) {
                b.lo[c] = std::min(b.lo[c], channel(colours_[i].rgb, c));
                b.hi[c] = std::max(b.hi[c], channel(colours_[i].rgb, c));
            }
        }
        return b;
    }

    void median_cut(std::vector<std::uint32_t>& palette) {
        std::vector<Box> boxes{make_box(0, colours_.size())};
        while (boxes.size() < static_cast<std::size_t>(Recorder::COLOURS)) {
            // The box that holds the most pixels times its longest side goes next.
            std::size_t pick = boxes.size();
            std::uint64_t best = 0;
            for (std::size_t k = 0; k < boxes.size(); ++k) {
                const std::uint64_t score =
                    boxes[k].count * static_cast<std::uint64_t>(boxes[k].range());
                if (boxes[k].end - boxes[k].begin > 1 && score > best) {
                    best = score;
                    pick = k;
                }
            }
            if (pick == boxes.size()) break;
            const Box b = boxes[pick];
            const int c = b.widest();
            std::sort(colours_.begin() + static_cast<std::ptrdiff_t>(b.begin),
                      colours_.begin() + static_cast<std::ptrdiff_t>(b.end),
                      [c](const Entry& x, const Entry& y) {
                          const int cx = channel(x.rgb, c), cy = channel(y.rgb, c);
                          return cx != cy ? cx < cy : x.rgb < y.rgb;
                      });
            // Split after the colour that brings the running count to half the box's pixels.
            std::size_t mid = b.end;
            std::uint64_t acc = 0;
            for (std::size_t i = b.begin; i < b.end; ++i) {
                acc += colours_[i].count;
                if (2 * acc >= b.count) {
                    mid = i + 1;
                    break;
                }
            }
            mid = std::clamp(mid, b.begin + 1, b.end - 1);
            boxes[pick] = make_box(b.begin, mid);
            boxes.push_back(make_box(mid, b.end));
        }

        // Each box's colour is its pixels' mean, rounded; each colour starts from its own box.
        std::vector<std::uint32_t> own(colours_.size());
        for (std::size_t k = 0; k < boxes.size(); ++k) {
            std::array<std::uint64_t, 3> sum{};
            for (std::size_t i = boxes[k].begin; i < boxes[k].end; ++i) {
                for (int c = 0; c < 3; ++c)
                    sum[c] +=
                        static_cast<std::uint64_t>(channel(colours_[i].rgb, c)) * colours_[i].count;
                own[i] = static_cast<std::uint32_t>(k);
            }
            std::uint32_t rgb = 0;
            for (int c = 0; c < 3; ++c) {
                const double mean =
                    static_cast<double>(sum[c]) / static_cast<double>(boxes[k].count);
                rgb = (rgb << 8) | static_cast<std::uint32_t>(std::nearbyint(mean));
            }
            palette.push_back(rgb);
        }

        std::vector<std::array<int, 3>> pal(palette.size());
        for (std::size_t k = 0; k < palette.size(); ++k)
            for (int c = 0; c < 3; ++c) pal[k][c] = channel(palette[k], c);
        for (std::size_t i = 0; i < colours_.size(); ++i) {
            const int r = channel(colours_[i].rgb, 0), g = channel(colours_[i].rgb, 1),
                      b = channel(colours_[i].rgb, 2);
            auto dist = [&](const std::array<int, 3>& p) {
                return (p[0] - r) * (p[0] - r) + (p[1] - g) * (p[1] - g) + (p[2] - b) * (p[2] - b);
            };
            std::uint32_t nearest = own[i];
            int best = dist(pal[nearest]);
            for (std::size_t k = 0; k < pal.size() && best > 0; ++k) {
                const int dr = (pal[k][0] - r) * (pal[k][0] - r);
                if (dr >= best) continue;
                const int d = dist(pal[k]);
                if (d < best) {
                    best = d;
                    nearest = static_cast<std::uint32_t>(k);
                }
            }
            vals_[colours_[i].slot] = nearest;
        }
    }
};

// ---- Compression ----------------------------------------------------------------------

// GIF's LZW, written out exactly as giflib's EGifPutLine writes it (the same codes, the same
// moments for a wider code and for a clear, data sub-blocks of 255 bytes), with a table small
// enough to stay in the first-level cache and looked up without a call.
class Lzw {
  public:
    // The image data of `n` indices below 1 << `bits` (the code size, 2 to 8), as data
    // sub-blocks each led by its length, without the code size before them and the empty
    // block after them.
    void encode(const std::uint8_t* px, std::size_t n, int bits, std::vector<std::uint8_t>& out) {
        out_ = &out;
        out.assign(1, 0);
        block_ = 0;
        acc_ = 0;
        acc_bits_ = 0;
        bits_ = bits;
        clear_ = 1 << bits;
        restart();
        put(clear_);
        if (n > 0) {
            std::uint32_t code = px[0];
            for (std::size_t i = 1; i < n; ++i) {
                const std::uint32_t key = (code << 8) | px[i];
                std::size_t slot = (key * 0x9E3779B1u) >> (32 - SLOT_BITS);
                std::uint32_t entry;
                while ((entry = table_[slot]) != 0 && (entry >> 12) != key)
                    slot = (slot + 1) & (SLOTS - 1);
                if (entry != 0) {
                    code = entry & MAX_CODE;
                    continue;
                }
                put(static_cast<int>(code));
                code = px[i];
                if (next_ >= MAX_CODE) {
                    put(clear_);
                    restart();
                } else {
                    table_[slot] = (key << 12) | static_cast<std::uint32_t>(next_++);
                }
            }
            put(static_cast<int>(code));
        }
        put(clear_ + 1);
        while (acc_bits_ > 0) {
            byte(static_cast<std::uint8_t>(acc_ & 255));
            acc_ >>= 8;
            acc_bits_ -= 8;
        }
        if (out[block_] == 0) out.pop_back();
    }

  private:
    static constexpr int MAX_CODE = 4095;
    static constexpr int SLOT_BITS = 13;
    static constexpr std::size_t SLOTS = std::size_t{1} << SLOT_BITS;
    // Open addressing: a string's code followed by an index (20 bits) above the code that
    // stands for it (12 bits); 0 is a free slot, as no string has code 0.
    std::array<std::uint32_t, SLOTS> table_{};
    std::vector<std::uint8_t>* out_ = nullptr;
    std::size_t block_ = 0;  // where the current sub-block's length is
    std::uint64_t acc_ = 0;
    int acc_bits_ = 0;
    int bits_ = 2, clear_ = 4, width_ = 3, limit_ = 8, next_ = 6;

    void restart() {
        next_ = clear_ + 2;
        width_ = bits_ + 1;
        limit_ = 1 << width_;
        table_.fill(0);
    }
    void put(int code) {
        acc_ |= static_cast<std::uint64_t>(code) << acc_bits_;
        acc_bits_ += width_;
        while (acc_bits_ >= 8) {
            byte(static_cast<std::uint8_t>(acc_ & 255));
            acc_ >>= 8;
            acc_bits_ -= 8;
        }
        // The decoder widens its codes one code early; giflib keeps the same step.
        if (next_ >= limit_) limit_ = 1 << ++width_;
    }
    void byte(std::uint8_t b) {
        std::vector<std::uint8_t>& out = *out_;
        if (out[block_] == 255) {
            block_ = out.size();
            out.push_back(0);
        }
        out.push_back(b);
        ++out[block_];
    }
};

// ---- The file in memory and on disk -------------------------------------------------------

// The GIF as it grows, in blocks of 1 MiB so that growing never copies what is written.
struct Bytes {
    static constexpr std::size_t BLOCK = 1 << 20;
    std::vector<std::vector<unsigned char>> blocks;
    std::size_t total = 0;

    void append(const unsigned char* p, std::size_t n) {
        total += n;
        while (n > 0) {
            if (blocks.empty() || blocks.back().size() == BLOCK) {
                blocks.emplace_back();
                blocks.back().reserve(BLOCK);
            }
            std::vector<unsigned char>& b = blocks.back();
            const std::size_t take = std::min(n, BLOCK - b.size());
            b.insert(b.end(), p, p + take);
            p += take;
            n -= take;
        }
    }
};

int put_bytes(GifFileType* gif, const GifByteType* data, int len) {
    try {
        static_cast<Bytes*>(gif->UserData)->append(data, static_cast<std::size_t>(len));
        return len;
    } catch (const std::exception&) {
        return 0;  // giflib reports a write failure
    }
}

std::optional<std::string> write_file(const std::string& path, const Bytes& bytes) {
    AtomicFile file(path);
    for (const std::vector<unsigned char>& b : bytes.blocks) file.write(b.data(), b.size());
    if (!file.commit()) return file.error();
    return std::nullopt;
}

// Pixels of a 32-bit RGB surface copied into `out`, rows packed; false for other formats.
// One row into the capture buffer. The encoder reads the buffer on its own core a little later,
// so the copy streams past this core's cache instead of first fetching lines it will only
// overwrite; the game's frame pays the plain write and nothing more.
void copy_row(std::uint32_t* out, const unsigned char* src, std::size_t bytes) {
#ifdef __SSE2__
    auto* dst = reinterpret_cast<unsigned char*>(out);
    std::size_t i = 0;
    // Buffers come from new[], 16-byte aligned; rows of 960 pixels keep that alignment.
    if (reinterpret_cast<std::uintptr_t>(dst) % 16 == 0) {
        for (; i + 64 <= bytes; i += 64) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 16));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 32));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 48));
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), a);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 16), b);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 32), c);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + 48), d);
        }
    }
    std::memcpy(dst + i, src + i, bytes - i);
#else
    std::memcpy(out, src, bytes);
#endif
}

bool copy_pixels(SDL_Surface* s, std::uint32_t* out) {
    const Uint32 f = s->format->format;
    if (f != SDL_PIXELFORMAT_RGB888 && f != SDL_PIXELFORMAT_ARGB8888) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const std::size_t row = static_cast<std::size_t>(s->w) * 4;
    const auto* src = static_cast<const unsigned char*>(s->pixels);
    if (static_cast<std::size_t>(s->pitch) == row) {
        copy_row(out, src, row * static_cast<std::size_t>(s->h));
    } else {
        for (int y = 0; y < s->h; ++y)
            copy_row(out + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w),
                     src + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->pitch), row);
    }
#ifdef __SSE2__
    _mm_sfence();  // the streamed rows are in memory before the encoder is handed the buffer
#endif
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return true;
}

}  // namespace

// ---- The encoder thread -------------------------------------------------------------------

struct Recorder::Encoder {
    using Buffer = std::unique_ptr<std::uint32_t[]>;

    const int w, h;
    const int delay;  // hundredths of a second per frame

    // Shared with the thread.
    mutable std::mutex mu;
    std::condition_variable work, space;
    std::deque<Buffer> pending;
    std::vector<Buffer> pool;
    int in_hand = 0;       // captures taken from `pending` and not yet encoded
    bool closing = false;  // no more captures come; the thread stops once `pending` is empty
    std::string error;     // the first failure; later frames are dropped

    // The thread's own.
    Bytes out;
    GifFileType* gif = nullptr;
    Quantiser quantiser;
    std::vector<std::uint32_t> palette;
    std::vector<std::uint8_t> index;
    std::vector<std::uint32_t> shown;  // the picture a viewer shows after the last frame
    std::vector<GifPixelType> rect;    // the indices of the stored rectangle, row after row
    std::vector<std::uint8_t> data;    // their compressed sub-blocks
    Lzw lzw;
    bool first = true;

    std::thread thread;

    Encoder(int width, int height, int every) : w(width), h(height), delay(1000 * every / 60 / 10) {
        int err = 0;
        gif = EGifOpen(&out, put_bytes, &err);
        if (!gif) {
            error = i18n::console()("gif_encoder", {{"error", GifErrorString(err)}});
            return;
        }
        EGifSetGifVersion(gif, true);
        // Loop forever: the looping extension with a count of 0.
        static const unsigned char loop[3] = {1, 0, 0};
        if (EGifPutScreenDesc(gif, w, h, 8, 0, nullptr) == GIF_ERROR ||
            EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_ERROR ||
            EGifPutExtensionBlock(gif, 3, loop) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif) == GIF_ERROR) {
            fail();
            return;
        }
        try {
            thread = std::thread([this] { run(); });
        } catch (const std::exception& e) {
            error = i18n::console()("gif_not_started", {{"error", e.what()}});
        }
    }

    ~Encoder() {
        finish(true);
        if (gif) EGifCloseFile(gif, nullptr);
    }

    void fail() {
        const std::string why =
            i18n::console()("gif_encoder", {{"error", GifErrorString(gif->Error)}});
        std::lock_guard lock(mu);
        if (error.empty()) error = why;
    }

    // A buffer for the next capture; waits while BACKLOG captures are waiting already. Null
    // when the encoder has failed.
    Buffer take() {
        std::unique_lock lock(mu);
        space.wait(lock, [this] { return !error.empty() || pending.size() < BACKLOG; });
        if (!error.empty()) return nullptr;
        if (!pool.empty()) {
            Buffer b = std::move(pool.back());
            pool.pop_back();
            return b;
        }
        lock.unlock();
        return Buffer(new std::uint32_t[static_cast<std::size_t>(w) * static_cast<std::size_t>(h)]);
    }

    void give(Buffer b) {
        {
            std::lock_guard lock(mu);
            pending.push_back(std::move(b));
        }
        work.notify_one();
    }

    int backlog() const {
        std::lock_guard lock(mu);
        return static_cast<int>(pending.size()) + in_hand;
    }

    // Stops the thread once every capture is encoded, or at once when `drop` is set.
    void finish(bool drop) {
        {
            std::lock_guard lock(mu);
            closing = true;
            if (drop) pending.clear();
        }
        work.notify_all();
        if (thread.joinable()) thread.join();
    }

    void run() {
        for (;;) {
            Buffer b;
            {
                std::unique_lock lock(mu);
                work.wait(lock, [this] { return closing || !pending.empty(); });
                if (pending.empty()) return;
                b = std::move(pending.front());
                pending.pop_front();
                ++in_hand;
            }
            space.notify_one();
            bool ok = true;
            try {
                ok = encode(b.get());
            } catch (const std::exception& e) {
                std::lock_guard lock(mu);
                if (error.empty()) error = i18n::console()("gif_encoder", {{"error", e.what()}});
                ok = false;
            }
            if (!ok) fail_if_silent();
            {
                std::lock_guard lock(mu);
                pool.push_back(std::move(b));
                --in_hand;
                if (!error.empty()) pending.clear();
            }
            space.notify_all();
        }
    }

    void fail_if_silent() {
        bool silent;
        {
            std::lock_guard lock(mu);
            silent = error.empty();
        }
        if (silent) fail();
    }

    // Appends one capture to the GIF: its own palette, and only the rectangle that differs
    // from what is shown already, with unchanged pixels inside it transparent.
    bool encode(const std::uint32_t* px) {
        const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        quantiser.reduce(px, n, palette, index);
        auto at = [this](int x, int y) {
            return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(x);
        };

        int x0 = 0, y0 = 0, x1 = w - 1, y1 = h - 1;  // inclusive
        if (first) {
            shown.resize(n);
        } else {
            x0 = w, y0 = h, x1 = -1, y1 = -1;
            for (int y = 0; y < h; ++y) {
                int lo = 0, hi = w - 1;
                while (lo < w && palette[index[at(lo, y)]] == shown[at(lo, y)]) ++lo;
                if (lo == w) continue;
                while (palette[index[at(hi, y)]] == shown[at(hi, y)]) --hi;
                x0 = std::min(x0, lo);
                x1 = std::max(x1, hi);
                y0 = std::min(y0, y);
                y1 = y;
            }
        }

        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = delay;
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;

        std::array<int, COLOURS> remap;
        remap.fill(-1);
        int used = 0;
        bool clear = false;  // some pixel of the rectangle stays as it is shown
        if (x1 < 0) {
            // Nothing changed: one transparent pixel keeps the frame and its time.
            x0 = y0 = x1 = y1 = 0;
            clear = true;
        } else {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    const std::size_t i = at(x, y);
                    if (!first && palette[index[i]] == shown[i]) {
                        clear = true;
                    } else if (remap[index[i]] < 0) {
                        remap[index[i]] = 0;
                    }
                }
            for (int& r : remap)
                if (r == 0) r = used++;
        }
        // Palette entries in first-use order of the old indices, the transparent one last.
        const int entries = used + (clear ? 1 : 0);
        const int table =
            std::max(2, static_cast<int>(std::bit_ceil(static_cast<unsigned>(entries))));
        ColorMapObject* map = GifMakeMapObject(table, nullptr);
        if (!map) throw std::bad_alloc();
        for (int k = 0; k < table; ++k) map->Colors[k] = GifColorType{0, 0, 0};
        for (std::size_t k = 0; k < palette.size(); ++k)
            if (remap[k] >= 0)
                map->Colors[remap[k]] =
                    GifColorType{static_cast<GifByteType>(channel(palette[k], 0)),
                                 static_cast<GifByteType>(channel(palette[k], 1)),
                                 static_cast<GifByteType>(channel(palette[k], 2))};
        if (clear) gcb.TransparentColor = used;

        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        const int bw = x1 - x0 + 1, bh = y1 - y0 + 1;
        const bool described = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) != GIF_ERROR &&
                               EGifPutImageDesc(gif, x0, y0, bw, bh, false, map) != GIF_ERROR;
        // giflib has written the code size; the data after it is compressed here.
        const int code_size = std::max(2, map->BitsPerPixel);
        GifFreeMapObject(map);
        if (!described) return false;

        rect.resize(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh));
        GifPixelType* to = rect.data();
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t i = at(x, y);
                const std::uint32_t c = palette[index[i]];
                if (!first && c == shown[i]) {
                    *to++ = static_cast<GifPixelType>(used);
                } else {
                    *to++ = static_cast<GifPixelType>(remap[index[i]]);
                    shown[i] = c;
                }
            }
        }
        first = false;
        lzw.encode(rect.data(), rect.size(), code_size, data);
        for (std::size_t k = 0; k < data.size(); k += data[k] + 1u)
            if (EGifPutCodeNext(gif, &data[k]) == GIF_ERROR) return false;
        return EGifPutCodeNext(gif, nullptr) != GIF_ERROR;
    }
};

// ---- Recorder -----------------------------------------------------------------------------

Recorder::Recorder(std::string path_, int every_, double scale_, std::int64_t skip_, int limit_)
    : path(std::move(path_)), every(every_), scale(scale_), skip(skip_), limit(limit_) {}

Recorder::Recorder(Recorder&&) noexcept = default;
Recorder& Recorder::operator=(Recorder&&) noexcept = default;
Recorder::~Recorder() = default;

bool Recorder::capture(const Surface& surface, std::int64_t frame) {
    if (saved_ || frame < skip || frame % std::max(every, 1) != 0 || captured_ >= limit)
        return false;
    try {
        Surface scaled;
        const Surface* src = &surface;
        if (scale != 1) {
            scaled = surface.scale_by(scale);
            src = &scaled;
        }
        SDL_Surface* s = src->sdl();
        if (!s || s->w <= 0 || s->h <= 0) return false;
        if (!encoder_) {
            encoder_ = std::make_unique<Encoder>(s->w, s->h, std::max(every, 1));
        } else if (s->w != encoder_->w || s->h != encoder_->h) {
            return false;
        }
        Encoder::Buffer b = encoder_->take();
        if (!b || !copy_pixels(s, b.get())) return false;
        encoder_->give(std::move(b));
        size = {s->w, s->h};
        ++captured_;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int Recorder::backlog() const {
    return encoder_ ? encoder_->backlog() : 0;
}

Recorder::Saved Recorder::save() {
    const Lang lang = i18n::console();
    const auto not_saved = [&](const std::string& error) {
        return Saved{false, lang("gif_not_saved", {{"error", error}, {"path", path}})};
    };
    if (saved_) return {false, lang("gif_saved_already")};
    saved_ = true;
    if (!encoder_) return not_saved(lang("gif_no_frames"));
    if (captured_ == 0) {
        const std::string error = encoder_->error.empty() ? lang("gif_no_frames") : encoder_->error;
        encoder_.reset();
        return not_saved(error);
    }
    try {
        encoder_->finish(false);
        std::string error = encoder_->error;
        if (error.empty() && EGifCloseFile(encoder_->gif, nullptr) == GIF_ERROR)
            error = lang("gif_not_finished");
        encoder_->gif = nullptr;
        std::optional<std::string> failed;
        if (error.empty()) failed = write_file(path, encoder_->out);
        const std::size_t bytes = encoder_->out.total;
        encoder_.reset();
        if (!error.empty()) return not_saved(error);
        if (failed) return {false, *failed};
        return {true, lang("gif_saved", {{"path", path},
                                         {"frames", static_cast<std::int64_t>(captured_)},
                                         {"bytes", static_cast<std::int64_t>(bytes)}})};
    } catch (const std::exception& e) {
        encoder_.reset();
        return {false, lang("file_not_written", {{"path", path}, {"error", e.what()}})};
    }
}

std::optional<std::string> Recorder::finish() {
    Saved saved = save();
    if (saved.ok) return std::nullopt;
    return std::move(saved.message);
}

std::unique_ptr<Capture> open_recording(const std::string& path, std::string& problem) {
    if (const std::optional<std::string> why = Recorder::check_path(path)) {
        problem = *why;
        return nullptr;
    }
    return std::make_unique<Recorder>(path);
}

std::optional<std::string> Recorder::check_path(const std::string& path) {
    if (path.empty()) return i18n::console()("gif_no_path");
    // The temporary file that save() would use, made and removed again.
    const AtomicFile file(path);
    if (!file.ok()) return file.error();
    return std::nullopt;
}

}  // namespace vontrel
