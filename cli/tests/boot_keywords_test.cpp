// "modify bootvolume", "bootcontroller" and "readcache" as a user meets
// them: the built tool on a copy of a bundled topology, the simulated
// controller's boot volume slots and the simulated system ROM read back
// from the saved file, and a second run showing them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;
using qmvlk_test::Child;
using qmvlk_test::ScratchDir;

constexpr char kZeros[] = "00000000000000000000000000000000";
constexpr char kOfflineOnly[] = "This command is only valid in the offline environment";

class BootKeywordsTest : public ::testing::Test {
 protected:
  void UseTopology(const std::string& name) {
    m_topology = m_dir.file("topology.json");
    std::filesystem::remove(m_topology);
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/" + name);
    json topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(topology);
    std::ofstream(m_topology) << topology.dump(2);
  }

  int Run(const std::string& command, std::string& output, bool offline = false) {
    std::vector<std::string> args;
    for (std::size_t at = 0; at < command.size();) {
      const std::size_t end = command.find(' ', at);
      args.push_back(command.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? command.size() : end + 1;
    }
    Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_topology, offline ? "OZTCLI=TRUE" : "OZTCLI="}, "",
                m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }

  json Saved() {
    std::ifstream in(m_topology);
    return json::parse(in);
  }
  std::pair<std::string, std::string> Slots() {
    const json parameters = Saved()["controllers"][0]["information"]["parameters"];
    // A slot that was never set has no key: it is empty.
    if (!parameters.is_object()) return {kZeros, kZeros};
    return {parameters.value("primaryBootVolume", kZeros), parameters.value("secondaryBootVolume", kZeros)};
  }
  std::string RomVariable(const std::string& name) {
    const json saved = Saved();
    for (const json& variable : saved["systemRom"]["variables"])
      if (variable["name"] == name) return variable["data"];
    return "";
  }

  // The unique identifier "show detail" prints for a logical drive.
  std::string LogicalDriveId(int number) {
    std::string output;
    EXPECT_EQ(Run("ctrl slot=2 ld " + std::to_string(number) + " show detail", output), 0) << output;
    const std::string label = "Unique Identifier: ";
    const std::size_t at = output.find(label);
    if (at == std::string::npos) return "";
    return output.substr(at + label.size(), 32);
  }

  ScratchDir m_dir;
  std::string m_topology;
};

