// The report library on small hand-made trees: the id list of a report and
// its whole-id matching, the checksum lines and member names of the zip,
// the drive order of the walk, the re-enumeration predicate's answers, the
// report classes and the selection, the device count, and the message map
// of the diagnostic rules. Nothing is sent: the nodes are not
// rediscoverable, so the library's re-enumerations keep them as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "report/library/report_files.h"
#include "report/library/report_generator.h"
#include "report/library/report_helper.h"
#include "report/library/report_page_template.h"
#include "report/library/report_top_level_predicate.h"
#include "report/library/rules/diagnostic_messages.h"
#include "report/library/sdl_globals.h"
#include "report/library/sdl_interface.h"
#include "report/library/selected_ids.h"
#include "report/presenter/tests/presenter_test_devices.h"
#include "report/tree/property_factory.h"

namespace {

using presenter_test::Handle;
using presenter_test::Root;

constexpr char kAC[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
constexpr char kHBA[] = "ATTR_VALUE_TYPE_HBA";
constexpr char kFAC[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
constexpr char kPD[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
constexpr char kArray[] = "ATTR_VALUE_TYPE_ARRAY";
constexpr char kLD[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
// A test node whose unique id is "TN:" and key.
Handle Named(const char* type, const std::string& key, presenter_test::Attributes attributes, const Handle& parent) {
  Handle device(new SalTest::Node(type, key));
  device->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, "TN:" + key));
  for (const auto& attribute : attributes) device->SetAttribute(Core::Attribute(attribute.first, attribute.second));
  if (parent) parent->AddChild(device);
  return device;
}

// The key of a test node.
std::string Name(const Handle& device) {
  return device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID).substr(3);
}

// An id is selected when it occurs anywhere in the list's text, which is
// not split at its commas: the start or a part of a listed id, or a piece
// across a comma, is selected with it.
TEST(ReportIdListTest, AnIdOccurringInTheListIsSelected) {
  const struct {
    const char* ids;
    const char* id;
    bool selected;
  } cases[] = {
      {"CVX1,CVX12", "CVX1", true}, {"CVX1,CVX12", "CVX12", true}, {"CVX12", "CVX1", true},
      {"CVX12,CVX3", "VX1", true},  {"CVX12", "X12", true},        {"a,b,c", "b", true},
      {"a,b,c", "a,b", true},       {"a,,b", "", true},            {"", "a", false},
      {"CVX1", "CVX12", false},     {"CVX12,CVX3", "CVX4", false}, {"a,b", "b,a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.selected, VLKSDL_PRIVATE::IsIdInList(c.ids, c.id)) << c.ids << " / " << c.id;
  EXPECT_TRUE(VLKSDL_PRIVATE::IsIdSelected("", "anything"));

  Common::vector<std::string> three;
  EXPECT_EQ("", VLKSDL_PRIVATE::JoinDeviceIds(three));
  three.push_back("a");
  three.push_back("b");
  three.push_back("c");
  EXPECT_EQ("a,b,c", VLKSDL_PRIVATE::JoinDeviceIds(three));
}

TEST(ReportIdListTest, SplitFirstDeviceIdTakesOneIdAtATime) {
  const struct {
    const char* list;
    const char* first;
    const char* rest;
    bool more;
  } cases[] = {
      {"a,b", "a", "b", true}, {"a,", "a", "a,", false}, {"a", "a", "a", false},
      {"", "", "", false},     {",b", "", "b", true},    {"a,b,c", "a", "b,c", true},
  };
  for (const auto& c : cases) {
    std::string list = c.list;
    std::string first = "x";
    bool more = true;
    VLKSDL_PRIVATE::SplitFirstDeviceId(list, first, more);
    EXPECT_EQ(c.first, first) << c.list;
    EXPECT_EQ(c.rest, list) << c.list;
    EXPECT_EQ(c.more, more) << c.list;
  }
  // The walk of a whole list: every id once, in order.
  std::string list = "s1,s2,s3";
  std::vector<std::string> ids;
  for (bool more = true; more;) {
    std::string id;
    VLKSDL_PRIVATE::SplitFirstDeviceId(list, id, more);
    ids.push_back(id);
  }
  EXPECT_EQ((std::vector<std::string>{"s1", "s2", "s3"}), ids);
}

TEST(ReportFilesTest, ChecksumLinesGiveSizeAndAdler32) {
  EXPECT_EQ("N:00000000:00000001;\r\n", VLKSDL_PRIVATE::MakeChecksumLine("N", "", 0));
  EXPECT_EQ("w.txt:00000009:11E60398;\r\n", VLKSDL_PRIVATE::MakeChecksumLine("w.txt", "Wikipedia", 9));
  const std::string big(4660, 'z');
  EXPECT_EQ(0u, VLKSDL_PRIVATE::MakeChecksumLine("b", big.data(), 4660).find("b:00001234:"));
}

TEST(ReportFilesTest, NamesFromDevicesNeverLeaveTheirFolder) {
  const struct {
    const char* text;
    const char* member;
    bool slot;
  } cases[] = {
      {"0", "0", true},           {"12", "12", true},         {"../etc/passwd", ".._etc_passwd", false},
      {"/abs", "_abs", false},    {"", "", true},             {"CVX-4_a.b", "CVX-4_a.b", true},
      {"a\\b\nc", "a_b_c", false}, {"C:x\x1b[2J\x7f", "C_x_[2J_", false},
      // Nothing else makes a name unsafe: blanks and other marks stay.
      {"1 2", "1 2", true},       {"CVX 4#(a)+\xe9", "CVX 4#(a)+\xe9", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.member, VLKSDL_PRIVATE::SafeMemberName(c.text)) << c.text;
    EXPECT_EQ(c.slot, VLKSDL_PRIVATE::IsSafeSlot(c.text)) << c.text;
  }
}

TEST(ReportFilesTest, SerialOutputIsNamedOnlyByASlotThatStaysInItsFolder) {
  Handle root = Root();
  Named(kAC, "c0", {{"ATTR_NAME_SLOT", "3"}}, root);
  Named(kAC, "c1", {{"ATTR_NAME_SLOT", "../../x"}}, root);
  Named(kAC, "c2", {}, root);
  Named(kAC, "c3", {{"ATTR_NAME_SLOT", "X-1"}}, root);
  std::string directory, current, previous;
  ASSERT_TRUE(VLKSDL_PRIVATE::GetSerialOutputFiles(root, "TN:c3", directory, current, previous));
  EXPECT_EQ("slot.X-1", current);
  EXPECT_EQ("slot.X-1.old", previous);
  ASSERT_TRUE(VLKSDL_PRIVATE::GetSerialOutputFiles(root, "TN:c0", directory, current, previous));
  EXPECT_EQ("/var/spool/tolvan/qmhlt/registry/serial_output/", directory);
  EXPECT_EQ("slot.3", current);
  EXPECT_EQ("slot.3.old", previous);
  EXPECT_FALSE(VLKSDL_PRIVATE::GetSerialOutputFiles(root, "TN:c1", directory, current, previous));
  EXPECT_FALSE(VLKSDL_PRIVATE::GetSerialOutputFiles(root, "TN:c2", directory, current, previous));
  EXPECT_FALSE(VLKSDL_PRIVATE::GetSerialOutputFiles(root, "none", directory, current, previous));
}

TEST(ReportPageTest, TheRenderingReplacesThePlaceholderOnce) {
  const std::string& page = VLKSDL_PRIVATE::ReportPageTemplate();
  EXPECT_EQ(0u, page.find("<html>\r\n"));
  EXPECT_NE(std::string::npos, page.find("<title>YRN Report Viewer</title>"));
  EXPECT_NE(std::string::npos, page.find("id=\"YRN_CONTAINER_AREA\""));
  EXPECT_NE(std::string::npos, page.find("\r\n   <!.DiagHtmlOutput>\r\n"));
  for (std::string::size_type at = page.find('\n'); at != std::string::npos; at = page.find('\n', at + 1))
    ASSERT_EQ('\r', page[at - 1]) << at;

  const std::string built = VLKSDL_PRIVATE::BuildReportPage(
      "<p>body <!.DiagHtmlOutput> by clicking on the \"Save Report\" button below</p>");
  EXPECT_NE(std::string::npos, built.find("   <p>body <!.DiagHtmlOutput> in YRNReport.xml</p>\r\n</div>"));
  EXPECT_EQ(built.find("<!.DiagHtmlOutput>"), built.rfind("<!.DiagHtmlOutput>"));
}

// The page written as it is made is the page built whole, whichever way
// the body's writes cut the save button's mention.
TEST(ReportPageTest, ThePageWrittenInPiecesIsThePageBuiltWhole) {
  const std::string mentions =
      "<p>by clicking on the \"Save Report\" button below, by clicking on the \"Save Report\" button belo"
      "by clicking on the \"Save Report\" button below</p>by clicking on the";
  // Long enough that the mentions meet the filter's piece boundaries too.
  std::string body = mentions;
  for (std::size_t cut = 65536 - 3000; body.size() < 3 * 65536; cut += 7) body += std::string(cut % 977, 'x') + mentions;
  const std::string whole = VLKSDL_PRIVATE::BuildReportPage(body);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{44}, std::size_t{4096}, body.size()}) {
    Common::OutputStreamToBuffer out;
    VLKSDL_PRIVATE::WriteReportPage(out, [&](Common::OutputStream& to) {
      for (std::size_t at = 0; at < body.size(); at += piece) {
        const std::string part = body.substr(at, piece);
        to.write(part.data(), static_cast<uint32_t>(part.size()));
      }
    });
    EXPECT_EQ(whole, out.getBuffer()) << piece;
  }
  EXPECT_EQ(std::string::npos, whole.find("by clicking on the \"Save Report\" button below"));
  EXPECT_NE(std::string::npos, whole.find("<p>in YRNReport.xml, by clicking on the \"Save Report\" button beloin "
                                          "YRNReport.xml</p>by clicking on the\r\n"));
}

// Drives below one controller, each with port, box and bay where given.
Handle Drive(const Handle& parent, const char* name, const char* port, const char* box, const char* bay) {
  Handle drive = Named(kPD, name, {}, parent);
  if (port != nullptr) drive->SetAttribute(Core::Attribute("ATTR_NAME_PORT", port));
  if (box != nullptr) drive->SetAttribute(Core::Attribute("ATTR_NAME_BOX", box));
  if (bay != nullptr) drive->SetAttribute(Core::Attribute("ATTR_NAME_BAY", bay));
  return drive;
}

std::vector<std::string> SortedIds(VLKSDL_PRIVATE::DeviceList list) {
  VLKSDL_PRIVATE::SortDevices(list.begin(), list.end(), &VLKSDL_PRIVATE::PhysicalDriveSortPredicate);
  std::vector<std::string> ids;
  for (const Handle& device : list) ids.push_back(Name(device));
  return ids;
}

TEST(ReportDriveOrderTest, PortsThenBoxesThenBaysAsNumbers) {
  Handle root = Root();
  Handle controller = Named(kAC, "c", {}, root);
  const struct {
    std::vector<std::vector<const char*>> drives;  // id, port, box, bay
    std::vector<std::string> order;
  } cases[] = {
      {{{"e", "1E", "1", "1"}, {"i2", "2I", "1", "1"}, {"i1", "1I", "1", "1"}}, {"i1", "i2", "e"}},
      {{{"b10", "1I", "1", "10"}, {"b2", "1I", "1", "2"}}, {"b2", "b10"}},
      {{{"x2", "1I", "2", "1"}, {"x1", "1I", "1", "9"}}, {"x1", "x2"}},
      {{{"cn1", "CN1", "1", "1"}, {"1i", "1I", "1", "1"}}, {"1i", "cn1"}},
      {{{"cn1", "CN1", "1", "1"}, {"cn0", "CN0", "1", "1"}}, {"cn0", "cn1"}},
      // Boxes 01 and 1 are equal as numbers: the two change places at each
      // of the single pass's comparisons.
      {{{"p", "1I", "01", "1"}, {"q", "1I", "1", "1"}}, {"q", "p"}},
      // A drive without a port keeps the drives on their sides.
      {{{"late", "2I", "1", "1"}, {"none", nullptr, nullptr, nullptr}, {"early", "1I", "1", "1"}},
       {"late", "none", "early"}},
  };
  for (const auto& c : cases) {
    VLKSDL_PRIVATE::DeviceList list;
    for (const auto& d : c.drives) list.push_back(Drive(controller, d[0], d[1], d[2], d[3]));
    EXPECT_EQ(c.order, SortedIds(list)) << c.order.front();
  }
}

// The drive order as the walk first made it, the oracle of the keyed
// sort: the predicate reading each device at each comparison, and every
// pass of the exchange sort run to the last.
bool FirstDriveLess(const Handle& a, const Handle& b) {
  auto has = [](const Handle& d, const char* name) { return d->HasAttribute(name); };
  auto text = [](const Handle& d, const char* name) { return d->GetValueFor(name); };
  if (!has(a, "ATTR_NAME_PORT") || !has(b, "ATTR_NAME_PORT")) return true;
  const std::string pa = text(a, "ATTR_NAME_PORT");
  const std::string pb = text(b, "ATTR_NAME_PORT");
  if (pa == pb) {
    if (!has(a, "ATTR_NAME_BOX") || !has(b, "ATTR_NAME_BOX")) return true;
    if (text(a, "ATTR_NAME_BOX") == text(b, "ATTR_NAME_BOX")) {
      if (!has(a, "ATTR_NAME_BAY") || !has(b, "ATTR_NAME_BAY")) return true;
      return Common::StringToNumber(text(a, "ATTR_NAME_BAY")) < Common::StringToNumber(text(b, "ATTR_NAME_BAY"));
    }
    return Common::StringToNumber(text(a, "ATTR_NAME_BOX")) < Common::StringToNumber(text(b, "ATTR_NAME_BOX"));
  }
  if (pa.size() == 2 && pb.size() == 2) {
    const bool digitA = pa[1] >= '0' && pa[1] <= '9';
    const bool digitB = pb[1] >= '0' && pb[1] <= '9';
    if (digitA && digitB) return pa < pb;
    if (digitA) return false;
    if (digitB) return true;
    if (pa[1] != pb[1]) return pa[1] != 'E';
    return static_cast<signed char>(pa[0]) < static_cast<signed char>(pb[0]);
  }
  if (pa.size() == pb.size()) return pa < pb;
  return pa.size() < pb.size();
}

std::vector<std::string> FirstOrder(const std::vector<Handle>& drives) {
  std::vector<Handle> v = drives;
  for (std::size_t n = v.size(); n > 1; --n)
    for (std::size_t i = 0; i + 1 < n; ++i)
      if (!FirstDriveLess(v[i], v[i + 1])) std::swap(v[i], v[i + 1]);
  std::vector<std::string> ids;
  for (const Handle& device : v) ids.push_back(Name(device));
  return ids;
}

std::vector<std::string> KeyedOrder(const std::vector<Handle>& drives) {
  VLKSDL_PRIVATE::DeviceList list;
  for (const Handle& device : drives) list.push_back(device);
  VLKSDL_PRIVATE::SortPhysicalDrives(list);
  std::vector<std::string> ids;
  for (const Handle& device : list) ids.push_back(Name(device));
  return ids;
}

// The keyed sort, which ends at the first pass that exchanges nothing,
// gives the first order for every arrangement of drive sets with ties
// (equal keys, boxes equal only as numbers), missing ports, boxes and bays,
// and ports of every form; and for random lists of the same drives.
TEST(ReportDriveOrderTest, TheKeyedSortGivesTheFirstOrderForEveryArrangement) {
  Handle root = Root();
  Handle controller = Named(kAC, "c", {}, root);
  const std::vector<std::vector<std::vector<const char*>>> sets = {
      {{"a", "1I", "1", "1"}, {"b", "1I", "1", "1"}, {"c", "1I", "1", "1"}, {"d", "1I", "1", "2"},
       {"e", "1I", "01", "1"}, {"f", "1I", "1", "01"}},
      {{"a", "1I", "1", "3"}, {"b", "2I", "1", "1"}, {"c", "1E", "1", "1"}, {"d", "2E", "2", "1"},
       {"e", "CN0", "1", "1"}, {"f", "10I", "1", "1"}, {"g", "1I", "1", "10"}},
      {{"a", "1I", "1", "1"}, {"b", nullptr, nullptr, nullptr}, {"c", "1I", "1", "1"}, {"d", "1I", nullptr, "1"},
       {"e", "1I", "1", nullptr}, {"f", "2I", "2", "2"}},
      {{"a", "AB", "1", "1"}, {"b", "BB", "1", "1"}, {"c", "AE", "1", "1"}, {"d", "\xC8" "B", "1", "1"},
       {"e", "1I", "1", "1"}, {"f", "1I", "1", "1"}, {"g", "AB", "1", "1"}},
  };
  std::vector<Handle> pool;
  for (const auto& set : sets) {
    std::vector<Handle> drives;
    for (const auto& d : set) drives.push_back(Drive(controller, d[0], d[1], d[2], d[3]));
    pool.insert(pool.end(), drives.begin(), drives.end());
    std::vector<std::size_t> order(drives.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    do {
      std::vector<Handle> arranged;
      for (std::size_t i : order) arranged.push_back(drives[i]);
      ASSERT_EQ(FirstOrder(arranged), KeyedOrder(arranged));
    } while (std::next_permutation(order.begin(), order.end()));
  }
  std::uint32_t state = 4242;
  for (int round = 0; round < 400; ++round) {
    std::vector<Handle> drawn;
    const std::size_t length = round % 40;
    for (std::size_t i = 0; i < length; ++i) {
      state = state * 1664525u + 1013904223u;
      drawn.push_back(pool[(state >> 8) % pool.size()]);
    }
    ASSERT_EQ(FirstOrder(drawn), KeyedOrder(drawn)) << round;
  }
}

TEST(ReportDriveOrderTest, EqualKeysKeepTheirOrderUnderANonStrictLess) {
  Handle root = Root();
  VLKSDL_PRIVATE::DeviceList list;
  for (const char* key : {"b1", "a1", "b2", "a2"}) list.push_back(Named(kPD, key, {}, root));
  VLKSDL_PRIVATE::SortDeviceList(list.begin(), list.end(), [](Handle a, const Handle& b) {
    return Name(a)[0] <= Name(b)[0];
  });
  std::vector<std::string> ids;
  for (const Handle& device : list) ids.push_back(Name(device));
  EXPECT_EQ((std::vector<std::string>{"a1", "a2", "b1", "b2"}), ids);
}

struct Calls {
  std::vector<std::string> discovered, topLevel, devices;
};

void Discovered(Handle device, void* context, const std::string&) {
  static_cast<Calls*>(context)->discovered.push_back(Name(device));
}
void TopLevel(Handle device, void* context, const std::string&) {
  static_cast<Calls*>(context)->topLevel.push_back(Name(device));
}
void Reported(Handle device, void* context, const std::string&) {
  static_cast<Calls*>(context)->devices.push_back(Name(device));
}

TEST(ReportPredicateTest, AnnouncesSelectedTopLevelDevicesAndSkipsThreeDiscoveries) {
  Handle root = Root();
  Handle c1 = Named(kAC, "CVX1", {}, root);
  Handle c12 = Named(kAC, "CVX12", {}, root);
  Handle hba = Named(kHBA, "H1", {}, root);
  Handle fac = Named(kFAC, "F1", {}, root);
  Handle inner = Named(kAC, "CVX9", {}, c1);
  Handle drive = Named(kPD, "D1", {}, c1);

  // A controller is announced when its id occurs in the filter's text:
  // TN:CVX1 is a part of TN:CVX12.
  for (const std::string filter : {"", "TN:CVX12,TN:H1", "TN:H1"}) {
    Calls calls;
    VLKSDL_PRIVATE::ReportTopLevelControllerPredicate predicate(&Discovered, &TopLevel, &Reported, &calls, filter);
    for (const Handle& device : {c1, c12, hba, fac}) {
      predicate.ShouldDiscover(device, "OPERATION_DISCOVER_STORAGE_ENCLOSURES");
      predicate.ShouldDiscover(device, "OPERATION_DISCOVER_ARRAYS");
    }
    if (filter == "TN:H1")
      EXPECT_EQ((std::vector<std::string>{"H1", "H1"}), calls.discovered);
    else
      EXPECT_EQ((std::vector<std::string>{"CVX1", "CVX12", "H1", "H1"}), calls.discovered);

    for (const char* skipped :
         {"OPERATION_DISCOVER_MIRROR_GROUPS", "OPERATION_DISCOVER_PARITY_GROUPS", "OPERATION_DISCOVER_PHYS"})
      EXPECT_FALSE(predicate.ShouldDiscover(drive, skipped)) << skipped;
    EXPECT_TRUE(predicate.ShouldDiscover(drive, "OPERATION_DISCOVER_ARRAYS"));
    EXPECT_TRUE(predicate.ShouldDeferWriteOperations());

    // The clearing pass reports nothing; the others report every device
    // and, in addition, an array controller right below the module root.
    for (const Handle& device : {c1, hba, fac, inner, drive}) EXPECT_TRUE(predicate.ShouldDescend(device, false));
    EXPECT_TRUE(calls.devices.empty());
    for (const Handle& device : {c1, hba, fac, inner, drive}) EXPECT_TRUE(predicate.ShouldDescend(device, true));
    EXPECT_EQ((std::vector<std::string>{"CVX1", "H1", "F1", "CVX9", "D1"}), calls.devices);
    EXPECT_EQ((std::vector<std::string>{"CVX1"}), calls.topLevel);
  }
  EXPECT_EQ("pre", VLKSDL_PRIVATE::PrefixAttributeValue("pre", Core::AttributeValue(static_cast<Common::Any::ValueInterface*>(nullptr))));
  EXPECT_EQ("pre7", VLKSDL_PRIVATE::PrefixAttributeValue("pre", Core::AttributeValue("7")));
}

// The snapshot of the report library replaced by a hand-made tree for one
// test.
class ReportSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = Root();
    Named(kAC, "A1", {}, m_root);
    Named(kHBA, "H1", {}, m_root);
    Named(kFAC, "F1", {}, m_root);
    Handle a2 = Named(kAC, "A2", {}, m_root);
    Named(kPD, "D1", {}, a2);
    VLKSDL_PRIVATE::SDLGlobals.m_root = m_root;
    VLKSDL::ClearReportDevices();
  }
  void TearDown() override {
    VLKSDL::ClearReportDevices();
    VLKSDL_PRIVATE::SDLGlobals.m_root = Handle();
  }
  static std::vector<std::string> Selection() {
    std::vector<std::string> ids;
    const Common::vector<std::string> selection = VLKSDL::ReportDevices();
    for (const std::string& id : selection) ids.push_back(id.substr(3));
    return ids;
  }
  Handle m_root;
};

TEST_F(ReportSelectionTest, EachClassSelectsItsDevices) {
  const struct {
    std::string reportClass;
    bool known;
    std::vector<std::string> selected;
  } cases[] = {
      {"SDLClassYRNReport", true, {"A1", "H1", "F1", "A2"}},
      {"SDLClassSSDReport", true, {"A1", "H1", "F1", "A2"}},
      {"SDLClassAllDevices", true, {"A1", "H1", "F1", "A2"}},
      {"SDLClassHasConsole", true, {"A1", "F1", "A2"}},
      {"sdlclassyrnreport", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    VLKSDL::SetReportDevice("TN:A1");
    EXPECT_EQ(c.known, VLKSDL::GetReportDevices(c.reportClass)) << c.reportClass;
    EXPECT_EQ(c.selected, Selection()) << c.reportClass;
    const Common::vector<std::string> candidates = VLKSDL::SelectReportDevices(c.reportClass);
    std::vector<std::string> ids;
    for (const std::string& id : candidates) ids.push_back(id.substr(3));
    const std::vector<std::string> expected = c.known ? std::vector<std::string>{"A1", "A2"} : std::vector<std::string>{};
    EXPECT_EQ(expected, ids) << c.reportClass;
  }
}

TEST_F(ReportSelectionTest, SetReportDeviceKeepsTheLastRecordedId) {
  ASSERT_TRUE(VLKSDL::GetReportDevices(VLKSDL::SDLClassYRNReport));
  EXPECT_TRUE(VLKSDL::SetReportDevice("TN:A1"));
  EXPECT_TRUE(VLKSDL::SetReportDevice("TN:H1"));
  EXPECT_EQ((std::vector<std::string>{"H1"}), Selection());
  EXPECT_FALSE(VLKSDL::SetReportDevice("never-seen"));
  EXPECT_FALSE(VLKSDL::SetReportDevice("TN:H"));
  EXPECT_EQ((std::vector<std::string>{"H1"}), Selection());
}

TEST_F(ReportSelectionTest, CountAndWalkLeaveOutUnselectedControllers) {
  VLKSDL_PRIVATE::CReportGenerator generator;
  // A1, H1, F1, A2 and D1; the adapter is counted whatever the list.
  EXPECT_EQ(5u, generator.CountReportDevices(m_root, ""));
  EXPECT_EQ(3u, generator.CountReportDevices(m_root, "TN:A2"));  // H1, A2, D1
  EXPECT_EQ(1u, generator.CountReportDevices(m_root, "TN:A"));   // H1 alone
  EXPECT_EQ(3u, generator.CountReportDevices(m_root, "TN:A1,TN:F1"));
  // The count follows the tree as it changes, asked again with the same
  // list: a drive added, and the controller above it taken away.
  EXPECT_EQ(3u, generator.CountReportDevices(m_root, "TN:A1,TN:F1"));
  Handle a1;
  for (Core::Device::ChildIterator it = m_root->ChildrenBegin(); it != m_root->ChildrenEnd(); ++it)
    if (Name(*it) == "A1") a1 = *it;
  ASSERT_TRUE(a1);
  Named(kPD, "D2", {}, a1);
  EXPECT_EQ(4u, generator.CountReportDevices(m_root, "TN:A1,TN:F1"));
  EXPECT_EQ(6u, generator.CountReportDevices(m_root, ""));
  m_root->RemoveChild(a1);
  EXPECT_EQ(2u, generator.CountReportDevices(m_root, "TN:A1,TN:F1"));
  EXPECT_EQ(4u, generator.CountReportDevices(m_root, ""));

  struct Stopper : VLKSDL_PRIVATE::YRNStateReporter {
    int calls = 0;
    int stopAt = -1;
    bool UpdateState(uint32_t, uint32_t, uint32_t, const std::string&, uint32_t, uint32_t,
                     const std::string&) override {
      return ++calls != stopAt && (stopAt < 0 || calls < stopAt);
    }
  } goOn, stop;
  generator.SetVersion("YRN Version", "2.40.13.0");
  EXPECT_TRUE(generator.BuildReportRoot(m_root, &goOn, "TN:A2", false, false));
  EXPECT_EQ(2u, generator.VisitedDevices());  // A2 and its drive
  EXPECT_EQ(3u, generator.TotalDevices());

  // Stopped at the first device: the tree keeps its root members only.
  stop.stopAt = 6;
  EXPECT_FALSE(generator.BuildReportRoot(m_root, &stop, "", false, false));
  VLKSDL_PRIVATE::PropertyPtr report = VLKSDL_PRIVATE::PropertyFactory::GetRoot("");
  EXPECT_EQ("YRNReport", report->GetName());
  std::vector<std::string> ids;
  for (auto it = report->ChildrenBegin(); it != report->ChildrenEnd(); ++it) ids.push_back((*it)->GetAttribute("id"));
  EXPECT_EQ((std::vector<std::string>{"YRN Version", "Diagnostic Module Version", "Time Generated"}), ids);

  EXPECT_EQ("", VLKSDL_PRIVATE::WriteReportText(generator, 4));
  EXPECT_EQ("", VLKSDL_PRIVATE::WriteReportText(generator, -1));
  EXPECT_EQ(0u, VLKSDL_PRIVATE::WriteReportText(generator, 2).find("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<"));
  EXPECT_NE(0u, VLKSDL_PRIVATE::WriteReportText(generator, 3).find("<?xml"));
}

// The root's name tells the two reports apart; its members come before
// the device records, the information-manager version only when the root
// device has it.
TEST_F(ReportSelectionTest, TheRootNamesTheReportAndItsMembersComeFirst) {
  const struct {
    bool wearGauge;
    const char* ravlix;  // null: the root device has no such attribute
    const char* name;
    std::vector<std::string> members;
  } cases[] = {
      {false, nullptr, "YRNReport", {"YRN Version=2.40.13.0", "Diagnostic Module Version=8.4.13.0", "Time Generated"}},
      {true, nullptr, "TelvarSSDWearGaugeReport",
       {"YRN Version=2.40.13.0", "Diagnostic Module Version=8.4.13.0", "Time Generated"}},
      {false, "3.1", "YRNReport",
       {"YRN Version=2.40.13.0", "Diagnostic Module Version=8.4.13.0", "RAVLIX Version=3.1", "Time Generated"}},
  };
  for (const auto& c : cases) {
    if (c.ravlix != nullptr) m_root->SetAttribute(Core::Attribute("ATTR_NAME_RAVLIX_VERSION", c.ravlix));
    VLKSDL_PRIVATE::CReportGenerator generator;
    generator.SetVersion("YRN Version", "2.40.13.0");
    generator.BuildReportRoot(m_root, nullptr, "", false, c.wearGauge);
    VLKSDL_PRIVATE::PropertyPtr report = VLKSDL_PRIVATE::PropertyFactory::GetRoot("");
    EXPECT_EQ(c.name, report->GetName());
    std::vector<std::string> members;
    auto it = report->ChildrenBegin();
    for (; it != report->ChildrenEnd() && (*it)->GetName() == "MetaProperty"; ++it) {
      const std::string id = (*it)->GetAttribute("id");
      members.push_back(id == "Time Generated" ? id : id + "=" + (*it)->GetAttribute("value"));
    }
    EXPECT_EQ(c.members, members) << c.name;
    EXPECT_TRUE(it != report->ChildrenEnd()) << "device records follow the members";
  }
}

// Each run of a generator begins with a progress report of nothing yet:
// every count 0 and both names empty, also when an earlier run of the same
// generator counted top-level controllers.
TEST_F(ReportSelectionTest, EachRunBeginsWithAProgressReportOfNothing) {
  struct Progress {
    uint32_t topLevel, index, count, visited, total;
    std::string name, activity;
  };
  struct Recorder : VLKSDL_PRIVATE::YRNStateReporter {
    std::vector<Progress> reports;
    bool UpdateState(uint32_t topLevel, uint32_t index, uint32_t count, const std::string& name, uint32_t visited,
                     uint32_t total, const std::string& activity) override {
      reports.push_back(Progress{topLevel, index, count, visited, total, name, activity});
      return true;
    }
  };
  VLKSDL_PRIVATE::CReportGenerator generator;
  generator.SetVersion("YRN Version", "2.40.13.0");
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    Recorder recorder;
    ASSERT_TRUE(generator.BuildReportRoot(m_root, &recorder, "", false, false));
    ASSERT_FALSE(recorder.reports.empty());
    const Progress& first = recorder.reports.front();
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 0, 0, 0}),
              (std::vector<uint32_t>{first.topLevel, first.index, first.count, first.visited, first.total}));
    EXPECT_EQ("", first.name);
    EXPECT_EQ("", first.activity);
    // The run counted top-level controllers (A1 and A2, once per call of
    // the re-enumeration's callback).
    EXPECT_LT(0u, recorder.reports.back().topLevel);
  }
}

