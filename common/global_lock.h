// Lock files between processes that manage the same controllers.
//
// A GlobalLock is one lock file. Its creator holds the lock: the file is
// created exclusively (of two processes trying at once exactly one wins),
// kept open while the lock is held, and deleted by its creator. A second
// file, the lock file's name followed by ".locked", marks that the holder
// has the lock taken. Both files are empty; their existence is all they say.
//
// The files live in a directory anyone may write (/tmp), so they are made
// with O_CREAT|O_EXCL|O_NOFOLLOW (default permissions), and an existing name is
// examined with lstat before it is opened: a symbolic link, FIFO or device
// node planted under a lock name is never opened, followed or truncated.
//
// The marker is no lock of its own: only the lock file is tested, and a
// creator deletes the marker with its lock file, whoever made the marker.
//
// Every file an object creates is recorded in HeldLockFiles while the
// object would delete it, so a signal handler can remove it; the record
// and the file change together, inside one change of the record (see
// held_lock_files.h), so a signal on any thread finds them in step.
//
// Not thread-safe: one object is used by one thread at a time.

#ifndef QMVLK_COMMON_GLOBAL_LOCK_H_
#define QMVLK_COMMON_GLOBAL_LOCK_H_

#include <cstdio>
#include <string>

#include "common/map.h"
#include "common/non_copyable.h"
#include "common/shared_ptr.h"

namespace VLKCOMMON {

class GlobalLock : private Common::NonCopyable {
 public:
  // Touches no file.
  explicit GlobalLock(const std::string& fileName);
  // An open creator deletes both files; an open non-creator only closes.
  virtual ~GlobalLock();

  // Opens an existing regular lock file for update; never creates one.
  // Returns whether the object is open afterwards.
  bool Open();

  // Creates the lock file when no file of that name exists; with withLock
  // also the marker (a stale regular marker is replaced; any other kind of
  // file there makes it fail, and the new lock file is removed again).
  // Returns whether the object is open afterwards.
  bool Create(bool withLock);

  // On an open object: waits, 100 ms at a time, while a marker exists,
  // then creates it. Returns whether this object holds the marker.
  bool Lock();
  // As Lock, but fails at once when a marker exists.
  bool TryLock();

  // Deletes the marker this object made; with disown the lock file is no
  // longer this object's to delete.
  void Unlock(bool disown);

  // Releases the marker and closes the lock file; the lock file stays.
  void Close();

  // Closes, then deletes both files when this object created the lock file
  // or force is set (the marker first). A missing file is no error.
  void Delete(bool force);

  // For a signal handler that has removed this process's files through
  // the held-lock record (ReleaseHeldLockFiles): the object owns no file
  // and no record any more, so nothing it does later touches a file that
  // may meanwhile belong to another process. Async-signal-safe; the open
  // file stays open until Close or destruction.
  void Abandon();

  std::string GetFileName() const { return m_fileName; }
  std::string GetMarkerFileName() const;

  bool IsOpen() const { return m_isOpen; }
  bool IsCreator() const { return m_isCreator; }
  bool IsLocked() const { return m_isLocked; }

 private:
  // Creates the marker exclusively. With replaceStale, an existing regular
  // marker is removed first. Sets m_isLocked on success; returns 0, or the
  // errno of the failure (EEXIST while a marker exists).
  int MakeMarker(bool replaceStale);
  class FileChange;

  // Keeps the signal-release record in step with the flags.
  void SyncRecord();
  // Frees the record once it names no file of this object.
  void DropRecordIfUnused();
  // Deletes the marker this object made (signals blocked by the caller).
  void RemoveMarker();

  std::string m_fileName;
  bool m_isOpen;
  bool m_isCreator;
  bool m_isLocked;
  FILE* m_file;
  int m_heldSlot;  // HeldLockFiles slot, or -1
};

// Escapes the characters that are unsafe in a file name: each of
// space " % * / : ; < > ? \ | becomes "H" and its code as two upper-case hex
// digits ("AC:PX7" -> "ACH3APX7"). Everything else, "H" included, is kept.
std::string MakeSafeFileName(const std::string& text);

// The start of every controller lock file's name: "/tmp/qmvlk.lock.". Tests
// point it at a directory of their own.
extern std::string gLockFilePrefix;

// The locks of this process, by lock key. An entry is added the first time
// a key is acquired and is never erased; an empty pointer means the
// controller is not held. Destroying the table at normal exit releases
// every lock still held.
extern Common::map<std::string, VLKCOMMON::shared_ptr<GlobalLock> >
    gControllerLockInstances;

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_GLOBAL_LOCK_H_
