#include "sim/local_nvram.h"

#include <algorithm>
#include <string>

#include "sim/json_values.h"

namespace Sim {

namespace {

constexpr std::size_t kSmallSize = 1024;
constexpr std::size_t kLargeSize = 8192;
constexpr std::size_t kPatternModulus = 251;

// The C2xx boards as the identify data reports them: the board number
// above the vendor id.
constexpr std::uint32_t kSmallNvramBoards[] = {
    0x20011E5C, 0x20021E5C, 0x21011E5C, 0x22011E5C, 0x22021E5C,
    0x23011E5C, 0x24011E5C, 0x24021E5C, 0x25011E5C, 0x26011E5C,
};

}  // namespace

bool HasSmallLocalNvram(const Controller& controller) {
  const std::uint32_t board = controller.BoardId();
  return std::find(std::begin(kSmallNvramBoards), std::end(kSmallNvramBoards), board) != std::end(kSmallNvramBoards);
}

std::vector<std::uint8_t> BuildLocalNvram(const Controller& controller) {
  const std::size_t size = HasSmallLocalNvram(controller) ? kSmallSize : kLargeSize;
  const nlohmann::json& information = Json::ObjectOr(controller.extra, "information");
  if (!information.contains("localNvram")) {
    // The pattern of the larger NVRAM, whose start is that of the smaller.
    static const std::vector<std::uint8_t> kPattern = [] {
      std::vector<std::uint8_t> pattern(kLargeSize);
      for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i % kPatternModulus);
      return pattern;
    }();
    return std::vector<std::uint8_t>(kPattern.begin(), kPattern.begin() + static_cast<std::ptrdiff_t>(size));
  }
  std::vector<std::uint8_t> data(size, 0);
  std::vector<std::uint8_t> given;
  std::string error;
  if (!Json::ReadHexBytes(information, "localNvram", given, error)) {
    Json::FaultRecorder::Note(error);
    return data;
  }
  if (given.size() > data.size()) {
    Json::FaultRecorder::Note("\"localNvram\" holds " + std::to_string(given.size()) + " bytes; the NVRAM has " +
                              std::to_string(data.size()));
    return data;
  }
  std::copy(given.begin(), given.end(), data.begin());
  return data;
}

}  // namespace Sim
