// The association operations on small in-memory trees: which drives each
// links and under which names, 4K-native drives in no array's, controller's
// or group's links, and a port without a connection number matching drives by the
// connection method as connection 0.

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"

#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/device_association.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/drive_associations.h"
#include "operations/discovery/volume_port_associations.h"
#include "operations/framework/tests/framework_test_tree.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "schema/mirror_group.h"
#include "schema/parity_group.h"
#include "schema/physical_drive.h"
#include "schema/port.h"
#include "schema/remote_volume.h"
#include "schema/storage_volume.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;

PhysicalDriveMap Map(std::initializer_list<std::uint32_t> drives) {
  PhysicalDriveMap map(16);
  for (std::uint32_t d : drives) map.Set(d);
  return map;
}

std::string Linked(const DevicePtr& device, const std::string& name) {
  if (!device->HasAssociation(name)) return "-";
  std::string text;
  auto association = device->GetAssociation(name);
  for (auto it = association->Begin(); it != association->End(); ++it) {
    auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get());
    auto* array = dynamic_cast<Schema::Array*>(it->get());
    if (!text.empty()) text += ',';
    if (drive != nullptr) {
      text += std::to_string(drive->GetDriveNumber());
    } else if (array != nullptr) {
      text += 'A';
      text += std::to_string(array->GetArrayNumber());
    } else {
      text += '?';
    }
  }
  return text;
}

class AssociationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = (new Schema::ModRoot())->GetSelf();
    m_controller = DevicePtr(new Schema::ArrayController("", 32, 128, "k"));
    m_root->AddChild(m_controller);
  }

  // Drive n, plain or 4K-native, with its role.
  DevicePtr AddDrive(std::uint16_t n, bool native4k, std::int32_t kind) {
    DevicePtr drive(native4k ? new Schema::PhysicalDrive4KN("", n, kind) : new Schema::PhysicalDrive("", n, kind));
    m_controller->AddChild(drive);
    return drive;
  }

  void Run(Core::DeviceOperation* operation, const DevicePtr& device) {
    device->Perform(Common::shared_ptr<Core::DeviceOperation>(operation));
  }

  DevicePtr m_root;
  DevicePtr m_controller;
};

// 4K-native drives are never candidates: even a map or an unassigned role
// that names one links nothing.
TEST_F(AssociationsTest, ArrayAndControllerLinkOnlyTheirPlainDrivesUnderEachName) {
  DevicePtr d0 = AddDrive(0, false, Schema::PhysicalDrive::kKindData);
  DevicePtr d1 = AddDrive(1, true, Schema::PhysicalDrive::kKindData);
  DevicePtr d2 = AddDrive(2, true, Schema::PhysicalDrive::kKindSpare);
  DevicePtr d3 = AddDrive(3, false, Schema::PhysicalDrive::kKindUnassigned);
  DevicePtr d200 = AddDrive(200, false, Schema::PhysicalDrive::kKindData);  // beyond the maps
  DevicePtr d4 = AddDrive(4, true, Schema::PhysicalDrive::kKindUnassigned);
  DevicePtr array(new Schema::Array(0, LogicalDriveMap(4), Map({0, 1}), Map({}), Map({2}), Map({}), Map({}),
                                    Schema::Array::EntryList(), 0, 0));
  m_controller->AddChild(array);

  Run(new Operations::AssociationArrayPhysicalDrive(), array);
  EXPECT_EQ("0", Linked(array, A::ASSOCIATION_DATA_DRIVE));
  EXPECT_EQ("-", Linked(array, A::ASSOCIATION_SPARE_DRIVE));
  EXPECT_EQ("-", Linked(array, A::ASSOCIATION_TRANSIENT_DATA_DRIVE));
  EXPECT_EQ("A0", Linked(d0, PD::ASSOCIATION_DATA_DRIVE));
  EXPECT_EQ("-", Linked(d1, PD::ASSOCIATION_DATA_DRIVE));
  EXPECT_EQ("-", Linked(d2, PD::ASSOCIATION_SPARE_DRIVE));
  EXPECT_EQ("-", Linked(d200, PD::ASSOCIATION_DATA_DRIVE));

  // Only a controller whose status is OK lists its unassigned drives.
  Operations::AssociationArrayControllerPhysicalDrive unassigned;
  EXPECT_FALSE(unassigned.pFilter()->Apply(m_controller).IsAvailable());
  m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK));
  EXPECT_TRUE(unassigned.pFilter()->Apply(m_controller).IsAvailable());
  Run(new Operations::AssociationArrayControllerPhysicalDrive(), m_controller);
  EXPECT_EQ("3", Linked(m_controller, AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE));
  EXPECT_EQ("-", Linked(d3, AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE));

  EXPECT_EQ("-", Linked(d4, AC::ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE));

  // Run again: nothing listed twice.
  Run(new Operations::AssociationArrayPhysicalDrive(), array);
  EXPECT_EQ("0", Linked(array, A::ASSOCIATION_DATA_DRIVE));
}

