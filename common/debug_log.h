// The debug log: the trace channel of the whole system.
//
// Code writes a message with a category mask; the log sends it, as one line
// "[YYYY-MM-DD HH:MM:SS] message\n", to every registered output stream whose
// own mask shares a bit with the message's mask. With no stream registered
// (the normal state) nothing is formatted or written, so a trace call costs
// a flag test. The log also writes hex dumps of byte buffers.
//
// All state is process-wide; the class has no members, and its operations
// are static (a temporary instance may be used as well). Any thread may
// log: one message, all its pieces to all streams, is written under one
// lock, so lines of different threads never interleave. A sink's write must
// not itself log to the debug log.

#ifndef QMVLK_COMMON_DEBUG_LOG_H_
#define QMVLK_COMMON_DEBUG_LOG_H_

#include <cstdint>

#include "common/output_stream.h"
#include "common/shared_ptr.h"

namespace Common {

class DebugLog {
 public:
  // Category bits in use. A message reaches a stream when the message's
  // mask and the stream's mask have a bit in common.
  static constexpr uint32_t kGeneral = 0x0001;  // default of Printf
  static constexpr uint32_t kFlash = 0x0002;
  static constexpr uint32_t kReenumerate = 0x0004;
  static constexpr uint32_t kSystemAccess = 0x0008;
  static constexpr uint32_t kControllerCommand = 0x0010;
  static constexpr uint32_t kPassThroughStatus = 0x0020;
  static constexpr uint32_t kCsmi = 0x0040;
  static constexpr uint32_t kReenumerateFilter = 0x1004;
  static constexpr uint32_t kNodeOpenError = 0x10F0;
  static constexpr uint32_t kDeferredUpdateProgress = 0x1FFF;
  static constexpr uint32_t kAdapterDiscovery = 0x2000;

  // Writes text to the matching streams, optionally preceded by
  // "[time] " and followed by "\n".
  static void Write(uint32_t mask, const char* text, bool withTimeStamp,
                    bool withLineEnd);

  // PrintfMask with the general category.
  static void Printf(const char* format, ...)
      __attribute__((format(printf, 1, 2)));

  // Formats printf-style and writes one line with time stamp and line end.
  // A message of any length is written whole.
  static void PrintfMask(uint32_t mask, const char* format, ...)
      __attribute__((format(printf, 2, 3)));

  // Writes a header line, a rule line and one line per 16 bytes: offset,
  // hex bytes and their printable characters.
  static void HexDump(uint32_t mask, const void* bytes, int32_t length);

  // Registers a stream for a category mask; the log shares its ownership.
  // The same stream may be registered more than once.
  static void AddOutputStream(int mask,
                              const Common::shared_ptr<OutputStream>& stream);

  // Releases every registered stream.
  static void RemoveAllOutputStreams();

  // Not suspended and at least one stream registered.
  static bool IsActive();

  // While suspended nothing is written; streams stay registered.
  static void Suspend();
  static void Resume();
};

}  // namespace Common

#endif  // QMVLK_COMMON_DEBUG_LOG_H_
