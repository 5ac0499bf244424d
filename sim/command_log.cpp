/*
 * Appends events to the log file, one JSON object to a line. Each append function holds the one
 * mutex from its test of the path to its write, so lines from different threads do not mix and the
 * path cannot change midway. The file is opened anew in append mode for each line and closed on
 * return, so a reader sees every finished line at once.
 */
#include "sim/command_log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

#include "sim/virtual_now.h"

namespace Sim {

namespace {

std::mutex& LogMutex() {
  static std::mutex* mutex = new std::mutex;  // lives to process exit
  return *mutex;
}

// Hold LogMutex() while using the returned reference, as the string is shared by all threads.
std::string& LogPath() {
  static std::string* path = new std::string;
  return *path;
}

// Of a command's data only the first bytes are logged, enough for any
// configuration record; a firmware image is not copied whole.
constexpr std::size_t kLoggedDataBytes = 4096;

}  // namespace

void SetCommandLogPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(LogMutex());
  LogPath() = path;
}

void AppendDeviceRequestToCommandLog(unsigned long code, const std::string& sasAddress) {
  std::lock_guard<std::mutex> lock(LogMutex());
  if (LogPath().empty()) return;
  char hex[9];
  // The mask matters where unsigned long has 64 bits: it keeps the text to eight digits, which
  // with the terminator fill hex exactly.
  std::snprintf(hex, sizeof hex, "%08lX", code & 0xFFFFFFFFul);
  const nlohmann::json line = {{"csmi", std::string(hex)}, {"sasAddress", sasAddress}, {"clock", VirtualNow()}};
  std::ofstream out(LogPath(), std::ios::app);
  out << line.dump() << '\n';
}

void AppendHostRescanToCommandLog(const std::string& host) {
  std::lock_guard<std::mutex> lock(LogMutex());
  if (LogPath().empty()) return;
  const nlohmann::json line = {{"hostRescan", host}};
  std::ofstream out(LogPath(), std::ios::app);
  out << line.dump() << '\n';
}

void AppendMessageToCommandLog(const std::vector<std::uint8_t>& cdb) {
  std::lock_guard<std::mutex> lock(LogMutex());
  if (LogPath().empty()) return;
  std::string hex;
  char byte[3];
  for (std::uint8_t b : cdb) {
    std::snprintf(byte, sizeof byte, "%02X", b);
    hex.append(byte);
  }
  const nlohmann::json line = {{"message", hex}, {"clock", VirtualNow()}};
  std::ofstream out(LogPath(), std::ios::app);
  out << line.dump() << '\n';
}

// No opcode is looked at here: whatever dataOut holds is logged up to the cap, so a caller with
// secret bytes must leave it empty.
void AppendToCommandLog(const CommandTarget& target, const std::vector<std::uint8_t>& cdb, std::size_t length,
                        const std::vector<std::uint8_t>& dataOut) {
  std::lock_guard<std::mutex> lock(LogMutex());
  if (LogPath().empty()) return;
  const auto hex = [](const std::vector<std::uint8_t>& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // A longer buffer is cut without a mark, while "length" still shows the caller's figure.
    for (std::size_t i = 0; i < bytes.size() && i < kLoggedDataBytes; ++i) {
      const std::uint8_t byte = bytes[i];
      text.push_back(kDigits[byte >> 4]);
      text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
  };
  nlohmann::json line = {{"slot", target.slot},
                         {"cdb", hex(cdb)},
                         {"length", length},
                         {"toDevice", !target.lun.empty()},
                         {"controller", target.controller},
                         {"clock", VirtualNow()}};
  // "lun" and "data" are left out rather than written empty, so a reader tests for the key.
  if (!target.lun.empty()) line["lun"] = hex(target.lun);
  if (!dataOut.empty()) line["data"] = hex(dataOut);
  std::ofstream out(LogPath(), std::ios::app);
  out << line.dump() << '\n';
}

}  // namespace Sim
