/*
 * Checks the file helpers of Common against real entries on disk. Each test gets its own directory
 * under /tmp, which SetUp fills with a regular file, a directory, a symbolic link and a FIFO and
 * TearDown removes, so a test may change entries without affecting the next. Results are judged by
 * the helper's return value and, where a helper writes, by looking at the disk afterwards.
 */
#include "common/file_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// A scratch directory holding one of each kind of entry the tests need.
class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk_file_utils_XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable array; it holds the
    // directory's real name afterwards.
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
    Write(Path("file.txt"), "content");
    ASSERT_EQ(::mkdir(Path("dir").c_str(), 0755), 0);
    ASSERT_EQ(::symlink(Path("file.txt").c_str(), Path("link").c_str()), 0);
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  static void Write(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on file before a
    // helper looks at it.
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as an empty string, so a match with "content" also shows
  // that the file exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string m_dir;
};

TEST_F(FileUtilsTest, TellsTheKindOfAnEntry) {
  struct Case {
    const char* name;
    bool regular;
    bool readable;
    bool directory;
  };
  const Case cases[] = {
      {"file.txt", true, true, false},
      {"link", true, true, false},  // a link is followed
      {"dir", false, false, true},
      {"fifo", false, false, false},  // never opened, so this cannot hang
      {"missing", false, false, false},
  };
  for (const Case& c : cases) {
    const std::string path = Path(c.name);
    EXPECT_EQ(Common::IsRegularFile(path), c.regular) << c.name;
    EXPECT_EQ(Common::IsReadableFile(path), c.readable) << c.name;
    EXPECT_EQ(Common::IsDirectory(path), c.directory) << c.name;
  }
}

TEST_F(FileUtilsTest, IsReadableFileNeedsReadPermission) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  // Mode 0200 leaves the owner write permission only. Telling the kind of entry needs no read
  // permission, so the two helpers must disagree here.
  ASSERT_EQ(::chmod(Path("file.txt").c_str(), 0200), 0);
  EXPECT_TRUE(Common::IsRegularFile(Path("file.txt")));
  EXPECT_FALSE(Common::IsReadableFile(Path("file.txt")));
}

TEST_F(FileUtilsTest, MakeDirectoryAcceptsAnythingAlreadyUnderTheName) {
  struct Case {
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {"new", true},
      {"dir", true},         // already there
      {"file.txt", true},    // a file holds the name
      {"fifo", true},
      {"missing/child", false},  // parents are not made
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Common::MakeDirectory(Path(c.name)), c.expected) << c.name;
  }
  struct stat info;
  ASSERT_EQ(::stat(Path("new").c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // The true returned for file.txt must not mean that the file was replaced.
  EXPECT_EQ(Read(Path("file.txt")), "content");
}

TEST_F(FileUtilsTest, CopyFileReplacesTheDestination) {
  // The old text has 24 characters and the new one 7, so a copy that did not truncate would leave
  // "nd longer content" behind the new text.
  Write(Path("dir/file.txt"), "older and longer content");
  EXPECT_TRUE(Common::CopyFile(m_dir + "//", Path("dir"), "file.txt"));
  EXPECT_EQ(Read(Path("dir/file.txt")), "content");
}

TEST_F(FileUtilsTest, CopyFileOfAMissingSourceCreatesNothing) {
  EXPECT_FALSE(Common::CopyFile(m_dir, Path("dir"), "missing"));
  EXPECT_FALSE(std::filesystem::exists(Path("dir/missing")));
}

TEST_F(FileUtilsTest, CopyFileIntoAMissingDirectoryFails) {
  EXPECT_FALSE(Common::CopyFile(m_dir, Path("nowhere"), "file.txt"));
  EXPECT_EQ(Read(Path("file.txt")), "content");
}

// The two directory spellings differ by a slash, so comparing the strings would not reveal the
// same file. Truncating the destination before reading the source would lose the content.
TEST_F(FileUtilsTest, CopyFileOntoItselfKeepsTheContent) {
  EXPECT_TRUE(Common::CopyFile(m_dir, m_dir + "/", "file.txt"));
  EXPECT_EQ(Read(Path("file.txt")), "content");
}

}  // namespace
