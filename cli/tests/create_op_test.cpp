// CCreateOp's drive handling on an in-memory tree: which unassigned drives
// a new array takes (a drive whose interface is not known joins unjudged),
// the drives value of the unassigned drives, the text cut at a separator,
// and the drive-list check of a drive outside every array.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "cli/dispatch/create_op.h"
#include "cli/tests/fake_operations.h"
#include "cli/words/cli_error.h"
#include "common/output_stream.h"

namespace {

using namespace DeviceTree;
using FakeOperations::FakeRead;
using FakeOperations::Offer;

Handle Drive(const std::string& id, const Attributes& extra) {
  Attributes attributes{{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"},
                        {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}};
  attributes.insert(attributes.end(), extra.begin(), extra.end());
  return Make(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", attributes, true);
}

CCreateOp::DriveList List(std::initializer_list<Handle> drives) {
  CCreateOp::DriveList list;
  for (const Handle& drive : drives) list.push_back(drive);
  return list;
}

struct Created {
  std::string printed;
  int runs = 0;
  bool made = false;  // an array was handed back
};

Created CreateFrom(const CCreateOp::DriveList& drives) {
  Handle controller = Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_CONTROLLER_NAME", "C1"}});
  FakeRead* create = Offer(controller, new FakeRead("OPERATION_WRITE_CREATE_ARRAY", true, {},
                                                    Core::DeviceOperation::KIND_WRITE));
  for (const Handle& drive : drives) controller->AddChild(drive);
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  CError::m_nErrorCode = 0;
  CCreateOp op(CCreateOp::Texts(), printer);
  const bool made = static_cast<bool>(op.CreateArray(controller, drives));
  return {output.size() ? output.getData() : "", create->runs, made};
}

TEST(CreateOpTest, AnUnassignedDriveWithoutAnInterfaceJoinsTheNewArrayUnjudged) {
  const Handle sas = Drive("D1", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}});
  const Handle unknown = Drive("D2", {});
  const Handle sata = Drive("D3", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}});
  // Before or after a drive of known kind: nothing refused, the array asked for.
  for (const CCreateOp::DriveList& drives : {List({unknown, sas}), List({sas, unknown})}) {
    const Created created = CreateFrom(drives);
    EXPECT_EQ(1, created.runs) << created.printed;
    EXPECT_EQ(std::string::npos, created.printed.find("differing types")) << created.printed;
  }
  // It sets no kind of its own: the drives of two kinds beside it are refused.
  const Created mixed = CreateFrom(List({sas, unknown, sata}));
  EXPECT_EQ(0, mixed.runs);
  EXPECT_NE(std::string::npos, mixed.printed.find("drives of differing types were")) << mixed.printed;
  EXPECT_EQ(1, CError::m_nErrorCode);
}

// The creation answered success but no array in the tree carries the
// number it answered (here none at all): nothing is said, no array is
// handed back, and the error code stays as it was.
TEST(CreateOpTest, AnArrayNotFoundAfterItsCreationEndsQuietly) {
  const Created created = CreateFrom(List({Drive("D1", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}})}));
  EXPECT_EQ(1, created.runs);
  EXPECT_FALSE(created.made);
  EXPECT_EQ("", created.printed);
  EXPECT_EQ(0, CError::m_nErrorCode);
}

