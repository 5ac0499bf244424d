#include "sysmod/file_path.h"

#include <fnmatch.h>
#include <libgen.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "sysmod/port/platform_port.h"

namespace Core::SysMod {

namespace {

// fgets into an 80-byte buffer reads at most this many characters.
constexpr std::size_t kLinePiece = 79;

std::string DirNameOf(const std::string& path) {
  std::vector<char> copy(path.begin(), path.end());
  copy.push_back('\0');
  return ::dirname(copy.data());
}

// The next piece as fgets would give it: up to and including a line feed,
// at most kLinePiece characters.
std::string NextPiece(const std::string& text, std::size_t& position) {
  const std::size_t start = position;
  const std::size_t limit = std::min(text.size(), start + kLinePiece);
  std::size_t end = start;
  while (end < limit) {
    if (text[end++] == '\n') break;
  }
  position = end;
  return text.substr(start, end - start);
}

}  // namespace

std::string BaseNameOf(const std::string& path) {
  std::vector<char> copy(path.begin(), path.end());
  copy.push_back('\0');
  return ::basename(copy.data());
}

FilePath::FilePath() : FilePath(std::string()) {}

FilePath::FilePath(const std::string& path) : m_path(path) { std::memset(&m_status, 0, sizeof m_status); }

bool FilePath::Stat(bool refresh) {
  if (m_statusValid && !refresh) return true;
  // `lstat64`, through the port.
  const int rc = Interface::SysMod::Platform::Get().Lstat(m_path, m_status);
  if (rc < 0) {
    m_statusValid = false;
    m_lastError = -rc;
    return false;
  }
  m_lastError = 0;
  m_statusValid = true;
  return true;
}

FilePath& FilePath::Canonicalize() {
  if (Stat(false)) {
    m_path = RealPath();
    Stat(true);
  }
  return *this;
}

std::string FilePath::RealPath() const {
  std::string resolved;
  if (Interface::SysMod::Platform::Get().RealPath(m_path, resolved) < 0) return std::string();
  return resolved;
}

std::string FilePath::BaseName() const { return BaseNameOf(m_path); }

std::string FilePath::RealBaseName() const { return BaseNameOf(RealPath()); }

std::string FilePath::DirName() const { return DirNameOf(m_path); }

std::uint32_t FilePath::Depth() const {
  std::string text = RealPath();
  std::uint32_t steps = 0;
  while (text != "/" && text != ".") {
    text = DirNameOf(text);
    ++steps;
  }
  return steps;
}

std::string FilePath::Ancestor(unsigned n) const {
  if (n == 0) return RealBaseName();
  if (n > Depth()) return "/";
  std::string text = RealPath();
  for (unsigned i = 0; i < n; ++i) text = DirNameOf(text);
  return text;
}

bool FilePath::HasType(mode_t type) { return Stat(false) && (m_status.st_mode & S_IFMT) == type; }

bool FilePath::IsLink() { return HasType(S_IFLNK); }
bool FilePath::IsDirectory() { return HasType(S_IFDIR); }
bool FilePath::IsRegularFile() { return HasType(S_IFREG); }
bool FilePath::IsBlockDevice() { return HasType(S_IFBLK); }
bool FilePath::IsCharacterDevice() { return HasType(S_IFCHR); }

std::string FilePath::ReadFirstLine() {
  if (!IsRegularFile()) return std::string();
  std::string text;
  if (Interface::SysMod::Platform::Get().ReadFile(m_path, text) < 0) return std::string();
  std::size_t position = 0;
  return NextPiece(text, position);
}

std::string FilePath::ReadLink() {
  if (!IsLink()) return std::string();
  std::string target;
  const int rc = Interface::SysMod::Platform::Get().ReadLink(m_path, target);
  if (rc < 0) {
    m_lastError = -rc;
    return std::string();
  }
  return target;
}

std::uint32_t FilePath::ListDirectory(Common::list<FilePath>& entries) {
  entries.clear();
  if (!Stat(false)) return 0;
  if (!IsDirectory()) {
    // After the successful status read errno holds no error of this call
    // (listing a regular file would keep whatever an earlier call left):
    // the error kept says why the listing failed.
    m_lastError = ENOTDIR;
    return 0;
  }
  const std::string real = RealPath();
  std::vector<std::string> names;
  // The port reads the entries in the order the directory yields them with
  // readdir, which needs none of the entry buffer (sized by `pathconf`,
  // _PC_NAME_MAX) that the deprecated `readdir64_r` takes.
  // A directory that cannot be opened gives no names; a read that fails
  // part way ends the listing with the entries read before it.
  const int rc = Interface::SysMod::Platform::Get().ListDirectory(m_path, names);
  if (rc < 0) m_lastError = -rc;
  std::uint32_t count = 0;
  for (const std::string& name : names) {
    if (name == "." || name == "..") continue;
    entries.push_back(FilePath(real + "/" + name));
    ++count;
  }
  return count;
}

bool TextFile::OpenText() {
  if (!IsRegularFile()) return false;
  CloseText();
  m_textOpen = Interface::SysMod::Platform::Get().ReadFile(m_path, m_text) == 0;
  if (!m_textOpen) m_text.clear();
  return true;
}

bool TextFile::FindLine(const std::string& prefix, std::string& line, long offset) {
  if (!m_textOpen) return false;
  // A seek to a negative offset fails and leaves the position where it
  // was; one past the end leaves nothing more to read.
  if (offset >= 0) m_position = std::min(m_text.size(), static_cast<std::size_t>(offset));
  if (prefix.empty()) {
    m_position = m_text.size();
    return false;
  }
  while (m_position < m_text.size()) {
    std::string piece = NextPiece(m_text, m_position);
    if (piece.compare(0, prefix.size(), prefix) == 0) {
      line = piece;
      return true;
    }
  }
  return false;
}

int TextFile::CloseText() {
  m_textOpen = false;
  m_text.clear();
  m_position = 0;
  return 0;
}

std::string FindFile(const FilePath& directory, const char* const& pattern, bool recurse) {
  FilePath dir(directory);
  Common::list<FilePath> entries;
  dir.ListDirectory(entries);
  for (const FilePath& entry : entries) {
    const std::string base = entry.BaseName();
    if (::fnmatch(pattern, base.c_str(), FNM_PATHNAME) == 0) return directory.Path() + "/" + base;
  }
  if (!recurse) return std::string();
  for (FilePath& entry : entries) {
    if (!entry.IsDirectory()) continue;
    std::string found = FindFile(entry, pattern, true);
    if (!found.empty()) return found;
  }
  return std::string();
}

std::uint32_t FindAllFiles(const FilePath& directory, const char* const& pattern, Common::list<FilePath>& matches,
                           bool recurse, bool firstOnly) {
  FilePath dir(directory);
  Common::list<FilePath> entries;
  dir.ListDirectory(entries);
  std::uint32_t count = 0;
  for (FilePath& entry : entries) {
    if (::fnmatch(pattern, entry.BaseName().c_str(), FNM_PATHNAME) == 0) {
      matches.push_back(entry);
      ++count;
      if (firstOnly) break;
    } else if (recurse && entry.IsDirectory()) {
      count += FindAllFiles(entry, pattern, matches, true, firstOnly);
    }
  }
  return count;
}

}  // namespace Core::SysMod
