// Controller firmware flashing as a user meets it: the built qmvlkcli (and
// qmvlk-diagnostics for the operations' own arguments) on a copy of
// flash-lab.json, with the image files in the run's directory. What the
// run sent is read from the simulator's command log, what the controller
// kept from the saved topology.
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/tests/diagnostics_tool_fixture.h"
#include "common/tests/empty_text_with_length.h"

namespace {

using nlohmann::json;
using qmvlk_test::BlockField;
using qmvlk_test::BmicOpcode;
using qmvlk_test::IsEmptyTextWithLength;
using qmvlk_test::Child;
using qmvlk_test::Sent;

// The commands of a flash, in order: (opcode, block field, data length).
struct Step {
  int opcode;
  std::uint32_t block;
  std::size_t length;
  bool operator==(const Step&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Step& s) {
  return out << "{0x" << std::hex << s.opcode << ", 0x" << s.block << std::dec << ", " << s.length << "}";
}

bool IsFlashOpcode(int opcode) {
  return opcode == 0x98 || opcode == 0x99 || opcode == 0xD2 || opcode == 0xD3 || opcode == 0xF7;
}

const std::vector<Step> kWholeFlash = {{0x98, 0, 0},        {0xD3, 0, 0},        {0xD2, 0x00000301, 16384},
                                       {0xD2, 0x00000302, 16384}, {0xD2, 0x00000303, 7232}, {0xF7, 0, 0},
                                       {0x99, 0, 0}};

class FlashCommandTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("flash-lab.json");
    m_image = CopyImage("ctrl-170.bin");
  }

  // The flash commands (0x98, 0x99, 0xD2, 0xD3, 0xF7) of the last run.
  std::vector<Step> FlashSteps() const {
    std::vector<Step> steps;
    for (const Sent& s : m_sent) {
      const int opcode = BmicOpcode(s);
      if (IsFlashOpcode(opcode)) steps.push_back({opcode, BlockField(s), s.length});
    }
    return steps;
  }

  json Controller(int index) const { return Saved()["controllers"][index]; }
  json Information(int index) const { return Controller(index).value("information", json::object()); }

  std::string m_image;
};

