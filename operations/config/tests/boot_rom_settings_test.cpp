// The boot controller order, the boot device order and the read-cache
// split written through the operations on a simulated machine's system
// ROM: what the ROM holds afterwards, and what is refused with the ROM
// left as it was.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <fstream>

#include "core/attributes/configmod_array_controller_boot.h"
#include "core/attributes/configmod_mod_root.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_set_boot_controller.h"
#include "operations/config/write_set_boot_device.h"
#include "operations/config/write_set_split_read_cache.h"
#include "schema/array_controller.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/boot_order.h"
#include "sysmod/legacy_ev_interface.h"

namespace {

using Core::DeviceOperation;
using nlohmann::json;
namespace AC = Interface::StorageMod::ArrayController;
namespace Boot = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
using Handle = Common::shared_ptr<Core::Device>;

// The same number that Machine gives the controller as decimal text, 1073815132, here as the eight
// hex digits a record holds.
constexpr char kSubsystemId[] = "40011E5C";
// As long as one record, eight bytes, so it takes up one place in the order.
constexpr char kMarker[] = "1E5CFFFF00000000";

// A record of the boot controller order: subsystem id, slot, bus,
// function and 1.
std::string Record(const char* id, int slot, int bus = 3, int function = 0) {
  // Eight hex digits and the terminator. Slot 1 on bus 5 with function 0 gives 01050001, so each
  // number must stay below 256 to keep its two digits.
  char tail[9];
  std::snprintf(tail, sizeof tail, "%02X%02X%02X01", slot, bus, function);
  return std::string(id) + tail;
}

// Upper case with the high half of each byte first, so the text compares directly with the
// constants and with Record.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

// Each test calls Machine to write a topology file and install it, performs operations on root or
// controller, and then reads the file again through Saved to see what reached the ROM.
class BootRomSettingsTest : public Sim::Testing::InstalledPortFixture {
 protected:
  // The masks and the boot state are global and outlive the test, so they are put back here;
  // otherwise a flag set by one test would change what the next one is offered.
  ~BootRomSettingsTest() override {
    Forget();
    Mask::m_EnableOfflineSupport = false;
    Mask::m_EnableExperimental = false;
  }

  void Forget() {
    Core::SysMod::BootUtils::Forget();
    Core::SysMod::BootOrder::Forget();
    Core::SysMod::g_legacyEVInterface.Release();
  }

  // A machine without EFI (or with) whose ROM holds variables, and a
  // controller in slot, with the subsystem id 0x40011E5C on bus 3.
  void Machine(const std::vector<json>& variables, bool efi = false, const std::string& slot = "0",
               const json& ipl = json()) {
    json rom = {{"efi", efi}, {"variables", json::array()}};
    for (const json& variable : variables) rom["variables"].push_back(variable);
    // Given only to the machine without EFI, the one whose variables are reached through the
    // legacy interface.
    if (!efi) rom["healthLibraryVersion"] = "3.0";
    // The position in this list is the number the boot order stores: 0 is the optical drive, 1 the
    // disk and 2 the network.
    rom["ipl"] = {{{"type", "0x03"}, {"description", "Optical"}},
                  {{"type", "0x02"}, {"description", "Disk"}},
                  {{"type", "0x80"}, {"description", "Network"}}};
    if (!ipl.is_null()) rom["ipl"] = ipl;
    json topology = {{"name", "rom"}, {"controllers", json::array()}, {"systemRom", rom}};
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is loaded below.
    std::ofstream(TopologyPath()) << topology.dump(2);
    // State kept from an earlier machine in the same test has to go before the new one is
    // installed, or the operations could still work on the old ROM.
    Forget();
    std::string error;
    // ASSERT_NE returns without a value, which is why Machine is void and fills the members
    // instead of returning the controller.
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    // A new tree for every call, so attributes that a test changed on the previous controller are
    // gone.
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController("address", 32, 128, "K"));
    root->AddChild(controller);
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SLOT, slot));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SUBSYSTEM_ID, std::to_string(0x40011E5Cu)));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_PCI_BUS, "3"));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_PCI_FUNCTION, "0"));
    controller->SetAttribute(Core::Attribute("ATTR_NAME_HAS_SPLITCACHE", "ATTR_VALUE_HAS_SPLITCACHE_TRUE"));
  }
  static json Variable(const char* name, const std::string& hex) { return {{"name", name}, {"attributes", 7}, {"data", hex}}; }

  // The variable as the topology file holds it, read back through the
  // loader: a save the next run could not load fails here.
  std::string Saved(const std::string& name) {
    // A variable that is absent gives empty text, and a file that fails to load gives a message,
    // so neither can pass for saved data.
    Sim::Topology topology;
    std::string error;
    if (!Sim::LoadTopologyFile(TopologyPath(), topology, error)) return "not loadable: " + error;
    const Sim::RomVariable* variable = topology.systemRom->Find(name);
    return variable == nullptr ? "" : Hex(variable->data);
  }

  // Takes over raw, so each call needs a new operation. The arguments are set before it is
  // performed, and leaving them out is how the tests produce a missing argument.
  Core::OperationReturn Perform(const Handle& device, DeviceOperation* raw,
                                const std::vector<std::pair<const char*, std::string>>& arguments = {}) {
    Common::shared_ptr<DeviceOperation> operation(raw);
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(*operation, name, value);
    return device->Perform(operation);
  }
  // Asks only the filter and performs nothing. Empty text means the operation is offered,
  // otherwise the reason is returned. It takes over raw as well.
  std::string Unavailable(DeviceOperation* raw, const Handle& device) {
    Common::shared_ptr<DeviceOperation> operation(raw);
    const Core::FilterReturn verdict = operation->pFilter()->Apply(device);
    return verdict.IsAvailable() ? "" : verdict.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON");
  }

  Handle root, controller;
};

