// Start-up and idle memory of window programs, measured from outside as the user sees them.
//
// For each round the probe starts every program in turn (the order turns each round, so that a
// slow moment of the shared machine does not fall on one program only), from the exec to the
// moment the X server reports the program's first top-level window mapped. It then lets the
// program sit idle for a moment, reads its resident and proportional memory from the kernel,
// and ends it. It prints the median of each program and its ratio to the first one.
//
//   startup_probe <rounds> <yardstick program> <program>...
//
// DISPLAY names the X server; a server without a window manager (Xvfb) maps the window as soon
// as the program asks for it.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct TRound {
  double MappedMs = 0;
  double RssMiB = 0;
  double PssMiB = 0;
};

struct TConnectionCloser {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using TConnection = std::unique_ptr<xcb_connection_t, TConnectionCloser>;

// A connection that hears of every window mapped directly on the root window.
TConnection ListenForMaps() {
  TConnection connection(xcb_connect(nullptr, nullptr));
  if (xcb_connection_has_error(connection.get())) {
    std::fprintf(stderr, "startup_probe: cannot open the display\n");
    std::exit(2);
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_request_check(connection.get(), xcb_change_window_attributes_checked(connection.get(), screen->root,
                                                                           XCB_CW_EVENT_MASK, &mask));
  return connection;
}

constexpr int kMapTimeoutMs = 20000;

// Waits for the first top-level window to be mapped; false when none was within the time limit.
bool WaitForMap(xcb_connection_t* connection) {
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
  while (Clock::now() < limit) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                          !reinterpret_cast<xcb_map_notify_event_t*>(event)->override_redirect;
      std::free(event);
      if (mapped) return true;
    }
    if (xcb_connection_has_error(connection)) return false;
    poll(&descriptor, 1, 100);
  }
  return false;
}

// Kilobytes of the "<key>:" line of /proc/<pid>/smaps_rollup.
double RollupMiB(pid_t pid, const std::string& key) {
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(rollup, line)) {
    if (line.rfind(key + ":", 0) != 0) continue;
    std::istringstream fields(line.substr(key.size() + 1));
    double kib = 0;
    fields >> kib;
    return kib / 1024.0;
  }
  return 0;
}

TRound RunOnce(const std::string& program) {
  TConnection connection = ListenForMaps();
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    std::perror("startup_probe: exec");
    _exit(127);
  }
  TRound round;
  if (!WaitForMap(connection.get())) {
    std::fprintf(stderr, "startup_probe: %s mapped no window within %d s\n", program.c_str(),
                 kMapTimeoutMs / 1000);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::exit(1);
  }
  round.MappedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // Idle: the first frame painted, the queued start-up work done.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  round.RssMiB = RollupMiB(pid, "Rss");
  round.PssMiB = RollupMiB(pid, "Pss");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return round;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: startup_probe <rounds> <yardstick program> <program>...\n");
    return 2;
  }
  const int rounds = std::atoi(argv[1]);
  const std::vector<std::string> programs(argv + 2, argv + argc);
  std::vector<std::vector<TRound>> results(programs.size());
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < programs.size(); ++k) {
      const size_t i = (k + r) % programs.size();
      results[i].push_back(RunOnce(programs[i]));
    }
  }
  auto median = [&](size_t i, double TRound::*field) {
    std::vector<double> values;
    for (const TRound& round : results[i]) values.push_back(round.*field);
    return Median(values);
  };
  std::printf("%-40s %10s %7s %9s %7s %9s %7s\n", "program (medians of rounds)", "mapped ms", "ratio",
              "RSS MiB", "ratio", "PSS MiB", "ratio");
  for (size_t i = 0; i < programs.size(); ++i) {
    std::printf("%-40s %10.1f %7.2f %9.1f %7.2f %9.1f %7.2f\n", programs[i].c_str(),
                median(i, &TRound::MappedMs), median(i, &TRound::MappedMs) / median(0, &TRound::MappedMs),
                median(i, &TRound::RssMiB), median(i, &TRound::RssMiB) / median(0, &TRound::RssMiB),
                median(i, &TRound::PssMiB), median(i, &TRound::PssMiB) / median(0, &TRound::PssMiB));
  }
  return 0;
}
