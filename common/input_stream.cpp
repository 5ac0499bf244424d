/*
 * Reads bytes from standard input, a file or memory behind one interface. Extraction into a text
 * goes through the stored reader, a static function that forwards to the virtual read of the
 * concrete stream. The stdio forms share their reads and differ in the handle and end test they
 * supply; the memory form removes from m_text what it hands out.
 */
#include "common/input_stream.h"

namespace Common {

void InputStream::readChar(InputStream& stream, std::string& out) {
  stream.readChar(out);
}

void InputStream::readLine(InputStream& stream, std::string& out) {
  stream.readLine(out);
}

void InputStream::readBuffer(InputStream& stream, std::string& out) {
  stream.readBuffer(out);
}

InputStream& InputStream::operator>>(Reader reader) {
  // Stays in force for later extractions until another reader replaces it.
  m_reader = reader;
  return *this;
}

InputStream& InputStream::operator>>(std::string& out) {
  m_reader(*this, out);
  return *this;
}

void InputStreamFromStdio::readChar(std::string& out) {
  out.clear();
  // A file that failed to open counts as at end, so its null handle never reaches fgetc.
  if (isEOF()) return;
  const int c = std::fgetc(handle());
  if (c == EOF) return;
  out.push_back(static_cast<char>(c));
}

void InputStreamFromStdio::readLine(std::string& out) {
  if (isEOF()) return;
  out.clear();
  std::string holder;
  readChar(holder);
  // feof turns true only after a read has hit the end, so an empty file is noticed here, not by
  // the test above.
  if (isEOF()) return;
  for (;;) {
    if (holder == "\n") return;
    if (holder != "\r") out += holder;
    if (isEOF()) return;
    readChar(holder);
    if (isEOF()) return;
  }
}

void InputStreamFromStdio::readBuffer(std::string& out) {
  if (isEOF()) return;
  // Read to end of input rather than sizing by a seek to the end: pipes
  // cannot seek and /proc files report a size of 0.
  static constexpr size_t kChunk = 65536;
  std::string all;
  std::string chunk(kChunk, '\0');
  FILE* file = handle();
  for (;;) {
    const size_t n = std::fread(chunk.data(), 1, kChunk, file);
    all.append(chunk.data(), n);
    // A short count means end or error. Input of exactly 65536 bytes takes a second fread, which
    // returns 0.
    if (n < kChunk) break;
  }
  out.swap(all);
}

// A read error counts as end of input: the error indicator stays set and
// no further byte would come, so line and character loops must stop.
bool InputStreamFromConsole::isEOF() {
  return std::feof(stdin) != 0 || std::ferror(stdin) != 0;
}

InputStreamFromFile::InputStreamFromFile(const std::string& path)
    : m_file(std::fopen(path.c_str(), "rb")) {}

InputStreamFromFile::~InputStreamFromFile() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool InputStreamFromFile::isEOF() {
  return m_file == nullptr || std::feof(m_file) != 0 ||
         std::ferror(m_file) != 0;
}

InputStreamFromBuffer::InputStreamFromBuffer(const std::string& text)
    : DataBuffer(text) {}

bool InputStreamFromBuffer::isEOF() {
  flush();
  return m_text.empty();
}

void InputStreamFromBuffer::readChar(std::string& out) {
  out.clear();
  if (isEOF()) return;
  flush();
  out.push_back(m_text[0]);
  m_text.erase(0, 1);
}

void InputStreamFromBuffer::readLine(std::string& out) {
  if (isEOF()) return;
  flush();
  const size_t end = m_text.find('\n');
  if (end == std::string::npos) {
    out.swap(m_text);
    // The swap left the caller's old text in m_text; uncleared, it would be read as input.
    m_text.clear();
    return;
  }
  out.assign(m_text, 0, end);
  size_t consumed = end + 1;
  // With "a\n\rb", end is 1 and consumed goes from 2 to 3, leaving "b".
  if (consumed < m_text.size() && m_text[consumed] == '\r') ++consumed;
  m_text.erase(0, consumed);
}

void InputStreamFromBuffer::readBuffer(std::string& out) {
  if (isEOF()) return;
  flush();
  out.swap(m_text);
  m_text.clear();
}

}  // namespace Common
