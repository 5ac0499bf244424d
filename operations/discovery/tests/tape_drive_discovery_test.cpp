// Tape drive discovery on the simulated controller: which tape-list
// devices become tape drives (or 4K-native drives), with their location,
// identity, KTVM mode, status and paths.

#include <cstring>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "common/any.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_drive_cage.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "operations/discovery/discover_tape_drive.h"
#include "schema/physical_drive.h"
#include "schema/tape_drive.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace TD = Interface::StorageMod::TapeDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;

class TapeDriveDiscoveryTest : public qmvlk_test::SimTopologyTest {
 protected:
  DevicePtr Controller(bool longNames, bool multiPath) {
    LoadFile(Bundled("hba-enclosures.json"));
    m_root = (new Schema::ModRoot())->GetSelf();
    m_root->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverArrayController()));
    EXPECT_NE(m_root->ChildrenBegin(), m_root->ChildrenEnd());
    DevicePtr controller = *m_root->ChildrenBegin();
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                                             longNames ? "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"
                                                       : "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE"));
    if (multiPath)
      controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE));
    return controller;
  }

  // Tape drives by number, 4K-native drives as "4KN".
  static std::map<int, DevicePtr> Children(const DevicePtr& parent) {
    std::map<int, DevicePtr> out;
    for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it) {
      if (auto* tape = dynamic_cast<Schema::TapeDrive*>(it->get())) out[tape->GetDeviceNumber()] = *it;
      if (auto* drive = dynamic_cast<Schema::PhysicalDrive*>(it->get())) out[drive->GetDriveNumber()] = *it;
    }
    return out;
  }

  DevicePtr m_root;
};

std::string Paths(const DevicePtr& tape) {
  if (!tape->HasAttribute(TD::ATTR_NAME_MULTI_DOMAIN_PATHS)) return "-";
  std::string text;
  const Core::AttributeValue value = tape->GetValue(TD::ATTR_NAME_MULTI_DOMAIN_PATHS);
  const auto* list = dynamic_cast<const Common::Any::Value<Common::list<Core::AttributeValue> >*>(value.GetHolder());
  if (list == nullptr) return "?";
  typedef Common::map<std::string, Core::AttributeValue> Record;
  for (auto it = list->value().begin(); it != list->value().end(); ++it) {
    const auto* record = dynamic_cast<const Common::Any::Value<Record>*>(it->GetHolder());
    if (record == nullptr) return "?";
    Record fields = record->value();
    text += std::string(fields["ATTR_NAME_PORT"].GetText().c_str()) + ":" + fields["ATTR_NAME_BOX"].GetText() + ":" +
            fields["ATTR_NAME_BAY"].GetText() + ":" +
            (fields["ATTR_NAME_MULTI_DOMAIN_STATUS"].GetText() == TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK ? "ok" : "failed") +
            (fields["ATTR_NAME_IS_PATH_ACTIVE"].GetText() == TD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE ? "*" : "") + " ";
  }
  return text;
}

