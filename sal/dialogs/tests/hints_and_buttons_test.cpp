// The operation-hint table and the default buttons of a dialog page.

#include <gtest/gtest.h>

#include <string>

#include "sal/dialogs/default_buttons.h"
#include "sal/dialogs/operation_list.h"
#include "sal/dialogs/operation_records.h"
#include "sal/sal_globals.h"
#include "sal/operation_hints.h"

namespace {

// Checks that the fill adds its rows to whatever the map already holds: a foreign row survives,
// and a row under one of its own names is overwritten.
TEST(OperationHintsTest, EightyTwoRowsWithTheirOwnExceptions) {
  VLKSAL::OperationHintTable hints;
  hints["OPERATION_OTHER"] = "STR_KEPT";
  // This name is one the fill writes too, so a fill that only inserts missing rows would leave
  // STR_OLD and fail the first case.
  hints["OPERATION_WRITE_CREATE_ARRAY"] = "STR_OLD";
  VLKSAL::InitOperationHints(hints);
  // 82 filled rows plus OPERATION_OTHER make 83. The seeded OPERATION_WRITE_CREATE_ARRAY adds
  // nothing, because it shares its key with a filled row.
  EXPECT_EQ(83u, hints.size());
  // Several hints cannot be derived from the operation name: LOGIN and ENABLE_CORVEX drop WRITE_,
  // ALL_PORTS becomes ALL_PORT, PASSWORD becomes PASSWORDS, and the SSD caching row has no HINT_.
  // Building the text from the name would break these cases.
  struct Case {
    const char* operation;
    const char* hint;
  } cases[] = {
      {"OPERATION_WRITE_CREATE_ARRAY", "STR_OP_HINT_WRITE_CREATE_ARRAY"},
      {"OPERATION_READ_SSD_CACHE_STATS", "STR_OP_HINT_READ_SSD_CACHE_STATS"},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "STR_OP_HINT_SET_ENCRYPTION_LOGIN"},
      {"OPERATION_WRITE_ENABLE_CORVEX", "STR_OP_HINT_ENABLE_CORVEX"},
      {"OPERATION_WRITE_SET_ALL_PORTS_MODE", "STR_OP_HINT_WRITE_SET_ALL_PORT_MODE"},
      {"OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS", "STR_OP_MODIFY_SSD_CACHING_PARAMETERS"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", "STR_OP_HINT_SET_ENCRYPTION_RECOVER_PASSWORDS"},
      {"OPERATION_WRITE_DELETE_CACHING_ARRAY", "STR_OP_HINT_WRITE_DELETE_CACHING_ARRAY"},
      {"OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE", "STR_OP_HINT_WRITE_DELETE_CACHING_LOGICAL_DRIVE"},
      {"OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", "STR_OP_HINT_WRITE_CREATE_ARRAY_AND_RAID0"},
      {"OPERATION_OTHER", "STR_KEPT"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.hint, hints[c.operation]) << c.operation;
  // Looked up with find, since operator[] would insert the very row whose absence is checked.
  EXPECT_TRUE(hints.find("OPERATION_WRITE_SET_HBA_MODE") == hints.end());
}

// The three forms of an operation-list entry: each takes its hint from
// the table by the operation name; a name without a row gets "" and an
// empty row.
TEST(OperationHintsTest, EveryFormOfAListEntryTakesTheHintOfItsName) {
  // A reference to the global table, not a copy: the entries below and GetOperationHint read their
  // hints from it.
  VLKSAL::OperationHintTable& hints = VLKSAL_PRIVATE::SALGlobals.m_operationHints;
  // The table has to be filled before the cases are built, because an entry already carries its
  // hint once it is constructed.
  VLKSAL::InitOperationHints(hints);
  // The table outlives a single test, so a row left under this name is removed first; otherwise
  // the check for an added row would prove nothing.
  hints.erase("OPERATION_WRITE_SET_HBA_MODE");
  // One argument serves as both label and name; with one or two arguments the status is "0", and
  // the third argument replaces it.
  const struct {
    VLKSAL::Operation entry;
    const char* label;
    const char* name;
    const char* hint;
    const char* status;
  } cases[] = {
      {VLKSAL::Operation("OPERATION_WRITE_CREATE_ARRAY"), "OPERATION_WRITE_CREATE_ARRAY",
       "OPERATION_WRITE_CREATE_ARRAY", "STR_OP_HINT_WRITE_CREATE_ARRAY", "0"},
      {VLKSAL::Operation("STR_LABEL", "OPERATION_WRITE_SET_ALL_PORTS_MODE"), "STR_LABEL",
       "OPERATION_WRITE_SET_ALL_PORTS_MODE", "STR_OP_HINT_WRITE_SET_ALL_PORT_MODE", "0"},
      {VLKSAL::Operation("STR_LABEL", "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "2"), "STR_LABEL",
       "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "STR_OP_HINT_SET_ENCRYPTION_LOGIN", "2"},
      {VLKSAL::Operation("STR_LABEL", "OPERATION_WRITE_SET_HBA_MODE", "1"), "STR_LABEL",
       "OPERATION_WRITE_SET_HBA_MODE", "", "1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.label, c.entry.m_Label) << c.name;
    EXPECT_EQ(c.name, c.entry.m_Name);
    EXPECT_EQ(c.hint, c.entry.m_Hint) << c.name;
    EXPECT_EQ(c.status, c.entry.m_Status) << c.name;
    EXPECT_EQ(c.hint, VLKSAL_PRIVATE::GetOperationHint(c.name)) << c.name;
  }
  // find adds nothing itself, so a row present here was put in by the lookups above.
  const auto added = hints.find("OPERATION_WRITE_SET_HBA_MODE");
  ASSERT_TRUE(added != hints.end());
  EXPECT_EQ("", added->second);
  // Takes the added row out again, so that later users of the global table do not meet it.
  hints.erase("OPERATION_WRITE_SET_HBA_MODE");
}

// Flattens the default buttons into one comparable line: action:operation:label, a star on the
// preselected one, a space between buttons. A button without an operation shows two colons in a
// row, as in "Dismiss::STR_CANCEL".
std::string Buttons(const std::string& operation) {
  std::string out;
  const Common::vector<VLKSAL::OperationButton> buttons = VLKSAL_PRIVATE::DefaultButtons(operation);
  for (auto it = buttons.begin(); it != buttons.end(); ++it) {
    if (!out.empty()) out += " ";
    out += it->m_Action + ":" + it->m_Operation + ":" + it->m_Label + (it->m_IsDefault ? "*" : "");
  }
  return out;
}

// The button order stays Execute then Dismiss; what moves is the star. Clearing, deleting and
// logging out preselect Dismiss, while creating, saving and setting the power mode preselect
// Execute. Managing passwords gets a single, preselected Dismiss.
TEST(DefaultButtonsTest, CaptionsAndThePreselectedButtonFollowTheOperation) {
  struct Case {
    const char* operation;
    const char* buttons;
  } cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", "Dismiss::STR_DISMISS*"},
      {"OPERATION_WRITE_CREATE_ARRAY",
       "Execute:OPERATION_WRITE_CREATE_ARRAY:OPERATION_WRITE_CREATE_ARRAY* Dismiss::STR_CANCEL"},
      {"OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS",
       "Execute:OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS:STR_SAVE_SETTINGS* Dismiss::STR_CANCEL"},
      {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", "Execute:OPERATION_WRITE_MANAGE_SPARE_DRIVE:STR_SAVE* Dismiss::STR_CANCEL"},
      {"OPERATION_WRITE_CLEAR_RIS", "Execute:OPERATION_WRITE_CLEAR_RIS:STR_CLEAR Dismiss::STR_CANCEL*"},
      {"OPERATION_WRITE_DELETE_CACHING_ARRAY", "Execute:OPERATION_WRITE_DELETE_CACHING_ARRAY:STR_YES Dismiss::STR_NO*"},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "Execute:OPERATION_WRITE_SET_ENCRYPTION_LOGOUT:STR_YES Dismiss::STR_NO*"},
      {"OPERATION_WRITE_SET_POWER_MODE", "Execute:OPERATION_WRITE_SET_POWER_MODE:STR_OK_BUTTON* Dismiss::STR_CANCEL"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.buttons, Buttons(c.operation)) << c.operation;
}

}  // namespace
