// A developer's check of a stored diagnostic report zip: validates the
// file named on the command line against its "report.checksum" member,
// prints the status message and exits with the status code (0 valid, 1
// checksum file corrupt, 2 not a zip archive, 3 a member failed, 4 no
// checksum file; 64 for a wrong command line).
#include <cstdio>

#include "report/library/report_file_validator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qmvlk-validate-report <report.zip>\n");
    return 64;
  }
  const VLKSDL::ReportFileStatus status = VLKSDL::ValidateReportFile(argv[1]);
  std::printf("%s\n", status.m_message.c_str());
  return status.m_status;
}
