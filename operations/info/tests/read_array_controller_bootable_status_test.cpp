// The bootable-status read against a boot-controller order set by hand:
// only the first record counts, slots and subsystem ids are read from text
// the C way, and a slot is compared by its low byte.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/filter.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/tests/test_schema.h"
#include "operations/info/read_array_controller_bootable_status.h"
#include "schema/array_controller.h"
#include "sim/tests/port_fixture.h"
#include "sysmod/boot_order.h"
#include "sysmod/legacy_ev_interface.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::SysMod::BootUtils;
typedef Common::shared_ptr<Core::Device> Handle;

// The boot order: records of an identifier (most significant byte first)
// and a slot.
void SetBootOrder(std::initializer_list<std::pair<std::uint32_t, std::uint8_t>> records) {
  BootUtils::Forget();
  int at = 0;
  for (const auto& [identifier, slot] : records) {
    std::uint8_t* record = BootUtils::m_records + at;
    for (int i = 0; i < 4; ++i) record[i] = static_cast<std::uint8_t>(identifier >> (24 - 8 * i));
    record[4] = slot;
    at += BootUtils::kRecordSize;
  }
  BootUtils::m_recordsLength = at;
  BootUtils::m_bRecordsValid = true;
}

TEST(ReadArrayControllerBootableStatus, TheFirstRecordNamesTheBootController) {
  constexpr std::uint32_t kId = 0x40011E5C;
  const std::string id = std::to_string(kId);
  const struct {
    const char* name;
    std::string slot, subsystemId;
    const char* family;
    bool second;  // the controller's record is second in the order
    bool boot;
  } cases[] = {
      {"first record", "2", id, nullptr, false, true},
      {"second record", "2", id, nullptr, true, false},
      {"other subsystem id", "2", "12345", nullptr, false, false},
      {"blanks, sign and trailing text", " +2x", "  " + id + "z", nullptr, false, true},
      {"slot 258 is slot 2 by its low byte", "258", id, nullptr, false, true},
      {"negative slot -254 is slot 2 by its low byte", "-254", id, nullptr, false, true},
      {"slot 259 is slot 3 by its low byte", "259", id, nullptr, false, false},
      {"slot with a family digit", "21", id, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO, false, true},
      {"one-character slot of that family", "2", id, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.second) {
      SetBootOrder({{0x12345678, 1}, {kId, 2}});
    } else {
      SetBootOrder({{kId, 2}});
    }
    Handle root(new TestSchema::Root());
    Handle controller(new Schema::ArrayController("address", 64, 128, "key"));
    root->AddChild(controller);
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SLOT, c.slot));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SUBSYSTEM_ID, c.subsystemId));
    if (c.family) controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, c.family));
    Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadArrayControllerBootableStatus());
    EXPECT_TRUE(controller->Perform(read).IsSuccess());
    EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_IS_BOOT_CONTROLLER),
              c.boot ? AC::ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE : AC::ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE);
  }
  // No order at all: nobody boots.
  SetBootOrder({});
  Handle root(new TestSchema::Root());
  Handle controller(new Schema::ArrayController("address", 64, 128, "key"));
  root->AddChild(controller);
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SLOT, "0"));
  controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SUBSYSTEM_ID, "0"));
  Common::shared_ptr<Core::DeviceOperation> read(new Operations::ReadArrayControllerBootableStatus());
  controller->Perform(read);
  EXPECT_EQ(controller->GetValueFor(AC::ATTR_NAME_IS_BOOT_CONTROLLER), AC::ATTR_VALUE_IS_BOOT_CONTROLLER_FALSE);
  BootUtils::Forget();
}

// The filter keeps the read from what is no controller, from a machine
// without the ROM's legacy variable interface, and from a controller whose
// slot or subsystem id is not known or that sits in a cabinet.
class BootableStatusFilterTest : public Sim::Testing::InstalledPortFixture {
 protected:
  ~BootableStatusFilterTest() override { Core::SysMod::g_legacyEVInterface.Release(); }

  void Machine(bool efi) {
    Core::SysMod::g_legacyEVInterface.Release();
    nlohmann::json rom = {{"efi", efi}, {"variables", nlohmann::json::array()}};
    if (!efi) rom["healthLibraryVersion"] = "3.0";
    const nlohmann::json topology = {{"name", "rom"}, {"controllers", nlohmann::json::array()}, {"systemRom", rom}};
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }
};

TEST_F(BootableStatusFilterTest, OnlyAControllerOfAKnownSlotOutsideACabinetOnALegacyMachine) {
  namespace Reason = Interface::NIMBMod::UnavailableOperationReason;
  const std::string kNotApplicable = Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
  const std::string kNoVariables =
      Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_EV_NOT_SUPPORTED;
  const struct {
    const char* name;
    bool efi;
    bool controller;
    const char* slot;         // null: absent
    const char* subsystemId;  // null: absent
    bool cabinet;
    std::string reason;  // "": available
  } cases[] = {
      {"a controller of a known slot", false, true, "2", "1073815132", false, ""},
      {"no controller", false, false, "2", "1073815132", false, kNotApplicable},
      {"no controller on an EFI machine", true, false, "2", "1073815132", false, kNotApplicable},
      {"EFI machine", true, true, "2", "1073815132", false, kNoVariables},
      {"slot unknown", false, true, AC::ATTR_VALUE_SLOT_UNKNOWN, "1073815132", false, kNotApplicable},
      {"no slot", false, true, nullptr, "1073815132", false, kNotApplicable},
      {"no subsystem id", false, true, "2", nullptr, false, kNotApplicable},
      {"in a cabinet", false, true, "2", "1073815132", true, kNotApplicable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Machine(c.efi);
    Handle root(new TestSchema::Root());
    Handle device(new Schema::ArrayController("address", 64, 128, "key"));
    root->AddChild(device);
    if (!c.controller)
      device->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY"));
    if (c.slot) device->SetAttribute(Core::Attribute(AC::ATTR_NAME_SLOT, c.slot));
    if (c.subsystemId) device->SetAttribute(Core::Attribute(AC::ATTR_NAME_SUBSYSTEM_ID, c.subsystemId));
    if (c.cabinet) device->SetAttribute(Core::Attribute(AC::ATTR_NAME_CABINET, "0"));
    const Core::FilterReturn verdict = Operations::ReadArrayControllerBootableStatus().pFilter()->Apply(device);
    EXPECT_EQ(verdict.IsAvailable(), c.reason.empty());
    EXPECT_EQ(verdict.GetValueFor(Reason::ATTR_NAME_UNAVAILABLE_REASON), c.reason);
  }
}

}  // namespace
