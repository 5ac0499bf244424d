// The arguments the move and replace checks hand to the device operation,
// on an in-memory array of drives d1 and d2 under a controller whose drives
// d3 (100 blocks, SAS) and d4 (200 blocks, SATA) no array uses:
// sorted drive ids after the checks, the submitted order when confirmed,
// the transformation type first on the data-drive dialog, and the answers
// as they stand for a replacement that builds no new array.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/device_association.h"
#include "sal/dialogs/submission_check.h"
#include "sal/dialogs/validation_families.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL::Answer;
typedef Common::shared_ptr<Core::Device> Handle;

// The tree is built in the constructor, so a test starts with m_array already holding d1 and d2,
// and with d3 and d4 beside it under the same controller. The drives differ only in block count
// and interface, which the checks on wasted capacity and on the new array's interface depend on.
class MoveReplaceChecksTest : public ::testing::Test {
 protected:
  MoveReplaceChecksTest() {
    // The fixture stores the new root only as the shared handle that GetSelf returns; the raw
    // pointer is kept nowhere.
    m_root = (new Schema::ModRoot())->GetSelf();
    const Handle controller = SalTest::Add(m_root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
    m_array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a");
    Common::shared_ptr<Core::DeviceAssociation> data(new Core::DeviceAssociation("ASSOCIATION_DATA_DRIVE"));
    const char* const sizes[] = {"100", "100", "100", "200"};
    const char* const interfaces[] = {"SAS", "SAS", "SAS", "SATA"};
    // The index runs from 0 and the names from 1: i = 3 makes d4 with 200 blocks and SATA.
    for (int i = 0; i < 4; ++i) {
      const Handle drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d" + std::to_string(i + 1));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_MARKETING_BLOCKS", sizes[i]));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", interfaces[i]));
      // An answer names a drive only by its id, such as TN:d3. Registering each drive under its
      // unique id is what lets that text lead back to a device with a size and an interface.
      VLKSAL_PRIVATE::SALGlobals.m_deviceManager.AddDevice(drive->GetUniqueId(), drive);
      // Only i = 0 and 1 enter the association, so d1 and d2 are the array's present data drives,
      // against which a move is compared.
      if (i < 2) data->AddDevice(drive);
    }
    m_array->AddAssociation(data);
  }

  Handle m_root;
  Handle m_array;
};

// Writes a space after each pair, the last one included. An expected text therefore ends in a
// space, and an empty list gives the empty text.
std::string Text(const VLKSAL::AnswerList& list) {
  std::string out;
  for (auto it = list.begin(); it != list.end(); ++it) out += it->first + "=" + it->second + " ";
  return out;
}

