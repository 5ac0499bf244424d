// The log files and location of the one selected controller as other
// clients read them: after a selection of diag-lab's slot 0 in this
// process, its saved serial output (current, then previous), its pending
// console lines as a live serial log, and its slot and label; nothing for
// a selection of more than one controller. And the name part that tells a
// controller in the log zip's member names, decided from its attributes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/started_thread.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "report/library/report_file_validator.h"
#include "report/library/report_files.h"
#include "report/library/sdl_globals.h"
#include "report/library/sdl_interface.h"
#include "report/library/tests/zip_members.h"
#include "report/library/tests/diag_lab_fixture.h"
#include "report/presenter/tests/presenter_test_devices.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;


presenter_test::Handle Controller(const char* slot, const char* serial) {
  presenter_test::Handle controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
  if (slot != nullptr) controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SLOT, slot));
  if (serial != nullptr) controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, serial));
  return controller;
}

TEST(ControllerMemberSuffixTest, SlotThenSerialNumberNameTheController) {
  const struct {
    const char* slot;    // nullptr: no slot attribute
    const char* serial;  // nullptr: no serial number attribute
    const char* suffix;
  } cases[] = {
      {"3", "CVX1", "slot_3"},
      {AC::ATTR_VALUE_SLOT_UNKNOWN, "CVX4IDGL0009", "sn_CVX4IDGL0009"},
      {nullptr, "CVX4IDGL0009", "sn_CVX4IDGL0009"},
      {AC::ATTR_VALUE_SLOT_UNKNOWN, "../x y", "sn_.._x y"},
      {"../1", nullptr, "slot_.._1"},
      {AC::ATTR_VALUE_SLOT_UNKNOWN, "", "sn_"},
      {AC::ATTR_VALUE_SLOT_UNKNOWN, nullptr, ""},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::vector<std::string>{c.suffix}, VLKSDL_PRIVATE::ControllerMemberSuffixes({Controller(c.slot, c.serial)}))
        << (c.slot ? c.slot : "-") << " " << (c.serial ? c.serial : "-");
  }
}

// Controllers that nothing tells apart, or that tell the same, still get
// parts of their own: their positions in the report.
TEST(ControllerMemberSuffixTest, NoTwoControllersShareAPart) {
  const std::vector<presenter_test::Handle> controllers = {
      Controller(AC::ATTR_VALUE_SLOT_UNKNOWN, nullptr), Controller("1", nullptr),
      Controller(nullptr, nullptr),                     Controller("1", "CVX7"),
      Controller(AC::ATTR_VALUE_SLOT_UNKNOWN, "CVX7"),  presenter_test::Handle(),
      Controller(nullptr, "CVX7")};
  const std::vector<std::string> expected = {"", "slot_1", "ctrl_3", "ctrl_4", "sn_CVX7", "ctrl_6", "ctrl_7"};
  EXPECT_EQ(expected, VLKSDL_PRIVATE::ControllerMemberSuffixes(controllers));
}

class ControllerLogFilesTest : public DiagLabTest {
 protected:
  // The bundled topology, changed by the test first.
  virtual void Change(nlohmann::json&) {}
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    Change(topology);
    std::ofstream(path) << topology.dump();
  }
  void SetUp() override {
    DiagLabTest::SetUp();
    if (HasFatalFailure()) return;
    VLKSDL::Initialize(false, false, false, nullptr);
    ASSERT_TRUE(VLKSDL::GetReportDevices(VLKSDL::SDLClassHasConsole));
    m_all = VLKSDL::ReportDevices();
    m_slot0 = SlotZero(m_all);
    ASSERT_FALSE(m_slot0.empty());
  }
  Common::vector<std::string> m_all;
  std::string m_slot0;
};

