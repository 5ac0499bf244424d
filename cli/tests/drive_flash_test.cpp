// Physical drive flashing as a user meets it: the built qmvlkcli (and
// qmvlk-diagnostics for the status read) on a copy of drive-flash-lab.json,
// with hpd9.bin in the run's directory. What the run sent is read from the
// simulator's command log, what the drive and its controller kept from the
// saved topology.
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BmicOpcode;
using qmvlk_test::Sent;
using qmvlk_test::SpacedHex;

class DriveFlashTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("drive-flash-lab.json");
    m_image = CopyImage("hpd9.bin");
  }

  // The CDBs of the last run sent to drives with this operation code.
  std::vector<std::string> ToDrives(std::uint8_t opcode) const {
    std::vector<std::string> cdbs;
    for (const Sent& s : m_sent)
      if (s.toDevice && !s.cdb.empty() && s.cdb[0] == opcode) cdbs.push_back(SpacedHex(s.cdb));
    return cdbs;
  }
  // The controller commands of the last run with this opcode.
  std::vector<std::string> Controller(int opcode) const {
    std::vector<std::string> cdbs;
    for (const Sent& s : m_sent)
      if (BmicOpcode(s) == opcode) cdbs.push_back(SpacedHex(s.cdb));
    return cdbs;
  }
  // Reads of the Extended INQUIRY Data page sent to drives.
  std::size_t ExtendedInquiryReads() const {
    std::size_t n = 0;
    for (const Sent& s : m_sent) n += s.toDevice && s.cdb.size() >= 3 && s.cdb[0] == 0x12 && (s.cdb[1] & 1) && s.cdb[2] == 0x86;
    return n;
  }
  json Drive(int controller, const std::string& location) const {
    const json saved = Saved();
    for (const json& drive : saved["controllers"][controller]["physicalDrives"])
      if (drive["location"] == location) return drive;
    return json();
  }
  json Queued(int controller, const std::string& location) const {
    return Drive(controller, location).value("details", json::object()).value("deferredUpdate", json());
  }
  void AddFault(const json& fault) {
    json lab = Saved();
    lab["controllers"][0]["faults"] = json::array({fault});
    Save(lab);
  }

  std::string m_image;
};

TEST_F(DriveFlashTest, AtOnceTheDriveTakesTheImageInItsModeAndShowsItsNewRevision) {
  const struct {
    const char* words;
    std::vector<std::string> writes;  // the 0x3B CDBs
    const char* saved;                // the drive's firmware afterwards
    // Reads of page 0x86 after the download: one where the image went in
    // pieces that the drive may refuse only on the next command.
    std::size_t pageReads;
  } kCases[] = {
      {"",
       {"3B 07 00 00 00 00 00 80 00 00", "3B 07 00 00 80 00 00 80 00 00", "3B 07 00 01 00 00 00 80 00 00",
        "3B 07 00 01 80 00 00 06 A0 00"},
       "HPD9", 1},
      {"mode=e+f",
       {"3B 0E 00 00 00 00 00 80 00 00", "3B 0E 00 00 80 00 00 80 00 00", "3B 0E 00 01 00 00 00 80 00 00",
        "3B 0E 00 01 80 00 00 06 A0 00", "3B 0F 00 00 00 00 00 00 00 00"},
       "HPD9", 0},
      {"mode=5", {"3B 05 00 00 00 00 01 86 A0 00"}, "HPD9", 0},
      // Saved for later: the drive runs its old firmware until activated.
      {"mode=e",
       {"3B 0E 00 00 00 00 00 80 00 00", "3B 0E 00 00 80 00 00 80 00 00", "3B 0E 00 01 00 00 00 80 00 00",
        "3B 0E 00 01 80 00 00 06 A0 00"},
       "HPD8", 1},
  };
  for (const auto& c : kCases) {
    Save(m_lab);
    ASSERT_EQ(RunCli(std::string("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced ") + c.words), 0)
        << c.words << "\n" << m_output;
    EXPECT_EQ(m_output.substr(m_output.rfind("Flashing in progress...")), "Flashing in progress...\nDone.\n");
    EXPECT_EQ(ToDrives(0x3B), c.writes) << c.words;
    EXPECT_EQ(ExtendedInquiryReads(), c.pageReads) << c.words;
    EXPECT_EQ(Drive(0, "1I:1:1")["firmwareVersion"], c.saved) << c.words;
    EXPECT_TRUE(Controller(0x36).empty() && Controller(0x37).empty()) << c.words;
    ASSERT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 show"), 0) << m_output;
    EXPECT_NE(m_output.find(std::string("Firmware Revision: ") + c.saved), std::string::npos) << c.words << m_output;
  }
}

