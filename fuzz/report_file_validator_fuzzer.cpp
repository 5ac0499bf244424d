// The stored-report check: any bytes, as a report zip, are opened, their
// checksum member parsed and every member it names read in pieces and
// summed; the check ends with one of its status codes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "report/library/report_file_validator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = "/tmp/qmvlk_fuzz_report_file." + std::to_string(::getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  if (size != 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  const VLKSDL::ReportFileStatus status = VLKSDL::ValidateReportFile(path);
  if (status.m_status < 0 || status.m_status > 4) __builtin_trap();
  ::unlink(path.c_str());
  return 0;
}