TEST_F(ControllerLogFilesTest, SavedAndLiveLogsAndTheLocationOfTheSelectedController) {
  ASSERT_GT(m_all.size(), 1u);
  EXPECT_TRUE(VLKSDL::GetLogFiles(false).empty());
  EXPECT_TRUE(VLKSDL::GetLogFiles(true).empty());
  EXPECT_TRUE(VLKSDL::GetControllerLocation().empty());

  ASSERT_TRUE(VLKSDL::SetReportDevice(m_slot0));
  const Common::map<std::string, std::string> location = VLKSDL::GetControllerLocation();
  ASSERT_EQ(2u, location.size());
  EXPECT_EQ("0", location.find("SLOT")->second);
  EXPECT_NE(std::string::npos, location.find("LABEL")->second.find("Corvex C400i")) << location.find("LABEL")->second;

  const Common::vector<VLKSDL::LogFile> saved = VLKSDL::GetLogFiles(false);
  ASSERT_EQ(2u, saved.size());
  EXPECT_EQ("slot.0", saved[0].m_name);
  EXPECT_EQ("Corvex C400i serial output: controller started, 3 arrays, 11 physical drives.\n", saved[0].m_contents);
  EXPECT_EQ("slot.0.old", saved[1].m_name);
  EXPECT_EQ("Corvex C400i serial output of the previous start.\n", saved[1].m_contents);

  const Common::vector<VLKSDL::LogFile> live = VLKSDL::GetLogFiles(true);
  ASSERT_EQ(1u, live.size());
  EXPECT_EQ("serial_log_slot_0.txt", live[0].m_name);
  const std::string& text = live[0].m_contents;
  const std::size_t first = text.find("C400i boot: firmware 2.10 build 214");
  const std::size_t second = text.find("C400i: 15 physical drives, 4 logical drives");
  const std::size_t third = text.find("C400i: cache module ready");
  ASSERT_NE(std::string::npos, third) << text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_GT(live[0].m_time, 0);
  // The pending lines were taken: a second capture finds none.
  const Common::vector<VLKSDL::LogFile> again = VLKSDL::GetLogFiles(true);
  ASSERT_EQ(1u, again.size());
  EXPECT_EQ(std::string::npos, again[0].m_contents.find("C400i boot")) << again[0].m_contents;
}

void Append(void* context, const char* text, uint32_t length) { static_cast<std::string*>(context)->append(text, length); }

// A long-lived monitor holds its place until it is stopped: a second one
// is not started, and a live capture meanwhile gives an empty log. One
// whose thread the system refused holds no place, so the next capture
// still takes the pending lines. A command over 253 characters is refused.
TEST_F(ControllerLogFilesTest, ALongLivedMonitorHoldsItsPlaceUntilItIsStopped) {
  ASSERT_TRUE(VLKSDL::SetReportDevice(m_slot0));
  std::string first, second;
  VLKSDL::StartConsoleMonitor(false, &Append, &first);
  const auto active = VLKSDL_PRIVATE::SDLGlobals.m_consoleMonitor;
  ASSERT_TRUE(active);
  VLKSDL::StartConsoleMonitor(false, &Append, &second);
  EXPECT_EQ(active.get(), VLKSDL_PRIVATE::SDLGlobals.m_consoleMonitor.get());
  const Common::vector<VLKSDL::LogFile> meanwhile = VLKSDL::GetLogFiles(true);
  ASSERT_EQ(1u, meanwhile.size());
  EXPECT_EQ("", meanwhile[0].m_contents);
  VLKSDL::StopConsoleMonitor();
  EXPECT_FALSE(VLKSDL_PRIVATE::SDLGlobals.m_consoleMonitor);
  EXPECT_EQ("", second);
  EXPECT_FALSE(VLKSDL::SendConsoleCommand(std::string(254, 'x')));
}

TEST_F(ControllerLogFilesTest, AMonitorWhoseThreadWasRefusedHoldsNoPlace) {
  ASSERT_TRUE(VLKSDL::SetReportDevice(m_slot0));
  std::string first;
  Common::thread_starts::RefuseStartNumber(1);
  VLKSDL::StartConsoleMonitor(false, &Append, &first);
  Common::thread_starts::RefuseStartNumber(0);
  EXPECT_FALSE(VLKSDL_PRIVATE::SDLGlobals.m_consoleMonitor);
  const Common::vector<VLKSDL::LogFile> live = VLKSDL::GetLogFiles(true);
  ASSERT_EQ(1u, live.size());
  EXPECT_NE(std::string::npos, live[0].m_contents.find("C400i boot: firmware 2.10 build 214")) << live[0].m_contents;
}

// The report's member list takes the saved serial output once per listed
// id, in list order: a controller listed twice has its files twice, and
// one lock-up dump, as it is one controller below the root.
// The members of a report run by the library's driver over ids, in order;
// path is where the archive is saved.
std::vector<std::string> RunMembers(const std::string& ids, const std::string& path) {
  VLKSDL_PRIVATE::SDReportHelper& helper = VLKSDL_PRIVATE::SDLGlobals.m_reportHelper;
  helper.StartReport(VLKSDL_PRIVATE::SDLGlobals.m_root, ids, false, false, true, false, nullptr, nullptr);
  Common::OutputStreamToBuffer archive;
  EXPECT_TRUE(helper.WriteZip(archive));
  return ZipMemberNames(archive.getBuffer(), path);
}

