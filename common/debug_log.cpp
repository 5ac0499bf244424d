#include "common/debug_log.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "common/mutex.h"

namespace {

using Sink = std::pair<int, Common::shared_ptr<Common::OutputStream>>;

// Read without the lock: the fast path that skips formatting when nobody
// listens. Constant-initialised, so valid before and after the objects
// below live.
std::atomic<bool> gSuspended{false};
std::atomic<size_t> gSinkCount{0};

// Registered streams with their category masks, in registration order.
std::vector<Sink> gSinks;
// Guards gSinks and every write to the sinks; held for a whole message.
Common::Synchronization::ProcessMutex DebugLogMutex;
using DebugLogLock =
    Common::Synchronization::ScopedMutexLock<Common::Synchronization::ProcessMutex>;

// Destroyed before the two above at process exit: from then on the log is
// inactive, so a destructor that traces late does not reach freed state.
struct CloseAtExit {
  ~CloseAtExit() { gSinkCount = 0; }
} gCloseAtExit;

constexpr uint32_t kRowBytes = 16;
constexpr size_t kHexPartWidth = 54;  // offset (6) + 16 bytes of 3
constexpr char kHexHeader[] =
    "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF";
constexpr char kHexRule[] =
    "      ----------------------------------------------------------------";

void VPrintfMask(uint32_t mask, const char* format, va_list args) {
  if (!Common::DebugLog::IsActive()) return;
  // Most trace lines fit the fixed buffer; a longer one is formatted again
  // into a buffer of the size it needs, so nothing is cut or overrun.
  char fixed[2048] = {};
  va_list again;
  va_copy(again, args);
  const int needed = std::vsnprintf(fixed, sizeof fixed, format, args);
  if (needed >= 0 && static_cast<size_t>(needed) < sizeof fixed) {
    Common::DebugLog::Write(mask, fixed, true, true);
  } else if (needed >= 0) {
    std::string large(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(large.data(), large.size(), format, again);
    Common::DebugLog::Write(mask, large.c_str(), true, true);
  }
  va_end(again);
}

}  // namespace

namespace Common {

void DebugLog::Write(uint32_t mask, const char* text, bool withTimeStamp,
                     bool withLineEnd) {
  if (!IsActive()) return;
  DebugLogLock lock(DebugLogMutex);

  // One time text for all streams of the message.
  char timeText[91] = "";
  uint32_t timeLength = 0;
  if (withTimeStamp) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    timeLength = static_cast<uint32_t>(
        std::strftime(timeText, sizeof timeText, "%Y-%m-%d %H:%M:%S", &local));
  }
  const uint32_t textLength = static_cast<uint32_t>(std::strlen(text));

  for (const Sink& sink : gSinks) {
    if ((static_cast<uint32_t>(sink.first) & mask) == 0) continue;
    OutputStream* out = sink.second.get();
    if (out == nullptr) continue;
    if (withTimeStamp) {
      out->write("[", 1);
      out->write(timeText, timeLength);
      out->write("] ", 2);
    }
    out->write(text, textLength);
    if (withLineEnd) out->write("\n", 1);
  }
}

void DebugLog::Printf(const char* format, ...) {
  if (!IsActive()) return;
  va_list args;
  va_start(args, format);
  VPrintfMask(kGeneral, format, args);
  va_end(args);
}

void DebugLog::PrintfMask(uint32_t mask, const char* format, ...) {
  if (!IsActive()) return;
  va_list args;
  va_start(args, format);
  VPrintfMask(mask, format, args);
  va_end(args);
}

void DebugLog::HexDump(uint32_t mask, const void* bytes, int32_t length) {
  if (!IsActive()) return;
  Write(mask, kHexHeader, true, true);
  Write(mask, kHexRule, true, true);
  if (length < 1) return;

  const unsigned char* data = static_cast<const unsigned char*>(bytes);
  const int64_t total = length;
  for (int64_t row = 0; row < total; row += kRowBytes) {
    char cell[16];
    std::snprintf(cell, sizeof cell, " %03X  ", static_cast<unsigned>(row));
    std::string hex = cell;
    std::string chars;
    const int64_t end = std::min<int64_t>(row + kRowBytes, total);
    for (int64_t i = row; i < end; ++i) {
      const unsigned char byte = data[i];
      std::snprintf(cell, sizeof cell, "%02X ", byte);
      hex += cell;
      chars += (byte >= 0x20 && byte <= 0x7E) ? static_cast<char>(byte) : '.';
    }
    // Pads short rows so the character part lines up under the header;
    // offsets of four digits lose the last blank.
    hex.append(48, ' ');
    hex.resize(kHexPartWidth);
    hex += chars;
    Write(mask, hex.c_str(), true, true);
  }
}

void DebugLog::AddOutputStream(int mask,
                               const Common::shared_ptr<OutputStream>& stream) {
  DebugLogLock lock(DebugLogMutex);
  gSinks.emplace_back(mask, stream);
  gSinkCount = gSinks.size();
}

void DebugLog::RemoveAllOutputStreams() {
  std::vector<Sink> released;
  {
    DebugLogLock lock(DebugLogMutex);
    released.swap(gSinks);
    gSinkCount = 0;
  }
  // The streams are released here, outside the lock, so that a stream
  // whose destructor traces cannot deadlock the log.
}

bool DebugLog::IsActive() { return !gSuspended && gSinkCount != 0; }

void DebugLog::Suspend() { gSuspended = true; }

void DebugLog::Resume() { gSuspended = false; }

// The debug-log stream lives here rather than with the other streams so
// that the streams do not depend on the log that uses them.
void OutputStreamToLog::write(const void* data, const uint32_t& count) {
  // The message is the text up to its first zero byte, but never reaches
  // past count: the data need not be zero-terminated.
  const char* bytes = static_cast<const char*>(data);
  const std::string text =
      bytes == nullptr ? std::string() : std::string(bytes, strnlen(bytes, count));
  DebugLog::Write(DebugLog::kGeneral, text.c_str(), true, true);
}

}  // namespace Common
