// Storage volumes (disks as the operating system shows them) and remote
// volumes (volumes of an external controller).

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "schema/remote_volume.h"
#include "schema/storage_volume.h"
#include "schema/tests/drive_level_support.h"

namespace {

namespace SV = Interface::StorageMod::StorageVolume;
namespace RV = Interface::StorageMod::RemoteVolume;
using DriveLevelTest::ChildCount;
using DriveLevelTest::DriveAddress;
using DriveLevelTest::FirstChild;
using DriveLevelTest::Handle;
using Schema::StorageVolume;

// zlib's CRC-32 from start value 0, written in decimal, is the text expected after "CHK_" when a
// volume has neither identifier nor serial number.
std::string Crc(const std::string& text) {
  return std::to_string(crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

// Each row removes one more source of identity. The step that matters is between the last two: a
// serial number of blanks still selects "VSN_", and the address is used only when the serial
// number is empty.
TEST(StorageVolume, IdentityFallsBackFromIdentifierToSerialToAddressChecksum) {
  const std::string address = DriveAddress("/dev/sda");
  struct Case {
    const char* what;
    std::string identifier;
    // A std::string, so that the second row can end in a NUL byte; a plain C string would stop
    // short of it.
    std::string serial;
    std::string identity;
  } cases[] = {
      {"identifier", "600508B1001C4D2E", "SER1", "600508B1001C4D2E"},
      {"serial, trimmed", "", std::string("  AB12  ") + '\0', "VSN_AB12"},
      {"blank serial", "", "    ", "VSN_"},
      {"no serial", "", "", "CHK_" + Crc(address)},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the expectations below are shared by all four.
    SCOPED_TRACE(c.what);
    StorageVolume volume(address, c.identifier, "MODEL X", c.serial);
    EXPECT_EQ(volume.GetIdentity(), c.identity);
    // What was passed is published, untrimmed; the derived identity is not.
    EXPECT_EQ(volume.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE), SV::ATTR_VALUE_TYPE_STORAGE_VOLUME);
    EXPECT_EQ(volume.GetValueFor(SV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), c.identifier);
    EXPECT_EQ(volume.GetValueFor(SV::ATTR_NAME_VOLUME_MODEL), "MODEL X");
    EXPECT_EQ(volume.GetValueFor(SV::ATTR_NAME_VOLUME_SERIAL_NUMBER), c.serial);
  }
}

// AddChild returns false when the controller already has a child of the same identity. Eight
// blanks and two blanks both trim to nothing, so sdb joins sda although the addresses differ.
TEST(StorageVolume, DisksWithBlankSerialNumbersAreOneVolumeAndDisksWithoutOneStayApart) {
  DriveLevelTest::ControllerTree tree("3");
  // A serial number of blanks alone is a serial number: both are "VSN_".
  EXPECT_TRUE(tree.controller->AddChild(Handle(new StorageVolume(DriveAddress("/dev/sda"), "", "M", "        "))));
  EXPECT_FALSE(tree.controller->AddChild(Handle(new StorageVolume(DriveAddress("/dev/sdb"), "", "M", "  "))));
  EXPECT_EQ(ChildCount(tree.controller), 1u);
  EXPECT_EQ(FirstChild(tree.controller)->GetUniqueId(), "AC:3,SV:VSN_");
  // Without one, the address tells them apart, and the same address gives
  // the same identity again.
  EXPECT_TRUE(tree.controller->AddChild(Handle(new StorageVolume(DriveAddress("/dev/sdc"), "", "M", ""))));
  EXPECT_TRUE(tree.controller->AddChild(Handle(new StorageVolume(DriveAddress("/dev/sdd"), "", "M", ""))));
  EXPECT_FALSE(tree.controller->AddChild(Handle(new StorageVolume(DriveAddress("/dev/sdd"), "", "M", ""))));
  // The three are sda, sdc and sdd; sdb and the second sdd were absorbed.
  EXPECT_EQ(ChildCount(tree.controller), 3u);
}

TEST(StorageVolume, RediscoveryMatchesByIdentityAndFollowsTheNewNode) {
  DriveLevelTest::ControllerTree tree("5");
  // The handle is kept so that the test can later tell whether this very object survived.
  Handle existing(new StorageVolume(DriveAddress("/dev/sda"), "WWN1", "OLD", "S1"));
  tree.controller->AddChild(existing);
  EXPECT_EQ(existing->GetUniqueId(), "AC:5,SV:WWN1");

  // False means that no child was added, not that nothing happened: the existing volume takes over
  // address and model from the new one.
  EXPECT_FALSE(tree.controller->AddChild(Handle(new StorageVolume(DriveAddress("/dev/sdc"), "WWN1", "NEW", "S2"))));
  ASSERT_EQ(ChildCount(tree.controller), 1u);
  // Compares pointers, so replacing the old object by an equal new one would fail here.
  ASSERT_EQ(FirstChild(tree.controller).get(), existing.get());
  EXPECT_EQ(dynamic_cast<StorageVolume&>(*existing).GetAddress(), DriveAddress("/dev/sdc"));
  EXPECT_EQ(existing->GetValueFor(SV::ATTR_NAME_VOLUME_MODEL), "NEW");

  // Same node, model and serial number as the first volume had, but another identifier: that alone
  // makes it a new child.
  EXPECT_TRUE(tree.controller->AddChild(Handle(new StorageVolume(DriveAddress("/dev/sda"), "WWN2", "OLD", "S1"))));
  // A copy keeps the identity it was made with.
  Handle copy = existing->Clone();
  EXPECT_EQ(dynamic_cast<StorageVolume&>(*copy).GetIdentity(), "WWN1");
}

// A null argument leaves the attribute unset, which is how the table below gets its volumes
// without identifier or number.
Handle Remote(const char* identifier, const char* number) {
  Handle volume(new Schema::RemoteVolume());
  if (identifier != nullptr) volume->SetAttribute(Core::Attribute(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, identifier));
  if (number != nullptr) volume->SetAttribute(Core::Attribute(RV::ATTR_NAME_VOLUME_NUMBER, number));
  return volume;
}

// Unlike a storage volume's "AC:5,SV:WWN1", this id has no controller in front, so the same volume
// seen through two controllers compares equal.
TEST(RemoteVolume, IsNamedByIdentifierAndNumberWhereverItHangs) {
  struct Case {
    const char* identifier;
    const char* number;
    const char* id;
  } cases[] = {
      {nullptr, nullptr, "RV:"},
      {nullptr, "5", "RV:,V:5"},
      {"ABC", nullptr, "RV:ABC"},
      {"ABC", "5", "RV:ABC,V:5"},
  };
  // The "RV:" part is there even with no identifier, while ",V:" appears only with a number.
  for (const Case& c : cases) {
    EXPECT_EQ(Remote(c.identifier, c.number)->GetUniqueId(), c.id);
  }
  DriveLevelTest::ControllerTree first("1");
  DriveLevelTest::ControllerTree second("2");
  Handle a = Remote("ABC", "5");
  Handle b = Remote("ABC", "5");
  first.controller->AddChild(a);
  second.controller->AddChild(b);
  EXPECT_EQ(a->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE), RV::ATTR_VALUE_TYPE_REMOTE_VOLUME);
  EXPECT_EQ(a->GetUniqueId(), "RV:ABC,V:5");
  // The two hang under controllers "1" and "2" and are still equal; below, another number or a
  // null argument makes them unequal.
  EXPECT_TRUE(b->IsEqual(a.get()));
  EXPECT_FALSE(Remote("ABC", "6")->IsEqual(a.get()));
  EXPECT_FALSE(Remote("ABC", "5")->IsEqual(nullptr));
}

}  // namespace