TEST_F(AssociationsTest, ArrayLinksEachMapsDrivesInTreeOrderWhateverTheirNumbers) {
  // Tree order is not number order; drive 6 is in two maps, drive 4 only
  // in the transient one, drive 7 in none.
  DevicePtr d6 = AddDrive(6, false, Schema::PhysicalDrive::kKindData);
  DevicePtr d7 = AddDrive(7, true, Schema::PhysicalDrive::kKindUnassigned);
  DevicePtr d5 = AddDrive(5, true, Schema::PhysicalDrive::kKindData);
  DevicePtr d4 = AddDrive(4, false, Schema::PhysicalDrive::kKindData);
  DevicePtr d1 = AddDrive(1, false, Schema::PhysicalDrive::kKindSpare);
  DevicePtr array(new Schema::Array(3, LogicalDriveMap(4), Map({5, 6}), Map({4, 6}), Map({1}), Map({}), Map({}),
                                    Schema::Array::EntryList(), 0, 0));
  m_controller->AddChild(array);

  Run(new Operations::AssociationArrayPhysicalDrive(), array);
  EXPECT_EQ("6", Linked(array, A::ASSOCIATION_DATA_DRIVE));  // 5 is 4K-native
  EXPECT_EQ("-", Linked(d5, PD::ASSOCIATION_DATA_DRIVE));
  EXPECT_EQ("6,4", Linked(array, A::ASSOCIATION_TRANSIENT_DATA_DRIVE));
  EXPECT_EQ("1", Linked(array, A::ASSOCIATION_SPARE_DRIVE));
  EXPECT_EQ("A3", Linked(d6, PD::ASSOCIATION_TRANSIENT_DATA_DRIVE));
  EXPECT_EQ("A3", Linked(d4, PD::ASSOCIATION_TRANSIENT_DATA_DRIVE));
  EXPECT_EQ("-", Linked(d4, PD::ASSOCIATION_DATA_DRIVE));
  EXPECT_EQ("-", Linked(d7, PD::ASSOCIATION_DATA_DRIVE));
}

