// Flashes and report files that go wrong, as a user meets them: the built
// qmvlkcli on copies of flash-lab, drive-flash-lab and sep-flash-lab (and
// report-lab for the report files). A bad image is refused before anything
// is read or sent, quickly and in little memory; a flash whose controller
// stays paused, or whose device refused a cut image after it, never ends "Done."; a
// report that could not be written whole leaves the old file as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>

#include "cli/tests/command_server.h"
#include "cli/tests/diagnostics_tool_fixture.h"
#include "common/tests/scratch_dir.h"

namespace {

using nlohmann::json;
using qmvlk_test::BlockField;
using qmvlk_test::BmicOpcode;
using qmvlk_test::Sent;

// How a run went: its exit status, what it printed, its wall time and the
// peak memory of the process.
struct Measured {
  int status = -1;
  std::string output;
  double seconds = 0;
  long peakKilobytes = 0;
};

// Limits the child runs under.
struct Limits {
  rlim_t fileSize = RLIM_INFINITY;  // bytes
  rlim_t addressSpace = RLIM_INFINITY;  // bytes
  bool withoutFileAccessOverride = false;  // root reads only what its mode allows
};

// What a refusal may add to the peak memory of a plain run, in kilobytes:
// a few megabytes, never the image a package or a device would ask for.
constexpr long kFewMegabytes = 8 * 1024;

// The text with every run of blanks and line ends as one blank: messages
// are wrapped to the terminal's width.
std::string Flat(const std::string& text) {
  std::string flat;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t';
    if (blank && !flat.empty() && flat.back() == ' ') continue;
    flat.push_back(blank ? ' ' : c);
  }
  return flat;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FlashRefusalsTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {}

  void AddFault(int controller, const json& fault) {
    json lab = Saved();
    lab["controllers"][controller]["faults"].push_back(fault);
    Save(lab);
  }

  // Runs qmvlkcli with args in the scratch directory under limits; the
  // child's resource use is read from wait4.
  Measured Measure(const std::vector<std::string>& args, const Limits& limits = {},
                   const char* program = QMVLKCLI_PATH) {
    const std::string out = m_dir.file("measured.txt");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      const int null = ::open("/dev/null", O_RDONLY);
      ::dup2(null, 0);
      ::setenv("QMVLK_SIMULATION", m_topology.c_str(), 1);
      ::unsetenv("QMVLK_SIMULATION_LOG");
      ::unsetenv("OZTCLI");
      if (::chdir(m_dir.path().c_str()) != 0) ::_exit(126);
      if (limits.fileSize != RLIM_INFINITY) {
        const rlimit limit{limits.fileSize, limits.fileSize};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      if (limits.addressSpace != RLIM_INFINITY) {
        const rlimit limit{limits.addressSpace, limits.addressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
      }
      ::signal(SIGXFSZ, SIG_DFL);
      if (limits.withoutFileAccessOverride) {
        // CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH
        ::prctl(PR_CAPBSET_DROP, 1, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, 2, 0, 0, 0);
      }
      // A run that waits for ever is ended after a minute.
      ::alarm(60);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(program));
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      ::execv(program, argv.data());
      ::_exit(127);
    }
    Measured measured;
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    measured.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    measured.peakKilobytes = usage.ru_maxrss;
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    measured.output = ReadAll(out);
    return measured;
  }

  // A plain show on the same copy: what any run of this build costs in
  // memory and time (a sanitizer build starts far larger and slower), so a
  // refusal is bounded by what it adds to that.
  const Measured& Baseline() {
    if (!m_baseline) m_baseline = Measure({"ctrl", "slot=0", "show"});
    return *m_baseline;
  }

  json Controller(int index) const { return Saved()["controllers"][index]; }
  json Sep(int controller, std::size_t enclosure) const {
    return Saved()["controllers"][controller]["enclosures"][enclosure]["sep"];
  }
  std::vector<std::uint32_t> Sends(int opcode) const {
    std::vector<std::uint32_t> blocks;
    for (const Sent& s : m_sent)
      if (BmicOpcode(s) == opcode) blocks.push_back(BlockField(s));
    return blocks;
  }

  std::optional<Measured> m_baseline;
};

// ---- Bad images -------------------------------------------------------------

