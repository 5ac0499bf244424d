// The array information read: against a simulated controller (geometry,
// layout, status and label from what the controller answers, and a failed
// logical-drive command that publishes nothing stale), and the bottom-up
// type step over logical drives whose types are set by hand.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/operation_context.h"
#include "core/tests/test_schema.h"
#include "operations/info/read_array_info.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
typedef Common::shared_ptr<Core::Device> Handle;

// Runs one array information read on the array through a fresh operation and context. The pass
// given in the context chooses what is exercised: the tests against the simulated controller use
// the top-down default, and the type step test passes kBottomUpPass.
Core::OperationReturn Read(const Handle& array, std::uint32_t pass = Core::OperationContext::kTopDownPass) {
  Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadArrayInfo());
  read->SetContext(Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(pass)));
  return array->Perform(read);
}

// Builds an array straight from drive numbers, so a test decides which drives the maps claim
// whatever the controller would answer. The two maps constructed inside the call stay empty. The
// array has no parent yet; callers add it to a controller before reading it.
Handle MakeArray(std::uint16_t number, std::initializer_list<std::uint32_t> logical,
                 std::initializer_list<std::uint32_t> data, std::initializer_list<std::uint32_t> spares = {},
                 std::initializer_list<std::uint32_t> failed = {}) {
  LogicalDriveMap ldMap(4);
  for (std::uint32_t n : logical) ldMap.Set(n);
  PhysicalDriveMap dataMap(16), spareMap(16), failedMap(16);
  for (std::uint32_t n : data) dataMap.Set(n);
  for (std::uint32_t n : spares) spareMap.Set(n);
  for (std::uint32_t n : failed) failedMap.Set(n);
  return Handle(new Schema::Array(number, ldMap, dataMap, PhysicalDriveMap(16), spareMap, PhysicalDriveMap(16),
                                  failedMap, Schema::Array::EntryList(), 0, 0));
}

// Labels count in base 26 without a zero digit, which is why 26 gives "AA" and not "BA". For 701,
// the remainder 25 is Z, and 701 / 26 - 1 = 25 is Z again; 702 leaves remainder 0 and then 26,
// which carries into a third letter. The last row is the largest value a 16-bit array number can
// hold.
TEST(ArrayLabelTest, BijectiveBaseTwentySix) {
  const struct {
    std::uint16_t number;
    const char* label;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {65535, "CRXP"}};
  for (const auto& c : cases) EXPECT_EQ(Operations::ArrayLabel(c.number), c.label) << c.number;
}

// Holds a small device tree, a root with one controller, beside the simulated topology that
// answers for it. A test calls Load first, hangs its arrays under m_controller and then reads
// them.
class ReadArrayInfoTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // Drops the tree's handles while the fixture object still exists, rather than leaving them to
  // member destruction.
  void TearDown() override {
    m_controller = Handle();
    m_root = Handle();
  }

  // Writes the topology to the fixture's path, parses it back for the controller's details,
  // installs it in the simulator and builds a new root and controller. Calling it again in one
  // test replaces all of these, so arrays from an earlier call belong to the old tree. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  void Load(const nlohmann::json& topology) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the next lines read it.
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_TRUE(Sim::LoadTopologyFile(TopologyPath(), m_topology, error)) << error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    // The device address is assembled from the topology's first controller, so the commands sent
    // for m_controller reach the simulated one. A topology without controllers throws here.
    const Sim::Controller& c = m_topology.controllers.at(0);
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldAdapterKey] = c.name;
    fields[Core::SysMod::kFieldNodePath] = c.node;
    fields[Core::SysMod::kFieldTransportMode] = std::to_string(Core::SysMod::kModeControllerPassThrough);
    fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
    fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
    m_root = Handle(new TestSchema::Root());
    m_controller = Handle(new Schema::ArrayController(Core::SysMod::JoinDeviceAddress(fields), 64, 128, c.serialNumber));
    m_root->AddChild(m_controller);
  }

  // Installs topology in place of the loaded one; the tree stays.
  void Reinstall(const nlohmann::json& topology) {
    // m_topology is not refreshed, and m_controller keeps the address made by Load. The new
    // topology therefore has to describe the same controller name and node; the tests change only
    // its faults.
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }

  // Parses the file anew on each call, so a test can edit the returned document without affecting
  // another. A file that is missing or malformed makes the parse throw.
  nlohmann::json Bundled(const std::string& name) {
    std::ifstream in(BundledTopology(name));
    return nlohmann::json::parse(in);
  }

  Sim::Topology m_topology;
  Handle m_root;
  Handle m_controller;
};

