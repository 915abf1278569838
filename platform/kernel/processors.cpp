// The processors the host lets this process run on: its affinity mask, so
// that a run confined to some cores (taskset, a container's cpuset) counts
// only those.
#include <sched.h>

#include <thread>

#include "platform/kernel.h"

namespace platform {

unsigned UsableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  const unsigned online = std::thread::hardware_concurrency();
  return online > 0 ? online : 1;
}

}  // namespace platform
