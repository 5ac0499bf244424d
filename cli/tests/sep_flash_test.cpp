// Enclosure processor flashing as a user meets it: the built qmvlkcli on
// a copy of sep-flash-lab.json with sep-m7.bin in the run's directory.
// What the run sent is read from the simulator's command log, the SEP's
// revision from the saved topology.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/tests/command_server.h"
#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BmicOpcode;
using qmvlk_test::BlockField;
using qmvlk_test::Sent;
using qmvlk_test::SpacedHex;

class SepFlashTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("sep-flash-lab.json");
    for (const char* image : {"sep-m7.bin", "sep-ef.bin", "sep-srec.txt"}) CopyImage(image);
  }

  // The run's WRITE BUFFERs of mode, in order.
  std::vector<const Sent*> WriteBuffers(std::uint8_t mode) const {
    std::vector<const Sent*> found;
    for (const Sent& s : m_sent)
      if (s.toDevice && s.cdb.size() >= 10 && s.cdb[0] == 0x3B && s.cdb[1] == mode) found.push_back(&s);
    return found;
  }
  // The identity reads (0x15) between the activation (3B 0F) and the
  // resume (0x99): the search for the SEP after its reset.
  std::vector<const Sent*> SearchReads() const {
    std::vector<const Sent*> reads;
    bool reset = false;
    for (const Sent& s : m_sent) {
      if (s.toDevice && s.cdb.size() >= 2 && s.cdb[0] == 0x3B && s.cdb[1] == 0x0F) reset = true;
      if (reset && BmicOpcode(s) == 0x99) break;
      if (reset && BmicOpcode(s) == 0x15) reads.push_back(&s);
    }
    return reads;
  }
  // The device an identity read names: its number's low byte atop the
  // block field (CDB byte 2), its high byte in CDB byte 9.
  static unsigned DriveOf(const Sent& s) { return s.cdb[2] | s.cdb[9] << 8; }
  static std::uint32_t Offset(const Sent& s) { return s.cdb[3] << 16 | s.cdb[4] << 8 | s.cdb[5]; }
  static std::uint32_t Length(const Sent& s) { return s.cdb[6] << 16 | s.cdb[7] << 8 | s.cdb[8]; }
  std::string FileText(const char* name) const {
    std::ifstream in(m_dir.file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The length of the whole records in the first 15,000 characters or so
  // of S-record text: one command of more than 11,263 characters closes
  // within them, the next does not.
  static std::size_t RecordsHead(const std::string& text) {
    std::size_t head = 0;
    while (head < 15000) head = text.find("\r\n", head) + 2;
    return head;
  }
  // The S-record text with a line that is no record after its first head
  // characters.
  static std::string WithLineThatIsNoRecord(const std::string& text, std::size_t head) {
    return text.substr(0, head) + "this is no record\r\n" + text.substr(head);
  }

  // The run's pauses (0x98, with their block field), WRITE BUFFERs to
  // devices and resumes (0x99), in order.
  std::vector<std::string> FlashSteps() const {
    std::vector<std::string> steps;
    for (const Sent& s : m_sent) {
      const int opcode = BmicOpcode(s);
      if (opcode == 0x98 || opcode == 0x99)
        steps.push_back((opcode == 0x98 ? "pause " : "resume ") + std::to_string(BlockField(s)));
      else if (s.toDevice && !s.cdb.empty() && s.cdb[0] == 0x3B)
        steps.push_back(SpacedHex(s.cdb));
    }
    return steps;
  }
  std::string SavedRevision(int controller, std::size_t enclosure) const {
    return Saved()["controllers"][controller]["enclosures"][enclosure]["sep"].value("revision", "");
  }
};

TEST_F(SepFlashTest, AModeSevenSepTakesTheImageInChunksBetweenPauseAndResumeAndShowsItsNewRevision) {
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  const std::vector<std::string> steps = {"pause 1", "3B 07 00 00 00 00 00 10 00 00", "3B 07 00 00 10 00 00 10 00 00",
                                          "3B 07 00 00 20 00 00 07 10 00", "resume 0"};
  EXPECT_EQ(FlashSteps(), steps);
  EXPECT_EQ(SavedRevision(0, 0), "2.10");
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15872 show detail"), 0) << m_output;
  EXPECT_NE(m_output.find("Firmware Version: 2.10"), std::string::npos) << m_output;
}

TEST_F(SepFlashTest, AModeESepTakesTheProductsChunkLength) {
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15873 flash file=sep-m7.bin forced"), 0) << m_output;
  const std::vector<std::string> steps = FlashSteps();
  // 39 chunks of 256 bytes and the last 16, between pause and resume.
  ASSERT_EQ(steps.size(), 42u) << m_output;
  EXPECT_EQ(steps.front(), "pause 1");
  EXPECT_EQ(steps[1], "3B 0E 00 00 00 00 00 01 00 00");
  EXPECT_EQ(steps[2], "3B 0E 00 00 01 00 00 01 00 00");
  EXPECT_EQ(steps[40], "3B 0E 00 00 27 00 00 00 10 00");
  EXPECT_EQ(steps.back(), "resume 0");
  // Saved by the SEP, run once it restarts: the revision stays until then.
  EXPECT_EQ(SavedRevision(0, 1), "1.10");
}

TEST_F(SepFlashTest, ARefusedSepOrImageFailsWithItsReasonAndNothingSent) {
  std::filesystem::copy_file(m_dir.file("sep-m7.bin"), m_dir.file("empty.bin"));
  std::filesystem::resize_file(m_dir.file("empty.bin"), 0);
  const struct {
    const char* command;
    const char* message;
  } kCases[] = {
      {"ctrl slot=0 sep 15876 flash file=sep-m7.bin forced", "SEP firmware below minimum revision"},
      {"ctrl slot=1 sep 15872 flash file=sep-m7.bin forced", "Require controller firmware upgrade"},
      {"ctrl slot=0 sep 15872 flash file=missing.bin forced", ""},
      {"ctrl slot=0 sep 15872 flash file=empty.bin forced", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Save(m_lab);
    EXPECT_EQ(RunCli(c.command), 1) << m_output;
    EXPECT_NE(m_output.find("Error:"), std::string::npos) << m_output;
    EXPECT_NE(m_output.find(c.message), std::string::npos) << m_output;
    EXPECT_TRUE(FlashSteps().empty()) << m_output;
    EXPECT_EQ(SavedRevision(0, 0), "2.00");
    EXPECT_EQ(SavedRevision(0, 4), "1.19");
  }
}

// The operation's own arguments (qmvlk-diagnostics): without an image
// nothing is sent; a file that cannot be read is tried between the pause
// and the resume.
TEST_F(SepFlashTest, AnImageFileThatCannotBeReadIsTriedBetweenThePauseAndTheResume) {
  const std::string flash = "OPERATION_WRITE_FLASH_SEP_FIRMWARE";
  const struct {
    std::vector<std::string> arguments;
    const char* status;
    std::vector<std::string> steps;
  } kCases[] = {
      {{"ATTR_NAME_BUFFER_SIZE=40000"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", {}},
      {{"ATTR_NAME_FIRMWARE_FILE_NAME=" + m_dir.file("missing.bin")}, "ATTR_VALUE_STATUS_FAILURE", {"pause 1", "resume 0"}},
      {{"ATTR_NAME_FIRMWARE_FILE_NAME=" + m_dir.file("missing.bin"),
        "ATTR_NAME_DISABLE_HOTPLUG_EVENTS=ATTR_VALUE_DISABLE_HOTPLUG_EVENTS_FALSE"},
       "ATTR_VALUE_STATUS_FAILURE",
       {"pause 0", "resume 0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments[0]);
    Save(m_lab);
    std::vector<std::string> args = {"ctrl", "slot=0", "sep", "15872", "perform", flash};
    args.insert(args.end(), c.arguments.begin(), c.arguments.end());
    EXPECT_EQ(Run(args), 1) << m_output;
    const json& result = m_json["result"];
    EXPECT_EQ(result["ATTR_NAME_STATUS"], c.status) << m_output;
    if (c.steps.empty()) {
      EXPECT_EQ(result["ATTR_NAME_ARGUMENT_NAME"], "ATTR_NAME_FIRMWARE_FILE_NAME") << m_output;
    } else {
      EXPECT_EQ(result["ATTR_NAME_OPERATION_FAILURE_REASON"], "ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR");
      EXPECT_EQ(result["ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO"], "2") << m_output;
    }
    EXPECT_EQ(FlashSteps(), c.steps) << m_output;
    EXPECT_EQ(SavedRevision(0, 0), "2.00");
  }
}

TEST_F(SepFlashTest, AnImageTheSepDoesNotListIsRefusedAtItsChunkAndTheRevisionStays) {
  json lab = m_lab;
  lab["controllers"][0]["enclosures"][0]["sep"]["flash"]["images"][0]["crc32"] = 1;
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error: This command did not complete properly."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Status:"), std::string::npos) << m_output;
  // The last chunk is refused; the controller is resumed all the same.
  const std::vector<std::string> steps = {"pause 1", "3B 07 00 00 00 00 00 10 00 00", "3B 07 00 00 10 00 00 10 00 00",
                                          "3B 07 00 00 20 00 00 07 10 00", "resume 0"};
  EXPECT_EQ(FlashSteps(), steps);
  EXPECT_EQ(SavedRevision(0, 0), "2.00");
}

// A SEP flashed with the revision it already runs (a baseline flashed onto
// every SEP) takes the whole image like any other, and the flash ends
// "Done." as any that succeeded: the revision it reports adds nothing.
TEST_F(SepFlashTest, ReflashingTheRevisionTheSepRunsEndsDone) {
  const struct {
    const char* command;
    std::size_t enclosure;
    const char* revision;
    std::uint32_t size;
  } cases[] = {
      {"ctrl slot=0 sep 15872 flash file=sep-m7.bin forced", 0, "2.00", 10000},
      {"ctrl slot=0 sep 15872 flash file=sep-m7.bin mode=7 forced", 0, "2.00", 10000},
      {"ctrl slot=0 sep 15874 flash file=sep-ef.bin immediate=enable forced", 2, "1.40", 9000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    json lab = m_lab;
    json& sep = lab["controllers"][0]["enclosures"][c.enclosure]["sep"];
    sep["flash"]["images"][0]["revision"] = sep["revision"];
    Save(lab);
    EXPECT_EQ(RunCli(c.command), 0) << m_output;
    EXPECT_EQ(m_output.substr(m_output.rfind("Flashing in progress...")), "Flashing in progress...\nDone.\n");
    // The whole image, to its last byte.
    std::uint32_t sent = 0;
    for (const std::uint8_t mode : {0x07, 0x0E})
      for (const Sent* s : WriteBuffers(mode)) sent = std::max(sent, Offset(*s) + Length(*s));
    EXPECT_EQ(sent, c.size) << m_output;
    EXPECT_EQ(SavedRevision(0, c.enclosure), c.revision);
  }
}

// The header record of an S-record image is free text: whatever its last
// word, what the SEP reports after its restart is the outcome.
TEST_F(SepFlashTest, TheHeaderOfATextImageNeverDecidesTheOutcome) {
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-srec.txt immediate=enable forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(SavedRevision(0, 3), "3.10");

  // The SEP takes the image as 3.05: its header's "3.10" does not make it
  // a failure.
  json lab = m_lab;
  lab["controllers"][0]["enclosures"][3]["sep"]["flash"]["images"][0]["revision"] = "3.05";
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-srec.txt immediate=enable forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Error:"), std::string::npos) << m_output;
  EXPECT_EQ(SavedRevision(0, 3), "3.05");
}

// A flash that succeeded ends "Done." without reading the SEP again
// through its controller: enclosure reads refused after the last WRITE
// BUFFER change nothing, and none is sent.
TEST_F(SepFlashTest, ASucceededFlashIsNotFollowedByAReadOfTheSepsController) {
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin forced"), 0) << m_output;
  // The enclosure reads (0x65) the flash sent up to its last WRITE BUFFER;
  // every later one is refused.
  std::size_t reads = 0;
  for (const Sent& s : m_sent) {
    if (BmicOpcode(s) == 0x65) ++reads;
    if (s.toDevice && s.cdb.size() >= 10 && s.cdb[0] == 0x3B && s.cdb[3] == 0 && s.cdb[4] == 0x20) break;
  }
  json lab = m_lab;
  lab["controllers"][0]["faults"] = json::array({{{"opcode", "0x65"}, {"commandStatus", 4}, {"after", reads}}});
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin forced"), 0) << m_output;
  EXPECT_EQ(m_output.substr(m_output.rfind("Flashing in progress...")), "Flashing in progress...\nDone.\n");
  EXPECT_EQ(WriteBuffers(0x07).size(), 3u);
  std::size_t after = 0;
  bool last = false;
  for (const Sent& s : m_sent) {
    if (last && BmicOpcode(s) == 0x65) ++after;
    if (s.toDevice && s.cdb.size() >= 10 && s.cdb[0] == 0x3B && s.cdb[3] == 0 && s.cdb[4] == 0x20) last = true;
  }
  EXPECT_EQ(after, 0u);
  EXPECT_EQ(SavedRevision(0, 0), "2.10");
}

TEST_F(SepFlashTest, AModeEThenFSepTakesItsImageIsResetAndIsFoundAgainAfterItRestarts) {
  // Here 15874 answers the last chunk of its good image with a refusal, as
  // some products do; the flash takes the image all the same and goes on
  // to the reset.
  json lab = m_lab;
  lab["controllers"][0]["enclosures"][2]["sep"]["flash"]["errorOnLastChunk"] = true;
  Save(lab);
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15874 flash file=sep-ef.bin immediate=enable forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  const std::vector<std::string> steps = {"pause 1",
                                          "3B 0E 00 00 00 00 00 10 00 00",
                                          "3B 0E 00 00 10 00 00 10 00 00",
                                          "3B 0E 00 00 20 00 00 03 28 00",
                                          "3B 0F 00 00 00 00 00 00 00 00",
                                          "resume 0"};
  EXPECT_EQ(FlashSteps(), steps);
  const std::vector<const Sent*> chunks = WriteBuffers(0x0E);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_GE(chunks[1]->clock - chunks[0]->clock, 50000u);  // 50 ms between whole chunks
  EXPECT_GE(chunks[2]->clock - chunks[1]->clock, 50000u);
  // The SEP is looked for once it has had the 135 s of its restart: one
  // identity read per SEP in list order, up to the one whose WWID matches.
  const std::vector<const Sent*> reset = WriteBuffers(0x0F);
  const std::vector<const Sent*> search = SearchReads();
  ASSERT_EQ(search.size(), 3u) << m_output;
  EXPECT_GE(search[0]->clock - reset[0]->clock, 135000000u);
  EXPECT_EQ(DriveOf(*search[0]), 15872u);
  EXPECT_EQ(DriveOf(*search[2]), 15874u);
  EXPECT_EQ(SavedRevision(0, 2), "1.50");
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15874 show detail"), 0) << m_output;
  EXPECT_NE(m_output.find("Firmware Version: 1.50"), std::string::npos) << m_output;
}

// A SEP that takes the whole download but refuses its activation runs the
// firmware it ran before: the flash fails, and the SEP is not looked for.
TEST_F(SepFlashTest, AModeEThenFSepThatRefusesTheActivationFailsOnItsOldFirmware) {
  json lab = m_lab;
  const json kMediumError = {{"senseKey", "0x03"}, {"asc", "0x11"}, {"ascq", "0x00"}};
  lab["controllers"][0]["faults"] =
      json::array({{{"scsiOpcode", "0x3B"}, {"device", "15874"}, {"checkCondition", kMediumError}, {"after", 3}}});
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15874 flash file=sep-ef.bin immediate=enable forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error: The image was downloaded to the SEP, but not activated"), std::string::npos)
      << m_output;
  EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
  EXPECT_EQ(WriteBuffers(0x0E).size(), 3u);
  EXPECT_EQ(WriteBuffers(0x0F).size(), 1u);
  EXPECT_TRUE(SearchReads().empty()) << m_output;
  ASSERT_FALSE(FlashSteps().empty());
  EXPECT_EQ(FlashSteps().back(), "resume 0");
  EXPECT_EQ(SavedRevision(0, 2), "1.40");
}

// Without the reset, the SEP of the bundled lab takes its good image and
// holds it, and the flash ends "Done." with nothing after it; one whose
// product answers the last piece of a good image with a refusal cannot be
// told from one that refused it, and the flash says only its reset will
// tell.
TEST_F(SepFlashTest, ADeferredDownloadOfAGoodImageIsHeldAndSaidSo) {
  const struct {
    bool errorOnLastChunk;
    int exit;
    const char* told;
  } cases[] = {
      {false, 0, "Done."},
      {true, 1,
       "Error: The SEP answered the last piece of the image with a refusal, as a SEP of its product may also do "
       "for an image it takes: only its reset shows whether it holds the new firmware, and until then it runs "
       "1.40."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.errorOnLastChunk);
    json lab = m_lab;
    if (c.errorOnLastChunk) lab["controllers"][0]["enclosures"][2]["sep"]["flash"]["errorOnLastChunk"] = true;
    Save(lab);
    EXPECT_EQ(RunCli("ctrl slot=0 sep 15874 flash file=sep-ef.bin forced"), c.exit) << m_output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, c.told)) << m_output;
    if (c.exit == 0) {
      EXPECT_EQ(m_output.substr(m_output.rfind("Flashing in progress...")), "Flashing in progress...\nDone.\n");
    }
    EXPECT_TRUE(WriteBuffers(0x0F).empty());
    EXPECT_EQ(SavedRevision(0, 2), "1.40");
    EXPECT_EQ(Saved()["controllers"][0]["enclosures"][2]["sep"].value("pendingRevision", ""), "1.50");
  }
}

TEST_F(SepFlashTest, AnSRecordImageGoesUnchangedInWholeRecordsAndTheSepIsLookedForAfter135Seconds) {
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-srec.txt immediate=enable forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  const std::string text = FileText("sep-srec.txt");
  const std::vector<const Sent*> commands = WriteBuffers(0x0E);
  ASSERT_GE(commands.size(), 2u);
  std::uint32_t next = 0;
  for (const Sent* c : commands) {
    EXPECT_EQ(Offset(*c), next);
    if (c != commands.back()) {
      EXPECT_GT(Length(*c), 11263u);
    }
    EXPECT_EQ(std::string(c->data.begin(), c->data.end()), text.substr(Offset(*c), c->data.size()));
    next = Offset(*c) + Length(*c);
  }
  EXPECT_EQ(next, text.size());
  ASSERT_EQ(WriteBuffers(0x0F).size(), 1u);
  EXPECT_EQ(SavedRevision(0, 3), "3.10");
}

// The wait after the reset is 135 s for every product, also for this one,
// whose own wait (375 s) only the controller-wide flash uses: a SEP away
// longer than that is looked for too early and not found.
TEST_F(SepFlashTest, TheWaitAfterTheResetIs135SecondsWhateverTheProductsOwnWait) {
  const struct {
    int offlineSeconds;  // the SEP is away so long after its reset
    int exit;
    const char* told;
    std::size_t reads;  // identity reads of the search
  } kCases[] = {
      {120, 0, "Done.", 4},
      {300, 1,
       "Error: The image was sent and the SEP was reset, but the SEP was not found again after its reset: the "
       "firmware it runs is not known.",
       5},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.offlineSeconds);
    json lab = m_lab;
    lab["controllers"][0]["enclosures"][3]["sep"]["flash"]["offlineSeconds"] = c.offlineSeconds;
    Save(lab);
    EXPECT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-srec.txt immediate=enable forced"), c.exit) << m_output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, c.told)) << m_output;
    const std::vector<const Sent*> reset = WriteBuffers(0x0F);
    const std::vector<const Sent*> search = SearchReads();
    ASSERT_EQ(reset.size(), 1u) << m_output;
    ASSERT_FALSE(search.empty()) << m_output;
    EXPECT_GE(search[0]->clock - reset[0]->clock, 135000000u);
    EXPECT_LT(search[0]->clock - reset[0]->clock, 136000000u);
    EXPECT_EQ(search.size(), c.reads) << m_output;
    // Restarted with the image either way.
    EXPECT_EQ(SavedRevision(0, 3), "3.10");
  }
}

// A record with a wrong checksum goes to the SEP as it is, in the text's
// three commands of whole records; the SEP refuses the image, is reset all
// the same and keeps its firmware.
TEST_F(SepFlashTest, AnSRecordImageWithACorruptRecordGoesToTheSepAsItIs) {
  std::string text = FileText("sep-srec.txt");
  // The checksum byte of the second record, one higher.
  const std::size_t end = text.find("\r\n", text.find("\r\n") + 2);
  text[end - 1] = text[end - 1] == '9' ? 'A' : (text[end - 1] == 'F' ? '0' : static_cast<char>(text[end - 1] + 1));
  std::ofstream(m_dir.file("corrupt.txt"), std::ios::binary) << text;
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=corrupt.txt immediate=enable forced"), 1) << m_output;
  EXPECT_NE(m_output.find("Error:"), std::string::npos) << m_output;
  EXPECT_EQ(WriteBuffers(0x0E).size(), 3u) << m_output;
  EXPECT_EQ(WriteBuffers(0x0F).size(), 1u) << m_output;
  EXPECT_EQ(SavedRevision(0, 3), "3.00");
}

// S-record text that ends early, in a line that is no record or in a
// record cut short, sends the commands of whole records closed before that
// point; the download then fails, so the SEP gets no activation and keeps
// its firmware. Text of blank lines only sends nothing and fails too.
TEST_F(SepFlashTest, AnSRecordImageThatEndsEarlySendsTheRecordsBeforeAndFailsWithoutTheActivation) {
  const std::string text = FileText("sep-srec.txt");
  const std::size_t head = RecordsHead(text);
  const struct {
    const char* file;
    std::string bytes;
    std::size_t commands;  // text commands (3B 0E) sent
  } kCases[] = {
      {"garbage.txt", WithLineThatIsNoRecord(text, head), 1},
      {"cut.txt", text.substr(0, head) + text.substr(head, 20), 1},
      {"blank.txt", "\r\n\r\n  \r\n", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    Save(m_lab);
    const json before = Saved();
    qmvlk_test::WriteFile(m_dir.file(c.file), c.bytes);
    EXPECT_EQ(RunCli(std::string("ctrl slot=0 sep 15875 flash immediate=enable forced file=") + c.file), 1)
        << m_output;
    EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output, "Error: This command did not complete properly."))
        << m_output;
    EXPECT_EQ(m_output.find("Done."), std::string::npos) << m_output;
    const std::vector<const Sent*> commands = WriteBuffers(0x0E);
    ASSERT_EQ(commands.size(), c.commands) << m_output;
    if (!commands.empty()) {
      EXPECT_EQ(Offset(*commands[0]), 0u);
      EXPECT_GT(Length(*commands[0]), 11263u);
      EXPECT_LE(Length(*commands[0]), head);
      EXPECT_EQ(std::string(commands[0]->data.begin(), commands[0]->data.end()),
                text.substr(0, commands[0]->data.size()));
    }
    EXPECT_TRUE(WriteBuffers(0x0F).empty()) << m_output;
    // Paused before the download, resumed after it.
    const std::vector<std::string> steps = FlashSteps();
    ASSERT_EQ(steps.size(), c.commands + 2) << m_output;
    EXPECT_EQ(steps.front(), "pause 1");
    EXPECT_EQ(steps.back(), "resume 0");
    EXPECT_EQ(Saved(), before);
  }
}

// Text after the last record in which no record begins (a closing line,
// a DOS end-of-file mark) ends the image: every record goes to the SEP,
// the activation follows and the SEP runs the new firmware.
TEST_F(SepFlashTest, AnSRecordImageFollowedByTextThatIsNoRecordIsFlashedWhole) {
  const std::string text = FileText("sep-srec.txt");
  const struct {
    const char* file;
    std::string trailer;
  } kCases[] = {{"closing.txt", "end of image\r\n"}, {"eof.txt", "\x1a"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    Save(m_lab);
    qmvlk_test::WriteFile(m_dir.file(c.file), text + c.trailer);
    EXPECT_EQ(RunCli(std::string("ctrl slot=0 sep 15875 flash immediate=enable forced file=") + c.file), 0)
        << m_output;
    EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
    // The commands follow one another up to the text's end, each
    // beginning with its records as the file holds them.
    std::size_t sent = 0;
    for (const Sent* command : WriteBuffers(0x0E)) {
      EXPECT_EQ(Offset(*command), sent);
      EXPECT_EQ(std::string(command->data.begin(), command->data.end()), text.substr(sent, command->data.size()));
      sent += Length(*command);
    }
    EXPECT_EQ(sent, text.size());
    EXPECT_EQ(WriteBuffers(0x0F).size(), 1u) << m_output;
    EXPECT_EQ(SavedRevision(0, 3), "3.10");
  }
}

// The diagnostics tool hands its image to the operation as it is: text of
// S-records that ends early goes to a SEP that takes raw images in its
// chunks, and that SEP judges it; the SEP that takes text gets the records
// closed before the early end.
TEST_F(SepFlashTest, TheDiagnosticsToolHandsAnSRecordImageThatEndsEarlyToTheOperation) {
  const std::string text = FileText("sep-srec.txt");
  qmvlk_test::WriteFile(m_dir.file("garbage.txt"), WithLineThatIsNoRecord(text, RecordsHead(text)));
  const struct {
    const char* sep;
    std::uint8_t mode;  // of the WRITE BUFFERs that carry the image
    const char* status;
    std::size_t enclosure;
    const char* revision;  // the SEP's, kept
  } kCases[] = {
      {"15872", 0x07, "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR", 0, "2.00"},
      {"15875", 0x0E, "ATTR_VALUE_STATUS_FAILURE", 3, "3.00"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.sep);
    Save(m_lab);
    const json before = Saved();
    EXPECT_EQ(Run({"ctrl", "slot=0", "sep", c.sep, "perform", "OPERATION_WRITE_FLASH_SEP_FIRMWARE", "image=garbage.txt"}),
              1)
        << m_output;
    EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], c.status) << m_output;
    const std::vector<const Sent*> sent = WriteBuffers(c.mode);
    ASSERT_FALSE(sent.empty()) << m_output;
    EXPECT_EQ(Offset(*sent[0]), 0u);
    EXPECT_EQ(std::string(sent[0]->data.begin(), sent[0]->data.end()), text.substr(0, sent[0]->data.size()));
    EXPECT_EQ(SavedRevision(0, c.enclosure), c.revision);
    EXPECT_EQ(Saved(), before);
  }
}

