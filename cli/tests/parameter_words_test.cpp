// The two word tables of the command line: the value word a user types ->
// the attribute value an operation takes, and an attribute text -> the word
// shown back to the user; plus the rejection line of an invalid option.
#include <gtest/gtest.h>

#include <string>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "core/tests/test_schema.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;

Handle Make(const std::string& type, const std::string& name, const std::string& value) {
  Handle device(new TestSchema::Controller("X"));
  device->RemoveAttribute("ATTR_NAME_SLOT");
  device->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", type));
  device->SetAttribute(Core::Attribute(name, value));
  return device;
}

struct Case {
  const char* key;
  const char* expected;
};

TEST(ParameterWordTest, AttributeTextsGiveTheTypedWordOrThemselves) {
  const Case cases[] = {
      {"ATTR_NAME_INTERFACE", "drivetype"},
      {"ATTR_NAME_USEABLE_BLOCKS", "size"},
      {"ATTR_NAME_STRIPE_SIZE", "stripsize"},
      {"ATTR_NAME_ARRAY_ACCELERATOR", "caching"},
      {"ATTR_NAME_POWER_MODE", "powermode"},
      {"ATTR_NAME_POWER_MODE_CONFIGURED", "powermode"},
      {"ATTR_NAME_CACHE_FLAG", "action"},
      {"ATTR_NAME_SPLIT_MIRROR_ACTION", "action"},
      {"ATTR_NAME_TVHRAC", "readcache"},
      {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "unrestricted"},
      {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50", "high"},
      {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100", "100"},
      {"ATTR_VALUE_CONTROLLER_MODE_CORVEX", "raid"},
      {"ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING", "autoreplace"},
      {"ATTR_VALUE_CACHE_FLAG_FLUSH", "flushenable"},
      {"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED", "off"},
      // No row: the text itself.
      {"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED", "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED"},
      {"ATTR_NAME_CACHE_LINE_SIZE", "ATTR_NAME_CACHE_LINE_SIZE"},
      {"ATTR_NAME_RIGHT_PHYS_ENABLED", "ATTR_NAME_RIGHT_PHYS_ENABLED"},
      {"ATTR_NAME_MAX_LU_READ_COMMANDS", "ATTR_NAME_MAX_LU_READ_COMMANDS"},
      {"ATTR_NAME_MAX_LU_WRITE_COMMANDS", "ATTR_NAME_MAX_LU_WRITE_COMMANDS"},
      {"ATTR_VALUE_INTERFACE_NVME", "ATTR_VALUE_INTERFACE_NVME"},
      {"ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_5"},
      {"attr_name_raid", "attr_name_raid"},
      {"ATTR_NAME_RAI", "ATTR_NAME_RAI"},
      {"ATTR_NAME_RAID ", "ATTR_NAME_RAID "},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, CMFacade::GetParameterWord(c.key)) << c.key;
}

TEST(ParameterValueWordTest, TypedWordsBecomeTheValueOfTheirOwnParameter) {
  struct Row {
    const char* attribute;
    const char* word;
    const char* expected;
  };
  const Row rows[] = {
      {"ATTR_NAME_RAID", "1+0", "ATTR_VALUE_RAID_10"},
      {"ATTR_NAME_RAID", "1+0voz", "ATTR_VALUE_RAID_10VOZ"},
      {"ATTR_NAME_RAID", "dud", "ATTR_VALUE_RAID_6"},
      {"ATTR_NAME_RAID", "DUD", "ATTR_VALUE_RAID_6"},
      {"ATTR_NAME_RAID", "6", "ATTR_VALUE_RAID_6"},
      {"ATTR_NAME_RAID", "Dud", "Dud"},
      {"ATTR_NAME_RAID", "10", "10"},
      {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_5"},
      {"ATTR_NAME_STRIPE_SIZE", "8", "16"},
      {"ATTR_NAME_STRIPE_SIZE", "16", "32"},
      {"ATTR_NAME_STRIPE_SIZE", "1024", "2048"},
      {"ATTR_NAME_STRIPE_SIZE", "2048", "2048"},
      {"ATTR_NAME_STRIPE_SIZE", "08", "08"},
      {"ATTR_NAME_STRIPE_SIZE", "default", "default"},
      {"ATTR_NAME_SPARE_REBUILD_MODE", "default", "ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED"},
      {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "default", "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT"},
      {"ATTR_NAME_ACCELERATION_MODE", "enable", "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH"},
      {"ATTR_NAME_ACCELERATION_MODE", "disable", "ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "high", "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "100", "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "10", "ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10"},
      {"ATTR_NAME_ERASE_PATTERN", "zero", "ATTR_VALUE_ERASE_PATTERN_2"},
      {"ATTR_NAME_EXPAND_PRIORITY", "low", "ATTR_VALUE_EXPAND_PRIORITY_LOW"},
      {"ATTR_NAME_REBUILD_PRIORITY", "low", "ATTR_VALUE_REBUILD_PRIORITY_LOW"},
      {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "on", "ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_UNRESTRICTED"},
      {"ATTR_NAME_CONTROLLER_MODE", "raid", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"},
      {"ATTR_NAME_SECTORS", "32", "32"},
      {"ATTR_NAME_USEABLE_BLOCKS", "500", "500"},
      {"ATTR_NAME_RAID", "?", "?"},
      {"ATTR_NAME_RAID", "", ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.expected, CMFacade::TranslateParameterValue(r.attribute, r.word)) << r.attribute << " " << r.word;
}

// A word the user types comes back as the same word wherever both tables
// know the attribute's values.
TEST(ParameterWordsTest, TypedWordsRoundTripThroughTheAttributeValue) {
  struct Trip {
    const char* attribute;
    const char* word;
  };
  const Trip trips[] = {
      {"ATTR_NAME_INTERFACE", "parallelscsi"},   {"ATTR_NAME_INTERFACE", "sas"},
      {"ATTR_NAME_INTERFACE", "saslogical"},     {"ATTR_NAME_INTERFACE", "sata"},
      {"ATTR_NAME_INTERFACE", "satalogical"},    {"ATTR_NAME_INTERFACE", "ss_sas"},
      {"ATTR_NAME_INTERFACE", "ss_sata"},        {"ATTR_NAME_INTERFACE", "sata_smr_dm"},
      {"ATTR_NAME_INTERFACE", "sas_smr_dm"},     {"ATTR_NAME_POWER_MODE", "minpower"},
      {"ATTR_NAME_POWER_MODE", "balanced"},      {"ATTR_NAME_POWER_MODE", "maxperformance"},
      {"ATTR_NAME_CACHE_WRITE_POLICY", "writeback"}, {"ATTR_NAME_CACHE_WRITE_POLICY", "writethrough"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "disable"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "low"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "100"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "high"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "30"},
      {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "10"},
      {"ATTR_NAME_SPARE_REBUILD_MODE", "dedicated"}, {"ATTR_NAME_SPARE_REBUILD_MODE", "autoreplace"},
      {"ATTR_NAME_ENCRYPTION_MYROLE", "crypto"}, {"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "user"},
      {"ATTR_NAME_CONTROLLER_MODE", "hba"},      {"ATTR_NAME_CONTROLLER_MODE", "raid"},
      {"ATTR_NAME_CONTROLLER_MODE", "mixed"},    {"ATTR_NAME_CACHE_FLAG", "flushenable"},
      {"ATTR_NAME_CACHE_FLAG", "flushdisable"},  {"ATTR_NAME_VOLATILE_KEY_ACTION", "restore"},
      {"ATTR_NAME_VOLATILE_KEY", "on"},          {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD", "off"},
      {"ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED", "on"},
      {"ATTR_NAME_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO", "off"},
      {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "off"},
  };
  for (const Trip& t : trips) {
    const std::string value = CMFacade::TranslateParameterValue(t.attribute, t.word);
    EXPECT_NE(t.word, value) << t.attribute;
    EXPECT_EQ(t.word, CMFacade::GetParameterWord(value)) << t.attribute << " " << value;
  }
  // The two tables are not inverses: "on" of the sanitize mode has no word
  // to come back to, so its value text is shown.
  const std::string unrestricted = CMFacade::TranslateParameterValue("ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "on");
  EXPECT_EQ(unrestricted, CMFacade::GetParameterWord(unrestricted));
}

TEST(ParameterWordTest, RejectionLineQuotesTheWordAndTheValueAsTyped) {
  const Handle controller = Make("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "ATTR_NAME_MARKETING_NAME", "Corvex C400i");
  const Handle drive = Make("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "6");
  const std::string controllerName = GetDeviceTypeText(controller, 0);
  ASSERT_FALSE(controllerName.empty());
  EXPECT_EQ("\"drivetype=scsi\" is not a valid option for " + controllerName,
            CMFacade::FormatInvalidOptionMessage(controller, "ATTR_NAME_INTERFACE", "scsi"));
  EXPECT_EQ("\"raid=dud\" is not a valid option for logicaldrive 7",
            CMFacade::FormatInvalidOptionMessage(drive, "ATTR_NAME_RAID", "dud"));
  EXPECT_EQ("\"ATTR_NAME_CACHE_LINE_SIZE=48\" is not a valid option for logicaldrive 7",
            CMFacade::FormatInvalidOptionMessage(drive, "ATTR_NAME_CACHE_LINE_SIZE", "48"));
  // The value is the text as given, never translated; only a secret is
  // replaced.
  EXPECT_EQ("\"raid=1+0\" is not a valid option for logicaldrive 7",
            CMFacade::FormatInvalidOptionMessage(drive, "ATTR_NAME_RAID", "1+0"));
  // A password typed for a refused parameter never reaches the message.
  const std::string secret = CMFacade::FormatInvalidOptionMessage(drive, "ATTR_NAME_ENCRYPTION_PASSWORD", "Hunter2!");
  EXPECT_EQ(std::string::npos, secret.find("Hunter2!"));
  EXPECT_EQ("\"ATTR_NAME_ENCRYPTION_PASSWORD=********\" is not a valid option for logicaldrive 7", secret);
  EXPECT_EQ("\"ATTR_NAME_MAX_LU_WRITE_COMMANDS=65\" is not a valid option for logicaldrive 7",
            CMFacade::FormatInvalidOptionMessage(drive, "ATTR_NAME_MAX_LU_WRITE_COMMANDS", "65"));
  EXPECT_EQ("\"ctrlpasswdstate=halt\" is not a valid option for logicaldrive 7",
            CMFacade::FormatInvalidOptionMessage(drive, "ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION", "halt"));
}

}  // namespace
