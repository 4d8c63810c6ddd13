#include <gif_lib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "folder_test.h"
#include "platform/config.h"
#include "record/record.h"

using namespace vontrel;
namespace fs = std::filesystem;

namespace {

using RecorderTest = FolderTest;

std::uint32_t rgb(Color c) {
    return (c.r << 16) | (c.g << 8) | c.b;
}

std::vector<std::uint32_t> pixels(const Surface& s) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < s.get_height(); ++y)
        for (int x = 0; x < s.get_width(); ++x) out.push_back(rgb(s.get_at(x, y)));
    return out;
}

// What a viewer shows: every frame composed over the ones before it.
struct Shown {
    std::string header;
    int w = 0, h = 0;
    int loops = -1;  // the looping extension's count; -1 without one
    std::vector<int> delays;
    std::vector<std::vector<std::uint32_t>> frames;  // the whole picture after each frame
    std::vector<GifImageDesc> rects;
    std::vector<bool> transparent;  // the frame has a transparent index
    std::vector<int> table;         // colour table entries of each frame
    std::vector<int> in_use;        // distinct indices its pixels use
};

Shown decode(const fs::path& path) {
    Shown out;
    std::ifstream f(path, std::ios::binary);
    char head[6] = {};
    f.read(head, 6);
    out.header.assign(head, 6);

    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(err);
        return out;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "cannot read " << path << ": " << GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return out;
    }
    out.w = gif->SWidth;
    out.h = gif->SHeight;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(out.w * out.h), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& im = gif->SavedImages[i];
        for (int k = 0; k + 1 < im.ExtensionBlockCount; ++k) {
            const ExtensionBlock& e = im.ExtensionBlocks[k];
            if (e.Function == APPLICATION_EXT_FUNC_CODE && e.ByteCount == 11 &&
                std::memcmp(e.Bytes, "NETSCAPE2.0", 11) == 0) {
                const ExtensionBlock& sub = im.ExtensionBlocks[k + 1];
                if (sub.ByteCount == 3 && sub.Bytes[0] == 1)
                    out.loops = sub.Bytes[1] | (sub.Bytes[2] << 8);
            }
        }
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        EXPECT_TRUE(gcb.DisposalMode == DISPOSE_DO_NOT || gcb.DisposalMode == DISPOSAL_UNSPECIFIED)
            << "frame " << i << " disposal " << gcb.DisposalMode;
        out.delays.push_back(gcb.DelayTime);
        out.transparent.push_back(gcb.TransparentColor != NO_TRANSPARENT_COLOR);

        const GifImageDesc& d = im.ImageDesc;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        out.rects.push_back(d);
        out.table.push_back(map ? map->ColorCount : 0);
        std::set<int> used;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int idx = im.RasterBits[y * d.Width + x];
                used.insert(idx);
                if (idx == gcb.TransparentColor || !map) continue;
                const GifColorType c = map->Colors[idx];
                canvas[static_cast<std::size_t>((d.Top + y) * out.w + d.Left + x)] =
                    (c.Red << 16) | (c.Green << 8) | c.Blue;
            }
        out.in_use.push_back(static_cast<int>(used.size()));
        out.frames.push_back(canvas);
    }
    DGifCloseFile(gif, &err);
    return out;
}

// ---- Which frames are taken ----------------------------------------------------------------

