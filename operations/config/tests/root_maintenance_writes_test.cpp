// The module root's maintenance writes: capability flags, the
// allowed-controller-discovery mask and the command-cache switches, each
// performed on a root device as start-up and the command line do.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/read_cache.h"
#include "command/storage_adapter_iterator.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_global_capability_mask_class.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/controller_identity_table.h"
#include "core/global_capability_mask.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/write_allowed_controller_discovery.h"
#include "operations/config/write_cache_settings.h"
#include "operations/config/write_set_capability_mask.h"
#include "schema/array_controller.h"
#include "sysmod/controller_discovery_mask.h"
#include "sysmod/device_address.h"

namespace {

using Core::DeviceOperation;
using DevicePtr = Common::shared_ptr<Core::Device>;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
namespace Flag = Interface::StorageMod::GlobalCapabilityMask;
namespace Root = Interface::StorageMod::ModRoot;
namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace Cache = Interface::CommandMod;

// One argument of an operation. The action comes last and has a default, so most cases list just
// name and value and spell out the action only where a different one is the point.
struct Arg {
  const char* name;
  const char* value;
  DeviceOperation::EnAction action = DeviceOperation::ACTION_EXPLICIT;
};

// Adds the arguments in list order and does not merge repeated names. The cases depend on both:
// enabling and then disabling the same flag must end with it disabled.
void SetArguments(DeviceOperation& operation, const std::vector<Arg>& args) {
  for (const Arg& arg : args) {
    Core::SetActionArgument(operation, arg.action, arg.name, arg.value);
  }
}

// Takes ownership of the raw operation, so callers pass a new one each time. A fresh operation
// also starts without the arguments of an earlier run.
Core::OperationReturn Perform(const DevicePtr& device, DeviceOperation* operation,
                          const std::vector<Arg>& args) {
  Common::shared_ptr<DeviceOperation> held(operation);
  SetArguments(*held, args);
  return device->Perform(held);
}

// Counts the direct children of the tree, which are the parameters. Their instances, one level
// further down, are not included.
size_t CountParameters(Core::Capability& root) {
  size_t n = 0;
  for (Core::Capability::Iterator p = root.Begin(); p != root.End(); ++p) ++n;
  return n;
}

// "value:D" / "value:C" / "value:DC" per instance of the parameter named.
std::string Instances(Core::Capability& root, const std::string& parameter) {
  std::string out;
  for (Core::Capability::Iterator p = root.Begin(); p != root.End(); ++p) {
    // The tree has two levels: parameters that carry their attribute name, and below each the
    // values it offers. A parameter that is not offered gives an empty string, which is how the
    // tests check for its absence.
    if ((*p)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) != parameter) continue;
    for (Core::Capability::Iterator i = (*p)->Begin(); i != (*p)->End(); ++i) {
      if (!out.empty()) out += " ";
      // The colon is written even when no mark follows, so an unmarked value reads "value:". The
      // searches further down use the colon as the end of the name.
      out += (*i)->GetValueFor(parameter) + ":";
      if ((*i)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE)) out += "D";
      if ((*i)->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE)) out += "C";
    }
  }
  return out;
}

// The writes under test change process-wide state: the static capability flags, the discovery mask
// and the command cache. The fixture puts these back after each test, so that the tests do not
// depend on the order in which they run.
class RootWritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    saved = Snapshot();
  }
  void TearDown() override {
    Restore(saved);
    // A disabled mask without names admits every controller, which is what the discovery tests
    // expect to find before their first write.
    Core::SysMod::SetControllerDiscoveryMask(Core::SysMod::kMaskTypeDisabled, {});
    Cache::SetCommandCacheEnabled(false);
  }

  // The order of this list gives positions in a snapshot their meaning. A flag added here also
  // needs its place in the list of initial values and a higher parameter count in the first test.
  std::vector<bool*> Members() {
    return {&Mask::m_EnableExperimental, &Mask::m_EnableOZTMasking,
            &Mask::m_EnableGenericControllerSupport, &Mask::m_EnableOfflineSupport,
            &Mask::m_EnableZirudoruDebug, &Mask::m_EnableGravloDebug,
            &Mask::m_EnableVLKScripting, &Mask::m_EnableAnySEPFlash,
            &Mask::m_PDriveControllerInfo, &Mask::m_EncryptionSupport,
            &Mask::m_ZephcacheSupport, &Mask::m_FlintpathSupport,
            &Mask::m_SanitizeSupport};
  }
  // Copies the values, not the pointers, so later writes to the flags do not alter a snapshot
  // already taken.
  std::vector<bool> Snapshot() {
    std::vector<bool> values;
    for (bool* m : Members()) values.push_back(*m);
    return values;
  }
  // Expects a snapshot taken over the same member list, since values and flags are paired by
  // position alone.
  void Restore(const std::vector<bool>& values) {
    std::vector<bool*> members = Members();
    for (size_t i = 0; i < members.size(); ++i) *members[i] = values[i];
  }

  DevicePtr root;
  std::vector<bool> saved;
};

