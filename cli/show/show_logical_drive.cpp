// The logical-drive printer: one summary line per logical drive, or the
// detail block (identity and geometry, status and parity initialization,
// erase, operating-system disks, notices, member drives, caching with the
// SSD cache statistics, acceleration and encryption).
#include <string>

#include "cli/show/show_op.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/value_helpers.h"
#include "cli/show/show_text.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_logical_drive.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "core/offered_operation.h"

namespace {

namespace NDev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace DLD = Interface::DiagnosticMod::LogicalDrive;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace MG = Interface::StorageMod::MirrorGroup;
namespace PG = Interface::StorageMod::ParityGroup;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SV = Interface::StorageMod::StorageVolume;

// Indents the lines that PrintLogicalDriveCaching puts together by hand, since that method
// receives a level but no ready-made indent.
const char kNineBlanks[] = "         ";

// The attribute name itself is the key for the label text, so a new attribute printed this way
// needs an entry in the string mapper.
std::string MappedLabel(const char* name) { return MapString(name) + ": "; }

// The display text of a logical drive's attribute for the status text:
// formatted with no device type, so percentages keep their own decimals.
std::string StatusPiece(const Common::shared_ptr<Core::Device>& logicalDrive, const char* name) {
  return ShowText::DisplayValueOf(name, logicalDrive->GetValueFor(name));
}

}  // namespace

// Picks one text by priority: expansion or encryption migration, then a running rekey, then
// recovery, then the plain status. In the summary an erase in progress is shown by the erase
// status. The detail form keeps the plain status here, because PrintLogicalDriveStatus prints the
// erase status on a line of its own.
std::string CShowOp::LogicalDriveStatusText(const Common::shared_ptr<Core::Device>& logicalDrive, bool summary) {
  const std::string status = logicalDrive->GetValueFor(LD::ATTR_NAME_STATUS);
  // A status not read leaves the text empty: the summary ends in
  // "RAID 1, )" and the detail prints "Status: " alone, while the error
  // after the listing names the failed read and the command fails.
  const std::string base = summary && status == LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS
                               ? StatusPiece(logicalDrive, LD::ATTR_NAME_ERASE_STATUS)
                               : StatusPiece(logicalDrive, LD::ATTR_NAME_STATUS);
  // Both statuses report their progress through the expand percentage. The returned text replaces
  // the plain status instead of extending it.
  if (status == LD::ATTR_VALUE_STATUS_EXPANDING || status == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION) {
    // The status alone does not tell which work is going on. The encode flag selects the
    // encryption wording, and without it the drive is described as transforming.
    const std::string action =
        logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING,
                                        LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING_TRUE)
            ? MapString(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING)
            : MapString(LD::ATTR_VALUE_STATUS_TRANSFORMING);
    return action + ", " + StatusPiece(logicalDrive, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE) + " complete";
  }
  // This flag is tested whatever the status is, so a recovering drive with a rekey running shows
  // the rekey and not the rebuild. The progress comes from the expand percentage here too.
  if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
                                      LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING_TRUE)) {
    return MapString(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING) + ", " +
           StatusPiece(logicalDrive, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE) + " complete";
  }
  // Recovery keeps the status text and appends the rebuild percentage, unlike the two cases above,
  // which replace it.
  if (status == LD::ATTR_VALUE_STATUS_RECOVERING) {
    return base + ", " + StatusPiece(logicalDrive, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE) + " complete";
  }
  return base;
}