TEST_F(TapeDriveDiscoveryTest, TapeListDevicesByTheirDeviceInformationType) {
  DevicePtr controller = Controller(true, true);
  EXPECT_TRUE(
      controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverTapeDrive())).IsSuccess());
  std::map<int, DevicePtr> found = Children(controller);
  // 204 (device type 8) is no tape; 206 failed its inquiry; 205 (type
  // 0x81) counts as a tape; 203 (type 0, a block size) is a 4K-native disk.
  std::string numbers;
  for (const auto& entry : found) numbers += std::to_string(entry.first) + " ";
  // 100 is in the box's bus map; numbers past the 128 of the map are the
  // controller's.
  EXPECT_EQ("200 201 202 203 205 ", numbers);
  EXPECT_EQ(Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN,
            found[203]->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE));
  EXPECT_EQ(TD::ATTR_VALUE_TYPE_TAPE_DRIVE, found[205]->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE));

  const DevicePtr& first = found[200];
  EXPECT_EQ("Port 1E?", first->GetValueFor(TD::ATTR_NAME_PORT));  // the long name, control character replaced
  EXPECT_EQ("1", first->GetValueFor(TD::ATTR_NAME_BOX));
  EXPECT_EQ("1", first->GetValueFor(TD::ATTR_NAME_BAY));
  EXPECT_EQ("CX-LTO-9        ", first->GetValueFor("ATTR_NAME_PRODUCT_ID"));
  EXPECT_EQ("CORVEX  ", first->GetValueFor(TD::ATTR_NAME_VENDOR_ID));
  EXPECT_EQ("T100", first->GetValueFor(TD::ATTR_NAME_REVISION_LEVEL));
  EXPECT_EQ("CVXT0001", first->GetValueFor(TD::ATTR_NAME_SERIAL_NUMBER));
  EXPECT_EQ(TD::ATTR_VALUE_KTVM_MODE_NOT_SUPPORTED, first->GetValueFor(TD::ATTR_NAME_KTVM_MODE));
  EXPECT_EQ("ATTR_VALUE_STATUS_OK", first->GetValueFor(TD::ATTR_NAME_STATUS));
  // Paths 0 and 1; path 1 failed; a path box of 255 is shown as it is.
  EXPECT_EQ("1E:1:1:ok* 2E:255:1:failed ", Paths(first));
  EXPECT_EQ(TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, first->GetValueFor(TD::ATTR_NAME_MULTI_DOMAIN_STATUS));

  const DevicePtr& ktvm = found[201];
  EXPECT_EQ("2E", ktvm->GetValueFor(TD::ATTR_NAME_PORT));  // no long name: the short one
  EXPECT_EQ(TD::ATTR_VALUE_BOX_UNKNOWN, ktvm->GetValueFor(TD::ATTR_NAME_BOX));
  EXPECT_EQ(TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_ENABLED, ktvm->GetValueFor(TD::ATTR_NAME_KTVM_MODE));
  EXPECT_EQ(TD::ATTR_VALUE_STATUS_OK_KTVM_MODE, ktvm->GetValueFor(TD::ATTR_NAME_STATUS));
  EXPECT_EQ("CVX KTVM        ", ktvm->GetValueFor(TD::ATTR_NAME_TOLVAN_PRODUCT_ID));
  EXPECT_EQ("K200", ktvm->GetValueFor(TD::ATTR_NAME_TOLVAN_REVISION_LEVEL));
  EXPECT_EQ("-", Paths(ktvm));
  EXPECT_FALSE(ktvm->HasAttribute(TD::ATTR_NAME_MULTI_DOMAIN_STATUS));

  // Its identify failed and transferred nothing: the zero-filled data is
  // read as it is, so no port, box "0", bay "0", no paths and no
  // multi-domain status; the tape drive is added all the same.
  const DevicePtr& lost = found[202];
  EXPECT_FALSE(lost->HasAttribute(TD::ATTR_NAME_PORT));
  EXPECT_EQ("0", lost->GetValueFor(TD::ATTR_NAME_BOX));
  EXPECT_EQ("0", lost->GetValueFor(TD::ATTR_NAME_BAY));
  EXPECT_EQ("-", Paths(lost));
  EXPECT_FALSE(lost->HasAttribute(TD::ATTR_NAME_MULTI_DOMAIN_STATUS));
  EXPECT_EQ("CVXT0003", lost->GetValueFor(TD::ATTR_NAME_SERIAL_NUMBER));

  // A second run merges every drive into itself.
  controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverTapeDrive()));
  std::map<int, DevicePtr> again = Children(controller);
  ASSERT_EQ(found.size(), again.size());
  EXPECT_EQ(found[200].get(), again[200].get());
}

