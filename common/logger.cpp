/*
 * Formats messages and hex rows and writes each to the registered streams. Log and LogAlways pass
 * through LogV, which formats, to WriteLine, which adds the time stamp and line end; HexDump sends
 * its headings through Log and its rows straight to WriteLine. Each stage locks logger_mutex and
 * tests Passes again, so the nesting works only because that mutex is recursive.
 */
#include "common/logger.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace VLKCOMMON {

namespace {

using LoggerLock = Common::Synchronization::ScopedMutexLock<
    Common::Synchronization::RecursiveProcessMutex>;

constexpr uint32_t kRowBytes = 16;
constexpr size_t kHexPartWidth = 54;  // offset (6) + 16 bytes of 3
constexpr char kHexHeader[] =
    "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF\n";
constexpr char kHexRule[] =
    "      ----------------------------------------------------------------\n";

}  // namespace

// The logger's globals live in common/module_globals.cpp.

bool Logger::Passes(int level) {
  // Lower numbers pass more easily: with s_logLevel 2, levels 0 to 2 are written and 3 is dropped.
  return !s_logPaused && level <= s_logLevel;
}

void Logger::Log(int level, const char* format, ...) {
  LoggerLock lock(*logger_mutex);
  if (!Passes(level)) return;
  va_list args;
  va_start(args, format);
  LogV(level, format, args);
  va_end(args);
}

void Logger::LogAlways(const char* format, ...) {
  LoggerLock lock(*logger_mutex);
  if (s_logPaused) return;
  va_list args;
  va_start(args, format);
  // Passing s_logLevel as the message's own level makes the later tests compare it with itself;
  // the held lock keeps it from changing in between.
  LogV(s_logLevel, format, args);
  va_end(args);
}

void Logger::LogV(int level, const char* format, va_list args) {
  LoggerLock lock(*logger_mutex);
  if (!Passes(level)) return;
  char buffer[kFormatBufferSize] = {};
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs its own copy, taken beforehand.
  va_copy(again, args);
  const int needed = std::vsnprintf(buffer, sizeof buffer, format, args);
  // The result excludes the terminating zero: 8191 characters still fit, 8192 take the large
  // buffer. A negative result is a formatting error and writes nothing.
  if (needed >= 0 && static_cast<size_t>(needed) < sizeof buffer) {
    WriteLine(level, buffer);
  } else if (needed >= 0) {
    // Too long for the fixed buffer: format again at full size rather than
    // cut the message.
    std::vector<char> large(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, again);
    WriteLine(level, large.data());
  }
  va_end(again);
}

void Logger::WriteLine(int level, const char* text) {
  LoggerLock lock(*logger_mutex);
  if (!Passes(level)) return;

  const time_t now = std::time(nullptr);
  char stamp[64] = {};
  // If the conversion fails, stamp stays empty and the prefix becomes "[] ".
  if (ctime_r(&now, stamp) != nullptr) {
    const size_t length = std::strlen(stamp);
    if (length > 0) stamp[length - 1] = '\0';  // ctime's line feed
  }
  const uint32_t stampLength = static_cast<uint32_t>(std::strlen(stamp));
  const uint32_t textLength = static_cast<uint32_t>(std::strlen(text));

  for (auto it = s_outputStreamList.begin(); it != s_outputStreamList.end();
       ++it) {
    Common::OutputStream& stream = **it;
    if (s_showTimestamp) {
      stream.write("[", 1);
      stream.write(stamp, stampLength);
      stream.write("] ", 2);
    }
    stream.write(text, textLength);
    stream.write("\r\n", 2);
  }
}

void Logger::HexDump(int level, const void* bytes, uint32_t length) {
  LoggerLock lock(*logger_mutex);
  if (!Passes(level)) return;
  Log(level, "%s", kHexHeader);
  Log(level, "%s", kHexRule);
  // An empty dump ends after the headings, so bytes is not read and may be null.
  if (length == 0) return;

  const unsigned char* data = static_cast<const unsigned char*>(bytes);
  // A 64-bit counter cannot wrap when length is close to the 32-bit maximum.
  for (uint64_t row = 0; row < length; row += kRowBytes) {
    char cell[16];
    std::snprintf(cell, sizeof cell, " %03X  ", static_cast<unsigned>(row));
    std::string line = cell;
    std::string chars;
    const uint64_t end = row + kRowBytes < length ? row + kRowBytes : length;
    for (uint64_t i = row; i < end; ++i) {
      const unsigned char byte = data[i];
      std::snprintf(cell, sizeof cell, "%02X ", byte);
      line += cell;
      chars += (byte >= 0x20 && byte <= 0x7E) ? static_cast<char>(byte) : '.';
    }
    // Short rows are padded so the characters line up under the header.
    line.append(48, ' ');
    // A row of 3 bytes holds 6 + 9 = 15 characters; 48 blanks make 63, and the cut to 54 puts the
    // text column in place.
    line.resize(kHexPartWidth);
    line += chars;
    WriteLine(level, line.c_str());
  }
}

void Logger::SetLogLevel(int level) {
  LoggerLock lock(*logger_mutex);
  // Because the level never drops below 0 here, level 0 messages are stopped only by a pause.
  s_logLevel = level < 0 ? 0 : level;
}

void Logger::SetShowTimestamp(bool show) {
  LoggerLock lock(*logger_mutex);
  s_showTimestamp = show;
}

void Logger::Pause() {
  LoggerLock lock(*logger_mutex);
  s_logPaused = true;
}

void Logger::Resume() {
  LoggerLock lock(*logger_mutex);
  s_logPaused = false;
}

void Logger::AddOutputStream(
    const Common::shared_ptr<Common::OutputStream>& stream) {
  LoggerLock lock(*logger_mutex);
  s_outputStreamList.push_back(stream);
}

void Logger::RemoveAllOutputStreams() {
  LoggerLock lock(*logger_mutex);
  s_outputStreamList.clear();
}

}  // namespace VLKCOMMON