TEST_F(FlashCommandTest, ControllerTakesTheImageInThreeSegmentsAndKeepsItPending) {
  ASSERT_EQ(RunCli("ctrl slot=0 flash file=ctrl-170.bin"), 0) << m_output;
  EXPECT_NE(m_output.find("Flashing in progress..."), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(FlashSteps(), kWholeFlash);
  const json information = Information(0);
  EXPECT_EQ(information["flash"]["pendingVersion"], "1.70");
  EXPECT_EQ(information["flash"]["lastImage"], json({{"size", 40000}, {"crc32", 893910920}, {"zirl", false}}));
  EXPECT_FALSE(information.contains("backgroundActivity")) << "resumed, nothing stays paused";
  EXPECT_EQ(Controller(0)["firmwareVersion"], "1.60");

  // The controller runs its old firmware until it restarts.
  ASSERT_EQ(RunCli("ctrl slot=0 show"), 0) << m_output;
  EXPECT_NE(m_output.find("Firmware Version: 1.60"), std::string::npos) << m_output;
}

TEST_F(FlashCommandTest, AnImageTheControllerRefusesFailsWithTheCommandFailureAndNothingKept) {
  {
    std::fstream image(m_image, std::ios::in | std::ios::out | std::ios::binary);
    image.seekp(20000);
    image.put('\x5A');
  }
  const std::string before = qmvlk_test::ReadFile(m_topology);
  EXPECT_EQ(RunCli("ctrl slot=0 flash file=ctrl-170.bin"), 1) << m_output;
  EXPECT_NE(m_output.find("This command did not complete properly"), std::string::npos) << m_output;
  // The command failure alone: no line of the failing command's status.
  EXPECT_EQ(m_output.find("Status:"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("sense key"), std::string::npos) << m_output;
  // The pause and the resume around the refused flash leave no trace.
  EXPECT_EQ(qmvlk_test::ReadFile(m_topology), before);
  EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(FlashSteps(), kWholeFlash);  // every segment, the refused flash, the resume
  const json information = Information(0);
  EXPECT_FALSE(information["flash"].contains("pendingVersion"));
}

TEST_F(FlashCommandTest, AFailedSegmentEndsTheTransferWithOnlyTheResume) {
  json lab = m_lab;
  lab["controllers"][0]["faults"] = json::array(
      {{{"opcode", "0xD2"}, {"checkCondition", {{"senseKey", "0x03"}, {"asc", "0x11"}, {"ascq", "0x00"}}}, {"after", 1}}});
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 flash file=ctrl-170.bin"), 1) << m_output;
  EXPECT_NE(m_output.find("This command did not complete properly"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("sense key"), std::string::npos) << m_output;
  const std::vector<Step> expected = {
      {0x98, 0, 0}, {0xD3, 0, 0}, {0xD2, 0x00000301, 16384}, {0xD2, 0x00000302, 16384}, {0x99, 0, 0}};
  EXPECT_EQ(FlashSteps(), expected);
  EXPECT_FALSE(Information(0)["flash"].contains("pendingVersion"));
  EXPECT_FALSE(Information(0).contains("backgroundActivity"));

  // The operation's own result carries the failing command's five fields.
  Save(lab);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE", "image=" + m_image}),
            1) << m_output;
  const json& result = m_json["result"];
  EXPECT_EQ(result["ATTR_NAME_SCSI_COMMAND_STATUS"], "1") << m_output;
  EXPECT_EQ(result["ATTR_NAME_SCSI_STATUS"], "2");
  EXPECT_EQ(result["ATTR_NAME_SCSI_SENSE_KEY"], "3");
  EXPECT_EQ(result["ATTR_NAME_SCSI_ASC"], "17");
  EXPECT_EQ(result["ATTR_NAME_SCSI_ASCQ"], "0");
}

// The operation's own file: one that reads no byte although the system
// gives it a length (sysfs gives an empty text a page) sends nothing and
// succeeds, as an image of length 0 does.
TEST_F(FlashCommandTest, AnOperationFileThatReadsNoByteSendsNothingAndSucceeds) {
  const std::string path = "/sys/class/net/lo/ifalias";
  if (!IsEmptyTextWithLength(path)) GTEST_SKIP() << path << " is not an empty text with a length here";
  const std::string before = qmvlk_test::ReadFile(m_topology);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE",
                 "ATTR_NAME_FIRMWARE_FILE_NAME=" + path}),
            0)
      << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
  EXPECT_TRUE(FlashSteps().empty());
  EXPECT_EQ(qmvlk_test::ReadFile(m_topology), before);
}

