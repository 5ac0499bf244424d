// The notes frame of the dialog pages on controller-settings.json, the
// controller selected as a client selects it: the page's messages are
// replaced by what the operation's branch builds, none for an operation
// outside the chain, and names that share a branch share its notes.

#include <gtest/gtest.h>

#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_notes.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

class OperationNotesTest : public ViewsTopologyTest {
 protected:
  OperationNotesTest() : ViewsTopologyTest("controller-settings.json") {}
  void SetUp() override {
    ViewsTopologyTest::SetUp();
    controller = Controller("0");
    ASSERT_TRUE(controller);
    Manager().AddDevice(Id(controller), controller);
    ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
  }
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    ViewsTopologyTest::TearDown();
  }
  Handle controller;
};

TEST_F(OperationNotesTest, APageOutsideTheChainLosesTheMessagesItHeld) {
  const char kParameters[] = "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS";
  ASSERT_FALSE(VLKSAL_PRIVATE::NotesBranchFor(kParameters));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kParameters);
  ASSERT_TRUE(page);
  EXPECT_EQ(0u, page->m_Messages.size());
  ASSERT_FALSE(page->m_Controls.empty());

  // A stale note on the page the client holds: the notes step of a
  // rebuild replaces the list, it never adds to it.
  page->m_Messages.push_back(VLKSAL::OperationMessage("NOTE", "STR_NOTE_STALE"));
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(kParameters);
  const Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(kParameters);
  ASSERT_TRUE(operation);
  handler->SetNotesAndWarnings(page, operation->GetCapabilities(controller));
  EXPECT_EQ(0u, page->m_Messages.size());
  EXPECT_FALSE(page->m_Controls.empty());

  const VLKSAL::OperationPagePtr reloaded = VLKSAL::ReloadOperationPage();
  ASSERT_TRUE(reloaded);
  EXPECT_EQ(0u, reloaded->m_Messages.size());
}

TEST(NotesChainTest, NamesThatShareABranchShareItAndOthersDoNot) {
  using VLKSAL_PRIVATE::NotesBranchFor;
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", true},
      {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", "OPERATION_WRITE_SPLIT_ARRAY", true},
      {"OPERATION_WRITE_DEVICE_BLINK", "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", true},
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", "OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", true},
      {"OPERATION_WRITE_EXPAND_ARRAY", "OPERATION_WRITE_SHRINK_ARRAY", false},
      {"OPERATION_WRITE_ERASE_DRIVE", "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE", false},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(NotesBranchFor(c.a)) << c.a;
    ASSERT_TRUE(NotesBranchFor(c.b)) << c.b;
    EXPECT_EQ(c.same, NotesBranchFor(c.a) == NotesBranchFor(c.b)) << c.a << " " << c.b;
  }
  // Names are compared whole and byte for byte.
  for (const char* outside : {"", "OPERATION_WRITE_CREATE_ARRAY_", "operation_write_create_array",
                              "OPERATION_WRITE_MANAGE_ADVANCED_CONTROLLER_PARAMETERS", "OPERATION_WRITE_SET_ALL_PORTS"})
    EXPECT_FALSE(NotesBranchFor(outside)) << outside;
  EXPECT_TRUE(NotesBranchFor("OPERATION_WRITE_SET_ALL_PORTS_MODE"));
}

}  // namespace
