#include "pdf/detail/PdfObjectPool.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TBlock {
  unsigned char* Bytes;
  unsigned char Mark;
};

// Fills every block with its own mark, so that two blocks sharing a byte show up when checked.
std::vector<TBlock> TakeMarked(std::size_t size, std::size_t count, unsigned seed) {
  std::vector<TBlock> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    auto* bytes = static_cast<unsigned char*>(AllocatePdfObject(size));
    const auto mark = static_cast<unsigned char>(i * 31 + seed);
    std::memset(bytes, mark, size);
    blocks.push_back({bytes, mark});
  }
  return blocks;
}

bool Intact(const TBlock& block, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i)
    if (block.Bytes[i] != block.Mark) return false;
  return true;
}

void GiveBack(std::vector<TBlock>& blocks, std::size_t size) {
  for (const TBlock& block : blocks) FreePdfObject(block.Bytes, size);
  blocks.clear();
}

// Sizes of every kind: the smallest, steps of 8 and 16, the largest pooled, and past it.
class PdfObjectPoolSizes : public ::testing::TestWithParam<std::size_t> {};

TEST_P(PdfObjectPoolSizes, BlocksAreAlignedDisjointAndReusedAcrossChunks) {
  const std::size_t size = GetParam();
  // Enough blocks to fill several 64 KiB chunks.
  const std::size_t count = 3 * 65536 / (size < 8 ? 8 : size) + 7;
  std::vector<TBlock> blocks = TakeMarked(size, count, 1);
  for (const TBlock& block : blocks) {
    const auto address = reinterpret_cast<std::uintptr_t>(block.Bytes);
    EXPECT_EQ(address % 8, 0u) << size;
    if (size % 16 == 0) {
      EXPECT_EQ(address % 16, 0u) << size;
    }
  }
  // Every other block back, then as many again: the freed ones are handed out anew.
  std::vector<TBlock> kept, freed;
  for (std::size_t i = 0; i < blocks.size(); ++i) (i % 2 == 0 ? kept : freed).push_back(blocks[i]);
  GiveBack(freed, size);
  std::vector<TBlock> again = TakeMarked(size, count / 2, 7);
  for (const TBlock& block : kept) ASSERT_TRUE(Intact(block, size)) << size;
  for (const TBlock& block : again) ASSERT_TRUE(Intact(block, size)) << size;
  GiveBack(kept, size);
  GiveBack(again, size);
  // All chunks emptied (and all but one given back): the pool still serves.
  std::vector<TBlock> last = TakeMarked(size, 100, 3);
  for (const TBlock& block : last) EXPECT_TRUE(Intact(block, size));
  GiveBack(last, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PdfObjectPoolSizes,
                         ::testing::Values(1, 8, 16, 24, 40, 48, 96, 127, 128, kLargestPooledSize + 1, 4000));

TEST(PdfObjectPool, ThreadsTakingAndGivingBackAtOnceNeverShareABlock) {
  auto work = [](unsigned seed, bool* ok) {
    for (int round = 0; round < 200; ++round) {
      std::vector<TBlock> blocks = TakeMarked(24 + 8 * (round % 3), 500, seed + round);
      for (const TBlock& block : blocks) *ok = *ok && Intact(block, 24 + 8 * (round % 3));
      GiveBack(blocks, 24 + 8 * (round % 3));
    }
  };
  bool ok1 = true, ok2 = true;
  std::thread first(work, 11u, &ok1);
  std::thread second(work, 53u, &ok2);
  first.join();
  second.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

TEST(PdfObjectPool, AChildForkedWhileAnotherThreadTakesBlocksCanTakeBlocks) {
  std::atomic<bool> stop{false};
  std::thread busy([&stop] {
    while (!stop) {
      std::vector<TBlock> blocks = TakeMarked(40, 50, 5);
      GiveBack(blocks, 40);
    }
  });
  int stuck = 0;
  for (int round = 0; round < 40; ++round) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      alarm(2);  // a child waiting for a lock no thread will release is killed
      FreePdfObject(AllocatePdfObject(40), 40);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++stuck;
  }
  stop = true;
  busy.join();
  EXPECT_EQ(stuck, 0);
}

}  // namespace
