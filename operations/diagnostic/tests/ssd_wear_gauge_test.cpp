// The SSD wear-gauge record from the attributes a drive carries: which
// members appear, in which order, with which texts and sizes.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "operations/diagnostic/ssd_wear_gauge.h"
#include "schema/physical_drive.h"

namespace {

using Operations::RecordMap;
using Operations::RecordNode;

// "name=value/size" for each member of the record.
std::vector<std::string> Members(const RecordNode& structure) {
  std::vector<std::string> members;
  for (auto it = structure->Begin(); it != structure->End(); ++it) {
    // Children that carry no map have no name, value or size to show and are passed over.
    const RecordMap* map = Operations::RecordMapOf(**it);
    if (map == nullptr) continue;
    // Each member's map must hold all three names, because the lookup results are dereferenced
    // directly.
    members.push_back(map->lookup("ATTR_NAME_NAME")->second.GetText() + "=" +
                      map->lookup("ATTR_NAME_VALUE")->second.GetText() + "/" +
                      map->lookup("ATTR_NAME_SIZE")->second.GetText());
  }
  return members;
}

// The expected texts are the attribute values with their family's prefix cut off, followed by
// their length: ATTR_VALUE_STATUS_OK becomes OK/2. Without the supported value the record holds at
// most Status and Supported, so the stored 10 power-on hours stay out. Once the wearout trip is
// TRUE, the stored 3 remaining days are left out too.
TEST(SsdWearGaugeTest, MembersFollowTheDrivesAttributes) {
  const std::string supported = "ATTR_VALUE_EXINFO_SUPPORTED_TRUE";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::string> members;
  } cases[] = {
      {"nothing stored", {}, {"Supported=FALSE/5"}},
      {"wear not reported",
       {{"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
        {"ATTR_NAME_EXINFO_SUPPORTED", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"},
        {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "10"}},
       {"Status=OK/2", "Supported=FALSE/5"}},
      {"worn out: no remaining life",
       {{"ATTR_NAME_EXINFO_SUPPORTED", supported},
        {"ATTR_NAME_EXINFO_POWER_ON_HOURS", "12345"},
        {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE"},
        {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "3"},
        {"ATTR_NAME_WARNING_MEDIA_IN_READ_ONLY_MODE", "ATTR_VALUE_WARNING_MEDIA_IN_READ_ONLY_MODE_TRUE"}},
       {"Supported=TRUE/4", "PowerOnHours=12345/5", "HasSmartTripSSDWearout=TRUE/4",
        "HasMediaInReadOnlyModeWarning=TRUE/4"}},
      {"wearing, in table order",
       {{"ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT"},
        {"ATTR_NAME_EXINFO_SUPPORTED", supported},
        {"ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT", "ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_FALSE"},
        {"ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT", "400"},
        {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_FALSE"}},
       {"Supported=TRUE/4", "LogFull=FALSE/5", "HasSmartTripSSDWearout=FALSE/5", "RemainingDaysUntilWearout=400/3",
        "HasUtilizationWarning=5PERCENT/8"}},
      // Texts no longer than their family's prefix give the empty text.
      {"texts as long as or shorter than the cut",
       {{"ATTR_NAME_EXINFO_SUPPORTED", supported},
        {"ATTR_NAME_EXINFO_LOG_FULL", "ATTR_VALUE_EXINFO_LOG_FULL_"},
        {"ATTR_NAME_EXINFO_HAS_56DAY_WARNING", "TRUE"}},
       {"Supported=TRUE/4", "LogFull=/0", "Has56DayWarning=/0"}},
  };
  for (const Case& c : cases) {
    // A new drive for each case keeps one case's attributes from showing up in the next.
    Schema::PhysicalDrive drive("", 0, Schema::PhysicalDrive::kKindData);
    // Attributes are stored in the order the case lists them. The wearing case stores the
    // utilization warning first but expects it last, so the record's order cannot come from the
    // order of storing.
    for (const auto& [name, value] : c.attributes) drive.SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
    const RecordNode parent = Operations::NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
    Operations::DumpSsdWearGauge(drive, parent);
    // Even a drive with nothing stored adds exactly one structure. The check has to stop the test
    // on failure, since the first child is dereferenced next.
    ASSERT_EQ(std::distance(parent->Begin(), parent->End()), 1) << c.what;
    const RecordNode structure = *parent->Begin();
    const RecordMap* map = Operations::RecordMapOf(*structure);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->lookup("ATTR_NAME_NAME")->second.GetText(), "TELVAR_SSD_WEAR_GAUGE");
    // The structure's own map holds nothing but its name; the values sit in its child nodes, which
    // Members reads.
    EXPECT_EQ(map->size(), 1u) << c.what;
    EXPECT_EQ(Members(structure), c.members) << c.what;
  }
}

}  // namespace