TEST_F(RootWritesTest, CapabilityFlagsStartAsDocumentedAndListTheirState) {
  // In the order of Members(): the first seven flags are off, m_EnableAnySEPFlash is on,
  // m_PDriveControllerInfo is off and the last four are on. The check holds only while nothing
  // earlier in the process has left a flag changed.
  const std::vector<bool> initial = {false, false, false, false, false, false, false,
                                     true,  false, true,  true,  true,  true};
  EXPECT_EQ(initial, Snapshot());

  Operations::WriteSetCapabilityMask write;
  Common::shared_ptr<Core::Capability> caps = write.pCapabilities(root);
  EXPECT_EQ(13u, CountParameters(*caps));
  // The default mark is independent of the state at start. This flag starts enabled although its
  // default is disable, so the two marks fall on different values, while the sanitize flag has
  // both on one.
  EXPECT_EQ("ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_ENABLE:C "
            "ATTR_VALUE_CAPABILITY_MASK_ANY_SEP_FLASH_DISABLE:D",
            Instances(*caps, Flag::ATTR_NAME_CAPABILITY_MASK_ANY_SEP_FLASH));
  EXPECT_EQ("ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_ENABLE:DC "
            "ATTR_VALUE_CAPABILITY_MASK_SANITIZE_SUPPORT_DISABLE:",
            Instances(*caps, Flag::ATTR_NAME_CAPABILITY_MASK_SANITIZE_SUPPORT));
  EXPECT_TRUE(write.pFilter()->Apply(root).IsAvailable());

  // The change is made by a second operation object, yet the first one lists it afterwards. The
  // listing is built from the shared flags at the time of the call and not from anything the
  // operation stored.
  Perform(root, new Operations::WriteSetCapabilityMask(),
      {{Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE}});
  EXPECT_EQ("ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE:C "
            "ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE:D",
            Instances(*write.pCapabilities(root), Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE));
}

