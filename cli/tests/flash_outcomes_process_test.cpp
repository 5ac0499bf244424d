// Good and bad images over every form of flash, for a physical drive, the
// SEPs of each flash method and a tape drive, through both tools on the
// bundled labs as shipped: qmvlkcli's "flash" and qmvlk-diagnostics'
// "perform". Each run ends in words and an exit status that match what the
// device then runs or holds (read from the saved topology), and a refused
// image leaves the saved topology as it was.
#include <fstream>
#include <iterator>
#include <sstream>

#include "cli/tests/command_server.h"
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;

// Where the labs keep what a device runs, and what it holds for later.
const char* const kDrive = "/controllers/0/physicalDrives/0/firmwareVersion";
const char* const kDriveHeld = "/controllers/0/physicalDrives/0/details/pendingFirmwareVersion";
const char* const kDriveQueued = "/controllers/0/physicalDrives/0/details/deferredUpdate/revision";
const char* const kTape = "/controllers/0/tapeDrives/0/revision";
const char* const kTapeHeld = "/controllers/0/tapeDrives/0/pendingRevision";
std::string Sep(int enclosure, const char* key = "revision") {
  return "/controllers/0/enclosures/" + std::to_string(enclosure) + "/sep/" + key;
}

enum class Tool { kCli, kDiagnostics };

struct Row {
  const char* lab;
  Tool tool;
  std::string command;  // qmvlkcli's words, or qmvlk-diagnostics' arguments after the target
  std::string target;   // qmvlk-diagnostics' target
  int status;
  std::string words;    // what the run says (a qmvlk-diagnostics run: its "firmware", or its status)
  std::string runs;     // where the saved topology says what the device runs
  std::string revision;
  std::string held;     // where it says what the device holds for later; empty: nothing
  std::string heldRevision;
};

class FlashOutcomesTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  // The run's images: the labs' own and cut or foreign ones made of them.
  void MakeImages() {
    for (const char* image : {"hpd9.bin", "sep-m7.bin", "sep-ef.bin", "sep-srec.txt", "tape-t9.bin"}) CopyImage(image);
    qmvlk_test::WriteFile(m_dir.file("cut.bin"), Read("hpd9.bin").substr(0, 65536));
    qmvlk_test::WriteFile(m_dir.file("one.bin"), Read("hpd9.bin").substr(0, 1));
    qmvlk_test::WriteFile(m_dir.file("cut-tape.bin"), Read("tape-t9.bin").substr(0, 65536));
    // S-record text whose end record is missing.
    const std::string text = Read("sep-srec.txt");
    qmvlk_test::WriteFile(m_dir.file("no-end.txt"), text.substr(0, text.rfind("\nS") + 1));
  }
  std::string Read(const char* name) const {
    std::ifstream in(m_dir.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::string At(const json& saved, const std::string& pointer) {
    const json::json_pointer at(pointer);
    return saved.contains(at) && saved.at(at).is_string() ? saved.at(at).get<std::string>() : "";
  }

  void Check(const Row& row) {
    Use(row.lab);
    MakeImages();
    const json before = Saved();
    std::string said;
    if (row.tool == Tool::kCli) {
      EXPECT_EQ(RunCli(row.command), row.status) << m_output;
      said = m_output;
      // "Done." only where the device took the image, and nothing after
      // it, whether the device runs the image now or holds it for later.
      EXPECT_EQ(m_output.find("Done.") != std::string::npos, row.status == 0) << m_output;
      if (row.status == 0) {
        EXPECT_EQ(m_output.substr(m_output.rfind("Flashing in progress...")), "Flashing in progress...\nDone.\n");
      }
      EXPECT_EQ(m_output.find("Error:") == std::string::npos, row.status == 0) << m_output;
      // No line of the failing command's status after the error.
      EXPECT_EQ(m_output.find("Status:"), std::string::npos) << m_output;
    } else {
      std::vector<std::string> args;
      std::istringstream target(row.target);
      for (std::string word; target >> word;) args.push_back(word);
      args.push_back("perform");
      std::istringstream words(row.command);
      for (std::string word; words >> word;)
        args.push_back(word.rfind("image=", 0) == 0 ? "image=" + m_dir.file(word.substr(6)) : word);
      EXPECT_EQ(Run(args), row.status) << m_output;
      ASSERT_TRUE(m_json.is_object()) << m_output;
      said = m_json["result"].value("ATTR_NAME_STATUS", "") + " " + m_json.value("firmware", "");
      EXPECT_EQ(m_json["result"].value("ATTR_NAME_STATUS", "") == "ATTR_VALUE_STATUS_SUCCESS", row.status == 0)
          << m_output;
    }
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(said, row.words)) << said;
    const json saved = Saved();
    EXPECT_EQ(At(saved, row.runs), row.revision);
    if (!row.held.empty()) {
      EXPECT_EQ(At(saved, row.held), row.heldRevision);
    }
    // A refused image leaves nothing behind.
    if (row.status != 0 && row.heldRevision.empty()) {
      EXPECT_EQ(saved, before);
    }
  }
};