// A group lists its member drives once each, in tree order, on its own
// side only; a 4K-native member drive is no candidate and is not listed.
TEST_F(AssociationsTest, GroupListsItsPlainMemberDrivesOnlyOnItsOwnSide) {
  DevicePtr d4 = AddDrive(4, true, Schema::PhysicalDrive::kKindData);
  DevicePtr d7 = AddDrive(7, false, Schema::PhysicalDrive::kKindData);
  DevicePtr d2 = AddDrive(2, false, Schema::PhysicalDrive::kKindData);
  const struct {
    const char* what;
    std::vector<unsigned short> members;
    const char* linked;  // "-" = no association
  } cases[] = {
      {"members 7, 4 (4K-native), 4, 9 (no such drive), 2", {7, 4, 4, 9, 2}, "7,2"},
      {"members 2, 7: tree order", {2, 7}, "7,2"},
      {"only the 4K-native drive", {4}, "-"},
      {"no members", {}, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Schema::MirrorGroup::DriveList mirrorMembers;
    Schema::ParityGroup::DriveNumberList parityMembers;
    for (unsigned short n : c.members) {
      mirrorMembers.push_back(n);
      parityMembers.push_back(n);
    }
    DevicePtr mirror(new Schema::MirrorGroup(0, mirrorMembers));
    DevicePtr parity(new Schema::ParityGroup(0, parityMembers));
    m_controller->AddChild(mirror);
    m_controller->AddChild(parity);
    Run(new Operations::AssociationMirrorGroupPhysicalDrive(), mirror);
    Run(new Operations::AssociationParityGroupPhysicalDrive(), parity);
    EXPECT_EQ(c.linked, Linked(mirror, "ASSOCIATION_DATA_DRIVE"));
    EXPECT_EQ(c.linked, Linked(parity, "ASSOCIATION_DATA_DRIVE"));
    for (const DevicePtr& drive : {d4, d7, d2}) EXPECT_EQ("-", Linked(drive, "ASSOCIATION_DATA_DRIVE"));
    m_controller->RemoveChild(mirror);
    m_controller->RemoveChild(parity);
  }
}

// The active-spare link runs on a plain spare of a controller with logical
// drives; each refusal gives its reason and comment.
TEST_F(AssociationsTest, ActiveSpareNeedsALogicalDriveCountAndAPlainSpare) {
  DevicePtr spare = AddDrive(2, false, Schema::PhysicalDrive::kKindSpare);
  DevicePtr nativeSpare = AddDrive(3, true, Schema::PhysicalDrive::kKindSpare);
  DevicePtr data = AddDrive(0, false, Schema::PhysicalDrive::kKindData);
  const std::string notConfigured = "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED";
  const std::string notApplicable = "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE";
  const struct {
    const char* count;  // nullptr: no logical-drive count
    DevicePtr device;
    std::string reason;  // "" = available
    std::string comment;
  } cases[] = {
      {nullptr, spare, notConfigured, ""},
      {"0", spare, notConfigured, ""},
      {" +2 drives", spare, "", ""},
      {"1", nativeSpare, notApplicable, "Device is not a physical drive - ATTR_NAME_TYPE == ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
      {"1", data, notApplicable, "Device is not a spare drive - ATTR_NAME_DRIVE_TYPE != ATTR_VALUE_DRIVE_TYPE_SPARE"},
  };
  Operations::AssociationPhysicalDrivePhysicalDrive operation;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count == nullptr ? "no count" : c.count);
    m_controller->RemoveAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT);
    if (c.count != nullptr) m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT, c.count));
    const Core::FilterReturn verdict = operation.pFilter()->Apply(c.device);
    EXPECT_EQ(c.reason.empty(), verdict.IsAvailable());
    EXPECT_EQ(c.reason, verdict.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_EQ(c.comment, verdict.GetValueFor(Core::FilterReturn::kCommentName));
  }
}

// A controller that answers SENSE LOGICAL DRIVE STATUS with the status
// record the test gives.
class StatusController : public FrameworkTest::TestNode, public qmvlk_test::FakeBmicDevice {
 public:
  explicit StatusController(std::uint16_t maxPhysical)
      : TestNode("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"), FakeBmicDevice(32, maxPhysical) {
    answer = [this](qmvlk_test::BmicRequest& request) {
      if (request.opcode == 0x12 && request.buffer != nullptr)
        std::memcpy(request.buffer, status.data(), std::min<std::size_t>(request.length, status.size()));
      return true;
    };
  }
  std::vector<std::uint8_t> status = std::vector<std::uint8_t>(1536, 0);
};

