#include <deque>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/debug_log.h"
#include "common/output_stream.h"
#include "common/shared_ptr.h"

namespace {

using Common::DebugLog;

// What a recording stream saw: one entry per write call.
struct Record {
  std::vector<std::string> pieces;
  bool destroyed = false;

  std::string text() const {
    std::string all;
    for (const std::string& p : pieces) all += p;
    return all;
  }
  // The message lines without their "[time] " prefix; a line without a
  // well-formed prefix is kept whole, so it shows up as a mismatch.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    const std::string all = text();
    size_t start = 0;
    while (start < all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(start, end - start);
      const bool stamped = line.size() >= 22 && line[0] == '[' &&
                           IsTimeText(line.substr(1, 19)) &&
                           line.compare(20, 2, "] ") == 0;
      out.push_back(stamped ? line.substr(22) : line);
      start = end + 1;
    }
    return out;
  }

  static bool IsTimeText(const std::string& s) {
    static const std::regex time(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
    return std::regex_match(s, time);
  }
};

class RecordingStream : public Common::OutputStream {
 public:
  explicit RecordingStream(Record& record) : m_record(record) {}
  ~RecordingStream() override { m_record.destroyed = true; }
  void write(const void* data, const uint32_t& count) override {
    m_record.pieces.emplace_back(static_cast<const char*>(data), count);
  }

 private:
  Record& m_record;
};

class DebugLogTest : public testing::Test {
 protected:
  void TearDown() override {
    DebugLog::Resume();
    DebugLog::RemoveAllOutputStreams();
  }
  // Records outlive the streams: the log releases its streams in TearDown.
  Record& NewRecord() { return m_records.emplace_back(); }
  Record& Register(int mask) {
    Record& record = NewRecord();
    DebugLog::AddOutputStream(
        mask, Common::shared_ptr<Common::OutputStream>(new RecordingStream(record)));
    return record;
  }

 private:
  std::deque<Record> m_records;
};

// A pointer that crashes the process if the log ever formats it.
const char* const kPoison = reinterpret_cast<const char*>(16);

TEST_F(DebugLogTest, InactiveLogFormatsNothing) {
  EXPECT_FALSE(DebugLog::IsActive());
  DebugLog::PrintfMask(0xFFFF, "%s", kPoison);
  DebugLog::Printf("%s", kPoison);
  DebugLog::HexDump(0xFFFF, kPoison, 100);

  Record& record = Register(1);
  EXPECT_TRUE(DebugLog::IsActive());
  DebugLog::Suspend();
  EXPECT_FALSE(DebugLog::IsActive());
  DebugLog::Printf("%s", kPoison);
  DebugLog::Write(1, "suspended", true, true);
  DebugLog::HexDump(1, kPoison, 100);
  EXPECT_TRUE(record.pieces.empty());

  DebugLog::Resume();  // the stream stayed registered
  DebugLog::Printf("back %d", 1);
  EXPECT_EQ(record.messages(), std::vector<std::string>{"back 1"});
}

TEST_F(DebugLogTest, WritesEachPieceAsOneCallWithTheSameTimeForAllStreams) {
  Record& a = Register(1);
  Record& b = Register(3);
  DebugLog::Printf("value %d of %s", 42, "x");
  DebugLog::Write(2, "plain", false, false);  // reaches b only
  DebugLog::Write(1, "stamp only", true, false);

  ASSERT_EQ(a.pieces.size(), 5u + 4u);
  EXPECT_EQ(a.pieces[0], "[");
  EXPECT_TRUE(Record::IsTimeText(a.pieces[1])) << a.pieces[1];
  EXPECT_EQ(a.pieces[2], "] ");
  EXPECT_EQ(a.pieces[3], "value 42 of x");
  EXPECT_EQ(a.pieces[4], "\n");
  EXPECT_EQ(a.pieces[8], "stamp only");

  ASSERT_EQ(b.pieces.size(), 5u + 1u + 4u);
  EXPECT_EQ(b.pieces[1], a.pieces[1]);
  EXPECT_EQ(b.pieces[5], "plain");
}

TEST_F(DebugLogTest, RoutesByCommonCategoryBits) {
  struct Case {
    int streamMask;
    uint32_t messageMask;
    bool delivered;
  } const cases[] = {
      {0x0001, 0x0001, true},  {0x0001, 0x1FFF, true},
      {0x0001, 0x0004, false}, {0x0001, 0x2000, false},
      {0x0004, 0x1004, true},  {0x0010, 0x10F0, true},
      {0x2000, 0x1FFF, false}, {0x0000, 0xFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.streamMask << " "
                                    << c.messageMask);
    Record& record = Register(c.streamMask);
    DebugLog::PrintfMask(c.messageMask, "m");
    EXPECT_EQ(record.messages().size(), c.delivered ? 1u : 0u);
    DebugLog::RemoveAllOutputStreams();
  }
}

TEST_F(DebugLogTest, StreamRegisteredTwiceGetsEachMessageTwice) {
  Record& record = NewRecord();
  Common::shared_ptr<Common::OutputStream> stream(new RecordingStream(record));
  DebugLog::AddOutputStream(1, stream);
  DebugLog::AddOutputStream(1, stream);
  DebugLog::Printf("twice");
  EXPECT_EQ(record.messages(), (std::vector<std::string>{"twice", "twice"}));
}

TEST_F(DebugLogTest, LongMessagesAreWrittenWhole) {
  Record& record = Register(1);
  for (size_t length : {2046u, 2047u, 2048u, 2049u, 100000u}) {
    SCOPED_TRACE(length);
    record.pieces.clear();
    const std::string body(length - 4, 'q');
    DebugLog::Printf("<%s%02d>", body.c_str(), 7);
    ASSERT_EQ(record.messages().size(), 1u);
    EXPECT_EQ(record.messages()[0], "<" + body + "07>");
  }
}

TEST_F(DebugLogTest, HexDumpRowsLineUpUnderTheHeader) {
  Record& record = Register(1);
  const std::string header =
      "      00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 0123456789ABCDEF";
  const std::string rule = "      " + std::string(64, '-');

  DebugLog::HexDump(1, "", 0);
  DebugLog::HexDump(1, "ignored", -3);
  EXPECT_EQ(record.messages(),
            (std::vector<std::string>{header, rule, header, rule}));

  record.pieces.clear();
  const unsigned char bytes[20] = {'A', 'b', ' ', '~', 0x7F, 0x00, 0x1F, 0xFF,
                                   '0', '1', '2', '3', '4',  '5',  '6',  '7',
                                   'x', 0x80, 'y', '\n'};
  DebugLog::HexDump(1, bytes, 20);
  const std::vector<std::string> lines = record.messages();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2],
            " 000  41 62 20 7E 7F 00 1F FF 30 31 32 33 34 35 36 37 Ab ~....01234567");
  EXPECT_EQ(lines[3], " 010  78 80 79 0A " + std::string(36, ' ') + "x.y.");
  EXPECT_EQ(lines[2].find("Ab"), header.find("0123"));
  EXPECT_EQ(lines[3].find("x.y."), header.find("0123"));
}

