#include "common/path_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PathFunction = std::string (*)(const std::string&);

struct PathCase {
  const char* function;
  PathFunction apply;
  const char* path;
  const char* expected;
};

// Each function's separator preference, and the empty answers at the edges.
const PathCase kCases[] = {
    {"GetDirectoryPart", Common::GetDirectoryPart, "/a/b.txt", "/a/"},
    {"GetDirectoryPart", Common::GetDirectoryPart, "b.txt", ""},
    {"GetDirectoryPart", Common::GetDirectoryPart, "c:\\x\\y", "c:\\x\\"},
    {"GetDirectoryPart", Common::GetDirectoryPart, "a\\b/c\\d", "a\\b/"},
    {"GetFileNamePart", Common::GetFileNamePart, "/a/b.txt", "b.txt"},
    {"GetFileNamePart", Common::GetFileNamePart, "b.txt", ""},
    {"GetFileNamePart", Common::GetFileNamePart, "/a/", ""},
    {"GetFileNamePart", Common::GetFileNamePart, "c:\\x\\y.bin", "y.bin"},
    {"GetExtension", Common::GetExtension, "/a/b.tar.gz", ".gz"},
    {"GetExtension", Common::GetExtension, "/a/b", ""},
    {"GetExtension", Common::GetExtension, "/a.d/c", ".d/c"},
    {"GetBaseName", Common::GetBaseName, "/a/b.tar.gz", "b.tar"},
    {"GetBaseName", Common::GetBaseName, "/a.d/c", "c"},
    {"GetBaseName", Common::GetBaseName, "/a/b", "b"},
    {"GetBaseName", Common::GetBaseName, "/a/.profile", ""},
    {"StripTrailingSeparators", Common::StripTrailingSeparators, "/a//\\", "/a"},
    {"StripTrailingSeparators", Common::StripTrailingSeparators, "///", ""},
    {"StripTrailingSeparators", Common::StripTrailingSeparators, "/a/b", "/a/b"},
    {"GetParentPath", Common::GetParentPath, "c:\\x/y\\z", "c:\\x/y"},
    {"GetParentPath", Common::GetParentPath, "/a/b", "/a"},
    {"GetParentPath", Common::GetParentPath, "/a", ""},
    {"GetParentPath", Common::GetParentPath, "ab", "ab"},
};

TEST(PathUtils, SplitsPathsByTheirSeparatorRules) {
  for (const PathCase& c : kCases) {
    EXPECT_EQ(c.apply(c.path), c.expected) << c.function << "(" << c.path << ")";
  }
}

TEST(PathUtils, JoinPathPutsOneSlashBetween) {
  const struct {
    const char* directory;
    const char* name;
    const char* expected;
  } cases[] = {{"/var/log", "a.txt", "/var/log/a.txt"}, {"/var/log/", "a.txt", "/var/log/a.txt"}, {"", "a.txt", "/a.txt"}};
  for (const auto& c : cases) EXPECT_EQ(Common::JoinPath(c.directory, c.name), c.expected) << c.directory;
}

}  // namespace