// The active spares of a logical drive and the drives they stand in for:
// the direct layout up to 128 drives, the extended one through the offsets
// at 1008 and 1012 beyond, with drive numbers in full 16 bits; a set bit at
// or beyond the drive count has no table entry and is passed over.
TEST(ActiveSpareMapTest, SparesAndTheDrivesTheyStandInForFromEitherLayout) {
  auto put16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const struct {
    std::uint16_t limit;
    std::function<void(std::vector<std::uint8_t>&)> fill;
    std::map<std::uint16_t, std::uint16_t> expected;
  } cases[] = {
      {128,
       [](std::vector<std::uint8_t>& b) {
         b[827] = 0x04 | 0x20;  // spares 2 and 5
         b[843 + 2] = 7;
         b[843 + 5] = 9;
         b[1008] = 0xFF;  // an extended offset is not looked at
       },
       {{2, 7}, {5, 9}}},
      {130,
       [&](std::vector<std::uint8_t>& b) {
         put16(b, 1008, 1500);  // 17 map bytes at 1500
         put16(b, 1012, 1276);  // 130 entries, to the end of the record
         b[1500] = 0x04;        // spare 2
         b[1500 + 16] = 0x08;   // bit 131: beyond the drive count
         put16(b, 1276 + 2 * 2, 300);
         b[827] = 0x01;  // the direct map is not looked at
       },
       {{2, 300}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    DevicePtr root = (new Schema::ModRoot())->GetSelf();
    auto* controller = new StatusController(c.limit);
    c.fill(controller->status);
    DevicePtr owner(controller);
    root->AddChild(owner);
    DevicePtr logicalDrive(new Schema::LogicalDrive(0, ""));
    owner->AddChild(logicalDrive);
    EXPECT_EQ(c.expected, Operations::AssociationPhysicalDrivePhysicalDrive::ReadActiveSpareMap(logicalDrive));
    ASSERT_FALSE(controller->requests.empty());
    EXPECT_EQ(0x12, controller->requests.back().opcode);
  }
}

// In HBA mode a disk of the host is linked to the plain drive with its
// WWID; a 4K-native drive with the same WWID is no candidate.
TEST_F(AssociationsTest, AStorageVolumeInHbaModeIsLinkedToAPlainDriveOnly) {
  m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA));
  DevicePtr plain = AddDrive(1, false, Schema::PhysicalDrive::kKindUnassigned);
  DevicePtr native = AddDrive(2, true, Schema::PhysicalDrive::kKindUnassigned);
  for (const DevicePtr& drive : {plain, native}) drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_WWID, "5000C500AB"));
  DevicePtr volume(new Schema::StorageVolume("", "5000C500AB", "", ""));
  m_controller->AddChild(volume);
  Run(new Operations::AssociationStorageVolumeDevice(), volume);
  EXPECT_EQ("1", Linked(volume, Interface::StorageMod::StorageVolume::ASSOCIATION_STORAGE_VOLUME_DEVICE));
}

// Which device a storage volume is linked to: by trimmed drive model and
// serial (the volume's own texts as they are), else by WWID, with the
// remote volumes asked when no drive or logical drive was linked.
TEST(StorageVolumeLinkTest, ModelAndSerialThenWwidThenRemoteVolumes) {
  namespace RV = Interface::StorageMod::RemoteVolume;
  const struct {
    const char* name;
    const char* mode;  // ATTR_NAME_CONTROLLER_MODE; empty: none
    const char* id;
    const char* model;
    const char* serial;
    std::string linked;  // drive number, "?" for the remote volume
  } cases[] = {
      {"the drive's model and serial are trimmed", AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "", "ABC", "S1", "1"},
      {"the volume's model is not trimmed", AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "", " ABC", "S1", "-"},
      {"an empty serial leaves the WWID", AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "W1", "ABC", "", "1"},
      {"nothing to match by", AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "", "", "", "-"},
      {"no drive: the remote volume", AC::ATTR_VALUE_CONTROLLER_MODE_HBA, "R1", "XYZ", "S9", "?"},
      {"neither mode: logical drives, then remote volumes", "", "R1", "ABC", "S1", "?"},
      {"mixed: drives, then logical drives, then remote volumes", AC::ATTR_VALUE_CONTROLLER_MODE_MIXED, "R1", "ABC",
       "S1", "1,?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DevicePtr root = (new Schema::ModRoot())->GetSelf();
    DevicePtr controller(new Schema::ArrayController("", 32, 128, "k"));
    root->AddChild(controller);
    if (*c.mode != '\0') controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_MODE, c.mode));
    DevicePtr drive(new Schema::PhysicalDrive("", 1, Schema::PhysicalDrive::kKindUnassigned));
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_DRIVE_MODEL, " ABC "));
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_SERIAL_NUMBER, "S1\t"));
    drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_WWID, "W1"));
    controller->AddChild(drive);
    DevicePtr remote(new Schema::RemoteVolume());
    remote->SetAttribute(Core::Attribute(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "R1"));
    controller->AddChild(remote);
    DevicePtr volume(new Schema::StorageVolume("", c.id, c.model, c.serial));
    controller->AddChild(volume);
    volume->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::AssociationStorageVolumeDevice()));
    EXPECT_EQ(c.linked, Linked(volume, Interface::StorageMod::StorageVolume::ASSOCIATION_STORAGE_VOLUME_DEVICE));
  }
}

