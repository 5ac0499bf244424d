// ControllerDisplay: the detailed display of one Corvex controller, the
// "show detail" form of CShowOp::ShowController.
//
// The display is a fixed run of sections, each a member here, in the order
// Print calls them: the name and opening notices; identity, status and
// firmware; settings, cache and batteries; enclosure cabling warnings, the
// NVRAM line, pairing, temperatures and ports; encryption; and the driver,
// PCI, mode, power and boot lines. A section prints only what the
// controller's stored attributes hold; nothing here asks the hardware.
//
// Two kinds of line: an attribute line (CShowOp::PrintAttributeLine, three
// blanks, label, display text), left out when the attribute is absent or
// its display text empty; and a composed line, three blanks and a text
// built here from raw attribute texts. Raw device texts are shown with
// their non-printable bytes replaced (ShowText::Printable).

#ifndef QMVLK_CLI_SHOW_CONTROLLER_DISPLAY_H_
#define QMVLK_CLI_SHOW_CONTROLLER_DISPLAY_H_

#include <string>

#include "cli/show/show_op.h"
#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace Cli::Show {

// "ATTR_VALUE_" + the part of name after "ATTR_NAME_" + "_TRUE": the true
// value of a flag attribute.
std::string FlagTrueValue(const std::string& name);

class ControllerDisplay {
 public:
  typedef Common::shared_ptr<Core::Device> DevicePtr;

  ControllerDisplay(CShowOp& show, const DevicePtr& controller);

  // The whole detailed display, from the name line to the boot volumes.
  void Print();

  // The sections, in display order.
  void PrintOpeningNotices();
  void PrintIdentityStatusAndFirmware();
  void PrintLogicalDriveSettings();
  void PrintRaidModeSettings();
  void PrintCacheLines();
  void PrintBatteryLines();
  void PrintHostBusAdapterPortLines();
  void PrintCablingWarnings();
  void PrintNvramStatusLine();
  void PrintPairingTemperaturesAndPorts();
  void PrintEncryptionLines();
  void PrintPlatformLines();

 private:
  // An attribute line of the controller (indent 1, width 0).
  void Line(const std::string& name, const std::string& label, const std::string& suffix = "\n");
  // An attribute line of another device.
  void LineOf(const DevicePtr& device, const std::string& name, const std::string& label);
  // An attribute line labelled with the display text of name and ": ".
  void MappedLine(const std::string& name);
  // Three blanks and text, as a line.
  void Composed(const std::string& text);
  // The controller's attribute name exists and its text is value.
  bool Is(const std::string& name, const std::string& value) const;
  // The controller's flag attribute name holds its true value.
  bool IsFlagTrue(const std::string& name) const;
  bool Has(const std::string& name) const;
  std::string Raw(const std::string& name) const;
  // Not in HBA mode: the mode flag off, and no switch to HBA mode pending.
  bool NotInHbaMode() const { return m_notInHbaMode; }
  bool RebootRequired();

  CShowOp& m_show;
  DevicePtr m_controller;
  CLIPrinter m_printer;
  // Worked out once for the whole display.
  bool m_hbaMode;
  bool m_hasLogicalDrives;
  // Asked once: nothing the display reads changes while it prints.
  bool m_hbaModePending;
  bool m_notInHbaMode;
  Common::list<DevicePtr> m_controllers;
  std::string m_nvramText;
};

}  // namespace Cli::Show

#endif  // QMVLK_CLI_SHOW_CONTROLLER_DISPLAY_H_