TEST_F(MoveReplaceChecksTest, TheArgumentsOfMovesAndReplacements) {
  const Answer move("ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY");
  const Answer replace("ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY");
  const Answer existing("ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY");
  const Answer fresh("ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY");
  // A page sends its whole drive selection as one answer with the ids joined by "|". The expected
  // arguments show it split into one ATTR_NAME_UNIQUE_ID each, except where an existing array is
  // the target.
  const auto drives = [](const char* value) { return Answer("ATTR_NAME_UNIQUE_ID", value); };
  struct Case {
    const char* operation;
    std::vector<Answer> answers;
    bool confirmed;
    const char* messages;  // of the unconfirmed checks; "" lets them pass
    // Compared only when the check lets the submission go ahead. Beside a message, "" is a filler;
    // beside an empty message, it states that no argument at all is handed on.
    const char* arguments;
  };
  // Rows with the same answers come in pairs, unconfirmed and confirmed. For example, d3|d1
  // becomes d1, d3 after the checks but stays d3, d1 when confirmed, and d4|d3 warns because 200
  // and 100 blocks are mixed, then passes once confirmed.
  const Case cases[] = {
      {"OPERATION_WRITE_MOVE_ARRAY", {drives("TN:d3|TN:d1")}, false, "",
       "ATTR_NAME_UNIQUE_ID=TN:d1 ATTR_NAME_UNIQUE_ID=TN:d3 "},
      {"OPERATION_WRITE_MOVE_ARRAY", {drives("TN:d3|TN:d1")}, true, "",
       "ATTR_NAME_UNIQUE_ID=TN:d3 ATTR_NAME_UNIQUE_ID=TN:d1 "},
      // The array's own drives in another order change nothing.
      {"OPERATION_WRITE_MOVE_ARRAY", {drives("TN:d2|TN:d1")}, false, "ERROR:STR_MOVE_ARRAY_NO_CHANGES_MADE ", ""},
      {"OPERATION_WRITE_MOVE_ARRAY", {drives("TN:d2|TN:d1")}, true, "",
       "ATTR_NAME_UNIQUE_ID=TN:d2 ATTR_NAME_UNIQUE_ID=TN:d1 "},
      {"OPERATION_WRITE_MANAGE_DATA_DRIVES", {move, drives("TN:d3|TN:d1")}, false, "",
       "ATTR_NAME_TRANSFORMATION_TYPE=ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY "
       "ATTR_NAME_UNIQUE_ID=TN:d1 ATTR_NAME_UNIQUE_ID=TN:d3 "},
      {"OPERATION_WRITE_MANAGE_DATA_DRIVES", {move, drives("")}, false, "", ""},
      {"OPERATION_WRITE_MOVE_ARRAY", {drives("TN:d4|TN:d3")}, false, "CONFIRM:STR_WARNING_REPLACE_ARRAY_WASTING_CAPACITY ", ""},
      // Mixed sizes onto an existing array: no size warning, the answers
      // as they stand.
      {"OPERATION_WRITE_REPLACE_ARRAY", {existing, drives("TN:d4|TN:d3")}, false, "",
       "ATTR_NAME_REPLACE_TYPE=ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY ATTR_NAME_UNIQUE_ID=TN:d4|TN:d3 "},
      {"OPERATION_WRITE_REPLACE_ARRAY", {fresh, drives("TN:d4|TN:d3")}, false,
       "CONFIRM:STR_WARNING_REPLACE_ARRAY_WASTING_CAPACITY ", ""},
      {"OPERATION_WRITE_REPLACE_ARRAY", {fresh, drives("TN:d4|TN:d3")}, true, "",
       "ATTR_NAME_REPLACE_TYPE=ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY ATTR_NAME_UNIQUE_ID=TN:d4 ATTR_NAME_UNIQUE_ID=TN:d3 "
       "ATTR_NAME_INTERFACE=SATA "},
      {"OPERATION_WRITE_REPLACE_ARRAY", {fresh, drives("")}, false, "", ""},
      {"OPERATION_WRITE_MANAGE_DATA_DRIVES", {replace, drives("TN:d4|TN:d3")}, false,
       "CONFIRM:STR_WARNING_REPLACE_ARRAY_WASTING_CAPACITY ", ""},
      {"OPERATION_WRITE_MANAGE_DATA_DRIVES", {replace, drives("TN:d4|TN:d3")}, true, "",
       "ATTR_NAME_TRANSFORMATION_TYPE=ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY "
       "ATTR_NAME_UNIQUE_ID=TN:d4 ATTR_NAME_UNIQUE_ID=TN:d3 "},
      {"OPERATION_WRITE_MANAGE_DATA_DRIVES", {replace, drives("")}, false, "",
       "ATTR_NAME_TRANSFORMATION_TYPE=ATTR_VALUE_TRANSFORMATION_TYPE_REPLACE_ARRAY "},
  };
  for (const Case& c : cases) {
    const std::string operation = c.operation;
    // The validation writes its outcome into these objects, and arguments is read back after the
    // call. They are made anew for each case so that nothing carries over from the row before.
    VLKSAL::AnswerList answers, arguments, secondary;
    for (const Answer& answer : c.answers) answers.push_back(answer);
    VLKSAL::OperationPage page;
    VLKSAL_PRIVATE::SubmissionCheck check(c.confirmed);
    VLKSAL_PRIVATE::ValidationContext context{operation, m_array, answers, page, check, arguments, secondary};
    VLKSAL_PRIVATE::MoveAndReplaceValidation(context);
    std::string messages;
    // Takes the first text of each message only, so a message must carry at least one.
    for (auto it = check.Messages().begin(); it != check.Messages().end(); ++it) messages += it->m_Level + ":" + it->m_Texts[0] + " ";
    const std::string label = operation + " " + Text(answers) + (c.confirmed ? "confirmed" : "");
    EXPECT_EQ(c.messages, messages) << label;
    // An empty expected text has '\0' as its first character, which makes !*c.messages true. The
    // row then demands a go-ahead, while an ERROR or a CONFIRM message alike must hold the
    // submission back.
    EXPECT_EQ(!*c.messages, check.GoAhead()) << label;
    if (check.GoAhead()) {
      EXPECT_EQ(c.arguments, Text(arguments)) << label;
    }
  }
}

}  // namespace
