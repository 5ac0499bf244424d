/*
 * Checks the reported application directory and HTML resource path against values worked out
 * separately from /proc/self/exe. Environment variables belong to the whole process, so tests that
 * depend on QMVLK_HTML_PATH change it through a scope object that puts the old value back. The
 * long-path test copies the running test binary into a deep folder and starts the copy with a
 * filter that selects the probe test. The probe hands its answer back through a file whose name
 * travels in an environment variable.
 */
#include "common/application_paths.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

std::string ExecutableDirectory() {
  char target[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length. A failure
  // (-1) gives an empty path, and the function then returns an empty string.
  const ssize_t length = ::readlink("/proc/self/exe", target, sizeof target);
  std::string path(target, length > 0 ? static_cast<size_t>(length) : 0);
  return path.substr(0, path.rfind('/'));
}

// Sets or clears one environment variable for a test, restoring it after.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : m_name(name) {
    // The value is copied because the pointer from getenv may not survive the setenv below. An
    // unset variable leaves m_old without a value, which is not the same as one set to "".
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (m_old) {
      ::setenv(m_name, m_old->c_str(), 1);
    } else {
      ::unsetenv(m_name);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass string
  // literals.
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(ApplicationPaths, ApplicationDirectoryIsTheExecutablesDirectory) {
  const std::string directory = ExecutableDirectory();
  EXPECT_EQ(Common::GetApplicationDirectory("qmvlk", ""), directory);
  EXPECT_EQ(Common::GetApplicationDirectory("qmvlk", "data"),
            directory + "/data");
}

TEST(ApplicationPaths, HtmlPathSitsBesideTheInstallation) {
  ScopedEnvironment unset("QMVLK_HTML_PATH", nullptr);
  const std::string directory = ExecutableDirectory();
  const std::string parent = directory.substr(0, directory.rfind('/'));
  struct Case {
    const char* application;
    const char* relative;
    std::string expected;
  };
  // "other" gets no folder of its own below HTML, and the leading slash of its relative path is
  // kept, hence the double slash.
  const Case cases[] = {
      {"qmvlk", "", parent + "/HTML/VLK1"},
      {"ris", "index.html", parent + "/HTML/RIS/index.html"},
      {"other", "/index.html", parent + "/HTML//index.html"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Common::GetHtmlResourcePath(c.application, c.relative),
              c.expected)
        << c.application << " " << c.relative;
  }
}

TEST(ApplicationPaths, HtmlPathFromTheEnvironment) {
  {
    ScopedEnvironment set("QMVLK_HTML_PATH", "/srv/html");
    EXPECT_EQ(Common::GetHtmlResourcePath("qmvlk", "a/b"), "/srv/html/a/b");
  }
  {
    // An empty value counts as unset.
    ScopedEnvironment empty("QMVLK_HTML_PATH", "");
    EXPECT_NE(Common::GetHtmlResourcePath("qmvlk", "").find("/HTML/VLK1"),
              std::string::npos);
  }
}

// Run only inside the copy made by the test below: writes what the copy
// sees as its application directory into the file the variable names.
TEST(ApplicationPaths, ProbeWritesDirectory) {
  const char* output = std::getenv("QMVLK_APPDIR_PROBE");
  if (output == nullptr) GTEST_SKIP() << "only run by the long-path test";
  // The temporary stream is closed at the end of this statement, so the text is in the file before
  // the process exits.
  std::ofstream(output) << Common::GetApplicationDirectory("qmvlk", "");
}

TEST(ApplicationPaths, LongInstallationPathIsKeptWhole) {
  char pattern[] = "/tmp/qmvlk_app_paths_XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string root = pattern;
  const std::string bin = root + "/" + std::string(120, 'd') + "/bin";
  std::filesystem::create_directories(bin);
  const std::string copy = bin + "/probe";
  // A real copy is needed: a symbolic link would make /proc/self/exe of the child resolve to the
  // original binary.
  std::filesystem::copy_file("/proc/self/exe", copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  const std::string output = root + "/seen";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("QMVLK_APPDIR_PROBE", output.c_str(), 1);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
    const std::string filter =
        "--gtest_filter=ApplicationPaths.ProbeWritesDirectory";
    // execv returns only when it fails; the exit status 127 then makes the parent's status check
    // fail.
    char* const argv[] = {const_cast<char*>(copy.c_str()),
                          const_cast<char*>(filter.c_str()), nullptr};
    ::execv(copy.c_str(), argv);
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  std::ifstream in(output);
  const std::string seen{std::istreambuf_iterator<char>(in), {}};
  // Removed before the checks below, because a failing ASSERT returns at once and would leave the
  // copied binary behind.
  std::filesystem::remove_all(root);

  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(seen, bin);
}

}  // namespace
