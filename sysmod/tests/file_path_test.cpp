/*
 * Checks path status, links, names, text reading and directory searches against real files. The
 * fixture installs the Linux port and gives each test a fresh temporary directory, which it
 * removes afterwards. Tests create files with Make or std::filesystem and then look at them
 * through FilePath, TextFile and the search functions, so changes made behind an object's back
 * show what it has kept. The last test uses a fake port instead, to produce a directory read that
 * fails part way.
 */
#include "sysmod/file_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "fake_port.h"

namespace Core::SysMod {
namespace {

namespace fs = std::filesystem;

// A scratch directory on the real system, seen through the Linux port.
class FilePathTest : public ::testing::Test {
 protected:
  FilePathTest() : m_scoped(Interface::SysMod::Platform::MakeLinuxPort()) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/qmvlk_file_path_XXXXXX";
    m_root = ::mkdtemp(pattern);
    // The temporary directory may itself be reached through a link. Resolving it here lets tests
    // compare RealPath results with paths built from m_root.
    m_root = fs::canonical(m_root).string();
  }
  // remove_all deletes symbolic links themselves and does not follow them to their targets.
  ~FilePathTest() override { fs::remove_all(m_root); }

  std::string Make(const std::string& relative, const std::string& contents = "") {
    const std::string path = m_root + "/" + relative;
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the path is returned. Empty contents still create the file.
    std::ofstream(path) << contents;
    return path;
  }

