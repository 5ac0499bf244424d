// CShowOp: the show operation of the command line, the object that "show",
// "show detail", "show config" and "ssdinfo" build once per command and run
// on every selected target.
//
// It is a CPerformOp whose Perform prints the target by its type and never
// hands a device operation back, so a show changes no configuration. The
// printers read what discovery and the information reads published on the
// tree. A few read for display first: the "ssdinfo" report re-enumerates
// its controller or adapter, the enclosure printer discovers the
// enclosure's processors and expanders and reads each processor, the
// enclosure-processor printer runs its reads (and re-enumerates the
// controller after a successful zoning read), and the logical-drive
// printer reads the SSD cache counters.
//
// Everything the printers share lives here: the option flags, the texts
// remembered from one target to the next (last device header, last group
// of the configuration tree, last enclosure heading), the header-once rule
// and the attribute line, the primitive through which almost every value is
// printed. Indentation is three blanks per level; a device's address line
// stands at level 2, its detail lines at level 3.
//
// The printers live in one file per kind of device (show_<thing>.cpp).
// A show operation is a plain value: copies carry the flags and remembered
// texts, and every copy prints to the same output.

#ifndef QMVLK_CLI_SHOW_SHOW_OP_H_
#define QMVLK_CLI_SHOW_SHOW_OP_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/facade/mfacade.h"
#include "cli/targets/perform_op.h"
#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/device_operation.h"

class CShowOp : public CPerformOp {
 public:
  // The flags in the order every creator passes them. detail: full records
  // instead of one-line listings. config: the "show config" tree (device
  // headers suppressed, drive lists indented as a tree). The next three are
  // tree state that the handlers pass as false, false, true. physicalView:
  // the "set view" setting is physical. ssdInfo: the "ssdinfo" listing
  // (drive printers leave out their headers). ssdSummary: "ssdinfo
  // summary" (counts go to the static counters). listing: several devices
  // listed below one another (blank line before each port, the
  // controller's predictive-spare note).
  CShowOp(bool detail, CLIPrinter& printer, bool config, bool logicalDriveGroupOpen, bool physicalDriveGroupOpen,
          bool arraySeparatorDone, bool physicalView, bool ssdInfo, bool ssdSummary, bool listing);
  CShowOp(const CShowOp& other);
  CShowOp& operator=(const CShowOp& other);
  ~CShowOp() override;

  // Prints device with the printer of its ATTR_NAME_TYPE, or the error
  // "Cannot show this device. Not supported by show command."; always
  // false: a show runs no operation.
  bool Perform(Common::shared_ptr<Core::Device> device, Common::shared_ptr<Core::DeviceOperation>& operation) override;

  // ---- Shared primitives -------------------------------------------------

  // header + "\n" the first time a header is asked for; "" when it is empty,
  // equals the last header printed, or the configuration tree is listed
  // (the remembered header then stays as it was).
  std::string GetDeviceHeader(const std::string& header);
  // Prints the device header of device (its display name) by the
  // header-once rule; the name is not made for the configuration tree.
  void PrintDeviceHeader(const Common::shared_ptr<Core::Device>& device);
  // Takes header as printed, so that the next printer does not repeat it.
  void SetLastHeader(const std::string& header) { m_sLastHeader = header; }
  // "\n" + the enclosure heading of device + "\n\n" when it differs from the
  // last one, else "".
  std::string GetEnclosureHeader(const Common::shared_ptr<Core::Device>& device);
  // One attribute line: indent (three blanks per level), label, each item of
  // the attribute's display text (a compound list), suffix, padded to width
  // (0: none). Nothing at all when the device lacks the attribute or its
  // display text is blank.
  void PrintAttributeLine(const Common::shared_ptr<Core::Device>& device, std::string_view attributeName,
                          std::string_view label, std::string_view suffix, int indentLevel, int width);
  // PrintAttributeLine labelled with the attribute's display name and ": ".
  // The label is looked up only for a line that is printed: most of the
  // attributes a drive's detail asks for are absent.
  void PrintMappedAttributeLine(const Common::shared_ptr<Core::Device>& device, std::string_view attributeName,
                                std::string_view suffix, int indentLevel, int width);

