// The drive-map views of the dumped structures and the extended-drive-map
// test.
#include <gtest/gtest.h>

#include <vector>

#include "command/structures/identify_controller.h"
#include "core/tests/test_schema.h"
#include "operations/diagnostic/drive_map_views.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

using namespace Operations;
typedef Common::shared_ptr<Core::Device> Handle;

TEST(DriveMapViewsTest, BitmapsTakeTheFormTheDriveCountChooses) {
  std::vector<std::uint8_t> bus(1536, 0);
  bus[405] = 0x10;  // extended map at 0x210
  bus[406] = 0x02;
  bus[0x210] = 0x81;
  bus[0x210 + 16] = 0x01;  // drive 128
  bus[216] = 0x02;         // drive 1 in the 128-drive form
  DriveMap extended;
  ASSERT_TRUE(InstalledDriveMapView::Read(bus.data(), bus.size(), 129, extended));
  EXPECT_EQ(extended.GetByteCount(), 17u);
  EXPECT_EQ(extended.GetCapacity(), 136u);
  EXPECT_TRUE(extended.IsSet(0) && extended.IsSet(7) && extended.IsSet(128));
  DriveMap fixed;
  ASSERT_TRUE(InstalledDriveMapView::Read(bus.data(), bus.size(), 128, fixed));
  EXPECT_EQ(fixed.GetByteCount(), 16u);
  EXPECT_TRUE(fixed.IsSet(1));
  // Past the bytes received: nothing.
  DriveMap cut;
  EXPECT_FALSE(InstalledDriveMapView::Read(bus.data(), 0x210 + 10, 129, cut));
  EXPECT_TRUE(cut.IsEmpty());
}

TEST(DriveMapViewsTest, ArraysTakeTheirFormsAndStayInsideTheBytesReceived) {
  std::vector<std::uint8_t> surface(8192, 0);
  surface[1394] = 0x00;
  surface[1395] = 0x10;  // 0x1000
  for (int i = 0; i < 128; ++i) surface[0x1000 + i] = static_cast<std::uint8_t>(i);
  struct Case {
    const char* name;
    DriveArrayLayout layout;
    std::size_t received;
    std::uint32_t limit;
    bool read;
    std::size_t bytes;
    std::uint32_t entries;
  } cases[] = {
      {"byte-word, 64 logical drives", kSurfaceStatusByteWord, 8192, 64, true, 128, 64},
      {"byte-word, 32 logical drives", kSurfaceStatusByteWord, 8192, 32, true, 32, 32},  // the fixed bytes
      {"dword-qword, 64", kSurfaceStatusDWordQWord, 8192, 64, true, 512, 64},
      {"past the bytes received", kSurfaceStatusByteWord, 0x1000 + 100, 64, false, 0, 0},
      {"position field cut off", kSurfaceStatusByteWord, 1395, 64, false, 0, 0},
      {"maintenance, 128 drives", kMaintenancePhysicalDrives, 512, 128, true, 128, 128},  // one per drive
      {"maintenance, 8 drives", kMaintenancePhysicalDrives, 512, 8, true, 8, 8},
  };
  for (const Case& c : cases) {
    DriveArrayView view;
    EXPECT_EQ(ReadDriveArrayView(c.layout, surface.data(), c.received, c.limit, view), c.read) << c.name;
    EXPECT_EQ(view.bytes.size(), c.bytes) << c.name;
    EXPECT_EQ(view.EntryCount(), c.entries) << c.name;
  }
  DriveArrayView view;
  ASSERT_TRUE(ReadDriveArrayView(kSurfaceStatusByteWord, surface.data(), surface.size(), 64, view));
  EXPECT_EQ(view.bytes[5], 5);
  // The byte-word view of a small controller reads the 32 bytes of its
  // fixed form, one entry a byte, whatever the position field holds.
  surface[1230] = 0xEE;
  surface[1261] = 0x5A;
  ASSERT_TRUE(ReadDriveArrayView(kSurfaceStatusByteWord, surface.data(), surface.size(), 4, view));
  ASSERT_EQ(view.bytes.size(), 32u);
  EXPECT_EQ(view.EntryCount(), 32u);
  EXPECT_EQ(view.bytes.front(), 0xEE);
  EXPECT_EQ(view.bytes.back(), 0x5A);
}

// ERASE_STATE's word arrays: empty on a controller the fixed forms count,
// else one word per drive wherever the structure places them inside the
// bytes received, also inside the fixed part and past a total length the
// structure states shorter.
TEST(DriveMapViewsTest, EraseStateWordsLieWhereverTheBytesReceivedHoldThem) {
  std::vector<std::uint8_t> erase(1024, 0);
  erase[1] = 0x01;  // physical words at 0x100, inside the fixed 512 bytes
  erase[4] = 0x58;
  erase[5] = 0x02;  // logical words at 600
  erase[12] = 0x10;  // dwTotalStructureLength 16
  erase[0x100 + 2 * 5] = 0xA5;
  erase[600 + 2 * 40 + 1] = 0x80;
  struct Case {
    const char* name;
    DriveArrayLayout layout;
    std::size_t received;
    std::uint32_t limit;
    bool read;
    std::uint32_t entries;
    std::uint32_t flagged;  // the entry holding a non-zero word
  } cases[] = {
      {"128 physical drives", kEraseStatePhysicalWords, 1024, 128, true, 0, 0},
      {"129 physical drives", kEraseStatePhysicalWords, 1024, 129, true, 129, 5},
      {"32 logical drives", kEraseStateLogicalWords, 1024, 32, true, 0, 0},
      {"64 logical drives", kEraseStateLogicalWords, 1024, 64, true, 64, 40},
      {"64 logical drives, past the bytes received", kEraseStateLogicalWords, 700, 64, false, 0, 0},
  };
  for (const Case& c : cases) {
    DriveArrayView view;
    EXPECT_EQ(ReadDriveArrayView(c.layout, erase.data(), c.received, c.limit, view), c.read) << c.name;
    ASSERT_EQ(view.EntryCount(), c.entries) << c.name;
    EXPECT_EQ(view.bytes.size(), 2u * c.entries) << c.name;
    if (c.entries == 0) continue;
    const std::uint16_t word = static_cast<std::uint16_t>(view.bytes[2u * c.flagged] | view.bytes[2u * c.flagged + 1] << 8);
    EXPECT_NE(word, 0) << c.name;
  }
}

TEST(DriveMapViewsTest, ExtendedDriveMapTestLooksForTheController) {
  Handle root(new TestSchema::Root());
  Handle controller(new Schema::ArrayController("", 32, 256, "1"));
  root->AddChild(controller);
  Handle drive(new Schema::LogicalDrive(0, ""));
  controller->AddChild(drive);
  FilterExtendedDrivemapController filter;
  const Core::FilterReturn onDrive = filter.Apply(drive);
  EXPECT_FALSE(onDrive.IsAvailable());
  EXPECT_EQ(onDrive.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
            "ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED");
  EXPECT_FALSE(filter.Apply(controller).IsAvailable());

  _IDENTIFY_CONTROLLER identify{};
  identify.bMoreControllerFlags = 0x40;
  static_cast<Schema::ArrayController*>(controller.get())->UpdateIdentifyFlags(identify);
  const Core::FilterReturn onController = filter.Apply(controller);
  EXPECT_TRUE(onController.IsAvailable());
  EXPECT_FALSE(onController.HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"));
}

}  // namespace
