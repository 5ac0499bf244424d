// A path together with the result of its last lstat, and the few file-system
// queries that node tests and sysfs walks need: link text, directory and
// base names, real path, directory listing, pattern searches and line
// reading. A status read once is reused until Refresh or Canonicalize.
// Every file-system access goes through the platform port; failures give
// empty results and keep their errno in LastError().
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "common/list.h"

namespace Core::SysMod {

class FilePath {
 public:
  FilePath();
  explicit FilePath(const std::string& path);

  // lstat of the path, unless a valid status is kept and refresh is false.
  bool Stat(bool refresh);
  bool Refresh() { return Stat(true); }
  // Replaces the path with its real path when the path exists.
  FilePath& Canonicalize();

  std::string RealPath() const;
  std::string BaseName() const;
  std::string RealBaseName() const;
  std::string DirName() const;
  // dirname steps from RealPath() until "/" or ".".
  std::uint32_t Depth() const;
  std::string Ancestor(unsigned n) const;

  // The first line of a regular file, at most 79 characters, with its line
  // feed when it fits; "" for anything else.
  std::string ReadFirstLine();
  std::string ReadLink();

  // Replaces entries with the directory's entries (without "." and ".."),
  // each named by the directory's real path, "/" and the entry name.
  std::uint32_t ListDirectory(Common::list<FilePath>& entries);

  bool IsLink();
  bool IsDirectory();
  bool IsRegularFile();
  bool IsBlockDevice();
  bool IsCharacterDevice();

  const std::string& Path() const { return m_path; }
  std::int32_t LastError() const { return m_lastError; }
  bool IsStatusValid() const { return m_statusValid; }
  const struct stat& Status() const { return m_status; }

 protected:
  bool HasType(mode_t type);

  std::string m_path;
  std::int32_t m_lastError = 0;
  bool m_statusValid = false;
  struct stat m_status;
};

// A regular file read line by line. Its text is read whole when opened.
class TextFile : public FilePath {
 public:
  TextFile() = default;
  explicit TextFile(const std::string& path) : FilePath(path) {}

  // For a regular file: opens its text and returns true, also when the
  // read itself fails (FindLine then finds nothing). False otherwise.
  bool OpenText();
  // From byte offset onwards (-1: from where the last search ended; any
  // other negative offset is a failed seek and leaves it so), reads pieces of at most 79
  // characters, each ending at a line feed; the first piece that begins
  // with the non-empty prefix goes to line.
  bool FindLine(const std::string& prefix, std::string& line, long offset);
  int CloseText();

 private:
  bool m_textOpen = false;
  std::string m_text;
  std::size_t m_position = 0;
};

// POSIX basename of a copy of the text.
std::string BaseNameOf(const std::string& path);

// The directory's path, "/" and the base name of its first entry that
// matches the shell pattern; with recurse, then the same search in each
// subdirectory in listing order. "" when nothing matches.
std::string FindFile(const FilePath& directory, const char* const& pattern, bool recurse);

// Appends every matching entry (the first only, with firstOnly, per
// directory) to matches; with recurse, descends into non-matching
// subdirectories. Returns the number appended.
std::uint32_t FindAllFiles(const FilePath& directory, const char* const& pattern, Common::list<FilePath>& matches,
                           bool recurse, bool firstOnly);

}  // namespace Core::SysMod
