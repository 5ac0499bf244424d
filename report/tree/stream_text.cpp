#include "report/tree/stream_text.h"

namespace VLKSDL_PRIVATE {

void WriteBlanks(Common::OutputStream& out, std::size_t count) {
  static const char kBlanks[] = "                                                                ";
  constexpr std::size_t kRun = sizeof kBlanks - 1;
  while (count > kRun) {
    out << std::string_view(kBlanks, kRun);
    count -= kRun;
  }
  out << std::string_view(kBlanks, count);
}

}  // namespace VLKSDL_PRIVATE
