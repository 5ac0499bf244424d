// The library's byte sources.
//
// An input stream offers character, line and whole-content reads; its forms
// read standard input, a file, or a text held in memory. The extraction
// operator applies the stream's current reader (one of the static read
// forms) to a text; a new stream's reader reads the whole content:
//
//   Common::InputStreamFromFile in(path);
//   std::string all;
//   if (in.isOpen()) in >> Common::InputStream::readBuffer >> all;
//
// Lines end at "\n". The file and console forms drop every "\r" of a line;
// the memory form keeps a "\r" before the "\n" and drops one right after it.
// At end of input a read leaves its output unchanged; a read error counts
// as end of input.

#ifndef QMVLK_COMMON_INPUT_STREAM_H_
#define QMVLK_COMMON_INPUT_STREAM_H_

#include <cstdio>
#include <string>

#include "common/data_buffer.h"

namespace Common {

class InputStream {
 public:
  using Reader = void (*)(InputStream&, std::string&);

  virtual ~InputStream() = default;

  virtual bool isOpen() = 0;
  virtual bool isEOF() = 0;
  virtual void readChar(std::string& out) = 0;
  virtual void readLine(std::string& out) = 0;
  virtual void readBuffer(std::string& out) = 0;

  // Static forms of the reads, usable as readers.
  static void readChar(InputStream& stream, std::string& out);
  static void readLine(InputStream& stream, std::string& out);
  static void readBuffer(InputStream& stream, std::string& out);

  // Common::InputStream::operator>> with a reader: makes reader the
  // current reader.
  InputStream& operator>>(Reader reader);
  // Common::InputStream::operator>> with a text: applies the current
  // reader to out.
  InputStream& operator>>(std::string& out);

 private:
  Reader m_reader = &InputStream::readBuffer;
};

// Shared reads of the buffered-file forms (file and standard input).
class InputStreamFromStdio : public InputStream {
 public:
  using InputStream::readBuffer;
  using InputStream::readChar;
  using InputStream::readLine;

  // One byte, or the empty text at end of input.
  void readChar(std::string& out) override;
  // The next line without its "\n", every "\r" dropped.
  void readLine(std::string& out) override;
  // Everything up to end of input, read in chunks (so pipes and /proc
  // files, whose size is unknown, read whole too).
  void readBuffer(std::string& out) override;

 protected:
  // The handle to read; null when there is none.
  virtual FILE* handle() = 0;
};

// Standard input.
class InputStreamFromConsole : public InputStreamFromStdio {
 public:
  bool isOpen() override { return true; }
  bool isEOF() override;

 protected:
  FILE* handle() override { return stdin; }
};

// A file opened for reading in byte mode. A failed open leaves the stream
// not open and at end of input.
class InputStreamFromFile : public InputStreamFromStdio {
 public:
  explicit InputStreamFromFile(const std::string& path);
  ~InputStreamFromFile() override;

  InputStreamFromFile(const InputStreamFromFile&) = delete;
  InputStreamFromFile& operator=(const InputStreamFromFile&) = delete;

  bool isOpen() override { return m_file != nullptr; }
  bool isEOF() override;

 protected:
  FILE* handle() override { return m_file; }

 private:
  FILE* m_file = nullptr;
};

// A text held in memory, consumed from the front.
class InputStreamFromBuffer : public virtual InputStream,
                              public virtual DataBuffer {
 public:
  using InputStream::readBuffer;
  using InputStream::readChar;
  using InputStream::readLine;

  explicit InputStreamFromBuffer(const std::string& text);

  bool isOpen() override { return true; }
  // True when the text is used up.
  bool isEOF() override;
  void readChar(std::string& out) override;
  // The text up to the first "\n" (all of it when there is none); the "\n"
  // and one "\r" right after it are consumed too.
  void readLine(std::string& out) override;
  void readBuffer(std::string& out) override;
};

}  // namespace Common

#endif  // QMVLK_COMMON_INPUT_STREAM_H_
