#include "sim/controller_console.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

// The event record, little-endian.
constexpr std::size_t kEventLength = 512;
constexpr std::size_t kClass = 4;
constexpr std::size_t kSubclass = 6;
constexpr std::size_t kDetail = 8;
constexpr std::size_t kMessage = 74;
constexpr std::size_t kMessageWidth = 80;
constexpr std::uint16_t kSerialOutput = 11;

constexpr std::uint32_t kCountOverhead = 3;  // CR, LF, NUL
constexpr std::size_t kMaxLines = 4096;

const nlohmann::json& Console(const Controller& controller) {
  return Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "console");
}

nlohmann::json& WritableLines(Controller& controller) {
  nlohmann::json& information = controller.extra["information"];
  if (!information.is_object()) information = nlohmann::json::object();
  nlohmann::json& console = information["console"];
  if (!console.is_object()) console = nlohmann::json::object();
  nlohmann::json& lines = console["lines"];
  if (!lines.is_array()) lines = nlohmann::json::array();
  return lines;
}

}  // namespace

std::vector<std::uint8_t> TakeConsoleEvent(Controller& controller, bool& changed) {
  changed = false;
  std::vector<std::uint8_t> event(kEventLength, 0);
  const std::vector<std::string> pending = Json::TextsOr(Console(controller), "lines", kMaxLines);
  if (pending.empty()) return event;  // class 0, subclass 0, detail 0: nothing pending
  const std::string& line = pending.front();
  Bytes::Put16(event.data(), kClass, kSerialOutput);
  Bytes::Put16(event.data(), kSubclass, 0);
  Bytes::Put16(event.data(), kDetail, 0);
  std::memcpy(event.data() + kMessage, line.data(), std::min(line.size(), kMessageWidth));
  nlohmann::json& lines = WritableLines(controller);
  lines.erase(lines.begin());
  changed = true;
  return event;
}

bool QueueConsoleCommand(Controller& controller, const std::uint8_t* data, std::size_t dataLength,
                         std::uint32_t count) {
  if (data == nullptr || count < kCountOverhead || count > dataLength) return false;
  const std::size_t textLength = count - kCountOverhead;
  if (data[textLength] != '\r' || data[textLength + 1] != '\n') return false;
  const std::string text(reinterpret_cast<const char*>(data), textLength);
  const nlohmann::json& replies = Json::ObjectOr(Console(controller), "replies");
  std::vector<std::string> answer{text};
  if (replies.contains(text)) answer = Json::TextsOr(replies, text.c_str(), kMaxLines);
  nlohmann::json& lines = WritableLines(controller);
  for (const std::string& line : answer)
    if (lines.size() < kMaxLines) lines.push_back(line);
  return true;
}

void CheckControllerConsole(const Controller& controller) {
  const nlohmann::json& console = Console(controller);
  Json::TextsOr(console, "lines", kMaxLines);
  const nlohmann::json& replies = Json::ObjectOr(console, "replies");
  for (const auto& [text, lines] : replies.items()) Json::TextsOr(replies, text.c_str(), kMaxLines);
}

}  // namespace Sim
