// The key maps that name devices inside diagnostic records.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "schema/logical_drive.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;

// The entries of a key as name = text, in the map's order.
std::string Entries(const Operations::DiagnosticKey& key) {
  std::string text;
  for (auto it = key.begin(); it != key.end(); ++it) {
    text += it->first + "=" + it->second.GetText() + ";";
  }
  return text;
}

bool HoldsUnsignedShort(Operations::DiagnosticKey key, const std::string& name) {
  const Common::Any::ValueInterface* holder = key[name].GetHolder();
  return holder != nullptr &&
         dynamic_cast<const Common::Any::Value<unsigned short>*>(holder) != nullptr;
}

TEST(DiagnosticKeysTest, NumberKeysHoldSixteenBitNumbers) {
  const Operations::DiagnosticKey drive = Operations::MakeDeviceNumberKey(65535);
  EXPECT_EQ(Entries(drive), std::string(PD::ATTR_NAME_DEVICE_NUMBER) + "=65535;");
  EXPECT_TRUE(HoldsUnsignedShort(drive, PD::ATTR_NAME_DEVICE_NUMBER));

  const Operations::DiagnosticKey logical = Operations::MakeLogicalDriveKey(7);
  EXPECT_EQ(logical.size(), 2u);
  Operations::DiagnosticKey copy = logical;
  EXPECT_EQ(copy[Dev::ATTR_NAME_TYPE].GetText(), LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
  EXPECT_EQ(copy[LD::ATTR_NAME_DRIVE_NUMBER].GetText(), "7");
  EXPECT_TRUE(HoldsUnsignedShort(logical, LD::ATTR_NAME_DRIVE_NUMBER));
}

// The key holds the id a device search matches, the device's attribute,
// also where that differs from the id the device would make; a device
// without the attribute is named by the empty text.
TEST(DiagnosticKeysTest, UniqueIdKeyNamesTheDeviceByItsAttribute) {
  Schema::LogicalDrive drive(3, "");
  ASSERT_FALSE(drive.GetUniqueId().empty());
  Operations::DiagnosticKey key = Operations::MakeUniqueIdKey(drive);
  EXPECT_EQ(Entries(key), std::string(Dev::ATTR_NAME_UNIQUE_ID) + "=;");

  drive.SetAttribute(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, "ld-held-id"));
  key = Operations::MakeUniqueIdKey(drive);
  EXPECT_EQ(Entries(key), std::string(Dev::ATTR_NAME_UNIQUE_ID) + "=ld-held-id;");
}

}  // namespace
