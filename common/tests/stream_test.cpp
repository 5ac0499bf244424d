#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/scratch_dir.h"

#include "common/input_stream.h"
#include "common/output_stream.h"

namespace {

using Common::InputStream;

using qmvlk_test::TempDir;

using qmvlk_test::ReadAll;

using qmvlk_test::WriteAll;

// Bytes 0..250 repeated, zero bytes included, so misplaced or lost chunks
// show up as wrong content rather than as equal-looking text.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i % 251);
  return s;
}

void Write(Common::OutputStream& out, const std::string& s) {
  out.write(s.data(), static_cast<uint32_t>(s.size()));
}

// --- memory output stream ------------------------------------------------

struct BufferCase {
  const char* name;
  std::vector<size_t> writes;  // byte counts written in turn
  int flushAfter;              // flush after this many writes (-1: never)
};

TEST(OutputStreamToBuffer, CollectsWritesAcrossChunksAndFlushes) {
  const BufferCase cases[] = {
      {"nothing", {}, -1},
      {"empty write", {0}, -1},
      {"one full chunk", {8192}, -1},
      {"full chunk then more", {8192, 5}, -1},
      {"just below a chunk then over", {8191, 2}, -1},
      {"three then flush then three", {3, 3}, 1},
      {"several chunks in one write", {8192 * 3 + 17}, -1},
      {"flush between chunked writes", {10000, 20000, 1}, 2},
      {"flush at the start", {0, 9000}, 0},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.name);
    Common::OutputStreamToBuffer out;
    std::string expected;
    size_t offset = 0;
    for (size_t i = 0; i < c.writes.size(); ++i) {
      if (static_cast<int>(i) == c.flushAfter) out.flush();
      const std::string piece = Pattern(offset + c.writes[i]).substr(offset);
      offset += c.writes[i];
      Write(out, piece);
      expected += piece;
      EXPECT_EQ(out.size(), expected.size());
    }
    EXPECT_EQ(out.isEmpty(), expected.empty());
    EXPECT_EQ(out.getBuffer(), expected);
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_EQ(std::string(out.getData(), out.size()), expected);
    EXPECT_EQ(out.getData()[out.size()], '\0');
    // Writing after the content was joined appends behind it.
    Write(out, "tail");
    EXPECT_EQ(out.getBuffer(), expected + "tail");
  }
}

TEST(OutputStreamToBuffer, ReadCopiesFromOffsetAndPadsWithBlanks) {
  Common::OutputStreamToBuffer out;
  const std::string content = Pattern(8192 + 100);
  Write(out, content);

  struct ReadCase {
    uint32_t offset, count, copied;
  } const cases[] = {
      {0, 10, 10},          // head
      {8190, 4, 4},         // across the chunk boundary
      {8192 + 90, 16, 10},  // only what remains, rest stays blank
      {8192 + 100, 8, 0},   // exactly at the end
      {9000, 8, 0},         // past the end
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.offset);
    std::string dest(c.count, 'X');
    EXPECT_EQ(out.read(c.offset, dest.data(), c.count), c.copied);
    std::string want = content.substr(std::min<size_t>(c.offset, content.size()), c.copied);
    want.resize(c.count, ' ');
    EXPECT_EQ(dest, want);
  }
  EXPECT_EQ(out.getBuffer(), content);  // reading consumed nothing
}

TEST(OutputStreamToBuffer, ClearDiscardsEverything) {
  Common::OutputStreamToBuffer out;
  Write(out, Pattern(20000));
  out.flush();
  Write(out, "more");
  out.clear();
  EXPECT_EQ(out.size(), 0u);
  EXPECT_TRUE(out.isEmpty());
  EXPECT_EQ(out.getBuffer(), "");
  Write(out, "again");
  EXPECT_EQ(out.getBuffer(), "again");
}

// --- console output stream -----------------------------------------------

// Runs body with standard output sent to a file and returns what it wrote.
template <typename Body>
std::string CaptureStdout(const TempDir& dir, Body body) {
  const std::string path = dir.file("stdout");
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  body();
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return ReadAll(path);
}

TEST(OutputStreamToConsole, PrintsTheDataAsTextUpToItsFirstZeroByte) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  Common::OutputStreamToConsole console;
  const char withZero[] = {'a', 'b', '\0', 'c', 'd'};
  const char unterminated[] = {'x', 'y', 'z'};
  const std::string got = CaptureStdout(dir, [&] {
    console.write(withZero, 5);          // the text ends at the zero byte
    console.write("\0ef", 3);            // an empty text prints nothing
    console.write(unterminated, 3);      // no terminator: never past count
    console.write("ignored", 0);
  });
  EXPECT_EQ(got, "ab" + std::string("xyz"));
}