TEST_F(ReadArrayInfoTest, PublishesGeometryLayoutLabelAndStatus) {
  // single-controller: drives 0 and 1 of 2,344,225,968 blocks hold one
  // RAID 1 logical drive of 2,344,191,360 blocks; drive 3 is the spare.
  Load(Bundled("single-controller.json"));
  // The spare is passed apart from the data drives; the expected free space below counts two
  // drives, not three.
  Handle array = MakeArray(0, {0}, {0, 1}, {3});
  m_controller->AddChild(array);
  ASSERT_TRUE(Read(array).IsSuccess());
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_ARRAY_LABEL), "A");
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), "2344225968");
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE), "512");
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_ALIGNMENT_SIZE), "512");
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_INTERFACE), PD::ATTR_VALUE_INTERFACE_SAS);
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE), "0");
  // On RAID 1 each drive carries a full copy, so the next free offset on a drive equals the
  // logical drive's own block count.
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_NEXT_DATA_OFFSET), "2344191360");
  // Free: what the two drives keep beyond the logical drive and the
  // blocks each reserves for the controller.
  const std::uint64_t reserved = std::stoull(array->GetValueFor(A::ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE));
  // The gap between drive and logical drive is 34,608 blocks. The reserve has to be smaller, or
  // the unsigned subtraction in the next check would reach zero or wrap round. The expected free
  // space is then (34,608 - reserved) * 2.
  EXPECT_LT(reserved, 2344225968ull - 2344191360ull);
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_FREE_BLOCKS),
            std::to_string((2344225968ull - reserved - 2344191360ull) * 2));
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE), A::ATTR_VALUE_HAS_FAULT_TOLERANT_DRIVE_TRUE);
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES),
            A::ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE);
  // These attributes are expected to be absent altogether, not present with a false value.
  EXPECT_FALSE(array->HasAttribute(A::ATTR_NAME_ARRAY_HAS_GAPS));
  EXPECT_FALSE(array->HasAttribute(A::ATTR_NAME_IS_ARRAY_TRANSFORMING));
  EXPECT_FALSE(array->HasAttribute(A::ATTR_NAME_MULTI_DOMAIN_STATUS));  // no multipath controller
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_STATUS), A::ATTR_VALUE_STATUS_OK);

  // Without a number the array keeps the label it had.
  array->RemoveAttribute(A::ATTR_NAME_ARRAY_NUMBER);
  // "Q" differs from the "A" that number 0 gives, so a recomputed label would show.
  array->SetAttribute(Core::Attribute(A::ATTR_NAME_ARRAY_LABEL, "Q"));
  ASSERT_TRUE(Read(array).IsSuccess());
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_ARRAY_LABEL), "Q");
}

TEST_F(ReadArrayInfoTest, StatusRowsInOrder) {
  nlohmann::json topology = Bundled("single-controller.json");
  // Both halves of the test run against this one failed drive; only the array's failed-drive map
  // differs between them.
  topology["controllers"][0]["physicalDrives"][1]["failed"] = true;
  Load(topology);
  // A failed drive in the failed map outranks the drive that does not
  // answer present.
  Handle failedMap = MakeArray(0, {0}, {0, 1}, {}, {1});
  m_controller->AddChild(failedMap);
  ASSERT_TRUE(Read(failedMap).IsSuccess());
  EXPECT_EQ(failedMap->GetValueFor(A::ATTR_NAME_STATUS), A::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE);

  m_controller->RemoveChild(failedMap);  // one array per set of data drives
  // The same data drives, now with an empty failed-drive map, so the status can come only from
  // what the controller answers. Number 1 also gives label "B".
  Handle array = MakeArray(1, {0}, {0, 1});
  ASSERT_TRUE(m_controller->AddChild(array));
  ASSERT_TRUE(Read(array).IsSuccess());
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_STATUS), A::ATTR_VALUE_STATUS_FAILED);
  // A drive that answers as failed yields a published zero. This differs from a drive whose
  // identify goes unanswered, where the free space attribute is missing.
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_FREE_BLOCKS), "0");
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE), "0");
  EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_ARRAY_LABEL), "B");
}