TEST_F(RootWritesTest, CapabilityMaskArguments) {
  struct Case {
    const char* what;
    std::vector<Arg> args;
    const char* status;
    bool experimental;  // afterwards
    bool offline;
  };
  // Flags are applied one at a time with no rollback. With an unknown name in second place the
  // first flag stays on and the third is never reached. A known name with a value that belongs to
  // another flag changes nothing and still counts as success.
  const Case cases[] = {
      {"no argument", {}, Ret::ATTR_VALUE_STATUS_SUCCESS, false, false},
      {"two flags in one run",
       {{Flag::ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL, Flag::ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE},
        {Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, true, true},
      {"unknown name stops the run, earlier flags stay",
       {{Flag::ATTR_NAME_CAPABILITY_MASK_EXPERIMENTAL, Flag::ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE},
        {"ATTR_NAME_CAPABILITY_MASK_NOTHING", "X"},
        {Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE}},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, true, false},
      {"another value leaves the flag",
       {{Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_EXPERIMENTAL_ENABLE}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, false, false},
      {"enable then disable",
       {{Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE},
        {Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_DISABLE}},
       Ret::ATTR_VALUE_STATUS_SUCCESS, false, false},
      {"another action is refused",
       {{Flag::ATTR_NAME_CAPABILITY_MASK_OFFLINE, Flag::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE,
         DeviceOperation::ACTION_CLIENT}},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, false, false},
  };
  for (const Case& c : cases) {
    // Puts both flags back to off before each case. Otherwise the flags enabled by the second case
    // would still be on in the ones that follow.
    Restore(saved);
    Core::OperationReturn result = Perform(root, new Operations::WriteSetCapabilityMask(), c.args);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    // Compared as std::string so that the text counts and not the pointers. A refused mask write
    // reports an empty argument name, so a caller cannot learn from the result which argument was
    // refused.
    if (std::string(c.status) != Ret::ATTR_VALUE_STATUS_SUCCESS) {
      EXPECT_EQ("", result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME)) << c.what;
    }
    EXPECT_EQ(c.experimental, Mask::m_EnableExperimental) << c.what;
    EXPECT_EQ(c.offline, Mask::m_EnableOfflineSupport) << c.what;
  }
}

TEST_F(RootWritesTest, GenericControllerFlagIsWhatTheIdentityLookupReads) {
  // The lookup is given the board id as decimal text: 0x12345678 becomes "305419896".
  const std::string unknownBoard = std::to_string(0x12345678u);
  // With the flag off an unknown board has no name. The same call after the write returns the
  // generic one, so the lookup reads the flag on each call.
  EXPECT_EQ("", LookupControllerIdentity(unknownBoard, ""));
  Perform(root, new Operations::WriteSetCapabilityMask(),
      {{Flag::ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER,
        Flag::ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE}});
  EXPECT_EQ(AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC, LookupControllerIdentity(unknownBoard, ""));
}

TEST_F(RootWritesTest, AllowedDiscoveryMask) {
  const char* c400 = AC::ATTR_VALUE_CONTROLLER_NAME_C400I;
  const char* c100 = AC::ATTR_VALUE_CONTROLLER_NAME_C100;
  // Before any write every name is admitted, even names of no model.
  EXPECT_TRUE(IsControllerDiscoveryAllowed(c400));
  EXPECT_TRUE(IsControllerDiscoveryAllowed("ATTR_VALUE_CONTROLLER_NAME_NONE"));

  // The mask is deliberately not reset between cases, since each write has to replace the one
  // before it entirely. After the case that refuses C400i, for example, an enabled mask without a
  // usable name must refuse C100 too.
  struct Case {
    const char* what;
    std::vector<Arg> args;
    bool c400Allowed;
    bool c100Allowed;
  };
  const Case cases[] = {
      {"enabled without names admits nothing", {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_ENABLED}},
       false, false},
      {"disabled without names admits all", {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_DISABLED}},
       true, true},
      {"enabled admits the listed name, given twice",
       {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_ENABLED},
        {AC::ATTR_NAME_CONTROLLER_NAME, c400},
        {AC::ATTR_NAME_CONTROLLER_NAME, c400, DeviceOperation::ACTION_EXPLICIT}},
       true, false},
      {"disabled refuses the listed name",
       {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_DISABLED}, {AC::ATTR_NAME_CONTROLLER_NAME, c400}},
       false, true},
      {"a name under another action is ignored",
       {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_ENABLED},
        {AC::ATTR_NAME_CONTROLLER_NAME, c100, DeviceOperation::ACTION_CLIENT}},
       false, false},
      {"no mask type admits nothing", {{AC::ATTR_NAME_CONTROLLER_NAME, c400}}, false, false},
  };
  for (const Case& c : cases) {
    Core::OperationReturn result = Perform(root, new Operations::WriteAllowedControllerDiscovery(), c.args);
    // Each of these writes succeeds, including the ones that end up admitting no controller.
    // Success says nothing about whether discovery will still find anything.
    EXPECT_TRUE(result.IsSuccess()) << c.what;
    EXPECT_EQ(c.c400Allowed, IsControllerDiscoveryAllowed(c400)) << c.what;
    EXPECT_EQ(c.c100Allowed, IsControllerDiscoveryAllowed(c100)) << c.what;
  }
  // A name differing only in letter case is another name.
  Perform(root, new Operations::WriteAllowedControllerDiscovery(),
      {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_ENABLED},
       {AC::ATTR_NAME_CONTROLLER_NAME, "attr_value_controller_name_c400i"}});
  EXPECT_FALSE(IsControllerDiscoveryAllowed(c400));
}