// IDENTIFY PHYSICAL DRIVE names a drive as every physical-drive command
// does: its number's low byte atop the block field (CDB byte 2), its high
// byte in CDB byte 9, CDB byte 1 zero. The drive shown is the one named:
// drive 261 (0x0105) by both bytes, drive 1 by the low byte alone.
TEST_F(DriveFlashTest, IdentifyNamesTheDriveByTheBlockFieldAndTheDriveIndexHighByte) {
  const struct {
    const char* location;
    const char* serialNumber;
    const char* identify;
  } kCases[] = {
      {"1I:1:1", "CVXDDF000261", "26 00 05 00 00 00 15 0A 00 01"},
      {"1I:1:2", "CVXDDF000001", "26 00 01 00 00 00 15 0A 00 00"},
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(RunCli(std::string("ctrl slot=0 pd ") + c.location + " show detail"), 0) << c.location << m_output;
    EXPECT_NE(m_output.find(std::string("Serial Number: ") + c.serialNumber), std::string::npos)
        << c.location << m_output;
    const std::vector<std::string> identifies = Controller(0x15);
    EXPECT_NE(std::find(identifies.begin(), identifies.end(), c.identify), identifies.end()) << c.location;
    for (const std::string& cdb : identifies) EXPECT_EQ(cdb.substr(3, 2), "00") << cdb;
  }
}

TEST_F(DriveFlashTest, DeferredThePackageIsQueuedWithTheControllerAndReadBackByName) {
  ASSERT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin forced"), 0) << m_output;
  const std::vector<std::string> chunks = {
      "27 00 05 04 01 00 36 80 00 01", "27 00 05 04 02 00 36 80 00 01", "27 00 05 04 03 00 36 80 00 01",
      "27 00 05 04 04 00 36 80 00 01"};
  EXPECT_EQ(Controller(0x36), chunks);
  EXPECT_EQ(Controller(0x37), std::vector<std::string>{"27 00 05 00 00 00 37 00 04 01"});
  EXPECT_TRUE(ToDrives(0x3B).empty());
  EXPECT_EQ(ExtendedInquiryReads(), 0u);  // mode e asks the drive nothing
  const json queued = Queued(0, "1I:1:1");
  ASSERT_TRUE(queued.is_object()) << Drive(0, "1I:1:1").dump(2);
  EXPECT_EQ(queued["size"], 100564);
  const json steps = {"REQUEST SENSE",
                      "WRITE BUFFER mode 0x0E offset 0 length 32768",
                      "WRITE BUFFER mode 0x0E offset 32768 length 32768",
                      "WRITE BUFFER mode 0x0E offset 65536 length 32768",
                      "WRITE BUFFER mode 0x0E offset 98304 length 1696",
                      "WRITE BUFFER mode 0x0F offset 0 length 0",
                      "WAIT 2000",
                      "START STOP UNIT",
                      "TEST UNIT READY"};
  EXPECT_EQ(queued["instructions"], steps);
  EXPECT_EQ(Drive(0, "1I:1:1")["firmwareVersion"], "HPD8");

  // The status read, enabled by name, fills the caller's 156 bytes.
  ASSERT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:1", "perform", "OPERATION_SENSE_DEFERRED_UPDATE_STATUS", "area=156"}), 0)
      << m_output;
  const std::string area = m_json.value("area", "");
  ASSERT_EQ(area.size(), 312u) << m_output;
  EXPECT_EQ(area.substr(0, 8), "2C000000");
  std::string creator;
  for (std::size_t i = 52; i < 68; ++i) creator.push_back(static_cast<char>(std::stoi(area.substr(2 * i, 2), nullptr, 16)));
  EXPECT_EQ(creator, "NIMBAPI 8.4.13.0");
  EXPECT_EQ(Controller(0x27), std::vector<std::string>{"26 00 05 00 00 00 27 00 9C 01"});
  // The size is read as far as its digits go.
  ASSERT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:1", "perform", "OPERATION_SENSE_DEFERRED_UPDATE_STATUS", "area=156",
                 "ATTR_NAME_BUFFER_SIZE=156 bytes"}),
            0)
      << m_output;
  EXPECT_EQ(m_json.value("area", "").substr(0, 8), "2C000000") << m_output;
  // An area larger than the status takes its 156 bytes; the rest stays.
  ASSERT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:1", "perform", "OPERATION_SENSE_DEFERRED_UPDATE_STATUS", "area=200",
                 "ATTR_NAME_BUFFER_SIZE=156"}),
            0)
      << m_output;
  EXPECT_EQ(m_json.value("area", ""), area + std::string(88, '0')) << m_output;

  // A size other than the status's, an area too small for it, or a text
  // where the area belongs: refused, nothing read.
  const struct {
    std::vector<std::string> arguments;
    const char* named;
  } kRefused[] = {
      {{"area=155"}, "ATTR_NAME_BUFFER_SIZE"},
      {{"area=156", "ATTR_NAME_BUFFER_SIZE=157"}, "ATTR_NAME_BUFFER_SIZE"},
      {{"area=155", "ATTR_NAME_BUFFER_SIZE=156"}, "ATTR_NAME_BUFFER_ADDRESS"},
      {{"ATTR_NAME_BUFFER_ADDRESS=140737488355328", "ATTR_NAME_BUFFER_SIZE=156"}, "ATTR_NAME_BUFFER_ADDRESS"},
  };
  for (const auto& c : kRefused) {
    std::vector<std::string> args = {"ctrl", "slot=0", "pd", "1I:1:1", "perform", "OPERATION_SENSE_DEFERRED_UPDATE_STATUS"};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Run(args), 1) << c.arguments[0];
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << m_output;
    EXPECT_EQ(m_json["result"]["ATTR_NAME_ARGUMENT_NAME"], c.named) << m_output;
    EXPECT_TRUE(Controller(0x27).empty()) << c.arguments[0];
  }
}

