// The SEP flash on one SEP performed in this process on a copy of
// sep-flash-lab.json, past the availability filter that the command line
// and the diagnostics tool ask first: what it sends (the simulator's
// counters), what it answers, and the flash lines of the debug log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/debug_log.h"
#include "core/attributes/flashmod_sep.h"
#include "core/device_finder.h"
#include "core/operation_arguments.h"
#include "operations/flash/firmware_image.h"
#include "operations/flash/write_flash_sep_firmware.h"
#include "operations/flash/write_flash_ses_firmware.h"
#include "cli/tests/simulated_app_fixture.h"
#include "common/tests/empty_text_with_length.h"

namespace {

namespace FSEP = Interface::FlashMod::SEP;

// The messages of the debug log's flash lines, without their time stamps.
class FlashLines : public Common::OutputStream {
 public:
  void write(const void* data, const uint32_t& count) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text.append(static_cast<const char*>(data), count);
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < m_text.size();) {
      std::size_t end = m_text.find('\n', at);
      if (end == std::string::npos) end = m_text.size();
      std::string line = m_text.substr(at, end - at);
      const std::size_t stamp = line.find("] ");
      if (stamp != std::string::npos) line = line.substr(stamp + 2);
      lines.push_back(line);
      at = end + 1;
    }
    return lines;
  }

 private:
  std::mutex m_mutex;
  std::string m_text;
};

class SepFlashVisitTest : public SimulatedAppTest {
 protected:
  SepFlashVisitTest() : SimulatedAppTest("sep-flash-lab.json") {}

  // The SEP whose firmware revision is revision (one in the lab).
  Common::shared_ptr<Core::Device> SepOfRevision(const std::string& revision) {
    // Listed, the controller's devices are read.
    RunCommand("controller slot=0 show config detail");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", Core::AttributeValue(std::string("ATTR_VALUE_TYPE_SEP"))));
    Core::DeviceFinder::DeviceList seps;
    finder.Find(seps, Core::DeviceFinder::kDepthFirst);
    for (const auto& sep : seps)
      if (sep->GetValueFor("ATTR_NAME_FIRMWARE_REVISION") == revision) return sep;
    return Common::shared_ptr<Core::Device>();
  }
  std::uint64_t Sent(std::uint8_t opcode) { return m_port->GetCounters().Commands(opcode); }
  std::size_t WriteBuffers() {
    std::size_t count = 0;
    for (const auto& sent : m_port->GetCounters().SentCdbs())
      if (sent.toDevice && !sent.cdb.empty() && sent.cdb[0] == 0x3B) ++count;
    return count;
  }
};

TEST_F(SepFlashVisitTest, TheFlashPausesFirstAndASepThatMayNotBeFlashedIsLeftWithSuccess) {
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/sep-m7.bin", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Operations::FirmwareImage image(std::move(bytes));
  ASSERT_GT(image.Size(), 0u);
  const struct {
    const char* revision;  // of the SEP flashed
    bool flashed;          // a mode 7 SEP at its minimum; else one below it
  } kCases[] = {{"2.00", true}, {"1.19", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.revision);
    const Common::shared_ptr<Core::Device> sep = SepOfRevision(c.revision);
    ASSERT_TRUE(sep);
    m_port->GetCounters().Reset();
    auto* lines = new FlashLines();
    // Held here as well: the log lets its streams go at their removal.
    const Common::shared_ptr<Common::OutputStream> held(lines);
    Common::DebugLog::AddOutputStream(Common::DebugLog::kFlash, held);
    Common::shared_ptr<Core::DeviceOperation> flash(new Operations::WriteFlashSEPFirmware());
    Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_BUFFER_ADDRESS, image.AsArgument());
    Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(image.Size())));
    const Core::OperationReturn result = sep->Perform(flash);
    Common::DebugLog::RemoveAllOutputStreams();
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
    const std::vector<std::string> logged = lines->Lines();
    ASSERT_GE(logged.size(), 4u);
    EXPECT_EQ("Issuing pause background activity", logged[0]);
    EXPECT_EQ("Pause background activity completed", logged[1]);
    EXPECT_EQ(c.flashed, logged[2] == "Flash started") << logged[2];
    EXPECT_EQ("Issuing resume background activity", logged[logged.size() - 2]);
    EXPECT_EQ("Resume background activity completed", logged.back());
    EXPECT_EQ(c.flashed ? 3u : 0u, WriteBuffers());
    EXPECT_LE(1u, Sent(0x98));
    EXPECT_LE(1u, Sent(0x99));
  }
}

