// The report layer stands below the command line: no file of report/
// includes a header of cli/ or app/.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(ReportLayerTest, IncludesNothingOfTheCommandLine) {
  const std::regex include(R"re(^\s*#\s*include\s*"((cli|app)/[^"]*)")re");
  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(QMVLK_SOURCE_DIR) / "report")) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
    ++files;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      EXPECT_FALSE(std::regex_search(line, match, include)) << entry.path() << ": " << line;
    }
  }
  EXPECT_GT(files, 10);
}

}  // namespace
