// Device attributes as the report shows them: table texts first, device
// references by the referenced device's name, sizes from block counts,
// one-based numbers, delays and percentages, and capitalised words.
#include "report/presenter/attribute_text.h"

#include <gtest/gtest.h>

#include "report/presenter/cyrn_presenter.h"
#include "report/presenter/device_references.h"
#include "report/presenter/tests/presenter_test_devices.h"

namespace {

using presenter_test::Handle;
using presenter_test::Make;
using VLKSDL_PRIVATE::CYRNPresenter;
using VLKSDL_PRIVATE::DeviceReference;

// Packs a name and a value into one attribute value, the form in which FormatAttribute finds both.
// The last check of the first test passes a bare value instead and expects an empty text.
Core::AttributeValue Named(const std::string& name, const Core::AttributeValue& value) {
  return Core::AttributeValue::Of(Common::pair<std::string, Core::AttributeValue>(name, value));
}

struct AttributeCase {
  const char* name;
  const char* value;
  const char* shown;
};

// The device type matters as well as the name: on this logical drive the total block count stays a
// plain number, while on a drive it becomes a size. The useable and free counts are taken as
// 512-byte blocks: 3145728 of them are 1.5 * 2^30 bytes, shown as "1 GiB" where the fraction is
// cut and as "1.5 GB" for free blocks, which carry a tenth even when it is 0.
TEST(AttributeTextTest, OnALogicalDriveWithoutBlockSize) {
  const Handle device = Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", {});
  // One-based numbers add 1 even to an empty text, and 2147483647 must become 2147483648, which a
  // signed 32-bit sum cannot hold. The delay "0" is Disabled but "00" is "00 min", so the text
  // decides and not the number. The counts that stay unconverted are 2^55: times 512 that is 2^64,
  // one more than the largest 64-bit value.
  const AttributeCase cases[] = {
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_CRITICAL", "Critical"},
      {"ATTR_NAME_ROTATIONAL_SPEED", "15000", "15000 RPM"},
      {"ATTR_NAME_DRIVE_NUMBER", "0", "1"},
      {"ATTR_NAME_DRIVE_NUMBER", "7", "8"},
      {"ATTR_NAME_DRIVE_NUMBER", "-1", "0"},
      {"ATTR_NAME_DRIVE_NUMBER", "", "1"},
      {"ATTR_NAME_BUS", "2147483647", "2147483648"},
      {"ATTR_NAME_HBA_PORT", "1", "2"},
      {"ATTR_NAME_SECTORS", "32", "32"},
      {"ATTR_NAME_USEABLE_BLOCKS", "2097152", "1 GiB"},
      {"ATTR_NAME_USEABLE_BLOCKS", "3145728", "1 GiB"},
      {"ATTR_NAME_USEABLE_BLOCKS", "1", "512"},
      {"ATTR_NAME_STRIPE_SIZE", "512", "256 KiB"},
      {"ATTR_NAME_FREE_BLOCKS", "3145728", "1.5 GB"},
      {"ATTR_NAME_FREE_BLOCKS", "2097152", "1.0 GB"},
      {"ATTR_NAME_FREE_BLOCKS", "1", "512.0"},
      {"ATTR_NAME_FREE_BLOCKS", "x", "0.0"},
      {"ATTR_NAME_TOTAL_BLOCKS", "244190646", "244190646"},  // not a drive: the plain number
      {"ATTR_NAME_MNP_DELAY", "0", "Disabled"},
      {"ATTR_NAME_MNP_DELAY", "60", "60 min"},
      {"ATTR_NAME_MNP_DELAY", "00", "00 min"},
      {"ATTR_NAME_CACHE_SIZE_TOTAL", "2097152", "1 GiB"},
      {"ATTR_NAME_CONTROLLER_MEMORY_SIZE", "1", "512"},
      {"ATTR_NAME_REBUILD_PERCENT_COMPLETE", "42.6", "43%"},
      {"ATTR_NAME_ERASE_PERCENT_COMPLETE", "x", "0%"},
      {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "12.345", "12.35%"},
      {"ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED", "", "0.00%"},
      {"ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", "Temporarily Disabled"},
      {"ATTR_NAME_SERIAL_NUMBER", "CVX4I0SHOWCS", "Cvx4i0showcs"},
      {"ATTR_NAME_SERIAL_NUMBER", "1234", "1234"},
      // Block counts whose byte count does not fit 64 bits keep their value.
      {"ATTR_NAME_USEABLE_BLOCKS", "36028797018963968", "36028797018963968"},
      {"ATTR_NAME_FREE_BLOCKS", "36028797018963968", "36028797018963968"},
      {"ATTR_NAME_CACHE_SIZE_READ", "36028797018963968", "36028797018963968"},
  };
  for (const AttributeCase& c : cases) {
    EXPECT_EQ(c.shown, CYRNPresenter::FormatAttribute(Named(c.name, c.value), device)) << c.name << " " << c.value;
  }
  EXPECT_EQ("", CYRNPresenter::FormatAttribute(Core::AttributeValue("ATTR_VALUE_STATUS_OK"), device));
}

// A drive's total is scaled by 1000 and by its own block size: 244190646 * 4096 is 1000204886016
// bytes, hence "1 TB". The drive without a block size counts in 512-byte blocks.
TEST(AttributeTextTest, DriveSizesByBlockSize) {
  const Handle drive4kn =
      Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", {{"ATTR_NAME_BLOCK_SIZE", "4096"}, {"ATTR_NAME_TOTAL_BLOCKS", "1"}});
  EXPECT_EQ("1 TB", CYRNPresenter::FormatAttribute(Named("ATTR_NAME_TOTAL_BLOCKS", "244190646"), drive4kn));
  // 2^52 blocks of 4096 bytes wrap 64 bits to 0: the count stays as it is.
  EXPECT_EQ("4503599627370496",
            CYRNPresenter::FormatAttribute(Named("ATTR_NAME_TOTAL_BLOCKS", "4503599627370496"), drive4kn));
  const Handle drive = Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", {});
  EXPECT_EQ("600 GB", CYRNPresenter::FormatAttribute(Named("ATTR_NAME_TOTAL_BLOCKS", "1171875000"), drive));
  // The type alone makes the difference here: the count that gives 600 GB on a physical drive
  // stays a plain number for an array.
  EXPECT_EQ("1171875000", VLKSDL_PRIVATE::FormatSizedAttributeValue("ATTR_NAME_TOTAL_BLOCKS", "1171875000",
                                                                    "ATTR_VALUE_TYPE_ARRAY", 512));
  // 2344225968 * 512 is 1200243695616 bytes. The tenth is written because it is not 0, unlike in
  // "1 TB" and "600 GB".
  EXPECT_EQ("1.2 TB", VLKSDL_PRIVATE::FormatSizedAttributeValue("ATTR_NAME_TOTAL_BLOCKS", "2344225968",
                                                                "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", 512));
}

// Two controllers hang under one root and the drive sits below the first, so the device passed
// along with the reference decides whether the drive is found.
TEST(AttributeTextTest, DeviceReferenceByName) {
  const Handle root = presenter_test::Root();
  const Handle controller = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                                 {{"ATTR_NAME_MARKETING_NAME", "Corvex C400i"}, {"ATTR_NAME_SLOT", "2"}}, root);
  const Handle array = Make("ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}}, controller);
  Make("ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       {{"ATTR_NAME_SERIAL_NUMBER", "S1"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "1"}},
       array);
  const Handle other = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_MARKETING_NAME", "Corvex C800e"}}, root);

  DeviceReference reference;
  // The serial number is all the reference carries; port, box and bay in the expected text come
  // from the drive it leads to.
  reference["ATTR_NAME_SERIAL_NUMBER"] = Core::AttributeValue("S1");
  const Core::AttributeValue association = Named("ATTR_NAME_ASSOCIATION", Core::AttributeValue::Of(reference));
  EXPECT_EQ("Physical Drive 1I:1:1", CYRNPresenter::FormatAttribute(association, array));
  // Seen from another controller the drive is not found: the value text.
  const std::string text = Core::AttributeValue::Of(reference).GetText();
  // The expected text is built from the reference's own text, so the check does not depend on how
  // a reference is spelled out.
  EXPECT_EQ(CYRNPresenter::FormatValue("ATTR_NAME_ASSOCIATION", text, ""),
            CYRNPresenter::FormatAttribute(association, other));
  // A value that holds no reference names the owning controller.
  EXPECT_EQ("Corvex C400i in slot 2", CYRNPresenter::FormatAttribute(Named("ATTR_NAME_ASSOCIATION", "x"), array));
}

}  // namespace
