// The notes of the erase pages on a small in-memory tree: one drive is
// warned about by its own exposure and boot state, the selected drives by
// any of them each, the sanitize warnings always first and together.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/tests/dialog_page_text.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using dialog_test::Notes;
using VLKSAL_PRIVATE::DevicePtr;
typedef std::vector<std::pair<std::string, std::string> > Pairs;

const Pairs kExposed = {{"ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"}};
const Pairs kBoot = {{"ATTR_NAME_BOOT_TARGET", "ATTR_VALUE_BOOT_TARGET_TRUE"}};
const Pairs kSanitize = {{"ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE"}};

const char kSanitizeWarnings[] = "WARNING:STR_NOTE_ERASE_SANITIZE\nWARNING:STR_NOTE_ERASE_SANITIZE_RESTRICTED\n";

Pairs Both(Pairs a, const Pairs& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class DriveEraseNotesTest : public SalTest::InstalledTreeTest {
 protected:
  DevicePtr Drive(const Pairs& attributes) {
    const DevicePtr drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d" + std::to_string(m_next++));
    for (const auto& a : attributes) drive->SetAttribute(Core::Attribute(a.first, a.second));
    Register(drive);
    return drive;
  }
  int m_next = 0;
};

TEST_F(DriveEraseNotesTest, OneDriveIsWarnedAboutByItsOwnExposureAndBootState) {
  const std::string kNotes = "NOTE:STR_NOTE_ERASE\nNOTE:STR_NOTE_ERASE_LD\nNOTE:STR_NOTE_ERASE_LD_2\n";
  struct Case {
    Pairs attributes;
    std::string notes;
  } cases[] = {
      {{}, kNotes},
      // Booted from but not seen by the host: neither warning.
      {kBoot, kNotes},
      {kExposed, kNotes + "WARNING:STR_NOTE_ERASE_PORT_MODE_MIXED\n"},
      {Both(kExposed, kBoot), kNotes + "WARNING:STR_NOTE_ERASE_PORT_MODE_MIXED_BOOT_DRIVE\n"},
      {Both(kSanitize, kExposed), kSanitizeWarnings + kNotes + "WARNING:STR_NOTE_ERASE_PORT_MODE_MIXED\n"},
      {{{"ATTR_NAME_SANITIZE_ERASE_SUPPORTED", "ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE"}}, kNotes},
  };
  for (const Case& c : cases) EXPECT_EQ(c.notes, Notes("OPERATION_WRITE_ERASE_DRIVE", Drive(c.attributes))) << m_next;
}

TEST_F(DriveEraseNotesTest, SelectedDrivesAreWarnedAboutWhicheverDriveItIs) {
  const std::string kNotes = "NOTE:STR_NOTE_ERASE\nNOTE:STR_NOTE_ERASE_MUL_LD\nNOTE:STR_NOTE_ERASE_LD_2\n";
  const std::string kExposedWarning = "WARNING:STR_NOTE_ERASE_DRIVES_PORT_MODE_MIXED\n";
  const std::string kBootWarning = "WARNING:STR_NOTE_ERASE_DRIVES_BOOT_DRIVES\n";
  const DevicePtr plain = Drive({});
  const DevicePtr exposed = Drive(kExposed);
  const DevicePtr boot = Drive(kBoot);
  const DevicePtr sanitize = Drive(kSanitize);
  struct Case {
    std::vector<std::string> selected;
    std::string notes;
  } cases[] = {
      {{plain->GetUniqueId(), exposed->GetUniqueId(), boot->GetUniqueId()}, kNotes + kExposedWarning + kBootWarning},
      {{boot->GetUniqueId(), plain->GetUniqueId()}, kNotes + kBootWarning},
      {{exposed->GetUniqueId()}, kNotes + kExposedWarning},
      {{plain->GetUniqueId(), sanitize->GetUniqueId()}, kSanitizeWarnings + kNotes},
      // An id the registry does not hold is no drive to warn about.
      {{"TN:gone", plain->GetUniqueId()}, kNotes},
      {{}, kNotes},
  };
  for (const Case& c : cases) {
    VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.clear();
    for (const std::string& id : c.selected) VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.push_back(id);
    // The target plays no part: the page is for the selection.
    EXPECT_EQ(c.notes, Notes("OPERATION_WRITE_ERASE_DRIVES", exposed)) << c.selected.size();
  }
}

}  // namespace