// Prints one logical drive in summary or detail form. The status text is worked out once and
// handed to whichever form is printed. A null handle is ignored and prints nothing, not even a
// header.
void CShowOp::PrintLogicalDrive(Common::shared_ptr<Core::Device> logicalDrive) {
  if (!logicalDrive) return;
  int level = 2;
  PrintDeviceHeader(logicalDrive);
  const std::string status = LogicalDriveStatusText(logicalDrive, !m_bDetail);
  // In the configuration listing a blank line separates the logical drives from what came before.
  // The flag is set with the first drive and not cleared here, so the next drives follow without a
  // gap while it stays set.
  if (m_bConfig && !m_bLogicalDriveGroupOpen) {
    m_printer.PrintLine("");
    m_bLogicalDriveGroupOpen = true;
  }
  // Taken while level is still 2, so it is the indent for level 3. PrintLogicalDriveGeometry later
  // raises level to 3, and lines built with this indent go with those printed at that level.
  // Computing it after that call would indent one step too far.
  const std::string indent = ShowText::Indent(level + 1);
  // The heading call gets a handle of its own, so whatever it does with that handle, logicalDrive
  // still names the drive for the rest of this method.
  Common::shared_ptr<Core::Device> walk = logicalDrive;
  m_printer.Print(GetConfigGroupHeading(walk));
  // In the physical view the remembered enclosure is dropped at each logical drive, so it does not
  // carry over from the previous one.
  if (m_bPhysicalView) m_sLastEnclosure = "";
  // The parity initialization messages stand above the drive in both forms, wrapped at 79 columns.
  // A running initialization and a queued one are different values of the same status, so at most
  // one message appears.
  if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS)) {
    m_printer.PrintLine(WrapText(std::string("\n").append(MapString("STR_MSG_LD_RPI_IN_PROGRESS")), "", 79));
  } else if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_QUEUED)) {
    m_printer.PrintLine(WrapText(std::string("\n").append(MapString("STR_MSG_LD_PARITY_RPI_QUEUED")), "", 79));
  }
  if (!m_bDetail) {
    PrintLogicalDriveSummary(logicalDrive, status);
    return;
  }
  // Geometry has to run first: it takes level by reference and leaves it at 3, and the three
  // sections after it print at that level.
  PrintLogicalDriveGeometry(logicalDrive, level, indent);
  PrintLogicalDriveStatus(logicalDrive, level, indent, status);
  PrintLogicalDriveVolume(logicalDrive, level, indent);
  PrintLogicalDriveCaching(logicalDrive, level);
}

// Joins the parts into a single line. The size opens the bracket and the tail closes it, so drive
// 1 with RAID 1 and status OK reads as "logicaldrive 1 (", its size, then ", RAID 1, OK)". None of
// the attribute calls may end the line, which is why their suffixes are empty.
void CShowOp::PrintLogicalDriveSummary(const Common::shared_ptr<Core::Device>& logicalDrive,
                                       const std::string& status) {
  CLIPrinter::Batch batch(m_printer);  // one write for the line
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_DRIVE_NUMBER, "      logicaldrive ", "", 0, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_USEABLE_BLOCKS, " (", "", 0, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_RAID, ", RAID ", "", 0, 0);
  std::string tail = ", " + status;
  // The two roles in SSD caching are marked differently: the drive that is cached gets a plain
  // word, while the drive that serves as cache names the primary drive it belongs to. That number
  // goes through IncrementNumberString, as it does in the detail form, so both forms show the same
  // number.
  if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
    tail += ", cached";
  } else if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION,
                                             LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
    tail += ", " + MapString(LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN) + " " +
            IncrementNumberString(logicalDrive->GetValueFor(LD::ATTR_NAME_PRIMARY_LUN));
  }
  // An orphaned split mirror backup is marked in the same way as one that is not orphaned. Only
  // the detail form prints the drive type that tells them apart.
  if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                      LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP) ||
      logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE,
                                      LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN)) {
    tail += ", Backup";
  }
  m_printer.PrintLine(tail + ")");
}