// A data drive that does not answer its identify fails the geometry, the
// layout still read, with or without logical drives. The drive is not
// read: the array's status, which would rest on it, is left empty, never
// failed; its free space and interface are left unpublished, never the 0
// and "Parallel SCSI" of the zero-filled answer; and the values of the
// read before are gone. A failed drive the failed-drive map holds still
// gives its status.
TEST_F(ReadArrayInfoTest, AnUnansweredIdentifyLeavesTheStatusFreeSpaceAndInterfaceUnread) {
  // Each round starts with Load on an unmodified topology, which clears the fault installed by the
  // round before and gives the round its own controller.
  for (const bool withLogicalDrive : {true, false}) {
    SCOPED_TRACE(withLogicalDrive ? "one logical drive" : "no logical drive");
    nlohmann::json topology = Bundled("single-controller.json");
    Load(topology);
    Handle array = withLogicalDrive ? MakeArray(0, {0}, {0, 1}) : MakeArray(0, {}, {0, 1});
    m_controller->AddChild(array);
    // This healthy read puts the three values in place. Without it, their absence after the second
    // read would not show that old values are removed.
    ASSERT_TRUE(Read(array).IsSuccess());
    ASSERT_EQ(array->GetValueFor(A::ATTR_NAME_STATUS), A::ATTR_VALUE_STATUS_OK);
    ASSERT_TRUE(array->HasAttribute(A::ATTR_NAME_FREE_BLOCKS));
    ASSERT_TRUE(array->HasAttribute(A::ATTR_NAME_INTERFACE));
    // Every command with this opcode now ends with command status 4, while the logical drive
    // commands still answer. That is why the second read succeeds as a whole.
    topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x15"}, {"commandStatus", 4}}});
    Reinstall(topology);
    ASSERT_TRUE(Read(array).IsSuccess());
    // The status must be present and empty, which is a different outcome from the two attributes
    // below that must not exist.
    EXPECT_TRUE(array->HasAttributeAndIs(A::ATTR_NAME_STATUS, ""));
    EXPECT_FALSE(array->HasAttribute(A::ATTR_NAME_FREE_BLOCKS));
    EXPECT_FALSE(array->HasAttribute(A::ATTR_NAME_INTERFACE));
    // The offset rests on the logical drives alone, so it survives the unanswered identify: the
    // one drive's block count, or 0 when there is none.
    EXPECT_EQ(array->GetValueFor(A::ATTR_NAME_NEXT_DATA_OFFSET), withLogicalDrive ? "2344191360" : "0");
    m_controller->RemoveChild(array);

    // The same data drives and the same fault, with drive 1 now in the failed-drive map. The
    // earlier array had to be removed first because the tree takes one array per set of data
    // drives.
    Handle withFailed = withLogicalDrive ? MakeArray(1, {0}, {0, 1}, {}, {1}) : MakeArray(1, {}, {0, 1}, {}, {1});
    m_controller->AddChild(withFailed);
    ASSERT_TRUE(Read(withFailed).IsSuccess());
    EXPECT_EQ(withFailed->GetValueFor(A::ATTR_NAME_STATUS), A::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE);
    m_controller->RemoveChild(withFailed);
  }
}

TEST_F(ReadArrayInfoTest, AFailedLogicalDriveCommandLeavesNoStaleLayout) {
  Load(Bundled("single-controller.json"));
  Handle array = MakeArray(0, {0}, {0, 1});
  m_controller->AddChild(array);
  ASSERT_TRUE(Read(array).IsSuccess());
  // Set by hand because the read does not publish gaps for this layout, and the test needs a value
  // in all four layout attributes.
  array->SetAttribute(Core::Attribute(A::ATTR_NAME_ARRAY_HAS_GAPS, A::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE));
  const std::string status = array->GetValueFor(A::ATTR_NAME_STATUS);

  // The controller now refuses every logical drive's status.
  nlohmann::json refusing = Bundled("single-controller.json");
  // Unlike the identify fault, refusing this opcode makes the whole read fail.
  refusing["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x12"}, {"commandStatus", 4}}});
  Reinstall(refusing);
  // A second array over the same data drives is given the old layout values, as if it had been
  // read before. It must lose them although its own read fails.
  Handle other = MakeArray(0, {0, 5}, {0, 1});
  for (const char* name : {A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, A::ATTR_NAME_ARRAY_HAS_GAPS,
                           A::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES})
    other->SetAttribute(Core::Attribute(name, array->GetValueFor(name).empty() ? "stale" : array->GetValueFor(name)));
  // A marker that no read would produce, so finding it afterwards proves that the failed read left
  // the status alone.
  other->SetAttribute(Core::Attribute(A::ATTR_NAME_STATUS, "ATTR_VALUE_STATUS_EARLIER"));
  m_controller->RemoveChild(array);
  ASSERT_TRUE(m_controller->AddChild(other));
  EXPECT_FALSE(Read(other).IsSuccess());
  for (const char* name : {A::ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE, A::ATTR_NAME_ARRAY_HAS_GAPS,
                           A::ATTR_NAME_HAS_FAULT_TOLERANT_DRIVE, A::ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES})
    EXPECT_FALSE(other->HasAttribute(name)) << name;
  EXPECT_EQ(other->GetValueFor(A::ATTR_NAME_STATUS), "ATTR_VALUE_STATUS_EARLIER");
  EXPECT_FALSE(status.empty());
}

// Type step -------------------------------------------------------------

Handle Drive(std::uint16_t number, const char* type, const std::string& signature = "",
             const std::string& other = "") {
  Handle drive(new Schema::LogicalDrive(number, "LD" + std::to_string(number)));
  if (type != nullptr) drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, type));
  if (!signature.empty()) drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_SIGNATURE, signature));
  if (!other.empty()) drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_SIGNATURE_OTHER, other));
  return drive;
}

