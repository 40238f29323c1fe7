// ZKGetMachId's dialog as a whole process against two peers on the same private X server:
// `xlogo` (the smallest X program that shows a window) and `zenity --info` (a GTK dialog).
// The three alternate run by run, the first of each round rotating, so drifts of the machine
// hit all alike.
//
// What is measured, per run:
// - mapped: from just before the spawn until the driver reads the MapNotify of the program's
//   top-level window (a child of the root: there is no window manager on this server).
// - painted: from the spawn until the window's pixels last changed before they settled. The
//   driver tracks the root window with DAMAGE (every visible change of any window), so each
//   drawing the program does reaches the driver as one report; after each burst of reports it
//   takes the window's picture (XGetImage). The pixels count as settled when no report came
//   for SettleMs; the picture taken then is the settled one. "Painted" is the arrival of the
//   report after which every picture equalled the settled one, that is the moment the first
//   complete frame was on the screen. A run whose pictures never reach the settled picture
//   (a change DAMAGE did not report) counts as failed.
// - peak memory: the child's ru_maxrss from wait4, after the driver closed the window
//   (WM_DELETE_WINDOW; SIGTERM, then SIGKILL for a program that ignores it).
// Every run gets a fresh, empty HOME and XDG directories (config, cache, data, state,
// runtime), so no program profits from a cache another run or program wrote: each run is
// the program's first start. With DIALOG_BENCH_HOMES=kept each program keeps one home for all
// its runs instead, as a user's home is kept between starts: then every run after the first
// is a later start, which finds what the program's earlier starts left in its own home. What
// stays shared is the system's: fontconfig's cache under /var/cache/fontconfig and the page
// cache, which any desktop program finds warm as well.
//
// Usage: dialog_bench [ROUNDS] [ZKGETMACHID [OTHER-ZKGETMACHID]]
// A second build of the dialog (an older one, say) runs in the same rounds, as a fourth program,
// so that before and after are measured under the same load.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int WarmUpRounds = 2;
constexpr int SettleMs = 400;           // no change for this long: the picture has settled
constexpr int StartDeadlineMs = 10000;  // a program that shows nothing by then has failed
constexpr int CloseDeadlineMs = 3000;
constexpr double TimeGoal = 1.0;  // at most this many times xlogo's mapped-and-painted time
constexpr double MemoryGoalMb = 6.0;

