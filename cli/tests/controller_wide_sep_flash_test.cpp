// The SEP firmware flash of a whole controller, by name through the built
// qmvlk-diagnostics on a copy of sep-flash-lab.json: slot 2's four SEPs of
// one drive cage product, serially and in parallel batches, and the
// requests refused before anything is sent. What the run sent, and when on
// the simulator's virtual clock, is read from the command log; the SEPs'
// revisions from the saved topology.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BmicOpcode;
using qmvlk_test::Sent;

constexpr std::uint64_t kSecond = 1000000;
const char* const kFlash = "OPERATION_WRITE_FLASH_SEP_FIRMWARE";
// Slot 2's product, as the table keys it (16 characters).
const char* const kCage = "ATTR_NAME_PRODUCT_ID=CVX CAGE 8N     ";

class ControllerWideSepFlashTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("sep-flash-lab.json");
    for (const char* image : {"sep-rc.bin", "sep-ef.bin"}) CopyImage(image);
  }

  int Flash(const char* slot, std::vector<std::string> arguments) {
    std::vector<std::string> args = {"ctrl", slot, "perform", kFlash};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Run(args);
  }
  std::string Result() const { return m_json.is_object() ? m_json["result"].dump() : m_output; }
  std::string Image(const char* name) const { return "image=" + m_dir.file(name); }

  std::size_t Count(int opcode) const {
    std::size_t n = 0;
    for (const Sent& s : m_sent) n += BmicOpcode(s) == opcode;
    return n;
  }
  std::vector<const Sent*> WriteBuffers(std::uint8_t mode) const {
    std::vector<const Sent*> found;
    for (const Sent& s : m_sent)
      if (s.toDevice && s.cdb.size() >= 10 && s.cdb[0] == 0x3B && s.cdb[1] == mode) found.push_back(&s);
    return found;
  }
  const Sent* First(int opcode) const {
    for (const Sent& s : m_sent)
      if (BmicOpcode(s) == opcode) return &s;
    return nullptr;
  }
  std::vector<std::string> Revisions(int controller) const {
    std::vector<std::string> revisions;
    const json saved = Saved();
    for (const json& enclosure : saved["controllers"][controller]["enclosures"])
      revisions.push_back(enclosure["sep"].value("revision", ""));
    return revisions;
  }
  // The unique id of a SEP of slot 0, as the tool shows it.
  std::string UniqueIdOf(const char* sep) {
    Run({"ctrl", "slot=0", "sep", sep, "perform", "OPERATION_WRITE_RESET_SEP"});
    return m_json["device"].value("ATTR_NAME_UNIQUE_ID", "");
  }
};

TEST_F(ControllerWideSepFlashTest, SerialFlashOfAProductPausesOnceAndResetsWaitsAndFindsEachSep) {
  ASSERT_EQ(Flash("slot=2", {Image("sep-rc.bin"), kCage}), 0) << Result();
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << Result();
  EXPECT_EQ(Count(0x98), 1u);
  EXPECT_EQ(Count(0x99), 1u);
  EXPECT_EQ(WriteBuffers(0x0E).size(), 8u);  // two chunks a SEP
  EXPECT_EQ(WriteBuffers(0x0F).size(), 4u);
  // Each SEP: 2 s before its reset and the product's 135 s after it.
  const std::uint64_t took = First(0x99)->clock - First(0x98)->clock;
  EXPECT_GE(took, 4 * 137 * kSecond);
  EXPECT_LT(took, 5 * 137 * kSecond);
  EXPECT_EQ(Revisions(2), (std::vector<std::string>{"1.10", "1.10", "1.10", "1.10"}));
}