// Prints the drive number at the incoming level as the title of the block, then raises level for
// the lines beneath it. The caller sees the change, because level is a reference.
void CShowOp::PrintLogicalDriveGeometry(const Common::shared_ptr<Core::Device>& logicalDrive, int& level,
                                        const std::string& indent) {
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_DRIVE_NUMBER, "Logical Drive: ", "\n", level, 0);
  level = 3;
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_USEABLE_BLOCKS, "Size: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_RAID, "Fault Tolerance: ", "\n", level, 0);
  const std::string raid = logicalDrive->GetValueFor(LD::ATTR_NAME_RAID);
  std::uint32_t parityGroups = 0;
  // Only RAID 50 and 60 read the group count. At other levels parityGroups stays 0, which the
  // stripe calculation below accepts because it asks for groups at these two levels only.
  if (raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60) {
    parityGroups = static_cast<std::uint32_t>(
        Common::StringToNumber(logicalDrive->GetValueFor(LD::ATTR_NAME_PARITY_GROUP_COUNT)));
    PrintAttributeLine(logicalDrive, LD::ATTR_NAME_PARITY_GROUP_COUNT, "Number of Parity Groups: ", "\n", level, 0);
  }
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_HEADS, "Heads: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_SECTORS, "Sectors Per Track: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_CYLINDERS, "Cylinders: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_STRIPE_SIZE, "Strip Size: ", "\n", level, 0);
  if (logicalDrive->HasAttribute(LD::ATTR_NAME_STRIPE_SIZE) && logicalDrive->HasAttribute(LD::ATTR_NAME_RAID)) {
    // Left out where no stripe can be computed: a parent that is no array
    // with data drives (the count is -1, or 0, where every level would
    // print "0 KB" for a logical drive that has a strip size), or RAID 50
    // or 60 without a parity group count (a division by zero).
    const std::uint64_t strip = Common::StringToNumber<unsigned long long>(logicalDrive->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE));
    // The count is of the data drives of the parent array. It is kept signed because -1 means that
    // there is no usable array; the cast to unsigned further down would turn that into a huge
    // number, so the test for a positive count must come first.
    const int drives = CountArrayDataDrives(logicalDrive->GetParent());
    const bool needsGroups = raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60;
    // RAID 5 with 6 drives passes with no group count, while RAID 50 with 6 drives and a count of
    // 0 is left out.
    if (drives > 0 && (!needsGroups || parityGroups > 0)) {
      // The starting figure covers the strips of the whole array, before the RAID level is taken
      // into account: a strip of 256 on 6 drives gives 1536. The multiplication is done in 64
      // bits. ComputeRaidCapacity turns this figure into the printed text.
      std::uint64_t total = strip * static_cast<std::uint64_t>(drives);
      const std::string kilobytes =
          ComputeRaidCapacity(raid, total, strip, static_cast<std::uint32_t>(drives), parityGroups);
      m_printer.PrintLine(indent + "Full Stripe Size: " + kilobytes + " KB");
    }
  }
}

// Prints the status text made by LogicalDriveStatusText, then the attributes that explain it. The
// parity, erase and transformation lines come from separate attributes, so several can appear for
// one drive.
void CShowOp::PrintLogicalDriveStatus(const Common::shared_ptr<Core::Device>& logicalDrive, int level,
                                      const std::string& indent, const std::string& status) {
  m_printer.PrintLine(indent + "Status: " + status);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_MULTI_DOMAIN_STATUS, "MultiDomain Status: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_ARRAY_ACCELERATOR, "Caching:  ", "\n", level, 0);
  PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_ACCELERATION_MODE, "\n", level, 0);
  // The drive status has precedence over the separate parity attribute. While initialization runs
  // or is queued, the line is made from the status value, and the attribute is used only in other
  // cases.
  const bool rpiRunning = logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS);
  if (rpiRunning) {
    m_printer.PrintLine(indent + "Parity Initialization Status: " + MapString(LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS));
  } else if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_QUEUED)) {
    m_printer.PrintLine(indent + "Parity Initialization Status: " + MapString(LD::ATTR_VALUE_STATUS_RPI_QUEUED));
  } else {
    PrintAttributeLine(logicalDrive, LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS, "Parity Initialization Status: ",
                       "\n", level, 0);
  }
  // The extended percentage is used only while the drive status itself reports initialization.
  // Otherwise, or if it is absent, the ordinary percentage is printed, provided the parity
  // attribute says the work is in progress. At most one progress line results.
  if (rpiRunning && logicalDrive->HasAttribute(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED)) {
    PrintAttributeLine(logicalDrive, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED,
                       "Parity Initialization Progress: ", " complete\n", level, 0);
  } else if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS,
                                             LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS) &&
             logicalDrive->HasAttribute(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE)) {
    PrintAttributeLine(logicalDrive, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE,
                       "Parity Initialization Progress: ", " complete\n", level, 0);
  }
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, "Unique Identifier: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_ERASE_STATUS, "Erase Status: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_ERASE_PATTERN, "Erase Pattern: ", "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, "Erase Percent Complete: ", "\n", level, 0);
  // Printed only when the flag is true, so a drive without this limit gets no line about it.
  if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM,
                                      LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE)) {
    PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, "\n", level, 0);
  }
}

