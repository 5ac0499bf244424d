#include "common/global_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "common/held_lock_files.h"

namespace VLKCOMMON {

// gLockFilePrefix and gControllerLockInstances live in
// common/module_globals.cpp.

namespace {

// Exclusive creation that never follows a link; the files are private.
constexpr int kCreateFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kFileMode = 0600;

bool IsRegularEntry(const std::string& path, struct stat* info) {
  return ::lstat(path.c_str(), info) == 0 && S_ISREG(info->st_mode);
}

}  // namespace

GlobalLock::GlobalLock(const std::string& fileName)
    : m_fileName(fileName),
      m_isOpen(false),
      m_isCreator(false),
      m_isLocked(false),
      m_file(nullptr),
      m_heldSlot(-1) {}

GlobalLock::~GlobalLock() {
  if (m_isOpen) {
    if (m_isCreator) {
      Delete(false);
    } else {
      Close();
    }
  }
  if (m_heldSlot >= 0) HeldLockFiles::Remove(m_heldSlot);
}

std::string GlobalLock::GetMarkerFileName() const {
  return m_fileName + HeldLockFiles::kMarkerSuffix;
}

void GlobalLock::SyncRecord() {
  if (m_heldSlot < 0) return;
  const bool ownsLockFile = m_isOpen && m_isCreator;
  const bool ownsMarker = m_isLocked;
  if (!ownsLockFile && !ownsMarker) {
    HeldLockFiles::Remove(m_heldSlot);
    m_heldSlot = -1;
    return;
  }
  HeldLockFiles::SetOwnsLockFile(m_heldSlot, ownsLockFile);
  HeldLockFiles::SetOwnsMarker(m_heldSlot, ownsMarker);
}

bool GlobalLock::Open() {
  if (m_isOpen) return true;
  m_isLocked = false;
  // Only a regular file is a lock file; anything else planted under the
  // name (a link, a FIFO, a device node) is left unopened.
  struct stat named;
  if (!IsRegularEntry(m_fileName, &named)) return false;
  const int fd = ::open(m_fileName.c_str(),
                        O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  // The name may have been replaced between the test and the open.
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    ::close(fd);
    return false;
  }
  FILE* file = ::fdopen(fd, "r+");
  if (file == nullptr) {
    ::close(fd);
    return false;
  }
  m_file = file;
  m_isOpen = true;
  return true;
}

bool GlobalLock::Create(bool withLock) {
  if (m_isOpen) return true;
  m_isLocked = false;

  ScopedSignalBlock block;
  if (m_heldSlot < 0) m_heldSlot = HeldLockFiles::Add(m_fileName.c_str());
  // Without a record a signal could not remove the file, so no file.
  if (m_heldSlot < 0) return false;

  const int fd = ::open(m_fileName.c_str(), O_RDWR | kCreateFlags, kFileMode);
  if (fd < 0) {
    SyncRecord();
    return false;
  }
  FILE* file = ::fdopen(fd, "w+");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(m_fileName.c_str());
    SyncRecord();
    return false;
  }
  m_file = file;
  m_isOpen = true;
  m_isCreator = true;
  SyncRecord();
  if (!withLock) return true;

  if (MakeMarker(true) == 0) return true;

  m_isOpen = false;
  m_isCreator = false;
  SyncRecord();
  std::fclose(m_file);
  m_file = nullptr;
  ::unlink(m_fileName.c_str());
  return false;
}

int GlobalLock::MakeMarker(bool replaceStale) {
  ScopedSignalBlock block;
  if (m_heldSlot < 0) m_heldSlot = HeldLockFiles::Add(m_fileName.c_str());
  if (m_heldSlot < 0) return ENOSPC;

  const std::string marker = GetMarkerFileName();
  int error = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = ::open(marker.c_str(), O_WRONLY | kCreateFlags, kFileMode);
    if (fd >= 0) {
      ::close(fd);
      m_isLocked = true;
      SyncRecord();
      return 0;
    }
    error = errno;
    if (error != EEXIST || !replaceStale || attempt > 0) break;
    // A marker left without its lock file is reused: it is removed and
    // made anew. Only a regular file is removed; anything else under the
    // name refuses the lock.
    struct stat info;
    if (::lstat(marker.c_str(), &info) != 0) continue;  // gone meanwhile
    if (!S_ISREG(info.st_mode)) break;
    if (::unlink(marker.c_str()) != 0 && errno != ENOENT) {
      error = errno;
      break;
    }
  }
  SyncRecord();  // drops a record made only for this marker
  return error;
}