// The record in slot 1 on bus 5 has the same subsystem id but is another controller, so the id
// alone must not count as a match. In the first two cases it ends third, behind the marker.
TEST_F(BootRomSettingsTest, TheControllerIsAddedAndMovedFirstWithTheMarkerKeptSecond) {
  struct Case {
    const char* label;
    std::string before;
    std::string after;
  } cases[] = {
      {"added, then moved first", Record(kSubsystemId, 1, 5) + kMarker,
       Record(kSubsystemId, 0) + kMarker + Record(kSubsystemId, 1, 5)},
      {"already listed third", Record(kSubsystemId, 1, 5) + kMarker + Record(kSubsystemId, 0),
       Record(kSubsystemId, 0) + kMarker + Record(kSubsystemId, 1, 5)},
      {"already first", Record(kSubsystemId, 0) + kMarker, Record(kSubsystemId, 0) + kMarker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case gets a fresh machine, so no order is carried over from the case before.
    Machine({Variable("TVHORD", c.before)});
    const Core::OperationReturn result = Perform(controller, new Operations::WriteSetBootController());
    EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    EXPECT_EQ(Saved("TVHORD"), c.after);
  }
}

TEST_F(BootRomSettingsTest, AFullOrderOrASlotNoRecordCanHoldChangesNothing) {
  std::string full;
  // Fills the order with 32 records of eight bytes, 256 bytes in all, none of which carries the id
  // of the test controller.
  for (int slot = 1; slot <= 32; ++slot) full += Record("1E5C4200", slot);
  Machine({Variable("TVHORD", full)});
  Core::OperationReturn result = Perform(controller, new Operations::WriteSetBootController());
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), "ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_ADD_FAILED");
  EXPECT_EQ(Saved("TVHORD"), full);

  // Slot 256 is not slot 0, whose record is listed.
  const std::string order = Record(kSubsystemId, 1, 5) + kMarker + Record(kSubsystemId, 0);
  // The low byte of 256 is 0, so cutting the slot to one byte would find the listed record of slot
  // 0 and move it to the front.
  Machine({Variable("TVHORD", order)}, false, "256");
  result = Perform(controller, new Operations::WriteSetBootController());
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  // Unlike a full order, this refusal also names the argument at fault.
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME), AC::ATTR_NAME_SLOT);
  EXPECT_EQ(Saved("TVHORD"), order);
}

