// Collects the application log's lines while a test runs, and a clock the
// test moves by hand for the application layer's time rules.
#ifndef QMVLK_SAL_TESTS_SAL_LOG_CAPTURE_H_
#define QMVLK_SAL_TESTS_SAL_LOG_CAPTURE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/logger.h"
#include "common/output_stream.h"
#include "sal/sal_clock.h"

namespace SalTest {

class LogCapture {
 public:
  LogCapture() : m_buffer(new Common::OutputStreamToBuffer) {
    VLKCOMMON::Logger::AddOutputStream(Common::shared_ptr<Common::OutputStream>(m_buffer));
  }
  ~LogCapture() { VLKCOMMON::Logger::RemoveAllOutputStreams(); }

  // The lines written since the last call.
  std::vector<std::string> Take() {
    const std::string& text = m_buffer->getBuffer();
    std::vector<std::string> lines;
    size_t start = m_consumed;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    m_consumed = start;
    return lines;
  }

 private:
  Common::OutputStreamToBuffer* m_buffer;
  size_t m_consumed = 0;
};

inline std::time_t& ClockNow() {
  static std::time_t now = 1000;
  return now;
}
inline std::time_t TestClock() { return ClockNow(); }

}  // namespace SalTest

#endif  // QMVLK_SAL_TESTS_SAL_LOG_CAPTURE_H_