// Covers how the operating system uses the drive, its messages, its label and its member drives
// grouped by mirror or parity group.
void CShowOp::PrintLogicalDriveVolume(const Common::shared_ptr<Core::Device>& logicalDrive, int& level,
                                      const std::string& indent) {
  PrintOSDiskInfo(logicalDrive, level, indent);
  if (logicalDrive->HasAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE)) {
    const Common::shared_ptr<Core::DeviceAssociation> volumes =
        logicalDrive->GetAssociation(LD::ASSOCIATION_STORAGE_VOLUME_DEVICE);
    // The order of these tests matters: the association may be null or empty, and its first entry
    // may be null, so each is ruled out before it is used. Only the first volume decides whether
    // the lock line appears.
    if (volumes && volumes->Begin() != volumes->End() && *volumes->Begin() &&
        (*volumes->Begin())->HasAttributeAndIs(SV::ATTR_NAME_VOLUME_IN_USE, SV::ATTR_VALUE_VOLUME_IN_USE_TRUE)) {
      m_printer.PrintLine(indent + "OS Status: LOCKED");
    }
  }
  if (logicalDrive->HasAttribute(LD::ATTR_NAME_STATE)) {
    // The copy has to live as long as the loop below, because notices points into the value it
    // holds.
    const Core::AttributeValue state = logicalDrive->GetValue(LD::ATTR_NAME_STATE);
    // The messages are expected as a list. A state held as any other type makes the cast give
    // null, and then no message is printed.
    const auto* notices = dynamic_cast<const Common::Any::Value<Common::list<Core::AttributeValue> >*>(state.GetHolder());
    if (notices != nullptr) {
      for (auto it = notices->value().begin(); it != notices->value().end(); ++it) {
        m_printer.PrintLine("   Logical Drive Message: " + ShowText::Printable(it->GetText()));
      }
    }
  }
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_LOGICAL_DRIVE_NAME, "Logical Drive Label: ", "\n", level, 0);
  // Mirror groups are looked for on every drive that gets here, and a drive without them prints
  // nothing. Parity groups are looked for only if the drive has a group count, whatever its RAID
  // level.
  PrintLogicalDriveGroups(logicalDrive, level, MG::ATTR_VALUE_TYPE_MIRROR_GROUP, "Mirror Group ",
                          MG::ATTR_NAME_MIRROR_GROUP_NUMBER);
  if (logicalDrive->HasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT)) {
    PrintLogicalDriveGroups(logicalDrive, level, PG::ATTR_VALUE_TYPE_PARITY_GROUP, "Parity Group ",
                            PG::ATTR_NAME_PARITY_GROUP_NUMBER);
  }
  PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_BACKUP_TIMESTAMP, "\n", level, 0);
  PrintAttributeLine(logicalDrive, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, "Drive Type: ", "\n", level, 0);
}

// Finds the groups of one type below the logical drive and prints each with its number, followed
// by its data drives. Mirror and parity groups share this code and differ only in the type, label
// and number attribute passed in.
void CShowOp::PrintLogicalDriveGroups(const Common::shared_ptr<Core::Device>& logicalDrive, int level,
                                      const std::string& groupType, const std::string& label,
                                      const std::string& numberAttribute) {
  Core::DeviceFinder finder(logicalDrive);
  finder.AddCriterion(Core::Attribute(NDev::ATTR_NAME_TYPE, groupType));
  Core::DeviceFinder::DeviceList groups;
  finder.Find(groups, 2);
  for (auto group = groups.begin(); group != groups.end(); ++group) {
    // The heading comes before the checks on the members, so a group without data drives is still
    // listed.
    PrintAttributeLine(*group, numberAttribute, label, ":\n", level, 0);
    if (!(*group)->HasAssociation(PD::ASSOCIATION_DATA_DRIVE)) continue;
    const Common::shared_ptr<Core::DeviceAssociation> members = (*group)->GetAssociation(PD::ASSOCIATION_DATA_DRIVE);
    if (!members) continue;
    for (auto drive = members->Begin(); drive != members->End(); ++drive) {
      if (!*drive) continue;
      m_printer.Print("      ");
      // Each member is printed by a show object with its own flags, so the detail setting of this
      // command does not spread to the drives in the group.
      CShowOp member(false, m_printer, false, true, false, true, false, false, false, false);
      // Must come before the print call: the new object starts with the header already shown, so
      // the member does not repeat it.
      member.SetLastHeader(m_sLastHeader);
      member.PrintPhysicalDrive(*drive, false);
    }
  }
}

