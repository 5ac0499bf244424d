// The cache ratio texts the array-accelerator write reads, and the largest
// share of the cache it offers for writing.

#include <gtest/gtest.h>

#include <string>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "operations/config/write_manage_array_accelerator.h"
#include "command/tests/fake_controller.h"
#include "schema/array_controller.h"

namespace {

using Operations::WriteManageArrayAccelerator;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;

// A text counts as read only when a number follows the prefix and another follows the next
// underscore. The first is the read share and the second the write share, so 25_75 gives 25 and
// 75. The two need not add up to 100: the row with 75.5 sums to 100.5 and is still read.
TEST(CacheRatioTest, RatioTextsReadAsTwoSharesOrNotAtAll) {
  const struct {
    const char* text;
    bool read;
    // Compared only in rows that are read; the zeros in the refused rows are fillers.
    double readShare;
    double writeShare;
  } cases[] = {
      {"ATTR_VALUE_CACHE_RATIO_25_75", true, 25, 75},
      {"ATTR_VALUE_CACHE_RATIO_100_0", true, 100, 0},
      {"", false, 0, 0},  // an absent controller ratio
      {"ATTR_VALUE_CACHE_RATIO", false, 0, 0},
      {"ATTR_VALUE_CACHE_RATIO_", false, 0, 0},
      {"ATTR_VALUE_CACHE_RATIO_50", false, 0, 0},
      {"ATTR_VALUE_CACHE_RATIO_x_50", false, 0, 0},
      {"ATTR_VALUE_CACHE_RATIO_25_", false, 0, 0},
      // Each share is the number it begins with; the prefix is skipped
      // by its length.
      {"ATTR_VALUE_CACHE_RATIO_ 25%_75.5 write", true, 25, 75.5},
      {"ATTR_VALUE_OTHER_RATIO_50_50", true, 50, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects -1, so a parse that reports success without filling both shares fails the
    // comparisons below.
    double read = -1, write = -1;
    EXPECT_EQ(c.read, WriteManageArrayAccelerator::ParseCacheRatio(c.text, read, write));
    if (c.read) {
      EXPECT_EQ(c.readShare, read);
      EXPECT_EQ(c.writeShare, write);
    }
  }
}

// The expected share is (total - unbacked) / total * 100: 2048 with 512 unbacked leaves 1536,
// which is 75. For 1024 with 2048 unbacked the formula would give -100, and 0 is expected instead.
TEST(CacheRatioTest, UsableShareIsTheBackedPartOfAKnownTotal) {
  const struct {
    const char* total;
    const char* unbacked;
    // When enabled, this outranks the zero total, which alone would give 0.
    const char* noBattery;
    double percent;
  } cases[] = {
      {"2048", "0", nullptr, 100},
      {"2048", "512", nullptr, 75},
      {"0", "0", nullptr, 0},        // no total: nothing to divide by
      {nullptr, nullptr, nullptr, 0},
      {"1024", "2048", nullptr, 0},  // more unbacked than there is
      {"0", "0", "ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED", 100},
  };
  for (const auto& c : cases) {
    // A new controller for each row keeps attributes set by one row out of the next.
    Common::shared_ptr<Schema::ArrayController> handle(
        new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    Schema::ArrayController& controller = *handle;
    // A null column leaves its attribute unset, which is a different case from a stored "0".
    if (c.total) controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_CACHE_SIZE_TOTAL, c.total));
    if (c.unbacked) controller.SetAttribute(Core::Attribute(AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC, c.unbacked));
    if (c.noBattery) controller.SetAttribute(Core::Attribute(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, c.noBattery));
    EXPECT_EQ(c.percent, WriteManageArrayAccelerator::GetUsableCachePercent(controller))
        << (c.total ? c.total : "-") << " " << (c.unbacked ? c.unbacked : "-");
  }
}

}  // namespace
