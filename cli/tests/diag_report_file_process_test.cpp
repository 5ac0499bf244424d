// The report file a user names, as the built tool meets it: a symbolic
// link is written through to the file it names, and a file that cannot be
// opened is refused before the report reads anything, with nothing left
// behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/diag_topology_fixture.h"
#include "common/tests/scratch_dir.h"

namespace {

using qmvlk_test::EntryNames;

class DiagReportFileProcessTest : public DiagTopologyTest {};

TEST_F(DiagReportFileProcessTest, ALinkToAFileNotThereYetGetsTheReportWhereItPoints) {
  std::filesystem::create_directory(m_dir.file("reports"));
  std::filesystem::create_symlink("reports/target.zip", m_dir.file("link.zip"));
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=0 diag file=link.zip", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Generating diagnostic report...done")) << output;
  EXPECT_TRUE(std::filesystem::is_symlink(m_dir.file("link.zip")));
  const nlohmann::json zip = Inspect(m_dir.file("reports/target.zip"));
  EXPECT_TRUE(zip["checksumOk"].get<bool>()) << zip.dump();
  EXPECT_EQ(std::vector<std::string>{"target.zip"}, EntryNames(m_dir.file("reports")));
}

// A file that cannot be opened is refused with the one text, naming no
// file; nothing is made anywhere.
TEST_F(DiagReportFileProcessTest, AFileThatCannotBeOpenedIsRefusedAndNothingIsMade) {
  std::filesystem::create_symlink("nowhere/target.zip", m_dir.file("dangling.zip"));
  qmvlk_test::WriteFile(m_dir.file("plain"), "a file, not a folder");
  // A dangling link, a missing folder, a file as the folder, a folder as
  // the file, and a folder that takes no new file.
  const std::string files[] = {"dangling.zip", "missing/r.zip", "plain/r.zip", "adir", "/proc/self/status"};
  std::filesystem::create_directory(m_dir.file("adir"));
  const std::vector<std::string> before = EntryNames(m_dir.path());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::string output;
    EXPECT_EQ(1, Run("ctrl slot=0 diag file=" + file, output));
    EXPECT_NE(std::string::npos, output.find("\nError: Could not open file \n")) << output;
    EXPECT_EQ(std::string::npos, output.find("Could not open file " + file)) << output;
    EXPECT_EQ(std::string::npos, output.find("done")) << output;
  }
  // The link stays a link, and nothing was made beside anything.
  EXPECT_TRUE(std::filesystem::is_symlink(m_dir.file("dangling.zip")));
  std::vector<std::string> after = EntryNames(m_dir.path());
  after.erase(std::remove(after.begin(), after.end(), "commands.log"), after.end());
  std::vector<std::string> expected = before;
  expected.erase(std::remove(expected.begin(), expected.end(), "commands.log"), expected.end());
  EXPECT_EQ(expected, after);
}

// The file is opened before the report reads the controllers: refused
// there, the command sends no more than one refused before the file.
TEST_F(DiagReportFileProcessTest, AFileThatCannotBeOpenedIsRefusedBeforeTheReportReads) {
  const auto sent = [this](const std::string& command) {
    std::string output;
    EXPECT_EQ(1, Run(command, output)) << output;
    std::ifstream log(m_dir.file("commands.log"));
    std::size_t lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    return lines;
  };
  EXPECT_EQ(sent("ctrl slot=0 diag"), sent("ctrl slot=0 diag file=missing/r.zip"));
}

// A folder the user may not write in; the superuser writes in any folder,
// so the case means something only for another user.
TEST_F(DiagReportFileProcessTest, AFolderThatTakesNoFileIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes in any folder";
  std::filesystem::create_directory(m_dir.file("locked"));
  std::filesystem::permissions(m_dir.file("locked"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 diag file=locked/r.zip", output));
  EXPECT_NE(std::string::npos, output.find("\nError: Could not open file \n")) << output;
  std::filesystem::permissions(m_dir.file("locked"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(EntryNames(m_dir.file("locked")).empty());
}

}  // namespace
