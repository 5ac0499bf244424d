// "diag" end to end on the large racks: the installed tool writes the
// diagnostic report zip of every controller (or of one), and the run is
// set against what it has to do.
//
//  * Wall time, CPU time (user and system, all its threads) and peak
//    resident set size of the whole process (fork and exec, wait4): the
//    median and the extremes of several runs.
//  * The compression the report cannot avoid: the zip's members are read
//    back uncompressed, and each timed run of the report is followed in
//    the same loop by `gzip -6` of every member. The report's CPU time and
//    wall time are given as multiples of gzip's pair by pair (the median
//    and the spread of the ratios): the CPU ratio is the figure a machine
//    loaded by other work leaves nearly alone.
//  * The requests that reached the simulated controllers, from the
//    simulator's command log (QMVLK_SIMULATION_LOG), which names the
//    controller of every command and the device (LUN) of every command for
//    a device behind it: the sends set against the distinct requests, a
//    request being its CDB on its controller and device, for the
//    controllers' own commands by opcode and for the commands to the
//    devices by CDB byte 0; and the most sends of any one request.
//  * With --callgrind, the instructions of one run of each case (valgrind),
//    the figure that stays put on a shared, busy machine.
//  * The budget of the 8x128 rack's cases: CPU time within 2.5 times
//    gzip's, peak RSS within 150 MB, and no request sent more often than the
//    reads of the tool's start-up and of each of the report's refreshes,
//    each of which empties the command cache first, would send it.
//
// The cost per device is given for each case, so growth from 8x128 to
// 16x256 shows. The 16-controller rack (256 drives and 64 logical drives
// each) is too big to keep with the bundled topologies; it is written at
// run time by sim/topologies/make_large_topology.py.
//
// Not a timed test; run it by hand (gzip and python3 on the path, valgrind
// for --callgrind):
//   build/<dir>/bench/diag_report_bench [repeats] [--callgrind] [--no-16x256]
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_process.h"
#include "common/compression.h"
#include "common/vector.h"

namespace {

using bench::Join;
using bench::kGeneratedRack;
using bench::RunProgram;
using bench::Timing;

struct Case {
  std::string topology;  // file in sim/topologies, or kGeneratedRack
  std::vector<std::string> words;
  int first;        // the first controller the command reports, by its place in the topology
  int controllers;  // how many it reports
  // The start-up and the refreshes that reach a controller: the re-read of
  // a controller named by its slot as the target resolves it ("all" reads
  // none), the selection's top-level one, the walk's (of each selected
  // controller) and the lock-up dumps' top-level one. Each reads the
  // controller again.
  int reads;
  bool budgeted;  // held to the budget below
};

// The budget a case is held to.
constexpr double kCpuBudget = 2.5;      // times gzip -6 of the report's members
constexpr double kMemoryBudgetMB = 150;  // peak RSS

std::string Copy(const std::string& directory, const Case& c) { return bench::CopyTopology(directory, c.topology); }

// Runs the tool once on a fresh copy of the case's topology, its report
// going to zip; the simulator's command log to log when one is named.
Timing RunDiag(const std::string& directory, const Case& c, const std::string& zip, const std::string& log = "",
               const std::vector<std::string>& prefix = {}) {
  std::vector<std::string> arguments = prefix;
  arguments.push_back(QMVLKCLI_PATH);
  arguments.insert(arguments.end(), c.words.begin(), c.words.end());
  arguments.push_back("file=" + zip);
  std::filesystem::remove(zip);
  std::vector<std::string> environment = {"QMVLK_SIMULATION=" + Copy(directory, c), "OZTCLI="};
  if (!log.empty()) {
    std::filesystem::remove(log);
    environment.push_back("QMVLK_SIMULATION_LOG=" + log);
  }
  return RunProgram(arguments, environment);
}

struct MemberFile {
  std::string name;
  std::string path;
  std::uint64_t size = 0;
};

// Writes every member of the zip, uncompressed, into directory.
std::vector<MemberFile> ExtractMembers(const std::string& zipPath, const std::string& directory) {
  std::vector<MemberFile> members;
  unzFile zip = Common::Compression::OpenUnzip(zipPath);
  if (zip == nullptr) return members;
  Common::vector<std::string> names;
  Common::Compression::ListZipEntries(zip, names);
  for (const std::string& name : names) {
    MemberFile member{name, directory + "/member." + std::to_string(members.size()), 0};
    std::ofstream out(member.path, std::ios::binary | std::ios::trunc);
    Common::Compression::ReadZipEntryInPieces(zip, name.c_str(), [&](const unsigned char* piece, uint32_t size) {
      out.write(reinterpret_cast<const char*>(piece), size);
      member.size += size;
    });
    members.push_back(member);
  }
  Common::Compression::CloseUnzip(zip);
  return members;
}

// Sends and distinct requests of one kind of command.
struct Tally {
  std::uint64_t sent = 0;
  std::set<std::string> distinct;  // controller, device and CDB of each request
};

struct Requests {
  std::map<int, Tally> controller;  // the controllers' own commands, by opcode
  std::map<int, Tally> device;      // commands to the devices behind them, by CDB byte 0
  std::map<std::string, std::uint64_t> perRequest;
  std::map<std::string, std::uint64_t> hostRescans;  // by SCSI host
};

Requests ReadCommandLog(const std::string& path) {
  Requests requests;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (entry.is_object() && entry.contains("hostRescan") && entry["hostRescan"].is_string())
      ++requests.hostRescans[entry["hostRescan"].get<std::string>()];
    if (!entry.is_object() || !entry.contains("cdb")) continue;
    const std::string cdb = entry["cdb"];
    if (cdb.size() < 2) continue;
    const std::string lun = entry.value("lun", "");
    const std::string request = entry.value("controller", "") + "/" + lun + "/" + cdb;
    const int first = std::stoi(cdb.substr(0, 2), nullptr, 16);
    const bool controllerCommand = (first == 0x26 || first == 0x27) && lun.empty() && cdb.size() >= 20;
    Tally& tally = controllerCommand ? requests.controller[std::stoi(cdb.substr(12, 2), nullptr, 16)]
                                     : requests.device[first];
    ++tally.sent;
    tally.distinct.insert(request);
    ++requests.perRequest[request];
  }
  return requests;
}