// Each frame paints its own number into a tiny screen; reading the GIF back names the frames
// that were taken.
TEST_F(RecorderTest, CaptureTakesTheFramesItShouldAndTimesThem) {
    struct Case {
        std::int64_t run;  // frames the game runs
        int every;
        std::int64_t skip;
        int limit;
        std::int64_t first, step;  // frames expected: first, first + step, ...
        int count;
        int delay;  // hundredths of a second per frame
    };
    const Case cases[] = {
        {1, 3, 0, 900, 0, 3, 1, 5},        // defaults: a run of one frame
        {4, 3, 0, 900, 0, 3, 2, 5},        // 0 and 3
        {10000, 3, 0, 900, 0, 3, 900, 5},  // stops at 900 frames, the last 2697
        {100, 1, 5, 3, 5, 1, 3, 1},        // skip and limit; 1000 / 60 ms is 1 hundredth
        {20, 4, 6, 900, 8, 4, 3, 6},       // the first multiple at or past the skip
        {50, 6, 0, 900, 0, 6, 9, 10},      // 100 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("run " + std::to_string(c.run) + " every " + std::to_string(c.every) +
                     " skip " + std::to_string(c.skip));
        const fs::path out = dir / "frames.gif";
        Recorder rec(out.string(), c.every, 1, c.skip, c.limit);
        Surface screen = Surface::opaque(4, 2);
        int taken = 0;
        for (std::int64_t frame = 0; frame < c.run; ++frame) {
            screen.fill(Color{static_cast<std::uint8_t>(frame & 255),
                              static_cast<std::uint8_t>(frame >> 8), 7, 255});
            taken += rec.capture(screen, frame) ? 1 : 0;
        }
        EXPECT_EQ(taken, c.count);
        EXPECT_EQ(rec.captured(), c.count);
        EXPECT_EQ(rec.size, std::make_pair(4, 2));
        const Recorder::Saved saved = rec.save();
        ASSERT_TRUE(saved.ok) << saved.message;

        const Shown gif = decode(out);
        ASSERT_EQ(gif.frames.size(), static_cast<std::size_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            const std::uint32_t px = gif.frames[static_cast<std::size_t>(i)][0];
            EXPECT_EQ(static_cast<std::int64_t>((px >> 16) | ((px >> 8 & 255) << 8)),
                      c.first + c.step * i)
                << "capture " << i;
            EXPECT_EQ(gif.delays[static_cast<std::size_t>(i)], c.delay);
        }
    }
}

// ---- The file ------------------------------------------------------------------------------

Color band(int k) {
    return Color{static_cast<std::uint8_t>(k * 2), static_cast<std::uint8_t>(255 - k),
                 static_cast<std::uint8_t>(k * 37 % 256), 255};
}

// 128 colours in bands: as many as a frame may keep exactly.
Surface banded() {
    Surface s = Surface::opaque(SCREEN_W, SCREEN_H);
    for (int k = 0; k < 128; ++k)
        s.fill_rect(Rect(k * 7, 0, k == 127 ? SCREEN_W - k * 7 : 7, SCREEN_H), band(k));
    return s;
}

// Screens of at most 128 colours come back exactly, frame for frame, however much of each
// later frame is left out as unchanged; the file is a looping GIF89a of the screen's size.
TEST_F(RecorderTest, FewColoursComeBackExactlyThroughUnchangedAreas) {
    const fs::path out = dir / "run.gif";
    { std::ofstream(out) << "an older file under the same name"; }
    std::vector<std::vector<std::uint32_t>> want;
    Recorder rec(out.string());
    auto offer = [&](const Surface& s, std::int64_t frame) {
        ASSERT_TRUE(rec.capture(s, frame));
        want.push_back(pixels(s));
    };

    Surface a = banded();
    offer(a, 0);
    Surface b = a.copy();  // a block and two far pixels change, in colours of the bands
    b.fill_rect(Rect(100, 100, 40, 30), band(5));
    b.set_at(700, 400, band(0));
    b.set_at(20, 500, band(127));
    offer(b, 3);
    offer(b, 6);                                      // nothing changes
    Surface c = Surface::opaque(SCREEN_W, SCREEN_H);  // three colours, a new picture
    c.fill(Color{30, 60, 90, 255});
    c.fill_rect(Rect(0, 0, 480, 270), Color{200, 10, 10, 255});
    c.fill_rect(Rect(470, 260, 20, 20), Color{255, 255, 255, 255});
    offer(c, 9);
    Surface d = c.copy();  // a small change inside an unchanged field
    d.fill_rect(Rect(600, 300, 5, 5), Color{200, 10, 10, 255});
    offer(d, 12);

    const Recorder::Saved saved = rec.save();
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(listing(), std::vector<std::string>{"run.gif"});  // no temporary file is left

    const Shown gif = decode(out);
    EXPECT_EQ(gif.header, "GIF89a");
    EXPECT_EQ(gif.w, SCREEN_W);
    EXPECT_EQ(gif.h, SCREEN_H);
    EXPECT_EQ(gif.loops, 0);
    EXPECT_EQ(gif.delays, std::vector<int>(5, 5));
    ASSERT_EQ(gif.frames.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_TRUE(gif.frames[i] == want[i]) << "frame " << i << " differs";
        // Each table holds just the indices in use, rounded up to a power of two.
        EXPECT_EQ(
            gif.table[i],
            std::max(2, static_cast<int>(std::bit_ceil(static_cast<unsigned>(gif.in_use[i])))))
            << "frame " << i;
    }
    EXPECT_EQ(gif.in_use[0], 128);
    // Later frames store only what changed: frame 1 its bounding box with holes, frame 2 next
    // to nothing, frame 4 the 5×5 block.
    const GifImageDesc& r1 = gif.rects[1];
    EXPECT_EQ(std::vector<int>({r1.Left, r1.Top, r1.Width, r1.Height}),
              std::vector<int>({20, 100, 681, 401}));
    EXPECT_TRUE(gif.transparent[1]);
    EXPECT_LE(gif.rects[2].Width * gif.rects[2].Height, 1);
    EXPECT_EQ(gif.rects[4].Width * gif.rects[4].Height, 25);
}

