#include "common/logger.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records each write call as one piece, so the tests see how a line is cut.
class RecordingStream : public Common::OutputStream {
 public:
  void write(const void* data, const uint32_t& count) override {
    pieces.emplace_back(static_cast<const char*>(data), count);
  }
  std::string Joined() const {
    std::string all;
    for (const std::string& p : pieces) all += p;
    return all;
  }
  std::vector<std::string> pieces;
};

class LoggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_stream = new RecordingStream();
    VLKCOMMON::Logger::AddOutputStream(
        Common::shared_ptr<Common::OutputStream>(m_stream));
  }
  void TearDown() override {
    VLKCOMMON::Logger::RemoveAllOutputStreams();
    VLKCOMMON::Logger::SetLogLevel(0);
    VLKCOMMON::Logger::SetShowTimestamp(false);
    VLKCOMMON::Logger::Resume();
  }

  RecordingStream* m_stream = nullptr;  // owned by the logger
};

TEST_F(LoggerTest, StartsAtLevelZeroWithoutTimestamps) {
  EXPECT_EQ(VLKCOMMON::Logger::s_logLevel, 0);
  EXPECT_FALSE(VLKCOMMON::Logger::s_logPaused);
  EXPECT_FALSE(VLKCOMMON::Logger::s_showTimestamp);
}

TEST_F(LoggerTest, WritesOnlyLevelsUpToTheCurrentOne) {
  struct Case {
    int setLevel;
    int messageLevel;
    bool written;
  };
  const Case cases[] = {
      {0, 0, true}, {0, 1, false}, {2, 1, true},
      {2, 2, true}, {2, 3, false}, {-5, 1, false},  // negative counts as 0
  };
  for (const Case& c : cases) {
    m_stream->pieces.clear();
    VLKCOMMON::Logger::SetLogLevel(c.setLevel);
    VLKCOMMON::Logger::Log(c.messageLevel, "m");
    VLKCOMMON::Logger::WriteLine(c.messageLevel, "w");
    const std::string expected = c.written ? "m\r\nw\r\n" : "";
    EXPECT_EQ(m_stream->Joined(), expected)
        << "level " << c.setLevel << ", message " << c.messageLevel;
  }
  VLKCOMMON::Logger::SetLogLevel(-5);
  EXPECT_EQ(VLKCOMMON::Logger::s_logLevel, 0);
}

TEST_F(LoggerTest, LogAlwaysPassesAnyLevelButNotAPause) {
  VLKCOMMON::Logger::SetLogLevel(3);
  VLKCOMMON::Logger::LogAlways("a%d", 1);
  VLKCOMMON::Logger::Pause();
  VLKCOMMON::Logger::LogAlways("b");
  VLKCOMMON::Logger::Log(0, "c");
  VLKCOMMON::Logger::HexDump(0, "x", 1);
  VLKCOMMON::Logger::Resume();
  VLKCOMMON::Logger::LogAlways("d");
  EXPECT_EQ(m_stream->Joined(), "a1\r\nd\r\n");
}

TEST_F(LoggerTest, LineIsTextThenCarriageReturnLineFeed) {
  VLKCOMMON::Logger::Log(0, "SAL: Reenumerate Device: %s", "dev");
  const std::vector<std::string> expected = {"SAL: Reenumerate Device: dev",
                                             "\r\n"};
  EXPECT_EQ(m_stream->pieces, expected);
}

TEST_F(LoggerTest, TimestampPrecedesTheText) {
  VLKCOMMON::Logger::SetShowTimestamp(true);
  VLKCOMMON::Logger::Log(0, "Error Sending to Server. Code: %d", 5);
  ASSERT_EQ(m_stream->pieces.size(), 5u);
  EXPECT_EQ(m_stream->pieces[0], "[");
  // ctime's fixed 24-character form, its line feed dropped.
  EXPECT_TRUE(std::regex_match(
      m_stream->pieces[1],
      std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}")))
      << m_stream->pieces[1];
  EXPECT_EQ(m_stream->pieces[2], "] ");
  EXPECT_EQ(m_stream->pieces[3], "Error Sending to Server. Code: 5");
  EXPECT_EQ(m_stream->pieces[4], "\r\n");
}

TEST_F(LoggerTest, EveryStreamGetsTheLineInRegistrationOrder) {
  RecordingStream* second = new RecordingStream();
  VLKCOMMON::Logger::AddOutputStream(
      Common::shared_ptr<Common::OutputStream>(second));
  VLKCOMMON::Logger::Log(0, "x");
  EXPECT_EQ(m_stream->Joined(), "x\r\n");
  EXPECT_EQ(second->Joined(), "x\r\n");
  VLKCOMMON::Logger::RemoveAllOutputStreams();
  VLKCOMMON::Logger::Log(0, "y");  // written nowhere, and nothing breaks
}

TEST_F(LoggerTest, MessageBeyondTheFormatBufferIsWrittenWhole) {
  const std::string big(VLKCOMMON::Logger::kFormatBufferSize + 100, 'q');
  VLKCOMMON::Logger::Log(0, "<%s>", big.c_str());
  EXPECT_EQ(m_stream->Joined(), "<" + big + ">\r\n");
}

TEST_F(LoggerTest, HexDumpOfNothingIsHeaderAndRule) {
  VLKCOMMON::Logger::HexDump(0, nullptr, 0);
  EXPECT_EQ(m_stream->Joined(),
            "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F "
            "0123456789ABCDEF\n\r\n"
            "      ------------------------------------------------"
            "----------------\n\r\n");
}

TEST_F(LoggerTest, HexDumpRowsLineUpTheirCharacters) {
  unsigned char bytes[20];
  for (int i = 0; i < 20; ++i) bytes[i] = static_cast<unsigned char>('A' + i);
  bytes[1] = 0x00;
  bytes[2] = 0x7F;
  VLKCOMMON::Logger::HexDump(0, bytes, sizeof bytes);
  const std::string all = m_stream->Joined();
  const std::string row0 =
      " 000  41 00 7F 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 A..DEFGHIJKLMNOP\r\n";
  const std::string row1 = " 010  51 52 53 54" + std::string(37, ' ') + "QRST\r\n";
  EXPECT_NE(all.find(row0 + row1), std::string::npos) << all;
  EXPECT_EQ(all.substr(all.size() - row1.size()), row1);
  // Rows at a level above the current one are not written at all.
  m_stream->pieces.clear();
  VLKCOMMON::Logger::HexDump(1, bytes, sizeof bytes);
  EXPECT_TRUE(m_stream->pieces.empty());
}

TEST_F(LoggerTest, LinesOfThreadsNeverInterleave) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) VLKCOMMON::Logger::Log(0, "t%d-%d", t, i);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::vector<std::string>& pieces = m_stream->pieces;
  ASSERT_EQ(pieces.size(), 2u * kThreads * kLines);
  for (size_t i = 0; i < pieces.size(); i += 2) {
    EXPECT_EQ(pieces[i][0], 't');
    EXPECT_EQ(pieces[i + 1], "\r\n");
  }
}

}  // namespace
