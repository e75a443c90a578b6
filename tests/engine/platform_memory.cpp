// Resident memory follows what is in use: sheets freed after an even bigger picture (which the C
// library answers by keeping such blocks in its heap from then on) go back to the system at the
// director's purge.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/Director.h"
#include "engine/Memory.h"

namespace {

using namespace engine::memory;

// A block of `bytes`, every page written (as a decoded picture is).
char* touchedBlock(size_t bytes) {
    char* p = static_cast<char*>(std::malloc(bytes));
    if (p) std::memset(p, 0x5a, bytes);
    // Keeps the compiler from dropping a block that is freed unread.
    asm volatile("" : : "r"(p) : "memory");
    return p;
}

TEST(Memory, ThePurgeGivesFreedPicturesBackToTheSystem) {
    ASSERT_GT(residentKilobytes(), 0);
    if (heapInUseKilobytes() == 0) GTEST_SKIP() << "this allocator does not report its heap";
    constexpr size_t MB = 1 << 20;
    std::free(touchedBlock(24 * MB));  // the heaviest screen, gone
    const long before = residentKilobytes();
    const long heapBefore = heapInUseKilobytes();
    std::vector<char*> sheets;
    for (int i = 0; i < 8; ++i) sheets.push_back(touchedBlock(2 * MB));
    EXPECT_GE(residentKilobytes() - before, 14 * 1024) << "the sheets are resident while used";
    EXPECT_GE(heapInUseKilobytes() - heapBefore, 16 * 1024);
    for (char* p : sheets) std::free(p);
    EXPECT_LT(heapInUseKilobytes() - heapBefore, 1024);
    engine::Director::getInstance().purgeCachedData();
    EXPECT_LT(residentKilobytes() - before, 2 * 1024) << "the freed sheets stay resident";
}

}  // namespace
