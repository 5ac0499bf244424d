/*
 * Walks an operation's capability tree from its root to the class for the move or replace type,
 * then to the instances with the wanted value, and collects values from the levels below them.
 * Both option readers share the same steps: reset the minimum, confirm the device offers the
 * operation, pick the instances, then walk them. Results are appended and never cleared or
 * deduplicated, so the caller supplies the starting list. The last function turns an interface
 * value back into the word the readers accept as a drive type.
 */
#include "cli/dispatch/move_options.h"

#include "cli/facade/mfacade.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_logical_drive_reshape.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability_finder.h"

namespace CA = Interface::ConfigMod::Array;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;

// A const at namespace scope is local to its file by default; the extern declarations in the
// included header are what let other files link to these three.
const char kAnyDriveType[] = "ATTR_NAME_DEFAULT_VALUE";
const char kMoveToExistingArray[] = "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY";
const char kMoveToNewArray[] = "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY";

namespace {

using CapabilityHandle = Common::shared_ptr<Core::Capability>;

const char* const kInterface = PD::ATTR_NAME_INTERFACE;
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
const char* const kMinimum = Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM;

// The instances of the first class of root for attribute whose value is
// value; nothing when root has no such class (false).
bool FindTypeInstances(const CapabilityHandle& root, const std::string& attribute, const std::string& value,
                       std::vector<CapabilityHandle>& instances) {
  if (!root) return false;
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attribute));
  const CapabilityHandle types = finder.FindFirst();
  // A missing class gives false, but a class with no instance of the wanted value still gives true
  // with nothing appended.
  if (!types) return false;
  for (auto it = types->Begin(); it != types->End(); ++it)
    if ((*it)->GetValueFor(attribute) == value) instances.push_back(*it);
  return true;
}

bool DriveTypeMatches(const CapabilityHandle& type, const std::string& driveType) {
  // The wildcard is tested first, so it is never translated and also matches a type that carries
  // no interface.
  return driveType == kAnyDriveType ||
         type->GetValueFor(kInterface) == CMFacade::TranslateParameterValue(kInterface, driveType);
}

// The unique ids below the drive classes of one drive type, and the count
// the last of them that states one requires.
void AppendDrivesOfType(const CapabilityHandle& type, std::vector<std::string>& options, std::int32_t& minimum) {
  for (auto cls = type->Begin(); cls != type->End(); ++cls) {
    // Each stated count overwrites the one before: classes stating 4 and then 2 leave 2, and a
    // class stating none keeps the earlier number.
    if ((*cls)->HasAttribute(kMinimum)) minimum = Common::StringToNumber((*cls)->GetValueFor(kMinimum));
    for (auto drive = (*cls)->Begin(); drive != (*cls)->End(); ++drive)
      if ((*drive)->HasAttribute(kUniqueId)) options.push_back((*drive)->GetValueFor(kUniqueId));
  }
}

}  // namespace

// `StorageCLI::GetMoveLogicalDriveOptions`.
bool GetMoveLogicalDriveOptions(const Common::shared_ptr<Core::Device>& device, const std::string& moveType,
                                const std::string& driveType, bool interfacesOnly, std::vector<std::string>& options,
                                std::int32_t& minimum) {
  // Set before the first return, so the caller reads -1 after a refusal too.
  minimum = -1;
  const char* const kMove = CLD::OPERATION_WRITE_MOVE_LOGICAL_DRIVE;
  if (!device || !device->HasOperation(kMove)) return false;
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(kMove);
  std::vector<CapabilityHandle> instances;
  if (!operation || !FindTypeInstances(operation->pCapabilities(device), CLD::ATTR_NAME_MOVE_TYPE, moveType, instances))
    return false;
  // Any other move type is walked as a new array's tree. For an existing array, interfacesOnly and
  // driveType are ignored and minimum stays -1.
  const bool existing = moveType == kMoveToExistingArray;
  for (const CapabilityHandle& instance : instances)
    for (auto cls = instance->Begin(); cls != instance->End(); ++cls)
      for (auto leaf = (*cls)->Begin(); leaf != (*cls)->End(); ++leaf) {
        const CapabilityHandle& node = *leaf;
        if (existing) {
          // Every attribute's value text, in the leaf's order: the array's
          // unique id, and the text of any flag the leaf carries beside it.
          const Core::AttributeSource& attributes = *node;
          for (auto it = attributes.Begin(); it != attributes.End(); ++it) options.push_back(it->second.GetText());
        } else if (interfacesOnly) {
          // The drives below are not visited here, so minimum stays -1.
          if (node->HasAttribute(kInterface)) options.push_back(node->GetValueFor(kInterface));
        } else if (DriveTypeMatches(node, driveType)) {
          AppendDrivesOfType(node, options, minimum);
        }
      }
  return true;
}

// `StorageCLI::GetReplaceArrayOptions`.
bool GetReplaceArrayOptions(const Common::shared_ptr<Core::Device>& array, const std::string& driveType,
                            std::vector<std::string>& options, std::int32_t& minimum) {
  minimum = -1;
  const char* const kReplace = CA::OPERATION_WRITE_REPLACE_ARRAY;
  if (!array || !array->HasOperation(kReplace)) return false;
  const Common::shared_ptr<Core::DeviceOperation> operation = array->GetOperation(kReplace);
  std::vector<CapabilityHandle> instances;
  if (!operation || !FindTypeInstances(operation->pCapabilities(array), CA::ATTR_NAME_REPLACE_TYPE,
                                       CA::ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY, instances))
    return false;
  for (const CapabilityHandle& instance : instances)
    for (auto cls = instance->Begin(); cls != instance->End(); ++cls)
      for (auto type = (*cls)->Begin(); type != (*cls)->End(); ++type) {
        // Added whether or not the type matches: with SAS and SATA offered and "sas" asked for,
        // the list holds the SAS interface, its drive ids, then the SATA interface.
        if ((*type)->HasAttribute(kInterface)) options.push_back((*type)->GetValueFor(kInterface));
        if (DriveTypeMatches(*type, driveType)) AppendDrivesOfType(*type, options, minimum);
      }
  return true;
}

std::string DriveTypeWordOf(const std::string& interfaceValue) {
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  if (interfaceValue.rfind("ATTR_VALUE_INTERFACE_", 0) != 0) return "";
  const std::string word = CMFacade::GetParameterWord(interfaceValue);
  // The word is returned only if it translates back to the same value, so DriveTypeMatches will
  // find that interface again when given it.
  return CMFacade::TranslateParameterValue(kInterface, word) == interfaceValue ? word : "";
}