// The subsystem id is read as a signed decimal (blanks, a sign, digits up
// to the first other character, none giving 0); a controller without a
// record and without a PCI function has none added.
TEST_F(BootRomSettingsTest, TheRecordAddedCarriesTheSubsystemIdAsRead) {
  // The record holds the id as 32 bits in two's complement, so -5 becomes FFFFFFFB. Text after the
  // digits is dropped, and 1073815132 comes out as 40011E5C again.
  struct Case {
    const char* id;
    bool function;
    const char* status;
    std::string after;  // the order afterwards (before: the marker alone)
  } cases[] = {
      {" -5", true, Ret::ATTR_VALUE_STATUS_SUCCESS, Record("FFFFFFFB", 0) + kMarker},
      {"+1073815132xyz", true, Ret::ATTR_VALUE_STATUS_SUCCESS, Record(kSubsystemId, 0) + kMarker},
      {"none", true, Ret::ATTR_VALUE_STATUS_SUCCESS, Record("00000000", 0) + kMarker},
      {"1073815132", false, "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE", kMarker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    Machine({Variable("TVHORD", kMarker)});
    // Has to follow Machine, which sets the usual id on a new controller.
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SUBSYSTEM_ID, c.id));
    if (!c.function) controller->RemoveAttribute(AC::ATTR_NAME_PCI_FUNCTION);
    const Core::OperationReturn result = Perform(controller, new Operations::WriteSetBootController());
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(Saved("TVHORD"), c.after);
  }
}

