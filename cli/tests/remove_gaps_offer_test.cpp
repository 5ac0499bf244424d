// When the started application offers closing an array's gaps, on the
// discovered tree of the transformation lab: an array whose logical drives
// leave gaps is offered; one in order is told it has none, one without a
// status that its status is not OK, one without logical drives nothing
// more than that it is unavailable.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "operations/config/write_remove_array_gaps.h"
#include "sal/sal_globals.h"
#include "schema/array.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;

class RemoveGapsOfferTest : public SimulatedAppTest {
 protected:
  RemoveGapsOfferTest() : SimulatedAppTest("transform-lab.json") {}

  // Array B of the controller in slot 0, which nothing transforms.
  Handle ArrayB() {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_ARRAY_LABEL", "B"));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
};

TEST_F(RemoveGapsOfferTest, TheOfferFollowsTheArraysStatusAndDrives) {
  const struct {
    const char* status;  // nullptr: no status attribute
    bool emptyMap;
    bool available;
    const char* reason;
  } cases[] = {
      {"ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", false, true, ""},
      {"ATTR_VALUE_STATUS_OK", false, false, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_NO_GAPS"},
      {nullptr, false, false, "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK"},
      {"ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS", true, false, "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status ? c.status : "(no status)");
    DiscoverDevicesAnew();
    RunCommand("controller slot=0 show config");
    const Handle array = ArrayB();
    ASSERT_TRUE(array);
    if (c.status) {
      array->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", c.status));
    } else {
      array->RemoveAttribute("ATTR_NAME_STATUS");
    }
    if (c.emptyMap) {
      auto* schemaArray = dynamic_cast<Schema::Array*>(array.get());
      ASSERT_NE(nullptr, schemaArray);
      LogicalDriveMap& map = schemaArray->GetLogicalDriveMap();
      for (std::uint32_t n = 0; n < map.GetCapacity(); ++n) map.Clear(n);
    }
    Operations::WriteRemoveArrayGaps operation;
    const Core::FilterReturn verdict = operation.pFilter()->Apply(array);
    EXPECT_EQ(c.available, verdict.IsAvailable());
    EXPECT_EQ(c.reason, verdict.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  }
}

}  // namespace