const char* const kDriveLab = "drive-flash-lab.json";
const char* const kSepLab = "sep-flash-lab.json";
const std::string kPd = "ctrl slot=0 pd 1I:1:1 flash forced file=";
const std::string kRefusedHeld = "refused the image (a cut or foreign image): it holds no new firmware";
const std::string kRefusedActive = "refused the image when it was to activate it (a cut or foreign image)";
const std::string kRefusedActivation = "refused the activation and runs the firmware it ran before.";
const std::string kCommandFailed = "Error: This command did not complete properly.";

TEST_F(FlashOutcomesTest, ADriveEndsAsItRunsOrHoldsTheImageInEveryForm) {
  const Row kRows[] = {
      // Deferred (the default): the controller checks the image it queues.
      {kDriveLab, Tool::kCli, kPd + "hpd9.bin", "", 0, "Done.", kDrive, "HPD8", kDriveQueued, "HPD9"},
      {kDriveLab, Tool::kCli, kPd + "one.bin", "", 1, kCommandFailed, kDrive, "HPD8", kDriveQueued, ""},
      {kDriveLab, Tool::kCli, kPd + "cut.bin", "", 1, kCommandFailed, kDrive, "HPD8", kDriveQueued, ""},
      {kDriveLab, Tool::kCli, kPd + "sep-m7.bin", "", 1, kCommandFailed, kDrive, "HPD8", kDriveQueued, ""},
      // At once, mode 7.
      {kDriveLab, Tool::kCli, kPd + "hpd9.bin immediate=enable", "", 0, "Done.", kDrive, "HPD9", "", ""},
      {kDriveLab, Tool::kCli, kPd + "cut.bin immediate=enable", "", 1, kRefusedActive, kDrive, "HPD8", "", ""},
      {kDriveLab, Tool::kCli, kPd + "one.bin immediate=enable", "", 1, kRefusedActive, kDrive, "HPD8", "", ""},
      // At once, mode E: the drive holds the image until its next reset.
      {kDriveLab, Tool::kCli, kPd + "hpd9.bin immediate=enable mode=e", "", 0, "Done.", kDrive, "HPD8", kDriveHeld,
       "HPD9"},
      {kDriveLab, Tool::kCli, kPd + "cut.bin immediate=enable mode=e", "", 1, kRefusedHeld, kDrive, "HPD8",
       kDriveHeld, ""},
      {kDriveLab, Tool::kCli, kPd + "one.bin immediate=enable mode=e", "", 1, kRefusedHeld, kDrive, "HPD8",
       kDriveHeld, ""},
      // Mode E then F.
      {kDriveLab, Tool::kCli, kPd + "hpd9.bin mode=e+f", "", 0, "Done.", kDrive, "HPD9", kDriveHeld, ""},
      {kDriveLab, Tool::kCli, kPd + "cut.bin mode=e+f", "", 1, kRefusedActivation, kDrive, "HPD8", kDriveHeld, ""},
      {kDriveLab, Tool::kCli, kPd + "one.bin mode=e+f", "", 1, kRefusedActivation, kDrive, "HPD8", kDriveHeld, ""},
      // The operations by name.
      {kDriveLab, Tool::kDiagnostics, "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE image=hpd9.bin", "ctrl slot=0 pd 1I:1:1",
       0, "ATTR_VALUE_STATUS_SUCCESS", kDrive, "HPD9", "", ""},
      {kDriveLab, Tool::kDiagnostics, "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE image=cut.bin", "ctrl slot=0 pd 1I:1:1",
       1, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR The physical drive " + kRefusedActive, kDrive, "HPD8", "", ""},
      {kDriveLab, Tool::kDiagnostics,
       "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE image=hpd9.bin ATTR_NAME_SCSI_WRITE_BUFFER_MODE=14",
       "ctrl slot=0 pd 1I:1:1", 0, "ATTR_VALUE_STATUS_SUCCESS The physical drive holds the new image", kDrive, "HPD8",
       kDriveHeld, "HPD9"},
      {kDriveLab, Tool::kDiagnostics,
       "OPERATION_WRITE_FLASH_PHYSICAL_DRIVE image=one.bin ATTR_NAME_SCSI_WRITE_BUFFER_MODE=14",
       "ctrl slot=0 pd 1I:1:1", 1, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR The physical drive " + kRefusedHeld, kDrive,
       "HPD8", kDriveHeld, ""},
      {kDriveLab, Tool::kDiagnostics, "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE image=hpd9.bin",
       "ctrl slot=0 pd 1I:1:1", 0, "The controller holds the new image", kDrive, "HPD8", kDriveQueued, "HPD9"},
      {kDriveLab, Tool::kDiagnostics, "OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE image=cut.bin",
       "ctrl slot=0 pd 1I:1:1", 1, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR", kDrive, "HPD8", kDriveQueued, ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.target + " " + row.command);
    Check(row);
  }
}

TEST_F(FlashOutcomesTest, ASepEndsAsItRunsOrHoldsTheImageForEveryMethod) {
  const std::string sep = "ctrl slot=0 sep ";
  const Row kRows[] = {
      // 15872, a mode 7 product, and its plain WRITE BUFFER forms.
      {kSepLab, Tool::kCli, sep + "15872 flash forced file=sep-m7.bin", "", 0, "Done.", Sep(0), "2.10", "", ""},
      {kSepLab, Tool::kCli, sep + "15872 flash forced file=one.bin", "", 1, kRefusedActive, Sep(0), "2.00", "", ""},
      {kSepLab, Tool::kCli, sep + "15872 flash forced file=sep-m7.bin mode=5", "", 0, "Done.", Sep(0), "2.10", "", ""},
      {kSepLab, Tool::kCli, sep + "15872 flash forced file=one.bin mode=5", "", 1, kCommandFailed, Sep(0), "2.00", "",
       ""},
      {kSepLab, Tool::kCli, sep + "15872 flash forced file=sep-m7.bin mode=e", "", 0, "Done.", Sep(0), "2.00",
       Sep(0, "pendingRevision"), "2.10"},
      {kSepLab, Tool::kCli, sep + "15872 flash forced file=one.bin mode=e", "", 1, kRefusedHeld, Sep(0), "2.00",
       Sep(0, "pendingRevision"), ""},
      // 15873, a mode E product: it holds the image, immediate=enable or
      // not (only a mode E then F product is reset).
      {kSepLab, Tool::kCli, sep + "15873 flash forced file=sep-m7.bin", "", 0, "Done.", Sep(1), "1.10",
       Sep(1, "pendingRevision"), "1.20"},
      {kSepLab, Tool::kCli, sep + "15873 flash forced file=one.bin", "", 1, kRefusedHeld, Sep(1), "1.10",
       Sep(1, "pendingRevision"), ""},
      {kSepLab, Tool::kCli, sep + "15873 flash forced file=sep-m7.bin immediate=enable", "", 0, "Done.", Sep(1),
       "1.10", Sep(1, "pendingRevision"), "1.20"},
      {kSepLab, Tool::kCli, sep + "15873 flash forced file=one.bin immediate=enable", "", 1, kRefusedHeld, Sep(1),
       "1.10", Sep(1, "pendingRevision"), ""},
      // 15874, mode E then F, raw: reset and found again; without the
      // reset it holds a good image until its next reset.
      {kSepLab, Tool::kCli, sep + "15874 flash forced file=sep-ef.bin immediate=enable", "", 0, "Done.", Sep(2),
       "1.50", Sep(2, "pendingRevision"), ""},
      {kSepLab, Tool::kCli, sep + "15874 flash forced file=one.bin immediate=enable", "", 1, kRefusedActivation,
       Sep(2), "1.40", Sep(2, "pendingRevision"), ""},
      {kSepLab, Tool::kCli, sep + "15874 flash forced file=sep-ef.bin", "", 0, "Done.", Sep(2), "1.40",
       Sep(2, "pendingRevision"), "1.50"},
      {kSepLab, Tool::kCli, sep + "15874 flash forced file=one.bin", "", 1, kRefusedHeld, Sep(2), "1.40",
       Sep(2, "pendingRevision"), ""},
      // 15875, mode E then F, S-record text.
      {kSepLab, Tool::kCli, sep + "15875 flash forced file=sep-srec.txt immediate=enable", "", 0, "Done.", Sep(3),
       "3.10", "", ""},
      {kSepLab, Tool::kCli, sep + "15875 flash forced file=no-end.txt immediate=enable", "", 1, kRefusedActivation,
       Sep(3), "3.00", "", ""},
      {kSepLab, Tool::kCli, sep + "15875 flash forced file=sep-srec.txt mode=e", "", 0, "Done.", Sep(3), "3.00",
       Sep(3, "pendingRevision"), "3.10"},
      {kSepLab, Tool::kCli, sep + "15875 flash forced file=no-end.txt mode=e", "", 1, kRefusedHeld, Sep(3), "3.00",
       Sep(3, "pendingRevision"), ""},
      // The operations by name.
      {kSepLab, Tool::kDiagnostics, "OPERATION_WRITE_FLASH_SEP_FIRMWARE image=sep-m7.bin", "ctrl slot=0 sep 15872",
       0, "ATTR_VALUE_STATUS_SUCCESS", Sep(0), "2.10", "", ""},
      {kSepLab, Tool::kDiagnostics, "OPERATION_WRITE_FLASH_SEP_FIRMWARE image=one.bin", "ctrl slot=0 sep 15872", 1,
       "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR The SEP " + kRefusedActive, Sep(0), "2.00", "", ""},
      {kSepLab, Tool::kDiagnostics,
       "OPERATION_WRITE_FLASH_SES_FIRMWARE image=one.bin ATTR_NAME_SCSI_WRITE_BUFFER_MODE=14",
       "ctrl slot=0 sep 15872", 1, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR The SEP " + kRefusedHeld, Sep(0), "2.00",
       Sep(0, "pendingRevision"), ""},
      {kSepLab, Tool::kDiagnostics, "OPERATION_WRITE_FLASH_SEP_FIRMWARE image=one.bin", "ctrl slot=0 sep 15873", 1,
       "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR The SEP " + kRefusedHeld, Sep(1), "1.10", Sep(1, "pendingRevision"), ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.target + " " + row.command);
    Check(row);
  }
}

TEST_F(FlashOutcomesTest, ATapeDriveEndsAsItRunsOrHoldsTheImageInEveryMode) {
  const std::string tape = "ctrl slot=0 td all";
  const std::string flash = "OPERATION_WRITE_FLASH_TAPE_DRIVE image=";
  const std::string mode = " ATTR_NAME_SCSI_WRITE_BUFFER_MODE=";
  const Row kRows[] = {
      {kSepLab, Tool::kDiagnostics, flash + "tape-t9.bin", tape, 0, "ATTR_VALUE_STATUS_SUCCESS", kTape, "T9", "", ""},
      // Cut at a chunk boundary: refused when the download is over.
      {kSepLab, Tool::kDiagnostics, flash + "cut-tape.bin", tape, 1,
       "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR The tape drive " + kRefusedActive, kTape, "T8", "", ""},
      {kSepLab, Tool::kDiagnostics, flash + "one.bin", tape, 1, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR", kTape, "T8", "",
       ""},
      {kSepLab, Tool::kDiagnostics, flash + "tape-t9.bin" + mode + "5", tape, 0, "ATTR_VALUE_STATUS_SUCCESS", kTape,
       "T9", "", ""},
      {kSepLab, Tool::kDiagnostics, flash + "one.bin" + mode + "5", tape, 1, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR",
       kTape, "T8", "", ""},
      {kSepLab, Tool::kDiagnostics, flash + "tape-t9.bin" + mode + "14", tape, 0,
       "ATTR_VALUE_STATUS_SUCCESS The tape drive holds the new image and runs T8 until its next reset or power-on.",
       kTape, "T8", kTapeHeld, "T9"},
      {kSepLab, Tool::kDiagnostics, flash + "cut-tape.bin" + mode + "14", tape, 1,
       "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR The tape drive " + kRefusedHeld, kTape, "T8", kTapeHeld, ""},
      {kSepLab, Tool::kDiagnostics, flash + "tape-t9.bin" + mode + "239", tape, 0, "ATTR_VALUE_STATUS_SUCCESS", kTape,
       "T9", kTapeHeld, ""},
      {kSepLab, Tool::kDiagnostics, flash + "cut-tape.bin" + mode + "239", tape, 1,
       "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR", kTape, "T8", kTapeHeld, ""},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.command);
    Check(row);
  }
}

// A good image held by a deferred download is the one a later activation
// runs, in a run of its own.
TEST_F(FlashOutcomesTest, AnImageHeldForLaterIsWhatTheActivationRuns) {
  Use(kSepLab);
  MakeImages();
  ASSERT_EQ(Run({"ctrl", "slot=0", "td", "all", "perform", "OPERATION_WRITE_FLASH_TAPE_DRIVE",
                 "image=" + m_dir.file("tape-t9.bin"), "ATTR_NAME_SCSI_WRITE_BUFFER_MODE=14"}),
            0)
      << m_output;
  EXPECT_EQ(At(Saved(), kTapeHeld), "T9");
  EXPECT_EQ(At(Saved(), kTape), "T8");
  ASSERT_EQ(Run({"ctrl", "slot=0", "sep", "15874", "perform", "OPERATION_WRITE_RESET_SEP"}), 1) << m_output;
  EXPECT_EQ(At(Saved(), Sep(2)), "1.40");  // nothing held: the activation is refused
  // The SEP that holds an image from an earlier run runs it on its reset.
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15874 flash forced file=sep-ef.bin"), 0) << m_output;
  EXPECT_EQ(At(Saved(), Sep(2, "pendingRevision")), "1.50");
  ASSERT_EQ(Run({"ctrl", "slot=0", "sep", "15874", "perform", "OPERATION_WRITE_RESET_SEP"}), 0) << m_output;
  EXPECT_EQ(At(Saved(), Sep(2)), "1.50");
  EXPECT_EQ(At(Saved(), Sep(2, "pendingRevision")), "");
}

// A listing of a drive, in any form, asks the controller nothing about the
// deferred update it holds for the drive and says nothing of it: no
// deferred-update status read (0x27) is sent, and one the controller
// would refuse fails no listing.
TEST_F(FlashOutcomesTest, ADriveListingAsksNothingOfTheUpdateItsControllerHolds) {
  const auto statusReads = [this]() {
    std::size_t reads = 0;
    for (const qmvlk_test::Sent& s : m_sent)
      if (qmvlk_test::BmicOpcode(s) == 0x27) ++reads;
    return reads;
  };
  Use(kDriveLab);
  MakeImages();
  ASSERT_EQ(RunCli(kPd + "hpd9.bin"), 0) << m_output;
  json lab = Saved();
  const json refused = json::array({{{"opcode", "0x27"}, {"commandStatus", 4}}});
  for (const bool refusing : {false, true}) {
    if (refusing) {
      lab["controllers"][0]["faults"] = refused;
      Save(lab);
    }
    for (const char* command : {"ctrl slot=0 pd 1I:1:1 show detail", "ctrl slot=0 pd 1I:1:1 show",
                                "ctrl slot=0 pd all show detail", "ctrl slot=0 pd all show",
                                "ctrl slot=0 show config detail"}) {
      SCOPED_TRACE(std::string(command) + (refusing ? ", the status read refused" : ""));
      EXPECT_EQ(RunCli(command), 0) << m_output;
      EXPECT_EQ(statusReads(), 0u);
      EXPECT_EQ(m_output.find("Deferred"), std::string::npos) << m_output;
      EXPECT_EQ(m_output.find("Error:"), std::string::npos) << m_output;
    }
  }
}

}  // namespace
