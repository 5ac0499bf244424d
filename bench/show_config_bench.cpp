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
//  * Per instruction: the installed process once more under callgrind,
//    whose instruction count is the figure that stays put on a shared,
//    busy machine; with the printed lines it gives the cost per line, so
//    growth from one to eight to sixteen controllers shows.
//
// Every figure is also given as a multiple of the start-up with no
// controllers, measured in the same run.
//
// The 16-controller rack (256 drives and 64 logical drives each) is too big
// to keep with the bundled topologies; it is written at run time by
// sim/topologies/make_large_topology.py.
//
// Not a timed test; run it by hand (valgrind and python3 on the path):
//   build/<dir>/bench/show_config_bench [repeats] [--no-callgrind]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "cli/runner/start_up.h"
#include "sim/counters.h"
#include "sim/simulated_platform.h"
#include "sim/topology.h"
#include "sysmod/port/platform_port.h"

namespace {

using bench::Join;
using bench::kGeneratedRack;
using bench::Timing;

struct Case {
  std::string topology;  // file in sim/topologies, kGeneratedRack, or "" for no controllers
  std::vector<std::string> words;
};

// Runs the installed tool once on the topology copy, its output going to
// outputPath (or nowhere), started through the programs of prefix (none,
// or callgrind with its options).
Timing RunInstalled(const std::string& topology, const std::vector<std::string>& words,
                    const std::string& outputPath = "/dev/null", const std::vector<std::string>& prefix = {}) {
  std::vector<std::string> arguments = prefix;
  arguments.push_back(QMVLKCLI_PATH);
  arguments.insert(arguments.end(), words.begin(), words.end());
  return bench::RunProgram(arguments, {"QMVLK_SIMULATION=" + topology, "OZTCLI="}, "/dev/null", outputPath);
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

std::string Copy(const std::string& directory, const Case& c) { return bench::CopyTopology(directory, c.topology); }

std::size_t CountLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// The instructions of one run of the installed tool under callgrind; 0 when
// it could not be measured.
std::uint64_t CountInstructions(const std::string& directory, const Case& c) {
  const std::string profile = directory + "/callgrind.out";
  std::filesystem::remove(profile);
  RunInstalled(Copy(directory, c), c.words, "/dev/null", bench::CallgrindPrefix(profile));
  return bench::ProfiledInstructions(profile);
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = 5;
  bool callgrind = true;
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-callgrind") {
      callgrind = false;
    } else {
      repeats = std::max(1, std::atoi(argv[i]));
    }
  }
  char pattern[] = "/tmp/qmvlk_show_bench_XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  const bool generated = bench::WriteGeneratedRack(directory);
  if (!generated) std::printf("(the 16-controller rack could not be written; its cases are left out)\n");
  const std::vector<std::string> config = {"ctrl", "all", "show", "config"};
  const std::vector<std::string> detail = {"ctrl", "all", "show", "config", "detail"};
  const std::vector<std::string> status = {"ctrl", "all", "show", "status"};
  // "pd all" after "ctrl all" is refused (a wildcard ends the target), so
  // one controller's drives are listed as well.
  const std::vector<std::string> drives = {"ctrl", "all", "pd", "all", "show"};
  const std::vector<std::string> slotDrives = {"ctrl", "slot=1", "pd", "all", "show"};
  std::vector<Case> cases = {
      {"", {"version"}},
      {"empty-controller.json", {"version"}},
      {"single-controller.json", config},
      {"single-controller.json", detail},
      {"single-controller.json", status},
      {"single-controller.json", drives},
      {"large-8x128.json", config},
      {"large-8x128.json", detail},
      {"large-8x128.json", status},
      {"large-8x128.json", drives},
      {"large-8x128.json", slotDrives},
  };
  if (generated) {
    for (const std::vector<std::string>& words : {config, detail, status, drives, slotDrives}) {
      cases.push_back({kGeneratedRack, words});
    }
  }
  double baseWall = 0;
  std::uint64_t baseInstructions = 0;
  std::ostringstream table;
  table << "case | wall ms | x start-up | peak RSS MB | lines | instructions | x start-up | per line | requests\n";
  for (const Case& c : cases) {
    std::vector<Timing> runs;
    const std::string output = directory + "/output.txt";
    for (int i = 0; i < repeats; ++i) runs.push_back(RunInstalled(Copy(directory, c), c.words, output));
    std::sort(runs.begin(), runs.end(), [](const Timing& a, const Timing& b) { return a.wallSeconds < b.wallSeconds; });
    const Timing& median = runs[runs.size() / 2];
    long peak = 0;
    for (const Timing& t : runs) peak = std::max(peak, t.peakKilobytes);
    const std::size_t lines = CountLines(output);
    const std::uint64_t instructions = callgrind ? CountInstructions(directory, c) : 0;
    if (baseWall == 0) {
      baseWall = median.wallSeconds;
      baseInstructions = instructions;
    }
    const std::string label = (c.topology.empty() ? "(no controllers)" : c.topology) + ": " + Join(c.words);
    std::printf("%s\n", label.c_str());
    std::printf("  exit %d, wall %.1f ms (median of %d, fastest %.1f ms, %.1fx the empty start-up), peak RSS %.1f MB\n",
                median.status, median.wallSeconds * 1000.0, repeats, runs.front().wallSeconds * 1000.0,
                median.wallSeconds / baseWall, peak / 1024.0);
    std::printf("  %zu lines", lines);
    if (instructions != 0) {
      std::printf(", %llu instructions (%.1fx the empty start-up), %.0f per line", static_cast<unsigned long long>(instructions),
                  baseInstructions ? static_cast<double>(instructions) / baseInstructions : 0.0,
                  lines ? static_cast<double>(instructions) / lines : 0.0);
    }
    std::printf("\n");

    const std::string copy = Copy(directory, c);
    std::string error;
    const std::shared_ptr<Sim::SimulatedPort> model = Sim::SimulatedPort::Load(copy, error);
    char row[512];
    std::snprintf(row, sizeof row, "%s | %.1f | %.1f | %.1f | %zu | %llu | %.1f | %.0f | ", label.c_str(),
                  median.wallSeconds * 1000.0, median.wallSeconds / baseWall, peak / 1024.0, lines,
                  static_cast<unsigned long long>(instructions),
                  baseInstructions ? static_cast<double>(instructions) / baseInstructions : 0.0,
                  lines ? static_cast<double>(instructions) / lines : 0.0);
    table << row;
    if (!model) {
      table << "-\n";
      continue;
    }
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
    std::snprintf(row, sizeof row, "%llu/%llu = %.2fx\n", static_cast<unsigned long long>(total),
                  static_cast<unsigned long long>(needed), needed ? static_cast<double>(total) / needed : 0.0);
    table << row;
  }
  std::printf("\n%s", table.str().c_str());
  std::filesystem::remove_all(directory);
  return 0;
}
