// A controller's NVRAMs as a caller meets them: qmvlk-diagnostics reads one
// into a file and writes an image into one on a copy of flash-lab.json;
// the commands sent, the file written and the saved NVRAM contents.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BlockField;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::Sent;

const char kRead[] = "OPERATION_READ_NVRAM";
const char kWrite[] = "OPERATION_WRITE_FLASH_NVRAM";

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

class ControllerNvramTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("flash-lab.json");
    // Slot 0 (a C400i) with a second box of bays: NVRAMs 4 and 5.
    json& controller = m_lab["controllers"][0];
    json box = controller["enclosures"][0];
    box["port"] = "2I";
    box["serialNumber"] = "CVXCGFL01";
    controller["enclosures"].push_back(box);
    for (std::size_t i = 0; i < 256; ++i) m_nvram4.push_back(static_cast<std::uint8_t>(i ^ 0x5A));
    controller["information"]["nvram"]["4"] = HexOf(m_nvram4);
    Save(m_lab);
  }

  std::string WriteImage(const std::string& name, std::size_t size, std::uint8_t seed) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(seed + i));
    const std::string path = m_dir.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::vector<const Sent*> Nvram() const { return WithOpcode(m_sent, 0x46); }
  json SavedNvram(std::size_t controller = 0) { return Saved()["controllers"][controller]["information"]["nvram"]; }

  std::vector<std::uint8_t> m_nvram4;
};

// The id's low byte names the NVRAM: 260 reads NVRAM 4.
TEST_F(ControllerNvramTest, ReadCopiesTheNvramIntoTheFile) {
  for (const char* id : {"4", "260"}) {
    SCOPED_TRACE(id);
    const std::string out = m_dir.file(std::string("nv") + id + ".bin");
    ASSERT_EQ(Run({"ctrl", "slot=0", "perform", kRead, "ATTR_NAME_OUTPUT_FILE_NAME=" + out,
                   std::string("ATTR_NAME_BMIC_I2C_ID=") + id}),
              0)
        << m_output << m_errors;
    ASSERT_EQ(Nvram().size(), 1u);
    EXPECT_EQ(BlockField(*Nvram()[0]), 0x04000000u);
    EXPECT_EQ(Nvram()[0]->cdb[7] << 8 | Nvram()[0]->cdb[8], 256);  // the transfer length
    std::ifstream in(out, std::ios::binary);
    const std::vector<std::uint8_t> got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, m_nvram4);
  }
}

// An id is sent as given, offered or not, and the controller answers for
// it; of one past 8 bits the low byte goes (260 is NVRAM 4).
TEST_F(ControllerNvramTest, ReadSendsTheIdGivenAndWritesNoFileItCannotOpen) {
  const struct {
    const char* id;
    const char* status;
    std::size_t sent;
  } cases[] = {
      {"6", "ATTR_VALUE_STATUS_FAILURE", 1},  // no NVRAM there
      {"8", "ATTR_VALUE_STATUS_FAILURE", 1},  // no board NVRAM on this family
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Run({"ctrl", "slot=0", "perform", kRead, "ATTR_NAME_OUTPUT_FILE_NAME=" + m_dir.file("x.bin"),
                   std::string("ATTR_NAME_BMIC_I2C_ID=") + c.id}),
              1);
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << m_json["result"].dump();
    const std::vector<const Sent*> sent = Nvram();
    ASSERT_EQ(sent.size(), c.sent);
    if (c.sent != 0) {
      EXPECT_EQ(BlockField(*sent[0]), static_cast<std::uint32_t>(std::stoul(c.id)) << 24);
    }
    EXPECT_FALSE(std::ifstream(m_dir.file("x.bin")).good()) << "no file for a failed read";
  }
  // A file that cannot be opened: the NVRAM is read, no file is made, and
  // the read is a success all the same.
  const std::string nowhere = m_dir.file("no/such/dir/x.bin");
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", kRead, "ATTR_NAME_OUTPUT_FILE_NAME=" + nowhere, "ATTR_NAME_BMIC_I2C_ID=4"}),
            0)
      << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
  EXPECT_FALSE(m_json["result"].contains("ATTR_NAME_OPERATION_FAILURE_REASON")) << m_output;
  EXPECT_EQ(Nvram().size(), 1u);
  EXPECT_FALSE(std::ifstream(nowhere).good());
}