// The operation's own arguments: the mode is its number's low 8 bits (263
// is 7), and an empty image is sent and queued as a package of the request
// sense and the closing steps (364 bytes, one chunk). The controller then
// refuses the image it does not know, and nothing is queued.
TEST_F(DriveFlashTest, DeferredTheModeIsItsLowEightBitsAndAnEmptyImageIsSent) {
  const std::string kImage = "image=" + m_image;
  const struct {
    std::vector<std::string> arguments;
    int exit;
    std::uint32_t packageSize;
    std::uint32_t records;
    std::vector<std::string> steps;  // what the controller queued
  } kCases[] = {
      {{kImage, "ATTR_NAME_BUFFER_SIZE=0"}, 1, 364, 4, {}},  // first: nothing is queued yet
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=263"},
       0,
       100524,
       8,
       {"REQUEST SENSE", "WRITE BUFFER mode 0x07 offset 0 length 32768", "WRITE BUFFER mode 0x07 offset 32768 length 32768",
        "WRITE BUFFER mode 0x07 offset 65536 length 32768", "WRITE BUFFER mode 0x07 offset 98304 length 1696", "WAIT 2000",
        "START STOP UNIT", "TEST UNIT READY"}},
  };
  const auto word = [](const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 | std::uint32_t{bytes[at + 2]} << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments.back());
    std::vector<std::string> args = {"ctrl", "slot=0", "pd", "1I:1:3", "perform",
                                     "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE"};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    ASSERT_EQ(Run(args), c.exit) << m_output;
    std::vector<const Sent*> chunks;
    for (const Sent& s : m_sent)
      if (BmicOpcode(s) == 0x36) chunks.push_back(&s);
    ASSERT_EQ(chunks.size(), (c.packageSize + 32767) / 32768);
    const std::vector<std::uint8_t>& first = chunks[0]->data;
    ASSERT_GE(first.size(), 400u);
    EXPECT_EQ(word(first, 28), 112 + 40 * c.records);                     // request size
    EXPECT_EQ(word(first, 40), c.packageSize - 204 - 40 * c.records);     // data size
    EXPECT_EQ(word(first, 36), c.packageSize == 364 ? 0u : 204 + 40 * c.records);  // data offset
    EXPECT_EQ(Controller(0x37).size(), 1u);
    const json queued = Queued(0, "1I:1:3");
    if (c.steps.empty()) {
      EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR") << m_output;
      EXPECT_TRUE(queued.is_null()) << queued.dump();
      EXPECT_TRUE(std::all_of(first.begin() + 364, first.begin() + 400, [](std::uint8_t b) { return b == 0; }));
    } else {
      ASSERT_TRUE(queued.is_object()) << Drive(0, "1I:1:3").dump(2);
      EXPECT_EQ(queued["size"], c.packageSize);
      EXPECT_EQ(queued["instructions"], json(c.steps));
    }
  }
}

