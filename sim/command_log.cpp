#include "sim/command_log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

#include <nlohmann/json.hpp>

namespace Sim {

namespace {

std::mutex& LogMutex() {
  static std::mutex* mutex = new std::mutex;  // lives to process exit
  return *mutex;
}

std::string& LogPath() {
  static std::string* path = new std::string;
  return *path;
}

}  // namespace

void SetCommandLogPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(LogMutex());
  LogPath() = path;
}

void AppendDeviceRequestToCommandLog(unsigned long code, const std::string& sasAddress) {
  std::lock_guard<std::mutex> lock(LogMutex());
  if (LogPath().empty()) return;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08lX", code & 0xFFFFFFFFul);
  const nlohmann::json line = {{"csmi", std::string(hex)}, {"sasAddress", sasAddress}};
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

void AppendToCommandLog(const std::vector<std::uint8_t>& cdb, std::size_t length, bool toDevice) {
  std::lock_guard<std::mutex> lock(LogMutex());
  if (LogPath().empty()) return;
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (std::uint8_t byte : cdb) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  const nlohmann::json line = {{"cdb", hex}, {"length", length}, {"toDevice", toDevice}};
  std::ofstream out(LogPath(), std::ios::app);
  out << line.dump() << '\n';
}

}  // namespace Sim