// Prints each kind's sends against its distinct requests, and answers the
// totals.
void PrintTallies(const char* title, const std::map<int, Tally>& tallies, std::uint64_t& sent,
                  std::uint64_t& distinct) {
  sent = 0;
  distinct = 0;
  std::printf("  %s (sent / distinct):", title);
  for (const auto& [code, tally] : tallies) {
    sent += tally.sent;
    distinct += tally.distinct.size();
    std::printf(" %02X:%llu/%zu", code, static_cast<unsigned long long>(tally.sent), tally.distinct.size());
  }
  std::printf("\n    total %llu / %llu = %.2fx\n", static_cast<unsigned long long>(sent),
              static_cast<unsigned long long>(distinct), distinct ? static_cast<double>(sent) / distinct : 0.0);
}

std::uint64_t CountInstructions(const std::string& directory, const Case& c) {
  const std::string profile = directory + "/callgrind.out";
  std::filesystem::remove(profile);
  RunDiag(directory, c, directory + "/callgrind.zip", "", bench::CallgrindPrefix(profile));
  return bench::ProfiledInstructions(profile);
}

// Drives and logical drives of count controllers of the topology from the
// first-th on (the rack's slots count from 1, its places from 0).
void CountDevices(const std::string& topologyPath, int first, int count, std::uint64_t& drives,
                  std::uint64_t& logical) {
  drives = 0;
  logical = 0;
  std::ifstream in(topologyPath);
  const nlohmann::json topology = nlohmann::json::parse(in, nullptr, false);
  if (!topology.is_object() || !topology.contains("controllers")) return;
  int place = 0;
  for (const nlohmann::json& c : topology["controllers"]) {
    const int at = place++;
    if (at < first || at >= first + count) continue;
    if (c.contains("physicalDrives")) drives += c["physicalDrives"].size();
    if (c.contains("arrays"))
      for (const nlohmann::json& a : c["arrays"])
        if (a.contains("logicalDrives")) logical += a["logicalDrives"].size();
  }
}

// The median and the extremes of a set of figures.
struct Spread {
  double median = 0;
  double low = 0;
  double high = 0;
};

Spread SpreadOf(std::vector<double> figures) {
  Spread spread;
  if (figures.empty()) return spread;
  std::sort(figures.begin(), figures.end());
  spread.median = figures[figures.size() / 2];
  spread.low = figures.front();
  spread.high = figures.back();
  return spread;
}

}  // namespace

