// When the refresh of an array's logical drives is offered for want of
// transformation cache memory: every array controller at and below the
// array's controller must have it, not the nearest controller alone.
#include <gtest/gtest.h>

#include <string>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/mod_root.h"
#include "operations/diagnostic/write_refresh_logical_drives.h"
#include "schema/array.h"
#include "schema/array_controller.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
namespace AC = Interface::StorageMod::ArrayController;
namespace A = Interface::StorageMod::Array;

// Builds one device tree and runs the refresh operation's filter on its array for five pairs of
// cache sizes. The tree is shared by all the rows and only the two cache size attributes change
// between them, so each row sets both before it applies the filter.
constexpr char kSizeZero[] = "ATTR_VALUE_UNAVAILABLE_REASON_TRANSFORMATION_SIZE_ZERO";

// A null size removes the attribute, which keeps "no attribute" a separate case from a size of
// "0".
void SetCacheSize(Core::Device& device, const char* size) {
  if (size == nullptr)
    device.RemoveAttribute(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE);
  else
    device.SetAttribute(Core::Attribute(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE, size));
}

TEST(LogicalDriveRefreshFilterTest, EveryArrayControllerAtAndBelowTheOwnerNeedsCacheMemory) {
  qmvlk_test::FakeControllerScope scope;
  const Handle root = (new Schema::ModRoot())->GetSelf();
  const Handle controller(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "outer"));
  root->AddChild(controller);
  const Handle nested(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "nested"));
  controller->AddChild(nested);
  LogicalDriveMap logical(4);
  logical.Set(0);
  const Handle array(new Schema::Array(0, logical, PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                       PhysicalDriveMap(16), PhysicalDriveMap(16), Schema::Array::EntryList(), 0, 0));
  // The array is a sibling of the nested controller, not its child, so a walk from the array up to
  // the root would never meet the nested one.
  controller->AddChild(array);
  // The first row expects the refresh to be available with this status, so the refusals in the
  // other rows come from the cache sizes alone.
  array->SetAttribute(Core::Attribute(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE));

  const struct {
    const char* owner;   // the owning controller's cache size (null: none)
    const char* nested;  // the nested array controller's
    bool available;
  } cases[] = {
      {"1024", "512", true},
      {"1024", "0", false},
      {"1024", nullptr, false},
      {"0", "512", false},
      {nullptr, "512", false},
  };
  for (const auto& c : cases) {
    // A null size is shown as "-", since a string can't be built from a null pointer; the last row
    // reads "- / 512".
    SCOPED_TRACE(std::string(c.owner ? c.owner : "-") + " / " + (c.nested ? c.nested : "-"));
    SetCacheSize(*controller, c.owner);
    SetCacheSize(*nested, c.nested);
    Operations::WriteRefreshLogicalDrives refresh;
    const Core::FilterReturn filter = refresh.pFilter()->Apply(array);
    EXPECT_EQ(c.available, filter.IsAvailable());
    if (c.available) continue;
    // A zero size and a missing one, on either controller, must give the same reason, comment and
    // advice.
    EXPECT_EQ(kSizeZero, filter.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_EQ("There is no cache memory - ATTR_NAME_TRANSFORMATION_CACHE_SIZE = 0 or doesn't exist",
              filter.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
    EXPECT_EQ("Repair or add a cache board", filter.GetValueFor("ATTR_NAME_FIX_ADVICE"));
  }
}

}  // namespace
