#include "cli/strings/tenths_of_seconds.h"


std::string TenthsAsSeconds(std::uint32_t tenths) {
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}
