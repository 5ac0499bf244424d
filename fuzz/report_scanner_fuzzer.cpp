// A stored text report read back by the report scanner: controller
// headings, reserved-information areas and their name/value pairs over any
// text, to its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "report/writers/report_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Common::shared_ptr<std::string> text(new std::string(reinterpret_cast<const char*>(data), size));
  VLKSDL_PRIVATE::TextReportScanner scanner(text, static_cast<std::uint32_t>(size));
  std::string name, value;
  // Each call consumes text or ends; the counts only bound a scanner that
  // would not.
  for (int controllers = 0; controllers < 10000 && scanner.GetNextController(name); ++controllers) {
    for (int areas = 0; areas < 10000 && scanner.GetNextRISArea(); ++areas) {
      for (int pairs = 0; pairs < 100000 && scanner.GetNextPair(name, value); ++pairs) {
      }
    }
  }
  return 0;
}