int main(int argc, char** argv) {
  int repeats = 3;
  bool callgrind = false;
  bool large = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--callgrind") {
      callgrind = true;
    } else if (a == "--no-16x256") {
      large = false;
    } else {
      repeats = std::max(1, std::atoi(argv[i]));
    }
  }
  char pattern[] = "/tmp/qmvlk_diag_bench_XXXXXX";
  const std::string directory = ::mkdtemp(pattern);
  const bool generated = large && bench::WriteGeneratedRack(directory);
  if (large && !generated) std::printf("(the 16-controller rack could not be written; its case is left out)\n");
  std::vector<Case> cases = {
      {"large-8x128.json", {"ctrl", "slot=2", "diag"}, 1, 1, 5, true},
      {"large-8x128.json", {"ctrl", "all", "diag"}, 0, 8, 4, true},
  };
  if (generated) cases.push_back({kGeneratedRack, {"ctrl", "all", "diag"}, 0, 16, 4, false});

  std::string table =
      "case | wall s | gzip -6 s | wall / gzip (spread) | CPU s | gzip -6 CPU s | CPU / gzip (spread) | peak RSS MB | "
      "members MB | requests / distinct | most sends of one request | instructions | wall us per device | "
      "CPU us per device | instructions per device\n";
  for (const Case& c : cases) {
    const std::string zip = directory + "/report.zip";
    // A first run gives the members gzip compresses; then each timed run of
    // the report is followed by gzip -6 of every member, so that each pair
    // meets the machine in the same state and its ratio is taken pair by
    // pair: the median and the spread of the ratios are what a loaded
    // machine leaves comparable.
    RunDiag(directory, c, zip);
    const std::vector<MemberFile> members = ExtractMembers(zip, directory);
    std::uint64_t memberBytes = 0;
    for (const MemberFile& m : members) memberBytes += m.size;
    std::vector<Timing> runs;
    std::vector<double> gzipWall, gzipCpu, wallRatio, cpuRatio;
    for (int i = 0; i < repeats; ++i) {
      runs.push_back(RunDiag(directory, c, zip));
      double wall = 0, cpu = 0;
      for (const MemberFile& m : members) {
        const Timing gzip = RunProgram({"gzip", "-6", "-c"}, {}, m.path);
        wall += gzip.wallSeconds;
        cpu += gzip.cpuSeconds;
      }
      gzipWall.push_back(wall);
      gzipCpu.push_back(cpu);
      wallRatio.push_back(wall > 0 ? runs.back().wallSeconds / wall : 0.0);
      cpuRatio.push_back(cpu > 0 ? runs.back().cpuSeconds / cpu : 0.0);
    }
    long peak = 0;
    std::vector<double> wall, cpu;
    std::vector<long> rss;
    for (const Timing& t : runs) {
      peak = std::max(peak, t.peakKilobytes);
      wall.push_back(t.wallSeconds);
      cpu.push_back(t.cpuSeconds);
      rss.push_back(t.peakKilobytes);
    }
    const Spread wallSpread = SpreadOf(wall), cpuSpread = SpreadOf(cpu), gzipWallSpread = SpreadOf(gzipWall),
                 gzipCpuSpread = SpreadOf(gzipCpu), wallRatioSpread = SpreadOf(wallRatio),
                 cpuRatioSpread = SpreadOf(cpuRatio);
    std::sort(rss.begin(), rss.end());
    int status = 0;
    for (const Timing& t : runs) status = std::max(status, t.status);

    const std::string log = directory + "/commands.log";
    RunDiag(directory, c, zip, log);
    const Requests requests = ReadCommandLog(log);
    std::uint64_t drives = 0, logical = 0;
    CountDevices(Copy(directory, c), c.first, c.controllers, drives, logical);
    const std::uint64_t devices = drives + logical + static_cast<std::uint64_t>(c.controllers);
    const std::uint64_t instructions = callgrind ? CountInstructions(directory, c) : 0;

    const std::string label = c.topology + ": " + Join(c.words);
    std::printf("%s\n", label.c_str());
    std::printf("  exit %d (the worst of %d runs); peak RSS %.1f MB (median %.1f MB)\n", status, repeats, peak / 1024.0,
                rss[rss.size() / 2] / 1024.0);
    std::printf("  members:");
    for (const MemberFile& m : members) std::printf(" %s %.2f MB", m.name.c_str(), m.size / 1e6);
    std::printf("\n  wall %.2f s (%.2f to %.2f); gzip -6 of the members %.2f s (%.2f to %.2f)\n", wallSpread.median,
                wallSpread.low, wallSpread.high, gzipWallSpread.median, gzipWallSpread.low, gzipWallSpread.high);
    std::printf("  CPU (user + system) %.2f s (%.2f to %.2f); gzip -6 %.2f s (%.2f to %.2f)\n", cpuSpread.median,
                cpuSpread.low, cpuSpread.high, gzipCpuSpread.median, gzipCpuSpread.low, gzipCpuSpread.high);
    std::printf("  pair by pair: CPU %.2fx gzip's (%.2f to %.2f), wall %.2fx (%.2f to %.2f)\n", cpuRatioSpread.median,
                cpuRatioSpread.low, cpuRatioSpread.high, wallRatioSpread.median, wallRatioSpread.low,
                wallRatioSpread.high);
    std::uint64_t controllerSent = 0, controllerDistinct = 0, deviceSent = 0, deviceDistinct = 0, most = 0;
    PrintTallies("controller commands by opcode", requests.controller, controllerSent, controllerDistinct);
    PrintTallies("commands to the devices by CDB byte 0", requests.device, deviceSent, deviceDistinct);
    for (const auto& [request, count] : requests.perRequest) most = std::max(most, count);
    const std::uint64_t sent = controllerSent + deviceSent;
    const std::uint64_t structures = controllerDistinct + deviceDistinct;
    std::uint64_t rescans = 0;
    for (const auto& [host, count] : requests.hostRescans) rescans += count;
    std::printf("  host rescans %llu, of %zu hosts:", static_cast<unsigned long long>(rescans),
                requests.hostRescans.size());
    for (const auto& [host, count] : requests.hostRescans)
      std::printf(" %s:%llu", host.c_str(), static_cast<unsigned long long>(count));
    std::printf("\n");
    std::printf("  all requests %llu / %llu = %.2fx; the most sends of one request: %llu\n",
                static_cast<unsigned long long>(sent), static_cast<unsigned long long>(structures),
                structures ? static_cast<double>(sent) / structures : 0.0, static_cast<unsigned long long>(most));
    std::printf("  %llu devices (controllers, drives, logical drives): %.1f us wall and %.1f us CPU per device",
                static_cast<unsigned long long>(devices), wallSpread.median * 1e6 / devices,
                cpuSpread.median * 1e6 / devices);
    if (instructions != 0)
      std::printf(", %llu instructions, %.0f per device", static_cast<unsigned long long>(instructions),
                  static_cast<double>(instructions) / devices);
    std::printf("\n");
    const bool cpuWithin = cpuRatioSpread.median <= kCpuBudget;
    const bool memoryWithin = peak / 1024.0 <= kMemoryBudgetMB;
    const bool sendsWithin = most <= static_cast<std::uint64_t>(c.reads);
    if (c.budgeted)
      std::printf("  budget: CPU %.2fx gzip's (at most %.1fx) %s; peak RSS %.1f MB (at most %.0f MB) %s; most sends %llu "
                  "(at most %d, the start-up and each refresh) %s\n",
                  cpuRatioSpread.median, kCpuBudget, cpuWithin ? "within" : "OVER", peak / 1024.0, kMemoryBudgetMB,
                  memoryWithin ? "within" : "OVER", static_cast<unsigned long long>(most), c.reads,
                  sendsWithin ? "within" : "OVER");

    char row[768];
    std::snprintf(row, sizeof row,
                  "%s | %.2f | %.2f | %.2f (%.2f-%.2f) | %.2f | %.2f | %.2f (%.2f-%.2f) | %.1f | %.1f | %llu/%llu = %.2fx "
                  "| %llu | %llu | %.1f | %.1f | %.0f\n",
                  label.c_str(), wallSpread.median, gzipWallSpread.median, wallRatioSpread.median, wallRatioSpread.low,
                  wallRatioSpread.high, cpuSpread.median, gzipCpuSpread.median, cpuRatioSpread.median,
                  cpuRatioSpread.low, cpuRatioSpread.high, peak / 1024.0, memberBytes / 1e6,
                  static_cast<unsigned long long>(sent), static_cast<unsigned long long>(structures),
                  structures ? static_cast<double>(sent) / structures : 0.0, static_cast<unsigned long long>(most),
                  static_cast<unsigned long long>(instructions), wallSpread.median * 1e6 / devices,
                  cpuSpread.median * 1e6 / devices, instructions ? static_cast<double>(instructions) / devices : 0.0);
    table += row;
  }
  std::printf("\n%s", table.c_str());
  std::filesystem::remove_all(directory);
  return 0;
}