// A tape drive in an enclosure's bus map is left to the enclosure's drive
// cage, and found there.
TEST_F(TapeDriveDiscoveryTest, TapeInABoxIsTheCagesNotTheControllers) {
  DevicePtr controller = Controller(true, false);
  controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverTapeDrive()));
  EXPECT_EQ(0u, Children(controller).count(100));
  EXPECT_EQ(1u, Children(controller).count(200));

  controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverStorageEnclosure()));
  ASSERT_NE(controller->ChildrenBegin(), controller->ChildrenEnd());
  DevicePtr enclosure;
  for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it) {
    if ((*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE) ==
        Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)
      enclosure = *it;
  }
  ASSERT_TRUE(enclosure);
  enclosure->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverDriveCage()));
  ASSERT_NE(enclosure->ChildrenBegin(), enclosure->ChildrenEnd());
  DevicePtr cage = *enclosure->ChildrenBegin();
  EXPECT_TRUE(cage->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverTapeDrive())).IsSuccess());
  std::map<int, DevicePtr> inCage = Children(cage);
  ASSERT_EQ(1u, inCage.size());
  EXPECT_EQ(1u, inCage.count(100));
  EXPECT_EQ("3E", inCage[100]->GetValueFor(TD::ATTR_NAME_PORT));
  EXPECT_EQ("2", inCage[100]->GetValueFor(TD::ATTR_NAME_BAY));
}

TEST_F(TapeDriveDiscoveryTest, WithoutLongNamesOrMultiPathTheShortPortAndNoPathList) {
  DevicePtr controller = Controller(false, false);
  controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverTapeDrive()));
  const DevicePtr first = Children(controller)[200];
  ASSERT_TRUE(first);
  EXPECT_EQ("1E", first->GetValueFor(TD::ATTR_NAME_PORT));
  EXPECT_EQ("-", Paths(first));
  // The multi-domain status is set whenever a path is reported.
  EXPECT_EQ(TD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, first->GetValueFor(TD::ATTR_NAME_MULTI_DOMAIN_STATUS));
}

TEST(TapeDriveDecodersTest, KtvmModeAndCageBlock) {
  struct Case {
    const char* vendor;
    const char* specific;
    std::uint8_t type;
    const char* mode;
  };
  const Case cases[] = {
      {"QM      ", "DR-", 5, TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_ENABLED},
      {"QM      ", "DR-", 1, TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_DISABLED},
      {"TOLVAN  ", "DR-", 5, TD::ATTR_VALUE_KTVM_MODE_SUPPORTED_ENABLED},
      {"QM      ", "DX-", 5, TD::ATTR_VALUE_KTVM_MODE_NOT_SUPPORTED},
      {"QM", "DR-", 5, TD::ATTR_VALUE_KTVM_MODE_NOT_SUPPORTED},
      {"CORVEX  ", "DR-", 5, TD::ATTR_VALUE_KTVM_MODE_NOT_SUPPORTED},
  };
  for (const Case& c : cases) {
    std::uint8_t inquiry[256] = {};
    inquiry[0] = c.type;
    std::memcpy(inquiry + 8, c.vendor, std::strlen(c.vendor));
    std::memcpy(inquiry + 44, c.specific, 3);
    EXPECT_STREQ(c.mode, Operations::DiscoverTapeDrive::KtvmModeOf(inquiry)) << c.vendor << c.specific;
  }

  // 0x10 drives per bus, bytes 2 and 1: (1 * 2 + 1) % 16 * 16 = 48.
  PhysicalDriveMap block = Operations::DiscoverTapeDrive::CageBlock(0x10, 2, 1, 128);
  std::string numbers;
  for (std::uint32_t n = 0; n < block.GetCapacity(); ++n)
    if (block.IsSet(n)) numbers += std::to_string(n) + " ";
  EXPECT_EQ("48 49 50 51 52 53 54 55 56 57 58 59 60 61 62 63 ", numbers);
  // A block past the map's end is cut: 15 * 16 = 240 of a 128-drive map.
  PhysicalDriveMap beyond = Operations::DiscoverTapeDrive::CageBlock(0x10, 15, 0, 128);
  for (std::uint32_t n = 0; n < beyond.GetCapacity(); ++n) EXPECT_FALSE(beyond.IsSet(n));
}

}  // namespace
