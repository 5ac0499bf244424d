// Plain WRITE BUFFER flashing of enclosure processors and tape drives as a
// user meets it: the built qmvlkcli ("flash ... mode=") and
// qmvlk-diagnostics (the operations by name) on a copy of
// sep-flash-lab.json, with the images of flash-images/ in the run's
// directory. What the run sent is read from the simulator's command log,
// what the devices kept from the saved topology.
#include <filesystem>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BmicOpcode;
using qmvlk_test::Sent;
using qmvlk_test::SpacedHex;

class PlainFlashTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("sep-flash-lab.json");
    for (const char* name : {"sep-m7.bin", "sep-s1.txt", "tape-t9.bin"}) CopyImage(name);
  }

  // The WRITE BUFFER CDBs the last run sent to devices, and the pauses and
  // resumes it sent to controllers, in order.
  std::vector<std::string> Writes() const {
    std::vector<std::string> cdbs;
    for (const Sent& s : m_sent) {
      const int opcode = BmicOpcode(s);
      if (opcode == 0x98 || opcode == 0x99)
        cdbs.push_back(opcode == 0x98 ? "pause" : "resume");
      else if (s.toDevice && !s.cdb.empty() && s.cdb[0] == 0x3B)
        cdbs.push_back(SpacedHex(s.cdb));
    }
    return cdbs;
  }
  std::string SepRevision(std::size_t enclosure) const {
    return Saved()["controllers"][0]["enclosures"][enclosure]["sep"].value("revision", "");
  }
  std::string TapeRevision() const { return Saved()["controllers"][0]["tapeDrives"][0].value("revision", ""); }
  void AddFault(const json& fault) {
    json lab = Saved();
    lab["controllers"][0]["faults"] = json::array({fault});
    Save(lab);
  }
  int PerformOnTape(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"ctrl", "slot=0", "td", "all", "perform", "OPERATION_WRITE_FLASH_TAPE_DRIVE"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Run(args);
  }
  int PerformOnSep(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"ctrl", "slot=0", "sep", "15872", "perform", "OPERATION_WRITE_FLASH_SES_FIRMWARE"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Run(args);
  }
};