// A smooth gradient of 36 864 colours is reduced to at most 128 and stays close: each channel
// off by at most 6 on average and never more than 24 (4.9 and 16 when this was written).
TEST_F(RecorderTest, ManyColoursAreReducedAndStayClose) {
    const int w = 256, h = 144;
    Surface s = Surface::opaque(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.set_at(
                x, y,
                Color{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 255 / (h - 1)),
                      static_cast<std::uint8_t>((x + y) / 2), 255});
    const std::vector<std::uint32_t> want = pixels(s);
    ASSERT_EQ(std::set<std::uint32_t>(want.begin(), want.end()).size(), 36864u);

    const fs::path out = dir / "gradient.gif";
    Recorder rec(out.string());
    ASSERT_TRUE(rec.capture(s, 0));
    ASSERT_TRUE(rec.save().ok);
    const Shown gif = decode(out);
    ASSERT_EQ(gif.frames.size(), 1u);
    const std::vector<std::uint32_t>& got = gif.frames[0];
    EXPECT_LE(std::set<std::uint32_t>(got.begin(), got.end()).size(), 128u);
    EXPECT_LE(gif.table[0], 128);

    double total = 0;
    int worst = 0;
    for (std::size_t i = 0; i < want.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const int e = std::abs(static_cast<int>((got[i] >> (8 * c)) & 255) -
                                   static_cast<int>((want[i] >> (8 * c)) & 255));
            total += e;
            worst = std::max(worst, e);
        }
    const double mean = total / (3.0 * static_cast<double>(want.size()));
    RecordProperty("mean_error", std::to_string(mean));
    RecordProperty("max_error", worst);
    EXPECT_LE(mean, 6.0);
    EXPECT_LE(worst, 24);
}

// The recorder compresses the image data itself; every byte of the file is still what giflib
// writes for the same frames (its own LZW through EGifSpew): small and large code sizes,
// transparency, and noise that fills the code table many times over.
TEST_F(RecorderTest, TheFileIsByteForByteWhatGiflibWrites) {
    const fs::path out = dir / "same.gif";
    Recorder rec(out.string(), 1);
    Surface s = banded();
    ASSERT_TRUE(rec.capture(s, 0));
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int frame = 1; frame < 6; ++frame) {
        // Noise of 2, 3, 100, 128 and thousands of colours in a rectangle, the rest unchanged.
        const unsigned kinds[] = {2, 3, 100, 128, 1u << 24};
        const unsigned kind = kinds[frame - 1];
        for (int y = 40; y < 400; ++y)
            for (int x = 60 * frame; x < 60 * frame + 500; ++x) {
                const std::uint32_t v = next() % kind * (kind < 200 ? 0x010305u : 1u);
                s.set_at(
                    x, y,
                    Color{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                          static_cast<std::uint8_t>(v), 255});
            }
        ASSERT_TRUE(rec.capture(s, frame));
    }
    Surface tiny = Surface::opaque(SCREEN_W, SCREEN_H);  // one colour: the smallest code size
    ASSERT_TRUE(rec.capture(tiny, 6));
    ASSERT_TRUE(rec.save().ok);

    std::ifstream f(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());

    int err = 0;
    GifFileType* in = DGifOpenFileName(out.c_str(), &err);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(DGifSlurp(in), GIF_OK);
    std::string again;
    GifFileType* copy = EGifOpen(
        &again,
        [](GifFileType* g, const GifByteType* p, int n) {
            static_cast<std::string*>(g->UserData)
                ->append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n));
            return n;
        },
        &err);
    ASSERT_NE(copy, nullptr);
    copy->SWidth = in->SWidth;
    copy->SHeight = in->SHeight;
    copy->SColorResolution = in->SColorResolution;
    copy->SBackGroundColor = in->SBackGroundColor;
    copy->SColorMap = in->SColorMap;
    copy->ImageCount = in->ImageCount;
    copy->SavedImages = in->SavedImages;
    copy->ExtensionBlockCount = in->ExtensionBlockCount;
    copy->ExtensionBlocks = in->ExtensionBlocks;
    const int spewed = EGifSpew(copy);  // writes and closes; the slurped images stay `in`'s
    EXPECT_EQ(spewed, GIF_OK);
    std::set<int> code_sizes;
    for (int i = 0; i < in->ImageCount; ++i) {
        const ColorMapObject* map = in->SavedImages[i].ImageDesc.ColorMap;
        code_sizes.insert(map ? map->BitsPerPixel : 0);
    }
    EXPECT_EQ(in->ImageCount, 7);
    DGifCloseFile(in, &err);
    EXPECT_GE(code_sizes.size(), 4u);    // several code sizes were written
    EXPECT_GT(written.size(), 300000u);  // the noise filled the code table again and again
    EXPECT_TRUE(written == again) << "the recorder wrote " << written.size() << " bytes, giflib "
                                  << again.size();
}

