// What the benchmarks that run the built tool share: a program run as a
// child process (fork and exec, wait4) with its wall time, peak resident
// set size and exit status; the instruction count of a callgrind profile;
// the 16-controller rack written at run time; a fresh copy of a case's
// topology; and the words of a case as one line.
//
// A header of inline functions: every .cpp file of bench/ is a program of
// its own.
#ifndef QMVLK_BENCH_BENCH_PROCESS_H_
#define QMVLK_BENCH_BENCH_PROCESS_H_

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The rack written at run time, by the name the cases use for it.
constexpr char kGeneratedRack[] = "large-16x256.json";

struct Timing {
  double wallSeconds = 0;
  double cpuSeconds = 0;  // user and system time of the child, all its threads
  long peakKilobytes = 0;
  int status = -1;
};

// Runs program (argv[0], looked up on the path) with the environment and
// PATH=/usr/bin:/bin, its input from inputPath and its output to
// outputPath, its errors going nowhere; wall time, CPU time, peak RSS and
// exit status (-1 when it did not exit) of the child.
inline Timing RunProgram(std::vector<std::string> arguments, std::vector<std::string> environment,
                         const std::string& inputPath = "/dev/null", const std::string& outputPath = "/dev/null") {
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  environment.push_back("PATH=/usr/bin:/bin");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(inputPath.c_str(), O_RDONLY);
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(null, 2);
    ::execvpe(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  Timing timing;
  int status = 0;
  struct rusage usage {};
  ::wait4(child, &status, 0, &usage);
  timing.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const struct timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  timing.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  timing.peakKilobytes = usage.ru_maxrss;
  timing.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return timing;
}

// The options that put a run under callgrind, its profile written to
// profile; the program's own words follow them.
inline std::vector<std::string> CallgrindPrefix(const std::string& profile) {
  return {"valgrind", "--tool=callgrind", "--callgrind-out-file=" + profile};
}

// The instructions of the run a callgrind profile describes; 0 when there
// is no profile or no summary in it.
inline std::uint64_t ProfiledInstructions(const std::string& profile) {
  std::ifstream in(profile);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("summary: ", 0) == 0) return std::strtoull(line.c_str() + 9, nullptr, 10);
  }
  return 0;
}

// Writes the 16-controller rack (256 drives and 64 logical drives each)
// into directory; false when it could not be written.
inline bool WriteGeneratedRack(const std::string& directory) {
  return RunProgram({"python3", std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/make_large_topology.py", "16", "256",
                     directory + "/" + kGeneratedRack},
                    {})
             .status == 0;
}

// A fresh copy, in directory, of the topology: a file of sim/topologies,
// kGeneratedRack (written there before), or "" for a machine without
// controllers. Returns the copy's path.
inline std::string CopyTopology(const std::string& directory, const std::string& topology) {
  const std::string copy = directory + "/topology.json";
  std::filesystem::remove(copy);
  if (topology.empty()) {
    std::ofstream(copy) << "{\"name\": \"no controllers\", \"controllers\": []}\n";
  } else if (topology == kGeneratedRack) {
    std::filesystem::copy_file(directory + "/" + kGeneratedRack, copy);
  } else {
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + topology, copy);
  }
  return copy;
}

inline std::string Join(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

}  // namespace bench

#endif  // QMVLK_BENCH_BENCH_PROCESS_H_
