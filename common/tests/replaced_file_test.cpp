#include "common/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/temporary_files.h"
#include "common/tests/scratch_dir.h"

namespace {

using qmvlk_test::ReadAll;
using qmvlk_test::TempDir;
using qmvlk_test::WriteAll;

std::vector<std::string> Names(const std::string& directory) { return qmvlk_test::EntryNames(directory); }

TEST(ReplacedFileTest, TheOldFileStaysUntilTheNewOneIsWhole) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("report.zip");
  WriteAll(path, "old report");
  ::chmod(path.c_str(), 0640);
  {
    Common::OutputStreamToReplacedFile file(path);
    ASSERT_TRUE(file.isOpen());
    file.write("new", 3);
    EXPECT_EQ(ReadAll(path), "old report") << "nothing reaches the file before the commit";
    EXPECT_EQ(Names(dir.path()).size(), 2u) << "the new file lies beside it";
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.zip"});
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u) << "the old file's permissions";

  // Dropped, or discarded, without a commit: the old file as it was.
  {
    Common::OutputStreamToReplacedFile file(path);
    file.write("half", 4);
  }
  {
    Common::OutputStreamToReplacedFile file(path);
    file.write("half", 4);
    file.Discard();
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.zip"});
}

TEST(ReplacedFileTest, ALinkKeepsPointingAtTheFileItNamesAndADeviceIsWrittenDirectly) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::filesystem::create_directory(dir.file("kept"));
  WriteAll(dir.file("kept/report.zip"), "old");
  std::filesystem::create_symlink(dir.file("kept/report.zip"), dir.file("link.zip"));
  {
    Common::OutputStreamToReplacedFile file(dir.file("link.zip"));
    file.write("new", 3);
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.zip")));
  EXPECT_EQ(ReadAll(dir.file("kept/report.zip")), "new");
  EXPECT_EQ(Names(dir.file("kept")), std::vector<std::string>{"report.zip"});

  Common::OutputStreamToReplacedFile null("/dev/null");
  ASSERT_TRUE(null.isOpen());
  null.write("x", 1);
  EXPECT_TRUE(null.Commit());
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));

  // A device that takes no bytes: the commit fails, and nothing else is made.
  Common::OutputStreamToReplacedFile full("/dev/full");
  ASSERT_TRUE(full.isOpen());
  EXPECT_FALSE(full.CanTakeBytes());
  full.write("x", 1);
  EXPECT_FALSE(full.Commit());
}

TEST(ReplacedFileTest, ANameInADirectoryThatDoesNotExistOpensNothing) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  Common::OutputStreamToReplacedFile file(dir.file("missing/report.zip"));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ("No such file or directory", file.OpenErrorText());
  EXPECT_FALSE(file.Commit());
  EXPECT_TRUE(Names(dir.path()).empty());
}

// Each step that can fail says which it was and the system's reason: the
// folder that takes no new file, the write that does not reach the file,
// the rename that cannot put it in place.
TEST(ReplacedFileTest, AFailureSaysWhichStepFailedAndWhy) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  {
    Common::OutputStreamToReplacedFile file(dir.file("missing/report.zip"));
    EXPECT_EQ("a new file could not be made in the folder " + dir.file("missing") + " (No such file or directory)",
              file.FailureText());
  }
  {
    Common::OutputStreamToReplacedFile file("/dev/full");
    ASSERT_TRUE(file.isOpen());
    EXPECT_EQ("", file.FailureText());
    file.write("x", 1);
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ("writing it failed (No space left on device)", file.FailureText());
  }
  {
    const std::string path = dir.file("report.zip");
    WriteAll(path, "old");
    Common::OutputStreamToReplacedFile file(path);
    ASSERT_TRUE(file.isOpen());
    file.write("new", 3);
    // Something else takes the name meanwhile: the rename cannot replace it.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    WriteAll(path + "/inside", "x");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ("renaming it into place failed (Is a directory)", file.FailureText());
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"report.zip"}) << "the new file is removed";
  }
}

// A link whose file is not there yet: the file is made where the link
// points (a relative link read from the link's own directory, a chain of
// links to its end), and the link stays a link. A link into a directory
// that does not exist, or a chain that never ends, opens nothing and says
// why.
TEST(ReplacedFileTest, ALinkToAFileNotThereYetMakesItWhereItPoints) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  std::filesystem::create_directory(dir.file("kept"));
  std::filesystem::create_directory(dir.file("links"));
  std::filesystem::create_symlink("../kept/new.zip", dir.file("links/relative.zip"));
  std::filesystem::create_symlink(dir.file("links/relative.zip"), dir.file("chain.zip"));
  for (const char* name : {"links/relative.zip", "chain.zip"}) {
    std::filesystem::remove(dir.file("kept/new.zip"));
    {
      Common::OutputStreamToReplacedFile file(dir.file(name));
      ASSERT_TRUE(file.isOpen()) << name;
      EXPECT_EQ("", file.OpenErrorText());
      file.write("new", 3);
      ASSERT_TRUE(file.Commit()) << name;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(name))) << name;
    EXPECT_EQ(ReadAll(dir.file("kept/new.zip")), "new") << name;
    EXPECT_EQ(Names(dir.file("kept")), std::vector<std::string>{"new.zip"}) << name;
  }

  std::filesystem::create_symlink("nowhere/target.zip", dir.file("dangling.zip"));
  std::filesystem::create_symlink("loop.zip", dir.file("loop.zip"));
  const struct {
    const char* name;
    const char* reason;
  } refused[] = {{"dangling.zip", "No such file or directory"}, {"loop.zip", "Too many levels of symbolic links"}};
  for (const auto& c : refused) {
    Common::OutputStreamToReplacedFile file(dir.file(c.name));
    EXPECT_FALSE(file.isOpen()) << c.name;
    EXPECT_EQ(c.reason, file.OpenErrorText()) << c.name;
    EXPECT_FALSE(file.Commit());
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(c.name))) << c.name;
  }
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"chain.zip", "dangling.zip", "kept", "links", "loop.zip"}));
}

}  // namespace

namespace {

TEST(ReplacedFileTest, TheNewFileIsRecordedForTheSignalCleanUpOnlyWhileItExists) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("r.zip");
  WriteAll(path, "old");
  const std::size_t before = Common::TemporaryFiles::Count();
  {
    Common::OutputStreamToReplacedFile committed(path);
    committed.write("new", 3);
    EXPECT_EQ(before + 1, Common::TemporaryFiles::Count());
    ASSERT_TRUE(committed.Commit());
    EXPECT_EQ(before, Common::TemporaryFiles::Count());
  }
  {
    Common::OutputStreamToReplacedFile dropped(path);
    EXPECT_EQ(before + 1, Common::TemporaryFiles::Count());
  }
  EXPECT_EQ(before, Common::TemporaryFiles::Count());
  // What a signal's clean-up does with a file being written: it goes, and
  // the old file stays.
  Common::OutputStreamToReplacedFile interrupted(path);
  interrupted.write("half", 4);
  Common::TemporaryFiles::RemoveAll();
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"r.zip"});
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(0u, Common::TemporaryFiles::Count());
}

}  // namespace
