// zkmachid as a whole process against its peer `ip -o link` (what an administrator runs to
// see the adapters), in the same run: wall time from spawn to reaped exit, and the peak
// resident memory of each child (wait4's ru_maxrss). The two alternate run by run, so
// drifts of the machine hit both alike. Prints medians and the ratios zkmachid / peer.
//
// Usage: machid_bench [RUNS] [ZKMACHID]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr int WarmUpRuns = 20;
constexpr double WallGoal = 1.0;  // at most this many times the peer's wall time
constexpr double MemoryGoalMb = 4.0;

struct Program {
  const char* label;
  std::vector<std::string> argv;
  std::vector<double> wallMs;
  std::vector<double> peakMb;
};

// One run with standard output and error on /dev/null; false when it could not be started
// or did not exit with 0.
bool runOnce(Program& program) {
  std::vector<char*> argv;
  for (auto& arg : program.argv) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  const auto end = std::chrono::steady_clock::now();

  program.wallMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  program.peakMb.push_back(static_cast<double>(usage.ru_maxrss) / 1024.0);  // KiB on Linux
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

void report(const Program& p) {
  std::printf(
      "%-12s wall median %7.3f ms (p10 %.3f, p90 %.3f)   peak memory median %5.2f MB (max %.2f)\n",
      p.label, quantile(p.wallMs, 0.5), quantile(p.wallMs, 0.1), quantile(p.wallMs, 0.9),
      quantile(p.peakMb, 0.5), quantile(p.peakMb, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 501;
  const char* zkmachid = argc > 2 ? argv[2] : ZKMACHID_PATH;
  Program ours{"zkmachid", {zkmachid}, {}, {}};
  Program peer{"ip -o link", {"ip", "-o", "link"}, {}, {}};

  for (int i = 0; i < WarmUpRuns + runs; ++i) {
    Program& first = i % 2 == 0 ? ours : peer;
    Program& second = i % 2 == 0 ? peer : ours;
    if (!runOnce(first) || !runOnce(second)) {
      std::fprintf(stderr, "machid_bench: %s or %s did not run or failed\n", ours.label,
                   peer.label);
      return 1;
    }
    if (i + 1 == WarmUpRuns) {
      for (Program* p : {&ours, &peer}) {
        p->wallMs.clear();
        p->peakMb.clear();
      }
    }
  }

  std::printf("machid_bench: %d runs of each, alternating, after %d warm-up runs\n", runs,
              WarmUpRuns);
  report(ours);
  report(peer);
  const double wallRatio = quantile(ours.wallMs, 0.5) / quantile(peer.wallMs, 0.5);
  const double memoryRatio = quantile(ours.peakMb, 0.5) / quantile(peer.peakMb, 0.5);
  const double ourPeak = quantile(ours.peakMb, 1.0);
  std::printf("ratio zkmachid / ip -o link: wall %.2fx, peak memory %.2fx\n", wallRatio,
              memoryRatio);
  std::printf("goal wall <= %.1fx: %s; goal peak memory < %.0f MB: %s\n", WallGoal,
              wallRatio <= WallGoal ? "met" : "MISSED", MemoryGoalMb,
              ourPeak < MemoryGoalMb ? "met" : "MISSED");
  return 0;
}
