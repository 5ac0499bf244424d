// The notes of the split-mirror and logical-drive deletion pages on a
// small in-memory tree, for the array shapes the bundled topologies do
// not hold: an array with spares, one without logical drives, a
// split-mirror primary, and arrays of several RAID levels.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "core/device_association.h"
#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/tests/dialog_page_text.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL_PRIVATE::DevicePtr;

// Each test hangs small arrays under the fixture's controller, gives them just the attributes and
// associations a case needs, and compares the notes built for one operation as a single text.
// Array builds the tree, LogicalDrive picks a deletion target from it, and Notes turns the
// messages into that text. Arrays are not removed between cases, so later ones in a test run
// beside the earlier ones.
const char kLd[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";

class SplitAndDeleteNotesTest : public SalTest::InstalledTreeTest {
 protected:
  // Passes a default page and a null capability, so a case varies just the operation and the
  // target.
  std::string Notes(const char* operation, const DevicePtr& target) {
    return dialog_test::MessagesText(VLKSAL_PRIVATE::BuildOperationNotes(operation, target, VLKSAL::OperationPage(),
                                                                         Common::shared_ptr<Core::Capability>()));
  }
  // Adds one logical drive per entry, in list order. Arrays and drives draw on the same counter,
  // so no name repeats within a test: a first array with one drive takes a0 and l1, and the next
  // array is a2.
  DevicePtr Array(std::initializer_list<const char*> raids) {
    const DevicePtr array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a" + std::to_string(m_next++));
    for (const char* raid : raids) {
      const DevicePtr drive = SalTest::Add(array, kLd, "l" + std::to_string(m_next++));
      // An empty entry leaves the RAID attribute unset instead of storing an empty value.
      if (*raid != '\0') drive->SetAttribute(Core::Attribute("ATTR_NAME_RAID", raid));
    }
    return array;
  }
  // Counts children from 0 in the order they were added, and returns a null pointer when the index
  // is past the end.
  DevicePtr LogicalDrive(const DevicePtr& array, size_t index) {
    size_t n = 0;
    for (auto it = array->ChildrenBegin(); it != array->ChildrenEnd(); ++it) {
      if (n++ == index) return *it;
    }
    return DevicePtr();
  }
  int m_next = 0;
};

TEST_F(SplitAndDeleteNotesTest, SparesMatterOnlyToTheBackupSplitAndNoDriveGivesThePlainQuestion) {
  const DevicePtr spared = Array({"ATTR_VALUE_RAID_1"});
  Common::shared_ptr<Core::DeviceAssociation> spares(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
  // The spare is a child of the controller and reaches the array through the association alone, so
  // the array's children remain logical drives.
  spares->AddDevice(SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "spare"));
  spared->AddAssociation(spares);
  ASSERT_TRUE(spared->HasAssociation("ASSOCIATION_SPARE_DRIVE"));
  EXPECT_EQ("CONFIRM:STR_WARNING_SPLIT_MIRROR_SPARE,STR_WARNING_SPLIT_MIRROR_BACKUP\n"
            "CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_BACKUP_QUESTION\n",
            Notes("OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", spared));
  // The array still has its spare here, yet the plain split mentions none.
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_1_10\n", Notes("OPERATION_WRITE_SPLIT_ARRAY", spared));
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR\n", Notes("OPERATION_WRITE_SPLIT_ARRAY", Array({})));
  // The last drive found picks the question, a missing level the plain one.
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_10VOZ\n",
            Notes("OPERATION_WRITE_SPLIT_ARRAY", Array({"ATTR_VALUE_RAID_1", "ATTR_VALUE_RAID_10VOZ"})));
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR\n",
            Notes("OPERATION_WRITE_SPLIT_ARRAY", Array({"ATTR_VALUE_RAID_10", ""})));

  const DevicePtr primary = Array({});
  primary->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY"));
  EXPECT_EQ("NOTE:STR_NOTE_ROLLBACK_TO_OFFLINE_DRIVE_ONLY\nNOTE:STR_NOTE_ACTIVATE_BACKUP_ARRAY\n",
            Notes("OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP", primary));
}

TEST_F(SplitAndDeleteNotesTest, TheSpareTextWarnsOnlyWhenRaid0DrivesAloneWouldStay) {
  const char kR0[] = "ATTR_VALUE_RAID_0";
  const char kR5[] = "ATTR_VALUE_RAID_5";
  struct Case {
    std::initializer_list<const char*> raids;
    // Position of the drive to delete. With RAID 0, RAID 0, RAID 5 and position 2, two RAID 0
    // drives stay and the spare text is due; deleting a lone drive leaves nothing and adds no
    // text.
    size_t deleted;
    bool spare;
  } cases[] = {
      {{kR5, kR0}, 0, true},
      {{kR0, kR0, kR5}, 2, true},
      // A drive without a level is not RAID 0.
      {{"", kR0}, 0, true},
      {{kR5, kR0}, 1, false},
      {{kR5, kR5, kR0}, 0, false},
      {{kR5}, 0, false},
      {{kR5, ""}, 0, false},
  };
  for (const Case& c : cases) {
    const DevicePtr array = Array(c.raids);
    const DevicePtr drive = LogicalDrive(array, c.deleted);
    ASSERT_TRUE(drive);
    EXPECT_EQ(std::string("CONFIRMCRITICAL:STR_WARNING_DELETE_LOGICAL_DRIVE") + (c.spare ? ",STR_WARNING_DELETE_LD_SPARE" : "") +
                  "\nCONFIRMNOTE:STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION\n",
              Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", drive))
        << m_next;
  }
  // Numbers are read as signed decimals: "+2" is drive 2.
  const DevicePtr array = Array({kR5});
  // The limit sits on the array and the number on the drive; both read as 2, so no extra text
  // appears.
  array->SetAttribute(Core::Attribute("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE", " +2"));
  const DevicePtr drive = LogicalDrive(array, 0);
  drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "2"));
  EXPECT_EQ("CONFIRMCRITICAL:STR_WARNING_DELETE_LOGICAL_DRIVE\nCONFIRMNOTE:STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION\n",
            Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", drive));
  // Now 3 is compared with 2, and the mismatch adds the not-last text to the same critical
  // message.
  drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "3"));
  EXPECT_EQ("CONFIRMCRITICAL:STR_WARNING_DELETE_LOGICAL_DRIVE,STR_WARNING_DELETE_LOGICAL_DRIVE_NOT_LAST\n"
            "CONFIRMNOTE:STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION\n",
            Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", drive));
}

}  // namespace