TEST_F(FlashRefusalsTest, EveryBadImageIsRefusedQuicklyInLittleMemoryWithNothingFlashed) {
  Use("flash-lab.json");
  CopyImage("ctrl-170.bin");
  const std::string good = ReadAll(m_dir.file("ctrl-170.bin"));
  auto write = [&](const std::string& name, const std::string& bytes) {
    qmvlk_test::WriteFile(m_dir.file(name), bytes);
  };
  write("empty.bin", "");
  write("header.bin", good.substr(0, 64));
  write("body.bin", good.substr(0, 30000));
  std::string flipped = good;
  flipped[20000] ^= 0x5A;
  write("checksum.bin", flipped);
  CopyImage("hpd9.bin", "model.bin");
  std::filesystem::create_directory(m_dir.file("directory.bin"));
  ASSERT_EQ(::mkfifo(m_dir.file("fifo.bin").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", m_dir.file("zero.bin"));
  std::ofstream(m_dir.file("sparse.bin")).close();
  std::filesystem::resize_file(m_dir.file("sparse.bin"), 2ull << 30);
  std::filesystem::create_directory(m_dir.file("my images"));
  write("my images/bad image.bin", good.substr(0, 30000));
  CopyImage("ctrl-170.bin", "unreadable.bin");
  ::chmod(m_dir.file("unreadable.bin").c_str(), 0);

  const char* kRefused = "This command did not complete properly";
  const char* kNotRegular = "Invalid parameters.  Regular file does not exist.";
  const struct {
    const char* kind;
    const char* file;
    const char* message;
    bool sent;  // the image reached the controller, which refused it
  } kCases[] = {
      {"empty", "empty.bin", "Invalid parameters. file cannot be opened.", false},
      {"a file of the system whose length reads 0", "/proc/self/status",
       "Invalid parameters. file cannot be opened.", false},
      {"truncated header", "header.bin", kRefused, true},
      {"truncated body", "body.bin", kRefused, true},
      {"wrong checksum", "checksum.bin", kRefused, true},
      {"wrong model", "model.bin", kRefused, true},
      {"directory", "directory.bin", kNotRegular, false},
      {"FIFO", "fifo.bin", kNotRegular, false},
      {"symbolic link to /dev/zero", "zero.bin", kNotRegular, false},
      {"2 GB sparse file",
       "sparse.bin",
       "Invalid parameters. file sparse.bin is too large for the controller: 2147483648 bytes, of at most 1073725440.",
       false},
      {"spaces in the path", "my images/bad image.bin", kRefused, true},
      {"missing", "missing.bin", kNotRegular, false},
      {"unreadable", "unreadable.bin", "Invalid parameters. file cannot be opened.", false},
  };
  const json before = Controller(0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind);
    Limits limits;
    limits.withoutFileAccessOverride = true;
    const Measured run = Measure({"ctrl", "slot=0", "flash", std::string("file=") + c.file}, limits);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(Flat(run.output).find(Flat(c.message)), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Done."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ATTR_NAME_"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Flashing in progress...") != std::string::npos, c.sent) << run.output;
    // The command failure alone, no line of the failing command's status.
    EXPECT_EQ(run.output.find("Status:"), std::string::npos) << run.output;
    const json after = Controller(0);
    EXPECT_EQ(after["firmwareVersion"], before["firmwareVersion"]);
    EXPECT_FALSE(after["information"]["flash"].contains("pendingVersion")) << after["information"].dump();
    EXPECT_FALSE(after["information"].value("backgroundActivity", json::object()).value("paused", false));
    // A refusal the tool makes costs no reading of the file.
    EXPECT_LT(run.seconds, Baseline().seconds + 2.0);
    EXPECT_LT(run.peakKilobytes, Baseline().peakKilobytes + kFewMegabytes);
  }
}

// A component package whose count records each name bytes 0 to size of
// the package itself: every record overlaps the others.
std::string OverlappingPackage(std::size_t size, std::uint32_t count) {
  std::string bytes(size, '\x5A');
  const auto put = [&bytes](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  };
  put(56, static_cast<std::uint32_t>(size));
  put(68, count);
  for (std::uint32_t i = 0; i < count; ++i) {
    put(76 + 20 * i + 4, 0);
    put(76 + 20 * i + 8, static_cast<std::uint32_t>(size));
  }
  return bytes;
}

// A component package of size bytes whose one record names bytes 0 to
// twice its size: outside the package, it does not unpack.
std::string OutsidePackage(std::size_t size) {
  std::string bytes = OverlappingPackage(size, 1);
  for (int i = 0; i < 4; ++i) bytes[76 + 8 + i] = static_cast<char>(((2 * size) >> (8 * i)) & 0xFF);
  return bytes;
}

// An S-record line of the given type, address and data, with its
// checksum (or with checksum ^ flip).
std::string Record(char type, const std::string& address, const std::string& data, int flip = 0) {
  std::string body = address + data;
  unsigned sum = static_cast<unsigned>(body.size() + 1);
  for (const char c : body) sum += static_cast<unsigned char>(c);
  static const char kHex[] = "0123456789ABCDEF";
  std::string line = std::string("S") + type;
  const auto hex = [&line](unsigned value) {
    line.push_back(kHex[(value >> 4) & 0xF]);
    line.push_back(kHex[value & 0xF]);
  };
  hex(static_cast<unsigned>(body.size() + 1));
  for (const char c : body) hex(static_cast<unsigned char>(c));
  hex((~sum & 0xFF) ^ static_cast<unsigned>(flip));
  return line + "\r\n";
}

// A file that is no image, or a package whose records overlap, is refused
// before the start line; an image the file holds goes to the operation (a
// package that does not unpack as it was read),
// whose refusal follows the start line: zero bytes and blanks, S-record
// text that does not read or that begins with a line break, binary for the
// SEP that takes text. Nothing changes on the device either way.
TEST_F(FlashRefusalsTest, EveryBadImageIsRefusedByTheToolOrByTheOperationOnDrivesAndSeps) {
  const std::string header = Record('0', std::string(2, '\0'), "CVX EPS 12G 3.10");
  const std::string data = Record('3', std::string(4, '\0'), std::string(32, '\x11'));
  const std::string end = Record('7', std::string(4, '\0'), "");
  std::string cut = data.substr(0, data.size() - 6) + "\r\n";
  std::string overCount = data;
  overCount[2] = 'F';  // a count past the end of the text
  std::string nonHex = data;
  nonHex[12] = 'G';
  const struct {
    const char* file;
    std::string bytes;  // empty: made below
  } kFiles[] = {
      {"zero.bin", std::string(4096, '\0')},
      {"blank.bin", std::string(2048, ' ') + std::string(2048, '\0')},
      {"pk200.bin", OverlappingPackage(1u << 20, 200)},
      // A package whose one record reaches past the file: it does not unpack.
      {"pkout.bin", OutsidePackage(4096)},
      {"checksum.txt", header + Record('3', std::string(4, '\0'), std::string(32, '\x11'), 0x01) + end},
      {"garbage.txt", header + data + "this is no record\r\n" + end},
      {"nonhex.txt", header + nonHex + end},
      {"cut.txt", header + cut + end},
      {"count.txt", header + data + overCount},
      {"crlf.txt", "\r\n" + header + data + end},
      {"one.bin", "\x5A"},
  };
  for (const auto& f : kFiles) qmvlk_test::WriteFile(m_dir.file(f.file), f.bytes);
  ASSERT_EQ(::mkfifo(m_dir.file("fifo.bin").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", m_dir.file("devzero.bin"));
  std::filesystem::create_directory(m_dir.file("directory.bin"));
  qmvlk_test::WriteFile(m_dir.file("empty.bin"), "");
  CopyImage("hpd9.bin");
  CopyImage("sep-m7.bin");

  const char* kFailed = "Error: This command did not complete properly.";
  const char* kOverlap = "Invalid parameters. file pk200.bin holds a component package whose components overlap";
  const char* kNotRegular = "Invalid parameters.  Regular file does not exist.";
  const char* kRefusedAfter = "Error: The SEP refused the image when it was to activate it";
  // Taken in one whole piece, refused on the command after it.
  const char* kRefusedAtEnd = "refused the image when it was to activate it (a cut or foreign image)";
  const std::string drive = "ctrl slot=0 pd 1I:1:1 flash immediate=enable forced file=";
  const std::string deferredDrive = "ctrl slot=0 pd 1I:1:1 flash forced file=";
  const std::string sep = "ctrl slot=0 sep 15872 flash forced file=";
  const std::string textSep = "ctrl slot=0 sep 15875 flash immediate=enable forced file=";
  const struct {
    const char* lab;
    std::string command;
    const char* message;
    bool started;  // the image reached the operation
  } kCases[] = {
      // Sent as it is: the drive itself refuses an image of zero bytes and
      // blanks.
      {"drive-flash-lab.json", drive + "zero.bin", kRefusedAtEnd, true},
      {"drive-flash-lab.json", drive + "blank.bin", kRefusedAtEnd, true},
      {"drive-flash-lab.json", drive + "pk200.bin", kOverlap, false},
      {"drive-flash-lab.json", drive + "pkout.bin", kRefusedAtEnd, true},
      {"drive-flash-lab.json", drive + "fifo.bin", kNotRegular, false},
      {"drive-flash-lab.json", drive + "devzero.bin", kNotRegular, false},
      {"drive-flash-lab.json", drive + "directory.bin", kNotRegular, false},
      {"drive-flash-lab.json", drive + "empty.bin", "Invalid parameters. file cannot be opened.", false},
      {"drive-flash-lab.json", deferredDrive + "zero.bin", kFailed, true},
      // Sent as it is: the SEP itself refuses an image of zero bytes.
      {"sep-flash-lab.json", sep + "zero.bin", kRefusedAtEnd, true},
      {"sep-flash-lab.json", sep + "pk200.bin", kOverlap, false},
      {"sep-flash-lab.json", sep + "pkout.bin", kRefusedAtEnd, true},
      {"sep-flash-lab.json", sep + "fifo.bin", kNotRegular, false},
      // A record goes as it is: the SEP refuses a wrong checksum or digit.
      {"sep-flash-lab.json", textSep + "checksum.txt", kFailed, true},
      {"sep-flash-lab.json", textSep + "nonhex.txt", kFailed, true},
      // Text that ends early (a line that is no record, a record cut short
      // or counted past the end) fails the download before its one command
      // closes: nothing reaches the SEP.
      {"sep-flash-lab.json", textSep + "garbage.txt", kFailed, true},
      {"sep-flash-lab.json", textSep + "cut.txt", kFailed, true},
      {"sep-flash-lab.json", textSep + "count.txt", kFailed, true},
      // The SEP that takes S-record text takes nothing else, and the text
      // from its first byte, as every SEP does: it refuses the rest.
      {"sep-flash-lab.json", textSep + "crlf.txt", kFailed, true},
      {"sep-flash-lab.json", sep + "crlf.txt", kRefusedAfter, true},
      {"sep-flash-lab.json", textSep + "one.bin", kFailed, true},
      {"sep-flash-lab.json", textSep + "sep-m7.bin", kFailed, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Use(c.lab);
    m_baseline.reset();
    const json before = Saved();
    const Measured run = Measure(qmvlk_test::CommandWords(c.command));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(Flat(run.output).find(Flat(c.message)), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Flashing in progress...") != std::string::npos, c.started) << run.output;
    EXPECT_EQ(run.output.find("Done."), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ATTR_"), std::string::npos) << run.output;
    EXPECT_EQ(Saved(), before);
    // Nothing but the image itself is held for a refusal.
    EXPECT_LT(run.peakKilobytes, Baseline().peakKilobytes + kFewMegabytes)
        << run.peakKilobytes;
  }
}

// An unwritten image file, 4,096 zero bytes, goes to each kind of device
// as it is, and the device refuses it itself: the flash fails, the tool
// says so, and the device keeps its firmware.
TEST_F(FlashRefusalsTest, AnImageOfZeroBytesIsRefusedAndNoFirmwareChanges) {
  enum class ImageSend { kWriteBuffer, kDownloadMicrocode, kImageSegment };
  const char* kDriveRefused = "The physical drive refused the image when it was to activate it";
  const char* kSepRefused = "The SEP refused the image when it was to activate it";
  const char* kControllerRefused = "\"ATTR_NAME_STATUS\": \"ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR\"";
  const struct {
    const char* lab;
    std::string command;  // words of qmvlkcli, or of the diagnostics tool after "perform"
    bool diagnosticsTool;
    ImageSend send;  // how the image reaches the device
    const char* refusal;
  } kCases[] = {
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash immediate=enable forced file=zero.bin", false,
       ImageSend::kWriteBuffer, kDriveRefused},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:2 flash immediate=enable forced file=zero.bin", false,
       ImageSend::kWriteBuffer, kDriveRefused},
      {"drive-flash-lab.json",
       "ctrl slot=0 pd 1I:1:2 perform OPERATION_WRITE_FLASH_PHYSICAL_DRIVE image=zero.bin "
       "ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND=3",
       true, ImageSend::kDownloadMicrocode, kDriveRefused},
      {"sep-flash-lab.json", "ctrl slot=0 sep 15872 flash forced file=zero.bin", false, ImageSend::kWriteBuffer,
       kSepRefused},
      {"sep-flash-lab.json", "ctrl slot=0 sep 15872 perform OPERATION_WRITE_FLASH_SEP_FIRMWARE image=zero.bin", true,
       ImageSend::kWriteBuffer, kSepRefused},
      {"flash-lab.json", "ctrl slot=0 perform OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE image=zero.bin", true,
       ImageSend::kImageSegment, kControllerRefused},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Use(c.lab);
    qmvlk_test::WriteFile(m_dir.file("zero.bin"), std::string(4096, '\0'));
    const json before = Saved();
    int status = 0;
    if (c.diagnosticsTool) {
      std::vector<std::string> args;
      std::istringstream words(c.command);
      for (std::string word; words >> word;) args.push_back(word);
      status = Run(args);
    } else {
      status = RunCli(c.command);
    }
    EXPECT_EQ(status, 1) << m_output;
    EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
    EXPECT_NE(Flat(m_output).find(Flat(c.refusal)), std::string::npos) << m_output;
    bool sent = false;
    for (const Sent& s : m_sent) {
      switch (c.send) {
        case ImageSend::kWriteBuffer:
          sent = sent || (s.toDevice && !s.cdb.empty() && s.cdb[0] == 0x3B);
          break;
        case ImageSend::kDownloadMicrocode:
          sent = sent || (s.toDevice && s.cdb.size() == 16 && s.cdb[0] == 0x85 && s.cdb[14] == 0x92);
          break;
        case ImageSend::kImageSegment:
          sent = sent || BmicOpcode(s) == 0xD2;
          break;
      }
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(Saved(), before);
  }
}

// The diagnostics tool reads its image with the command line's reader,
// before it locks the controller: a FIFO named as the image is refused at
// once, nothing is sent, and no lock is left to refuse the next change.
TEST_F(FlashRefusalsTest, TheDiagnosticsToolRefusesAFifoImageWithoutHangingOrLeavingALock) {
  Use("flash-lab.json");
  CopyImage("ctrl-170.bin");
  ASSERT_EQ(::mkfifo(m_dir.file("img.fifo").c_str(), 0600), 0);
  const json before = Controller(0);
  const Measured run = Measure({"ctrl", "slot=0", "perform", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE",
                                "image=img.fifo"},
                               {}, QMVLK_DIAGNOSTICS_PATH);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO\": \"22\""), std::string::npos) << run.output;
  EXPECT_LT(run.seconds, Baseline().seconds + 2.0);
  EXPECT_EQ(Controller(0), before);
  // The next change on the controller goes ahead.
  EXPECT_EQ(RunCli("ctrl slot=0 flash file=ctrl-170.bin"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("locked"), std::string::npos) << m_output;
}

// The diagnostics tool reads no more of an image than its operation takes,
// before anything is locked or sent; what it read goes to the operation.
TEST_F(FlashRefusalsTest, TheDiagnosticsToolReadsNoLongerImageThanItsOperationTakes) {
  Use("flash-lab.json");
  std::ofstream(m_dir.file("sparse.bin")).close();
  std::filesystem::resize_file(m_dir.file("sparse.bin"), 2ull << 30);
  qmvlk_test::WriteFile(m_dir.file("zero.bin"), std::string(4096, '\0'));
  // The operation's own answer to an image longer than it takes.
  const char* kTooLong =
      "\"ATTR_NAME_ARGUMENT_NAME\": \"ATTR_NAME_BUFFER_SIZE\", \"ATTR_NAME_STATUS\": \"ATTR_VALUE_STATUS_ARGUMENT_INVALID\"";
  const struct {
    const char* operation;
    const char* image;
    const char* message;
  } kCases[] = {
      {"OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE", "sparse.bin", kTooLong},
      // Not refused here: the controller refuses it itself.
      {"OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE", "zero.bin",
       "\"ATTR_NAME_STATUS\": \"ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR\""},
      {"OPERATION_WRITE_FLASH_SEP_FIRMWARE", "sparse.bin", kTooLong},
  };
  const json before = Saved();
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.operation) + " " + c.image);
    const Measured run =
        Measure({"ctrl", "slot=0", "perform", c.operation, std::string("image=") + c.image}, {}, QMVLK_DIAGNOSTICS_PATH);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(Flat(run.output).find(Flat(c.message)), std::string::npos) << run.output;
    EXPECT_EQ(Saved(), before);
    EXPECT_LT(run.seconds, Baseline().seconds + 2.0);
    EXPECT_LT(run.peakKilobytes, Baseline().peakKilobytes + kFewMegabytes);
  }
}

// A SEP behind a host bus adapter keeps the revision its flash gave it: the
// file says so, and so does the next run.
TEST_F(FlashRefusalsTest, ASepBehindAHostBusAdapterKeepsItsNewRevision) {
  Use("hba-sep-flash.json");
  CopyImage("sep-m7.bin");
  const json before = Saved();
  ASSERT_EQ(RunCli("ctrl noncx sep all flash file=sep-m7.bin forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  json expected = before;
  expected["hostBusAdapters"][0]["devices"][1]["revision"] = "2.10";
  EXPECT_EQ(Saved(), expected);
  ASSERT_EQ(RunCli("ctrl noncx sep all show detail"), 0) << m_output;
  EXPECT_NE(m_output.find("Firmware Version: 2.10"), std::string::npos) << m_output;
}

TEST_F(FlashRefusalsTest, AnImageLongerThanTheDeviceTakesIsRefusedUnreadForEachKindOfDevice) {
  const struct {
    const char* lab;
    const char* command;
    std::uint64_t size;
    const char* message;
  } kCases[] = {
      {"flash-lab.json", "ctrl slot=0 flash file=big.bin", 1073725441,
       "Invalid parameters. file big.bin is too large for the controller: 1073725441 bytes, of at most 1073725440."},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=big.bin immediate=enable forced", (16u << 20) + 1,
       "Invalid parameters. file big.bin is too large for the physical drive: 16777217 bytes, of at most 16777216."},
      {"sep-flash-lab.json", "ctrl slot=0 sep 15872 flash file=big.bin forced", 2ull << 30,
       "Invalid parameters. file big.bin is too large for the SEP: 2147483648 bytes, of at most 16777216."},
      // One byte more than 16 MiB: its last chunk would go to offset 0.
      {"sep-flash-lab.json", "ctrl slot=0 sep 15872 flash file=big.bin forced", (16u << 20) + 1,
       "Invalid parameters. file big.bin is too large for the SEP: 16777217 bytes, of at most 16777216."},
      // Sent whole (mode 5), the image's length must fit the CDB's field.
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=big.bin immediate=enable mode=5 forced", 16u << 20,
       "Invalid parameters. file big.bin is too large for the physical drive: 16777216 bytes, of at most 16777215."},
      {"sep-flash-lab.json", "ctrl slot=0 sep 15872 flash file=big.bin mode=5 forced", 16u << 20,
       "Invalid parameters. file big.bin is too large for the SEP: 16777216 bytes, of at most 16777215."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Use(c.lab);
    m_baseline.reset();  // a run on this topology
    const json before = Saved();
    std::ofstream(m_dir.file("big.bin")).close();
    std::filesystem::resize_file(m_dir.file("big.bin"), c.size);
    const std::vector<std::string> args = qmvlk_test::CommandWords(c.command);
    const Measured run = Measure(args);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(Flat(run.output).find(Flat(c.message)), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Flashing in progress..."), std::string::npos) << run.output;
    EXPECT_EQ(Saved(), before);
    EXPECT_LT(run.seconds, Baseline().seconds + 2.0);
    EXPECT_LT(run.peakKilobytes, Baseline().peakKilobytes + kFewMegabytes);
  }
}

// What the flash operations refuse of their arguments (a transfer size of
// 0, a drive's one past the 24 bits of a WRITE BUFFER length, a deferred update of
// more chunks than its package holds) is refused by the operation after
// the start line, before anything reaches the device, and before a
// deferred package is built.
TEST_F(FlashRefusalsTest, ArgumentsTheOperationRefusesEndAfterTheStartLineWithNothingSent) {
  const std::string image(1u << 20, '\x33');
  const char* kFailed = "Error: This command did not complete properly.";
  const struct {
    const char* lab;
    const char* command;
    const char* message;
  } kCases[] = {
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable transfersize=0 forced",
       kFailed},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin transfersize=0 forced", kFailed},
      {"drive-flash-lab.json",
       "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable transfersize=16777216 forced", kFailed},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=m1.bin transfersize=1 forced", kFailed},
      // One record too long for the package at the default transfer size.
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=deferred.bin forced", kFailed},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=m16.bin forced", kFailed},
      {"sep-flash-lab.json", "ctrl slot=0 sep 15872 flash file=sep-m7.bin mode=7 transfersize=0 forced", kFailed},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Use(c.lab);
    m_baseline.reset();
    CopyImage("hpd9.bin");
    CopyImage("sep-m7.bin");
    qmvlk_test::WriteFile(m_dir.file("m1.bin"), image);
    qmvlk_test::WriteFile(m_dir.file("m16.bin"), std::string(16u << 20, '\x33'));
    qmvlk_test::WriteFile(m_dir.file("deferred.bin"), std::string(8345270, '\x33'));
    const json before = Saved();
    const Measured run = Measure(qmvlk_test::CommandWords(c.command));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(Flat(run.output).find("Flashing in progress..."), std::string::npos) << run.output;
    EXPECT_NE(Flat(run.output).find(Flat(c.message)), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Status:"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Done."), std::string::npos) << run.output;
    EXPECT_EQ(Saved(), before);
    EXPECT_LT(run.peakKilobytes, Baseline().peakKilobytes + 24 * 1024);
    // The same run again, its commands logged: nothing of the image reached
    // the device, neither at once nor as a deferred package.
    EXPECT_EQ(RunCli(c.command), 1) << m_output;
    for (const Sent& s : m_sent) {
      EXPECT_FALSE(s.toDevice && !s.cdb.empty() && s.cdb[0] == 0x3B) << qmvlk_test::SpacedHex(s.cdb);
      EXPECT_NE(BmicOpcode(s), 0x36);
    }
  }
}

// A deferred transfer size is the user's to choose: one larger than the
// capabilities list is taken, and so is one past 24 bits (the image's one
// WRITE BUFFER then carries all of it), and the update is queued.
TEST_F(FlashRefusalsTest, ADeferredTransferSizeAboveTheListedOneIsTaken) {
  for (const char* size : {"131073", "16777216"}) {
    SCOPED_TRACE(size);
    Use("drive-flash-lab.json");
    CopyImage("hpd9.bin");
    const Measured run = Measure(qmvlk_test::CommandWords(
        std::string("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin transfersize=") + size + " forced"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Done."), std::string::npos) << run.output;
  }
}

// ---- A flash that did not take effect ------------------------------------

// What a flash leaves on the device is what the run says: a cut or foreign
// image never ends "Done." on the firmware the device ran before, an image
// the device took never ends in an error, whatever its header says, and a
// SEP that comes back under another number after its restart is found by
// what identifies it.
TEST_F(FlashRefusalsTest, NoFlashEndsDoneOnTheOldFirmwareOrFailsOnTheNew) {
  const auto prefix = [this](const char* image, std::size_t length) {
    return ReadAll(m_dir.file(image)).substr(0, length);
  };
  std::string text = Record('0', std::string(2, '\0'), "CVX EPS 12G build 0417");
  for (int k = 0; k < 40; ++k) text += Record('3', std::string(3, '\0') + static_cast<char>(k), std::string(32, '\x2A'));
  text += Record('7', std::string(4, '\0'), "");
  const auto crc = [](const std::string& bytes) {
    return static_cast<std::uint64_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
  };
  // The SEP lists the text image as 3.10. The restart gives SEP 15874 a
  // new number and, as the lab's WWIDs follow the numbers, a new WWID: it
  // is found again at its port and box.
  const auto listText = [&](json& lab) {
    lab["controllers"][0]["enclosures"][3]["sep"]["flash"]["images"][0] = {
        {"size", text.size()}, {"crc32", crc(text)}, {"revision", "3.10"}};
  };
  const auto renumber = [](json& lab) {
    lab["controllers"][0]["enclosures"][2]["sep"]["flash"]["afterReset"] = {{"number", 16000}};
  };
  const std::function<void(json&)> nothing = [](json&) {};
  const char* kRefusedAtActivation = "refused the image when it was to activate it (a cut or foreign image): it runs "
                                     "the firmware it ran before.";
  const std::string drive = "ctrl slot=0 pd 1I:1:1 flash immediate=enable forced file=";
  const std::string sep = "ctrl slot=0 sep 15872 flash forced file=";
  const struct {
    const char* lab;
    std::string command;
    std::function<void(json&)> change;
    int status;
    const char* message;
    const char* device;  // where the revision is saved
    const char* revision;
  } kCases[] = {
      // Drive 1I:1:1 activates new firmware after a reset (page 0x86).
      {"drive-flash-lab.json", drive + "cut65536.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      {"drive-flash-lab.json", drive + "cut98304.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      {"drive-flash-lab.json", drive + "sep-m7.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      {"drive-flash-lab.json", drive + "one.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      {"drive-flash-lab.json", drive + "s60.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      {"drive-flash-lab.json", drive + "ff4096.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      // 1I:1:3 activates at the last WRITE BUFFER of a download.
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:3 flash immediate=enable forced file=cut65536.bin", nothing, 1,
       kRefusedAtActivation, "/controllers/0/physicalDrives/2/firmwareVersion", "SSD1"},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash mode=e+f forced file=cut65536.bin", nothing, 1,
       "the physical drive refused the activation and runs the firmware it ran before.",
       "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      // The mode 7 SEP, by its product's flash and by the SES flash.
      {"sep-flash-lab.json", sep + "cut8192.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/enclosures/0/sep/revision", "2.00"},
      {"sep-flash-lab.json", sep + "cut8192.bin mode=7", nothing, 1, kRefusedAtActivation,
       "/controllers/0/enclosures/0/sep/revision", "2.00"},
      {"sep-flash-lab.json", sep + "one.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/enclosures/0/sep/revision", "2.00"},
      {"sep-flash-lab.json", sep + "s60.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/enclosures/0/sep/revision", "2.00"},
      {"sep-flash-lab.json", sep + "ff4096.bin", nothing, 1, kRefusedAtActivation,
       "/controllers/0/enclosures/0/sep/revision", "2.00"},
      {"sep-flash-lab.json", sep + "hpd9.bin", nothing, 1, "Error: This command did not complete properly.",
       "/controllers/0/enclosures/0/sep/revision", "2.00"},
      // A header whose last word is no revision.
      {"sep-flash-lab.json", "ctrl slot=0 sep 15875 flash immediate=enable forced file=build.txt", listText, 0,
       "Done.", "/controllers/0/enclosures/3/sep/revision", "3.10"},
      // Found again at its place under its new number and WWID.
      {"sep-flash-lab.json", "ctrl slot=0 sep 15874 flash immediate=enable forced file=sep-ef.bin", renumber, 0,
       "Done.", "/controllers/0/enclosures/2/sep/revision", "1.50"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Use(c.lab);
    for (const char* image : {"hpd9.bin", "sep-m7.bin", "sep-ef.bin"}) CopyImage(image);
    qmvlk_test::WriteFile(m_dir.file("cut65536.bin"), prefix("hpd9.bin", 65536));
    qmvlk_test::WriteFile(m_dir.file("cut98304.bin"), prefix("hpd9.bin", 98304));
    qmvlk_test::WriteFile(m_dir.file("cut8192.bin"), prefix("sep-m7.bin", 8192));
    qmvlk_test::WriteFile(m_dir.file("one.bin"), prefix("hpd9.bin", 1));
    qmvlk_test::WriteFile(m_dir.file("s60.bin"), prefix("sep-m7.bin", 60));
    qmvlk_test::WriteFile(m_dir.file("ff4096.bin"), std::string(4096, '\xFF'));
    qmvlk_test::WriteFile(m_dir.file("build.txt"), text);
    json lab = Saved();
    c.change(lab);
    Save(lab);
    EXPECT_EQ(RunCli(c.command), c.status) << m_output;
    EXPECT_NE(Flat(m_output).find(Flat(c.message)), std::string::npos) << m_output;
    if (c.status != 0) {
      EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
    } else {
      EXPECT_EQ(m_output.find("Error:"), std::string::npos) << m_output;
    }
    EXPECT_EQ(Saved().at(json::json_pointer(c.device)), c.revision);
  }
  // The renumbered SEP is listed, and shown, under its new number.
  ASSERT_EQ(RunCli("ctrl slot=0 sep all show"), 0) << m_output;
  EXPECT_NE(m_output.find("16000"), std::string::npos) << m_output;
}

TEST_F(FlashRefusalsTest, AChunkedDownloadThatStopsShortDoesNotEndDone) {
  Use("drive-flash-lab.json");
  CopyImage("hpd9.bin");
  qmvlk_test::WriteFile(m_dir.file("cut.bin"), ReadAll(m_dir.file("hpd9.bin")).substr(0, 60000));
  // The drive refuses the short last piece of an image it does not know.
  EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=cut.bin immediate=enable forced"), 1) << m_output;
  EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_NE(Flat(m_output).find("Error: This command did not complete properly"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Status:"), std::string::npos) << m_output;
  EXPECT_EQ(Saved()["controllers"][0]["physicalDrives"][0]["firmwareVersion"], "HPD8");

  // Cut at a piece boundary, no piece tells the drive that the image ends
  // short: it refuses what it took when the download is over.
  qmvlk_test::WriteFile(m_dir.file("cut.bin"), ReadAll(m_dir.file("hpd9.bin")).substr(0, 65536));
  EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=cut.bin immediate=enable forced"), 1) << m_output;
  EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
  // One sentence, the refusal: never "accepted" before it.
  EXPECT_NE(Flat(m_output).find("Error: The physical drive refused the image when it was to activate it"),
            std::string::npos)
      << m_output;
  EXPECT_EQ(m_output.find("accepted"), std::string::npos) << m_output;
  EXPECT_EQ(Saved()["controllers"][0]["physicalDrives"][0]["firmwareVersion"], "HPD8");

  // The whole image takes effect, and is reported done.
  EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(Saved()["controllers"][0]["physicalDrives"][0]["firmwareVersion"], "HPD9");

  // Flashed again with the revision it now runs, the drive takes all four
  // pieces once more, and the flash that succeeded ends "Done.", whenever
  // the drive says it puts new firmware to work (page 0x86).
  for (const int activateMicrocode : {1, 2, 0}) {
    SCOPED_TRACE(activateMicrocode);
    json lab = Saved();
    lab["controllers"][0]["physicalDrives"][0]["details"]["flash"]["activateMicrocode"] = activateMicrocode;
    Save(lab);
    EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced"), 0) << m_output;
    EXPECT_EQ(m_output.substr(m_output.rfind("Flashing in progress...")), "Flashing in progress...\nDone.\n");
    std::size_t pieces = 0;
    for (const Sent& s : m_sent) pieces += s.toDevice && s.cdb.size() >= 2 && s.cdb[0] == 0x3B && s.cdb[1] == 0x07;
    EXPECT_EQ(pieces, 4u);
    EXPECT_EQ(Saved()["controllers"][0]["physicalDrives"][0]["firmwareVersion"], "HPD9");
  }
}

TEST_F(FlashRefusalsTest, ARefusedActivationOfASepIsAFailure) {
  Use("sep-flash-lab.json");
  CopyImage("sep-srec.txt");
  AddFault(0, {{"scsiOpcode", "0x3B"}, {"device", "15875"}, {"commandStatus", 4}, {"after", 3}, {"count", 1}});
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-srec.txt immediate=enable forced"), 1) << m_output;
  EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_NE(Flat(m_output).find("Error: The image was downloaded to the SEP, but not activated: the SEP refused the "
                                "activation and runs the firmware it ran before."),
            std::string::npos)
      << m_output;
  EXPECT_EQ(m_output.find("ATTR_"), std::string::npos) << m_output;
  EXPECT_EQ(Sep(0, 3)["revision"], "3.00");
  EXPECT_FALSE(Controller(0).value("information", json::object()).contains("backgroundActivity"));
}

// What the SEP added to its refusal is not said: the command failure alone.
TEST_F(FlashRefusalsTest, ASepThatRefusesItsImageEndsInTheCommandFailureAlone) {
  Use("sep-flash-lab.json");
  CopyImage("sep-srec.txt");
  json lab = Saved();
  lab["controllers"][0]["enclosures"][3]["sep"]["flash"]["images"][0]["crc32"] = 1;
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-srec.txt immediate=enable forced"), 1) << m_output;
  const std::string flat = Flat(m_output);
  EXPECT_NE(flat.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_EQ(flat.find("additional status"), std::string::npos) << m_output;
  EXPECT_EQ(flat.find("Status:"), std::string::npos) << m_output;
}

// ---- A signal during a flash -----------------------------------------------

// A signal ends the run with the start line printed and says what the
// device took: a controller that took its image runs it after its restart.
TEST_F(FlashRefusalsTest, ASignalDuringAFlashKeepsTheStartLineAndSaysWhatTheDeviceTook) {
  const struct {
    const char* lab;
    const char* command;
    json fault;
    int status;
    const char* message;
    const char* pointer;  // what the device saved
    json saved;
  } kCases[] = {
      {"flash-lab.json", "ctrl slot=0 flash file=ctrl-170.bin", {{"opcode", "0xF7"}, {"signal", "SIGTERM"}}, 15,
       // Taken as the flash ends, before the resume: the image the
       // controller took is named, when it runs it, and the resume.
       "Corvex C400i in Slot 0 (Embedded) took the new firmware image: it runs it after its next restart; "
       "background activity on Corvex C400i in Slot 0 (Embedded) was resumed.",
       "/controllers/0/information/flash/pendingVersion", "1.70"},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced",
       {{"scsiOpcode", "0x3B"}, {"device", "1I:1:1"}, {"signal", "SIGINT"}, {"after", 1}, {"count", 1}}, 2,
       "Error: The command was interrupted by SIGINT.", "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
      {"drive-flash-lab.json", "ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin forced",
       {{"opcode", "0x36"}, {"signal", "SIGINT"}, {"after", 1}, {"count", 1}}, 2,
       "Error: The command was interrupted by SIGINT.", "/controllers/0/physicalDrives/0/firmwareVersion", "HPD8"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Use(c.lab);
    CopyImage("ctrl-170.bin");
    CopyImage("hpd9.bin");
    AddFault(0, c.fault);
    EXPECT_EQ(RunCli(c.command), c.status) << m_output;
    const std::size_t start = m_output.find("Flashing in progress...");
    ASSERT_NE(start, std::string::npos) << m_output;
    EXPECT_NE(Flat(m_output.substr(start)).find(Flat(c.message)), std::string::npos) << m_output;
    // A download cut short never reads as done.
    if (c.saved != "1.70") {
      EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
    }
    const json saved = Saved();
    EXPECT_EQ(saved.at(json::json_pointer(c.pointer)), c.saved);
    EXPECT_FALSE(saved["controllers"][0].value("information", json::object()).contains("backgroundActivity"));
    EXPECT_FALSE(saved.contains(json::json_pointer("/controllers/0/physicalDrives/0/details/deferredUpdate")));
  }
}

// ---- The resume after a flash ----------------------------------------------

TEST_F(FlashRefusalsTest, AControllerThatRefusesTheResumeIsReportedStillPaused) {
  const struct {
    const char* lab;
    const char* image;
    const char* command;
    std::vector<json> faults;
    int status;
    const char* message;
    bool paused;
    bool hotPlugHeld;
  } kCases[] = {
      {"flash-lab.json", "ctrl-170.bin", "ctrl slot=0 flash file=ctrl-170.bin",
       {{{"opcode", "0x99"}, {"commandStatus", 4}}}, 1,
       "Error: The image was flashed, but the controller refused to resume: background activity is still paused.",
       true, false},
      {"flash-lab.json", "ctrl-170.bin", "ctrl slot=0 flash file=ctrl-170.bin",
       {{{"opcode", "0x99"}, {"commandStatus", 4}}, {{"opcode", "0xD2"}, {"commandStatus", 4}, {"after", 1}}}, 1,
       "Also, the controller refused to resume: background activity is still paused.", true, false},
      // A pause the controller refused left nothing paused: its resume's
      // refusal leaves nothing behind either, and the flash stands.
      {"flash-lab.json", "ctrl-170.bin", "ctrl slot=0 flash file=ctrl-170.bin",
       {{{"opcode", "0x98"}, {"commandStatus", 4}}, {{"opcode", "0x99"}, {"commandStatus", 4}}}, 0, "Done.", false,
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    Use(c.lab);
    CopyImage(c.image);
    for (const json& fault : c.faults) AddFault(0, fault);
    EXPECT_EQ(RunCli(c.command), c.status) << m_output;
    EXPECT_NE(Flat(m_output).find(Flat(c.message)), std::string::npos) << m_output;
    if (c.status != 0) {
      EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
    }
    EXPECT_EQ(Sends(0x99).size(), 1u);
    // What the tool says is what the controller kept.
    const json activity = Controller(0)["information"].value("backgroundActivity", json::object());
    EXPECT_EQ(activity.value("paused", false), c.paused) << activity.dump();
    EXPECT_EQ(activity.value("hotPlugHeld", false), c.hotPlugHeld) << activity.dump();
  }
}

// The SEP flash sends its controller's resume once: a controller that
// refuses it stays paused, with hot-plug events held, and the flash fails
// saying so, the image it took kept. The operation by name, through
// qmvlk-diagnostics, tells both as the command line does: a cut image's
// refusal as its status and "firmware", the pause on its result.
TEST_F(FlashRefusalsTest, AControllerThatRefusesTheResumeAfterASepFlashFailsItAndStaysPaused) {
  const struct {
    const char* image;
    const char* message;
    const char* revision;
    const char* status;    // qmvlk-diagnostics' result
    const char* firmware;  // and its "firmware"
  } kCases[] = {
      {"sep-m7.bin",
       "Error: The image was flashed, but the controller refused to resume: background activity is still paused and "
       "hot-plug events are still held.",
       "2.10", "ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED", ""},
      // Sixty bytes of the image: the SEP refuses them as a cut image.
      {"s60.bin",
       "Error: The SEP refused the image when it was to activate it (a cut or foreign image): it runs the firmware "
       "it ran before. Also, the controller refused to resume: background activity is still paused and hot-plug "
       "events are still held.",
       "2.00", "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR",
       "The SEP refused the image when it was to activate it (a cut or foreign image): it runs the firmware it ran "
       "before."},
  };
  for (const auto& c : kCases) {
    for (const bool tool : {false, true}) {
      SCOPED_TRACE(std::string(c.image) + (tool ? " by name" : ""));
      Use("sep-flash-lab.json");
      CopyImage("sep-m7.bin");
      qmvlk_test::WriteFile(m_dir.file("s60.bin"), ReadAll(m_dir.file("sep-m7.bin")).substr(0, 60));
      AddFault(0, {{"opcode", "0x99"}, {"commandStatus", 4}});
      if (tool) {
        EXPECT_EQ(Run({"ctrl", "slot=0", "sep", "15872", "perform", "OPERATION_WRITE_FLASH_SEP_FIRMWARE",
                       "image=" + m_dir.file(c.image)}),
                  1)
            << m_output;
        ASSERT_TRUE(m_json.is_object()) << m_output;
        EXPECT_EQ(m_json["result"].value("ATTR_NAME_STATUS", ""), c.status) << m_output;
        EXPECT_EQ(m_json["result"].value("ATTR_NAME_UNRESUMED_ACTIVITY", ""),
                  "ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED_HOTPLUG_HELD")
            << m_output;
        EXPECT_EQ(m_json.value("firmware", ""), c.firmware) << m_output;
      } else {
        EXPECT_EQ(RunCli(std::string("ctrl slot=0 sep 15872 flash forced file=") + c.image), 1) << m_output;
        EXPECT_NE(Flat(m_output).find(Flat(c.message)), std::string::npos) << m_output;
        EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
      }
      EXPECT_EQ(Sends(0x99).size(), 1u);
      const json activity = Controller(0)["information"].value("backgroundActivity", json::object());
      EXPECT_TRUE(activity.value("paused", false)) << activity.dump();
      EXPECT_TRUE(activity.value("hotPlugHeld", false)) << activity.dump();
      EXPECT_EQ(Sep(0, 0)["revision"], c.revision);
    }
  }
}

TEST_F(FlashRefusalsTest, ASepBehindAHostBusAdapterThatRefusesTheLastResumeIsFlashedAndSaidStillPaused) {
  // The CSMI pause (CC770031) and resume (CC770032) of the SEP: the
  // operation's pair around the download's own pair. The SEP stays paused
  // only when the last resume is refused; a refused pause paused nothing.
  const struct {
    json fault;
    int status;
    const char* message;
    std::vector<std::string> taken;  // the CSMI requests the SEP took
    bool paused;                     // the SEP, as saved after the run
  } kCases[] = {
      {{{"node", "/dev/mpt2ctl"}, {"ioctl", "0xCC770032"}, {"errno", "EIO"}}, 1,
       "Error: The image was flashed, but the enclosure processor refused to resume: its background activity is "
       "still paused.",
       {"CC770031", "CC770031"}, true},
      {{{"node", "/dev/mpt2ctl"}, {"ioctl", "0xCC770032"}, {"errno", "EIO"}, {"count", 1}}, 0, "Done.",
       {"CC770031", "CC770031", "CC770032"}, false},
      {{{"node", "/dev/mpt2ctl"}, {"ioctl", "0xCC770031"}, {"errno", "EIO"}}, 0, "Done.", {"CC770032", "CC770032"},
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fault.dump());
    Use("hba-sep-flash.json");
    CopyImage("sep-m7.bin");
    json lab = Saved();
    lab["faults"] = json::array({c.fault});
    Save(lab);
    EXPECT_EQ(RunCli("ctrl noncx sep all flash file=sep-m7.bin forced"), c.status) << m_output;
    EXPECT_NE(Flat(m_output).find(Flat(c.message)), std::string::npos) << m_output;
    if (c.status != 0) {
      EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
    }
    std::vector<std::string> taken;
    std::ifstream log(m_log);
    for (std::string line; std::getline(log, line);) {
      const json entry = json::parse(line);
      if (entry.contains("csmi")) taken.push_back(entry["csmi"]);
    }
    EXPECT_EQ(taken, c.taken);
    const json sep = Saved()["hostBusAdapters"][0]["devices"][1];
    EXPECT_EQ(sep["revision"], "2.10");
    EXPECT_EQ(sep.value("backgroundActivity", json::object()).value("paused", false), c.paused) << sep.dump();
  }
}

// The image is the file named as typed, though "x" is the short form of
// exit: with no file "x" the flash is refused, and the image in a file
// "exit" beside it is never sent.
TEST_F(FlashRefusalsTest, AnImageNamedLikeAShortFormIsTheFileRead) {
  Use("flash-lab.json");
  CopyImage("ctrl-170.bin", "exit");
  const json before = Saved();
  EXPECT_NE(RunCli("ctrl slot=0 flash file=x forced"), 0) << m_output;
  EXPECT_EQ(Saved(), before);
  CopyImage("ctrl-170.bin", "x");
  EXPECT_EQ(RunCli("ctrl slot=0 flash file=x forced"), 0) << m_output;
  EXPECT_NE(Saved(), before);
}

// A saved pause that is not true or false is refused when the simulation
// loads, naming the key, and nothing runs.
TEST_F(FlashRefusalsTest, ASavedPauseThatIsNotAFlagIsRefusedWhenTheSimulationLoads) {
  Use("hba-sep-flash.json");
  json lab = Saved();
  lab["hostBusAdapters"][0]["devices"][1]["backgroundActivity"] = {{"paused", "yes"}};
  Save(lab);
  EXPECT_EQ(RunCli("ctrl noncx sep all show"), 1) << m_output;
  EXPECT_NE(Flat(m_output).find("\"paused\" is not true or false: \"yes\""), std::string::npos) << m_output;
  EXPECT_EQ(Saved(), lab);
}

// A SEP saved paused by an earlier run starts paused and is resumed by the
// next flash's resume: its saved entry loses the pause, and the adapter's
// other devices, which took no request, are saved as they were.
TEST_F(FlashRefusalsTest, ASepSavedPausedBehindAHostBusAdapterIsSavedResumedByTheNextFlash) {
  Use("hba-sep-flash.json");
  CopyImage("sep-m7.bin");
  json lab = Saved();
  lab["hostBusAdapters"][0]["devices"][1]["backgroundActivity"] = {{"paused", true}};
  Save(lab);
  EXPECT_EQ(RunCli("ctrl noncx sep all flash file=sep-m7.bin forced"), 0) << m_output;
  const json after = Saved();
  const json& devices = after["hostBusAdapters"][0]["devices"];
  ASSERT_EQ(devices.size(), lab["hostBusAdapters"][0]["devices"].size());
  EXPECT_FALSE(devices[1].contains("backgroundActivity")) << devices[1].dump();
  EXPECT_EQ(devices[1]["revision"], "2.10");
  for (std::size_t i = 0; i < devices.size(); ++i) {
    if (i != 1) {
      EXPECT_EQ(devices[i], lab["hostBusAdapters"][0]["devices"][i]) << i;
    }
  }
}

// ---- Report files -------------------------------------------------------------

TEST_F(FlashRefusalsTest, AReportThatCannotBeWrittenWholeLeavesTheOldFileAsItWas) {
  Use("report-lab.json");
  ASSERT_EQ(RunCli("ctrl slot=0 diag file=r.zip"), 0) << m_output;
  const std::string old = ReadAll(m_dir.file("r.zip"));
  ASSERT_GT(old.size(), 8u * 1024) << "the report must be larger than the limit below";
  const auto entries = [&] {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
      if (entry.path().filename() != "measured.txt") ++count;
    return count;
  };
  const std::size_t files = entries();
  Limits limits;
  limits.fileSize = 4 * 1024;
  // The simulated controllers save their state as they change: the limit
  // is set above the topology's own size only when it allows for that.
  const std::size_t topology = std::filesystem::file_size(m_topology);
  if (topology >= limits.fileSize) limits.fileSize = topology + 1024;
  ASSERT_LT(limits.fileSize, old.size());
  const Measured run = Measure({"ctrl", "slot=0", "diag", "file=r.zip"}, limits);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(Flat(run.output).find("Error: The diagnostic report could not be written to r.zip: writing it failed "
                                  "(File too large)."),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("done"), std::string::npos) << run.output;
  EXPECT_EQ(ReadAll(m_dir.file("r.zip")), old);
  EXPECT_EQ(entries(), files) << "the new file beside it is removed";

  // A report that is written whole replaces the old one.
  std::filesystem::remove(m_dir.file("r.zip"));
  qmvlk_test::WriteFile(m_dir.file("r.zip"), "old report");
  ASSERT_EQ(RunCli("ctrl slot=0 diag file=r.zip"), 0) << m_output;
  EXPECT_EQ(ReadAll(m_dir.file("r.zip")).substr(0, 2), "PK");
  EXPECT_EQ(entries(), files);
}

// A folder that takes no new file (the superuser made to keep to the
// folder's mode) refuses the report; the file there stays as it was.
TEST_F(FlashRefusalsTest, AFolderThatTakesNoNewFileRefusesTheReport) {
  Use("report-lab.json");
  std::filesystem::create_directory(m_dir.file("locked"));
  qmvlk_test::WriteFile(m_dir.file("locked/r.zip"), "old report");
  ::chmod(m_dir.file("locked").c_str(), 0555);
  Limits limits;
  limits.withoutFileAccessOverride = true;
  const Measured run = Measure({"ctrl", "slot=0", "diag", "file=locked/r.zip"}, limits);
  ::chmod(m_dir.file("locked").c_str(), 0755);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("\nError: Could not open file \n"), std::string::npos) << run.output;
  EXPECT_EQ(ReadAll(m_dir.file("locked/r.zip")), "old report");
  EXPECT_EQ(qmvlk_test::EntryNames(m_dir.file("locked")), std::vector<std::string>{"r.zip"});
}

// Memory running out anywhere in the report (the walk, the renderings on
// their threads, the deflating threads, the archive) ends on the report's
// own failure road, whatever the limit: the cause said, the old report
// kept, nothing left beside it; never an abort. A sanitizer's runtime needs
// far more address space than any of these limits, so the table runs only
// in a build without one.
TEST_F(FlashRefusalsTest, AReportShortOfMemoryFailsSayingSoAndKeepsTheOldFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's runtime does not start under an address-space limit";
#endif
  Use("large-8x128.json");
  qmvlk_test::WriteFile(m_dir.file("r.zip"), "old report");
  const std::vector<std::string> before = qmvlk_test::EntryNames(m_dir.path());
  int outOfMemory = 0;
  for (const rlim_t kilobytes : {150000, 160000, 165000, 170000, 175000, 180000}) {
    Limits limits;
    limits.addressSpace = kilobytes * 1024;
    const Measured run = Measure({"ctrl", "all", "diag", "file=r.zip"}, limits);
    ASSERT_TRUE(run.status == 0 || run.status == 1) << kilobytes << ": " << run.output;
    EXPECT_EQ(run.output.find("terminate called"), std::string::npos) << kilobytes << ": " << run.output;
    if (run.status == 0) {
      EXPECT_EQ(ReadAll(m_dir.file("r.zip")).substr(0, 2), "PK") << kilobytes;
      qmvlk_test::WriteFile(m_dir.file("r.zip"), "old report");
      continue;
    }
    const bool short_of_memory =
        Flat(run.output).find("Error: The diagnostic report could not be built (the system ran out of memory); "
                              "nothing was written to r.zip.") != std::string::npos;
    if (short_of_memory) ++outOfMemory;
    EXPECT_EQ(run.output.find("done"), std::string::npos) << kilobytes << ": " << run.output;
    EXPECT_EQ(ReadAll(m_dir.file("r.zip")), "old report") << kilobytes;
    std::vector<std::string> after = qmvlk_test::EntryNames(m_dir.path());
    after.erase(std::remove(after.begin(), after.end(), "measured.txt"), after.end());
    std::vector<std::string> expected = before;
    expected.erase(std::remove(expected.begin(), expected.end(), "measured.txt"), expected.end());
    EXPECT_EQ(after, expected) << kilobytes;
  }
  EXPECT_GT(outOfMemory, 0) << "no limit of the table reached the report";
}

TEST_F(FlashRefusalsTest, ConsoleLinesWaitWhenTheLogFileTakesNoBytes) {
  Use("diag-lab.json");
  const json lines = Controller(0)["information"]["console"]["lines"];
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(RunCli("ctrl all diag file=/dev/full logs=on"), 1) << m_output;
  EXPECT_NE(Flat(m_output).find("Error: The controller logs could not be written to /dev/full."), std::string::npos)
      << m_output;
  EXPECT_EQ(m_output.find("done"), std::string::npos) << m_output;
  EXPECT_EQ(Controller(0)["information"]["console"]["lines"], lines);

  // The next collection that reaches its file takes them.
  ASSERT_EQ(RunCli("ctrl all diag file=l.zip logs=on"), 0) << m_output;
  EXPECT_EQ(Controller(0)["information"]["console"]["lines"], json::array());
}

}  // namespace
