#pragma once
// Memory for PDF values. A document is tens of thousands of small values of a handful of sizes,
// made one after the other and destroyed together: the pool hands them out of 64 KiB chunks, a
// free list per size, with no per-block header and no search. A chunk whose values are all gone
// goes back to the system (one spare per size is kept, so that a value made and destroyed over and
// over does not take and give a chunk each time).
//
// Thread-safe: one lock, held across fork() so that a child can go on. In builds with
// AddressSanitizer every request goes to the global operator new instead, so that the sanitizer
// still sees each value's lifetime and any leak.

#include <cstddef>

// The largest size the pool serves; larger requests go to the global operator new.
inline constexpr std::size_t kLargestPooledSize = 128;

// A block of at least `size` bytes, aligned for any PDF value (8 bytes). Throws std::bad_alloc
// when no memory is left.
void* AllocatePdfObject(std::size_t size);
// Gives back a block that AllocatePdfObject returned for the same `size`.
void FreePdfObject(void* block, std::size_t size) noexcept;
