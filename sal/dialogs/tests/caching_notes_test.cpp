// The notes of the SSD caching and I/O bypass pages on a small in-memory
// tree: the deletion names the caching array only for its last logical
// drive, counted at any depth below it, and switching the bypass off
// picks its note by the parent controller's adapter type.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/tests/dialog_page_text.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using dialog_test::Notes;
using VLKSAL_PRIVATE::DevicePtr;
typedef std::vector<std::pair<std::string, std::string> > Pairs;

const char kLd[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kArray[] = "ATTR_VALUE_TYPE_ARRAY";

class CachingNotesTest : public SalTest::InstalledTreeTest {
 protected:
  DevicePtr Add(const DevicePtr& parent, const char* type, const std::string& key, const Pairs& attributes = {}) {
    const DevicePtr device = SalTest::Add(parent, type, key);
    for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
    return device;
  }
};

TEST_F(CachingNotesTest, DeletingTheLastCachingDriveNamesItsArray) {
  const char kDelete[] = "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE";
  const std::string kFirst = "CONFIRMCRITICAL:STR_WARNING_DISABLE_ZEPHCACHE\n";
  const std::string kQuestion = "CONFIRMNOTE:STR_WARNING_DISABLE_ZEPHCACHE_QUESTION\n";
  const DevicePtr lone = Add(controller, kArray, "s1", {{"ATTR_NAME_ARRAY_LABEL", "Z|1"}});
  const DevicePtr only = Add(lone, kLd, "l1");
  EXPECT_EQ(kFirst + "CONFIRMCRITICAL:STR_WARNING_DELETE_LAST_CACHE_LUN|Z|1\n" + kQuestion, Notes(kDelete, only));

  // A second drive below a child of the array counts too.
  const DevicePtr two = Add(controller, kArray, "s2", {{"ATTR_NAME_ARRAY_LABEL", "Y"}});
  const DevicePtr first = Add(two, kLd, "l2");
  Add(Add(two, "ATTR_VALUE_TYPE_TEST_GROUP", "g2"), kLd, "l3");
  EXPECT_EQ(kFirst + kQuestion, Notes(kDelete, first));

  // No label: nothing after the bar.
  const DevicePtr unlabelled = Add(controller, kArray, "s3");
  EXPECT_EQ(kFirst + "CONFIRMCRITICAL:STR_WARNING_DELETE_LAST_CACHE_LUN|\n" + kQuestion,
            Notes(kDelete, Add(unlabelled, kLd, "l4")));
  // Without a target there is no array to name.
  EXPECT_EQ(kFirst + kQuestion, Notes(kDelete, DevicePtr()));
}

TEST_F(CachingNotesTest, BypassNotesFollowTheParentControllersAdapterType) {
  const char kOn[] = "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH";
  const char kOff[] = "OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH";
  const char kDunmoor[] = "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA";
  struct Case {
    const char* parentType;
    Pairs attributes;
    const char* off;
  } cases[] = {
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_ADAPTER_TYPE", kDunmoor}}, "NOTE:STR_NOTE_DISABLE_GRAVLO_DUNMOOR_HBA\n"},
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_OTHER"}},
       "NOTE:STR_NOTE_DISABLE_GRAVLO\n"},
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {}, "NOTE:STR_NOTE_DISABLE_GRAVLO\n"},
      // The adapter type counts only below a controller.
      {"ATTR_VALUE_TYPE_HBA", {{"ATTR_NAME_ADAPTER_TYPE", kDunmoor}}, "NOTE:STR_NOTE_DISABLE_GRAVLO\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const DevicePtr parent = Add(root, c.parentType, "k" + std::to_string(n++), c.attributes);
    const DevicePtr array = Add(parent, kArray, "a" + std::to_string(n));
    EXPECT_EQ(c.off, Notes(kOff, array)) << n;
    EXPECT_EQ("NOTE:STR_NOTE_GRAVLO\n", Notes(kOn, array)) << n;
  }
  EXPECT_EQ("NOTE:STR_NOTE_DISABLE_GRAVLO\n", Notes(kOff, DevicePtr()));
}

TEST_F(CachingNotesTest, CreatingACachingArrayOrDriveGivesItsFixedNotes) {
  EXPECT_EQ("NOTE:STR_NOTE_SELECT_DRIVES_FOR_ZEPHCACHE\nNOTE:STR_NOTE_ZEPHCACHE_ARRAY_NO_LD\n"
            "NOTE:STR_NOTE_ENABLE_ZEPHCACHE_AFTER_CACHE_CREATION\n",
            Notes("OPERATION_WRITE_CREATE_CACHING_ARRAY", DevicePtr()));
  EXPECT_EQ("NOTE:STR_NOTE_ZEPHCACHE_PERFORMACE_IMPROVEMENT\nNOTE:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK\n"
            "NOTE:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0\n",
            Notes("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", controller));
}

}  // namespace
