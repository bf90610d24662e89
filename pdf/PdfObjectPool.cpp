#include "pdf/detail/PdfObjectPool.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPassThrough = true;
#elif defined(__has_feature)
constexpr bool kPassThrough = __has_feature(address_sanitizer);
#else
constexpr bool kPassThrough = false;
#endif

constexpr std::size_t kChunkSize = 64 * 1024;
// Sizes go by steps of 8. A type aligned to 16 has a size that is a multiple of 16, and the blocks
// of such a size all lie on multiples of 16 (chunks are aligned to their size, the header's size
// is a multiple of 16): every block is aligned as its size allows.
constexpr std::size_t kStep = 8;
constexpr std::size_t kSizeCount = kLargestPooledSize / kStep;

struct TFreeBlock {
  TFreeBlock* Next;
};

// At the start of every chunk; the blocks follow it.
struct alignas(16) TChunk {
  TChunk* Prev = nullptr;  // in its size's list of chunks with room
  TChunk* Next = nullptr;
  TFreeBlock* FreeBlocks = nullptr;  // given back, to be handed out again first
  char* Untouched = nullptr;         // the blocks never handed out start here
  std::uint32_t Live = 0;            // blocks handed out and not given back
  std::uint32_t BlockSize = 0;
  bool HasRoom = false;  // on its size's list
};

char* ChunkEnd(TChunk* chunk) { return reinterpret_cast<char*>(chunk) + kChunkSize; }

TChunk* ChunkOf(void* block) {
  return reinterpret_cast<TChunk*>(reinterpret_cast<std::uintptr_t>(block) & ~(kChunkSize - 1));
}

struct TSize {
  TChunk* WithRoom = nullptr;  // chunks that can hand out a block, newest first
  std::uint32_t EmptyChunks = 0;
};

constinit TSize PooledSizes[kSizeCount];

// Held for a few dozen instructions at a time, and nearly never wanted by two threads at once: a
// flag costs one atomic exchange where a mutex costs two calls; a waiter sleeps on the flag.
constinit std::atomic_flag PoolLocked;

void Lock() {
  while (PoolLocked.test_and_set(std::memory_order_acquire)) PoolLocked.wait(true, std::memory_order_relaxed);
}

void Unlock() {
  PoolLocked.clear(std::memory_order_release);
  PoolLocked.notify_one();
}

class TPoolLock {
public:
  TPoolLock() { Lock(); }
  ~TPoolLock() { Unlock(); }
  TPoolLock(const TPoolLock&) = delete;
  TPoolLock& operator=(const TPoolLock&) = delete;
};

// A child made by fork() while another thread held the lock would wait for it forever, that
// thread not being copied: the lock is held across fork() and released on both sides, as the C
// library does for its own heap.
const int kForkHandlers = pthread_atfork(Lock, Unlock, [] { PoolLocked.clear(std::memory_order_relaxed); });

void Link(TSize& size, TChunk* chunk) {
  chunk->Prev = nullptr;
  chunk->Next = size.WithRoom;
  if (size.WithRoom != nullptr) size.WithRoom->Prev = chunk;
  size.WithRoom = chunk;
  chunk->HasRoom = true;
}

void Unlink(TSize& size, TChunk* chunk) {
  if (chunk->Prev != nullptr)
    chunk->Prev->Next = chunk->Next;
  else
    size.WithRoom = chunk->Next;
  if (chunk->Next != nullptr) chunk->Next->Prev = chunk->Prev;
  chunk->HasRoom = false;
}

TChunk* NewChunk(TSize& size, std::size_t blockSize) {
  void* memory = std::aligned_alloc(kChunkSize, kChunkSize);
  if (memory == nullptr) throw std::bad_alloc();
  auto* chunk = new (memory) TChunk;
  chunk->Untouched = reinterpret_cast<char*>(chunk) + sizeof(TChunk);
  chunk->BlockSize = static_cast<std::uint32_t>(blockSize);
  Link(size, chunk);
  ++size.EmptyChunks;
  return chunk;
}

void* TakeBlock(TSize& size, TChunk* chunk) {
  void* block = nullptr;
  if (chunk->FreeBlocks != nullptr) {
    block = chunk->FreeBlocks;
    chunk->FreeBlocks = chunk->FreeBlocks->Next;
  } else {
    block = chunk->Untouched;
    chunk->Untouched += chunk->BlockSize;
  }
  if (chunk->Live++ == 0) --size.EmptyChunks;
  if (chunk->FreeBlocks == nullptr && chunk->Untouched + chunk->BlockSize > ChunkEnd(chunk))
    Unlink(size, chunk);
  return block;
}

}  // namespace

void* AllocatePdfObject(std::size_t size) {
  if (kPassThrough || size > kLargestPooledSize) return ::operator new(size);
  const std::size_t index = size == 0 ? 0 : (size - 1) / kStep;
  const TPoolLock hold;
  TSize& pooled = PooledSizes[index];
  TChunk* chunk = pooled.WithRoom != nullptr ? pooled.WithRoom : NewChunk(pooled, (index + 1) * kStep);
  return TakeBlock(pooled, chunk);
}

void FreePdfObject(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (kPassThrough || size > kLargestPooledSize) {
    ::operator delete(block);  // unsized: not every compiler declares the sized one by default
    return;
  }
  const std::size_t index = size == 0 ? 0 : (size - 1) / kStep;
  const TPoolLock hold;
  TSize& pooled = PooledSizes[index];
  TChunk* chunk = ChunkOf(block);
  auto* freed = static_cast<TFreeBlock*>(block);
  freed->Next = chunk->FreeBlocks;
  chunk->FreeBlocks = freed;
  if (!chunk->HasRoom) Link(pooled, chunk);
  if (--chunk->Live != 0) return;
  // One empty chunk per size is kept for the next values; any other goes back.
  if (pooled.EmptyChunks == 0) {
    ++pooled.EmptyChunks;
    return;
  }
  Unlink(pooled, chunk);
  chunk->~TChunk();
  std::free(chunk);
}
