// The levelled application log of the product-common services.
//
// Separate from the debug log: a message carries a level instead of a
// category, and is written when the logger is not paused and the level does
// not exceed the current level. Each message goes to every registered
// stream as one line ending in "\r\n", optionally preceded by
// "[<ctime text>] ". With no stream registered (the normal state) messages
// are still formatted but written nowhere.
//
// All state is static and guarded by the recursive logger_mutex, which
// every operation holds for its whole duration (the operations nest, and a
// hex dump keeps it across its rows), so lines of different threads never
// interleave. A registered stream must not log through this logger.

#ifndef QMVLK_COMMON_LOGGER_H_
#define QMVLK_COMMON_LOGGER_H_

#include <cstdarg>
#include <cstdint>

#include "common/list.h"
#include "common/mutex.h"
#include "common/output_stream.h"
#include "common/shared_ptr.h"

namespace VLKCOMMON {

// Guards every member of Logger and every write.
extern Common::shared_ptr<Common::Synchronization::RecursiveProcessMutex>
    logger_mutex;

class Logger {
 public:
  // Size of the format buffer; longer messages are formatted again into a
  // buffer of their own size and written whole.
  static constexpr size_t kFormatBufferSize = 8192;

  // Formats and writes when level <= the current level.
  static void Log(int level, const char* format, ...)
      __attribute__((format(printf, 2, 3)));
  // Formats and writes at the current level, so only a pause stops it.
  static void LogAlways(const char* format, ...)
      __attribute__((format(printf, 1, 2)));
  static void LogV(int level, const char* format, va_list args)
      __attribute__((format(printf, 2, 0)));

  // Writes text (up to its terminating zero) as one line to every stream.
  static void WriteLine(int level, const char* text);

  // A header line, a rule line, then one line per 16 bytes: " %03X  "
  // offset, the bytes in hex and their printable characters.
  static void HexDump(int level, const void* bytes, uint32_t length);

  // Negative levels count as 0.
  static void SetLogLevel(int level);
  static void SetShowTimestamp(bool show);
  static void Pause();
  static void Resume();

  // Appends a sink (the logger shares its ownership); no duplicate test.
  static void AddOutputStream(const Common::shared_ptr<Common::OutputStream>& stream);
  static void RemoveAllOutputStreams();

  static int32_t s_logLevel;
  static bool s_logPaused;
  static bool s_showTimestamp;
  static Common::list<Common::shared_ptr<Common::OutputStream> >
      s_outputStreamList;

 private:
  // Not paused and level within the current level; under the mutex.
  static bool Passes(int level);
};

}  // namespace VLKCOMMON

#endif  // QMVLK_COMMON_LOGGER_H_
