/*
 * Starts the measured programs as child processes, chooses the CPUs they run on, reads what the
 * kernel counts for them under /proc, and ends them. The CPU choices rest on one affinity mask,
 * read once and kept, so it has to be read before the benchmark narrows its own. A measurement
 * takes one snapshot of counts before and one after, then subtracts them thread by thread. A pid
 * of 0 stands for a program that was not started, which the calls that poll or stop a program
 * accept.
 */
#include "program/processes.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "program/x_session.h"

namespace orvane::bench {

namespace {
const cpu_set_t& MachineCpus();
}  // namespace

// The child only calls what is safe between fork and exec in a program with
// threads: everything it needs is made before the fork.
pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& logFile) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // The key keeps its equals sign, so an override of PATH= replaces PATH but leaves a longer
    // name such as PATHEXT alone.
    const std::string key = entry.substr(0, entry.find('=') + 1);
    bool overridden = false;
    for (const std::string& mine : env) overridden |= mine.rfind(key, 0) == 0;
    if (!overridden) environment.push_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  // These pointers lead into the strings of environment, which must not grow or change from here
  // to execve.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  // On two CPUs a program starts on both, as it would on such a machine; the idle rounds then
  // pin it to the programs' own.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(TestCpu(0), &cpus);
  CPU_SET(TestCpu(1), &cpus);
  if (CpusAvailable() <= 2) cpus = MachineCpus();
  const pid_t pid = fork();
  if (pid != 0) return pid < 0 ? 0 : pid;
  // A program under test ends with the benchmark, however the benchmark ends.
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // The mask survives execve, and threads the program starts later inherit it.
  sched_setaffinity(0, sizeof cpus, &cpus);
  // Close-on-exec drops this descriptor in the new program, while the two copies made by dup2 stay
  // open.
  const int out = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out >= 0) {
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
  }
  execve(args[0], args.data(), envp.data());
  // Reached only when execve fails. The parent still got a pid, so it learns of this through the
  // child's early end.
  _exit(127);
}

namespace {

// The CPUs this process was given when it started, before it kept off the test CPUs.
const cpu_set_t& MachineCpus() {
  static const cpu_set_t cpus = [] {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    if (sched_getaffinity(0, sizeof mine, &mine) != 0) CPU_SET(0, &mine);
    return mine;
  }();
  return cpus;
}

}  // namespace

int TestCpu(int which) {
  // With CPUs 0 to 3 the pair moves through (0,0), (0,1), (1,2) to (2,3), so TestCpu(0) is 3 and
  // TestCpu(1) is 2.
  static const std::pair<int, int> cpus = [] {
    const cpu_set_t mine = MachineCpus();
    std::pair<int, int> lastTwo{0, 0};
    for (int c = 0; c < CPU_SETSIZE; ++c) {
      if (CPU_ISSET(c, &mine)) lastTwo = {lastTwo.second, c};
    }
    // With two CPUs, one is the programs' and the other the benchmark's.
    if (lastTwo.first == lastTwo.second || CPU_COUNT(&mine) <= 2) lastTwo.first = lastTwo.second;
    return lastTwo;
  }();
  return which == 0 ? cpus.second : cpus.first;
}

int CpusAvailable() { return CPU_COUNT(&MachineCpus()); }

// Linux affinity belongs to a thread, not a process, so each entry under task is set by its own
// id.
void Pin(pid_t pid, int cpu) {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  CPU_SET(cpu, &cpus);
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    sched_setaffinity(std::atoi(task.path().filename().c_str()), sizeof cpus, &cpus);
  }
}

void KeepOffTestCpus() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return;
  const int first = TestCpu(0), second = TestCpu(1);
  CPU_CLR(first, &cpus);
  CPU_CLR(second, &cpus);
  // On a one-CPU machine the mask is now empty, and the thread stays where it was.
  if (CPU_COUNT(&cpus) > 0) sched_setaffinity(0, sizeof cpus, &cpus);
}

// The call that finds the child ended also reaps it, so its exit status is gone afterwards.
bool Running(pid_t pid) { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }

void Stop(pid_t pid, int graceMs) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (int waited = 0; waited < graceMs; waited += 5) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(5000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

ProcessCounts CountsOf(pid_t pid) {
  ProcessCounts c;
  c.wallNs = NowNs();
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
    ThreadCounts t;
    std::ifstream sched(task.path() / "schedstat");
    if (!(sched >> t.cpuNs)) continue;  // the thread ended meanwhile
    std::ifstream status(task.path() / "status");
    std::string line;
    while (std::getline(status, line)) {
      // Matching at the line's start keeps out nonvoluntary_ctxt_switches, which contains the same
      // text.
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
        t.voluntary = std::atoll(line.c_str() + std::strlen("voluntary_ctxt_switches:"));
      }
    }
    c.cpuNs += t.cpuNs;
    c.voluntary += t.voluntary;
    c.threads[std::atoi(task.path().filename().c_str())] = t;
  }
  return c;
}

// If A goes from 5 to 7, B (at 9) ends and C starts and reaches 1, the result is 2 + 1 = 3, where
// the sums would give 8 - 14 = -6. The result's threads map stays empty.
ProcessCounts CountsBetween(const ProcessCounts& from, const ProcessCounts& to) {
  ProcessCounts d;
  d.wallNs = to.wallNs - from.wallNs;
  for (const auto& [tid, now] : to.threads) {
    const auto before = from.threads.find(tid);
    const ThreadCounts then = before == from.threads.end() ? ThreadCounts{} : before->second;
    d.cpuNs += now.cpuNs - then.cpuNs;
    d.voluntary += now.voluntary - then.voluntary;
  }
  return d;
}

// The kernel gives kB, so a Pss of 2048 returns 2.0; 0 means the figure could not be read.
double ProportionalMb(pid_t pid) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::atof(line.c_str() + 4) / 1024.0;
  }
  return 0;
}

double ResidentMb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

}  // namespace orvane::bench