// A download the SEP refuses is reset all the same, whatever its product
// says of refused images (this one's takes none), and the SEP is looked
// for after the wait: a SEP that refused an image it does not hold refuses
// the reset too, and the flash fails (the command failure alone); one that answered
// the last piece of a good image with a refusal activates it.
TEST_F(SepFlashTest, AnImageTheSepRefusesIsResetAllTheSameWhateverItsProduct) {
  const struct {
    const char* name;
    const char* key;  // of the SEP's flash object, set to the value
    json value;
    int exit;
    std::vector<const char*> told;
    const char* revision;
  } kCases[] = {
      {"an image the SEP does not list", "images", json::array({{{"size", 30060}, {"crc32", 1}, {"revision", "3.10"}}}),
       1, {"Error: This command did not complete properly."}, "3.00"},
      {"a good image's last piece refused", "errorOnLastChunk", true, 0, {"Done."}, "3.10"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    json lab = m_lab;
    lab["controllers"][0]["enclosures"][3]["sep"]["flash"][c.key] = c.value;
    Save(lab);
    EXPECT_EQ(RunCli("ctrl slot=0 sep 15875 flash file=sep-srec.txt immediate=enable forced"), c.exit) << m_output;
    for (const char* told : c.told) EXPECT_NE(m_output.find(told), std::string::npos) << m_output;
    EXPECT_EQ(m_output.find("dditional status"), std::string::npos) << m_output;
    EXPECT_FALSE(WriteBuffers(0x0E).empty());
    const std::vector<const Sent*> reset = WriteBuffers(0x0F);
    ASSERT_EQ(reset.size(), 1u) << m_output;
    const std::vector<const Sent*> search = SearchReads();
    ASSERT_FALSE(search.empty()) << m_output;
    EXPECT_GE(search[0]->clock - reset[0]->clock, 135000000u);
    EXPECT_EQ(DriveOf(*search.back()), 15875u);
    ASSERT_FALSE(FlashSteps().empty());
    EXPECT_EQ(FlashSteps().back(), "resume 0");
    EXPECT_EQ(SavedRevision(0, 3), c.revision);
    EXPECT_FALSE(Saved()["controllers"][0]["enclosures"][3]["sep"].contains("pendingRevision"));
  }
}

TEST_F(SepFlashTest, ASepThatComesBackUnderAnotherIdentityIsReportedNotFoundAndListedUnderItsNewNumber) {
  json lab = m_lab;
  lab["controllers"][0]["enclosures"][2]["sep"]["flash"]["afterReset"] = {
      {"number", 15880}, {"wwid", "5001E5C0DEADBE01"}, {"box", 7}};
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15874 flash file=sep-ef.bin immediate=enable forced"), 1) << m_output;
  // Not found is said as not found, once, and never as a refusal.
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(m_output,
                                         "Error: The image was sent and the SEP was reset, but the SEP was not found "
                                         "again after its reset: the firmware it runs is not known."))
      << m_output;
  EXPECT_EQ(m_output.find("refused"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("Read again"), std::string::npos) << m_output;
  // Every SEP the controller lists was asked, once.
  EXPECT_EQ(SearchReads().size(), 6u) << m_output;
  EXPECT_EQ(Saved()["controllers"][0]["enclosures"][2]["sep"].value("number", 0), 15880);
  EXPECT_EQ(SavedRevision(0, 2), "1.50");
  ASSERT_EQ(RunCli("ctrl slot=0 sep all show"), 0) << m_output;
  EXPECT_NE(m_output.find("15880"), std::string::npos) << m_output;
  EXPECT_EQ(m_output.find("15874"), std::string::npos) << m_output;
}

// The SEP reset by name: one activation WRITE BUFFER to a SEP of a two-step
// product, nothing to any other.
TEST_F(SepFlashTest, TheSepResetSendsOneActivationToASepOfATwoStepProductOnly) {
  // 15874 has taken no image: it refuses the activation, and the refusal
  // shows with the SEP's status fields.
  EXPECT_EQ(Run({"ctrl", "slot=0", "sep", "15874", "perform", "OPERATION_WRITE_RESET_SEP"}), 1) << m_output;
  EXPECT_EQ(FlashSteps(), std::vector<std::string>{"3B 0F 00 00 00 00 00 00 00 00"});
  const json& result = m_json["result"];
  EXPECT_EQ(result["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR") << m_output;
  EXPECT_EQ(result["ATTR_NAME_SCSI_SENSE_KEY"], "5") << m_output;
  EXPECT_EQ(result["ATTR_NAME_SCSI_ASC"], "44") << m_output;
  EXPECT_EQ(SavedRevision(0, 2), "1.40");

  const struct {
    const char* slot;
    const char* sep;
    const char* reason;
  } kRefused[] = {
      {"slot=0", "15872", "ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET"},  // mode 7
      {"slot=0", "15873", "ATTR_VALUE_UNAVAILABLE_REASON_SEP_CANNOT_BE_RESET"},  // mode E
      {"slot=0", "15876", "ATTR_VALUE_UNAVAILABLE_REASON_SEP_FIRMWARE_BELOW_MINIMUM_REVISION"},
      {"slot=1", "15872", "ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(std::string(c.slot) + " " + c.sep);
    EXPECT_EQ(Run({"ctrl", c.slot, "sep", c.sep, "perform", "OPERATION_WRITE_RESET_SEP"}), 1) << m_output;
    EXPECT_NE(m_output.find(c.reason), std::string::npos) << m_output;
    EXPECT_TRUE(FlashSteps().empty()) << m_output;
  }
}

}  // namespace
