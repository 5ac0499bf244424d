#include "common/output_stream.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace Common {

std::string GetApplicationName() { return "application.exe"; }

namespace {

// The error number of the first failed write to standard output; 0 while
// none failed. Commands write from the executor's thread.
std::atomic<int> g_consoleError{0};

void NoteConsoleError(int error) {
  int none = 0;
  g_consoleError.compare_exchange_strong(none, error != 0 ? error : EIO);
}

}  // namespace

bool WriteToConsole(const void* data, std::size_t count) {
  // Exactly count bytes, zero bytes included; data need not be
  // zero-terminated. The bytes wait in the stream's buffer: a show of a
  // large configuration is thousands of pieces, and a system call for each
  // of them would cost more than making them. A write of the buffer that
  // fails shows here (the stream's error flag is set by it), or at the
  // next FlushConsole.
  if (data == nullptr || count == 0) return std::ferror(stdout) == 0;
  const bool failedBefore = std::ferror(stdout) != 0;
  errno = 0;
  const bool whole = std::fwrite(data, 1, count, stdout) == count;
  if (!whole || (!failedBefore && std::ferror(stdout) != 0)) NoteConsoleError(errno);
  return whole && std::ferror(stdout) == 0;
}

bool FlushConsole() {
  errno = 0;
  if (std::fflush(stdout) != 0) NoteConsoleError(errno);
  // A failed write elsewhere leaves the stream's error flag but not always
  // its cause: stdio drops the buffer it could not write.
  if (std::ferror(stdout)) NoteConsoleError(0);
  return g_consoleError == 0;
}

int ConsoleWriteError() {
  FlushConsole();
  return g_consoleError;
}

void OutputStreamToConsole::write(const void* data, const uint32_t& count) {
  // The data is printed as text: up to its first zero byte. It never
  // reaches past count, though, so that a write of bytes that carry no
  // terminator does not read beyond them.
  const char* bytes = static_cast<const char*>(data);
  WriteToConsole(data, bytes == nullptr ? 0 : strnlen(bytes, count));
  if (m_flush == Flush::kEachWrite) FlushConsole();
}

OutputStreamToFile::OutputStreamToFile(const std::string& path,
                                       const bool& append) {
  open(path, append);
}

OutputStreamToFile::OutputStreamToFile(const bool& append) {
  open(GetApplicationName() + ".log", append);
}

OutputStreamToFile::~OutputStreamToFile() { close(); }

void OutputStreamToFile::open(const std::string& path, bool append) {
  m_file = std::fopen(path.c_str(), append ? "ab" : "wb");
}

void OutputStreamToFile::write(const void* data, const uint32_t& count) {
  if (m_file == nullptr) return;
  if (count != 0 && std::fwrite(data, count, 1, m_file) != 1) NoteFailure();
  if (std::fflush(m_file) != 0) NoteFailure();
}

void OutputStreamToFile::NoteFailure() {
  if (!m_failed) m_error = errno;
  m_failed = true;
}

bool OutputStreamToFile::CanTakeBytes() const {
  if (m_file == nullptr || m_failed || std::fflush(m_file) != 0) return false;
  static const char kNothing[1] = {0};
  return ::write(::fileno(m_file), kNothing, 0) == 0;
}

bool OutputStreamToFile::close() {
  if (m_file != nullptr) {
    if (std::fclose(m_file) != 0) NoteFailure();
    m_file = nullptr;
  }
  return !m_failed;
}

// OutputStreamToLog::write lives with the debug log (debug_log.cpp), so
// that the streams do not depend on the log that uses them.

OutputStreamToBuffer::~OutputStreamToBuffer() { clear(); }

void OutputStreamToBuffer::write(const void* data, const uint32_t& count) {
  if (m_chunks.empty()) {
    m_chunks.emplace_back(new char[kChunkSize]);
    m_fill = 0;
  }
  const char* source = static_cast<const char*>(data);
  uint32_t remaining = count;
  while (remaining > 0) {
    const uint32_t n = std::min(remaining, kChunkSize - m_fill);
    std::memcpy(m_chunks.back().get() + m_fill, source, n);
    m_fill += n;
    source += n;
    remaining -= n;
    // A full chunk is followed at once by an empty one, even when nothing
    // remains, so "every chunk but the last is full" always holds.
    if (m_fill == kChunkSize) {
      m_chunks.emplace_back(new char[kChunkSize]);
      m_fill = 0;
    }
  }
}

uint32_t OutputStreamToBuffer::size() const {
  const uint32_t text = static_cast<uint32_t>(m_text.size());
  if (m_chunks.size() >= 2) {
    return text + kChunkSize * static_cast<uint32_t>(m_chunks.size() - 1) +
           m_fill;
  }
  return text + m_fill;
}

void OutputStreamToBuffer::flush() {
  if (m_chunks.empty()) return;
  std::string whole;
  whole.reserve(size());
  whole.append(m_text);
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    const bool last = i + 1 == m_chunks.size();
    whole.append(m_chunks[i].get(), last ? m_fill : kChunkSize);
  }
  m_chunks.clear();
  m_fill = 0;
  m_text.swap(whole);
}

const std::string& OutputStreamToBuffer::getBuffer() {
  flush();
  return m_text;
}

const char* OutputStreamToBuffer::getData() {
  flush();
  return m_text.c_str();
}

uint32_t OutputStreamToBuffer::read(uint32_t offset, void* destination,
                                    uint32_t count) {
  if (count == 0) return 0;
  std::memset(destination, ' ', count);
  const uint32_t total = size();
  if (offset >= total) return 0;
  const uint32_t n = std::min(count, total - offset);
  flush();
  std::memcpy(destination, m_text.data() + offset, n);
  return n;
}

void OutputStreamToBuffer::clear() {
  m_chunks.clear();
  m_fill = 0;
  m_text.clear();
}

}  // namespace Common