  // The heading of the drive group (array, unassigned, HBA drives, pending
  // HBA drives, 4K drives) that device opens, or "" when it continues the
  // group of the drive printed last. The search may rebind device.
  std::string GetConfigGroupHeading(Common::shared_ptr<Core::Device>& device);
  // The active and redundant paths of a multi-domain drive, or nothing.
  void PrintMultiDomainPaths(const Common::shared_ptr<Core::Device>& drive);
  // The SSD wear-out block of a drive (nothing for a hard disk).
  void PrintSSDWearInfo(const Common::shared_ptr<Core::Device>& drive);
  // The totals of "ssdinfo summary"; clears the static counters.
  void PrintSSDInfoSummary();
  // The operating-system disk names and mount points of a drive.
  void PrintOSDiskInfo(const Common::shared_ptr<Core::Device>& drive, int& indentLevel, const std::string& indent);

  // ---- Printers, by kind of device ---------------------------------------

  // A physical drive (also a 4K-block drive): its summary line or its
  // detail block. printGroupHeading: print the configuration group heading
  // before it (the logical view).
  void PrintPhysicalDrive(Common::shared_ptr<Core::Device> drive, bool printGroupHeading);
  // A logical drive: its summary line or its detail block.
  void PrintLogicalDrive(Common::shared_ptr<Core::Device> logicalDrive);
  // A drive behind a controller outside the family.
  void PrintNonCorvexDrive(Common::shared_ptr<Core::Device> drive);
  // A volume of an external storage array.
  void PrintRemoteVolume(Common::shared_ptr<Core::Device> volume);
  // A tape drive.
  void PrintTapeDrive(Common::shared_ptr<Core::Device> tapeDrive);
  // An array: its listing line or its detail block.
  void PrintArrayDetail(Common::shared_ptr<Core::Device> array);
  // A controller port.
  void PrintPort(Common::shared_ptr<Core::Device> port);
  // The line of a controller that has locked up.
  void PrintFailedControllerLine(Common::shared_ptr<Core::Device> controller);
  // "Primary Boot Volume: " or "Secondary Boot Volume: " of a controller;
  // attributeName is ATTR_NAME_BOOT_VOLUME_PRIMARY or _SECONDARY.
  void PrintBootVolumeLine(const Common::shared_ptr<Core::Device>& controller, const std::string& attributeName);
  void PrintBootVolume(const Common::shared_ptr<Core::Device>& controller, const std::string& attributeName) {
    PrintBootVolumeLine(controller, attributeName);
  }
  // An enclosure processor or an expander.
  void PrintSEPDetail(Common::shared_ptr<Core::Device> device);
  // A controller of the family.
  void ShowController(Common::shared_ptr<Core::Device> controller);
  // A host bus adapter outside the family.
  void ShowNonCorvexController(Common::shared_ptr<Core::Device> adapter);
  // A storage enclosure or drive cage, with what it holds.
  void ShowStorageEnclosure(Common::shared_ptr<Core::Device> enclosure);
  // The solid state drives of one controller or adapter for "ssdinfo";
  // driveType is ATTR_VALUE_TYPE_PHYSICAL_DRIVE or _PHYSICAL_DRIVE4KN.
  void ShowSSDInfo(Common::shared_ptr<Core::Device> device, const std::string& driveType);

  // The dispatcher's names of the printers above.
  void ShowPhysicalDrive(Common::shared_ptr<Core::Device> drive, bool logicalView) {
    PrintPhysicalDrive(drive, logicalView);
  }
  void ShowNonCorvexPhysicalDrive(Common::shared_ptr<Core::Device> drive) { PrintNonCorvexDrive(drive); }
  void ShowTapeDrive(Common::shared_ptr<Core::Device> drive) { PrintTapeDrive(drive); }
  void ShowLogicalDrive(Common::shared_ptr<Core::Device> drive) { PrintLogicalDrive(drive); }
  void ShowRemoteVolume(Common::shared_ptr<Core::Device> volume) { PrintRemoteVolume(volume); }
  void ShowArray(Common::shared_ptr<Core::Device> array) { PrintArrayDetail(array); }
  void ShowPort(Common::shared_ptr<Core::Device> port) { PrintPort(port); }
  void ShowFailedController(Common::shared_ptr<Core::Device> controller) { PrintFailedControllerLine(controller); }
  void ShowSEPOrExpander(Common::shared_ptr<Core::Device> device) { PrintSEPDetail(device); }

