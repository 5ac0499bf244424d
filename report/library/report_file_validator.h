// Checks a stored diagnostic report zip against its "report.checksum"
// member: every entry names a member with its size and Adler-32, and each
// named member must match. The check only reads the file; no command
// calls it (tests and the qmvlk-validate-report tool do).
//
// Members are read in pieces while their checksum is computed, so a
// member whose directory claims gigabytes costs one piece of memory, and a
// member that cannot be read to its listed end fails the check.

#ifndef QMVLK_REPORT_LIBRARY_REPORT_FILE_VALIDATOR_H_
#define QMVLK_REPORT_LIBRARY_REPORT_FILE_VALIDATOR_H_

#include <cstdint>
#include <string>

#include "common/compression.h"

namespace VLKSDL {

// Status 0 valid, 1 checksum file corrupt, 2 not a zip archive, 3 a
// member failed, 4 no checksum file; flag is true for the even codes.
struct ReportFileStatus {
  bool m_flag = false;
  int32_t m_status = -1;
  std::string m_message;
};

ReportFileStatus ValidateReportFile(const std::string& path);

}  // namespace VLKSDL

namespace VLKSDL_PRIVATE {

// One validation of one file; the archive stays open for the object's
// life and the validation runs at most once.
class ReportFileValidator {
 public:
  explicit ReportFileValidator(const std::string& path);
  ~ReportFileValidator();
  ReportFileValidator(const ReportFileValidator&) = delete;
  ReportFileValidator& operator=(const ReportFileValidator&) = delete;

  // The status and its message; true when the code is even.
  bool GetStatus(int32_t& status, std::string& message);

 private:
  void Validate();
  void SetStatus(int32_t status);
  // The whole checksum member; false when it is missing or cannot be read
  // to its end. With the piecewise read in CheckMember it is
  // `ReportFileValidator::ReadMember`, reading in pieces: the memory taken
  // follows what a member holds, never the size its directory claims (a
  // claim of almost 4 GiB allocated at once ends a 32-bit process).
  bool ReadChecksumText(std::string& text, bool& damaged);
  // True when the member exists, is not empty, reads whole, and its size
  // and Adler-32 written as 8 upper-case hexadecimal digits equal the two
  // texts.
  bool CheckMember(const std::string& name, const std::string& sizeText, const std::string& checksumText);

  std::string m_path;
  unzFile m_zip;
  bool m_done;
  bool m_opened;
  int32_t m_status;
  std::string m_message;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_LIBRARY_REPORT_FILE_VALIDATOR_H_
