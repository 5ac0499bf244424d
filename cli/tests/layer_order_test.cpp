// The folders of cli/ stand in an order: each may include only its own
// headers and those of the folders below it (cli/CMakeLists.txt links them
// the same way). This test reads every include line of cli/<folder>/ and
// fails on one that reaches a folder not below, and on a folder that has no
// place in the order yet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each folder and the folders directly below it.
const std::map<std::string, std::vector<std::string>> kDirectlyBelow = {
    {"strings", {}},
    {"session", {}},
    {"words", {"strings", "session"}},
    {"facade", {"words"}},
    {"targets", {"facade"}},
    {"show", {"targets"}},
    {"help", {"words"}},
    {"shell", {"words"}},
    {"dispatch", {"show", "help"}},
    {"runner", {"dispatch", "shell"}},
};

// folder and every folder below it, however far.
std::set<std::string> Reachable(const std::string& folder) {
  std::set<std::string> reached = {folder};
  std::vector<std::string> pending = {folder};
  while (!pending.empty()) {
    const std::string next = pending.back();
    pending.pop_back();
    const auto it = kDirectlyBelow.find(next);
    if (it == kDirectlyBelow.end()) continue;
    for (const std::string& below : it->second) {
      if (reached.insert(below).second) pending.push_back(below);
    }
  }
  return reached;
}

fs::path CliFolder() { return fs::path(QMVLK_SOURCE_DIR) / "cli"; }

TEST(LayerOrderTest, EveryFolderHasAPlace) {
  for (const fs::directory_entry& entry : fs::directory_iterator(CliFolder())) {
    if (!entry.is_directory() || entry.path().filename() == "tests") continue;
    EXPECT_EQ(kDirectlyBelow.count(entry.path().filename().string()), 1u) << entry.path();
  }
}

TEST(LayerOrderTest, IncludesReachOnlyFoldersBelow) {
  const std::regex include("^\\s*#\\s*include\\s*\"cli/([a-z_]+)/");
  size_t read = 0;
  for (const auto& [folder, below] : kDirectlyBelow) {
    const std::set<std::string> allowed = Reachable(folder);
    const fs::path dir = CliFolder() / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".h" && extension != ".cpp") continue;
      std::ifstream file(entry.path());
      ASSERT_TRUE(file) << entry.path();
      ++read;
      std::string line;
      for (int number = 1; std::getline(file, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        EXPECT_EQ(allowed.count(match[1].str()), 1u)
            << entry.path().string() << ":" << number << " reaches up to cli/" << match[1].str();
      }
    }
  }
  EXPECT_GT(read, 100u);
}

// The order itself has no loop: no folder is below itself.
TEST(LayerOrderTest, TheOrderHasNoLoop) {
  for (const auto& [folder, below] : kDirectlyBelow) {
    for (const std::string& lower : below) {
      EXPECT_EQ(kDirectlyBelow.count(lower), 1u) << lower;
      EXPECT_EQ(Reachable(lower).count(folder), 0u) << folder << " is below " << lower;
    }
  }
}

}  // namespace