// Every device that gets a record becomes the device in hand, whatever
// the form of its record: a failed controller, whose record carries no
// diagnostic data, among them. Devices without a diagnostic read (the
// other test nodes) get no record and leave it as it was.
TEST_F(ReportSelectionTest, EveryRecordedDeviceBecomesTheCurrentDevice) {
  VLKSDL_PRIVATE::CReportGenerator generator;
  generator.SetVersion("YRN Version", "2.40.13.0");
  ASSERT_TRUE(generator.BuildReportRoot(m_root, nullptr, "", false, false));
  ASSERT_TRUE(generator.CurrentDevice());
  EXPECT_EQ("F1", Name(generator.CurrentDevice()));
}

TEST(ReportHelperTest, NoArchiveIsWrittenWithoutACompleteRun) {
  VLKSDL_PRIVATE::SDReportHelper helper;
  Common::OutputStreamToBuffer out;
  EXPECT_FALSE(helper.AddFileToZip("a", 0, "x"));
  EXPECT_FALSE(helper.WriteZip(out));
  EXPECT_EQ(0u, out.size());

  // A run over no snapshot builds no tree: still no archive.
  helper.StartReport(Handle(), "", false, false, true, false, nullptr, nullptr);
  EXPECT_FALSE(helper.Running());
  EXPECT_TRUE(helper.Complete());
  EXPECT_FALSE(helper.WriteZip(out));
  EXPECT_EQ(0u, out.size());
}

