// The programs under test as child processes of the benchmark, and what the
// kernel counts for them: CPU time, voluntary context switches (each one a
// wakeup: the process slept until something woke it) and resident memory.
// Every process started here is ended here, by its own pid.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orvane::bench {

// Starts `argv` with `env` added to ours, its output to `logFile`; 0 on failure.
// Every program the benchmark starts runs on the two test CPUs (TestCpu), so a
// program and its floor are measured under like conditions whatever else the
// machine runs; an idle measurement pins them to one of the two in each round.
pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& logFile);
// The two CPUs of the programs under test (0 and 1): the last two this
// process may run on (the same one twice on a machine with one). On a machine
// of two CPUs they are the same one, the last, and the benchmark's own work
// (Xvfb, the simulated units, its X session) keeps to the other, so that
// nothing but the programs under test runs where they are measured.
int TestCpu(int which);
// How many CPUs this process was given when it started.
int CpusAvailable();
// Moves every thread of a program to a CPU.
void Pin(pid_t pid, int cpu);
// Keeps the calling thread, and every thread it starts later, off the two
// test CPUs: the benchmark's own work (its simulated units wake fifty times a
// second each) then lands on neither program's CPU.
void KeepOffTestCpus();
// SIGTERM, then SIGKILL after `graceMs`; reaps it.
void Stop(pid_t pid, int graceMs = 2000);
bool Running(pid_t pid);

struct ThreadCounts {
  std::int64_t cpuNs = 0;
  std::int64_t voluntary = 0;  // voluntary context switches
};
struct ProcessCounts {
  std::int64_t cpuNs = 0;               // summed over the threads
  std::int64_t voluntary = 0;           // voluntary context switches, summed over the threads
  std::int64_t wallNs = 0;              // when the counts were read
  std::map<int, ThreadCounts> threads;  // by thread id
};
ProcessCounts CountsOf(pid_t pid);
// What the threads alive at `to` did since `from` (a thread started in between
// counts from its start). A plain difference of the sums would take a thread
// that ended in between (a thread pool's idle thread expires 30 s after its
// last job) as a negative figure as large as all it ever ran.
ProcessCounts CountsBetween(const ProcessCounts& from, const ProcessCounts& to);
// Resident memory in MB (VmRSS).
double ResidentMb(pid_t pid);
// Proportional set size in MB (Pss of smaps_rollup): each shared page divided among the
// processes that map it, so that what the libraries of the desktop share counts less.
double ProportionalMb(pid_t pid);

}  // namespace orvane::bench
