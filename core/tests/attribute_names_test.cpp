#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/attribute_source.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_mirror_group.h"
#include "core/attributes/storagemod_parity_group.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_volume.h"
#include "core/operation_context.h"

namespace {

struct Constant {
  const char* text;        // what the constant holds
  const char* identifier;  // how the code spells it
};

// Written out name by name, as the rest of the system uses them, so that a
// constant whose text drifted from its name shows up here.
#define C(scope, id) \
  { scope::id, #id }
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace Ev = Interface::NIMBMod::Event;
namespace Tree = Interface::NIMBMod::EventSourceTreeDelta;
namespace Mod = Interface::NIMBMod::ModRoot;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::NIMBMod::UnavailableOperationReason;
namespace Diag = Interface::DiagnosticMod::AttributeComposite;
namespace Ld = Interface::StorageMod::LogicalDrive;

const std::vector<Constant> kConstants = {
    C(Cap, ATTR_NAME_CAPABILITY),
    C(Cap, ATTR_NAME_CAPABILITY_CLASS),
    C(Cap, ATTR_NAME_CAPABILITY_INSTANCE),
    C(Cap, ATTR_NAME_ATTRIBUTE_NAME),
    C(Cap, ATTR_NAME_ACTION),
    C(Cap, ATTR_NAME_CARDINALITY),
    C(Cap, ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM),
    C(Cap, ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM),
    C(Cap, ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT),
    C(Cap, ATTR_NAME_INSTANCE_TYPE),
    C(Cap, ATTR_NAME_INSTANCE_RANGE),
    C(Cap, ATTR_NAME_MINIMUM_VALUE),
    C(Cap, ATTR_NAME_MAXIMUM_VALUE),
    C(Cap, ATTR_NAME_CURRENT_VALUE),
    C(Cap, ATTR_NAME_DEFAULT_VALUE),
    C(Cap, ATTR_VALUE_ACTION_ABSOLUTE),
    C(Cap, ATTR_VALUE_ACTION_RELATIVE),
    C(Cap, ATTR_VALUE_ACTION_BOTH),
    C(Cap, ATTR_VALUE_ACTION_NONE),
    C(Cap, ATTR_VALUE_CARDINALITY_SINGLE),
    C(Cap, ATTR_VALUE_CARDINALITY_MULTIPLE),
    C(Cap, ATTR_VALUE_INSTANCE_TYPE_STRING),
    C(Cap, ATTR_VALUE_INSTANCE_TYPE_NUMERIC),
    C(Cap, ATTR_VALUE_INSTANCE_TYPE_TIME),
    C(Cap, ATTR_VALUE_INSTANCE_TYPE_FILE),
    C(Cap, ATTR_VALUE_INSTANCE_TYPE_DEVICE),
    C(Cap, ATTR_VALUE_INSTANCE_TYPE_BLOCK),
    C(Cap, ATTR_VALUE_INSTANCE_RANGE_OPEN),
    C(Cap, ATTR_VALUE_INSTANCE_RANGE_CLOSED),
    C(Cap, ATTR_VALUE_CURRENT_VALUE_TRUE),
    C(Cap, ATTR_VALUE_DEFAULT_VALUE_TRUE),
    C(Dev, ATTR_NAME_UNIQUE_ID),
    C(Dev, ATTR_NAME_TYPE),
    C(Dev, OPERATION_DEVICE_INTERFACE),
    C(Ev, ATTR_NAME_UNIQUE_ID),
    C(Ev, ATTR_NAME_TYPE),
    C(Ev, ATTR_NAME_EVENT_TIME_STAMP),
    C(Ev, ATTR_NAME_EVENT_QUALIFIER),
    C(Ev, ATTR_NAME_ATTR_NAME),
    C(Ev, ATTR_NAME_OLD_VALUE),
    C(Ev, ATTR_NAME_NEW_VALUE),
    C(Ev, ATTR_VALUE_EVENT_QUALIFIER_NEW_DEVICE),
    C(Ev, ATTR_VALUE_EVENT_QUALIFIER_DELETED_DEVICE),
    C(Ev, ATTR_VALUE_EVENT_QUALIFIER_CHANGED_DEVICE),
    C(Ev, ATTR_VALUE_DEVICE_EVENT_TYPE_BEFORE_REENUMERATE),
    C(Tree, ATTR_NAME_POLL_INTERVAL_DELAY),
    C(Tree, EVENT_SOURCE_NIMBMOD_TREE_DELTA),
    C(Mod, ATTR_NAME_NIMBMOD_VERSION),
    C(Mod, ATTR_VALUE_TYPE_MOD_ROOT),
    C(Ret, ATTR_NAME_STATUS),
    C(Ret, ATTR_NAME_OPERATION_NAME),
    C(Ret, ATTR_NAME_UNIQUE_ID),
    C(Ret, ATTR_NAME_PERFORM_TIME),
    C(Ret, ATTR_NAME_OPERATION_RETURN_LIST),
    C(Ret, ATTR_NAME_LOW_LEVEL_STATUS),
    C(Ret, ATTR_NAME_SCSI_COMMAND_STATUS),
    C(Ret, ATTR_NAME_SCSI_STATUS),
    C(Ret, ATTR_NAME_SCSI_SENSE_KEY),
    C(Ret, ATTR_NAME_SCSI_ASC),
    C(Ret, ATTR_NAME_SCSI_ASCQ),
    C(Ret, ATTR_NAME_ATA_RESULT_REGISTERS),
    C(Ret, ATTR_NAME_ARGUMENT_NAME),
    C(Ret, ATTR_NAME_OPERATION_FAILURE_REASON),
    C(Ret, ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO),
    C(Ret, ATTR_NAME_OPERATION_EXTENDED_INFO),
    C(Ret, ATTR_VALUE_STATUS_SUCCESS),
    C(Ret, ATTR_VALUE_STATUS_FAILURE),
    C(Ret, ATTR_VALUE_STATUS_NOT_SUPPORTED),
    C(Ret, ATTR_VALUE_STATUS_ARGUMENT_MISSING),
    C(Ret, ATTR_VALUE_STATUS_ARGUMENT_INVALID),
    C(Ret, ATTR_VALUE_STATUS_DEVICE_DELETED),
    C(Ret, ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE),
    C(Ret, ATTR_VALUE_STATUS_OPERATION_RETURN_LIST),
    C(Ret, ATTR_VALUE_OPERATION_EXTENDED_INFO_SPARE_REMOVED),
    C(Why, ATTR_NAME_UNAVAILABLE_REASON),
    C(Why, ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN),
    C(Why, ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE),
    C(Diag, ATTR_NAME_VARIATION),
    C(Diag, ATTR_VALUE_VARIATION_MNP_SINCE_RESET),
    C(Diag, ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY),
    C(Diag, ATTR_VALUE_VARIATION_MNP_SINCE_RESET_CACHED),
    C(Diag, ATTR_VALUE_VARIATION_MNP_SINCE_FACTORY_CACHED),
    C(Diag, ATTR_VALUE_VARIATION_SERIAL_SCSI_DRIVE_LOG_CACHED),
    C(Diag, ATTR_NAME_ASSOCIATION),
    C(Diag, ATTR_VALUE_STATUS_CRITICAL),
    C(Diag, ATTR_VALUE_STATUS_WARNING),
    C(Diag, ATTR_VALUE_STATUS_INFORMATIONAL),
    C(Ld, ATTR_NAME_RAID),
    C(Ld, ATTR_VALUE_RAID_0),
    C(Ld, ATTR_VALUE_RAID_1),
    C(Ld, ATTR_VALUE_RAID_10),
    C(Ld, ATTR_VALUE_RAID_4),
    C(Ld, ATTR_VALUE_RAID_5),
    C(Ld, ATTR_VALUE_RAID_6),
    C(Ld, ATTR_VALUE_RAID_50),
    C(Ld, ATTR_VALUE_RAID_60),
    C(Ld, ATTR_NAME_PARITY_INITIALIZATION_METHOD),
    C(Ld, ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT),
    C(Ld, ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID),
    C(Ld, ASSOCIATION_STORAGE_VOLUME_DEVICE),
    // The association names, by the device type they link from.
    C(Interface::StorageMod::Array, ASSOCIATION_DATA_DRIVE),
    C(Interface::StorageMod::Array, ASSOCIATION_SPARE_DRIVE),
    C(Interface::StorageMod::Array, ASSOCIATION_TRANSIENT_DATA_DRIVE),
    C(Interface::StorageMod::ArrayController, ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE),
    C(Interface::StorageMod::MirrorGroup, ASSOCIATION_DATA_DRIVE),
    C(Interface::StorageMod::ParityGroup, ASSOCIATION_DATA_DRIVE),
    C(Interface::StorageMod::PhysicalDrive, ASSOCIATION_DATA_DRIVE),
    C(Interface::StorageMod::PhysicalDrive, ASSOCIATION_SPARE_DRIVE),
    C(Interface::StorageMod::PhysicalDrive, ASSOCIATION_TRANSIENT_DATA_DRIVE),
    C(Interface::StorageMod::PhysicalDrive, ASSOCIATION_ACTIVE_SPARE),
    C(Interface::StorageMod::Port, ASSOCIATION_PORT_DEVICE),
    C(Interface::StorageMod::RemoteVolume, ASSOCIATION_REMOTE_VOLUME_EXTERNAL_CONTROLLER),
    C(Interface::StorageMod::StorageVolume, ASSOCIATION_STORAGE_VOLUME_DEVICE),
};
#undef C

TEST(AttributeNamesTest, EveryTextIsItsIdentifierWithAKnownPrefix) {
  const char* const prefixes[] = {"ATTR_NAME_", "ATTR_VALUE_", "OPERATION_",
                                  "ASSOCIATION_", "EVENT_SOURCE_"};
  for (const Constant& c : kConstants) {
    ASSERT_NE(c.text, nullptr) << c.identifier;
    EXPECT_STREQ(c.text, c.identifier);
    bool prefixed = false;
    for (const char* p : prefixes) {
      prefixed = prefixed || std::strncmp(c.text, p, std::strlen(p)) == 0;
    }
    EXPECT_TRUE(prefixed) << c.identifier;
    for (const char* ch = c.text; *ch != '\0'; ++ch) {
      EXPECT_TRUE((*ch >= 'A' && *ch <= 'Z') || (*ch >= '0' && *ch <= '9') ||
                  *ch == '_')
          << c.identifier;
    }
  }
  EXPECT_EQ(Core::OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID,
            "ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID");
}

// The boolean tests read the tail after the name's length plus one; the
// value constants that end in _TRUE have exactly that tail.
TEST(AttributeNamesTest, TrueValuesCarryTheTailTheBooleanTestReads) {
  struct Pair {
    const char* name;
    const char* value;
  } pairs[] = {
      {Cap::ATTR_NAME_CURRENT_VALUE, Cap::ATTR_VALUE_CURRENT_VALUE_TRUE},
      {Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE},
  };
  for (const Pair& p : pairs) {
    EXPECT_STREQ(p.value + std::strlen(p.name) + 1, "_TRUE") << p.value;
    Core::AttributeSource set;
    set.SetAttribute(Core::Attribute(p.name, p.value));
    EXPECT_TRUE(set.IsTrue(p.name));
  }
}

TEST(AttributeNamesTest, ScopesShareTextsNotAddresses) {
  // Three scopes declare "ATTR_NAME_UNIQUE_ID"; each is a constant of its
  // own, and any of them finds a value stored through another.
  EXPECT_NE(&Dev::ATTR_NAME_UNIQUE_ID, &Ret::ATTR_NAME_UNIQUE_ID);
  Core::AttributeSource set;
  set.SetAttribute(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, "TC:1"));
  EXPECT_TRUE(set.HasAttributeAndIs(Ret::ATTR_NAME_UNIQUE_ID, "TC:1"));
  EXPECT_TRUE(set.HasAttributeAndIs(Ev::ATTR_NAME_UNIQUE_ID, "TC:1"));
}

}  // namespace
