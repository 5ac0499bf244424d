// "show" end to end: the tool's start-up and a show command on the bundled
// topologies, measured the two ways that matter.
//
//  * As the installed process: qmvlkcli is started with its command line
//    (fork and exec), its output thrown away; wall time and peak resident
//    set size come from the finished child (wait4).
//  * Per request: the same command line runs in a forked copy of this
//    program with the simulated platform installed, so the simulated
//    controllers' counters can be read at the end: the requests that
//    reached the controllers by opcode, set against the number of distinct
//    structures the output needs (one identify per controller and per
//    drive, one configuration and one status record per logical drive, one
//    description per box, and each controller-wide structure once).
//
// Not a timed test; run it by hand:
//   build/<dir>/bench/show_config_bench [repeats]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cli/runner/start_up.h"
#include "sim/counters.h"
#include "sim/simulated_platform.h"
#include "sim/topology.h"
#include "sysmod/port/platform_port.h"

namespace {

struct Case {
  std::string topology;  // file in sim/topologies, or "" for no controllers
  std::vector<std::string> words;
};

struct Timing {
  double wallSeconds = 0;
  long peakKilobytes = 0;
  int status = -1;
};

// Runs the installed tool once on the topology copy.
Timing RunInstalled(const std::string& topology, const std::vector<std::string>& words) {
  std::vector<std::string> arguments = {QMVLKCLI_PATH};
  arguments.insert(arguments.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string simulation = "QMVLK_SIMULATION=" + topology;
  std::vector<std::string> environment = {simulation, "OZTCLI=", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  Timing timing;
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  timing.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timing.peakKilobytes = usage.ru_maxrss;
  timing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return timing;
}

struct Requests {
  std::map<int, std::uint64_t> commands;  // controller commands by opcode
  std::map<int, std::uint64_t> scsi;      // other SCSI commands by CDB byte 0
};

// Runs the command line in a forked copy of this program on the simulated
// platform and returns what reached the simulated controllers.
Requests CountRequests(const std::string& topology, const std::vector<std::string>& words) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string error;
    std::shared_ptr<Sim::SimulatedPort> port = Sim::SimulatedPort::Load(topology, error);
    if (!port) ::_exit(2);
    Interface::SysMod::Platform::Install(port);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<std::string> arguments = {"qmvlkcli"};
    arguments.insert(arguments.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    QMVLKCLI::Main(static_cast<int>(arguments.size()), argv.data());
    std::string report;
    for (int opcode = 0; opcode < 256; ++opcode) {
      const std::uint64_t c = port->GetCounters().Commands(static_cast<std::uint8_t>(opcode));
      const std::uint64_t s = port->GetCounters().ScsiCommands(static_cast<std::uint8_t>(opcode));
      if (c != 0) report += "C " + std::to_string(opcode) + " " + std::to_string(c) + "\n";
      if (s != 0) report += "S " + std::to_string(opcode) + " " + std::to_string(s) + "\n";
    }
    if (::write(pipeEnds[1], report.data(), report.size()) < 0) ::_exit(3);
    ::_exit(0);
  }
  ::close(pipeEnds[1]);
  std::string text;
  char buffer[4096];
  long n;
  while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  Requests requests;
  char kind;
  int opcode;
  unsigned long long count;
  const char* p = text.c_str();
  int used = 0;
  while (std::sscanf(p, " %c %d %llu%n", &kind, &opcode, &count, &used) == 3) {
    (kind == 'C' ? requests.commands : requests.scsi)[opcode] = count;
    p += used;
  }
  return requests;
}

// How many distinct structures of one opcode the configuration holds: one
// per logical drive, drive or box for the opcodes addressed by them, one
// per controller for the controller-wide ones.
std::uint64_t DistinctStructures(int opcode, const Sim::Topology& topology) {
  std::uint64_t controllers = topology.controllers.size(), drives = 0, logical = 0, boxes = 0;
  for (const Sim::Controller& c : topology.controllers) {
    drives += c.physicalDrives.size();
    boxes += c.enclosures.size();
    for (const Sim::Array& a : c.arrays) logical += a.logicalDrives.size();
  }
  switch (opcode) {
    case 0x10: case 0x50: case 0x55: case 0x12: case 0x5D:
      return logical;
    case 0x15: case 0xA0:
      return drives;
    case 0x65:
      return boxes;
    default:
      return controllers;
  }
}

std::string Copy(const std::string& directory, const Case& c) {
  const std::string copy = directory + "/topology.json";
  std::filesystem::remove(copy);
  if (c.topology.empty()) {
    std::ofstream(copy) << "{\"name\": \"no controllers\", \"controllers\": []}\n";
  } else {
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + c.topology, copy);
  }
  return copy;
}

std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  char pattern[] = "/tmp/qmvlk_show_bench_XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  const std::vector<Case> cases = {
      {"", {"version"}},
      {"empty-controller.json", {"version"}},
      {"single-controller.json", {"ctrl", "all", "show", "config"}},
      {"single-controller.json", {"ctrl", "all", "show", "config", "detail"}},
      {"large-8x128.json", {"ctrl", "all", "show", "config"}},
      {"large-8x128.json", {"ctrl", "all", "show", "config", "detail"}},
      {"large-8x128.json", {"ctrl", "all", "show", "status"}},
  };
  for (const Case& c : cases) {
    std::vector<Timing> runs;
    for (int i = 0; i < repeats; ++i) runs.push_back(RunInstalled(Copy(directory, c), c.words));
    std::sort(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.wallSeconds < b.wallSeconds; });
    const Timing& median = runs[runs.size() / 2];
    long peak = 0;
    for (const Timing& t : runs) peak = std::max(peak, t.peakKilobytes);
    std::printf("%s: %s\n", c.topology.empty() ? "(no controllers)" : c.topology.c_str(), Join(c.words).c_str());
    std::printf("  exit %d, wall %.1f ms (median of %d, fastest %.1f ms), peak RSS %.1f MB\n", median.status,
                median.wallSeconds * 1000.0, repeats, runs.front().wallSeconds * 1000.0, peak / 1024.0);

    const std::string copy = Copy(directory, c);
    std::string error;
    const std::shared_ptr<Sim::SimulatedPort> model = Sim::SimulatedPort::Load(copy, error);
    if (!model) continue;
    const Sim::Topology topology = model->GetTopology();
    const Requests requests = CountRequests(copy, c.words);
    std::uint64_t total = 0, needed = 0;
    std::printf("  controller requests by opcode (sent / distinct structures):");
    for (const auto& [opcode, count] : requests.commands) {
      const std::uint64_t distinct = DistinctStructures(opcode, topology);
      total += count;
      needed += distinct;
      std::printf(" %02X:%llu/%llu", opcode, static_cast<unsigned long long>(count),
                  static_cast<unsigned long long>(distinct));
    }
    std::printf("\n  total %llu / %llu = %.2fx\n", static_cast<unsigned long long>(total),
                static_cast<unsigned long long>(needed), needed ? static_cast<double>(total) / needed : 0.0);
    std::printf("  other SCSI commands by CDB byte 0:");
    for (const auto& [opcode, count] : requests.scsi) {
      std::printf(" %02X:%llu", opcode, static_cast<unsigned long long>(count));
    }
    std::printf("\n");
  }
  std::filesystem::remove_all(directory);
  return 0;
}