TEST_F(ControllerWideSepFlashTest, ParallelFlashResetsAllAfterTheJoinsAndWaitsOnce) {
  ASSERT_EQ(Flash("slot=2", {Image("sep-rc.bin"), kCage,
                             "ATTR_NAME_FLASH_TYPE=ATTR_VALUE_FLASH_TYPE_PARALLEL",
                             "ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE=2"}),
            0)
      << Result();
  EXPECT_EQ(Count(0x98), 1u);
  EXPECT_EQ(Count(0x99), 1u);
  EXPECT_EQ(WriteBuffers(0x0E).size(), 8u);
  const std::vector<const Sent*> resets = WriteBuffers(0x0F);
  ASSERT_EQ(resets.size(), 4u);
  // Every download is done before the first reset.
  EXPECT_GT(resets[0]->clock, WriteBuffers(0x0E).back()->clock);
  const std::uint64_t took = First(0x99)->clock - First(0x98)->clock;
  EXPECT_GE(took, 137 * kSecond);
  EXPECT_LT(took, 2 * 137 * kSecond);
  EXPECT_EQ(Revisions(2), (std::vector<std::string>{"1.10", "1.10", "1.10", "1.10"}));
}

TEST_F(ControllerWideSepFlashTest, AMissingOrContradictorySelectionSendsNothing) {
  const std::string e874 = UniqueIdOf("15874");
  ASSERT_FALSE(e874.empty()) << Result();
  const struct {
    const char* slot;
    std::vector<std::string> arguments;
    const char* status;
    const char* argument;
  } kCases[] = {
      {"slot=2", {Image("sep-rc.bin")}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING", "ATTR_NAME_UNIQUE_ID"},
      {"slot=2", {Image("sep-rc.bin"), "ATTR_NAME_PRODUCT_ID=UNKNOWN"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
       "ATTR_NAME_UNIQUE_ID"},
      // Neither image nor selection: the selection, read last, is named.
      {"slot=2", {"ATTR_NAME_FLASH_TYPE=ATTR_VALUE_FLASH_TYPE_SERIAL"}, "ATTR_VALUE_STATUS_ARGUMENT_MISSING",
       "ATTR_NAME_UNIQUE_ID"},
      {"slot=0", {Image("sep-ef.bin"), "ATTR_NAME_UNIQUE_ID=" + e874 + "9"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_UNIQUE_ID"},
      // A wait whose milliseconds do not fit 32 bits.
      {"slot=2", {Image("sep-rc.bin"), kCage, "ATTR_NAME_RESCAN_DELAY=4294968"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_RESCAN_DELAY"},
      // Read as far as their digits go: a rescan 2 seconds after the
      // resets, and no limit on the SEPs flashed at once.
      {"slot=2", {Image("sep-rc.bin"), kCage, "ATTR_NAME_RESCAN_DELAY=2m"}, "ATTR_VALUE_STATUS_ARGUMENT_INVALID",
       "ATTR_NAME_RESCAN_DELAY"},
      {"slot=2",
       {Image("sep-rc.bin"), kCage, "ATTR_NAME_FLASH_TYPE=ATTR_VALUE_FLASH_TYPE_PARALLEL",
        "ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE=abc"},
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", "ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE"},
      {"slot=0", {Image("sep-ef.bin"), "ATTR_NAME_PRODUCT_ID=CVX EPF 12G     ", "ATTR_NAME_UNIQUE_ID=" + e874},
       "ATTR_VALUE_STATUS_FAILURE", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments.back());
    EXPECT_EQ(Flash(c.slot, c.arguments), 1) << Result();
    const json& result = m_json["result"];
    EXPECT_EQ(result["ATTR_NAME_STATUS"], c.status) << Result();
    if (*c.argument != '\0') {
      EXPECT_EQ(result["ATTR_NAME_ARGUMENT_NAME"], c.argument) << Result();
    } else {
      EXPECT_EQ(result["ATTR_NAME_OPERATION_FAILURE_REASON"],
                "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT_COMBINATION")
          << Result();
    }
    EXPECT_EQ(Count(0x98) + Count(0x99), 0u);
    EXPECT_TRUE(WriteBuffers(0x0E).empty() && WriteBuffers(0x07).empty() && WriteBuffers(0x0F).empty());
  }
}

// What a selection finds decides what is sent: a product no SEP has
// flashes nothing and succeeds; a unique id that names no SEP fails the
// flash after the SEPs before it were found, and the controller gets the
// resume without a pause; SEPs of two products are all flashed, with the
// settings of the first one's product and the product id of the last.
TEST_F(ControllerWideSepFlashTest, TheSelectionDecidesWhatIsSentAndNotARefusal) {
  const std::string e874 = UniqueIdOf("15874");
  const std::string e875 = UniqueIdOf("15875");
  ASSERT_FALSE(e874.empty() || e875.empty()) << Result();
  const struct {
    const char* slot;
    std::vector<std::string> arguments;
    int exit;
    const char* status;
    std::size_t pauses, resumes, downloads;
  } kCases[] = {
      {"slot=2", {Image("sep-rc.bin"), "ATTR_NAME_PRODUCT_ID=CVX NO SUCH  "}, 0, "ATTR_VALUE_STATUS_SUCCESS", 0, 0, 0},
      {"slot=0", {Image("sep-ef.bin"), "ATTR_NAME_UNIQUE_ID=" + e874, "ATTR_NAME_UNIQUE_ID=" + e874 + "9"}, 1,
       "ATTR_VALUE_STATUS_ARGUMENT_INVALID", 0, 1, 0},
      // The last SEP's product (15875, CVX EPS 12G) sends S-record text:
      // the raw image is no such text, and neither SEP gets a download.
      {"slot=0", {Image("sep-ef.bin"), "ATTR_NAME_UNIQUE_ID=" + e874, "ATTR_NAME_UNIQUE_ID=" + e875}, 1,
       "ATTR_VALUE_STATUS_OPERATION_RETURN_LIST", 1, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments.back());
    EXPECT_EQ(Flash(c.slot, c.arguments), c.exit) << Result();
    EXPECT_EQ(m_json["result"].value("ATTR_NAME_STATUS", ""), c.status) << Result();
    EXPECT_EQ(Count(0x98), c.pauses);
    EXPECT_EQ(Count(0x99), c.resumes);
    EXPECT_EQ(WriteBuffers(0x0E).size() + WriteBuffers(0x07).size(), c.downloads);
  }
}

// A SEP whose product takes a refused image all the same answers the last
// piece with a refusal and activates the image on its reset. Serially the
// successful reset makes its result a success; in parallel the failures of
// the downloads stay the result when no SEP fails after the resets.
TEST_F(ControllerWideSepFlashTest, ARefusedDownloadThatTheResetActivatesStaysReportedInParallel) {
  const std::string id = UniqueIdOf("15874");
  ASSERT_FALSE(id.empty()) << Result();
  const struct {
    const char* type;
    int exit;
    const char* status;
  } kCases[] = {
      {"ATTR_VALUE_FLASH_TYPE_SERIAL", 0, "ATTR_VALUE_STATUS_SUCCESS"},
      {"ATTR_VALUE_FLASH_TYPE_PARALLEL", 1, "ATTR_VALUE_STATUS_OPERATION_RETURN_LIST"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    Use("sep-flash-lab.json");
    json lab = Saved();
    lab["controllers"][0]["enclosures"][2]["sep"]["flash"]["errorOnLastChunk"] = true;
    Save(lab);
    EXPECT_EQ(Flash("slot=0", {Image("sep-ef.bin"), "ATTR_NAME_UNIQUE_ID=" + id,
                               std::string("ATTR_NAME_FLASH_TYPE=") + c.type}),
              c.exit)
        << Result();
    EXPECT_EQ(m_json["result"].value("ATTR_NAME_STATUS", ""), c.status) << Result();
    if (c.exit != 0) {
      const json& entries = m_json["result"]["ATTR_NAME_OPERATION_RETURN_LIST"];
      ASSERT_TRUE(entries.is_array() && entries.size() == 1) << Result();
      EXPECT_EQ(entries[0]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR") << Result();
      EXPECT_EQ(entries[0]["ATTR_NAME_ADDITIONAL_STATUS"], "2") << Result();
    }
    EXPECT_EQ(WriteBuffers(0x0F).size(), 1u);
    EXPECT_EQ(Revisions(0)[2], "1.50");
  }
}

// A SEP that comes back from its reset under another WWID, number and box
// is not found: its result is DEVICE_FLASH_ERROR with bit 31 alone in the
// additional status, also after a refused download that the reset
// activated (whose result the reset had made a success).
TEST_F(ControllerWideSepFlashTest, ASepNotFoundAfterItsResetFailsWithBit31) {
  const std::string id = UniqueIdOf("15874");
  ASSERT_FALSE(id.empty()) << Result();
  for (const bool refusedLastPiece : {false, true}) {
    SCOPED_TRACE(refusedLastPiece);
    Use("sep-flash-lab.json");
    json lab = Saved();
    json& flash = lab["controllers"][0]["enclosures"][2]["sep"]["flash"];
    flash["afterReset"] = {{"number", 15880}, {"wwid", "5001E5C0DEADBE01"}, {"box", 7}};
    if (refusedLastPiece) flash["errorOnLastChunk"] = true;
    Save(lab);
    EXPECT_EQ(Flash("slot=0", {Image("sep-ef.bin"), "ATTR_NAME_UNIQUE_ID=" + id}), 1) << Result();
    const json& entries = m_json["result"]["ATTR_NAME_OPERATION_RETURN_LIST"];
    ASSERT_TRUE(entries.is_array() && entries.size() == 1) << Result();
    EXPECT_EQ(entries[0]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR") << Result();
    EXPECT_EQ(entries[0]["ATTR_NAME_ADDITIONAL_STATUS"], "2147483648") << Result();
  }
}

TEST_F(ControllerWideSepFlashTest, ASepNamedByUniqueIdIsFlashedAlone) {
  const std::string id = UniqueIdOf("15874");
  ASSERT_EQ(Flash("slot=0", {Image("sep-ef.bin"), "ATTR_NAME_UNIQUE_ID=" + id}), 0) << Result();
  EXPECT_EQ(WriteBuffers(0x0E).size(), 3u);
  EXPECT_EQ(WriteBuffers(0x0F).size(), 1u);
  EXPECT_EQ(Count(0x98), 1u);
  EXPECT_EQ(Count(0x99), 1u);
  EXPECT_EQ(Revisions(0)[2], "1.50");
}

TEST_F(ControllerWideSepFlashTest, AControllerThatRefusesTheResumeFailsTheFlashAndStaysPaused) {
  json lab = Saved();
  lab["controllers"][2]["faults"] = json::array({{{"opcode", "0x99"}, {"commandStatus", 4}}});
  Save(lab);
  EXPECT_EQ(Flash("slot=2", {Image("sep-rc.bin"), kCage}), 1) << Result();
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED") << Result();
  EXPECT_EQ(m_json["result"]["ATTR_NAME_UNRESUMED_ACTIVITY"], "ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED_HOTPLUG_HELD")
      << Result();
  EXPECT_EQ(Count(0x99), 1u);
  EXPECT_EQ(Revisions(2), (std::vector<std::string>{"1.10", "1.10", "1.10", "1.10"})) << "the SEPs were flashed";
  const json activity = Saved()["controllers"][2]["information"]["backgroundActivity"];
  EXPECT_TRUE(activity["paused"]) << activity.dump();
  EXPECT_TRUE(activity["hotPlugHeld"]) << activity.dump();
}

// An adapter's SEPs are below its enclosures, read when a command works
// below the adapter: found, the SEP of the product is flashed by the
// adapter's own flash, with its CSMI pause and resume and no BMIC one.
TEST_F(ControllerWideSepFlashTest, TheSepOfAnAdaptersProductIsFoundAndFlashed) {
  Use("hba-sep-flash.json");
  CopyImage("sep-m7.bin");
  ASSERT_EQ(Flash("noncx", {Image("sep-m7.bin"), "ATTR_NAME_PRODUCT_ID=CVX EP7 12G     "}), 0) << Result();
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << Result();
  EXPECT_EQ(Count(0x98), 0u);
  EXPECT_EQ(Count(0x99), 0u);
  std::vector<std::string> csmi;
  std::ifstream log(m_log);
  for (std::string line; std::getline(log, line);) {
    const json entry = json::parse(line);
    if (entry.contains("csmi")) csmi.push_back(entry["csmi"]);
  }
  EXPECT_EQ(csmi, (std::vector<std::string>{"CC770031", "CC770031", "CC770032", "CC770032"}));
  EXPECT_EQ(Saved()["hostBusAdapters"][0]["devices"][1]["revision"], "2.10");
}

// A SEP the flash failed on is shown with its own outcome and its name.
// Serially, a SEP goes on to its reset on the last failure seen: after a
// download the product's reset does not follow (a failure that is no
// refusal of the image), the SEPs flashed later keep their image
// downloaded and are not reset, so they run the revision they ran
// before; a refused activation is no such failure.
TEST_F(ControllerWideSepFlashTest, EachSepTheFlashFailedOnIsShownWithItsOwnOutcome) {
  const json download = {{"scsiOpcode", "0x3B"}, {"device", "15873"}, {"commandStatus", 4}};
  const json activation = {{"scsiOpcode", "0x3B"}, {"device", "15873"}, {"commandStatus", 4}, {"after", 2}, {"count", 1}};
  const json other = {{"scsiOpcode", "0x3B"}, {"device", "15875"}, {"commandStatus", 4}};
  const struct {
    json faults;
    std::vector<std::string> failed;  // in the order flashed: by box, highest first
    std::vector<std::string> revisions;
    bool parallel = false;
  } kCases[] = {
      {json::array({download}), {"S:15873"}, {"1.00", "1.00", "1.10", "1.10"}},
      {json::array({activation}), {"S:15873"}, {"1.10", "1.00", "1.10", "1.10"}},
      {json::array({download, other}), {"S:15875", "S:15873"}, {"1.00", "1.00", "1.00", "1.00"}},
      // In parallel the reset phase is decided once, on every SEP's
      // failure: none is reset.
      {json::array({download}), {"S:15873"}, {"1.00", "1.00", "1.00", "1.00"}, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.faults.dump());
    Use("sep-flash-lab.json");
    json lab = Saved();
    lab["controllers"][2]["faults"] = c.faults;
    Save(lab);
    std::vector<std::string> arguments = {Image("sep-rc.bin"), kCage};
    if (c.parallel) arguments.push_back("ATTR_NAME_FLASH_TYPE=ATTR_VALUE_FLASH_TYPE_PARALLEL");
    EXPECT_EQ(Flash("slot=2", arguments), 1) << Result();
    ASSERT_TRUE(m_json.is_object()) << m_output;
    const json& result = m_json["result"];
    EXPECT_EQ(result["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_OPERATION_RETURN_LIST") << Result();
    const json& entries = result["ATTR_NAME_OPERATION_RETURN_LIST"];
    ASSERT_TRUE(entries.is_array()) << Result();
    std::vector<std::string> failed;
    for (const json& entry : entries) {
      // The SEP's unique id, after its controller's.
      const std::string id = entry.value("ATTR_NAME_UNIQUE_ID", "");
      EXPECT_EQ(id.rfind(result.value("ATTR_NAME_UNIQUE_ID", "") + ",", 0), 0u) << id;
      failed.push_back(id.substr(id.rfind(',') + 1));
      EXPECT_EQ(entry["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_FAILURE") << entry.dump();
      EXPECT_EQ(entry["ATTR_NAME_SCSI_COMMAND_STATUS"], "4") << entry.dump();
    }
    EXPECT_EQ(failed, c.failed) << Result();
    EXPECT_EQ(Revisions(2), c.revisions);
  }
}

}  // namespace
