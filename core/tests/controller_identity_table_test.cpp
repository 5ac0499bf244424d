/*
 * Checks how a controller is named from its board id and PCI id, both passed as decimal text, and
 * which firmware family belongs to a name. A matching PCI row wins over the board table; if
 * neither has a row the name is empty, or the generic one while a global switch is on. The switch
 * is static state shared by the tests, so the one that sets it also clears it. The last test holds
 * the model and PCI tables against each other.
 */
#include "core/controller_identity_table.h"

#include <gtest/gtest.h>

#include <set>

#include "core/attributes/storagemod_array_controller_models.h"
#include "core/global_capability_mask.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using Core::SysMod::ControllerModels;

// The lookup expects decimal digits, while the cases are easier to read in hexadecimal: 0x1E5C4001
// is passed as "509362177".
std::string Decimal(std::uint32_t value) { return std::to_string(value); }

TEST(ControllerIdentityTable, LookupRules) {
  // Each id packs two 16-bit halves, the vendor above and the number below: 0x1E5C0920 is vendor
  // 0x1E5C with device 0x0920. An empty name means that nothing was found.
  struct Case {
    const char* what;
    std::string board;
    std::string pci;
    const char* name;
  };
  // Board 0x1E5C9001 shows the order of the tables: PCI id 0x1E5C0920 makes it T920, 0x1E5C0931
  // makes it T930, and the unlisted 0x1E5C0999 leaves it the TORVIK name of its board row. Board
  // 0x1E5C9002 has no board row, so a PCI id that misses there ends in an empty name.
  const Case cases[] = {
      {"simulated C400i", Decimal(0x1E5C4001), Decimal(0x1E5C0400), AC::ATTR_VALUE_CONTROLLER_NAME_C400I},
      {"simulated C800e", Decimal(0x1E5C8001), Decimal(0x1E5C0800), AC::ATTR_VALUE_CONTROLLER_NAME_C800E},
      {"PCI row wins over the board id", Decimal(0x1E5C9001), Decimal(0x1E5C0920), AC::ATTR_VALUE_CONTROLLER_NAME_T920},
      {"second PCI row of one model", Decimal(0x1E5C9001), Decimal(0x1E5C0931), AC::ATTR_VALUE_CONTROLLER_NAME_T930},
      {"known board, unlisted PCI id", Decimal(0x1E5C9001), Decimal(0x1E5C0999), AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK},
      {"board only in the PCI table", Decimal(0x1E5C9002), Decimal(0x1E5C0940), AC::ATTR_VALUE_CONTROLLER_NAME_T940},
      // A PCI row matches on all four halves; any one that differs leaves
      // the board table to name the controller.
      {"PCI row of another board number", Decimal(0x1E5C9101), Decimal(0x1E5C0920),
       AC::ATTR_VALUE_CONTROLLER_NAME_T910},
      {"PCI row of another PCI vendor", Decimal(0x1E5C9001), Decimal(0x12340920),
       AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK},
      {"PCI row of another board vendor", Decimal(0x12349002), Decimal(0x1E5C0940), ""},
      {"PCI row of another PCI device", Decimal(0x1E5C9002), Decimal(0x1E5C0941), ""},
      {"board id listed twice: the later row", Decimal(0x1E5C1002), "", AC::ATTR_VALUE_CONTROLLER_NAME_C110},
      {"hexadecimal text finds nothing", "1E5C4001", "", ""},
      {"unknown board", Decimal(0x12345678), Decimal(0x1E5C0400), ""},
      {"empty board id", "", "", ""},
  };
  // The cases that expect an empty name hold only while generic support is off.
  for (const Case& c : cases) EXPECT_EQ(LookupControllerIdentity(c.board, c.pci), c.name) << c.what;
}

TEST(ControllerIdentityTable, GenericControllersAreNamedOnlyWhenSupported) {
  Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = true;
  EXPECT_EQ(LookupControllerIdentity(Decimal(0x12345678), ""), AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC);
  EXPECT_EQ(LookupControllerIdentity("", ""), AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC);
  // The generic name is a last resort: a board that is listed keeps its own name.
  EXPECT_EQ(LookupControllerIdentity(Decimal(0x1E5C4001), ""), AC::ATTR_VALUE_CONTROLLER_NAME_C400I);
  // Cleared by hand, or LookupRules would get generic names if it ran later. The checks above do
  // not leave the test on failure, so this line is still reached.
  Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableGenericControllerSupport = false;
  EXPECT_EQ(LookupControllerIdentity(Decimal(0x12345678), ""), "");
}

TEST(ControllerIdentityTable, FirmwareFamilies) {
  EXPECT_EQ(GetFirmwareFamilyForControllerName(AC::ATTR_VALUE_CONTROLLER_NAME_C400I),
            AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT);
  EXPECT_EQ(GetFirmwareFamilyForControllerName(AC::ATTR_VALUE_CONTROLLER_NAME_T940),
            AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK);
  EXPECT_EQ(GetFirmwareFamilyForControllerName(AC::ATTR_VALUE_CONTROLLER_NAME_H240),
            AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA);
  EXPECT_EQ(GetFirmwareFamilyForControllerName(AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC),
            AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN);
  // A name without a model has an empty family, unlike the generic controller, whose family is the
  // explicit unknown value.
  EXPECT_EQ(GetFirmwareFamilyForControllerName(""), "");
  EXPECT_EQ(GetFirmwareFamilyForControllerName("ATTR_VALUE_CONTROLLER_NAME_NONE"), "");
}

// One row per model: every name once, every model named by the family,
// and every PCI row naming a model of the table with that model's family.
TEST(ControllerIdentityTable, OneRowPerModel) {
  std::set<std::string> names;
  for (const auto& model : ControllerModels()) {
    // The second half of the insert result is false when the name was already in the set, which
    // exposes a duplicate.
    EXPECT_TRUE(names.insert(model.controllerName).second) << model.controllerName;
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(std::string(model.modelName).rfind("Corvex ", 0), 0u) << model.modelName;
    // Comparing addresses shows that the search returns this very row and not another of the same
    // name.
    EXPECT_EQ(Core::SysMod::FindControllerModel(model.controllerName), &model);
  }
  // A row with boardIdHigh of 0 ends the table, so no real entry may use 0 there.
  for (auto* row = Core::SysMod::PciControllerIdentityTable(); row->boardIdHigh != 0; ++row) {
    const auto* model = Core::SysMod::FindControllerModel(row->controllerName);
    // This has to stop the test on failure, since the next line dereferences the model.
    ASSERT_NE(model, nullptr) << row->controllerName;
    // The family is stored in both tables, so a change in one must be made in the other as well.
    EXPECT_STREQ(model->firmwareFamily, row->firmwareFamily);
  }
  EXPECT_EQ(Core::SysMod::FindControllerModel("unknown"), nullptr);
}

}  // namespace