// Prints the SSD caching settings, the cache counters, the acceleration method and the encryption
// state. Each part has its own condition, so a drive outside SSD caching can still show the later
// ones.
void CShowOp::PrintLogicalDriveCaching(const Common::shared_ptr<Core::Device>& logicalDrive, int level) {
  // Either side of a cache pair qualifies: a drive accelerated by an SSD cache, or the drive that
  // is the cache.
  if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR,
                                      LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE) ||
      logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN)) {
    // On a controller that does not support the drive, the current write policy is left out, while
    // the other caching lines are still attempted.
    if (!logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER)) {
      PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_CACHE_WRITE_POLICY, "\n", level, 0);
    }
    // A requested policy is worth a line only if it differs from the current one. The mapped texts
    // are compared, not the stored values, so two values that read the same to the user do not
    // produce a second line.
    if (logicalDrive->HasAttribute(LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED) &&
        MapString(logicalDrive->GetValueFor(LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED)) !=
            MapString(logicalDrive->GetValueFor(LD::ATTR_NAME_CACHE_WRITE_POLICY))) {
      PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED, "\n", level, 0);
    }
    PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_CACHE_WRITE_POLICY_STATUS, "\n", level, 0);
    PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_CACHING_ASSOCIATION, "\n", level, 0);
    // These two numbers are printed by hand because they need IncrementNumberString, which the
    // ordinary attribute line does not apply.
    for (const char* name : {LD::ATTR_NAME_PRIMARY_LUN, LD::ATTR_NAME_CACHE_LUN}) {
      if (logicalDrive->HasAttribute(name)) {
        m_printer.Print(std::string(kNineBlanks) + MappedLabel(name) +
                        IncrementNumberString(logicalDrive->GetValueFor(name)) + "\n");
      }
    }
    PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_LU_CACHE_STATE, "\n", level, 0);
    PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_STARTING_DIRTY_CACHE_LINES, "\n", level, 0);
    PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT, "\n", level, 0);
  }

  // The SSD cache counters, read for display; the result is dropped.
  // Core::Device::HasOperation and GetOperation, answered by the read's
  // own filter alone (the same operation, without building the drive's
  // other write operations for the question).
  {
    const Common::shared_ptr<Core::DeviceOperation> read =
        Core::OfferedOperation(*logicalDrive, DLD::OPERATION_READ_SSD_CACHE_STATS);
    // Where the drive does not offer the read, the handle is empty and the counters are skipped.
    if (read) {
      const Core::OperationReturn result = logicalDrive->Perform(read);
      // A failed read prints no counters and no message here, and the rest of the section goes on.
      if (result.IsSuccess()) {
        for (const char* name : {DLD::ATTR_NAME_READ_CACHE_HITS, DLD::ATTR_NAME_READ_CACHE_MISSES_TOTAL,
                                 DLD::ATTR_NAME_READ_CACHE_HIT_RATE, DLD::ATTR_NAME_WRITE_CACHE_HITS,
                                 DLD::ATTR_NAME_WRITE_CACHE_MISSES_TOTAL, DLD::ATTR_NAME_WRITE_CACHE_HIT_RATE}) {
          // The names are plain character pointers, so one side is made a string to compare the
          // text and not the addresses.
          const bool rate = std::string(name) == DLD::ATTR_NAME_READ_CACHE_HIT_RATE ||
                            std::string(name) == DLD::ATTR_NAME_WRITE_CACHE_HIT_RATE;
          if (result.HasAttribute(name)) {
            m_printer.Print(std::string(kNineBlanks) + MappedLabel(name) +
                            ShowText::DisplayValueOf(name, result.GetValueFor(name)) + "\n");
          } else if (rate) {
            // A missing rate is shown as 0, while a missing hit or miss count gets no line. A
            // result with only the read hits therefore prints that count and two rates of 0.
            m_printer.Print(std::string(kNineBlanks) + MappedLabel(name) + "0\n");
          }
        }
      }
    }
  }

  // A drive that is itself a cache has no acceleration line, as it serves another drive.
  if (!logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE)) {
    PrintMappedAttributeLine(logicalDrive, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR, "\n", level, 0);
  }
  const Common::shared_ptr<Core::Device> controller = GetControllerOfDevice(logicalDrive);
  const std::string type = logicalDrive->GetValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
  // The type must be present and be one of those listed. Cache drives and split mirror backups,
  // orphaned or not, count as well as data drives, and any other type gets no encryption lines.
  const bool encryptable = logicalDrive->HasAttribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE) &&
                           (type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA ||
                            type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY ||
                            type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP ||
                            type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN ||
                            type == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE);
  // The controller may not have been found, so the handle is tested before its setting is read.
  // With encryption off there, the drive's own encryption attributes are not shown even if it has
  // them.
  if (encryptable && controller &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
    // The order of this list is the order of the printed lines.
    for (const char* name : {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS}) {
      PrintMappedAttributeLine(logicalDrive, name, "\n", level, 0);
    }
  }
}