TEST_F(RootWritesTest, RootWritesDecideWhichAdaptersDiscoveryTakesForControllers) {
  namespace Discovery = Interface::SysMod::Discovery;
  // The driver list is global and not covered by the fixture, so the test restores it itself at
  // the end. The checks in between are EXPECT, which carry on after a failure; an ASSERT would
  // return early and skip the restore.
  const auto savedWhiteList = Discovery::StorageAdapterDriverWhiteList;
  Discovery::StorageAdapterDriverWhiteList["qmra"] = Discovery::kStorageAdapterFamily;
  StorageAdapterIterator::IteratorDiscoveryPredicate predicate;
  // Only the board id varies between calls, so a different answer comes from the board's name, the
  // flag or the mask.
  auto typeOf = [&predicate](const char* board) {
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldBoardId] = board;
    fields[Core::SysMod::kFieldPciId] = "1E5C0400";
    fields[Core::SysMod::kFieldDriverName] = "qmra";
    // Starts at a type that no check below expects, so a predicate that left it unset would be
    // noticed.
    Discovery::EnStorageAdapterType type = Discovery::kStorageAdapterCsmi;
    predicate.Accept(fields, type);
    return type;
  };
  const char* known = "1E5C4001";    // a C400i
  const char* unknown = "12345678";  // a board no table knows
  EXPECT_EQ(Discovery::kStorageAdapterFamily, typeOf(known));
  EXPECT_EQ(Discovery::kStorageAdapterOther, typeOf(unknown));

  // The mask now admits only the generic name. The known board has a name that is not listed, and
  // the unknown one has no name while the flag is off, so neither is taken for a controller.
  Perform(root, new Operations::WriteAllowedControllerDiscovery(),
          {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_ENABLED},
           {AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC}});
  EXPECT_EQ(Discovery::kStorageAdapterOther, typeOf(known));
  EXPECT_EQ(Discovery::kStorageAdapterOther, typeOf(unknown));
  // The generic board is named, and so admitted, once the flag is on.
  Perform(root, new Operations::WriteSetCapabilityMask(),
          {{Flag::ATTR_NAME_CAPABILITY_MASK_GENERIC_CONTROLLER,
            Flag::ATTR_VALUE_CAPABILITY_MASK_GENERIC_CONTROLLER_ENABLE}});
  // Both writes are needed for this result: the flag gives the unknown board the generic name, and
  // the mask admits that name.
  EXPECT_EQ(Discovery::kStorageAdapterFamily, typeOf(unknown));
  Discovery::StorageAdapterDriverWhiteList = savedWhiteList;
}

TEST_F(RootWritesTest, AllowedDiscoveryCapabilitiesShowTheMask) {
  Operations::WriteAllowedControllerDiscovery write;
  // A write that gives a name but no mask type is listed with the disabled type as current.
  Perform(root, new Operations::WriteAllowedControllerDiscovery(), {{AC::ATTR_NAME_CONTROLLER_NAME, "X"}});
  Common::shared_ptr<Core::Capability> caps = write.pCapabilities(root);
  EXPECT_EQ("ATTR_VALUE_MASK_TYPE_DISABLED:DC ATTR_VALUE_MASK_TYPE_ENABLED:",
            Instances(*caps, Root::ATTR_NAME_MASK_TYPE));

  Perform(root, new Operations::WriteAllowedControllerDiscovery(),
      {{Root::ATTR_NAME_MASK_TYPE, Root::ATTR_VALUE_MASK_TYPE_ENABLED},
       {AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_C400I}});
  caps = write.pCapabilities(root);
  // Only the current mark moves with the write. The default mark stays on the disabled type.
  EXPECT_EQ("ATTR_VALUE_MASK_TYPE_DISABLED:D ATTR_VALUE_MASK_TYPE_ENABLED:C",
            Instances(*caps, Root::ATTR_NAME_MASK_TYPE));
  const std::string names = Instances(*caps, AC::ATTR_NAME_CONTROLLER_NAME);
  EXPECT_NE(std::string::npos, names.find(std::string(AC::ATTR_VALUE_CONTROLLER_NAME_C400I) + ":C")) << names;
  // Instances are separated by a space, so a colon followed by a space means that C100 has no mark
  // and is not the last value listed.
  EXPECT_NE(std::string::npos, names.find(std::string(AC::ATTR_VALUE_CONTROLLER_NAME_C100) + ": ")) << names;
  // Every name of the PCI identity table is offered, never as current.
  for (const Core::SysMod::PciControllerIdentity* row = Core::SysMod::PciControllerIdentityTable();
       row->boardIdHigh != 0; ++row) {
    // Including the colon keeps a name from matching a longer one that begins the same way. The
    // loop ends at the row whose boardIdHigh is 0.
    EXPECT_NE(std::string::npos, names.find(std::string(row->controllerName) + ":")) << row->controllerName;
    // Holds only while the table has no row named like the controller enabled above, because that
    // name is listed as current.
    EXPECT_EQ(std::string::npos, names.find(std::string(row->controllerName) + ":C")) << row->controllerName;
  }
}