TEST_F(DriveFlashTest, DeferredInModeSevenTheDriveIsAskedHowItActivatesNewFirmware) {
  const struct {
    const char* drive;
    std::vector<std::string> closing;  // the steps after the last WRITE BUFFER
  } kCases[] = {
      {"1I:1:1", {"BUS DEVICE RESET", "WAIT 2000", "START STOP UNIT", "TEST UNIT READY"}},  // after a hard reset
      {"1I:1:3", {"WAIT 2000", "START STOP UNIT", "TEST UNIT READY"}},                      // at once
  };
  for (const auto& c : kCases) {
    ASSERT_EQ(RunCli(std::string("ctrl slot=0 pd ") + c.drive + " flash file=hpd9.bin mode=7 forced"), 0) << m_output;
    EXPECT_EQ(ExtendedInquiryReads(), 1u) << c.drive;
    EXPECT_EQ(Controller(0x36).size(), 4u) << c.drive;
    const json steps = Queued(0, c.drive)["instructions"];
    ASSERT_EQ(steps.size(), 5 + c.closing.size()) << steps.dump();
    EXPECT_EQ(steps[4], "WRITE BUFFER mode 0x07 offset 98304 length 1696");
    EXPECT_EQ(std::vector<std::string>(steps.begin() + 5, steps.end()), c.closing) << c.drive;
  }
}