bool GlobalLock::StillNamed() const {
  struct stat opened;
  struct stat named;
  return m_file != nullptr && ::fstat(::fileno(m_file), &opened) == 0 && IsRegularEntry(m_fileName, &named) &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool GlobalLock::KeepMarkerIfStillNamed() {
  if (!m_isLocked || StillNamed()) return m_isLocked;
  // The lock file went (and a new one may follow): this marker would let
  // the next creator in beside this object. As in Unlock, the marker goes
  // before its record, with signals blocked.
  ScopedSignalBlock block;
  ::unlink(GetMarkerFileName().c_str());
  m_isLocked = false;
  SyncRecord();
  return false;
}

bool GlobalLock::Lock() {
  if (!m_isOpen || m_isLocked) return m_isLocked;
  while (MakeMarker(false) == EEXIST) ::usleep(100 * 1000);
  return KeepMarkerIfStillNamed();
}

bool GlobalLock::TryLock() {
  if (!m_isOpen || m_isLocked) return m_isLocked;
  MakeMarker(false);
  return KeepMarkerIfStillNamed();
}

void GlobalLock::Unlock(bool disown) {
  // Each file goes before its record, with signals blocked: a signal in
  // between finds it still recorded, never a file nobody would remove.
  ScopedSignalBlock block;
  if (m_isOpen && m_isLocked) {
    ::unlink(GetMarkerFileName().c_str());
    m_isLocked = false;
    SyncRecord();
  }
  if (disown && m_isCreator) {
    m_isCreator = false;
    SyncRecord();
  }
}

void GlobalLock::Close() {
  if (!m_isOpen) return;
  if (m_isLocked) Unlock(false);
  m_isOpen = false;
  SyncRecord();
  std::fclose(m_file);
  m_file = nullptr;
}

void GlobalLock::Delete(bool force) {
  ScopedSignalBlock block;  // as in Unlock: the files go before the record
  if (!force && m_isOpen && m_isCreator) {
    // The lock file goes only while this object holds the marker, and
    // before the marker: an opener holding it keeps both files, and no
    // opener can take the marker for a lock file on its way out.
    if (!m_isLocked && MakeMarker(false) != 0) {
      m_isCreator = false;
      Close();
      return;
    }
    ::unlink(m_fileName.c_str());
    m_isCreator = false;
    Close();  // gives the marker back
    return;
  }
  if (m_isCreator || force) {
    ::unlink(GetMarkerFileName().c_str());
    ::unlink(m_fileName.c_str());
    m_isLocked = false;
    m_isCreator = false;
  }
  Close();
}

void GlobalLock::Abandon() {
  m_isLocked = false;
  m_isCreator = false;
  m_heldSlot = -1;  // freed by the release, perhaps taken again since
}

bool GlobalLock::Exists() const {
  struct stat info;
  return IsRegularEntry(m_fileName, &info);
}

std::string MakeSafeFileName(const std::string& text) {
  static constexpr char kUnsafe[] = " \"%*/:;<>?\\|";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string safe;
  safe.reserve(text.size());
  for (const char c : text) {
    bool unsafe = false;
    for (const char u : std::string_view(kUnsafe)) unsafe = unsafe || c == u;
    if (!unsafe) {
      safe += c;
      continue;
    }
    const unsigned char code = static_cast<unsigned char>(c);
    safe += 'H';
    safe += kHex[code >> 4];
    safe += kHex[code & 0x0F];
  }
  return safe;
}

}  // namespace VLKCOMMON