TEST_F(DebugLogTest, HexDumpFourDigitOffsetLosesTheLastBlank) {
  Record& record = Register(1);
  std::vector<unsigned char> bytes(0x1000 + 16, 'z');
  DebugLog::HexDump(1, bytes.data(), static_cast<int32_t>(bytes.size()));
  const std::vector<std::string> lines = record.messages();
  ASSERT_EQ(lines.size(), 2u + 0x1000 / 16 + 1);
  std::string hex = " 1000 ";
  for (int i = 0; i < 16; ++i) hex += " 7A";
  EXPECT_EQ(lines.back(), hex + std::string(16, 'z'));
  EXPECT_EQ(lines.back().size(), 54u + 16u);
}

TEST_F(DebugLogTest, RemoveAllReleasesStreamsHeldOnlyByTheLog) {
  Record& mine = NewRecord();
  Common::shared_ptr<Common::OutputStream> kept(new RecordingStream(mine));
  DebugLog::AddOutputStream(1, kept);
  Record& logs = Register(1);
  DebugLog::RemoveAllOutputStreams();
  EXPECT_TRUE(logs.destroyed);
  EXPECT_FALSE(mine.destroyed);
  EXPECT_EQ(kept.use_count(), 1u);
  EXPECT_FALSE(DebugLog::IsActive());
  DebugLog::Printf("after");
  EXPECT_TRUE(mine.pieces.empty());
}

TEST_F(DebugLogTest, LogStreamWritesCountedTextAsOneMessage) {
  Record& record = Register(1);
  Common::OutputStreamToLog toLog;
  const char unterminated[] = {'a', 'b', 'c'};
  toLog.write(unterminated, 3);
  toLog.write("cut\0here", 8);
  toLog.write("longer text", 6);
  EXPECT_EQ(record.messages(),
            (std::vector<std::string>{"abc", "cut", "longer"}));
}

TEST_F(DebugLogTest, LinesOfConcurrentThreadsNeverInterleave) {
  Record& record = Register(1);  // written only under the log's lock
  constexpr int kThreads = 4, kLines = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) DebugLog::Printf("thread %d line %d", t, i);
    });
  }
  for (std::thread& th : threads) th.join();
  const std::vector<std::string> lines = record.messages();
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    int t = -1, i = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    EXPECT_EQ(i, next[t]++);  // each thread's lines whole and in order
  }
}

}  // namespace