  // ---- State -------------------------------------------------------------

  // The target text of the plain "show" (array labels are compared with it).
  void SetTarget(const std::string& target) { m_sTarget = target; }
  const std::string& GetTarget() const { return m_sTarget; }
  const std::string& GetLastHeader() const { return m_sLastHeader; }
  const std::string& GetLastConfigGroup() const { return m_sLastConfigGroup; }
  void SetLastEnclosure(const std::string& text) { m_sLastEnclosure = text; }
  const std::string& GetLastEnclosure() const { return m_sLastEnclosure; }
  void SetDetail(bool detail) { m_bDetail = detail; }
  bool IsDetail() const { return m_bDetail; }
  bool IsConfig() const { return m_bConfig; }
  bool IsPhysicalView() const { return m_bPhysicalView; }
  bool IsSSDInfo() const { return m_bSSDInfo; }
  bool IsSSDSummary() const { return m_bSSDSummary; }
  bool IsListing() const { return m_bListing; }
  CLIPrinter& Printer() { return m_printer; }
  CMFacade& Facade() { return m_facade; }

  // The counters of "ssdinfo summary", shared by every show operation:
  // SSDs with a wear-out status, SSDs behind family controllers, SSDs
  // outside the family, and SSDs by interface. Cleared by the summary.
  static std::int32_t m_numSSDWearout_summary;
  static std::int32_t m_numSSDs_summary;
  static std::int32_t m_totalNonCXSSDs_summary;
  static std::int32_t m_totalSSDNVMe_summary;
  static std::int32_t m_totalSSDSATA_summary;
  static std::int32_t m_totalSSDSAS_summary;

 private:
  // The line of PrintAttributeLine for a display text already made;
  // nothing when it is empty.
  void PrintValueLine(const std::string& value, std::string_view label, std::string_view suffix, int indentLevel,
                      int width);
  // Parts of the detail blocks, in the order printed.
  void PrintPhysicalDriveSummary(const Common::shared_ptr<Core::Device>& drive);
  void PrintPhysicalDriveLocation(const Common::shared_ptr<Core::Device>& drive, int& level,
                                  const std::string& indent);
  void PrintPhysicalDriveStatus(const Common::shared_ptr<Core::Device>& drive, int level, const std::string& indent);
  void PrintPhysicalDriveIdentity(const Common::shared_ptr<Core::Device>& drive, int level,
                                  const std::string& indent);
  void PrintPhysicalDriveSecurity(const Common::shared_ptr<Core::Device>& drive, int& level,
                                  const std::string& indent);
  std::string LogicalDriveStatusText(const Common::shared_ptr<Core::Device>& logicalDrive, bool summary);
  void PrintLogicalDriveSummary(const Common::shared_ptr<Core::Device>& logicalDrive, const std::string& status);
  void PrintLogicalDriveGeometry(const Common::shared_ptr<Core::Device>& logicalDrive, int& level,
                                 const std::string& indent);
  void PrintLogicalDriveStatus(const Common::shared_ptr<Core::Device>& logicalDrive, int level,
                               const std::string& indent, const std::string& status);
  void PrintLogicalDriveVolume(const Common::shared_ptr<Core::Device>& logicalDrive, int& level,
                               const std::string& indent);
  void PrintLogicalDriveGroups(const Common::shared_ptr<Core::Device>& logicalDrive, int level,
                               const std::string& groupType, const std::string& label,
                               const std::string& numberAttribute);
  void PrintLogicalDriveCaching(const Common::shared_ptr<Core::Device>& logicalDrive, int level);

  std::string m_sTarget;
  CLIPrinter m_printer;
  CMFacade m_facade;
  std::string m_sLastHeader;
  std::string m_sLastConfigGroup;
  std::string m_sLastEnclosure;
  bool m_bDetail;
  bool m_bConfig;
  bool m_bLogicalDriveGroupOpen;
  bool m_bPhysicalDriveGroupOpen;
  bool m_bArraySeparatorDone;
  bool m_bPhysicalView;
  bool m_bSSDInfo;
  bool m_bSSDSummary;
  bool m_bListing;
};

#endif  // QMVLK_CLI_SHOW_SHOW_OP_H_
