// The report file a user names, as the built tool meets it: a symbolic
// link is written through to the file it names, and a file that cannot be
// opened is refused naming the file and the system's reason, with nothing
// left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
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

TEST_F(DiagReportFileProcessTest, AFileThatCannotBeOpenedIsRefusedWithItsNameAndCause) {
  std::filesystem::create_symlink("nowhere/target.zip", m_dir.file("dangling.zip"));
  qmvlk_test::WriteFile(m_dir.file("plain"), "a file, not a folder");
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {"dangling.zip",
       "Error: Could not open file dangling.zip: a new file could not be made in the folder ./nowhere (No such file "
       "or directory)."},
      {"missing/r.zip",
       "Error: Could not open file missing/r.zip: a new file could not be made in the folder missing (No such file "
       "or directory)."},
      {"plain/r.zip",
       "Error: Could not open file plain/r.zip: a new file could not be made in the folder plain (Not a directory)."},
      // Each cause said once, truly: a folder named as the file, and a
      // folder that is there but takes no new file.
      {"adir", "Error: Could not open file adir: it is a directory."},
      {"/proc/self/status", "Error: Could not open file /proc/self/status: the folder /proc/self takes no new file."},
  };
  std::filesystem::create_directory(m_dir.file("adir"));
  const std::vector<std::string> before = EntryNames(m_dir.path());
  for (const auto& c : cases) {
    std::string output;
    EXPECT_EQ(1, Run("ctrl slot=0 diag file=" + c.file, output)) << c.file;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output, c.error)) << output;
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

// A folder the user may not write in; the superuser writes in any folder,
// so the case means something only for another user.
TEST_F(DiagReportFileProcessTest, AFolderThatTakesNoFileIsRefusedWithTheSystemsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes in any folder";
  std::filesystem::create_directory(m_dir.file("locked"));
  std::filesystem::permissions(m_dir.file("locked"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
  std::string output;
  EXPECT_EQ(1, Run("ctrl slot=0 diag file=locked/r.zip", output));
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output,
                                         "Error: Could not open file locked/r.zip: a new file could not be made in "
                                         "the folder locked (Permission denied)."))
      << output;
  std::filesystem::permissions(m_dir.file("locked"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(EntryNames(m_dir.file("locked")).empty());
}

}  // namespace