// --- file output stream --------------------------------------------------

TEST(OutputStreamToFile, AppendKeepsOldContentTruncateStartsEmpty) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("out.bin");
  WriteAll(path, "old");
  {
    Common::OutputStreamToFile out(path, true);
    ASSERT_TRUE(out.isOpen());
    Write(out, std::string("+n\0w", 4));
    // Each write is flushed: visible before the stream closes.
    EXPECT_EQ(ReadAll(path), std::string("old+n\0w", 7));
  }
  {
    Common::OutputStreamToFile out(path, false);
    Write(out, "new");
    out.close();
    EXPECT_FALSE(out.isOpen());
    Write(out, "after close");  // ignored
  }
  EXPECT_EQ(ReadAll(path), "new");
}

TEST(OutputStreamToFile, FailedOpenWritesNothing) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  Common::OutputStreamToFile out(dir.file("missing/dir/file"), false);
  EXPECT_FALSE(out.isOpen());
  Write(out, "lost");
  EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

TEST(OutputStreamToFile, AWriteThatDoesNotReachTheFileFailsTheClose) {
  // /dev/full opens and refuses every write (no space left).
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Common::OutputStreamToFile full("/dev/full", false);
  ASSERT_TRUE(full.isOpen());
  EXPECT_FALSE(full.failed());
  Write(full, "report bytes");
  EXPECT_TRUE(full.failed());
  EXPECT_FALSE(full.close());

  TempDir dir;
  ASSERT_TRUE(dir.ok());
  Common::OutputStreamToFile good(dir.file("ok.bin"), false);
  Write(good, "whole");
  EXPECT_FALSE(good.failed());
  EXPECT_TRUE(good.close());
}

// --- file input stream ---------------------------------------------------

std::vector<std::string> ReadLines(InputStream& in) {
  std::vector<std::string> lines;
  while (!in.isEOF()) {
    std::string line;
    in.readLine(line);
    lines.push_back(line);
  }
  return lines;
}

struct LineCase {
  const char* content;
  std::vector<std::string> fileLines;    // file and console forms
  std::vector<std::string> bufferLines;  // memory form
};

const LineCase kLineCases[] = {
    {"ab\ncd", {"ab", "cd"}, {"ab", "cd"}},
    {"ab\ncd\n", {"ab", "cd", ""}, {"ab", "cd"}},
    {"x\n\ry", {"x", "y"}, {"x", "y"}},
    {"x\r\ny", {"x", "y"}, {"x\r", "y"}},
    {"a\rb\n\n", {"ab", "", ""}, {"a\rb", ""}},
    {"\n", {"", ""}, {""}},
    {"", {""}, {}},  // end of file shows only after a read
};

TEST(InputStreamFromFile, ReadsLinesDroppingCarriageReturns) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.content)));
    const std::string path = dir.file("lines.txt");
    WriteAll(path, c.content);
    Common::InputStreamFromFile in(path);
    ASSERT_TRUE(in.isOpen());
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < c.fileLines.size(); ++i) {
      in.readLine(line);
      lines.push_back(line);
    }
    EXPECT_EQ(lines, c.fileLines);
    EXPECT_TRUE(in.isEOF());
    line = "unchanged";
    in.readLine(line);
    EXPECT_EQ(line, "unchanged");
  }
}

TEST(InputStreamFromFile, ReadBufferReadsFilesLargerThanAChunk) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("big.bin");
  const std::string content = Pattern(3 * 65536 + 123);
  WriteAll(path, content);
  Common::InputStreamFromFile in(path);
  ASSERT_TRUE(in.isOpen());
  std::string all;
  in >> InputStream::readBuffer >> all;
  EXPECT_EQ(all.size(), content.size());
  EXPECT_EQ(all, content);
  EXPECT_TRUE(in.isEOF());
  all = "unchanged";
  in >> all;
  EXPECT_EQ(all, "unchanged");
}

