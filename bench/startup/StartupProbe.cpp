// Start-up and idle memory of window programs, measured from outside as the user sees them.
//
// For each round the probe starts every program in turn (the order turns each round, so that a
// slow moment of the shared machine does not fall on one program only), from the exec to the
// moment the X server reports the program's first top-level window mapped. It then lets the
// program sit idle for a moment, reads its resident and proportional memory from the kernel,
// and ends it. It prints the median of each program and its ratio to the first one, then the
// middle half of the rounds (quartiles) of the times and of each round's ratios.
//
//   startup_probe <rounds> <yardstick program> <program>...
//
// DISPLAY names the X server; a server without a window manager (Xvfb) maps the window as soon
// as the program asks for it.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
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
  double PaintedMs = 0;
  double RssMiB = 0;
  double PssMiB = 0;
};

struct TConnectionCloser {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using TConnection = std::unique_ptr<xcb_connection_t, TConnectionCloser>;

// A connection that hears of every window mapped directly on the root window, and of every
// drawing into the root window and its inferiors (the damage extension: a damage object on the
// root reports each rectangle drawn, the windows' contents put by their programs included).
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
  xcb_damage_query_version_reply_t* version = xcb_damage_query_version_reply(
      connection.get(), xcb_damage_query_version(connection.get(), 1, 1), nullptr);
  if (version == nullptr) {
    std::fprintf(stderr, "startup_probe: the display has no damage extension\n");
    std::exit(2);
  }
  std::free(version);
  xcb_request_check(connection.get(),
                    xcb_damage_create_checked(connection.get(), xcb_generate_id(connection.get()),
                                              screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES));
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

constexpr int kIdleMs = 1500;
constexpr int kQuietMs = 250;

// The moment of the last drawing of the first frame: the last rectangle drawn before the screen
// stays still for kQuietMs (a text cursor blinks at longer intervals), looked for until kIdleMs
// after the map. The map itself when nothing was drawn.
Clock::time_point WaitForFirstFrame(xcb_connection_t* connection, Clock::time_point mapped) {
  const uint8_t damageNotify =
      xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
  const bool trace = std::getenv("STARTUP_PROBE_TRACE") != nullptr;
  pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
  const Clock::time_point limit = mapped + std::chrono::milliseconds(kIdleMs);
  Clock::time_point last = mapped;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & 0x7f) == damageNotify) {
        last = Clock::now();
        if (trace) {
          const auto* notify = reinterpret_cast<xcb_damage_notify_event_t*>(event);
          std::fprintf(stderr, "  +%.1f ms %dx%d at %d,%d\n",
                       std::chrono::duration<double, std::milli>(last - mapped).count(), notify->area.width,
                       notify->area.height, notify->area.x, notify->area.y);
        }
      }
      std::free(event);
    }
    const Clock::time_point now = Clock::now();
    const Clock::time_point quietEnd = last + std::chrono::milliseconds(kQuietMs);
    if (now >= quietEnd || now >= limit || xcb_connection_has_error(connection)) return last;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(std::min(quietEnd, limit) - now);
    poll(&descriptor, 1, static_cast<int>(wait.count()) + 1);
  }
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
  const Clock::time_point mapped = Clock::now();
  round.MappedMs = std::chrono::duration<double, std::milli>(mapped - start).count();
  const Clock::time_point painted = WaitForFirstFrame(connection.get(), mapped);
  round.PaintedMs = std::chrono::duration<double, std::milli>(painted - start).count();
  // Idle: the first frame painted, the queued start-up work done.
  std::this_thread::sleep_until(mapped + std::chrono::milliseconds(kIdleMs));
  round.RssMiB = RollupMiB(pid, "Rss");
  round.PssMiB = RollupMiB(pid, "Pss");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return round;
}

// The value below which the share `q` of `values` lies, between neighbours (q = 0.5: the median).
double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double at = q * static_cast<double>(values.size() - 1);
  const size_t below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, values.size() - 1);
  return values[below] + (at - static_cast<double>(below)) * (values[above] - values[below]);
}

double Median(const std::vector<double>& values) { return Quantile(values, 0.5); }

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
  std::printf("%-40s %10s %7s %10s %7s %9s %7s %9s %7s\n", "program (medians of rounds)", "mapped ms",
              "ratio", "painted ms", "ratio", "RSS MiB", "ratio", "PSS MiB", "ratio");
  for (size_t i = 0; i < programs.size(); ++i) {
    auto column = [&](int width, double TRound::*field) {
      std::printf(" %*.1f %7.2f", width, median(i, field), median(i, field) / median(0, field));
    };
    std::printf("%-40s", programs[i].c_str());
    column(10, &TRound::MappedMs);
    column(10, &TRound::PaintedMs);
    column(9, &TRound::RssMiB);
    column(9, &TRound::PssMiB);
    std::printf("\n");
  }
  // The spread: the middle half of the rounds (first to third quartile), of the times and of each
  // round's ratio to the yardstick's time in that same round.
  std::printf("\n%-40s %15s %15s %15s %15s\n", "program (quartiles of rounds)", "mapped ms", "painted ms",
              "mapped ratio", "painted ratio");
  for (size_t i = 0; i < programs.size(); ++i) {
    auto spread = [&](double TRound::*field, bool ratio) {
      std::vector<double> values;
      for (size_t r = 0; r < results[i].size(); ++r)
        values.push_back(results[i][r].*field / (ratio ? results[0][r].*field : 1.0));
      std::printf(ratio ? " %7.2f-%-7.2f" : " %7.1f-%-7.1f", Quantile(values, 0.25), Quantile(values, 0.75));
    };
    std::printf("%-40s", programs[i].c_str());
    spread(&TRound::MappedMs, false);
    spread(&TRound::PaintedMs, false);
    spread(&TRound::MappedMs, true);
    spread(&TRound::PaintedMs, true);
    std::printf("\n");
  }
  return 0;
}
