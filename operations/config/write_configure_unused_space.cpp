/*
 * Fills an array's free space by driving the array's own create operation in a loop, and publishes
 * the RAID levels that operation offers. Both halves read the same capability tree, in which
 * classes and their instances alternate on the way down: RAID level, strip size, sectors, then
 * size. Small lookup helpers walk that tree and pass a null handle on, so a missing branch ends as
 * a null. The loop keeps no count of drives or space; each pass relies on the controller having
 * been re-enumerated after the previous drive. A separate filter turns away arrays that do not
 * qualify.
 */
#include "operations/config/write_configure_unused_space.h"

#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_auto_configuration.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/capability_finder.h"
#include "core/operation_arguments.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace CA = Interface::ConfigMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

// A null node gives a null result, so lookups can be chained and only the last one tested.
CapHandle FirstChildWith(const CapHandle& node, const char* name, const std::string& value) {
  if (!node) return CapHandle();
  Core::CapabilityFinder finder(node);
  finder.AddCriterion(Core::Attribute(name, Core::AttributeValue(value)));
  return finder.FindFirst();
}

// The childless case is tested first because Begin() then equals End() and must not be
// dereferenced.
CapHandle FirstChild(const CapHandle& node) {
  if (!node || node->Begin() == node->End()) return CapHandle();
  return *node->Begin();
}

// The default instance among the instances of the first class below node.
CapHandle DefaultBelow(const CapHandle& node) {
  // Two levels down in one step: the first child is the class, and its instance marked as default
  // is the one wanted. A null from either step comes back as null.
  return FirstChildWith(FirstChild(node), Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE);
}

// Asks the create operation itself for its tree on this array, so the levels published and the
// levels accepted come from one source.
CapHandle RaidClassOf(const Common::shared_ptr<Core::DeviceOperation>& create, const Handle& array) {
  if (!create) return CapHandle();
  return FirstChildWith(create->pCapabilitiesImpl(array), Cap::ATTR_NAME_ATTRIBUTE_NAME, LD::ATTR_NAME_RAID);
}

void Set(Core::DeviceOperation& operation, const char* name, const std::string& value) {
  Core::SetExplicitArgument(operation, name, value);
}

// Names the RAID level as the argument at fault, whatever the status.
Core::OperationReturn Refused(const char* status) {
  Core::OperationReturn result(status);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(LD::ATTR_NAME_RAID)));
  return result;
}