// The file form refuses a file whose reading ends at its first byte
// (/sys/class/net/lo/ifalias, a page long by its size) with EIO, and sends
// nothing: taken as an image of no byte, the E then F SEP 15874 would get
// its activation after a download of nothing, start the image an earlier
// download without a reset left pending (sep-ef.bin, 1.50), and the
// flash of the empty file would read as done.
TEST_F(SepFlashVisitTest, AFileThatReadsNoByteIsRefusedAndActivatesNothingLeftPending) {
  const std::string empty = "/sys/class/net/lo/ifalias";
  if (!qmvlk_test::IsEmptyTextWithLength(empty)) GTEST_SKIP() << empty << " is not an empty text with a length here";
  const Common::shared_ptr<Core::Device> sep = SepOfRevision("1.40");
  ASSERT_TRUE(sep);
  std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/sep-ef.bin", std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Operations::FirmwareImage image(std::move(bytes));
  Common::shared_ptr<Core::DeviceOperation> download(new Operations::WriteFlashSEPFirmware());
  Core::SetExplicitArgument(download, FSEP::ATTR_NAME_BUFFER_ADDRESS, image.AsArgument());
  Core::SetExplicitArgument(download, FSEP::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(image.Size())));
  Core::SetExplicitArgument(download, FSEP::ATTR_NAME_RESET_SEP,
                            Core::AttributeValue(std::string(FSEP::ATTR_VALUE_RESET_SEP_FALSE)));
  ASSERT_TRUE(sep->Perform(download).IsSuccess());
  const nlohmann::json pending = SavedTopology()["controllers"][0]["enclosures"][2]["sep"];
  ASSERT_EQ("1.50", pending.value("pendingRevision", "")) << pending.dump();

  m_port->GetCounters().Reset();
  Common::shared_ptr<Core::DeviceOperation> flash(new Operations::WriteFlashSEPFirmware());
  Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_FIRMWARE_FILE_NAME, Core::AttributeValue(empty));
  const Core::OperationReturn result = sep->Perform(flash);
  EXPECT_EQ("ATTR_VALUE_STATUS_FAILURE", result.GetValueFor("ATTR_NAME_STATUS"));
  EXPECT_EQ("ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR",
            result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON"));
  EXPECT_EQ("5", result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO"));
  EXPECT_EQ(0u, WriteBuffers());
  EXPECT_EQ(1u, Sent(0x98));
  EXPECT_EQ(1u, Sent(0x99));
  const nlohmann::json after = SavedTopology()["controllers"][0]["enclosures"][2]["sep"];
  EXPECT_EQ("1.40", after.value("revision", ""));
  EXPECT_EQ("1.50", after.value("pendingRevision", "")) << after.dump();
}

// A mode E SEP (15873, a product of 256-byte chunks) gets its image in
// chunks of its product's length, each at its offset: 512 bytes go as two
// WRITE BUFFERs of mode 0x0E, (0, 256) and (256, 256). An image of 16 MiB
// and one byte to the mode 7 SEP is refused before any chunk, its pause
// followed by the resume.
TEST_F(SepFlashVisitTest, ModeEChunksByTheProductAndAnImagePast16MiBIsRefusedUnsent) {
  const struct {
    const char* revision;
    std::size_t size;
    std::vector<std::string> cdbs;  // the WRITE BUFFERs, hex
  } kCases[] = {
      {"1.10", 512, {"3B0E0000000000010000", "3B0E0000010000010000"}},
      {"2.00", (std::size_t{16} << 20) + 1, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.revision);
    const Common::shared_ptr<Core::Device> sep = SepOfRevision(c.revision);
    ASSERT_TRUE(sep);
    m_port->GetCounters().Reset();
    const Operations::FirmwareImage image(std::vector<std::uint8_t>(c.size, 0x5A));
    Common::shared_ptr<Core::DeviceOperation> flash(new Operations::WriteFlashSEPFirmware());
    Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_BUFFER_ADDRESS, image.AsArgument());
    Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(image.Size())));
    const Core::OperationReturn result = sep->Perform(flash);
    std::vector<std::string> sent;
    for (const auto& command : m_port->GetCounters().SentCdbs()) {
      if (command.cdb.empty() || command.cdb[0] != 0x3B) continue;
      std::string hex;
      for (std::uint8_t byte : command.cdb) {
        static const char kDigits[] = "0123456789ABCDEF";
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
      }
      sent.push_back(hex);
    }
    EXPECT_EQ(c.cdbs, sent);
    if (c.cdbs.empty()) {
      EXPECT_EQ("ATTR_VALUE_STATUS_ARGUMENT_INVALID", result.GetValueFor("ATTR_NAME_STATUS"));
      EXPECT_EQ(1u, Sent(0x98));
      EXPECT_EQ(1u, Sent(0x99));
    }
  }
}

