#pragma once
// The CPU seconds (user and system, every thread) the calling process has used so far.
#include <sys/resource.h>
#include <sys/time.h>

namespace melvora::bench {

inline double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace melvora::bench
