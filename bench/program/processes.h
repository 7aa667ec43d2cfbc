// The programs under test as child processes of the benchmark, and what the
// kernel counts for them: CPU time, voluntary context switches (each one a
// wakeup: the process slept until something woke it) and resident memory.
// Every process started here is ended here, by its own pid.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::bench {

// Starts `argv` with `env` added to ours, its output to `logFile`; 0 on failure.
// Every program the benchmark starts runs on one of two CPUs (TestCpu), so a
// program and its floor are measured under like conditions whatever else the
// machine runs; an idle measurement swaps them between its rounds.
pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& logFile);
// The two CPUs of the programs under test (0 and 1): the last two this
// process may run on (the same one twice on a machine with one).
int TestCpu(int which);
// Moves every thread of a program to a CPU.
void Pin(pid_t pid, int cpu);
// SIGTERM, then SIGKILL after `graceMs`; reaps it.
void Stop(pid_t pid, int graceMs = 2000);
bool Running(pid_t pid);

struct ProcessCounts {
  std::int64_t cpuNs = 0;      // summed over the threads
  std::int64_t voluntary = 0;  // voluntary context switches, summed over the threads
  std::int64_t wallNs = 0;     // when the counts were read
};
ProcessCounts CountsOf(pid_t pid);
// Resident memory in MB (VmRSS).
double ResidentMb(pid_t pid);

}  // namespace orvane::bench
