// Test support shared by the tests of every layer: a scratch directory under
// /tmp that is removed with everything in it, whole-file helpers and the
// names a directory holds.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qmvlk_test {

class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/qmvlk_test_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) m_path = made;
  }
  ~TempDir() {
    if (!m_path.empty()) std::filesystem::remove_all(m_path);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return m_path; }
  std::string file(const std::string& name) const { return m_path + "/" + name; }
  bool ok() const { return !m_path.empty(); }

 private:
  std::string m_path;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The names in directory, sorted: what a test finds left beside a file.
inline std::vector<std::string> EntryNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qmvlk_test
