// Counts the heap allocations a stretch of code makes: malloc and its
// relatives and every global operator new are replaced in the measuring
// program, so shared libraries it loads count too.
#pragma once

#include <cstdint>

namespace perf::allocations {

// Starts counting from zero.
void start();
// Stops counting and returns how many allocations there were since start().
uint64_t stop();

} // namespace perf::allocations
