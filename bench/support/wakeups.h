#pragma once
// How many times the calling process's threads have gone to sleep and been woken so far: the
// voluntary context switches of every thread still alive, from /proc. A thread that has ended
// is no longer counted, so callers read it while their threads still run.
#include <dirent.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace melvora::bench {

inline uint64_t ProcessWakeups() {
  uint64_t total = 0;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return 0;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string path = std::string("/proc/self/task/") + entry->d_name + "/status";
    FILE* status = std::fopen(path.c_str(), "r");
    if (status == nullptr) continue;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
      unsigned long long n = 0;
      if (std::sscanf(line, "voluntary_ctxt_switches: %llu", &n) == 1) total += n;
    }
    std::fclose(status);
  }
  closedir(tasks);
  return total;
}

}  // namespace melvora::bench