// ---- Failures ------------------------------------------------------------------------------

TEST_F(RecorderTest, PathsThatCannotBeWrittenAreFoundBeforeTheRun) {
    struct Case {
        fs::path path;
        bool writable;
    };
    const Case cases[] = {
        {dir / "missing" / "run.gif", false},  // no such folder
        {dir, false},                          // a folder under that name
        {"", false},                           // no name at all
        {dir / "run.gif", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const std::optional<std::string> error = Recorder::check_path(c.path.string());
        EXPECT_EQ(!error.has_value(), c.writable) << error.value_or("");
        if (error) {
            EXPECT_NE(*error, "");
        }
        EXPECT_TRUE(listing().empty());  // the check leaves nothing behind
    }
}

TEST_F(RecorderTest, AFailedSaveSaysWhyAndLeavesNoFile) {
    Surface screen = Surface::opaque(8, 8);
    screen.fill(Color{1, 2, 3, 255});

    const std::string missing = (dir / "missing" / "run.gif").string();
    Recorder lost(missing);
    ASSERT_TRUE(lost.capture(screen, 0));
    Recorder::Saved saved = lost.save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find(missing), std::string::npos) << saved.message;

    // A recorder that took nothing writes nothing.
    Recorder idle((dir / "idle.gif").string(), 3, 1, 1000);
    EXPECT_FALSE(idle.capture(screen, 0));
    saved = idle.save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message, "");

    // Saving twice writes once.
    Recorder twice((dir / "twice.gif").string());
    ASSERT_TRUE(twice.capture(screen, 0));
    EXPECT_TRUE(twice.save().ok);
    fs::remove(dir / "twice.gif");
    EXPECT_FALSE(twice.save().ok);
    EXPECT_FALSE(twice.capture(screen, 3));

    EXPECT_TRUE(listing().empty());
}

TEST_F(RecorderTest, OnlyARegularFileIsReplaced) {
    // A pipe under the name is refused before the run and when saving, and stays as it was.
    const fs::path pipe = dir / "pipe.gif";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::optional<std::string> error = Recorder::check_path(pipe.string());
    ASSERT_TRUE(error.has_value());
    EXPECT_NE(error->find(pipe.string()), std::string::npos) << *error;

    Surface screen = Surface::opaque(8, 8);
    screen.fill(Color{1, 2, 3, 255});
    Recorder rec(pipe.string());
    ASSERT_TRUE(rec.capture(screen, 0));
    const Recorder::Saved saved = rec.save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find(pipe.string()), std::string::npos) << saved.message;
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(listing(), std::vector<std::string>{"pipe.gif"});

    // An older recording is replaced whole.
    const fs::path older = dir / "older.gif";
    std::ofstream(older) << std::string(100000, 'x');
    Recorder again(older.string());
    ASSERT_TRUE(again.capture(screen, 0));
    ASSERT_TRUE(again.save().ok);
    EXPECT_LT(fs::file_size(older), 1000u);
}

}  // namespace
