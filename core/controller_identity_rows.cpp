// The rows of the controller identity table: the Corvex models and the
// board and PCI ids that name them. Product data only; the lookups are in
// controller_identity_table.cpp.
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/controller_identity_table.h"

namespace Core::SysMod {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// Board id of a Corvex board: the family's PCI vendor id above the board
// number.
constexpr std::uint32_t kCorvexVendor = 0x1E5C;
constexpr std::uint32_t Board(std::uint32_t number) {
  return (kCorvexVendor << 16) | number;
}

}  // namespace

std::span<const ControllerModel> ControllerModels() {
  // Built on first use, after the name constants exist.
  static const ControllerModel kModels[] = {
      // controller name, model name, firmware family, board ids, whether
      // firmware 2.04 must be upgraded
      {AC::ATTR_VALUE_CONTROLLER_NAME_C100, "Corvex C100",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS,
       {Board(0x1001), Board(0x1002), 0}},
      // Took over the second C100 board.
      {AC::ATTR_VALUE_CONTROLLER_NAME_C110, "Corvex C110",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS,
       {Board(0x1002), Board(0x1101), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C200I, "Corvex C200i",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR,
       {Board(0x2001), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C220I, "Corvex C220i",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR,
       {Board(0x2201), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C240E, "Corvex C240e",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR,
       {Board(0x2401), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C400I, "Corvex C400i",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT,
       {Board(0x4001), 0}, true},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C420I, "Corvex C420i",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT,
       {Board(0x4201), 0}, true},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C440E, "Corvex C440e",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT,
       {Board(0x4401), 0}, true},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C460M, "Corvex C460m",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR,
       {Board(0x4601), Board(0x4602), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C800E, "Corvex C800e",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
       {Board(0x8001), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C820E, "Corvex C820e",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELTROS,
       {Board(0x8201), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C840I, "Corvex C840i",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
       {Board(0x8401), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C1600, "Corvex C1600",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA,
       {Board(0x1601), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_C1620, "Corvex C1620",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA,
       {Board(0x1621), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_CORMIX, "Corvex C50",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_CORMIX,
       {Board(0x0501), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_KESTO, "Corvex K300",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO,
       {Board(0x3001), Board(0x3002), 0}},
      // The T900 series shares one board; the PCI identity table names its
      // members, the board alone names the series.
      {AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK, "Corvex T900",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
       {Board(0x9001), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_T910, "Corvex T910",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
       {Board(0x9101), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_T920, "Corvex T920",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
       {Board(0x9201), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_T930, "Corvex T930",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
       {Board(0x9301), 0}},
      // Named only through its PCI id.
      {AC::ATTR_VALUE_CONTROLLER_NAME_T940, "Corvex T940",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
       {0}},
      // The series' boards on the storage stacks of other chips: named by
      // no board or PCI id, they carry a model name all the same.
      {AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK_LSI, "Corvex T901",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
       {0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK_AHCI, "Corvex T902",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK,
       {0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_H240, "Corvex H240",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA,
       {Board(0xA241), 0}},
      {AC::ATTR_VALUE_CONTROLLER_NAME_H480, "Corvex H480",
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA,
       {Board(0xA481), 0}},
  };
  return kModels;
}

// `gPciControllerIdentityTable`, made on first use from the name constants.
const PciControllerIdentity* PciControllerIdentityTable() {
  static const PciControllerIdentity kRows[] = {
      {kCorvexVendor, kCorvexVendor, 0x0910, 0x9001,
       AC::ATTR_VALUE_CONTROLLER_NAME_T910,
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK},
      {kCorvexVendor, kCorvexVendor, 0x0920, 0x9001,
       AC::ATTR_VALUE_CONTROLLER_NAME_T920,
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK},
      {kCorvexVendor, kCorvexVendor, 0x0930, 0x9001,
       AC::ATTR_VALUE_CONTROLLER_NAME_T930,
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK},
      // A second board revision of the T930.
      {kCorvexVendor, kCorvexVendor, 0x0931, 0x9001,
       AC::ATTR_VALUE_CONTROLLER_NAME_T930,
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK},
      {kCorvexVendor, kCorvexVendor, 0x0940, 0x9002,
       AC::ATTR_VALUE_CONTROLLER_NAME_T940,
       AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK},
      {0, 0, 0, 0, "", ""},
  };
  return kRows;
}

}  // namespace Core::SysMod