TEST(InputStreamFromFile, ReadBufferReadsFifosAndProcFiles) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string fifo = dir.file("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string content = Pattern(100000);
  std::thread writer([&] {
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (fd < 0) return;
    size_t done = 0;
    while (done < content.size()) {
      const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(fd);
  });
  std::string fromFifo;
  {
    Common::InputStreamFromFile in(fifo);
    ASSERT_TRUE(in.isOpen());
    in >> fromFifo;
  }
  writer.join();
  EXPECT_EQ(fromFifo, content);

  // /proc files report a size of 0 but have content.
  Common::InputStreamFromFile proc("/proc/self/status");
  ASSERT_TRUE(proc.isOpen());
  std::string status;
  proc >> status;
  EXPECT_NE(status.find("Pid:"), std::string::npos);
}

TEST(InputStreamFromFile, MissingFileIsNotOpenAndAtEnd) {
  Common::InputStreamFromFile in("/nonexistent/qmvlk/file");
  EXPECT_FALSE(in.isOpen());
  EXPECT_TRUE(in.isEOF());
  std::string out = "unchanged";
  in.readBuffer(out);
  in.readLine(out);
  EXPECT_EQ(out, "unchanged");
  in.readChar(out);
  EXPECT_EQ(out, "");
}

TEST(InputStreamFromFile, ReadErrorEndsInput) {
  // A directory opens for reading, but every read fails; the reads must
  // end instead of waiting forever for an end of file that never comes.
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  Common::InputStreamFromFile in(dir.file(""));
  ASSERT_TRUE(in.isOpen());
  std::string line = "x";
  in.readLine(line);
  EXPECT_EQ(line, "");
  EXPECT_TRUE(in.isEOF());
  std::string all = "unchanged";
  in >> all;
  EXPECT_EQ(all, "unchanged");
}

TEST(InputStreamFromFile, ReadersSwitchThroughExtraction) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  const std::string path = dir.file("mixed.txt");
  WriteAll(path, "first\nxyz\nrest\nof it");
  Common::InputStreamFromFile in(path);
  std::string line, c1, c2, rest;
  in >> InputStream::readLine >> line >> InputStream::readChar >> c1 >> c2 >>
      InputStream::readBuffer >> rest;
  EXPECT_EQ(line, "first");
  EXPECT_EQ(c1, "x");
  EXPECT_EQ(c2, "y");
  EXPECT_EQ(rest, "z\nrest\nof it");
}

// --- memory input stream -------------------------------------------------

TEST(InputStreamFromBuffer, ReadsLinesKeepingCarriageReturnBeforeNewline) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.content)));
    Common::InputStreamFromBuffer in(c.content);
    EXPECT_TRUE(in.isOpen());
    EXPECT_EQ(ReadLines(in), c.bufferLines);
    std::string line = "unchanged";
    in.readLine(line);
    EXPECT_EQ(line, "unchanged");
  }
}

TEST(InputStreamFromBuffer, CharAndBufferReadsConsumeFromTheFront) {
  Common::InputStreamFromBuffer in(std::string("a\0bc", 4));
  std::string c;
  in.readChar(c);
  EXPECT_EQ(c, "a");
  in.readChar(c);
  EXPECT_EQ(c, std::string(1, '\0'));
  std::string rest;
  in >> rest;  // the default reader takes the whole rest
  EXPECT_EQ(rest, "bc");
  EXPECT_TRUE(in.isEOF());
  in.readChar(c);
  EXPECT_EQ(c, "");
  rest = "unchanged";
  in >> rest;
  EXPECT_EQ(rest, "unchanged");
}

// --- console input stream ------------------------------------------------

// Runs body with standard input reading the given bytes from a pipe.
template <typename Body>
void WithStdin(const std::string& content, Body body) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], content.data(), content.size()),
            static_cast<ssize_t>(content.size()));
  close(fds[1]);
  const int saved = dup(STDIN_FILENO);
  dup2(fds[0], STDIN_FILENO);
  close(fds[0]);
  clearerr(stdin);
  body();
  dup2(saved, STDIN_FILENO);
  close(saved);
  clearerr(stdin);
}

TEST(InputStreamFromConsole, ReadsLinesCharsAndRestFromStandardInput) {
  WithStdin("one\r\ntwo\nrest\nof input", [] {
    Common::InputStreamFromConsole in;
    EXPECT_TRUE(in.isOpen());
    std::string line, c, rest;
    in >> InputStream::readLine >> line;
    EXPECT_EQ(line, "one");
    in >> InputStream::readChar >> c;
    EXPECT_EQ(c, "t");
    in >> InputStream::readLine >> line;
    EXPECT_EQ(line, "wo");
    in >> InputStream::readBuffer >> rest;  // a pipe: read to its end
    EXPECT_EQ(rest, "rest\nof input");
  });
  WithStdin("", [] {
    Common::InputStreamFromConsole in;
    std::string c = "unchanged";
    in.readChar(c);
    EXPECT_EQ(c, "");
    EXPECT_TRUE(in.isEOF());
  });
}

}  // namespace
