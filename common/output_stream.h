// The library's byte sinks.
//
// An output stream has one operation, write. Its forms write to the console,
// to a file, to the debug log, or into memory. The debug log and the levelled
// logger hold shared pointers to output streams as their sinks; the printer
// captures output and the report code builds report members in the memory
// form.

#ifndef QMVLK_COMMON_OUTPUT_STREAM_H_
#define QMVLK_COMMON_OUTPUT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/data_buffer.h"

namespace Common {

// The application's name, used for the default log and debug file names.
// Always "application.exe".
std::string GetApplicationName();

class OutputStream {
 public:
  virtual ~OutputStream() = default;

  // Writes count bytes from data.
  virtual void write(const void* data, const uint32_t& count) = 0;
};

// Writes count bytes to standard output through its buffer; false when
// they, or buffered output that went out with them, could not be written.
// The first failure's error number is kept for ConsoleWriteError. What
// waits in the buffer goes out with FlushConsole: before the tool reads
// input, before it writes to standard error, and at the end of a command.
bool WriteToConsole(const void* data, std::size_t count);

// Writes out what waits in standard output's buffer; false when a write to
// it has failed (now or before). The error number is kept as above.
bool FlushConsole();

// Flushes standard output and returns the error number of the first write
// to it that failed (EIO when the cause is not known), 0 while everything
// went out. Output written with stdio beside WriteToConsole counts too.
int ConsoleWriteError();

// Standard output: writes the data as text, up to its first zero byte
// and never past count (WriteToConsole), and flushes it unless buffered.
class OutputStreamToConsole : public OutputStream {
 public:
  enum class Flush {
    kEachWrite,  // each write goes out at once (a log read while it runs)
    kBuffered,   // writes wait in the buffer (a command's output): the
                 // same bytes go out in the same order, before any answer
                 // is read and before standard error is written
  };
  explicit OutputStreamToConsole(Flush flush = Flush::kEachWrite) : m_flush(flush) {}

  void write(const void* data, const uint32_t& count) override;

 private:
  Flush m_flush;
};

// A file opened in byte mode. A failed open leaves the stream closed, and
// writes to a closed stream do nothing.
class OutputStreamToFile : public OutputStream {
 public:
  // Opens path for writing: appending when append is set, otherwise
  // truncating or creating it.
  OutputStreamToFile(const std::string& path, const bool& append);
  // Opens GetApplicationName() + ".log" in the working directory.
  explicit OutputStreamToFile(const bool& append);
  // A path given as a character pointer would otherwise silently convert
  // to bool and pick the constructor above.
  explicit OutputStreamToFile(const char* path) = delete;
  ~OutputStreamToFile() override;

  OutputStreamToFile(const OutputStreamToFile&) = delete;
  OutputStreamToFile& operator=(const OutputStreamToFile&) = delete;

  // Writes the bytes as one item and flushes the file.
  void write(const void* data, const uint32_t& count) override;
  // Closes the file; false when a write or the close itself failed (a full
  // disk, an I/O error), so the caller never takes a short file for whole.
  bool close();
  bool isOpen() const { return m_file != nullptr; }
  // A write since the open did not reach the file.
  bool failed() const { return m_failed; }
  // The system's error number of the first write or close that failed; 0
  // when none did.
  int error() const { return m_error; }
  // Whether the file takes writes at all, asked with a write of no bytes,
  // which changes nothing: false for a closed stream, after a failed
  // write, or for a device that refuses every write (/dev/full).
  bool CanTakeBytes() const;

 protected:
  // A closed stream, until Adopt gives it a file its maker opened (the
  // stream closes it).
  OutputStreamToFile() = default;
  void Adopt(FILE* file) { m_file = file; }

 private:
  void open(const std::string& path, bool append);

  // Marks the stream failed, keeping the first failure's errno.
  void NoteFailure();

  FILE* m_file = nullptr;
  bool m_failed = false;
  int m_error = 0;
};

// The debug log: each write becomes one message of the general category,
// with time stamp and line end. The data is taken as text up to its first
// zero byte, never beyond count. Never register this stream as a debug-log
// sink: it would log from inside the log.
class OutputStreamToLog : public OutputStream {
 public:
  void write(const void* data, const uint32_t& count) override;
};

// Collects any amount of output in memory. Writes append to fixed-size
// chunks, so collected data is never moved while writing; the chunks are
// joined into the one text only when the text is asked for.
class OutputStreamToBuffer : public virtual OutputStream,
                             public virtual DataBuffer {
 public:
  static constexpr uint32_t kChunkSize = 8192;

  OutputStreamToBuffer() = default;
  ~OutputStreamToBuffer() override;

  OutputStreamToBuffer(const OutputStreamToBuffer&) = delete;
  OutputStreamToBuffer& operator=(const OutputStreamToBuffer&) = delete;

  void write(const void* data, const uint32_t& count) override;

  // Moves all chunk data to the end of the text.
  void flush() override;

  // The whole content (flushes first).
  const std::string& getBuffer();
  // The whole content's bytes, zero-terminated (flushes first).
  const char* getData();

  // The content size; does not flush.
  uint32_t size() const;
  bool isEmpty() const { return size() == 0; }

  // Fills count bytes of destination with blanks, then copies content
  // bytes from offset on, at most count and at most what remains. Returns
  // the number of bytes copied (0 when offset is past the end).
  uint32_t read(uint32_t offset, void* destination, uint32_t count);

  // Discards everything collected.
  void clear();

 private:
  // Pending output; every chunk but the last is full.
  std::vector<std::unique_ptr<char[]>> m_chunks;
  // Bytes used in the last chunk.
  uint32_t m_fill = 0;
};

}  // namespace Common

#endif  // QMVLK_COMMON_OUTPUT_STREAM_H_