double msSince(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Home;

struct Program {
  const char* label;
  std::vector<std::string> argv;
  std::vector<double> mappedMs;
  std::vector<double> paintedMs;
  std::vector<double> peakMb;
  std::shared_ptr<Home> keptHome;  // with DIALOG_BENCH_HOMES=kept
};

// The private X server: Xvfb on the first free display number (it names it on a pipe), only
// on its local socket.
struct Server {
  pid_t pid = -1;
  std::string name;
};

bool startServer(Server& server) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const std::string fd = std::to_string(fds[1]);
  std::vector<std::string> args = {"Xvfb",     "-displayfd", fd,  "-nolisten",  "tcp",
                                   "-noreset", "-screen",    "0", "1280x800x24"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const int error = posix_spawnp(&server.pid, "Xvfb", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (error != 0) {
    close(fds[0]);
    return false;
  }
  std::string number;
  pollfd reader{fds[0], POLLIN, 0};
  const auto deadline = Clock::now() + std::chrono::milliseconds(StartDeadlineMs);
  while (Clock::now() < deadline && number.find('\n') == std::string::npos) {
    if (poll(&reader, 1, 100) <= 0) continue;
    char buffer[16];
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return false;
  server.name = std::string(":").append(number, 0, number.find('\n'));
  return true;
}

void stopServer(Server& server) {
  if (server.pid <= 0) return;
  kill(server.pid, SIGTERM);
  waitpid(server.pid, nullptr, 0);
}

// A fresh home with empty XDG directories for one run; removed afterwards.
struct Home {
  std::filesystem::path root;
  std::vector<std::string> environment;

  explicit Home(const std::string& display) {
    char pattern[] = "/tmp/dialog_bench.XXXXXX";
    root = mkdtemp(pattern);
    const char* path = std::getenv("PATH");
    environment = {"DISPLAY=" + display,
                   std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
    if (const char* lang = std::getenv("LANG")) environment.push_back(std::string("LANG=") + lang);
    const char* dirs[][2] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [variable, name] : dirs) {
      const std::filesystem::path dir = root / name;
      std::filesystem::create_directory(dir);
      chmod(dir.c_str(), 0700);
      environment.push_back(std::string(variable) + "=" + dir.string());
    }
  }
  ~Home() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
};

class Observer {
 public:
  Observer(Display* display, int damageEvent)
      : display_(display), root_(DefaultRootWindow(display)), damageEvent_(damageEvent) {
    XSelectInput(display_, root_, SubstructureNotifyMask);
    damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  }

  // Runs the program once; false (with a message) when it failed to start or show itself.
  bool run(Program& program, const std::string& displayName) {
    static const char* const homes = std::getenv("DIALOG_BENCH_HOMES");
    static const bool kept = homes != nullptr && std::string_view(homes) == "kept";
    if (!program.keptHome || !kept) program.keptHome = std::make_shared<Home>(displayName);
    Home& home = *program.keptHome;
    quiet();
    const auto start = Clock::now();
    pid_t pid = spawn(program, home);
    if (pid <= 0) return failed(program, "did not start");
    Window window = None;
    Clock::time_point mapped{};
    Clock::time_point lastReport{};
    std::vector<std::pair<Clock::time_point, std::vector<char>>> pictures;
    bool burst = false;
    const auto deadline = start + std::chrono::milliseconds(StartDeadlineMs);
    while (Clock::now() < deadline) {
      if (window != None && !burst && msSince(lastReport, Clock::now()) >= SettleMs) break;
      if (XPending(display_) == 0) {
        if (burst && window != None) {
          // The picture's round trip may have queued reports that the socket no longer
          // shows: look at the queue again before sleeping on the socket.
          pictures.emplace_back(lastReport, picture(window));
          burst = false;
          continue;
        }
        burst = false;
        pollfd connection{ConnectionNumber(display_), POLLIN, 0};
        poll(&connection, 1, 10);
        continue;
      }
      XEvent event;
      XNextEvent(display_, &event);
      const auto now = Clock::now();
      if (event.type == MapNotify && window == None && event.xmap.event == root_ &&
          !event.xmap.override_redirect) {
        window = event.xmap.window;
        mapped = now;
        lastReport = now;
        burst = true;
      } else if (event.type == damageEvent_ + XDamageNotify) {
        XDamageSubtract(display_, damage_, None, None);
        if (window != None) {
          lastReport = now;
          burst = true;
        }
      }
    }
    bool ok = window != None && !burst;
    Clock::time_point painted{};
    if (ok) {
      const std::vector<char> settled = picture(window);
      for (auto it = pictures.rbegin(); it != pictures.rend() && it->second == settled; ++it) {
        painted = it->first;
      }
      ok = painted != Clock::time_point{};
    }
    const double peak = closeAndReap(pid, window);
    if (!ok) return failed(program, window == None ? "showed no window" : "never settled");
    program.mappedMs.push_back(msSince(start, mapped));
    program.paintedMs.push_back(msSince(start, painted));
    program.peakMb.push_back(peak);
    return true;
  }

 private:
  static bool failed(const Program& program, const char* why) {
    std::fprintf(stderr, "dialog_bench: %s %s\n", program.label, why);
    return false;
  }

  // Waits until the screen has been still for a moment (the previous program's window gone
  // and the root repainted) and forgets every report and event until then.
  void quiet() {
    const auto deadline = Clock::now() + std::chrono::milliseconds(StartDeadlineMs);
    auto still = Clock::now();
    while (Clock::now() < deadline && msSince(still, Clock::now()) < 50) {
      XSync(display_, False);
      while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        still = Clock::now();
      }
      XDamageSubtract(display_, damage_, None, None);
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, 10);
    }
  }

  static pid_t spawn(const Program& program, Home& home) {
    std::vector<char*> argv;
    for (const auto& arg : program.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& variable : home.environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
  }

  // The window's pixels; empty when it is gone. Through shared memory where the server
  // offers it: over the socket, a dialog's picture took about a millisecond, and reports
  // that came in the meantime were read (and timed) only after it, which made a larger window
  // seem painted later than a small one.
  std::vector<char> picture(Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return {};
    const auto width = static_cast<unsigned>(attributes.width);
    const auto height = static_cast<unsigned>(attributes.height);
    if (XImage* image = sharedImage(attributes.visual, attributes.depth, width, height)) {
      std::vector<char> pixels;
      if (XShmGetImage(display_, window, image, 0, 0, AllPlanes)) {
        pixels.assign(
            image->data,
            image->data + static_cast<std::ptrdiff_t>(image->bytes_per_line) * image->height);
      }
      image->data = nullptr;  // the segment's, not the image's
      XDestroyImage(image);
      return pixels;
    }
    XImage* image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (image == nullptr) return {};
    std::vector<char> pixels(
        image->data,
        image->data + static_cast<std::ptrdiff_t>(image->bytes_per_line) * image->height);
    XDestroyImage(image);
    return pixels;
  }

  // An image of the window's size on the shared segment (made once, as large as the screen);
  // null without MIT-SHM.
  XImage* sharedImage(Visual* visual, int depth, unsigned width, unsigned height) {
    if (!shmTried_) {
      shmTried_ = true;
      const auto bytes =
          static_cast<std::size_t>(DisplayWidth(display_, DefaultScreen(display_))) *
          static_cast<std::size_t>(DisplayHeight(display_, DefaultScreen(display_))) * 4;
      if (XShmQueryExtension(display_) &&
          (shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600)) >= 0) {
        shm_.shmaddr = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
        shm_.readOnly = False;
        shmReady_ = shm_.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &shm_);
        XSync(display_, False);
        shmctl(shm_.shmid, IPC_RMID, nullptr);  // gone once both sides let go
        shmBytes_ = bytes;
      }
    }
    if (!shmReady_) return nullptr;
    XImage* image = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap,
                                    nullptr, &shm_, width, height);
    if (image == nullptr) return nullptr;
    if (static_cast<std::size_t>(image->bytes_per_line) * image->height > shmBytes_) {
      XDestroyImage(image);
      return nullptr;
    }
    image->data = shm_.shmaddr;
    return image;
  }

  // Asks the window to close as a window manager's close box would, then insists; returns
  // the child's peak resident memory in MB.
  double closeAndReap(pid_t pid, Window window) {
    if (window != None) {
      XEvent request{};
      request.xclient.type = ClientMessage;
      request.xclient.window = window;
      request.xclient.message_type = protocols_;
      request.xclient.format = 32;
      request.xclient.data.l[0] = static_cast<long>(deleteWindow_);
      request.xclient.data.l[1] = CurrentTime;
      XSendEvent(display_, window, False, NoEventMask, &request);
      XFlush(display_);
    }
    rusage usage{};
    int status = 0;
    const int signals[] = {0, SIGTERM, SIGKILL};
    for (int signal : signals) {
      if (signal != 0) kill(pid, signal);
      const auto deadline = Clock::now() + std::chrono::milliseconds(CloseDeadlineMs);
      while (Clock::now() < deadline) {
        if (wait4(pid, &status, WNOHANG, &usage) == pid) {
          return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
        }
        usleep(2000);
      }
    }
    wait4(pid, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
  }

  Display* display_;
  Window root_;
  int damageEvent_;
  Damage damage_;
  XShmSegmentInfo shm_{};
  bool shmTried_ = false;
  bool shmReady_ = false;
  std::size_t shmBytes_ = 0;
  Atom deleteWindow_;
  Atom protocols_;
};

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

