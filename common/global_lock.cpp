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

// Exclusive creation that never follows a link; the files get the
// process's default permissions (0666 less the umask), as a stream opened
// with "w+" or "w" would.
constexpr int kCreateFlags = O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kFileMode = 0666;

bool IsRegularEntry(const std::string& path, struct stat* info) {
  return ::lstat(path.c_str(), info) == 0 && S_ISREG(info->st_mode);
}

}  // namespace

// A change of the held-lock record's slot (see HeldLockFiles): files are
// created and removed only inside one, with signals blocked. Without a
// slot there is nothing to record and the change is always open.
class GlobalLock::FileChange {
 public:
  explicit FileChange(int slot) : m_slot(slot), m_open(slot < 0 || HeldLockFiles::BeginChange(slot)) {}
  ~FileChange() {
    if (m_slot >= 0 && m_open) HeldLockFiles::EndChange(m_slot);
  }
  FileChange(const FileChange&) = delete;
  FileChange& operator=(const FileChange&) = delete;
  // False when the process is ending: its release sees to the files.
  bool IsOpen() const { return m_open; }

 private:
  int m_slot;
  bool m_open;
};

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
  HeldLockFiles::SetOwnsLockFile(m_heldSlot, m_isOpen && m_isCreator);
  HeldLockFiles::SetOwnsMarker(m_heldSlot, m_isLocked);
}

void GlobalLock::DropRecordIfUnused() {
  if (m_heldSlot < 0 || m_isLocked || (m_isOpen && m_isCreator)) return;
  // The record may still name a file when the process is ending (it no
  // longer shrinks then); the release that ends it frees the slot.
  if (HeldLockFiles::OwnsAny(m_heldSlot)) return;
  HeldLockFiles::Remove(m_heldSlot);
  m_heldSlot = -1;
}

bool GlobalLock::Open() {
  if (m_isOpen) return true;
  m_isLocked = false;
  // Only a regular file is a lock file; anything else planted under the
  // name is left unopened: opened for update as root, a link to /dev/st0
  // would rewind the tape behind it when closed, a FIFO or another device
  // node would be driven the same way.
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

  // The record says the file is this process's in the same change that
  // makes it; a release on another thread waits for the change to end.
  int fd = -1;
  {
    FileChange change(m_heldSlot);
    if (change.IsOpen()) {
      fd = ::open(m_fileName.c_str(), O_RDWR | kCreateFlags, kFileMode);
      if (fd >= 0) HeldLockFiles::SetOwnsLockFile(m_heldSlot, true);
    }
  }
  if (fd < 0) {
    DropRecordIfUnused();
    return false;
  }
  // Outside the change: the stream allocates.
  m_file = ::fdopen(fd, "w+");
  m_isOpen = true;
  m_isCreator = true;
  if (m_file != nullptr && (!withLock || MakeMarker(true) == 0)) return true;

  if (m_file != nullptr) {
    std::fclose(m_file);
  } else {
    ::close(fd);
  }
  m_file = nullptr;
  {
    FileChange change(m_heldSlot);
    // When the process is ending, its release removes the file.
    if (change.IsOpen()) ::unlink(m_fileName.c_str());
    m_isOpen = false;
    m_isCreator = false;
    SyncRecord();
  }
  DropRecordIfUnused();
  return false;
}

int GlobalLock::MakeMarker(bool replaceStale) {
  ScopedSignalBlock block;
  if (m_heldSlot < 0) m_heldSlot = HeldLockFiles::Add(m_fileName.c_str());
  if (m_heldSlot < 0) return ENOSPC;

  const std::string marker = GetMarkerFileName();
  int error = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    {
      FileChange change(m_heldSlot);
      if (!change.IsOpen()) {
        error = ECANCELED;
        break;
      }
      const int fd = ::open(marker.c_str(), O_WRONLY | kCreateFlags, kFileMode);
      if (fd >= 0) {
        ::close(fd);
        m_isLocked = true;
        SyncRecord();
        return 0;
      }
      error = errno;
    }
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
  DropRecordIfUnused();  // drops a record made only for this marker
  return error;
}

void GlobalLock::RemoveMarker() {
  const std::string marker = GetMarkerFileName();
  FileChange change(m_heldSlot);
  if (!change.IsOpen()) return;  // ending: the release removes it
  ::unlink(marker.c_str());
  m_isLocked = false;
  SyncRecord();
}

bool GlobalLock::Lock() {
  if (!m_isOpen || m_isLocked) return m_isLocked;
  while (MakeMarker(false) == EEXIST) ::usleep(100 * 1000);
  return m_isLocked;
}

bool GlobalLock::TryLock() {
  if (!m_isOpen || m_isLocked) return m_isLocked;
  MakeMarker(false);
  return m_isLocked;
}

void GlobalLock::Unlock(bool disown) {
  ScopedSignalBlock block;
  if (m_isOpen && m_isLocked) RemoveMarker();
  if (disown && m_isCreator) {
    m_isCreator = false;
    SyncRecord();
  }
  DropRecordIfUnused();
}

void GlobalLock::Close() {
  if (!m_isOpen) return;
  ScopedSignalBlock block;
  if (m_isLocked) Unlock(false);
  m_isOpen = false;
  SyncRecord();
  std::fclose(m_file);
  m_file = nullptr;
  DropRecordIfUnused();
}

void GlobalLock::Delete(bool force) {
  ScopedSignalBlock block;
  // The marker goes first, then the lock file, both in one change of the
  // held-lock record; the stream is closed afterwards, which nobody else
  // sees.
  if (m_isCreator || force) {
    const std::string marker = GetMarkerFileName();
    FileChange change(m_heldSlot);
    if (!change.IsOpen()) return;  // ending: the release removes both
    ::unlink(marker.c_str());
    ::unlink(m_fileName.c_str());
    m_isLocked = false;
    m_isCreator = false;
    SyncRecord();
  }
  Close();
}

void GlobalLock::Abandon() {
  m_isLocked = false;
  m_isCreator = false;
  m_heldSlot = -1;  // freed by the release, perhaps taken again since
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