TEST_F(DriveFlashTest, RefusalsSendNoFlashCommand) {
  {
    std::ofstream(m_dir.file("big17.bin")).close();
    std::filesystem::resize_file(m_dir.file("big17.bin"), 17u << 20);
    std::ofstream(m_dir.file("big9.bin"), std::ios::binary) << std::string(9000000, '\x33');
  }
  // The operation refuses what its fields cannot carry, after the start
  // line and before anything reaches the drive.
  const char* kFailed = "Error: This command did not complete properly.";
  const struct {
    const char* command;
    const char* message;
  } kCases[] = {
      {"ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable transfersize=0 forced", kFailed},
      {"ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin transfersize=0 forced", kFailed},
      {"ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin transfersize=08 forced", "Invalid parameters. transfersize invalid"},
      {"ctrl slot=0 pd 1I:1:1 flash file=big17.bin immediate=enable forced",
       "big17.bin is too large for the physical drive"},
      {"ctrl slot=0 pd 1I:1:1 flash file=big9.bin forced", kFailed},
      {"ctrl slot=1 pd 1I:1:1 flash file=hpd9.bin forced", "Drive type not supported by deferred drive flash"},
      {"ctrl slot=0 pd 2I:1:1 flash file=hpd9.bin forced", "Deferred flashing is not available"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(RunCli(c.command), 1) << c.command << "\n" << m_output;
    EXPECT_NE(m_output.find(c.message), std::string::npos) << c.command << "\n" << m_output;
    EXPECT_EQ(m_output.find("Status:"), std::string::npos) << c.command << "\n" << m_output;
    EXPECT_TRUE(ToDrives(0x3B).empty()) << c.command;
    EXPECT_TRUE(Controller(0x36).empty() && Controller(0x37).empty()) << c.command;
    EXPECT_EQ(Drive(0, "1I:1:1")["firmwareVersion"], "HPD8") << c.command;
    EXPECT_TRUE(Queued(0, "1I:1:1").is_null() && Queued(1, "1I:1:1").is_null()) << c.command;
  }
}

// A port that goes to HBA mode at the next restart takes no deferred
// update: the restart that would run it hands the drive to the host.
TEST_F(DriveFlashTest, APortPendingHbaModeTakesNoDeferredUpdate) {
  json lab = Saved();
  lab["controllers"][0]["information"]["ports"][0]["pendingMode"] = 1;
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Deferred flashing is not available"), std::string::npos) << m_output;
  EXPECT_TRUE(Controller(0x36).empty() && Controller(0x37).empty());
  EXPECT_TRUE(Queued(0, "1I:1:1").is_null());
}

TEST_F(DriveFlashTest, AFailedCommandEndsTheFlashWithTheCommandFailureAndTheFirmwareUnchanged) {
  {
    std::fstream image(m_image, std::ios::in | std::ios::out | std::ios::binary);
    image.seekp(99999);
    image.put('\x5A');
  }
  EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Status:"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(ToDrives(0x3B).size(), 4u);  // the last chunk is the one refused
  EXPECT_EQ(Drive(0, "1I:1:1")["firmwareVersion"], "HPD8");
  CopyImage("hpd9.bin");

  const json kMediumError = {{"senseKey", "0x03"}, {"asc", "0x11"}, {"ascq", "0x00"}};
  AddFault({{"scsiOpcode", "0x3B"}, {"device", "1I:1:1"}, {"checkCondition", kMediumError}, {"after", 1}});
  EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin immediate=enable forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("sense key"), std::string::npos) << m_output;
  EXPECT_EQ(ToDrives(0x3B).size(), 2u);
  EXPECT_EQ(Drive(0, "1I:1:1")["firmwareVersion"], "HPD8");

  Save(m_lab);
  AddFault({{"opcode", "0x36"}, {"checkCondition", kMediumError}, {"after", 1}});
  EXPECT_EQ(RunCli("ctrl slot=0 pd 1I:1:1 flash file=hpd9.bin forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("sense key"), std::string::npos) << m_output;
  EXPECT_EQ(Controller(0x36).size(), 2u);
  EXPECT_TRUE(Controller(0x37).empty());
  EXPECT_TRUE(Queued(0, "1I:1:1").is_null());
}

}  // namespace

namespace {

using nlohmann::json;
using qmvlk_test::Sent;

// The operations' own arguments, through qmvlk-diagnostics.
class DriveFlashOperationTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("drive-flash-lab.json");
    CopyImage("hpd9.bin");
    std::vector<char> blocks(65536);
    for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<char>(i * 7 + 3);
    std::ofstream(m_dir.file("blocks.bin"), std::ios::binary).write(blocks.data(), static_cast<long>(blocks.size()));
  }

  int Perform(const std::string& drive, const std::string& operation, const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"ctrl", "slot=0", "pd", drive, "perform", operation};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Run(args);
  }
  // The flash CDBs the last run sent to drives (WRITE BUFFER, and ATA
  // PASS-THROUGH carrying DOWNLOAD MICROCODE).
  std::vector<std::vector<std::uint8_t>> Downloads() const {
    std::vector<std::vector<std::uint8_t>> cdbs;
    for (const Sent& s : m_sent)
      if (s.toDevice && !s.cdb.empty() && (s.cdb[0] == 0x3B || (s.cdb[0] == 0x85 && s.cdb.size() == 16 && s.cdb[14] == 0x92)))
        cdbs.push_back(s.cdb);
    return cdbs;
  }
};

