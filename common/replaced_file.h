// OutputStreamToReplacedFile: writes a file the user named so that a
// write that fails never destroys what was there. The bytes go to a new
// file beside it (same directory, a hidden name made with O_EXCL), which
// Commit renames into place only when every write reached it; on failure,
// or when the stream is dropped uncommitted, the new file is removed and
// the old one is kept as it was.
//
//   Common::OutputStreamToReplacedFile file(path);
//   if (!file.isOpen()) ...;      // nothing created, nothing changed
//   file.write(bytes, size);
//   if (!file.Commit()) ...;      // path is as it was before
//
// A name that reaches no regular file (a device node such as /dev/null, a
// FIFO) cannot be replaced: it is opened and written directly. A symbolic
// link is followed, and the file it names is replaced, or made when it is
// not there yet; the link stays. A new file gets the old one's
// permissions, or 0666 less the umask. The new file is recorded in
// TemporaryFiles while it exists, so that a signal that ends the process
// removes it too.

#ifndef QMVLK_COMMON_REPLACED_FILE_H_
#define QMVLK_COMMON_REPLACED_FILE_H_

#include <string>

#include "common/output_stream.h"

namespace Common {

class OutputStreamToReplacedFile : public OutputStreamToFile {
 public:
  explicit OutputStreamToReplacedFile(const std::string& path);
  ~OutputStreamToReplacedFile() override;

  // Closes the file and, when everything was written, puts it in place;
  // false, with the new file removed, otherwise.
  bool Commit();
  // Closes the file and removes the new one, leaving the old as it was
  // (what the destructor does for a stream not committed).
  void Discard();

  // Why a stream that is not open could not be opened, in the system's
  // words ("Permission denied"); empty for an open stream.
  std::string OpenErrorText() const;
  // What failed, in words that follow the file's name, with the system's
  // reason: "a new file could not be made in the folder /srv (Permission
  // denied)", "writing it failed (File too large)", "renaming it into
  // place failed (...)"; empty while nothing failed.
  std::string FailureText() const;

 private:
  enum class Step { kNone, kFollow, kOpen, kFolder, kWrite, kRename };
  void Fail(Step step, int error);

  int m_openError = 0;
  Step m_failedStep = Step::kNone;
  int m_failedError = 0;
  std::string m_directory;  // where the new file is made
  std::string m_temporary;  // empty when written directly
  std::string m_target;
  int m_temporarySlot = -1;  // its entry in TemporaryFiles
  bool m_done = false;
};

}  // namespace Common

#endif  // QMVLK_COMMON_REPLACED_FILE_H_