// Offered offline where the legacy interface reaches the order (probed the
// way the write goes), never on an EFI machine or online.
TEST_F(BootRomSettingsTest, TheBootControllerIsOfferedOfflineWhereTheOrderIsReached) {
  Machine({Variable("TVHORD", Record(kSubsystemId, 1, 5) + kMarker)});
  EXPECT_EQ(Unavailable(new Operations::WriteSetBootController(), controller),
            "ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE");
  // The machine is unchanged, so this flag alone makes the difference between the two answers.
  Mask::m_EnableOfflineSupport = true;
  EXPECT_EQ(Unavailable(new Operations::WriteSetBootController(), controller), "");
  // The offline flag is still on, so the refusal that follows comes from the EFI machine and not
  // from being online.
  Machine({Variable("TVHRRAC", std::string(80, '0'))}, true);
  EXPECT_EQ(Unavailable(new Operations::WriteSetBootController(), controller),
            "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
  // The operation refuses by itself too, for a caller that performs it without asking the filter.
  EXPECT_FALSE(Perform(controller, new Operations::WriteSetBootController()).IsSuccess());
}

// The boot device order, offered with the experimental flag: its
// capability lists the devices in order with the first current, and a
// device moves to the front with the others behind it in their order.
TEST_F(BootRomSettingsTest, ABootDeviceMovesToTheFrontOfTheOrder) {
  // Sixteen bytes, one device number each in boot order, with FF in the places not used.
  Machine({Variable("TVHIPL", "000102FFFFFFFFFFFFFFFFFFFFFFFFFF")});
  EXPECT_EQ(Unavailable(new Operations::WriteSetBootDevice(), root), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED");
  Mask::m_EnableExperimental = true;
  EXPECT_EQ(Unavailable(new Operations::WriteSetBootDevice(), root), "");
  Common::shared_ptr<DeviceOperation> listing(new Operations::WriteSetBootDevice());
  // Held by a handle of its own, so the capability stays alive after the list returned by
  // pCapabilities is gone.
  const Common::shared_ptr<Core::Capability> order = *listing->pCapabilities(root)->Begin();
  std::string names;
  for (auto it = order->Begin(); it != order->End(); ++it) {
    names += (*it)->GetValueFor("ATTR_NAME_BOOT_DEVICE_ORDER");
    if ((*it)->HasAttribute("ATTR_NAME_CURRENT_VALUE")) names += " (current)";
    names += "\n";
  }
  EXPECT_EQ(names,
            "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM (current)\nATTR_VALUE_BOOT_DEVICE_ORDER_HD\n"
            "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE\n");

  EXPECT_TRUE(Perform(root, new Operations::WriteSetBootDevice(),
                      {{Interface::ConfigMod::ModRoot::ATTR_NAME_BOOT_DEVICE_ORDER, "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE"}})
                  .IsSuccess());
  // Number 2 moves to the front while 0 and 1 keep their order behind it.
  EXPECT_EQ(Saved("TVHIPL"), "020001FFFFFFFFFFFFFFFFFFFFFFFFFF");
  EXPECT_EQ(Perform(root, new Operations::WriteSetBootDevice()).GetValueFor(Ret::ATTR_NAME_STATUS),
            Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
  // No device of this kind is in the machine's list, so the choice fails, and the order saved by
  // the earlier write must still be there.
  EXPECT_FALSE(Perform(root, new Operations::WriteSetBootDevice(),
                       {{Interface::ConfigMod::ModRoot::ATTR_NAME_BOOT_DEVICE_ORDER, "ATTR_VALUE_BOOT_DEVICE_ORDER_USB"}})
                   .IsSuccess());
  EXPECT_EQ(Saved("TVHIPL"), "020001FFFFFFFFFFFFFFFFFFFFFFFFFF");
}

// Two disks carry one name: the order offers it once, at the first
// disk's place and current when that is first, and choosing it moves the
// first of the two to the front.
TEST_F(BootRomSettingsTest, ADeviceNameListedTwiceIsOfferedOnceAndChoosesTheFirst) {
  // Numbers 1 and 2 are both disks and share one name in the offered order, though their
  // descriptions differ.
  const json ipl = {{{"type", "0x03"}, {"description", "Optical"}},
                    {{"type", "0x02"}, {"description", "Disk"}},
                    {{"type", "0x02"}, {"description", "Second disk"}}};
  Machine({Variable("TVHIPL", "010002FFFFFFFFFFFFFFFFFFFFFFFFFF")}, false, "0", ipl);
  Mask::m_EnableExperimental = true;
  // Makes a new operation on every call, so each listing shows the order as it stands after the
  // write before it.
  const auto listed = [this] {
    Common::shared_ptr<DeviceOperation> listing(new Operations::WriteSetBootDevice());
    const Common::shared_ptr<Core::Capability> order = *listing->pCapabilities(root)->Begin();
    std::string names;
    for (auto it = order->Begin(); it != order->End(); ++it) {
      names += (*it)->GetValueFor("ATTR_NAME_BOOT_DEVICE_ORDER");
      if ((*it)->HasAttribute("ATTR_NAME_CURRENT_VALUE")) names += " (current)";
      names += "\n";
    }
    return names;
  };
  EXPECT_EQ(listed(), "ATTR_VALUE_BOOT_DEVICE_ORDER_HD (current)\nATTR_VALUE_BOOT_DEVICE_ORDER_CDROM\n");
  const char* const name = Interface::ConfigMod::ModRoot::ATTR_NAME_BOOT_DEVICE_ORDER;
  // The last step starts from the order this write leaves, so a failure here ends the test.
  ASSERT_TRUE(Perform(root, new Operations::WriteSetBootDevice(), {{name, "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM"}})
                  .IsSuccess());
  EXPECT_EQ(Saved("TVHIPL"), "000102FFFFFFFFFFFFFFFFFFFFFFFFFF");
  EXPECT_EQ(listed(), "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM (current)\nATTR_VALUE_BOOT_DEVICE_ORDER_HD\n");
  ASSERT_TRUE(
      Perform(root, new Operations::WriteSetBootDevice(), {{name, "ATTR_VALUE_BOOT_DEVICE_ORDER_HD"}}).IsSuccess());
  // Disk 1 comes before disk 2 in the order 0, 1, 2, so it is the one that moves. Picking the
  // second disk would have given 020001.
  EXPECT_EQ(Saved("TVHIPL"), "010002FFFFFFFFFFFFFFFFFFFFFFFFFF");
}

// The split's capability marks the value of the byte the ROM holds
// current (none for a byte outside the table), 64 MB the default.
TEST_F(BootRomSettingsTest, TheReadCacheSplitOffersTheStoredByteAsCurrent) {
  // In the expected text d marks the default value and c the current one. The default stays at 64
  // MB whatever byte is stored, and 07 matches no value, so no c appears.
  const struct {
    const char* byte;
    const char* listed;
  } cases[] = {
      {"00", "ATTR_VALUE_TVHRAC_DISABLED:c ATTR_VALUE_TVHRAC_64MB:d ATTR_VALUE_TVHRAC_128MB:"},
      {"02", "ATTR_VALUE_TVHRAC_DISABLED: ATTR_VALUE_TVHRAC_64MB:d ATTR_VALUE_TVHRAC_128MB:c"},
      {"07", "ATTR_VALUE_TVHRAC_DISABLED: ATTR_VALUE_TVHRAC_64MB:d ATTR_VALUE_TVHRAC_128MB:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.byte);
    Machine({Variable("TVHRRAC", c.byte)});
    Common::shared_ptr<DeviceOperation> listing(new Operations::WriteSetSplitReadCache());
    const Common::shared_ptr<Core::Capability> split = *listing->pCapabilities(controller)->Begin();
    std::string listed;
    for (auto it = split->Begin(); it != split->End(); ++it) {
      if (!listed.empty()) listed += " ";
      // Both marks are tested separately, so a value that is default and current at once would
      // show as dc.
      listed += (*it)->GetValueFor(Boot::ATTR_NAME_TVHRAC) + ":" +
                ((*it)->HasAttribute("ATTR_NAME_DEFAULT_VALUE") ? "d" : "") +
                ((*it)->HasAttribute("ATTR_NAME_CURRENT_VALUE") ? "c" : "");
    }
    EXPECT_EQ(listed, c.listed);
  }
}

// The split is byte 0 of the EFI variable, whose other 39 bytes stay as
// they were, or the one byte the legacy interface keeps.
TEST_F(BootRomSettingsTest, TheReadCacheSplitChangesOnlyItsByte) {
  // The 39 bytes run from A1 to C7, all different and none zero, so a byte that was moved, cleared
  // or overwritten shows up in the comparison.
  std::string rest;
  for (int i = 1; i < 40; ++i) rest += Hex({static_cast<std::uint8_t>(0xA0 + i)});
  struct Case {
    const char* value;
    const char* byte;
  } cases[] = {{Boot::ATTR_VALUE_TVHRAC_128MB, "02"}, {Boot::ATTR_VALUE_TVHRAC_DISABLED, "00"},
               {Boot::ATTR_VALUE_TVHRAC_64MB, "01"}};
  for (const bool efi : {true, false}) {
    SCOPED_TRACE(efi ? "EFI" : "legacy");
    Machine({Variable("TVHRRAC", efi ? "01" + rest : "01")}, efi);
    // Set again on each pass; the filter would otherwise refuse the operation as not offline.
    Mask::m_EnableOfflineSupport = true;
    EXPECT_EQ(Unavailable(new Operations::WriteSetSplitReadCache(), controller), "");
    // The 64 MB case runs last, so 01 is the stored byte when the refused writes below are
    // checked.
    for (const Case& c : cases) {
      SCOPED_TRACE(c.value);
      EXPECT_TRUE(Perform(controller, new Operations::WriteSetSplitReadCache(), {{Boot::ATTR_NAME_TVHRAC, c.value}})
                      .IsSuccess());
      EXPECT_EQ(Saved("TVHRRAC"), efi ? c.byte + rest : c.byte);
    }
    // Differs from a valid value only in the case of its last two letters, which shows that values
    // are compared exactly.
    const Core::OperationReturn refused =
        Perform(controller, new Operations::WriteSetSplitReadCache(), {{Boot::ATTR_NAME_TVHRAC, "ATTR_VALUE_TVHRAC_64mb"}});
    EXPECT_EQ(refused.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
    EXPECT_FALSE(refused.HasAttribute(Ret::ATTR_NAME_ARGUMENT_NAME)) << "a refused value names no argument";
    EXPECT_EQ(Saved("TVHRRAC"), efi ? "01" + rest : "01");
    // A missing value gets a status of its own, apart from an invalid one, and names no argument
    // either.
    const Core::OperationReturn missing = Perform(controller, new Operations::WriteSetSplitReadCache());
    EXPECT_EQ(missing.GetValueFor(Ret::ATTR_NAME_STATUS), Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING);
    EXPECT_FALSE(missing.HasAttribute(Ret::ATTR_NAME_ARGUMENT_NAME));
  }
  // The machine of the last pass is still installed, so only the flag has changed since the
  // operation was offered.
  Mask::m_EnableOfflineSupport = false;
  EXPECT_EQ(Unavailable(new Operations::WriteSetSplitReadCache(), controller),
            "ATTR_VALUE_UNAVAILABLE_REASON_NOT_OFFLINE");
}

}  // namespace
