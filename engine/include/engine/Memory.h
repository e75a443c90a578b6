#pragma once
// The process's memory as the system and the allocator see it, and giving freed memory back.
#include <cstddef>

namespace engine::memory {

// Resident set size of this process in kilobytes; 0 where it cannot be read.
long residentKilobytes();
// The highest resident set size this process has had so far (the kernel's high-water mark), in
// kilobytes; 0 where it cannot be read.
long peakResidentKilobytes();
// Bytes handed out by the allocator and not yet freed, in kilobytes; 0 where the allocator does
// not say (other C libraries, the sanitizers' allocator).
long heapInUseKilobytes();

// Hands the pages the allocator holds free back to the system. After a large free (a shop's
// shelf of item sheets) the C library keeps such blocks in its heap, so resident memory would
// stay at the peak of the heaviest screen long after it closed. Called by the director's purge;
// costs a walk of the heap, so it is for screen changes, not frames. False where the allocator
// has no such call.
bool releaseFreeMemory();

}  // namespace engine::memory
