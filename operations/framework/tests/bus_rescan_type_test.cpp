// The bus-rescan write of the module root: the three types and the two
// switches they set, the refused arguments, and the capability list that
// marks the type the switches stand at.

#include <string>

#include <gtest/gtest.h>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/framework/bus_rescan_type.h"

namespace {

namespace Root = Interface::StorageMod::ModRoot;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
using Operations::WriteBusRescanType;
using DevicePtr = Common::shared_ptr<Core::Device>;

// The two switches are reached through static functions and outlast each fixture, so what one test
// writes would be seen by the next. Write goes through the root's Perform, while Offered asks a
// fresh operation for its capabilities, so the list can only reflect the shared switches.
class BusRescanTypeTest : public ::testing::Test {
 protected:
  void SetUp() override { m_root = (new Schema::ModRoot())->GetSelf(); }
  // Puts both switches back on, the state the first expectations of the type test rely on whatever
  // ran before.
  void TearDown() override { WriteBusRescanType::SetRescanFlags(true, true); }

  // A null value leaves the argument out entirely, which is a different case from passing a text
  // that names no type.
  Core::OperationReturn Write(const char* value) {
    Common::shared_ptr<Core::DeviceOperation> operation(new WriteBusRescanType());
    if (value != nullptr)
      Core::SetExplicitArgument(*operation, Root::ATTR_NAME_BUS_RESCAN_TYPE, value);
    return m_root->Perform(operation);
  }

  // "value:D" / "value:C" / "value:DC" per offered value, in order.
  std::string Offered() {
    WriteBusRescanType operation;
    Common::shared_ptr<Core::Capability> root = operation.pCapabilities(m_root);
    std::string out;
    for (Core::Capability::Iterator p = root->Begin(); p != root->End(); ++p) {
      // A mismatch here is recorded without ending the helper, so the caller still gets the whole
      // text to compare.
      EXPECT_EQ((*p)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME), Root::ATTR_NAME_BUS_RESCAN_TYPE);
      for (Core::Capability::Iterator i = (*p)->Begin(); i != (*p)->End(); ++i) {
        if (!out.empty()) out += " ";
        out += (*i)->GetValueFor(Root::ATTR_NAME_BUS_RESCAN_TYPE) + ":";
        // D is added before C, so a value that is both default and current reads "DC", and one
        // that is neither ends at its colon.
        if ((*i)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE)) out += "D";
        if ((*i)->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE)) out += "C";
      }
    }
    return out;
  }

  DevicePtr m_root;
};

TEST_F(BusRescanTypeTest, EachTypeSetsBothSwitchesAndTheListMarksItCurrent) {
  EXPECT_TRUE(WriteBusRescanType::IsBusRescanEnabled());
  EXPECT_TRUE(WriteBusRescanType::IsDiscoveryRescanEnabled());
  EXPECT_EQ(Offered(),
            "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED: ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED:DC "
            "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED:");
  // The rows build on each other: the first turns both switches off, the second turns bus back on,
  // the third discovery, so each switch is seen moving both ways. C follows the written type while
  // D stays at ALL_ENABLED.
  const struct {
    const char* type;
    bool bus, discovery;
    const char* offered;
  } cases[] = {
      {Root::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, false, false,
       "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED:C ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED:D "
       "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED:"},
      {Root::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, true, false,
       "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED: ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED:D "
       "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED:C"},
      {Root::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, true, true,
       "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED: ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED:DC "
       "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_TRUE(Write(c.type).IsSuccess());
    EXPECT_EQ(WriteBusRescanType::IsBusRescanEnabled(), c.bus);
    EXPECT_EQ(WriteBusRescanType::IsDiscoveryRescanEnabled(), c.discovery);
    EXPECT_EQ(Offered(), c.offered);
  }
}

TEST_F(BusRescanTypeTest, AMissingOrUnknownTypeIsReportedAndChangesNothing) {
  // Starts from bus on and discovery off, which differs from the both-on state, so a refused write
  // that fell back to both on would show. The checks below mean nothing unless this write
  // succeeds, hence ASSERT.
  ASSERT_TRUE(Write(Root::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED).IsSuccess());
  const struct {
    const char* value;
    const char* status;
  } cases[] = {
      {nullptr, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING},
      {"ATTR_VALUE_BUS_RESCAN_TYPE_SOMETIMES", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID},
  };
  for (const auto& c : cases) {
    const Core::OperationReturn result = Write(c.value);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    // Both refusals must name the argument at fault, even when it was never passed.
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), Root::ATTR_NAME_BUS_RESCAN_TYPE);
    // Still the pair set before the loop, checked after each refusal so that the row that
    // disturbed it is the one that fails.
    EXPECT_TRUE(WriteBusRescanType::IsBusRescanEnabled());
    EXPECT_FALSE(WriteBusRescanType::IsDiscoveryRescanEnabled());
  }
}

}  // namespace