TEST_F(AssociationsTest, PortLinksByNameOrByConnectionNumberButNeverByAMissingOne) {
  DevicePtr byName = AddDrive(0, true, Schema::PhysicalDrive::kKindData);
  byName->SetAttribute(Core::Attribute(PD::ATTR_NAME_PORT, "1I"));
  DevicePtr other = AddDrive(1, false, Schema::PhysicalDrive::kKindData);
  other->SetAttribute(Core::Attribute(PD::ATTR_NAME_PORT, "2I"));
  std::uint16_t ports = 0;
  auto makePort = [this, &ports](const std::string& name) {
    DevicePtr port(new Schema::Port("", ports++));
    port->SetAttribute(Core::Attribute(Interface::StorageMod::Port::ATTR_NAME_PORT_NAME, name));
    m_controller->AddChild(port);
    return port;
  };

  DevicePtr port = makePort("1I");
  Run(new Operations::AssociationPortDevice(), port);
  EXPECT_EQ("0", Linked(port, Interface::StorageMod::Port::ASSOCIATION_PORT_DEVICE));

  // In mixed mode plain drives are matched by their identify data, which
  // this controller does not answer: whatever its connection number, no
  // port links them, while 4K-native drives still go by name.
  m_controller->SetAttribute(
      Core::Attribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE));
  DevicePtr bare = makePort("2I");
  DevicePtr textual = makePort("2I");
  textual->SetAttribute(Core::Attribute(Interface::StorageMod::Port::ATTR_NAME_PORT_CONNECTION_NUMBER, "0"));
  DevicePtr wide = makePort("2I");
  wide->SetAttribute(Core::Attribute(Interface::StorageMod::Port::ATTR_NAME_PORT_CONNECTION_NUMBER,
                                     Core::AttributeValue::Of<unsigned int>(0)));
  for (const DevicePtr& p : {bare, textual, wide}) {
    Run(new Operations::AssociationPortDevice(), p);
    EXPECT_EQ("-", Linked(p, Interface::StorageMod::Port::ASSOCIATION_PORT_DEVICE));
  }
  DevicePtr named = makePort("1I");
  Run(new Operations::AssociationPortDevice(), named);
  EXPECT_EQ("0", Linked(named, Interface::StorageMod::Port::ASSOCIATION_PORT_DEVICE));
}

// On a controller that supports mixed mode a port links the plain drives
// whose identify data names its connection number; a port without one, or
// with one held as text, counts as connection 0. A drive whose identify
// fails is linked to no port, not even by connection 0.
class PortIdentifyTest : public qmvlk_test::SimTopologyTest {};