TEST(CreateOpTest, TheUnassignedDrivesAsADrivesValue) {
  const struct {
    std::string driveType;
    bool located;  // the first drive has box and bay
    std::string text;
  } cases[] = {
      {"", true, "1I:1:1,1I:1:3,2E:4:"},
      {"ATTR_VALUE_INTERFACE_SATA", true, "1I:1:3"},
      {"ATTR_VALUE_INTERFACE_NVME", true, ""},
      {"", false, "1I::,1I::,2E::"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.driveType + (c.located ? " located" : ""));
    Handle controller = Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
    Attributes first{{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}, {"ATTR_NAME_PORT", "1I"},
                     {"ATTR_NAME_BOX", "1"}};
    if (c.located) first.emplace_back("ATTR_NAME_BAY", "1");
    Add(controller, Drive("D1", first));
    // A data drive is no unassigned drive.
    Add(controller, Make("D2", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                         {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_DATA"}, {"ATTR_NAME_PORT", "1I"},
                          {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "2"}}));
    Add(controller, Drive("D3", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SATA"}, {"ATTR_NAME_PORT", "1I"},
                                 {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"}}));
    // A drive without a bay keeps its place in the text.
    Add(controller, Drive("D4", {{"ATTR_NAME_INTERFACE", "ATTR_VALUE_INTERFACE_SAS"}, {"ATTR_NAME_PORT", "2E"},
                                 {"ATTR_NAME_BOX", "4"}}));
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CCreateOp::Texts texts;
    texts.driveType = c.driveType;
    EXPECT_EQ(c.text, CCreateOp(texts, printer).GetUnassignedDriveList(controller));
  }
}

TEST(CreateOpTest, SplitAtSeparatorGivesTheFirstTwoPieces) {
  const struct {
    const char* text;
    const char* separator;
    const char* first;
    const char* second;
  } cases[] = {
      {"a:b:c", ":", "a", "b"}, {"a", ":", "a", ""},   {"a:", ":", "a", ""},
      {":b", ":", "", "b"},     {"a--b", "--", "a", "b"}, {"", ":", "", ""},
  };
  for (const auto& c : cases) {
    const Common::pair<std::string, std::string> pieces = SplitAtSeparator(c.text, c.separator);
    EXPECT_EQ(c.first, pieces.first) << c.text;
    EXPECT_EQ(c.second, pieces.second) << c.text;
  }
}

// A drive named for a create that is no array's data drive: one the
// controller hands to the host through a port in HBA mode gets the HBA
// refusal, one behind a port in RAID mode the exact-match message.
TEST(CreateOpTest, ADriveOutsideEveryArrayIsToldAboutHbaMode) {
  const struct {
    const char* portMode;
    const char* message;
    const char* printed;
  } cases[] = {
      {"ATTR_VALUE_PORT_MODE_HBA", "", "This operation is not supported in HBA mode, or while HBA mode is pending."},
      {"ATTR_VALUE_PORT_MODE_CORVEX", "The drives specified must match the drives in the targeted array exactly.", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.portMode);
    const Handle drive = Drive("D1", {{"ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE"},
                                      {"ATTR_NAME_DEVICE_NUMBER", "1"}});
    Associate(drive, "ASSOCIATION_PORT_DEVICE", Make("P1", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_MODE", c.portMode}}));
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CError::m_nErrorCode = 0;
    std::string message;
    CheckCreateDriveList(printer, List({drive}), message);
    std::string printed = output.size() ? output.getData() : "";
    // The error is wrapped at 79 columns: read as one line.
    for (std::size_t at = printed.find('\n'); at != std::string::npos; at = printed.find('\n', at)) {
      std::size_t end = at + 1;
      while (end < printed.size() && printed[end] == ' ') ++end;
      printed.replace(at, end - at, " ");
    }
    EXPECT_EQ(c.message, message);
    if (*c.printed == 0) {
      EXPECT_EQ("", printed);
      EXPECT_EQ(0, CError::m_nErrorCode);
    } else {
      EXPECT_NE(std::string::npos, printed.find(c.printed)) << printed;
      EXPECT_EQ(1, CError::m_nErrorCode);
    }
  }
  CError::m_nErrorCode = 0;
}

// The drive-list check on a controller with array A (data drives 1 and 2,
// spare 4), array B (data drive 3), array K on two 4K-native drives and an
// unassigned drive: which lists target an array and what each other list
// is told.
class CheckCreateDriveListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CError::m_nErrorCode = 0;
    // Below a root, so that the walk up from an array reaches it.
    m_root = Make("R", "ATTR_VALUE_TYPE_MOD_ROOT");
    m_controller = Add(m_root, Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_CONTROLLER_NAME", "C1"}}));
    m_a = ArrayOf("A", "0");
    m_b = ArrayOf("B", "1");
    m_k = ArrayOf("K", "2");
    m_d1 = Member(m_a, "1", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_DATA_DRIVE", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_d2 = Member(m_a, "2", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_DATA_DRIVE", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_d3 = Member(m_b, "3", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_DATA_DRIVE", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_spare = Member(m_a, "4", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ASSOCIATION_SPARE_DRIVE", "ATTR_VALUE_DRIVE_TYPE_SPARE");
    m_k1 = Member(m_k, "5", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "ASSOCIATION_DATA_DRIVE", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_k2 = Member(m_k, "6", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "ASSOCIATION_DATA_DRIVE", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_free = Add(m_controller, Drive("D7", {{"ATTR_NAME_DEVICE_NUMBER", "7"}}));
  }
  void TearDown() override { CError::m_nErrorCode = 0; }

  Handle ArrayOf(const std::string& label, const std::string& number) {
    return Add(m_controller, Make("A" + label, "ATTR_VALUE_TYPE_ARRAY",
                                  {{"ATTR_NAME_ARRAY_NUMBER", number}, {"ATTR_NAME_ARRAY_LABEL", label}}));
  }
  Handle Member(const Handle& array, const std::string& number, const std::string& type, const std::string& association,
                const std::string& driveType) {
    const Handle drive = Add(m_controller, Make("D" + number, type,
                                                {{"ATTR_NAME_DRIVE_TYPE", driveType}, {"ATTR_NAME_DEVICE_NUMBER", number}}));
    Associate(array, association, drive);
    Associate(drive, association, array);
    return drive;
  }

  Handle m_root, m_controller, m_a, m_b, m_k, m_d1, m_d2, m_d3, m_spare, m_k1, m_k2, m_free;
};

TEST_F(CheckCreateDriveListTest, ExactlyTheDataDrivesOfOneArrayTargetIt) {
  const std::string kDataDrives =
      "One or more of the drives specified are data drives which suggest an array is being targeted. When targeting "
      "an array, make sure to target only the drives within the array. Do not specify unassigned or spare drives. "
      "When creating a logical drive on a new array, do not specify any physical drives or spares that already "
      "belong to another array.";
  const std::string kExact = "The drives specified must match the drives in the targeted array exactly.";
  const std::string kBoth =
      "Not all specified drives belong to the same array. Both array B and array A are being referred to. When "
      "targeting an array, make sure to target only the drives within the array.";
  const struct {
    const char* name;
    CCreateOp::DriveList drives;
    std::string message;
    Handle array;  // the array returned
  } cases[] = {
      {"in order", List({m_d1, m_d2}), "", m_a},
      {"in any order", List({m_d2, m_d1}), "", m_a},
      {"4K-native drives", List({m_k1, m_k2}), "", m_k},
      {"one named twice", List({m_d1, m_d1}), kExact, m_a},
      {"with the array's spare", List({m_d1, m_d2, m_spare}), kDataDrives, m_a},
      {"drives of two arrays", List({m_d1, m_d3}), kBoth, m_a},
      {"a subset", List({m_d1}), kExact, m_a},
      {"an unassigned drive first", List({m_free, m_d1}), kDataDrives, Handle()},
      {"no drive", List({}), kDataDrives, Handle()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    std::string message;
    const Handle array = CheckCreateDriveList(printer, c.drives, message);
    EXPECT_EQ(c.message, message);
    EXPECT_EQ(c.array.get(), array.get());
    EXPECT_EQ(0u, output.size());
    EXPECT_EQ(0, CError::m_nErrorCode);
  }
}

TEST_F(CheckCreateDriveListTest, ASubsetOnAControllerInHbaModeIsRefusedThere) {
  const struct {
    const char* encryption;
    const char* printed;
  } cases[] = {
      {"ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", "to perform RAID or encryption operations."},
      {"ATTR_VALUE_ENCRYPTION_ENABLED_FALSE", "to perform RAID operations."},
  };
  m_controller->SetAttribute(Core::Attribute("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.encryption);
    CError::m_nErrorCode = 0;
    m_controller->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_ENABLED", c.encryption));
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    std::string message;
    EXPECT_EQ(m_a.get(), CheckCreateDriveList(printer, List({m_d2}), message).get());
    EXPECT_EQ("", message);
    // The error is wrapped at 79 columns: read with every run of white
    // space as one blank.
    std::string printed;
    for (const char ch : std::string(output.size() ? output.getData() : "")) {
      const char c2 = ch == '\n' ? ' ' : ch;
      if (!(c2 == ' ' && !printed.empty() && printed.back() == ' ')) printed += c2;
    }
    EXPECT_NE(std::string::npos, printed.find(c.printed)) << printed;
    EXPECT_EQ(1, CError::m_nErrorCode);
  }
}

TEST_F(CheckCreateDriveListTest, TheRelatedDrivesOfAnArray) {
  // Data, then spare, in the array's association order; a spare is related
  // but is no data drive; another type is not asked for.
  const CCreateOp::DriveList related = GetRelatedDevices(m_a, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
  const std::vector<Handle> expected = {m_d1, m_d2, m_spare};
  EXPECT_EQ(expected, std::vector<Handle>(related.begin(), related.end()));
  EXPECT_TRUE(GetRelatedDevices(m_a, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER").empty());
  // A drive relates nothing to itself: no key has a drive as owner.
  EXPECT_TRUE(GetRelatedDevices(m_d1, "ATTR_VALUE_TYPE_ARRAY").empty());
  // An association outside the table relates nothing.
  Associate(m_a, "ASSOCIATION_OTHER", m_free);
  EXPECT_EQ(3u, GetRelatedDevices(m_a, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE").size());
}

}  // namespace