// The order of the tests decides which reason is reported: the cache type first, then the
// data-device test, then the space test. A null device skips the first test and goes to the other
// filters.
class FilterWriteConfigureUnusedSpace : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (device && device->HasAttributeAndIs(A::ATTR_NAME_ARRAY_TYPE, A::ATTR_VALUE_ARRAY_TYPE_CACHE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
      return result;
    }
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterConfigureUnusedSpace space;
    // The return value is not needed here, since result is handed back whether this last filter
    // passes or not.
    TakeFilterResult(result, space, device);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteConfigureUnusedSpace::visit(Schema::Array& array) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Read once but matched against a new tree in every pass. With "5" requested, a first pass that
  // offers 5 makes a RAID 5 drive; if the second pass no longer offers 5, that drive gets the
  // default level instead.
  const std::string raid = GetArgument(LD::ATTR_NAME_RAID);
  const Handle self = array.GetSelf();
  // Ends when the array stops offering creation or a step fails. An array that offers none from
  // the start returns success with no drive made.
  while (result.IsSuccess() && array.HasOperation(CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE)) {
    // The tree is fetched anew in every pass: its defaults and maximum
    // follow the space left.
    const Common::shared_ptr<Core::DeviceOperation> create = array.GetOperation(CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE);
    const CapHandle raidClass = RaidClassOf(create, self);
    if (!raidClass) return Refused(Ret::ATTR_VALUE_STATUS_FAILURE);
    // A text that names no offered level ("Any", the empty text, a level
    // the array cannot carry) takes the default level.
    CapHandle level = FirstChildWith(raidClass, LD::ATTR_NAME_RAID, raid);
    if (!level) level = FirstChildWith(raidClass, Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE);
    // Reached when the request matches nothing and no level is marked as default. Drives made in
    // earlier passes stay.
    if (!level) return Refused(Ret::ATTR_VALUE_STATUS_FAILURE);
    // Each lookup starts from the node chosen before it, so the size range belongs to this very
    // level, strip size and sector count. The maximum is read from the size node itself, not from
    // an instance below it.
    const CapHandle stripe = DefaultBelow(level);
    const CapHandle sectors = DefaultBelow(stripe);
    const CapHandle size = FirstChild(sectors);

    // The chosen values are set before the validation fills in the create
    // operation's own defaults, since that operation reads the first
    // argument of a name: validated first, "raid=5" on an array whose
    // default is RAID 1 would reach it as RAID 1 with that level's strip
    // size, and the drive would not be made at the level asked for.
    Set(*create, LD::ATTR_NAME_RAID, level->GetValueFor(LD::ATTR_NAME_RAID));
    // Nested because each value depends on the one above: without a strip size, neither sectors
    // nor size is set, and these are left to the create operation's defaults.
    if (stripe && stripe->HasAttribute(LD::ATTR_NAME_STRIPE_SIZE)) {
      Set(*create, LD::ATTR_NAME_STRIPE_SIZE, stripe->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE));
      if (sectors && sectors->HasAttribute(LD::ATTR_NAME_SECTORS)) {
        Set(*create, LD::ATTR_NAME_SECTORS, sectors->GetValueFor(LD::ATTR_NAME_SECTORS));
        if (size && size->HasAttribute(Cap::ATTR_NAME_MAXIMUM_VALUE))
          Set(*create, LD::ATTR_NAME_USEABLE_BLOCKS, size->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE));
      }
    }
    // Set without consulting the tree, unlike the values above.
    Set(*create, LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
    // Its verdict is not used: the create operation decides.
    create->ValidateArguments(self);

    result = array.Perform(create);
    // The create operation's own result is returned unchanged, so its status and attributes reach
    // the caller.
    if (!result.IsSuccess()) break;
    const Handle controller = FindParentController(self);
    Core::Device::ReenumeratePredicate all;
    // Must come before the next pass, which reads the array's operations and tree again. One
    // failed entry replaces the create result with a plain failure and ends the loop, although the
    // drive has been made.
    if (controller)
      for (const Core::OperationReturn& each : controller->Reenumerate(all))
        if (!each.IsSuccess()) result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  return result;
}

Common::shared_ptr<Core::Capability> WriteConfigureUnusedSpace::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  // Without a create operation the root has no children at all; with one it always carries a RAID
  // class, which may be empty.
  if (!device || !device->HasOperation(CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE)) return root;
  const CapHandle offered = RaidClassOf(device->GetOperation(CA::OPERATION_WRITE_CREATE_LOGICAL_DRIVE), device);
  CapHandle raidClass(new Core::CapabilityClass(
      Core::AttributeValue(LD::ATTR_NAME_RAID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  // Copies only the level text and the default mark, so the strip size, sector and size branches
  // are not published. "Any" gets no entry of its own, yet visit accepts it by falling back to the
  // default.
  if (offered)
    for (Core::Capability::Iterator it = offered->Begin(); it != offered->End(); ++it)
      raidClass->AddChild(CapHandle(new Core::CapabilityInstance(
          Core::AttributeValue((*it)->GetValueFor(LD::ATTR_NAME_RAID)),
          (*it)->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE), false)));
  root->AddChild(raidClass);
  return root;
}

std::string WriteConfigureUnusedSpace::nameImpl() const { return CA::OPERATION_WRITE_CONFIGURE_UNUSED_SPACE; }

// The cache-array and data-device tests live only in this filter; visit does not repeat them.
Common::shared_ptr<Core::Filter> WriteConfigureUnusedSpace::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FilterWriteConfigureUnusedSpace());
}

}  // namespace Operations
