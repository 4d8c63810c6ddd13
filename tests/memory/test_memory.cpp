// What reading the game's files asks of memory: in proportion to what a file holds, never the
// bound it may grow to. Every allocation through operator new is counted while `counting` is on.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/history.h"
#include "folder_test.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<std::size_t> asked{0};
}  // namespace

// Out of line, so that the compiler never sees free() meet a pointer from operator new.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (counting) asked += size;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace vontrel {
namespace {

namespace fs = std::filesystem;

using HistoryMemory = FolderTest;

TEST_F(HistoryMemory, ReadingTakesMemoryForWhatTheFileHoldsNotForTheBound) {
    history::Run run;
    run.date = "2026-12-16T10:42:07Z";
    run.score = 1234;
    const fs::path file = dir / history::FILE_NAME;
    for (int i = 0; i < 3; ++i) ASSERT_FALSE(history::add_to(file.string(), run));
    const auto size = static_cast<std::size_t>(fs::file_size(file));
    asked = 0;
    counting = true;
    const history::Read read = history::load_from(file.string());
    counting = false;
    ASSERT_EQ(read.runs.size(), 3u);
    // The text and what its lines are parsed into: some times the file, nowhere near the bound.
    EXPECT_LT(asked.load(), 64 * size) << "a history of " << size << " bytes";
    EXPECT_LT(64 * size, history::MAX_FILE_BYTES) << "a file too large to tell one from the other";
}

}  // namespace
}  // namespace vontrel