  qmvlk_test::ScopedPort m_scoped;
  std::string m_root;
};

TEST_F(FilePathTest, StatusIsReadOnceAndLinksAreNotFollowed) {
  const std::string file = Make("a.txt", "x");
  FilePath path(file);
  // Constructing a path reads nothing; the first query below fetches the status.
  EXPECT_FALSE(path.IsStatusValid());
  EXPECT_TRUE(path.IsRegularFile());
  fs::remove(file);
  EXPECT_TRUE(path.IsRegularFile());  // the kept status
  // Refresh reads again, and its failure also drops the kept status, so the next query no longer
  // says regular file.
  EXPECT_FALSE(path.Refresh());
  EXPECT_EQ(path.LastError(), ENOENT);
  EXPECT_FALSE(path.IsRegularFile());

  const std::string target = Make("target", "t");
  fs::create_symlink(target, m_root + "/link");
  FilePath link(m_root + "/link");
  EXPECT_TRUE(link.IsLink());
  EXPECT_EQ(link.ReadLink(), target);
  EXPECT_EQ(link.RealPath(), target);
  // A file that is no link gives an empty text.
  EXPECT_EQ(FilePath(target).ReadLink(), "");
  // Canonicalize changes the object itself: afterwards link names the target, which is why the
  // next line finds a regular file.
  EXPECT_EQ(link.Canonicalize().Path(), target);
  EXPECT_TRUE(link.IsRegularFile());
}

TEST_F(FilePathTest, LongLinkTextIsReadWhole) {
  // Longer than the 255 bytes a file name may have on common Linux file systems, so the link
  // points at nothing. Its text must be readable all the same.
  const std::string text(300, 'q');
  fs::create_symlink(text, m_root + "/long");
  EXPECT_EQ(FilePath(m_root + "/long").ReadLink(), text);
}

TEST_F(FilePathTest, NamesDepthAndAncestors) {
  const std::string deep = Make("a/b/c", "");
  FilePath path(deep);
  EXPECT_EQ(path.BaseName(), "c");
  EXPECT_EQ(path.DirName(), m_root + "/a/b");
  // Depths are compared with the root's, so the test does not depend on where the temporary
  // directory lies.
  const std::uint32_t rootDepth = FilePath(m_root).Depth();
  EXPECT_EQ(path.Depth(), rootDepth + 3);
  // Step 0 is the base name and step 1 the parent's whole path; going past the top stops at "/".
  EXPECT_EQ(path.Ancestor(0), "c");
  EXPECT_EQ(path.Ancestor(1), m_root + "/a/b");
  EXPECT_EQ(path.Ancestor(path.Depth() + 1), "/");
  EXPECT_EQ(FilePath(m_root + "/missing").Depth(), 1u);  // its real path is empty
  EXPECT_EQ(BaseNameOf("/x/y/"), "y");
}

TEST_F(FilePathTest, FirstLineAndLineSearch) {
  const std::string text = "Name: Corvex\nSlot: 3\nBoard ID: 0x1234\n" + std::string(100, 'z') + "\nBoard tail\n";
  const std::string file = Make("info", text);
  EXPECT_EQ(FilePath(file).ReadFirstLine(), "Name: Corvex\n");
  // A line is cut at 79 characters, and a cut line has no newline at its end.
  EXPECT_EQ(FilePath(Make("long", std::string(100, 'y'))).ReadFirstLine(), std::string(79, 'y'));
  EXPECT_EQ(FilePath(m_root).ReadFirstLine(), "");

  TextFile lines(file);
  ASSERT_TRUE(lines.OpenText());
  std::string line;
  // Offset -1 searches on from the current position, which in a freshly opened file is the start.
  EXPECT_TRUE(lines.FindLine("Board", line, -1));
  EXPECT_EQ(line, "Board ID: 0x1234\n");
  // A negative offset other than -1 is a seek that fails: the search goes
  // on from where the last one ended.
  EXPECT_TRUE(lines.FindLine("Board", line, -7));
  EXPECT_EQ(line, "Board tail\n");
  EXPECT_FALSE(lines.FindLine("Board", line, -1));
  // Offset 0 rewinds, so the search works again although the one before ran to the end of the
  // file.
  EXPECT_TRUE(lines.FindLine("Board", line, 0));
  EXPECT_TRUE(lines.FindLine("Board", line, -1));  // continues after the first hit
  EXPECT_EQ(line, "Board tail\n");
  EXPECT_FALSE(lines.FindLine("Name", line, 100000));  // past the end
  EXPECT_TRUE(lines.FindLine("Slot", line, 0));
  EXPECT_EQ(line, "Slot: 3\n");
  EXPECT_TRUE(lines.FindLine("zz", line, 0));  // a long line is read in pieces
  // The 100 characters arrive as pieces of 79 and 21, and the first piece already matches.
  EXPECT_EQ(line, std::string(79, 'z'));
  EXPECT_FALSE(lines.FindLine("", line, 0));
  EXPECT_EQ(lines.CloseText(), 0);
  EXPECT_FALSE(lines.FindLine("Slot", line, 0));
  EXPECT_FALSE(TextFile(m_root).OpenText());
}

TEST_F(FilePathTest, ListingAndPatternSearches) {
  Make("host3");
  Make("x/host1");
  Make("x/y/host7");
  Make("other");
  Common::list<FilePath> entries;
  FilePath dir(m_root);
  // Three entries: "." and ".." are not counted, and x is listed without its contents.
  EXPECT_EQ(dir.ListDirectory(entries), 3u);
  std::set<std::string> names;
  // Directory order is not fixed, so the names are compared as a set.
  for (const FilePath& entry : entries) names.insert(entry.Path());
  EXPECT_EQ(names, (std::set<std::string>{m_root + "/host3", m_root + "/x", m_root + "/other"}));

  FilePath file(m_root + "/host3");
  entries.push_back(FilePath("stale"));
  errno = EPERM;  // left by an earlier call
  // A failed listing still empties the caller's list, and the error reported is its own, not the
  // EPERM planted in errno.
  EXPECT_EQ(file.ListDirectory(entries), 0u);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(file.LastError(), ENOTDIR);

  EXPECT_EQ(FindFile(FilePath(m_root), "host*", true), m_root + "/host3");
  fs::remove(m_root + "/host3");
  EXPECT_EQ(FindFile(FilePath(m_root), "host*", false), "");
  // Both x/host1 and the deeper x/y/host7 match; the nearer one is returned.
  EXPECT_EQ(FindFile(FilePath(m_root), "host*", true), m_root + "/x/host1");

  Common::list<FilePath> matches;
  EXPECT_EQ(FindAllFiles(FilePath(m_root), "host*", matches, true, false), 2u);
  EXPECT_EQ(FindAllFiles(FilePath(m_root), "host*", matches, false, false), 0u);
  // Unlike ListDirectory, FindAllFiles adds to the list: the second search finds 0 and leaves the
  // two earlier matches in place.
  EXPECT_EQ(matches.size(), 2u);
}

// A directory whose read fails after two entries.
class FailingReadPort : public qmvlk_test::FakePort {
 public:
  // Every path passes for a directory, so the listing gets as far as ListDirectory without
  // touching the real system.
  int Lstat(const std::string&, struct stat& info) override {
    info = {};
    info.st_mode = S_IFDIR | 0755;
    return 0;
  }
  int RealPath(const std::string& path, std::string& resolved) override {
    resolved = path;
    return 0;
  }
  int ListDirectory(const std::string&, std::vector<std::string>& names) override {
    names = {"host0", "host1"};
    // Names are filled in although the call fails, which is the case under test.
    return -EIO;
  }
};

TEST(FilePathListingTest, AReadFailingPartWayListsTheEntriesReadBeforeIt) {
  qmvlk_test::ScopedPort scoped(std::make_shared<FailingReadPort>());
  FilePath directory("/sys/class/scsi_host");
  Common::list<FilePath> entries;
  EXPECT_EQ(directory.ListDirectory(entries), 2u);
  std::string names;
  for (const FilePath& entry : entries) names += entry.Path() + " ";
  EXPECT_EQ(names, "/sys/class/scsi_host/host0 /sys/class/scsi_host/host1 ");
  // The count of 2 looks like a complete listing; the error kept here is what tells a caller that
  // it was cut short.
  EXPECT_EQ(directory.LastError(), EIO);
}

}  // namespace
}  // namespace Core::SysMod