// The plain WRITE BUFFER flash names its mode and chunk length in its
// first debug line, also where no chunk goes out: the whole image of mode
// 5, the activation alone, or a mode it refuses; there the length is read
// as any number, digits up to the first other character.
TEST_F(SepFlashVisitTest, TheFirstFlashLineNamesTheChunkLengthGiven) {
  const Common::shared_ptr<Core::Device> sep = SepOfRevision("2.00");
  ASSERT_TRUE(sep);
  const Operations::FirmwareImage image(std::vector<std::uint8_t>{1, 2, 3});
  const struct {
    const char* mode;
    const char* chunk;  // nullptr: not given
    const char* line;
  } kCases[] = {
      {"15", "512", "Flash started SCSI WRITE BUFFER - mode:0x0F,ts:512"},
      {"15", nullptr, "Flash started SCSI WRITE BUFFER - mode:0x0F,ts:4096"},
      {"3", "2k", "Flash started SCSI WRITE BUFFER - mode:0x03,ts:2"},
      {"5", "4k", "Flash started SCSI WRITE BUFFER - mode:0x05,ts:4"},
      {"5", "0", "Flash started SCSI WRITE BUFFER - mode:0x05,ts:0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    auto* lines = new FlashLines();
    const Common::shared_ptr<Common::OutputStream> held(lines);
    Common::DebugLog::AddOutputStream(Common::DebugLog::kFlash, held);
    Common::shared_ptr<Core::DeviceOperation> flash(new Operations::WriteFlashSESFirmware());
    Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue(std::string(c.mode)));
    Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_BUFFER_ADDRESS, image.AsArgument());
    Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::string("3")));
    if (c.chunk != nullptr)
      Core::SetExplicitArgument(flash, FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue(std::string(c.chunk)));
    sep->Perform(flash);
    Common::DebugLog::RemoveAllOutputStreams();
    const std::vector<std::string> logged = lines->Lines();
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(c.line, logged[0]);
  }
}

// The plain WRITE BUFFER flash offers five open numeric parameters, the
// same for every enclosure processor: the image address and length with an
// empty value, the mode and the buffer ID up to 255 from 0 (the buffer ID
// marked default and current), the chunk length up to 2^32 - 1 with 4096
// as its default; none has a minimum.
TEST(SesFlashCapabilities, OffersTheFiveWriteBufferParameters) {
  Operations::WriteFlashSESFirmware flash;
  const Common::shared_ptr<Core::Capability> root = flash.pCapabilities(Common::shared_ptr<Core::Device>());
  ASSERT_TRUE(root);
  std::vector<std::string> offered;
  for (Core::Capability::Iterator p = root->Begin(); p != root->End(); ++p) {
    const std::string name = (*p)->GetValueFor("ATTR_NAME_ATTRIBUTE_NAME");
    std::string line = name;
    for (const char* attribute : {"ATTR_NAME_INSTANCE_TYPE", "ATTR_NAME_CARDINALITY", "ATTR_NAME_ACTION",
                                  "ATTR_NAME_INSTANCE_RANGE", "ATTR_NAME_MAXIMUM_VALUE", "ATTR_NAME_MINIMUM_VALUE"})
      line += " " + ((*p)->HasAttribute(attribute) ? (*p)->GetValueFor(attribute) : std::string("-"));
    for (Core::Capability::Iterator i = (*p)->Begin(); i != (*p)->End(); ++i)
      line += " [" + (*i)->GetValueFor(name) + ((*i)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? " default" : "") +
              ((*i)->HasAttribute("ATTR_NAME_CURRENT_VALUE") ? " current" : "") + "]";
    offered.push_back(line);
  }
  const std::string kind =
      " ATTR_VALUE_INSTANCE_TYPE_NUMERIC ATTR_VALUE_CARDINALITY_SINGLE ATTR_VALUE_ACTION_ABSOLUTE "
      "ATTR_VALUE_INSTANCE_RANGE_OPEN ";
  EXPECT_EQ((std::vector<std::string>{
                "ATTR_NAME_BUFFER_ADDRESS" + kind + "- - []",
                "ATTR_NAME_BUFFER_SIZE" + kind + "- - []",
                "ATTR_NAME_SCSI_WRITE_BUFFER_MODE" + kind + "255 - [0]",
                "ATTR_NAME_SCSI_WRITE_BUFFER_ID" + kind + "255 - [0 default current]",
                "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE" + kind + "4294967295 - [4096 default]",
            }),
            offered);
}

}  // namespace