TEST_F(RootWritesTest, CommandCacheOnTheRoot) {
  // The default is required only for switching the cache on; disabling works alone and then turns
  // the default off too. Controller cache states are dropped when the switch really changes and
  // survive when it is set to the value it already had.
  struct Case {
    const char* what;
    bool cacheBefore;
    std::vector<Arg> args;
    const char* missing;  // argument named as missing, or null
    bool cacheAfter;
    bool defaultAfter;
    bool stateKept;  // the controller's cache state survives
  };
  const Case cases[] = {
      {"enable without default is refused", false, {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED}},
       Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, false, false, true},
      {"nothing given is refused", true, {}, Root::ATTR_NAME_COMMAND_CACHE, true, true, true},
      {"disable alone", true, {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED}}, nullptr,
       false, false, false},
      {"enable with default",
       false,
       {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED},
        {Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}},
       nullptr, true, true, false},
      {"same switch keeps controller states",
       true,
       {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED},
        {Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED}},
       nullptr, true, false, true},
      {"disable with default enabled leaves the default on",
       true,
       {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED},
        {Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}},
       nullptr, false, true, false},
  };
  Core::SysMod::AddressFields fields;
  // Cache states are kept by address, so a joined address with just an adapter key is enough and
  // no controller object is needed.
  fields[Core::SysMod::kFieldAdapterKey] = "qmra7";
  const std::string address = Core::SysMod::JoinDeviceAddress(fields);
  for (const Case& c : cases) {
    // Going through off first gives each case the same starting transition, whatever the case
    // before it left behind.
    Cache::SetCommandCacheEnabled(false);
    Cache::SetCommandCacheEnabled(c.cacheBefore);
    // The default starts out equal to the switch, so defaultAfter has to be read against
    // cacheBefore. In the fourth case, for instance, both go from off to on.
    Cache::SetDeviceCacheDefaultEnabled(c.cacheBefore);
    // The state is created even when the cache is off. The first case relies on that when it
    // expects the state to survive a refused write.
    Cache::CreateControllerCacheState(address);
    Core::OperationReturn result = Perform(root, new Operations::WriteCacheSettings(), c.args);
    if (c.missing != nullptr) {
      EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
      EXPECT_EQ(c.missing, result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME)) << c.what;
    } else {
      EXPECT_TRUE(result.IsSuccess()) << c.what;
    }
    // Checked for refused writes as well: there the switch, the default and the state must all be
    // as they were before the call.
    EXPECT_EQ(c.cacheAfter, Cache::IsCommandCacheEnabled()) << c.what;
    EXPECT_EQ(c.defaultAfter, Cache::IsDeviceCacheDefaultEnabled()) << c.what;
    EXPECT_EQ(c.stateKept, Cache::HasControllerCacheState(address)) << c.what;
  }
  // The last case left the cache off and the default on.
  Operations::WriteCacheSettings write;
  Common::shared_ptr<Core::Capability> caps = write.pCapabilities(root);
  EXPECT_EQ("ATTR_VALUE_COMMAND_CACHE_DISABLED:C ATTR_VALUE_COMMAND_CACHE_ENABLED:D",
            Instances(*caps, Root::ATTR_NAME_COMMAND_CACHE));
  EXPECT_EQ("ATTR_VALUE_DEVICE_CACHE_DEFAULT_DISABLED: ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED:DC",
            Instances(*caps, Root::ATTR_NAME_DEVICE_CACHE_DEFAULT));
}

