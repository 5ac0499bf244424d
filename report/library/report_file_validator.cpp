/*
 * Opens a report archive, reads its list of checksums and compares each listed member with what
 * the archive holds. ValidateReportFile builds one validator and asks GetStatus once; that call
 * starts Validate, which splits the text and hands each entry to CheckMember. The outcome stays in
 * m_status and m_message, so a repeated question gets the same answer. Members that the list does
 * not name are not looked at.
 */
#include "report/library/report_file_validator.h"

#include "common/string_utils.h"

namespace VLKSDL_PRIVATE {

namespace {

const char kChecksumMember[] = "report.checksum";

const char* MessageOf(int32_t status) {
  switch (status) {
    case 0:
      return "Report File is valid.";
    case 1:
      return "Report File cannot be validated: Checksum file is corrupt.";
    case 2:
      return "Report File cannot be validated: The report file is not a ZIP archive.";
    case 3:
      return "Report File is Invalid: The file is either incomplete, or one of the individual files failed the "
             "validation tests.";
    case 4:
      return "Report File cannot be validated: Checksum file not found.";
  }
  return "";
}

bool IsSeparator(char c) { return c == ';' || c == '\r' || c == '\n'; }

}  // namespace

// m_opened is worked out from m_zip, which is declared before it in the class; members are
// initialised in declaration order, so swapping the two declarations would read m_zip too early.
ReportFileValidator::ReportFileValidator(const std::string& path)
    : m_path(path), m_zip(Common::Compression::OpenUnzip(path)), m_done(false), m_opened(m_zip != nullptr),
      m_status(-1) {}

ReportFileValidator::~ReportFileValidator() {
  if (m_zip != nullptr) Common::Compression::CloseUnzip(m_zip);
}

bool ReportFileValidator::GetStatus(int32_t& status, std::string& message) {
  // A file that did not open never reaches Validate, so no call there gets a null archive handle.
  if (!m_opened) {
    status = 2;
    message = MessageOf(2);
    return true;
  }
  Validate();
  status = m_status;
  message = m_message;
  return status % 2 == 0;
}

void ReportFileValidator::SetStatus(int32_t status) {
  m_status = status;
  m_message = MessageOf(status);
}

bool ReportFileValidator::ReadChecksumText(std::string& text, bool& damaged) {
  uint32_t size = 0;
  damaged = false;
  if (!Common::Compression::GetUnzipEntrySize(m_zip, kChecksumMember, size) || size == 0) return false;
  const bool whole = Common::Compression::ReadZipEntryInPieces(
      m_zip, kChecksumMember,
      [&text](const unsigned char* bytes, uint32_t length) { text.append(reinterpret_cast<const char*>(bytes), length); });
  // Set past the size test: a missing or empty member returns with damaged still false and ends as
  // status 4, not 3.
  damaged = !whole;
  return whole;
}

bool ReportFileValidator::CheckMember(const std::string& name, const std::string& sizeText,
                                      const std::string& checksumText) {
  uint32_t size = 0;
  if (!Common::Compression::GetUnzipEntrySize(m_zip, name.c_str(), size) || size == 0) return false;
  // The listed size is compared before anything is unpacked, so a wrong size costs no read.
  if (Common::DwordToHexString(size) != sizeText) return false;
  uint32_t sum = Common::Compression::Adler32(nullptr, 0);
  const bool whole = Common::Compression::ReadZipEntryInPieces(
      m_zip, name.c_str(),
      [&sum](const unsigned char* bytes, uint32_t length) { sum = Common::Compression::Adler32Update(sum, bytes, length); });
  return whole && Common::DwordToHexString(sum) == checksumText;
}

// The checksum text is a run of entries "name:SSSSSSSS:CCCCCCCC", each
// ended by ";" and separated by any run of ";", CR and LF. Entries are
// checked in order and the first failure ends the validation; one stray
// character after the last separator is ignored.
void ReportFileValidator::Validate() {
  if (m_done) return;
  m_done = true;
  std::string text;
  bool damaged = false;
  if (!ReadChecksumText(text, damaged)) {
    // A checksum member the archive lists but cannot unpack is no proof
    // of anything: the file is incomplete, not without checksums.
    SetStatus(damaged ? 3 : 4);
    return;
  }
  for (;;) {
    // Status 1 stands while an entry is taken apart, so each bare return below means a malformed
    // list.
    SetStatus(1);
    const std::string::size_type end = text.find(';');
    if (end == std::string::npos) return;
    const std::string entry = text.substr(0, end);
    std::string::size_type next = end;
    while (next < text.size() && IsSeparator(text[next])) ++next;
    const bool last = next + 1 >= text.size();
    const std::string::size_type colon = entry.find(':');
    // After the name come a colon, 8 digits, a colon and 8 digits, 18 characters in all. For
    // "a.bin:0000000A:0A1B2C3D" the first colon is at 5, the size is 23 and the second colon is at
    // 14, so the substr calls stay in range.
    if (colon == std::string::npos || colon == 0 || entry.size() != colon + 18 || entry[colon + 9] != ':') return;
    if (!CheckMember(entry.substr(0, colon), entry.substr(colon + 1, 8), entry.substr(colon + 10, 8))) {
      SetStatus(3);
      return;
    }
    if (last) {
      SetStatus(0);
      return;
    }
    text = text.substr(next);
  }
}

}  // namespace VLKSDL_PRIVATE

namespace VLKSDL {

ReportFileStatus ValidateReportFile(const std::string& path) {
  VLKSDL_PRIVATE::ReportFileValidator validator(path);
  ReportFileStatus result;
  result.m_flag = validator.GetStatus(result.m_status, result.m_message);
  return result;
}

}  // namespace VLKSDL