TEST_F(DriveFlashOperationTest, ArgumentsTheCommandFieldsCannotCarryAreRefusedBeforeAnythingIsSent) {
  const std::string kAtOnce = "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE";
  const std::string kImage = "image=" + m_dir.file("hpd9.bin");
  const struct {
    std::string drive;
    std::vector<std::string> arguments;
    const char* status;
    const char* argument;  // empty: none named
  } kCases[] = {
      // A mode neither method has; the image is asked for before the mode
      // is weighed.
      {"1I:1:1", {kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=6"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", ""},
      {"1I:1:1", {"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=6"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
      // Nothing was downloaded to activate; 15 alone asks for no image.
      {"1I:1:1", {kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=15"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
      {"1I:1:1", {"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=15"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
      {"1I:1:2", {"ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND=15"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND"},
      {"1I:1:1", {kImage, "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=0"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
      // Read as far as its digits go, it would be chunks of 4 bytes.
      {"1I:1:1", {kImage, "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=4k"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
      {"1I:1:1", {kImage, "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=16777216"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
      // 100000 bytes are no whole number of 512-byte blocks.
      {"1I:1:2", {kImage, "ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND=3"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_BUFFER_SIZE"},
      {"1I:1:2", {"image=" + m_dir.file("blocks.bin"), "ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND=3",
                  "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=1000"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
      {"1I:1:1", {}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
      // A missing image is told before the mode is weighed.
      {"1I:1:1", {"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=263"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
       "ATTR_NAME_BUFFER_SIZE"},
      {"1I:1:1", {"ATTR_NAME_BUFFER_ADDRESS=140737488355328", "ATTR_NAME_BUFFER_SIZE=100000"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_BUFFER_ADDRESS"},
  };
  for (const auto& c : kCases) {
    const std::string label = c.drive + " " + (c.arguments.empty() ? "" : c.arguments.back());
    EXPECT_EQ(Perform(c.drive, kAtOnce, c.arguments), 1) << label << "\n" << m_output;
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << label << "\n" << m_output;
    EXPECT_EQ(m_json["result"].value("ATTR_NAME_ARGUMENT_NAME", ""), c.argument) << label;
    EXPECT_TRUE(Downloads().empty()) << label;
  }
  // A mode the drive's method has not is a flash that failed on that
  // drive: the result names the drive.
  EXPECT_EQ(Perform("1I:1:1", kAtOnce, {kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=6"}), 1) << m_output;
  EXPECT_FALSE(m_json["device"].value("ATTR_NAME_UNIQUE_ID", "").empty()) << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_UNIQUE_ID"], m_json["device"]["ATTR_NAME_UNIQUE_ID"]) << m_output;
}

// A length of 0 is taken (no argument is refused): the chunked modes have
// no chunk to send, the whole-image mode sends its one command without
// data, and 239 goes on from the empty download to the activation. (What
// the run then says is the tool's reading of the drive afterwards.)
TEST_F(DriveFlashOperationTest, ALengthOfZeroSendsNoChunk) {
  const std::string kImage = "image=" + m_dir.file("hpd9.bin");
  const struct {
    std::string drive;
    std::vector<std::string> arguments;
    std::vector<std::vector<std::uint8_t>> sent;
  } kCases[] = {
      {"1I:1:1", {}, {}},
      {"1I:1:1", {"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=14"}, {}},
      {"1I:1:2", {"ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND=3"}, {}},
      {"1I:1:1", {"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=5"}, {{0x3B, 0x05, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {"1I:1:1", {"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=239"}, {{0x3B, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0}}},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> arguments = {kImage, "ATTR_NAME_BUFFER_SIZE=0"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const std::string label = c.drive + " " + arguments.back();
    Perform(c.drive, "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE", arguments);
    EXPECT_NE(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << label;
    EXPECT_FALSE(m_json["result"].contains("ATTR_NAME_ARGUMENT_NAME")) << label;
    EXPECT_EQ(Downloads(), c.sent) << label;
  }
}

// The whole-image modes (WRITE BUFFER 5, ATA 7) ignore the transfer size:
// whatever is given, even what a chunked mode refuses, one command carries
// the image at offset 0.
TEST_F(DriveFlashOperationTest, TheWholeImageModesIgnoreTheTransferSize) {
  const struct {
    std::string drive;
    std::string image;
    std::string mode;
    std::vector<std::uint8_t> sent;
  } kCases[] = {
      {"1I:1:1", "hpd9.bin", "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=5", {0x3B, 0x05, 0, 0, 0, 0, 0x01, 0x86, 0xA0, 0}},
      {"1I:1:2", "blocks.bin", "ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND=7",
       {0x85, 0x0A, 0x06, 0, 0x07, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0x92, 0}},
  };
  for (const auto& c : kCases) {
    for (const char* size : {"4k", "0", "16777216", "1000"}) {
      const std::string label = c.mode + " " + size;
      Perform(c.drive, "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE",
              {"image=" + m_dir.file(c.image), c.mode, std::string("ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=") + size});
      EXPECT_NE(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_ARGUMENT_INVALID") << label << m_output;
      EXPECT_FALSE(m_json["result"].contains("ATTR_NAME_ARGUMENT_NAME")) << label << m_output;
      EXPECT_EQ(Downloads(), std::vector<std::vector<std::uint8_t>>{c.sent}) << label;
    }
  }
}

TEST_F(DriveFlashOperationTest, TheAtaMethodSendsDownloadMicrocodeInBlocks) {
  // The SATA drive lists the image as SAD2: the tool's verdict follows
  // what the drive runs afterwards.
  std::ifstream in(m_dir.file("blocks.bin"), std::ios::binary);
  const std::string blocks((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  json lab = Saved();
  lab["controllers"][0]["physicalDrives"][1]["details"]["flash"]["images"] = json::array(
      {{{"size", blocks.size()},
        {"crc32", ::crc32(0L, reinterpret_cast<const Bytef*>(blocks.data()), static_cast<uInt>(blocks.size()))},
        {"revision", "SAD2"}}});
  // A subcommand is its value's low 8 bits: 259 is 3.
  for (const char* subcommand : {"3", "259"}) {
    SCOPED_TRACE(subcommand);
    Save(lab);
    ASSERT_EQ(Perform("1I:1:2", "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE",
                      {"image=" + m_dir.file("blocks.bin"),
                       std::string("ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND=") + subcommand}),
              0)
        << m_output;
    const std::vector<std::vector<std::uint8_t>> expected = {
        {0x85, 0x0A, 0x06, 0, 0x03, 0, 0x40, 0, 0, 0, 0x00, 0, 0, 0, 0x92, 0},
        {0x85, 0x0A, 0x06, 0, 0x03, 0, 0x40, 0, 0, 0, 0x40, 0, 0, 0, 0x92, 0}};
    EXPECT_EQ(Downloads(), expected);
    EXPECT_EQ(Saved()["controllers"][0]["physicalDrives"][1]["firmwareVersion"], "SAD2");
  }
}

// The deferred update takes any transfer size but 0 (the command line
// offers the capabilities' 131072 at most): past 24 bits the one WRITE
// BUFFER still carries the whole image.
TEST_F(DriveFlashOperationTest, TheDeferredUpdateTakesEveryTransferSizeButZero) {
  const struct {
    const char* size;
    int status;
  } kCases[] = {{"200000", 0}, {"16777215", 0}, {"16777216", 0}, {"4294967295", 0}, {"0", 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(Run({"ctrl", "slot=0", "pd", "1I:1:1", "perform", "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE",
                   "image=" + m_dir.file("hpd9.bin"), std::string("ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=") + c.size}),
              c.status)
        << m_output;
    std::size_t chunks = 0;
    for (const Sent& s : m_sent) chunks += qmvlk_test::BmicOpcode(s) == 0x36;
    EXPECT_EQ(chunks != 0, c.status == 0) << m_output;
    if (c.status != 0) {
      EXPECT_EQ(m_json["result"].value("ATTR_NAME_ARGUMENT_NAME", ""), "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE");
    }
  }
}

TEST_F(DriveFlashOperationTest, TheDeferredUpdateIsOfferedOnlyWhereTheControllerTakesTheDrive) {
  const struct {
    int slot;
    const char* drive;
    const char* reason;
  } kCases[] = {
      {0, "2I:1:1", "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_HBA"},  // unassigned behind a port going mixed
      {1, "1I:1:1", "ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_TYPE_NOT_SUPPORTED_BY_DDFF"},  // SATA, SAS-only DDFF
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Run({"ctrl", "slot=" + std::to_string(c.slot), "pd", c.drive, "perform",
                   "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE", "image=" + m_dir.file("hpd9.bin")}),
              1);
    EXPECT_NE(m_output.find(c.reason), std::string::npos) << c.drive << "\n" << m_output;
    for (const Sent& s : m_sent) EXPECT_NE(qmvlk_test::BmicOpcode(s), 0x36) << c.drive;
  }
  // The status read takes every drive the DDFF version takes, whatever
  // its mode.
  EXPECT_EQ(Run({"ctrl", "slot=0", "pd", "2I:1:1", "perform", "OPERATION_SENSE_DEFERRED_UPDATE_STATUS", "area=156"}), 0)
      << m_output;
  EXPECT_EQ(m_json["area"], std::string(312, '0'));  // nothing queued for it
}

}  // namespace
