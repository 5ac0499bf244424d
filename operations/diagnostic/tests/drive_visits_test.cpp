// The logical-drive visit of a drive that no array controller owns: it
// answers with its records all the same (each sense failing, as nothing
// carries it to a controller) and makes no mirror-pair record, asking no
// controller for its split-and-join support.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/attributes/storagemod_logical_drive.h"
#include "operations/diagnostic/drive_visits.h"
#include "operations/diagnostic/structure_layouts.h"
#include "operations/diagnostic/type_proxy_factory.h"
#include "schema/logical_drive.h"

namespace {

using namespace Operations;
namespace LD = Interface::StorageMod::LogicalDrive;

TEST(DriveVisitsTest, ALogicalDriveWithoutAnArrayControllerHasNoMirrorRecord) {
  RegisterStandardTypeProxies();
  RegisterControllerStructureLayouts();
  for (const char* raid : {LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_50}) {
    SCOPED_TRACE(raid);
    Schema::LogicalDrive drive(0, "");
    drive.SetAttribute(Core::Attribute(LD::ATTR_NAME_RAID, Core::AttributeValue(raid)));
    const RecordNode root = NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
    DumpLogicalDriveDiagnostics(drive, root);
    std::vector<std::string> names;
    for (auto it = root->Begin(); it != root->End(); ++it) {
      const RecordMap* map = RecordMapOf(**it);
      const auto name = map->find("ATTR_NAME_NAME");
      names.push_back(name == map->end() ? "?" : name->second.GetText());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"IDENTIFY_LOGICAL_DRIVE", "LOGICAL_DRIVE_CONFIG",
                                               "LOGICAL_DRIVE_STATUS", "VPD_PAGE_80", "VPD_PAGE_83"}));
  }
}

}  // namespace