TEST_F(ControllerLogFilesTest, EachListedIdCopiesItsSavedSerialOutput) {
  const std::string path = m_directory + "/twice.zip";
  EXPECT_EQ((std::vector<std::string>{"YRNReport.htm", "YRNReport.txt", "YRNReport.xml", "slot.0", "slot.0.old",
                                      "slot.0", "slot.0.old", "LockupDetails_slot_0.bin", "report.checksum"}),
            RunMembers(m_slot0 + "," + m_slot0, path));
  // Each checksum line names its member's bytes, the copies' too.
  EXPECT_EQ(0, VLKSDL::ValidateReportFile(path).m_status);
}

// A controller whose id occurs inside the list's text is in the report
// without being listed, and so is its lock-up dump; no listed id names its
// saved serial output.
TEST_F(ControllerLogFilesTest, AControllerSelectedInsideAListedIdHasItsDump) {
  EXPECT_EQ((std::vector<std::string>{"YRNReport.htm", "YRNReport.txt", "YRNReport.xml", "LockupDetails_slot_0.bin",
                                      "report.checksum"}),
            RunMembers(m_slot0 + "9", m_directory + "/inside.zip"));
  EXPECT_NE(std::string::npos, VLKSDL::GetReportText(3).find("Report for Corvex C400i in Embedded Slot"));
}

// Devices by their type, from everything the library recorded.
std::string IdOfType(const char* type) {
  for (auto it = VLKSDL_PRIVATE::SDLGlobals.m_devicesById.begin(); it != VLKSDL_PRIVATE::SDLGlobals.m_devicesById.end();
       ++it)
    if (it->second && it->second->GetValueFor("ATTR_NAME_TYPE") == type) return it->first;
  return std::string();
}

TEST_F(ControllerLogFilesTest, AHostBusAdapterHasNeitherLocationNorLogs) {
  const std::string adapter = IdOfType("ATTR_VALUE_TYPE_HBA");
  ASSERT_FALSE(adapter.empty()) << "the lab's NVMe drive has its adapter";
  ASSERT_TRUE(VLKSDL::SetReportDevice(adapter));
  EXPECT_TRUE(VLKSDL::GetControllerLocation().empty());
  EXPECT_TRUE(VLKSDL::GetLogFiles(true).empty());
  EXPECT_TRUE(VLKSDL::GetLogFiles(false).empty());
}

// The C800e of slot 1 answers its first identify and no other, so the
// report library's reads no longer know its slot.
class UnknownSlotControllerTest : public ControllerLogFilesTest {
 protected:
  void Change(nlohmann::json& topology) override {
    topology["controllers"][1]["faults"] =
        nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 1}}});
  }
};

TEST_F(UnknownSlotControllerTest, ItsLocationHasAnEmptySlotAndItsLiveLogStillComes) {
  std::string blind;
  for (const std::string& id : m_all) {
    const auto found = VLKSDL_PRIVATE::SDLGlobals.m_devicesById.find(id);
    if (found != VLKSDL_PRIVATE::SDLGlobals.m_devicesById.end() && found->second &&
        found->second->GetValueFor(AC::ATTR_NAME_SLOT) == AC::ATTR_VALUE_SLOT_UNKNOWN)
      blind = id;
  }
  ASSERT_FALSE(blind.empty()) << "the controller without identify is in no known slot";
  ASSERT_TRUE(VLKSDL::SetReportDevice(blind));
  const Common::map<std::string, std::string> location = VLKSDL::GetControllerLocation();
  ASSERT_NE(location.end(), location.find("SLOT"));
  EXPECT_EQ("", location.find("SLOT")->second);
  ASSERT_NE(location.end(), location.find("LABEL"));
  const Common::vector<VLKSDL::LogFile> live = VLKSDL::GetLogFiles(true);
  ASSERT_EQ(1u, live.size());
  EXPECT_EQ("serial_log_slot_.txt", live[0].m_name);
  // Its saved serial output is filed by slot: none to give.
  EXPECT_TRUE(VLKSDL::GetLogFiles(false).empty());
}

class UnreadableSerialOutputTest : public ControllerLogFilesTest {
 protected:
  void Change(nlohmann::json& topology) override {
    topology["faults"] = {{{"node", "/var/spool/tolvan/qmhlt/registry/serial_output/slot.0"}, {"open", "EACCES"}}};
  }
};

TEST_F(UnreadableSerialOutputTest, OnlyTheFileThatReadsIsGiven) {
  ASSERT_TRUE(VLKSDL::SetReportDevice(m_slot0));
  const Common::vector<VLKSDL::LogFile> saved = VLKSDL::GetLogFiles(false);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ("slot.0.old", saved[0].m_name);
  EXPECT_EQ("Corvex C400i serial output of the previous start.\n", saved[0].m_contents);
}

}  // namespace
