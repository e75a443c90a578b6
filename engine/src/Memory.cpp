/*
 * Reports this process's memory use in kilobytes and asks the heap to give back free memory,
 * answering 0 or false where that is not possible.
 */
#include "engine/Memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::memory {

long residentKilobytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    long page = sysconf(_SC_PAGESIZE);
    // statm counts pages: with 4096-byte pages, 2500 resident pages give 2500 * 4 = 10000.
    return got == 2 && page > 0 ? resident * (page / 1024) : 0;
}

long peakResidentKilobytes() {
    struct rusage usage {};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;  // kilobytes on Linux
}

long heapInUseKilobytes() {
#if defined(__GLIBC__)
    struct mallinfo2 m = mallinfo2();
    return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
#else
    return 0;
#endif
}

bool releaseFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
    // True says that the trim ran, not that memory was returned.
    return true;
#else
    return false;
#endif
}

}  // namespace engine::memory