// All arrays hang under one controller because a drive's partner is looked for in other arrays.
// The cases run in table order on this shared tree, and a read may rewrite drive types, so changes
// made by one case are still there for the next.
TEST(ArrayTypeTest, TypesFromTheLogicalDrivesAndBrokenPairs) {
  const char* kData = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
  const char* kPrimary = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY;
  const char* kBackup = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP;
  const char* kOrphan = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
  const char* kCache = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
  const Handle root(new TestSchema::Root());
  Handle controller(new Schema::ArrayController("AC", 64, 128, "S"));
  root->AddChild(controller);
  // The array number doubles as its only data drive, which keeps each array distinct. The logical
  // drive map stays empty; the type step works from the children added here.
  auto arrayWith = [&](std::uint16_t number, std::initializer_list<Handle> drives) {
    // Arrays with the same data drives would be one array to the tree.
    Handle array = MakeArray(number, {}, {number});
    EXPECT_TRUE(controller->AddChild(array));
    for (const Handle& d : drives) array->AddChild(d);
    return array;
  };
  // Joins the children's types, each followed by a space. A drive without a type adds only its
  // space, so the "untyped" case expects two spaces after the cache type.
  auto typesOf = [](const Handle& array) {
    std::string types;
    for (auto it = array->ChildrenBegin(); it != array->ChildrenEnd(); ++it)
      types += (*it)->GetValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE) + " ";
    return types;
  };
  // A held pair: primary array of one drive, backup array of one drive.
  Handle primary = arrayWith(0, {Drive(0, kPrimary, "P1", "B1")});
  Handle backup = arrayWith(1, {Drive(1, kBackup, "B1", "P1")});
  // A primary whose partner's array has another number of drives.
  Handle lonePrimary = arrayWith(2, {Drive(2, kPrimary, "P2", "B2"), Drive(3, kPrimary, "P3", "B3")});
  arrayWith(3, {Drive(4, kBackup, "B2", "P2")});
  // A backup without a partner.
  Handle loneBackup = arrayWith(4, {Drive(5, kBackup, "B9", "P9"), Drive(6, kBackup)});
  // The leading data drive makes this a data array, and the primary behind it is turned into data
  // as well.
  Handle dataThenPrimary = arrayWith(5, {Drive(7, kData), Drive(8, kPrimary, "P8", "B1")});
  Handle cache = arrayWith(6, {Drive(9, kCache)});
  // One drive without a type is enough to keep the array from being a cache array; it becomes
  // data, while the cache drive keeps its own type.
  Handle untyped = arrayWith(7, {Drive(10, kCache), Drive(11, nullptr)});
  Handle empty = arrayWith(8, {});
  Handle alreadyCache = arrayWith(9, {Drive(12, kPrimary)});
  // An array type of cache that is already set has to stand: the primary inside neither changes
  // the array nor is rewritten itself.
  alreadyCache->SetAttribute(Core::Attribute(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE));

  const struct {
    const char* name;
    Handle array;
    const char* type;
    std::string driveTypes;
  } cases[] = {
      {"held primary", primary, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, std::string(kPrimary) + " "},
      {"held backup", backup, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, std::string(kBackup) + " "},
      {"primary of a broken pair", lonePrimary, A::ATTR_VALUE_ARRAY_TYPE_DATA, std::string(kData) + " " + kData + " "},
      {"backup without partner", loneBackup, A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
       std::string(kOrphan) + " " + kOrphan + " "},
      {"data then primary", dataThenPrimary, A::ATTR_VALUE_ARRAY_TYPE_DATA, std::string(kData) + " " + kData + " "},
      {"cache", cache, A::ATTR_VALUE_ARRAY_TYPE_CACHE, std::string(kCache) + " "},
      {"a drive without a type", untyped, A::ATTR_VALUE_ARRAY_TYPE_DATA, std::string(kCache) + "  "},
      {"no logical drives", empty, A::ATTR_VALUE_ARRAY_TYPE_DATA, ""},
      {"already a cache array", alreadyCache, A::ATTR_VALUE_ARRAY_TYPE_CACHE, std::string(kPrimary) + " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Read(c.array, Core::OperationContext::kBottomUpPass).IsSuccess());
    EXPECT_EQ(c.array->GetValueFor(A::ATTR_NAME_ARRAY_TYPE), c.type);
    EXPECT_EQ(typesOf(c.array), c.driveTypes);
  }
  // With no drive carrying the signature "nowhere", the lookup gives back an empty handle.
  EXPECT_FALSE(Operations::FindPartnerLogicalDrive(Drive(20, kPrimary, "X", "nowhere")));
}

}  // namespace