TEST_F(PortIdentifyTest, ConnectionNumbersFromIdentifyAndAMissingOneIsZero) {
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
  nlohmann::json& drives = topology["controllers"][0]["physicalDrives"];
  drives[0]["details"]["connectors"] = {0, 255, 255, 255};
  drives[1]["details"]["connectors"] = {255, 255, 3, 255};
  drives[2]["details"]["connectors"] = {0, 255, 255, 255};
  // The drive's number stands in the top byte of the block field.
  topology["controllers"][0]["faults"] = nlohmann::json::array(
      {{{"opcode", "0x15"}, {"function", drives[2]["number"].get<int>() << 8}, {"commandStatus", 4}}});
  LoadText(topology.dump());
  DevicePtr root = (new Schema::ModRoot())->GetSelf();
  root->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverArrayController()));
  ASSERT_NE(root->ChildrenBegin(), root->ChildrenEnd());
  DevicePtr controller = *root->ChildrenBegin();
  controller->SetAttribute(
      Core::Attribute(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE));
  for (int i = 0; i < 3; ++i) {
    controller->AddChild(DevicePtr(new Schema::PhysicalDrive(
        "", static_cast<std::uint16_t>(drives[i]["number"].get<int>()), Schema::PhysicalDrive::kKindData)));
  }
  const std::string n0 = std::to_string(drives[0]["number"].get<int>());
  const std::string n1 = std::to_string(drives[1]["number"].get<int>());

  const struct {
    const char* name;
    Core::AttributeValue number;  // empty: no connection number
    bool hasNumber;
    std::string linked;
  } cases[] = {
      {"no number", Core::AttributeValue(), false, n0},
      {"number as text", Core::AttributeValue(std::string("3")), true, n0},
      {"16-bit number", Core::AttributeValue::Of<unsigned int>(3), true, n0},
      {"8-bit number", Core::AttributeValue::Of<unsigned char>(3), true, n1},
      {"8-bit number no drive has", Core::AttributeValue::Of<unsigned char>(7), true, "-"},
  };
  std::uint16_t ports = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DevicePtr port(new Schema::Port("", ports++));
    if (c.hasNumber)
      port->SetAttribute(Core::Attribute(Interface::StorageMod::Port::ATTR_NAME_PORT_CONNECTION_NUMBER, c.number));
    controller->AddChild(port);
    port->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::AssociationPortDevice()));
    EXPECT_EQ(c.linked, Linked(port, Interface::StorageMod::Port::ASSOCIATION_PORT_DEVICE));
  }
}

TEST(ArrayMergeTest, GroupsThatShareADriveBecomeOneArrayTransitively) {
  auto info = [](std::uint16_t ld, std::initializer_list<std::uint32_t> drives, bool carried = false) {
    Operations::DiscoverArray::ArrayInfo i;
    i.logicalDrives = LogicalDriveMap(4);
    if (!carried) i.logicalDrives.Set(ld);
    i.dataDrives = Map(drives);
    i.transientDataDrives = i.spareDrives = i.activeSpareDrives = i.failedDrives = Map({});
    i.carriedOver = carried;
    return i;
  };
  const struct {
    const char* name;
    std::vector<Operations::DiscoverArray::ArrayInfo> infos;
    std::vector<std::vector<std::uint32_t>> arrays;  // data drives of each
  } cases[] = {
      {"disjoint", {info(0, {0, 1}), info(1, {2, 3})}, {{0, 1}, {2, 3}}},
      {"shared drive", {info(0, {0, 1}), info(1, {1})}, {{0, 1}}},
      {"bridge joins two groups", {info(0, {0, 1}), info(1, {2, 3}), info(2, {1, 2})}, {{0, 1, 2, 3}}},
      {"empty map stands alone", {info(0, {}), info(1, {})}, {{}, {}}},
      {"carried-over array overlapping is dropped", {info(0, {0, 1}), info(0, {1, 5}, true)}, {{0, 1}}},
      {"carried-over array apart stays", {info(0, {0, 1}), info(0, {5}, true)}, {{0, 1}, {5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Operations::DiscoverArray::ArrayInfo> arrays;
    for (const auto& i : c.infos) Operations::DiscoverArray::MergeArrayInfo(arrays, i);
    ASSERT_EQ(c.arrays.size(), arrays.size());
    for (std::size_t k = 0; k < arrays.size(); ++k) {
      PhysicalDriveMap expected = Map({});
      for (std::uint32_t d : c.arrays[k]) expected.Set(d);
      EXPECT_EQ(expected, arrays[k].dataDrives) << k;
    }
  }
}

}  // namespace