TEST_F(PlainFlashTest, ASepTakesTheModeTheUserGivesAndShowsItsNewRevision) {
  const struct {
    const char* command;
    std::vector<std::string> writes;
    std::size_t enclosure;
    const char* revision;
  } kCases[] = {
      {"ctrl slot=0 sep 15872 flash file=sep-m7.bin mode=7 forced",
       {"3B 07 00 00 00 00 00 10 00 00", "3B 07 00 00 10 00 00 10 00 00", "3B 07 00 00 20 00 00 07 10 00"},
       0,
       "2.10"},
      {"ctrl slot=0 sep 15872 flash file=sep-m7.bin mode=5 forced", {"3B 05 00 00 00 00 00 27 10 00"}, 0, "2.10"},
      // A chunk longer than the image carries it whole.
      {"ctrl slot=0 sep 15872 flash file=sep-m7.bin mode=7 transfersize=16777216 forced",
       {"3B 07 00 00 00 00 00 27 10 00"},
       0,
       "2.10"},
      // The text image goes raw, in 4096-byte chunks, then its activation.
      {"ctrl slot=0 sep 15875 flash file=sep-s1.txt mode=e+f forced",
       {"3B 0E 00 00 00 00 00 10 00 00", "3B 0E 00 00 10 00 00 0D B0 00", "3B 0F 00 00 00 00 00 00 00 00"},
       3,
       "3.10"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Save(m_lab);
    ASSERT_EQ(RunCli(c.command), 0) << m_output;
    EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
    // Exactly what it was told: no pause or resume of the controller.
    EXPECT_EQ(Writes(), c.writes);
    EXPECT_EQ(SepRevision(c.enclosure), c.revision);
  }
}

TEST_F(PlainFlashTest, AFullTaskSetIsRetriedAndTheFlashGoesOn) {
  AddFault({{"scsiOpcode", "0x3B"}, {"device", "15872"}, {"taskSetFull", 3}});
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin mode=7 forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  const std::string first = "3B 07 00 00 00 00 00 10 00 00";
  const std::vector<std::string> writes = {first, first, first, first, "3B 07 00 00 10 00 00 10 00 00",
                                           "3B 07 00 00 20 00 00 07 10 00"};
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(SepRevision(0), "2.10");
}

TEST_F(PlainFlashTest, ARefusedDownloadEndsInTheCommandFailureAndIsNotActivated) {
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-m7.bin mode=e+f forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Status:"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("additional status"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
  // The SEP lists no image of these bytes: it refuses the image at its
  // last, short piece, and nothing is activated.
  const std::vector<std::string> writes = {"3B 0E 00 00 00 00 00 10 00 00", "3B 0E 00 00 10 00 00 10 00 00",
                                           "3B 0E 00 00 20 00 00 07 10 00"};
  EXPECT_EQ(Writes(), writes);
  EXPECT_EQ(SepRevision(3), "3.00");
}

// A mode E+F flash says what became of its activation: refused, the SEP
// runs its old firmware; taken, "Done." and nothing after it.
TEST_F(PlainFlashTest, AModeEPlusFFlashSaysWhatBecameOfItsActivation) {
  const struct {
    std::vector<json> faults;
    const char* command;
    int status;
    const char* message;
    const char* revision;
  } kCases[] = {
      {{{{"scsiOpcode", "0x3B"}, {"device", "15875"}, {"commandStatus", 4}, {"after", 2}, {"count", 1}}},
       "ctrl slot=0 sep 15875 flash file=sep-s1.txt mode=e+f forced", 1,
       "Error: The image was downloaded to the SEP, but not activated: the SEP refused the activation and runs the "
       "firmware it ran before.",
       "3.00"},
      {{}, "ctrl slot=0 sep 15875 flash file=sep-s1.txt mode=e+f forced", 0, "Flashing in progress...\nDone.\n",
       "3.10"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Save(m_lab);
    for (const json& fault : c.faults) AddFault(fault);
    EXPECT_EQ(RunCli(c.command), c.status) << m_output;
    // Messages are wrapped to the terminal's width.
    const auto flat = [](const std::string& text) {
      std::string out;
      for (const char ch : text) {
        const bool blank = ch == ' ' || ch == '\n';
        if (!blank || out.empty() || out.back() != ' ') out += blank ? ' ' : ch;
      }
      return out;
    };
    EXPECT_NE(flat(m_output).find(flat(c.message)), std::string::npos) << m_output;
    if (c.status != 0) {
      EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
    } else {
      EXPECT_EQ(m_output.substr(m_output.size() - std::string("Done.\n").size()), "Done.\n") << m_output;
    }
    EXPECT_EQ(SepRevision(3), c.revision);
  }
}

TEST_F(PlainFlashTest, RefusedSesArgumentsSendNothing) {
  const std::string kImage = "image=" + m_dir.file("sep-m7.bin");
  const struct {
    std::vector<std::string> arguments;
    const char* status;
    const char* argument;  // empty: none named
  } kCases[] = {
      {{}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
      {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=7"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
      // 495 would run as 239 and 271 as 15 were they cut to their low byte.
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=495"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
      {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=271"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=7", "ATTR_NAME_SCSI_WRITE_BUFFER_ID=256"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_WRITE_BUFFER_ID"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=239", "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=0"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=7", "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=4k"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=-17"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=6"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", ""},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=x7"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
  };
  for (const auto& c : kCases) {
    const std::string label = c.arguments.empty() ? "no arguments" : c.arguments.back();
    EXPECT_EQ(PerformOnSep(c.arguments), 1) << label << "\n" << m_output;
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << label << "\n" << m_output;
    EXPECT_EQ(m_json["result"].value("ATTR_NAME_ARGUMENT_NAME", ""), c.argument) << label;
    EXPECT_TRUE(Writes().empty()) << label;
  }
  // Through the command line a chunk of 0 bytes reaches the operation,
  // which refuses it before anything is sent.
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin mode=7 transfersize=0 forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Status:"), std::string::npos) << m_output;
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(SepRevision(0), "2.00");
}

// The numbers are read after blanks and a "+"; a chunk longer than the
// 10000-byte image carries it in one piece; mode 5 sends it whole, whatever
// chunk length is given.
TEST_F(PlainFlashTest, ModeOneByNameIsChunkedWithTheGivenLength) {
  const struct {
    const char* mode;
    const char* chunk;
    std::vector<std::string> writes;
  } kCases[] = {
      {"1", "6000", {"3B 01 00 00 00 00 00 17 70 00", "3B 01 00 00 17 70 00 0F A0 00"}},
      {" +1", " 6000", {"3B 01 00 00 00 00 00 17 70 00", "3B 01 00 00 17 70 00 0F A0 00"}},
      {"7", "16777216", {"3B 07 00 00 00 00 00 27 10 00"}},
      // Mode 5 sends the image whole: the chunk length decides nothing
      // sent and is read as any number of the frame.
      {"5", "4k", {"3B 05 00 00 00 00 00 27 10 00"}},
      {"5", "0", {"3B 05 00 00 00 00 00 27 10 00"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.chunk);
    Save(m_lab);
    ASSERT_EQ(PerformOnSep({"image=" + m_dir.file("sep-m7.bin"), std::string("ATTR_NAME_SCSI_WRITE_BUFFER_MODE=") + c.mode,
                            std::string("ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=") + c.chunk}),
              0)
        << m_output;
    EXPECT_EQ(Writes(), c.writes);
    EXPECT_EQ(SepRevision(0), "2.10");
    EXPECT_EQ(m_json["result"]["ATTR_NAME_UNIQUE_ID"], m_json["device"]["ATTR_NAME_UNIQUE_ID"]) << m_output;
  }
}

// A chunked download of length 0 has no chunk to send, and succeeds.
TEST_F(PlainFlashTest, AChunkedDownloadOfNoLengthSendsNothingAndSucceeds) {
  const std::string kImage = "image=" + m_dir.file("sep-m7.bin");
  for (const char* mode : {"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=7", "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=14"}) {
    for (const char* size : {"ATTR_NAME_BUFFER_SIZE=0", "ATTR_NAME_BUFFER_SIZE=none"}) {
      SCOPED_TRACE(std::string(mode) + " " + size);
      EXPECT_EQ(PerformOnSep({kImage, mode, size}), 0) << m_output;
      EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
      EXPECT_TRUE(Writes().empty());
    }
  }
  EXPECT_EQ(SepRevision(0), "2.00");
}

TEST_F(PlainFlashTest, TheActivationAloneIsOneCommandWithoutData) {
  EXPECT_EQ(PerformOnSep({"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=15", "ATTR_NAME_SCSI_WRITE_BUFFER_ID=3"}), 1) << m_output;
  EXPECT_EQ(Writes(), std::vector<std::string>{"3B 0F 00 00 00 00 00 00 00 00"});
  // Nothing was downloaded for the SEP to activate.
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR") << m_output;
}

TEST_F(PlainFlashTest, ASepBehindTooOldAControllerIsNotOffered) {
  EXPECT_EQ(RunCli("ctrl slot=1 sep 15872 flash file=sep-m7.bin mode=7 forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error:"), std::string::npos) << m_output;
  EXPECT_NE(m_output.find("Require controller firmware upgrade"), std::string::npos) << m_output;
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PlainFlashTest, ATapeDriveTakesItsImageInTheModeGiven) {
  const std::string kImage = "image=" + m_dir.file("tape-t9.bin");
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> writes;
  } kCases[] = {
      {{kImage},
       {"3B 07 00 00 00 00 00 80 00 00", "3B 07 00 00 80 00 00 80 00 00", "3B 07 00 01 00 00 00 11 70 00"}},
      // The activation names the buffer the download went to.
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=239", "ATTR_NAME_SCSI_WRITE_BUFFER_ID=2"},
       {"3B 0E 02 00 00 00 00 80 00 00", "3B 0E 02 00 80 00 00 80 00 00", "3B 0E 02 01 00 00 00 11 70 00",
        "3B 0F 02 00 00 00 00 00 00 00"}},
      // Whole, whatever chunk length is given.
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=5", "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=4096"},
       {"3B 05 00 00 00 00 01 11 70 00"}},
  };
  for (const auto& c : kCases) {
    const std::string label = c.arguments.back();
    Save(m_lab);
    ASSERT_EQ(PerformOnTape(c.arguments), 0) << label << "\n" << m_output;
    EXPECT_EQ(Writes(), c.writes) << label;
    EXPECT_EQ(TapeRevision(), "T9") << label;
  }
}

TEST_F(PlainFlashTest, RefusedTapeArgumentsSendNothing) {
  const std::string kImage = "image=" + m_dir.file("tape-t9.bin");
  const struct {
    std::vector<std::string> arguments;
    const char* status;
    const char* argument;  // empty: none named
  } kCases[] = {
      {{}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
      // A missing image is told before a mode that names none.
      {{"ATTR_NAME_SCSI_WRITE_BUFFER_MODE=1"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_BUFFER_SIZE"},
      // A mode of the SES flash only.
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=1"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID", ""},
      // Nothing downloaded to activate.
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=15"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=263"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_MODE"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE=0"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE"},
      {{kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_ID=300"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_SCSI_WRITE_BUFFER_ID"},
  };
  for (const auto& c : kCases) {
    const std::string label = c.arguments.empty() ? "no arguments" : c.arguments.back();
    EXPECT_EQ(PerformOnTape(c.arguments), 1) << label << "\n" << m_output;
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << label << "\n" << m_output;
    EXPECT_EQ(m_json["result"].value("ATTR_NAME_ARGUMENT_NAME", ""), c.argument) << label;
    EXPECT_TRUE(Writes().empty()) << label;
  }
  EXPECT_EQ(TapeRevision(), "T8");
  // A mode it does not take is a flash that failed on that drive: the
  // result names the drive.
  EXPECT_EQ(PerformOnTape({kImage, "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=1"}), 1) << m_output;
  EXPECT_FALSE(m_json["device"].value("ATTR_NAME_UNIQUE_ID", "").empty()) << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_UNIQUE_ID"], m_json["device"]["ATTR_NAME_UNIQUE_ID"]) << m_output;
}

TEST_F(PlainFlashTest, AFailedTapeChunkEndsTheDownload) {
  const json kMediumError = {{"senseKey", "0x03"}, {"asc", "0x11"}, {"ascq", "0x00"}};
  AddFault({{"scsiOpcode", "0x3B"}, {"device", "100"}, {"checkCondition", kMediumError}, {"after", 1}, {"count", 1}});
  EXPECT_EQ(PerformOnTape({"image=" + m_dir.file("tape-t9.bin")}), 1) << m_output;
  EXPECT_EQ(Writes(), (std::vector<std::string>{"3B 07 00 00 00 00 00 80 00 00", "3B 07 00 00 80 00 00 80 00 00"}));
  EXPECT_EQ(m_json["result"]["ATTR_NAME_SCSI_SENSE_KEY"], "3") << m_output;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_SCSI_ASC"], "17") << m_output;
  EXPECT_EQ(TapeRevision(), "T8");
}

}  // namespace
