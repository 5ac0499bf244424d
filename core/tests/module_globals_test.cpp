// The object model's process-wide state before any start-up code runs,
// and what the module start-up adds.

#include <string>

#include <gtest/gtest.h>

#include "core/attributes/nimbmod_event_source_tree_delta.h"
#include "core/device.h"
#include "core/device_event_publisher.h"
#include "core/event_source.h"
#include "core/mod_root.h"
#include "core/module.h"
#include "core/operation_context.h"

namespace {

// Runs first in its own program.
TEST(ModuleGlobals, NothingIsRegisteredOrHeldBeforeStartUp) {
  EXPECT_TRUE(DeviceOperationRegistry<Schema::ModRoot>::sm_operations.empty());
  EXPECT_TRUE(Core::EventSourceCreators().empty());
  // Unlocked: this thread takes and gives it back at once.
  ASSERT_TRUE(Core::Device::reenumMutex);
  EXPECT_EQ(Core::Device::reenumMutex->lock(), 0);
  EXPECT_EQ(Core::Device::reenumMutex->unlock(), 0);
  ASSERT_TRUE(Core::Device::sm_idleContext);
  EXPECT_EQ(Core::Device::sm_idleContext->GetPass(), Core::OperationContext::kTopDownPass);
  ASSERT_TRUE(Core::Device::sm_eventPublisher);
  EXPECT_EQ(Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID,
            "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID");

  bool off = false;
  Interface::NIMBMod::Initialize(off, off);
  Interface::NIMBMod::Initialize(off, off);
  Core::_EVENT_SOURCE_CREATOR* record = nullptr;
  ASSERT_TRUE(Core::FindEventSourceCreator(
      Interface::NIMBMod::EventSourceTreeDelta::EVENT_SOURCE_NIMBMOD_TREE_DELTA, &record));
  EXPECT_EQ(Core::EventSourceCreators().size(), 1u);
  EXPECT_EQ(record->useCount, 0);
  EXPECT_EQ(record->eventSource, nullptr);
}

}  // namespace