TEST_F(FlashCommandTest, CommandLineRefusalsSendNoFlashCommand) {
  std::ofstream(m_dir.file("empty.bin")).close();
  std::filesystem::create_directory(m_dir.file("folder"));
  // Sparse: 4 GiB and one byte, never read.
  std::ofstream(m_dir.file("huge.bin")).close();
  std::filesystem::resize_file(m_dir.file("huge.bin"), (std::uintmax_t{1} << 32) + 1);
  // A component package whose one record points past the package.
  {
    std::vector<char> package(200, 0);
    const auto put = [&package](std::size_t at, std::uint32_t value) {
      for (int i = 0; i < 4; ++i) package[at + i] = static_cast<char>(value >> (8 * i));
    };
    put(56, 200);  // package length
    put(68, 1);    // one component
    put(80, 190);  // its offset
    put(84, 50);   // its length
    std::ofstream(m_dir.file("package.bin"), std::ios::binary).write(package.data(), 200);
  }
  struct Case {
    std::string command;
    const char* input;
    const char* message;
  };
  std::vector<Case> cases = {
      {"ctrl slot=0 flash file=missing.bin", "", "Invalid parameters.  Regular file does not exist."},
      {"ctrl slot=0 flash file=folder", "", "Invalid parameters.  Regular file does not exist."},
      {"ctrl slot=0 flash file=empty.bin", "", "Invalid parameters. file cannot be opened."},
      {"ctrl slot=0 flash file=huge.bin", "", "huge.bin is too large for the controller"},
      // sysfs gives a page as the length of a few bytes of text: a read
      // that ends short of the length, as one of a file cut while it is
      // read, whose length would go out with the rest unfilled.
      {"ctrl slot=0 flash file=/sys/devices/system/cpu/online", "", "Invalid parameters. file cannot be opened."},
      {"ctrl slot=0 flash", "", "Invalid parameters. file must be specified."},
      {"ctrl all flash file=ctrl-170.bin", "", "Flashing works on one device at a time"},
      {"ctrl slot=0 flash file=ctrl-170.bin mode=7", "", "mode"},
      {"ctrl slot=2 flash file=ctrl-170.bin", "", "Reason: FW locked"},
      // A drive flash asks first; where it cannot ask, nothing is sent.
      {"ctrl slot=0 pd 1I:1:1 flash file=ctrl-170.bin", "n\n", "you must use the \"forced\" flag"},
  };
  // A file whose reading ends at its first byte, though its length is a
  // page: that page would go out with no byte of it from the file.
  if (IsEmptyTextWithLength("/sys/class/net/lo/ifalias"))
    cases.push_back(
        {"ctrl slot=0 flash file=/sys/class/net/lo/ifalias", "", "Invalid parameters. file cannot be opened."});
  for (const auto& c : cases) {
    EXPECT_EQ(RunCli(c.command, c.input), 1) << c.command << "\n" << m_output;
    EXPECT_NE(m_output.find(c.message), std::string::npos) << c.command << "\n" << m_output;
    EXPECT_EQ(m_output.find("Flashing in progress"), std::string::npos) << c.command;
    EXPECT_TRUE(FlashSteps().empty()) << c.command;
    EXPECT_FALSE(Information(0).value("flash", json::object()).contains("pendingVersion")) << c.command;
  }
  // A package that does not unpack goes to the controller as it was read;
  // the controller refuses it, and keeps nothing.
  EXPECT_EQ(RunCli("ctrl slot=0 flash file=package.bin"), 1) << m_output;
  EXPECT_NE(m_output.find("Flashing in progress...\n"), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_FALSE(Information(0).value("flash", json::object()).contains("pendingVersion"));
}

// The operation's own refusals, through qmvlk-diagnostics: each is an
// argument or file failure with none of 0x98 to 0xF7 sent.
TEST_F(FlashCommandTest, OperationRefusesBadArgumentsBeforeSendingAnything) {
  const std::string flash = "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE";
  std::ofstream(m_dir.file("empty.bin")).close();
  const struct {
    std::vector<std::string> arguments;
    const char* status;
    const char* argument;  // ATTR_NAME_ARGUMENT_NAME, or the errno for a file failure
  } kCases[] = {
      // Read as far as its digits go: 4000, not the image's length.
      {{"image=" + m_image, "ATTR_NAME_BUFFER_SIZE=4000x0"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_BUFFER_SIZE"},
      {{"image=" + m_image, "ATTR_NAME_BUFFER_SIZE=-1"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_BUFFER_SIZE"},
      {{"image=" + m_image, "ATTR_NAME_BUFFER_SIZE=39999"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_BUFFER_SIZE"},
      {{"ATTR_NAME_BUFFER_ADDRESS=140737488355328", "ATTR_NAME_BUFFER_SIZE=40000"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_BUFFER_ADDRESS"},
      {{"image=" + m_image, "ATTR_NAME_ZIRL=ATTR_VALUE_ZIRL_ENABLE"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_ZIRL"},
      {{"image=" + m_image, "ATTR_NAME_ZIRL=on"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_ZIRL"},
      {{"ATTR_NAME_BUFFER_SIZE=40000"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_FIRMWARE_FILE_NAME"},
      {{"ATTR_NAME_FIRMWARE_FILE_NAME=" + m_dir.file("missing.bin")}, "ATTR_VALUE_STATUS_FAILURE", "2"},
      {{"ATTR_NAME_FIRMWARE_FILE_NAME=" + m_dir.file("empty.bin")}, "ATTR_VALUE_STATUS_FAILURE", "61"},
  };
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"ctrl", "slot=0", "perform", flash};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Run(args), 1) << c.arguments[0] << "\n" << m_output;
    const json& result = m_json["result"];
    EXPECT_EQ(result["ATTR_NAME_STATUS"], c.status) << c.arguments[0] << "\n" << m_output;
    if (std::string(c.status) == "ATTR_VALUE_STATUS_FAILURE") {
      EXPECT_EQ(result["ATTR_NAME_OPERATION_FAILURE_REASON"], "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR");
      EXPECT_EQ(result["ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO"], c.argument) << m_output;
    } else {
      EXPECT_EQ(result["ATTR_NAME_ARGUMENT_NAME"], c.argument) << m_output;
    }
    std::vector<Step> steps;
    for (const Sent& s : m_sent)
      if (IsFlashOpcode(BmicOpcode(s))) steps.push_back({BmicOpcode(s), BlockField(s), s.length});
    EXPECT_TRUE(steps.empty()) << c.arguments[0];
  }
}

// An image in memory of length 0, or of a length that is no number, sends
// nothing and succeeds.
TEST_F(FlashCommandTest, AnImageInMemoryOfNoLengthSendsNothingAndSucceeds) {
  for (const char* size : {"ATTR_NAME_BUFFER_SIZE=0", "ATTR_NAME_BUFFER_SIZE=none"}) {
    EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE", "image=" + m_image,
                   size}),
              0)
        << size << "\n" << m_output;
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
    for (const Sent& s : m_sent) EXPECT_FALSE(IsFlashOpcode(BmicOpcode(s))) << size;
  }
  EXPECT_FALSE(Information(0).value("flash", json::object()).contains("pendingVersion"));
}

TEST_F(FlashCommandTest, ZirlFlashGoesOnlyToTheControllerThatOffersIt) {
  ASSERT_EQ(Run({"ctrl", "slot=1", "perform", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE", "image=" + m_image,
                 "ATTR_NAME_ZIRL=ATTR_VALUE_ZIRL_ENABLE"}),
            0)
      << m_output;
  int flashes = 0;
  for (const Sent& s : m_sent)
    if (BmicOpcode(s) == 0xF7) {
      ++flashes;
      EXPECT_EQ(BlockField(s), 2u);
    }
  EXPECT_EQ(flashes, 1);
  EXPECT_EQ(Information(1)["flash"]["lastImage"]["zirl"], true);
  EXPECT_EQ(Information(1)["flash"]["pendingVersion"], "1.70");
}

TEST_F(FlashCommandTest, ControllerWhoseEncryptionLockedItsFirmwareDoesNotOfferTheFlash) {
  EXPECT_EQ(Run({"ctrl", "slot=2", "perform", "OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE", "image=" + m_image}), 1);
  EXPECT_NE(m_output.find("ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED"), std::string::npos) << m_output;
  for (const Sent& s : m_sent) EXPECT_FALSE(IsFlashOpcode(BmicOpcode(s)));
}

TEST_F(FlashCommandTest, BackgroundActivityIsPausedWithHotPlugEventsHeldAndSaved) {
  const std::string operation = "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE";
  const std::vector<Sent> sent = OwnCommands(
      {"ctrl", "slot=0"}, {operation, "ATTR_NAME_BACKGROUND_ACTIVITY_STATE=ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE"});
  ASSERT_EQ(m_status, 0) << m_output;
  ASSERT_EQ(WithOpcode(sent, 0x98).size(), 1u);
  EXPECT_EQ(BlockField(*WithOpcode(sent, 0x98)[0]), 1u);
  EXPECT_TRUE(WithOpcode(sent, 0x99).empty());
  EXPECT_EQ(Information(0)["backgroundActivity"], json({{"paused", true}, {"hotPlugHeld", true}}));

  // A state that names neither sends nothing and succeeds, whatever the
  // hot-plug value.
  for (const char* hotPlug : {"ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE", "X"}) {
    EXPECT_EQ(Run({"ctrl", "slot=0", "perform", operation, "ATTR_NAME_BACKGROUND_ACTIVITY_STATE=PAUSE",
                   std::string("ATTR_NAME_DISABLE_HOTPLUG_EVENTS=") + hotPlug}),
              0)
        << m_output;
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
    for (const Sent& s : m_sent) {
      EXPECT_NE(BmicOpcode(s), 0x98);
      EXPECT_NE(BmicOpcode(s), 0x99);
    }
  }
}

TEST_F(FlashCommandTest, BackgroundActivityOfAControllerTakesItsFlagFromTheHotPlugArgument) {
  const std::string operation = "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE";
  const struct {
    const char* state;
    const char* hotPlug;  // nullptr: not given
    int opcode;
    std::uint32_t blockField;
  } kCases[] = {
      {"ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE", "ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE", 0x99, 0},
      {"ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE", nullptr, 0x99, 1},
      // Only ..._TRUE holds hot-plug events.
      {"ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE", "X", 0x98, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.state) + " " + (c.hotPlug ? c.hotPlug : "-"));
    std::vector<std::string> perform = {operation, std::string("ATTR_NAME_BACKGROUND_ACTIVITY_STATE=") + c.state};
    if (c.hotPlug) perform.push_back(std::string("ATTR_NAME_DISABLE_HOTPLUG_EVENTS=") + c.hotPlug);
    const std::vector<Sent> sent = OwnCommands({"ctrl", "slot=0"}, perform);
    EXPECT_EQ(m_status, 0) << m_output;
    const int other = c.opcode == 0x98 ? 0x99 : 0x98;
    ASSERT_EQ(WithOpcode(sent, c.opcode).size(), 1u);
    EXPECT_EQ(BlockField(*WithOpcode(sent, c.opcode)[0]), c.blockField);
    EXPECT_TRUE(WithOpcode(sent, other).empty());
  }
}

TEST_F(FlashCommandTest, APauseTheControllerRefusesIsToldAsAFailure) {
  // Ignored, the refusal (0x98 answered with command status 4) would come
  // back as SUCCESS with nothing paused.
  m_lab["controllers"][0]["faults"] = json::array({{{"opcode", "0x98"}, {"commandStatus", 4}}});
  Save(m_lab);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE",
                 "ATTR_NAME_BACKGROUND_ACTIVITY_STATE=ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE"}),
            1)
      << m_output;
  EXPECT_NE(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
  EXPECT_FALSE(Information(0).value("backgroundActivity", json::object()).value("paused", false));
}

}  // namespace

namespace {

class CsmiBackgroundActivityTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override { Use("hba-and-aacraid.json"); }
};

TEST_F(CsmiBackgroundActivityTest, SepBehindAHostBusAdapterGetsTheCsmiRequestOfTheStateAsked) {
  const struct {
    const char* state;
    const char* code;
  } kCases[] = {{"ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE", "CC770031"},
                {"ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_ENABLE", "CC770032"}};
  for (const auto& c : kCases) {
    ASSERT_EQ(Run({"ctrl", "noncx", "sep", "all", "perform", "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE",
                   std::string("ATTR_NAME_BACKGROUND_ACTIVITY_STATE=") + c.state}),
              0)
        << m_output;
    ASSERT_EQ(m_csmi.size(), 1u) << c.state;
    EXPECT_EQ(m_csmi[0]["csmi"], c.code);
    EXPECT_EQ(m_csmi[0]["sasAddress"], "500605B000EE003E");
  }
  // Any state but the enabling one pauses.
  EXPECT_EQ(Run({"ctrl", "noncx", "sep", "all", "perform", "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE",
                 "ATTR_NAME_BACKGROUND_ACTIVITY_STATE=PAUSE"}),
            0)
      << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
  ASSERT_EQ(m_csmi.size(), 1u);
  EXPECT_EQ(m_csmi[0]["csmi"], "CC770031");
}

TEST_F(CsmiBackgroundActivityTest, SepBehindAControllerIsNotOfferedTheCsmiRequest) {
  Use("enclosures.json");
  EXPECT_EQ(Run({"ctrl", "slot=2", "sep", "15872", "perform", "OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE",
                 "ATTR_NAME_BACKGROUND_ACTIVITY_STATE=ATTR_VALUE_BACKGROUND_ACTIVITY_STATE_DISABLE"}),
            1);
  EXPECT_NE(m_output.find("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE"), std::string::npos) << m_output;
  EXPECT_TRUE(m_csmi.empty());
}

}  // namespace