double median(const std::vector<double>& values) { return quantile(values, 0.5); }

void report(const Program& p) {
  std::printf(
      "%-13s mapped %7.2f ms (p10 %.2f, p90 %.2f)   painted %7.2f ms (p10 %.2f, p90 %.2f)"
      "   peak memory %5.2f MB (p10 %.2f, p90 %.2f, max %.2f)\n",
      p.label, median(p.mappedMs), quantile(p.mappedMs, 0.1), quantile(p.mappedMs, 0.9),
      median(p.paintedMs), quantile(p.paintedMs, 0.1), quantile(p.paintedMs, 0.9), median(p.peakMb),
      quantile(p.peakMb, 0.1), quantile(p.peakMb, 0.9), quantile(p.peakMb, 1.0));
}

void ratios(const Program& ours, const Program& peer) {
  std::printf("ratio %s / %s: painted %.2fx, mapped %.2fx, peak memory %.2fx\n", ours.label,
              peer.label, median(ours.paintedMs) / median(peer.paintedMs),
              median(ours.mappedMs) / median(peer.mappedMs),
              median(ours.peakMb) / median(peer.peakMb));
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const char* dialog = argc > 2 ? argv[2] : ZKGETMACHID_PATH;
  Program ours{"ZKGetMachId", {dialog}, {}, {}, {}};
  Program logo{"xlogo", {"xlogo"}, {}, {}, {}};
  Program zenity{
      "zenity", {"zenity", "--info", "--text=Die Maschinen-ID ist berechnet."}, {}, {}, {}};
  Program other{"other build", {argc > 3 ? argv[3] : ""}, {}, {}, {}};
  std::vector<Program*> programs = {&ours, &logo, &zenity};
  if (argc > 3) programs.push_back(&other);
  const std::size_t count = programs.size();

  Server server;
  if (!startServer(server)) {
    std::fprintf(stderr, "dialog_bench: Xvfb did not start\n");
    return 1;
  }
  Display* display = XOpenDisplay(server.name.c_str());
  int damageEvent = 0;
  int damageError = 0;
  if (display == nullptr || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
    std::fprintf(stderr, "dialog_bench: no connection to %s or no DAMAGE\n", server.name.c_str());
    stopServer(server);
    return 1;
  }
  Observer observer(display, damageEvent);
  int status = 0;
  for (int round = 0; round < WarmUpRounds + rounds && status == 0; ++round) {
    for (std::size_t i = 0; i < count && status == 0; ++i) {
      if (!observer.run(*programs[(static_cast<std::size_t>(round) + i) % count], server.name)) {
        status = 1;
      }
    }
    if (round + 1 == WarmUpRounds) {
      for (Program* p : programs) {
        p->mappedMs.clear();
        p->paintedMs.clear();
        p->peakMb.clear();
      }
    }
  }
  XCloseDisplay(display);
  stopServer(server);
  if (status != 0) return status;

  std::printf(
      "dialog_bench: %d rounds, each program once per round in rotating order, after %d "
      "warm-up rounds; Xvfb %s without a window manager\n",
      rounds, WarmUpRounds, server.name.c_str());
  for (const Program* p : programs) report(*p);
  ratios(ours, logo);
  ratios(ours, zenity);
  if (count > 3) {
    ratios(other, logo);
    ratios(ours, other);
  }
  const double timeRatio = median(ours.paintedMs) / median(logo.paintedMs);
  const double strict = median(ours.paintedMs) / median(logo.mappedMs);
  const double peak = quantile(ours.peakMb, 1.0);
  std::printf(
      "goal painted <= %.1fx xlogo's painted: %s (%.2fx; against xlogo's mapped only: "
      "%.2fx); goal peak memory < %.0f MB: %s (max %.2f MB)\n",
      TimeGoal, timeRatio <= TimeGoal ? "met" : "MISSED", timeRatio, strict, MemoryGoalMb,
      peak < MemoryGoalMb ? "met" : "MISSED", peak);
  return 0;
}
