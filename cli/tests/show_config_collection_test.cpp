// The devices the configuration listing collects for each kind, on a small
// in-memory controller: an array followed by its spares; of physical
// drives the unassigned and HBA-mode ones, then a drive an array is being
// moved onto, then the data drives; SEPs and expanders once the enclosure
// and the controller have run their discoveries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/tests/fake_operations.h"
#include "cli/words/cli_printer.h"
#include "common/list.h"
#include "common/output_stream.h"
#include "core/device_operation.h"
#include "core/pass_memo.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Add;
using DeviceTree::Associate;
using DeviceTree::Handle;
using FakeOperations::FakeRead;
using FakeOperations::Offer;

const char kDrive[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";
const char kDrive4kn[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN";

class ShowConfigCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = Handle(new TestSchema::Root());
    m_root->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    m_controller = Add(m_root, DeviceTree::Make("ctrl", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}, true));
    m_enclosure = Add(m_controller, DeviceTree::Make("enclosure", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {}, true));
    m_array = Add(m_controller, DeviceTree::Make("A", "ATTR_VALUE_TYPE_ARRAY", {}, true));
    // Drives in the order the tree holds them; each kind's collection
    // below has its own order.
    Drive("data", kDrive, "ATTR_VALUE_DRIVE_TYPE_DATA");
    Associate(m_devices.back(), "ASSOCIATION_DATA_DRIVE", m_array);
    Drive("spare", kDrive, "ATTR_VALUE_DRIVE_TYPE_SPARE");
    Associate(m_devices.back(), "ASSOCIATION_SPARE_DRIVE", m_array);
    Associate(m_array, "ASSOCIATION_SPARE_DRIVE", m_devices.back());
    Drive("moving", kDrive, "ATTR_VALUE_DRIVE_TYPE_UNKNOWN");
    Associate(m_devices.back(), "ASSOCIATION_TRANSIENT_DATA_DRIVE", m_array);
    Drive("free", kDrive, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    Drive("hba", kDrive, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE");
    Drive("pending", kDrive, "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
    Drive("spare4k", kDrive4kn, "ATTR_VALUE_DRIVE_TYPE_SPARE");
    Associate(m_devices.back(), "ASSOCIATION_SPARE_DRIVE", m_array);
    Associate(m_array, "ASSOCIATION_SPARE_DRIVE", m_devices.back());
    Drive("free4k", kDrive4kn, "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  }

  void Drive(const std::string& id, const char* type, const char* driveType) {
    m_devices.push_back(Add(m_controller, DeviceTree::Make(id, type, {{"ATTR_NAME_DRIVE_TYPE", driveType}}, true)));
  }

  // The ids of what the listing collects for type.
  std::vector<std::string> Collected(const std::string& type) {
    Common::OutputStreamToBuffer out;
    CLIPrinter printer(&out);
    StorageCLI cli(printer, nullptr);
    Core::PassMemo listing;
    Common::list<Handle> devices;
    cli.DiscoverExpandersAndSEPs(listing, m_controller, type, devices);
    std::vector<std::string> ids;
    // The tree's unique ids carry a prefix of the test schema ("TC:").
    for (const Handle& device : devices) ids.push_back(device->GetValueFor("ATTR_NAME_UNIQUE_ID").substr(3));
    return ids;
  }

  Handle m_root;
  Handle m_controller;
  Handle m_enclosure;
  Handle m_array;
  std::vector<Handle> m_devices;
};

TEST_F(ShowConfigCollectionTest, EachKindIsCollectedInItsOwnOrder) {
  const struct {
    const char* type;
    std::vector<std::string> ids;
  } cases[] = {
      // The array, then its spares at once.
      {"ATTR_VALUE_TYPE_ARRAY", {"A", "spare", "spare4k"}},
      // Unassigned and HBA-mode drives as the walk meets them, then the
      // drive the array is moving onto, then the data drive; the spare
      // is not listed again.
      {kDrive, {"free", "hba", "pending", "moving", "data"}},
      // A 4K-sector spare is listed after its array only: listed here too,
      // it would show twice, once under no array.
      {kDrive4kn, {"free4k"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Collected(c.type), c.ids) << c.type;
}

TEST_F(ShowConfigCollectionTest, SepsAndExpandersAreDiscoveredByEnclosureAndControllerFirst) {
  const struct {
    const char* type;
    const char* discover;
  } cases[] = {
      {"ATTR_VALUE_TYPE_SEP", "OPERATION_DISCOVER_SEPS"},
      {"ATTR_VALUE_TYPE_EXPANDER", "OPERATION_DISCOVER_EXPANDERS"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetUp();
    // Neither device is in the tree before its discovery runs; a failed
    // discovery adds nothing and stops nothing.
    FakeRead* byEnclosure = Offer(m_enclosure, new FakeRead(c.discover, true, {}, Core::DeviceOperation::KIND_DISCOVER,
                                                            0, DeviceTree::Make("inEnclosure", c.type, {}, true)));
    FakeRead* byController = Offer(m_controller, new FakeRead(c.discover, true, {}, Core::DeviceOperation::KIND_DISCOVER,
                                                              0, DeviceTree::Make("onController", c.type, {}, true)));
    EXPECT_EQ(Collected(c.type), (std::vector<std::string>{"inEnclosure", "onController"}));
    EXPECT_EQ(byEnclosure->runs, 1);
    EXPECT_EQ(byController->runs, 1);
  }
  // A controller without enclosures still runs its own discovery.
  SetUp();
  m_controller->RemoveChild(m_enclosure);
  FakeRead* alone = Offer(m_controller, new FakeRead("OPERATION_DISCOVER_SEPS", false, {},
                                                     Core::DeviceOperation::KIND_DISCOVER));
  EXPECT_TRUE(Collected("ATTR_VALUE_TYPE_SEP").empty());
  EXPECT_EQ(alone->runs, 1);
}

}  // namespace