// A disk with room for 200 more bytes (a file-size limit on the run, its
// signal ignored, as a full disk raises none): a dump over an existing one
// keeps the old dump whole and leaves no other file. Truncated and written
// in place, the old 256 bytes would be lost for 200 of the new.
TEST_F(ControllerNvramTest, ADumpThatDoesNotFitKeepsTheOldFile) {
  const std::string out = m_dir.file("dump.bin");
  const std::string old(256, '\x11');
  std::ofstream(out, std::ios::binary) << old;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 200;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::setenv("QMVLK_SIMULATION", m_topology.c_str(), 1);
    ::unsetenv("QMVLK_SIMULATION_LOG");
    ::unsetenv("OZTCLI");
    const std::string file = "ATTR_NAME_OUTPUT_FILE_NAME=" + out;
    ::execl(QMVLK_DIAGNOSTICS_PATH, QMVLK_DIAGNOSTICS_PATH, "ctrl", "slot=0", "perform", kRead, file.c_str(),
            "ATTR_NAME_BMIC_I2C_ID=4", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;  // no failure of the read
  std::ifstream in(out, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, old);
  std::size_t dumps = 0;
  for (const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
    dumps += entry.path().filename().string().find("dump.bin") != std::string::npos;
  EXPECT_EQ(dumps, 1u);
}

// An id that is not digits alone is refused unsent, for the read and the
// write alike: read as far as its digits go, "0x05" and "abc" would be
// NVRAM 0, one nobody named.
TEST_F(ControllerNvramTest, AnIdThatIsNotANumberSendsNothing) {
  const std::string image = "image=" + WriteImage("nv.bin", 16, 1);
  for (const char* id : {"0x05", "abc"}) {
    for (const char* operation : {kRead, kWrite}) {
      SCOPED_TRACE(std::string(id) + " " + operation);
      const std::string out = m_dir.file("id.bin");
      EXPECT_EQ(Run({"ctrl", "slot=0", "perform", operation,
                     operation == std::string(kRead) ? "ATTR_NAME_OUTPUT_FILE_NAME=" + out : image,
                     std::string("ATTR_NAME_BMIC_I2C_ID=") + id}),
                1);
      EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << m_output;
      EXPECT_EQ(m_json["result"].value("ATTR_NAME_ARGUMENT_NAME", ""), "ATTR_NAME_BMIC_I2C_ID");
      EXPECT_TRUE(Nvram().empty());
      EXPECT_FALSE(std::ifstream(out).good());
    }
  }
  EXPECT_EQ(SavedNvram()["4"], HexOf(m_nvram4));
}

// The read wants firmware 0.02 or later, the version read as a decimal
// number alone: "0x10" is 0 and "nan" no number. The write has no such
// step.
TEST_F(ControllerNvramTest, TheReadWantsADecimalFirmwareVersionOfAtLeastTwoHundredths) {
  const struct {
    const char* version;
    bool offered;
  } cases[] = {{"0x10", false}, {"0.01", false}, {"nan", false}, {"inf", false},
               {"0.02", true},  {" 2e-2", true}, {"1.60", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    m_lab["controllers"][0]["firmwareVersion"] = c.version;
    Save(m_lab);
    const std::string out = m_dir.file("fw.bin");
    std::remove(out.c_str());
    EXPECT_EQ(Run({"ctrl", "slot=0", "perform", kRead, "ATTR_NAME_OUTPUT_FILE_NAME=" + out, "ATTR_NAME_BMIC_I2C_ID=4"}),
              c.offered ? 0 : 1)
        << m_output;
    EXPECT_EQ(m_output.find("ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE") == std::string::npos,
              c.offered)
        << m_output;
    EXPECT_EQ(Nvram().size(), c.offered ? 1u : 0u);
  }
  m_lab["controllers"][0]["firmwareVersion"] = "0x10";
  Save(m_lab);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", kWrite, "image=" + WriteImage("nv.bin", 16, 1), "ATTR_NAME_BMIC_I2C_ID=4"}),
            0)
      << m_output;
}

TEST_F(ControllerNvramTest, WriteSendsTheImageReadsItBackAndTheNvramKeepsIt) {
  const std::string image = WriteImage("nv.bin", 100, 7);
  ASSERT_EQ(Run({"ctrl", "slot=0", "perform", kWrite, "image=" + image, "ATTR_NAME_BMIC_I2C_ID=5"}), 0)
      << m_output << m_errors;
  const std::vector<const Sent*> sent = Nvram();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(BlockField(*sent[0]), 0x05010000u);
  EXPECT_EQ(sent[0]->length, 100u);
  EXPECT_EQ(BlockField(*sent[1]), 0x05000000u);
  // The read-back transfers as many bytes as were written (CDB bytes 7-8).
  EXPECT_EQ(sent[1]->cdb[7] << 8 | sent[1]->cdb[8], 100);
  std::vector<std::uint8_t> expected(256, 0);
  for (std::size_t i = 0; i < 100; ++i) expected[i] = static_cast<std::uint8_t>(7 + i);
  EXPECT_EQ(SavedNvram()["5"], HexOf(expected));
  EXPECT_EQ(SavedNvram()["4"], HexOf(m_nvram4)) << "the other NVRAM is untouched";
}

// The board's id outside its family and an empty image are refused unsent,
// naming no argument. An id of no
// NVRAM, and an image longer than the NVRAM, go to the controller, which
// refuses them: the read-back is not sent.
TEST_F(ControllerNvramTest, WriteRefusesWhatItMayNotSendAndTheControllerRefusesTheRest) {
  const struct {
    const char* what;
    std::size_t size;
    std::vector<std::string> extra;
    const char* status;
    const char* argument;
    std::size_t sent;
  } cases[] = {
      {"the board's id on a controller outside its family", 10, {"ATTR_NAME_BMIC_I2C_ID=8"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "", 0},
      {"a length of 0", 10, {"ATTR_NAME_BMIC_I2C_ID=4", "ATTR_NAME_BUFFER_SIZE=0"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "", 0},
      {"an id of no NVRAM", 10, {"ATTR_NAME_BMIC_I2C_ID=6"}, "ATTR_VALUE_STATUS_FAILURE", "", 1},
      {"an image larger than the NVRAM", 300, {"ATTR_NAME_BMIC_I2C_ID=4"}, "ATTR_VALUE_STATUS_FAILURE", "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"ctrl", "slot=0", "perform", kWrite, "image=" + WriteImage("big.bin", c.size, 1)};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(Run(args), 1);
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << m_json["result"].dump();
    EXPECT_EQ(m_json["result"].value("ATTR_NAME_ARGUMENT_NAME", ""), c.argument);
    const std::vector<const Sent*> sent = Nvram();
    ASSERT_EQ(sent.size(), c.sent);
    if (c.sent != 0) {
      EXPECT_EQ(sent[0]->length, c.size);
    }
  }
  EXPECT_EQ(SavedNvram()["4"], HexOf(m_nvram4));
}

// The comparison after the read-back changes nothing: an NVRAM that kept
// its old bytes leaves the write a success.
TEST_F(ControllerNvramTest, WriteWhoseReadBackDiffersStaysASuccess) {
  m_lab["controllers"][0]["information"]["nvram"]["ignoreWrites"] = {4};
  Save(m_lab);
  const std::string image = WriteImage("nv.bin", 16, 0xA0);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", kWrite, "image=" + image, "ATTR_NAME_BMIC_I2C_ID=4"}), 0) << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
  EXPECT_EQ(Nvram().size(), 2u);
  EXPECT_EQ(SavedNvram()["4"], HexOf(m_nvram4));
}

// A controller whose buses report no bays has no NVRAM to offer.
TEST_F(ControllerNvramTest, ControllerWithoutBaysOffersNeither) {
  for (json& box : m_lab["controllers"][0]["enclosures"]) box["bays"] = 0;
  Save(m_lab);
  for (const char* operation : {kRead, kWrite}) {
    SCOPED_TRACE(operation);
    EXPECT_EQ(Run({"ctrl", "slot=0", "perform", operation}), 1);
    EXPECT_NE(m_output.find("ATTR_VALUE_UNAVAILABLE_REASON_NVRAM_NOT_FOUND"), std::string::npos) << m_output;
    EXPECT_TRUE(Nvram().empty());
  }
}

}  // namespace