// Test rules: the device's "ATTR_NAME_TEST_MESSAGES" lists severity:text
// items separated by "|".
void TestRules(const Handle& device, VLKSDL_PRIVATE::MessageLists& lists) {
  const std::string items = device->GetValueFor("ATTR_NAME_TEST_MESSAGES");
  std::string::size_type start = 0;
  while (start < items.size()) {
    std::string::size_type end = items.find('|', start);
    if (end == std::string::npos) end = items.size();
    const std::string item = items.substr(start, end - start);
    const std::string text = item.substr(2);
    if (item[0] == 'C') lists.critical.push_back(text);
    if (item[0] == 'W') lists.warning.push_back(text);
    if (item[0] == 'I') lists.info.push_back(text);
    start = end + 1;
  }
}
std::vector<VLKSDL_PRIVATE::DiagnosticRuleSet> TestRulesForDrives(const std::string& type) {
  if (type == kPD || type == kAC) return {&TestRules};
  return {};
}

TEST(DiagnosticMessagesTest, RecordsComeByDeviceThenByText) {
  Handle root = Root();
  Handle controller = Named(kAC, "C", {{"ATTR_NAME_TEST_MESSAGES", "I:zeta|C:alpha"}}, root);
  Handle array = Named(kArray, "R", {{"ATTR_NAME_TEST_MESSAGES", "C:ignored, no rules"}}, controller);
  Named(kLD, "L", {}, array);
  Named(kPD, "D",
       {
        {"ATTR_NAME_TEST_MESSAGES",
         "C:The physical drive has failed.|W:Redundant Path Failure: The physical drive is degraded due to the "
         "loss of a redundant path.|C:twice|I:twice|W:once|W:once"}},
       controller);
  Named(kPD, "E", {{"ATTR_NAME_TEST_MESSAGES", "W:alpha"}}, controller);

  Common::vector<VLKSDL::ErrorReportDevice> records;
  VLKSDL_PRIVATE::CollectDiagnosticMessages(root, records, &TestRulesForDrives);
  const struct {
    const char* id;
    uint32_t severity;
    const char* message;
  } expected[] = {
      {"TN:C", 0, "alpha"},
      {"TN:C", 2, "zeta"},
      {"TN:D", 1, "Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path."},
      {"TN:D", 0, "The physical drive has failed."},
      {"TN:D", 1, "once"},
      {"TN:D", 2, "twice"},
      {"TN:E", 1, "alpha"},
  };
  ASSERT_EQ(sizeof expected / sizeof expected[0], records.size());
  for (unsigned int i = 0; i < records.size(); ++i) {
    EXPECT_EQ(expected[i].id, records[i].m_uniqueId) << i;
    EXPECT_EQ(expected[i].severity, records[i].m_severity) << i;
    EXPECT_EQ(expected[i].message, records[i].m_message) << i;
  }

  // The real rules find none of their attributes on these nodes.
  Common::vector<VLKSDL::ErrorReportDevice> none;
  VLKSDL_PRIVATE::CollectDiagnosticMessages(root, none);
  EXPECT_EQ(0u, none.size());
}

}  // namespace
