/*
 * Reports how much of this process's memory is resident, in kilobytes, on Linux, and returns a
 * failure on other systems.
 */
#include "gumdrop/desktop/ResidentMemory.h"

#include <fstream>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace gumdrop::desktop {

engine::Result<long> ResidentKilobytes() {
#if defined(__linux__)
  // statm: total and resident size, in pages.
  std::ifstream statm("/proc/self/statm");
  long total = 0, resident = 0;
  if (!(statm >> total >> resident))
    return engine::Result<long>::Fail("resident memory: can't read /proc/self/statm");
  // With 4096-byte pages the factor is 4, so 2500 pages give 10000.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
#else
  return engine::Result<long>::Fail("resident memory: not known on this system");
#endif
}

}  // namespace gumdrop::desktop
