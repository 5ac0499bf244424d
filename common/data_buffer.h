// A text held in memory: the shared base of the memory streams.
//
// The text may hold any bytes, zero bytes included. A derived class that
// collects data lazily (the memory output stream) brings its pending data
// into the text when flush is called; the base itself has nothing pending.

#ifndef QMVLK_COMMON_DATA_BUFFER_H_
#define QMVLK_COMMON_DATA_BUFFER_H_

#include <string>

namespace Common {

class DataBuffer {
 public:
  DataBuffer() = default;
  explicit DataBuffer(const std::string& text) : m_text(text) {}
  virtual ~DataBuffer() = default;

  // Brings pending data into the text; nothing is pending here.
  virtual void flush() {}

 protected:
  std::string m_text;
};

}  // namespace Common

#endif  // QMVLK_COMMON_DATA_BUFFER_H_