TEST_F(RootWritesTest, ControllerCacheAndItsAvailability) {
  Core::SysMod::AddressFields fields;
  fields[Core::SysMod::kFieldAdapterKey] = "qmra3";
  const std::string address = Core::SysMod::JoinDeviceAddress(fields);
  // The controller gets the same address that is used for the cache state further down. That
  // shared address is all that links the two.
  DevicePtr controller(new Schema::ArrayController(address, 32, 128, "K3"));
  root->AddChild(controller);
  Operations::WriteCacheSettings write;
  namespace Reason = Interface::StorageMod::UnavailableOperationReason;
  const std::string reasonName =
      Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON;

  // The root can be written while the cache is off, since this is the write that turns it on.
  EXPECT_TRUE(write.pFilter()->Apply(root).IsAvailable());
  // At this point the cache is off and the controller has no cache state either. The reason
  // returned shows that the switch is looked at first.
  EXPECT_EQ(Reason::ATTR_VALUE_UNAVAILABLE_REASON_COMMAND_CACHE_DISABLED,
            write.pFilter()->Apply(controller).GetValueFor(reasonName));
  Cache::SetCommandCacheEnabled(true);
  Cache::SetDeviceCacheDefaultEnabled(true);
  EXPECT_EQ(Reason::ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED,
            write.pFilter()->Apply(controller).GetValueFor(reasonName));
  // The object is a module root by class but carries the type of an array. It is refused, so the
  // filter decides by the type attribute and not by the class.
  DevicePtr other(new Schema::ModRoot());
  other->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, "ATTR_VALUE_TYPE_ARRAY"));
  EXPECT_EQ(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
            write.pFilter()->Apply(other).GetValueFor(reasonName));

  // The new state takes its enabled setting from the default switched on above, which is why the
  // listing marks enabled as current.
  Cache::CreateControllerCacheState(address);
  EXPECT_TRUE(write.pFilter()->Apply(controller).IsAvailable());
  EXPECT_EQ("ATTR_VALUE_DEVICE_CACHE_DISABLED: ATTR_VALUE_DEVICE_CACHE_ENABLED:DC",
            Instances(*write.pCapabilities(controller), AC::ATTR_NAME_DEVICE_CACHE));
  // An empty cache offers no clear parameter.
  EXPECT_EQ("", Instances(*write.pCapabilities(controller), AC::ATTR_NAME_CLEAR_DEVICE_CACHE));

  // Clearing does not stand alone: the device cache setting must come with it. The refused write
  // leaves the controller's cache enabled, as the check after it shows.
  Core::OperationReturn missing = Perform(controller, new Operations::WriteCacheSettings(),
                                      {{AC::ATTR_NAME_CLEAR_DEVICE_CACHE, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}});
  EXPECT_EQ(AC::ATTR_NAME_DEVICE_CACHE, missing.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME));
  EXPECT_TRUE(Cache::IsControllerCacheEnabled(address));

  // The clear argument is accepted here although the listing for the empty cache did not offer it.
  EXPECT_TRUE(Perform(controller, new Operations::WriteCacheSettings(),
                  {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_DISABLED},
                   {AC::ATTR_NAME_CLEAR_DEVICE_CACHE, AC::ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE}})
                  .IsSuccess());
  EXPECT_FALSE(Cache::IsControllerCacheEnabled(address));
  Perform(controller, new Operations::WriteCacheSettings(),
      {{AC::ATTR_NAME_DEVICE_CACHE, AC::ATTR_VALUE_DEVICE_CACHE_ENABLED}});
  EXPECT_TRUE(Cache::IsControllerCacheEnabled(address));

  // The root's flush sequence, off and on again, leaves every controller
  // without a cache state until a command to it passes the cache.
  Perform(root, new Operations::WriteCacheSettings(),
          {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_DISABLED}});
  // Switching on again with the default enabled does not bring the controller's state back, so the
  // filter returns to the not yet cached reason even though the cache itself is on.
  Perform(root, new Operations::WriteCacheSettings(),
          {{Root::ATTR_NAME_COMMAND_CACHE, Root::ATTR_VALUE_COMMAND_CACHE_ENABLED},
           {Root::ATTR_NAME_DEVICE_CACHE_DEFAULT, Root::ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED}});
  EXPECT_TRUE(Cache::IsCommandCacheEnabled());
  EXPECT_EQ(Reason::ATTR_VALUE_UNAVAILABLE_REASON_DEVICE_NOT_YET_CACHED,
            write.pFilter()->Apply(controller).GetValueFor(reasonName));
}

}  // namespace