TEST_F(BootKeywordsTest, LogicalDrivesTakeAndLeaveTheBootVolumeSlots) {
  UseTopology("two-arrays.json");
  const std::string first = LogicalDriveId(1);
  const std::string second = LogicalDriveId(2);
  const std::string third = LogicalDriveId(3);
  for (const std::string* id : {&first, &second, &third}) ASSERT_EQ(id->size(), 32u);
  ASSERT_NE(first, second);

  struct Step {
    const char* command;
    int status;
    std::string primary, secondary;  // the saved slots afterwards
    std::vector<std::string> printed;
  } steps[] = {
      {"ctrl slot=2 ld 1 modify bootvolume=primary", 0, first, kZeros, {}},
      {"ctrl slot=2 ld 2 modify bootvolume=secondary", 0, first, second, {}},
      {"ctrl slot=2 ld 1 modify bootvolume=?", 0, first, second,
       {"Available options are:", "   primary (current drive: logicaldrive 1)",
        "   secondary (current drive: logicaldrive 2)", "   none"}},
      // A mistyped value is answered with the options, and exits 1.
      {"ctrl slot=2 ld 1 modify bootvolume=primay", 1, first, second,
       {"Available options are:", "   primary (current drive: logicaldrive 1)"}},
      {"ctrl slot=2 modify bootvolume=secondary", 1, first, second,
       {"Error: Invalid parameters. When targeting a controller only the \"none\" option"}},
      {"ctrl slot=2 ld 2 modify bootvolume=none", 0, first, kZeros, {}},
      // A drive in no slot changes nothing.
      {"ctrl slot=2 ld 3 modify bootvolume=none", 0, first, kZeros, {}},
      {"ctrl slot=2 ld 3 modify bootvolume=secondary", 0, first, third, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    std::string output;
    EXPECT_EQ(Run(step.command, output), step.status) << output;
    for (const std::string& text : step.printed) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    EXPECT_EQ(Slots(), std::make_pair(step.primary, step.secondary));
  }

  // A second run shows the slots.
  std::string output;
  ASSERT_EQ(Run("ctrl slot=2 show detail", output), 0) << output;
  EXPECT_NE(output.find("Primary Boot Volume: logicaldrive 1 (" + first + ")"), std::string::npos) << output;
  EXPECT_NE(output.find("Secondary Boot Volume: logicaldrive 3 (" + third + ")"), std::string::npos) << output;

  // "none" on the controller empties both slots.
  ASSERT_EQ(Run("ctrl slot=2 modify bootvolume=?", output), 0) << output;
  EXPECT_NE(output.find("Available options are:\n   none\n"), std::string::npos) << output;
  ASSERT_EQ(Run("ctrl slot=2 modify bootvolume=none", output), 0) << output;
  EXPECT_EQ(Slots(), std::make_pair(std::string(kZeros), std::string(kZeros)));
}

// "none" on a volume the controller no longer offers for a slot is
// refused, the slot it holds kept; the controller's "none" still empties it.
TEST_F(BootKeywordsTest, NoneOnAVolumeNoLongerOfferedIsRefused) {
  UseTopology("two-arrays.json");
  const std::string third = LogicalDriveId(3);
  ASSERT_EQ(third.size(), 32u);
  std::string output;
  ASSERT_EQ(Run("ctrl slot=2 ld 3 modify bootvolume=secondary", output), 0) << output;
  ASSERT_EQ(Slots(), std::make_pair(std::string(kZeros), third));
  // Logical drive 3 is not yet available (unit status 11): no slot offers it.
  json lab = Saved();
  lab["controllers"][0]["arrays"][1]["logicalDrives"][1]["status"] = 11;
  std::ofstream(m_topology) << lab.dump(2);

  EXPECT_EQ(Run("ctrl slot=2 ld 3 modify bootvolume=none", output), 1) << output;
  EXPECT_NE(output.find("Error: An incorrect device was specified for this operation."), std::string::npos) << output;
  EXPECT_EQ(Slots(), std::make_pair(std::string(kZeros), third));
  ASSERT_EQ(Run("ctrl slot=2 modify bootvolume=none", output), 0) << output;
  EXPECT_EQ(Slots(), std::make_pair(std::string(kZeros), std::string(kZeros)));
}

// Refused boot volume commands say each of their errors and leave both
// slots as they were.
TEST_F(BootKeywordsTest, RefusedBootVolumeCommandsSayEveryErrorAndKeepTheSlots) {
  UseTopology("two-arrays.json");
  const char kKinds[] = "Error: The specified target must be either a physical drive or logical drive or";
  const struct {
    const char* command;
    std::vector<std::string> printed;
  } cases[] = {
      {"ctrl slot=2 array a modify bootvolume=primary", {kKinds}},
      {"ctrl slot=2 array a modify bootvolume=primary raid=5", {"\"raid\"  See help for usage.", kKinds}},
      {"ctrl slot=2 ld all modify bootvolume=primary", {"Error: Only one logical drive can be specified"}},
      {"ctrl slot=2 array a modify bootvolume=none", {kKinds}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string output;
    EXPECT_EQ(Run(c.command, output), 1) << output;
    for (const std::string& text : c.printed) EXPECT_NE(output.find(text), std::string::npos) << text << "\n" << output;
    EXPECT_EQ(Slots(), std::make_pair(std::string(kZeros), std::string(kZeros)));
  }
}

// A controller with nothing to boot from and both slots empty does not
// offer the write: its "none" has no slot to empty and ends quietly.
TEST_F(BootKeywordsTest, NoneOnAControllerWithoutTheWriteEndsQuietly) {
  UseTopology("empty-controller.json");
  const json before = Saved();
  std::string output;
  EXPECT_EQ(Run("ctrl slot=3 modify bootvolume=none", output), 0) << output;
  EXPECT_EQ(output.find("Error: "), std::string::npos) << output;
  EXPECT_EQ(Saved(), before);
}

TEST_F(BootKeywordsTest, OfflineTheControllerBecomesTheBootControllerAndTheMarkerStaysSecond) {
  UseTopology("boot-rom.json");
  const std::string before = RomVariable("TVHORD");
  std::string output;
  EXPECT_EQ(Run("ctrl slot=0 modify bootcontroller=enable", output), 1) << output;
  EXPECT_NE(output.find(kOfflineOnly), std::string::npos) << output;
  EXPECT_EQ(RomVariable("TVHORD"), before);

  EXPECT_EQ(Run("ctrl slot=0 modify bootcontroller=?", output, true), 0) << output;
  EXPECT_NE(output.find("Available options are:\n   enable\n"), std::string::npos) << output;
  EXPECT_EQ(Run("ctrl slot=0 modify bootcontroller=enabel", output, true), 1) << output;
  EXPECT_NE(output.find("Invalid parameters."), std::string::npos) << output;
  EXPECT_EQ(RomVariable("TVHORD"), before);

  EXPECT_EQ(Run("ctrl slot=0 modify bootcontroller=enable", output, true), 0) << output;
  // Slot 0's record (subsystem id 0x1E5C4001, bus 3) is added and moved
  // first; the ROM's marker stays second, slot 1 follows.
  EXPECT_EQ(RomVariable("TVHORD"), "1E5C400100030001" "1E5CFFFF00000000" "1E5C400101050001");
  // Now the boot controller: a second time changes nothing.
  EXPECT_EQ(Run("ctrl slot=0 modify bootcontroller=enable", output, true), 0) << output;
  EXPECT_EQ(RomVariable("TVHORD"), "1E5C400100030001" "1E5CFFFF00000000" "1E5C400101050001");
}

// An order of 32 records, none of them slot 0's, takes no record more:
// the command fails with the message of a failed operation and the order
// stays as it was.
TEST_F(BootKeywordsTest, OfflineAFullOrderTakesNoRecordForTheController) {
  UseTopology("boot-rom.json");
  std::string full = "1E5CFFFF00000000";
  for (int slot = 1; slot < 32; ++slot) {
    char record[17];
    std::snprintf(record, sizeof record, "1E5C4200%02X050001", slot);
    full += record;
  }
  json topology = Saved();
  for (json& variable : topology["systemRom"]["variables"])
    if (variable["name"] == "TVHORD") variable["data"] = full;
  std::ofstream(m_topology) << topology.dump(2);
  std::string output;
  EXPECT_EQ(Run("ctrl slot=0 modify bootcontroller=enable", output, true), 1) << output;
  EXPECT_TRUE(qmvlk_test::ShowsUnwrapped(output,
                                         "Error: This command did not complete properly. Please check your "
                                         "configuration for possible hardware or configuration problems."))
      << output;
  EXPECT_EQ(RomVariable("TVHORD"), full);
}

TEST_F(BootKeywordsTest, OfflineTheReadCacheSplitKeepsTheRestOfTheEfiVariable) {
  UseTopology("boot-rom-efi.json");
  const std::string before = RomVariable("TVHRRAC");
  ASSERT_EQ(before.size(), 80u);
  const std::string rest = before.substr(2);
  std::string output;
  EXPECT_EQ(Run("ctrl slot=0 modify readcache=128", output), 1) << output;
  EXPECT_NE(output.find(kOfflineOnly), std::string::npos) << output;
  EXPECT_EQ(RomVariable("TVHRRAC"), before);

  EXPECT_EQ(Run("ctrl slot=0 modify readcache=?", output, true), 0) << output;
  for (const char* size : {"   disable", "   64 (current value) (default value)", "   128"})
    EXPECT_NE(output.find(size), std::string::npos) << size << "\n" << output;
  const struct {
    const char* size;
    const char* byte;
  } sizes[] = {{"128", "02"}, {"disable", "00"}, {"64", "01"}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.size);
    EXPECT_EQ(Run(std::string("ctrl slot=0 modify readcache=") + s.size, output, true), 0) << output;
    EXPECT_EQ(RomVariable("TVHRRAC"), s.byte + rest);
  }
  EXPECT_NE(Run("ctrl slot=0 modify readcache=256", output, true), 0) << output;
  EXPECT_EQ(RomVariable("TVHRRAC"), "01" + rest);
}

}  // namespace
