// The encryption dialogs as a client meets them on copies of
// encryption-lab.json, the controller selected as a client selects it:
// logging in (and again when a login has expired), the password pages,
// the set-up, keys and settings; the simulated engine saves each change.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "operations/encryption/encryption.h"
#include "sal/application_info.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/tests/sal_log_capture.h"

namespace {

using dialog_test::MessagesText;

typedef VLKSAL::AnswerList Answers;

// Appends to the caller's text, depth first: a line for each control, then for each child group a
// heading in angle brackets two spaces deeper and its controls four spaces deeper. A control
// printed at no indent thus has headings at two spaces and children at four.
void Describe(const VLKSAL::OperationControlList& controls, const std::string& indent, std::string& out) {
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    out += indent + it->m_Name + " '" + it->m_Label + "'" + (it->m_Suppressed ? " preset" : "") + " {";
    for (auto p = it->m_Properties.begin(); p != it->m_Properties.end(); ++p) out += p->first + "=" + p->second + ";";
    out += "} [";
    for (auto v = it->m_Values.begin(); v != it->m_Values.end(); ++v) out += *v + ",";
    out += "]\n";
    for (auto group = it->m_ChildControls.begin(); group != it->m_ChildControls.end(); ++group) {
      out += indent + "  <" + group->first + ">\n";
      Describe(group->second, indent + "    ", out);
    }
  }
}

std::string Dump(const VLKSAL::OperationPagePtr& page) {
  std::string out = page->m_Operation + " result=" + page->m_Result + " state=" + page->m_State + " next=" +
                    page->m_NextOperation + " aux=" + page->m_AuxiliaryText + "\n";
  out += MessagesText(page->m_Messages, " ");
  out += "confirm:\n" + MessagesText(page->m_ConfirmMessages, " ");
  Describe(page->m_Controls, "", out);
  for (auto b = page->m_Buttons.begin(); b != page->m_Buttons.end(); ++b)
    out += "button " + b->m_Action + " " + b->m_Operation + " " + b->m_Label + "\n";
  for (auto v = page->m_SubmittedValues.begin(); v != page->m_SubmittedValues.end(); ++v)
    out += "submitted " + v->first + "=" + v->second + "\n";
  return out;
}

class EncryptionDialogTest : public DialogTopologyTest {
 protected:
  // The slot goes to the base as text and is kept as a number too, because SavedEngine compares it
  // with the number in the JSON. std::stoi throws on text that does not begin with a number, so
  // the argument must be numeric.
  explicit EncryptionDialogTest(const char* slot = "1") : DialogTopologyTest("encryption-lab.json", slot), m_slotNumber(std::stoi(slot)) {}
  // Logins live as long as the process: each test starts with none.
  void SetUp() override {
    Encryption::ForgetAllLogins();
    DialogTopologyTest::SetUp();
  }
  void TearDown() override {
    DialogTopologyTest::TearDown();
    // Forgotten again at the end, so that a test which finishes logged in hands nothing to a test
    // of another fixture later in the same process.
    Encryption::ForgetAllLogins();
  }

  // The engine of this controller as the simulator saved it.
  nlohmann::json SavedEngine() {
    // The file is read afresh at each call and the engine returned by value. A result taken before
    // an operation therefore stays as it was and can be compared with one taken after it.
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& c : topology["controllers"])
      if (c.value("slot", 0) == m_slotNumber) return c["information"]["encryption"];
    // A slot that is not in the file gives a null value. Calling value() on null throws in
    // nlohmann::json, so a test with a wrong slot fails instead of reading defaults.
    return nlohmann::json();
  }

  // Keeps the order of the pairs and any repeated name. The wizard test depends on both drives
  // arriving under the same ATTR_NAME_UNIQUE_ID, which a map would fold into one.
  static Answers Pairs(const std::vector<std::pair<std::string, std::string> >& pairs) {
    Answers answers;
    for (const auto& p : pairs) answers.push_back(VLKSAL::Answer(p.first, p.second));
    return answers;
  }
  VLKSAL::OperationPagePtr Open(const char* operation) { return VLKSAL::GetOperationPage(operation); }
  // Names no operation: the answers go to the page the dialog layer currently holds. An Open has
  // to come first, or an earlier submission that handed over a page, such as one waiting for
  // confirmation.
  VLKSAL::OperationPagePtr Submit(const std::vector<std::pair<std::string, std::string> >& pairs) {
    return VLKSAL::SubmitOperationPage(Pairs(pairs));
  }
  // Opens the login page itself, so whatever page was open before must be opened again afterwards.
  // The result page is returned unchecked: tests that need the login assert "Executed", while the
  // failure tests look at the error on it.
  VLKSAL::OperationPagePtr Login(const char* password, const char* role = "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO") {
    Open("OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    return Submit({{"ATTR_NAME_ENCRYPTION_MYROLE", role}, {"ATTR_NAME_CURRENT_PASSWORD", password}});
  }
  // Each name is followed by a space, the last one too, so expected strings end in a space and a
  // page without controls gives an empty string.
  static std::string Ids(const VLKSAL::OperationPagePtr& page) {
    std::string out;
    for (auto c = page->m_Controls.begin(); c != page->m_Controls.end(); ++c) out += c->m_Name + " ";
    return out;
  }

  int m_slotNumber;
};

// A wrong password costs one of the engine's attempts, and the page tells
// how many are left; at none, only how many minutes the role waits.
struct LoginCase {
  // The count written into the topology before the login, not the one expected after it.
  int attempts;
  int lockoutSeconds;
  // The message texts joined by spaces, without the "ERROR:" in front and the line end, which the
  // test adds.
  const char* texts;
  int savedAttempts;
};

// Takes its engine state from the test parameter: PrepareTopology writes the starting counters,
// and the test then makes one wrong login and compares both the page and the saved count.
class LoginFailureTest : public EncryptionDialogTest, public ::testing::WithParamInterface<LoginCase> {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& engine = topology["controllers"][0]["information"]["encryption"];
    // Both counters are written in each case, so the expectations do not depend on what the lab
    // file holds for them.
    engine["cryptoAttempts"] = GetParam().attempts;
    engine["cryptoLockoutSeconds"] = GetParam().lockoutSeconds;
    // The file was parsed completely before this opens and truncates it. The temporary stream
    // closes at the end of the statement, so the whole text is written when the function returns.
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_P(LoginFailureTest, TellsTheAttemptsLeftOrTheLockOut) {
  const VLKSAL::OperationPagePtr page = Login("Wrong#Pass1");
  EXPECT_EQ("ExecutedWithError", page->m_Result) << Dump(page);
  EXPECT_EQ(std::string("ERROR:") + GetParam().texts + "\n", MessagesText(page->m_Messages, " ")) << Dump(page);
  // The default of -1 keeps a missing count apart from a count of 0, which two of the cases
  // expect.
  EXPECT_EQ(GetParam().savedAttempts, SavedEngine().value("cryptoAttempts", -1));
}

// From 5 attempts one is taken and the page tells 4. From 1 the count reaches 0 and a new lock-out
// of 30 minutes starts, with no attempts text. With 0 attempts and 61 seconds still to wait the
// page tells 2 minutes: a part of a minute is rounded up, and the count stays at 0.
INSTANTIATE_TEST_SUITE_P(
    EncryptionLab, LoginFailureTest,
    ::testing::Values(LoginCase{5, 0, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|4", 4},
                      LoginCase{1, 0, "STR_ENCRYPTION_LOGIN_LOCKED_OUT|30", 0},
                      LoginCase{0, 61, "STR_ENCRYPTION_LOGIN_LOCKED_OUT|2", 0}));

// Slot 2 with a persistent key cache and a logical drive whose volatile
// keys are backed up.
class RemoteControllerTest : public EncryptionDialogTest {
 protected:
  RemoteControllerTest() : EncryptionDialogTest("2") {}
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    // Index 1 must be the controller in slot 2, the one the constructor asks for. The edits here
    // go by position, whereas SavedEngine finds the controller by its slot number, so reordering
    // the lab file would separate the two.
    nlohmann::json& slot2 = topology["controllers"][1];
    slot2["information"]["encryption"]["kekCacheFlags"] = 3;
    slot2["arrays"][0]["logicalDrives"][1]["details"]["volatileKeyFlags"] = 3;
    std::ofstream(path) << topology.dump(2);
  }
};

// The login ages on the steady clock: past 1200 seconds the operation
// hands over the login page, and the login leads back to it.
TEST_F(EncryptionDialogTest, AnExpiredLoginLeadsToTheLoginPageAndBackToTheOperation) {
  const char kDisallow[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW";
  ASSERT_EQ("Executed", Login("Crypto#Lab1")->m_Result);
  // 1201 seconds are 1,201,000,000 microseconds, one second past the limit. A longer login
  // lifetime would need a longer wait here, or Open would return the requested operation's own
  // page.
  m_port->SleepMicroseconds(1201ull * 1000000ull);
  const VLKSAL::OperationPagePtr login = Open(kDisallow);
  EXPECT_EQ("OPERATION_WRITE_SET_ENCRYPTION_LOGIN", login->m_Operation) << Dump(login);
  EXPECT_EQ("ExecutedWithNewPage", login->m_Result);
  // The login page carries the operation that was asked for; this is what lets a successful login
  // continue with it.
  EXPECT_EQ(kDisallow, login->m_NextOperation);
  EXPECT_EQ("ERROR:STR_ENCRYPTION_LOGIN_TIMEOUT_AND_RELOGIN\n", MessagesText(login->m_Messages, " "));
  // Submit and not Login, because Login would first open a login page of its own instead of
  // answering this one, which holds the next operation. An ordinary login ends in "Executed"; this
  // one ends by handing over a new page.
  const VLKSAL::OperationPagePtr back =
      Submit({{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"}, {"ATTR_NAME_CURRENT_PASSWORD", "Crypto#Lab1"}});
  EXPECT_EQ(kDisallow, back->m_Operation) << Dump(back);
  EXPECT_EQ("ExecutedWithNewPage", back->m_Result);
  EXPECT_EQ(Id(controller), back->m_AuxiliaryText);
  EXPECT_EQ("POPUP", back->m_State);
}

// Slot 1 with a user role that may change its own password.
class PasswordRolesTest : public EncryptionDialogTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    // Index 1 is the user's role. With the capabilities of the unchanged file the password
    // operation is listed as unavailable to the user, as ThePasswordMenuOffersWhatTheLoginMayRun
    // finds, and the second half of the test below could not run.
    topology["controllers"][0]["information"]["encryption"]["roles"][1]["capabilities"] = "0x7FFFFF";
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_F(PasswordRolesTest, ThePasswordMenuLeadsToEachPasswordPageAndBack) {
  ASSERT_EQ("Executed", Login("Crypto#Lab1")->m_Result);
  const VLKSAL::OperationPagePtr menu = Open("OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS");
  EXPECT_EQ("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS ", Ids(menu)) << Dump(menu);
  ASSERT_EQ(2u, menu->m_Controls.size());
  // A menu entry is a button whose action fetches another operation's page; the test follows it by
  // opening that operation directly.
  EXPECT_EQ("GetOperationDetails", menu->m_Controls[0].GetProperty("ACTION"));
  EXPECT_EQ("STR_OP_HINT_SET_ENCRYPTION_RECOVERY_PARAMS", menu->m_Controls[1].GetProperty("DESCRIPTION"));

  const VLKSAL::OperationPagePtr page = Open("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS");
  ASSERT_EQ(1u, page->m_Messages.size()) << Dump(page);
  ASSERT_EQ(7u, page->m_Messages[0].m_Texts.size());
  EXPECT_EQ("STR_NOTE_SET_ENCRYPTION_PASSWORD_1|8|16", page->m_Messages[0].m_Texts[0]);
  // The saved form of the password is compared only for having changed. That the new password is
  // the one in force is shown further down, where the user logs in with it.
  const std::string before = SavedEngine()["userPassword"].dump();
  const VLKSAL::OperationPagePtr done =
      Submit({{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"},
              {"ATTR_NAME_NEW_PASSWORD", "New#User99"}});
  // The change ends on the menu page instead of the password page, with a success message whose
  // part after the bar names the operation that ran.
  EXPECT_EQ("OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS", done->m_Operation) << Dump(done);
  EXPECT_EQ("ExecutedWithMessage", done->m_Result);
  EXPECT_EQ("NOTE:STR_EXECUTE_SUCCESSFUL|OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS\n", MessagesText(done->m_Messages, " "));
  EXPECT_NE(before, SavedEngine()["userPassword"].dump()) << "the new user password is saved";
  // The user logs in with it and meets a plain page.
  Open("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT");
  // The logout page needs no answers but still has to be submitted. Opening it alone would not end
  // the crypto officer's login.
  ASSERT_EQ("Executed", Submit({})->m_Result);
  ASSERT_EQ("Executed", Login("New#User99", "ATTR_VALUE_ENCRYPTION_MYROLE_USER")->m_Result);
  const VLKSAL::OperationPagePtr own = Open("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS");
  // The crypto officer's change above returned to the menu. The user's page instead has a second
  // button that dismisses it, and a finished change names the controller's id with a suffix in the
  // auxiliary text.
  ASSERT_EQ(2u, own->m_Buttons.size()) << Dump(own);
  EXPECT_EQ("Dismiss", own->m_Buttons[1].m_Action);
  const VLKSAL::OperationPagePtr changed =
      Submit({{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"},
              {"ATTR_NAME_NEW_PASSWORD", "Other#User7"}});
  EXPECT_EQ(Id(controller) + ":EM", changed->m_AuxiliaryText) << Dump(changed);
}

// Slot 1 whose recovery question holds the two characters a field of a
// "|"-joined record escapes, and a question mark, which it keeps.
class RecoveryQuestionTest : public EncryptionDialogTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    topology["controllers"][0]["information"]["encryption"]["recoveryQuestion"] = "Lab 50% | north or south?";
    std::ofstream(path) << topology.dump(2);
  }
};

TEST_F(RecoveryQuestionTest, TheRecoveryAnswerIsPromptedWithTheEscapedQuestion) {
  // Opened without a login, as someone who has lost the password would meet it.
  const VLKSAL::OperationPagePtr page = Open("OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD");
  const VLKSAL::OperationControl* answer = page->FindControl("ATTR_NAME_ENCRYPTION_RECOVERY_ANSWER", false);
  ASSERT_TRUE(answer) << Dump(page);
  // "%" becomes %25 and "|" becomes %7C, so "50% |" reads "50%25 %7C". The percent sign has to be
  // escaped as well: otherwise a question that really contains "%7C" could not be told from one
  // containing a bar.
  EXPECT_EQ("Lab 50%25 %7C north or south?", answer->GetProperty("Hint"));
  EXPECT_EQ("TextBoxWithPrompt", answer->GetProperty("CONTROL_TYPE"));
}

TEST_F(EncryptionDialogTest, LockingTheFirmwareIsAPopUpThatSendsItsOnePair) {
  ASSERT_EQ("Executed", Login("Crypto#Lab1")->m_Result);
  const VLKSAL::OperationPagePtr page = Open("OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE");
  EXPECT_EQ("POPUP", page->m_State) << Dump(page);
  const VLKSAL::OperationControl* action = page->FindControl("ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", false);
  ASSERT_TRUE(action);
  EXPECT_TRUE(action->m_Suppressed);
  // Whatever the client sends, the operation locks.
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE");
  Answers answers = Pairs({{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"}});
  ASSERT_TRUE(handler->ValidatePage(answers, page));
  ASSERT_EQ(1u, handler->GetArguments().size());
  EXPECT_EQ("ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK", handler->GetArguments()[0].second);
  // Taken after the validation above, so the difference found at the end comes from the
  // submission. That difference shows that something was saved; the direction of the change is
  // what the handler's argument showed.
  const std::string before = SavedEngine().dump();
  const VLKSAL::OperationPagePtr done = Submit({{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"}});
  EXPECT_EQ("Executed", done->m_Result) << Dump(done);
  EXPECT_NE(before, SavedEngine().dump());
}

// A list only reads: with nothing selected, the client's lists of solid
// state devices and of logical drives leave the selection, the master
// device and its login as they were, and the next change runs.
TEST_F(EncryptionDialogTest, ListingDevicesKeepsTheLogin) {
  ASSERT_EQ("Executed", Login("Crypto#Lab1")->m_Result);
  // Kept to compare by pointer inside the loop: the master has to be the very same object, not
  // merely an equal device created by another enumeration.
  const Handle master = Manager().GetMasterDevice();
  ASSERT_TRUE(master);
  VLKSAL::ClearSelection(false);
  for (const char* category : {"TypeSolidStateDevice", "TypeLogicalDrive"}) {
    ListDevices(category);
    EXPECT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.empty()) << category;
    EXPECT_EQ(master.get(), Manager().GetMasterDevice().get()) << category;
  }
  // Operations act on the selected device, so the controller is selected again after the lists.
  // The lock then ends in "Executed" without a new login in between, which is the proof that the
  // login survived.
  ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
  const std::string before = SavedEngine().dump();
  Open("OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE");
  const VLKSAL::OperationPagePtr done = Submit({{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK"}});
  EXPECT_EQ("Executed", done->m_Result) << Dump(done);
  EXPECT_NE(before, SavedEngine().dump());
}

TEST_F(RemoteControllerTest, KeyCacheAndKeyManagerChangesAskFirst) {
  ASSERT_EQ("Executed", Login("Crypto#Lab2")->m_Result);
  const VLKSAL::OperationPagePtr cache = Open("OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE");
  // The two cases reach different questions. Disabling the cache with 0 retries asks about the
  // disabling and says nothing of the retries; leaving it enabled with 0 retries asks about the
  // retries. The second value is " 0" with a leading space, which must still count as zero.
  struct Case {
    std::vector<std::pair<std::string, std::string> > answers;
    const char* asked;
  } cases[] = {
      {{{"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_FALSE"},
        {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "0"}},
       "CONFIRM:STR_ENCRYPTION_LOCAL_KEK_CACHE_DISABLED\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {{{"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE", "ATTR_VALUE_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE_TRUE"},
        {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", " 0"}},
       "CONFIRM:STR_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_0\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
  };
  // One snapshot serves the whole test: it is compared after both cache questions and once more
  // after the key manager question, so a change saved by any of these submissions shows up.
  const std::string saved = SavedEngine().dump();
  for (const Case& c : cases) {
    // Opened anew in each round, so that the second set of answers meets a fresh page and not the
    // one still waiting for the first confirmation.
    Open("OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE");
    const VLKSAL::OperationPagePtr asked = Submit(c.answers);
    EXPECT_EQ("ConfirmNeeded", asked->m_Result) << Dump(asked);
    EXPECT_EQ(c.asked, MessagesText(asked->m_ConfirmMessages, " "));
  }
  EXPECT_EQ(saved, SavedEngine().dump()) << "nothing is sent before the user confirms";

  Open("OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER");
  const VLKSAL::OperationPagePtr manager = Submit({{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED",
                                                    "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
                                                   {"ATTR_NAME_KEK_NAME", "Lab#Master1"}});
  EXPECT_EQ("ConfirmNeeded", manager->m_Result) << Dump(manager);
  const std::string asked = MessagesText(manager->m_ConfirmMessages, " ");
  // The record is checked in two pieces because the fields between them depend on the machine and
  // the controller. It must start the text, hence position 0; the second piece begins at the slot
  // number and requires the two further questions to follow directly.
  EXPECT_EQ(0u, asked.find("CONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_KEK_RECORD_PLUS_INFO|")) << asked;
  EXPECT_NE(std::string::npos, asked.find("|2|CVXLAB000002|Lab#Master1\nCONFIRM:STR_NOTE_SET_ENCRYPTION_CHANGE_TO_LOCAL_MODE_VOLATILE_KEY\n"
                                          "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n")) << asked;
  EXPECT_EQ(saved, SavedEngine().dump());
}

class NeverSetUpTest : public EncryptionDialogTest {
 protected:
  // The controller in slot 3 starts with its encryption not enabled, so these tests open the
  // set-up page without logging in.
  NeverSetUpTest() : EncryptionDialogTest("3") {}
};

const char kSetupType[] = "ATTR_NAME_ENCRYPTION_SETUP_TYPE";

TEST_F(NeverSetUpTest, ExpressSetUpAsksOnceThenSaves) {
  Open("OPERATION_WRITE_SET_ENCRYPTION_MODE");
  const std::vector<std::pair<std::string, std::string> > answers = {
      {kSetupType, "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"},
      {"ATTR_NAME_ENCRYPTION_ENCODE_DATA", "ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE"}};
  const VLKSAL::OperationPagePtr asked = Submit(answers);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result) << Dump(asked);
  EXPECT_EQ("CONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_ONE_BUTTON\nWARNING:STR_NOTE_LOCAL_EXPRESS_ENCODE_FALSE\n"
            "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
            MessagesText(asked->m_ConfirmMessages, " "));
  // Two answers went in and three values come back: the page adds ConfirmSetup with an empty
  // value. The client returns that name along with its answers to say that the user has agreed;
  // the name counts, as its value is empty.
  ASSERT_EQ(3u, asked->m_SubmittedValues.size());
  EXPECT_EQ("ConfirmSetup", asked->m_SubmittedValues[2].first);
  EXPECT_EQ("", asked->m_SubmittedValues[2].second);
  EXPECT_FALSE(SavedEngine().value("enabled", false)) << "nothing is set up before the user confirms";

  // The confirmation does not stand alone: the original answers are sent again with ConfirmSetup
  // behind them. No Open comes between, since that would replace the page that asked.
  std::vector<std::pair<std::string, std::string> > again = answers;
  again.push_back({"ConfirmSetup", ""});
  const VLKSAL::OperationPagePtr done = Submit(again);
  EXPECT_EQ("Executed", done->m_Result) << Dump(done);
  const nlohmann::json engine = SavedEngine();
  EXPECT_TRUE(engine.value("enabled", false)) << engine.dump();
  EXPECT_TRUE(engine.value("localKeyManager", false)) << engine.dump();
}

TEST_F(NeverSetUpTest, ManualSetUpWithALocalKeyShowsTheRecordToKeep) {
  const VLKSAL::OperationPagePtr page = Open("OPERATION_WRITE_SET_ENCRYPTION_MODE");
  const VLKSAL::OperationControl* choice = page->FindControl("ATTR_NAME_ENCRYPTION_ENABLED", true);
  ASSERT_TRUE(choice) << Dump(page);
  EXPECT_EQ("STR_ENCRYPTION_DISABLED", choice->GetCurrentValue());
  EXPECT_EQ("2", choice->GetProperty("CURRENT_VALUE_INDEX"));
  // The key name holds both characters that have to be escaped in a record joined by bars, so the
  // confirmation below shows "%25" and "%7C" in their place. Unescaped, the bar would look like
  // the start of another field.
  const std::vector<std::pair<std::string, std::string> > answers = {
      {kSetupType, "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL"},
      {"ATTR_NAME_NEW_PASSWORD", "Fresh#Lab33"},
      {"ATTR_NAME_ENCRYPTION_ENABLED", "STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT"},
      {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
      {"ATTR_NAME_KEK_NAME", "Lab3key%a|b"}};
  const VLKSAL::OperationPagePtr asked = Submit(answers);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result) << Dump(asked);
  // The system's name differs from machine to machine, so it is taken from the application's own
  // information. Without such an entry it stays empty, and the expected record then has nothing
  // between its first two bars.
  const std::string host = [] {
    const VLKSAL::ApplicationInfo info = VLKSAL::GetApplicationInfo();
    for (auto it = info.begin(); it != info.end(); ++it)
      if (it->first == "SystemName") return it->second;
    return std::string();
  }();
  EXPECT_EQ("CONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_KEK_RECORD_PLUS_INFO|" + host + "|" +
                controller->GetValueFor("ATTR_NAME_MARKETING_NAME") + "|3|CVXLAB000003|Lab3key%25a%7Cb\n"
                "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
            MessagesText(asked->m_ConfirmMessages, " "));
  // The expected record above reads the same attribute, so an empty marketing name would match
  // without notice. This check rules that out.
  EXPECT_FALSE(controller->GetValueFor("ATTR_NAME_MARKETING_NAME").empty());
  EXPECT_FALSE(SavedEngine().value("enabled", false));

  std::vector<std::pair<std::string, std::string> > again = answers;
  // Index 4 is the key name, the last of the five answers above; a pair inserted before it would
  // move it.
  again[4].second = "Lab3key-kept";
  again.push_back({"ConfirmSetup", ""});
  const VLKSAL::OperationPagePtr done = Submit(again);
  EXPECT_EQ("Executed", done->m_Result) << Dump(done);
  const nlohmann::json engine = SavedEngine();
  EXPECT_TRUE(engine.value("enabled", false)) << engine.dump();
  // The defaults are chosen against the expectation: true where false is wanted, and false where
  // true is wanted. A key missing from the saved engine therefore fails the test instead of
  // passing it.
  EXPECT_FALSE(engine.value("mixedVolumes", true)) << engine.dump();
  EXPECT_TRUE(engine.value("localKeyManager", false)) << engine.dump();
}

// A page sent back for confirmation keeps no secret: not on the page the
// globals hold, not in the handler, not in the saved topology or the log.
TEST_F(NeverSetUpTest, NoSecretOutlivesAConfirmationNeededSubmission) {
  const char kPassword[] = "Hidden#Pw42";
  const char kKeyName[] = "HiddenKeyName7";
  // Starts before the page is opened, so the log searched at the end covers the opening and both
  // submissions.
  SalTest::LogCapture log;
  const VLKSAL::OperationPagePtr page = Open("OPERATION_WRITE_SET_ENCRYPTION_MODE");
  const Answers answers = Pairs({{kSetupType, "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL"},
                                 {"ATTR_NAME_NEW_PASSWORD", kPassword},
                                 {"ATTR_NAME_ENCRYPTION_ENABLED", "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT"},
                                 {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"},
                                 {"ATTR_NAME_KEK_NAME", kKeyName}});
  // Made directly, not through SubmitOperationPage, so that its arguments can be inspected after
  // the submission.
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_SET_ENCRYPTION_MODE");
  const VLKSAL::OperationPagePtr asked = handler->SubmitPage(answers);
  ASSERT_EQ("ConfirmNeeded", asked->m_Result) << Dump(asked);
  // The page that asks is the same object that was opened, so clearing the secrets from it also
  // clears them from what the globals hold.
  EXPECT_EQ(page.get(), asked.get());
  EXPECT_EQ(0u, handler->GetArguments().size());
  std::string kept;
  for (auto it = VLKSAL_PRIVATE::CurrentPage()->m_SubmittedValues.begin();
       it != VLKSAL_PRIVATE::CurrentPage()->m_SubmittedValues.end(); ++it)
    kept += it->first + "=" + it->second + ";";
  // The answers keep their names and order, and the plain choices keep their values; the password
  // and the key name are emptied. What the page holds is thus not enough for the confirmed
  // submission, and the client has to send both secrets again.
  EXPECT_EQ(std::string(kSetupType) + "=ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL;ATTR_NAME_NEW_PASSWORD=;"
            "ATTR_NAME_ENCRYPTION_ENABLED=STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT;"
            "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED=ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;"
            "ATTR_NAME_KEK_NAME=;ConfirmSetup=;",
            kept);

  // Resubmitted and run: the handler's lists hold nothing afterwards, and
  // the next page the globals hold carries no answer at all.
  Answers again = answers;
  again.push_back(VLKSAL::Answer("ConfirmSetup", ""));
  const VLKSAL::OperationHandlerPtr runner = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_SET_ENCRYPTION_MODE");
  const VLKSAL::OperationPagePtr done = runner->SubmitPage(again);
  EXPECT_EQ("Executed", done->m_Result) << Dump(done);
  EXPECT_EQ(0u, runner->GetArguments().size());
  // The test ran the handler itself and so puts the new page in place itself. Its own pointer
  // keeps the old page alive, which makes it possible to check that its answers were cleared when
  // it was replaced.
  VLKSAL_PRIVATE::ReplaceCurrentPage(done);
  EXPECT_EQ(0u, page->m_SubmittedValues.size()) << "the page that went keeps no answer";
  EXPECT_TRUE(SavedEngine().value("enabled", false));

  const std::string topology = ReadFile(TopologyPath());
  std::string logged;
  for (const std::string& line : log.Take()) logged += line + "\n";
  // An empty log would let the searches below succeed without proving anything.
  EXPECT_FALSE(logged.empty());
  for (const char* secret : {kPassword, kKeyName}) {
    EXPECT_EQ(std::string::npos, topology.find(secret)) << secret;
    EXPECT_EQ(std::string::npos, logged.find(secret)) << secret;
    // Here Dump is evaluated on success too, and so searches the messages, control properties and
    // submitted values of the page now held.
    EXPECT_EQ(std::string::npos, Dump(VLKSAL_PRIVATE::CurrentPage()).find(secret)) << secret;
  }
}

class BootPasswordTest : public EncryptionDialogTest {
 protected:
  BootPasswordTest() : EncryptionDialogTest("4") {}
};

TEST_F(BootPasswordTest, RemovingTheBootPasswordWhileLockedIsCritical) {
  ASSERT_EQ("Executed", Login("Crypto#Lab4")->m_Result);
  // Nothing is submitted: the warning and the question stand among the page's ordinary messages as
  // soon as it opens, not among the confirmation messages that a submission brings.
  const VLKSAL::OperationPagePtr page = Open("OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE");
  EXPECT_EQ("CONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE_LOCKED\n"
            "CONFIRMNOTE:STR_CONFIRMATION_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE\n",
            MessagesText(page->m_Messages, " "))
      << Dump(page);
}

// The rekey dialog asks for the crypto officer's password itself: a wrong
// one costs an attempt, told as a login's is.
TEST_F(RemoteControllerTest, AWrongRekeyPasswordTellsTheAttemptsLeft) {
  const char kRekey[] = "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER";
  // No login has taken place, yet the rekey page itself must open. If a login page came instead,
  // the wrong password would be tried there and the test would measure the wrong thing, so this
  // check stops it.
  ASSERT_EQ(kRekey, Open(kRekey)->m_Operation);
  const VLKSAL::OperationPagePtr failed = Submit({{"ATTR_NAME_ENCRYPTION_PASSWORD", "Wrong#Pass1"}});
  EXPECT_EQ("ExecutedWithError", failed->m_Result) << Dump(failed);
  // The expected number comes from the saved engine, so the page and the file have to agree; the
  // last check then fixes that number at 4.
  EXPECT_EQ("ERROR:ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|" +
                std::to_string(SavedEngine().value("cryptoAttempts", -1)) + "\n",
            MessagesText(failed->m_Messages, " "));
  EXPECT_EQ(4, SavedEngine().value("cryptoAttempts", -1));
}

// Slot 1 with two more unassigned drives for the wizard's new array.
class WizardRollbackTest : public EncryptionDialogTest {
 protected:
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& drives = topology["controllers"][0]["physicalDrives"];
    for (int n : {9, 10}) {
      // Each new drive is a copy of the first with its own place and serial number. For n = 9 that
      // gives location 1I:1:9, number 8 and a serial number ending in 10019; for n = 10 it gives
      // 1I:1:10, 9 and 10020. Keeping any of these equal would leave two drives that cannot be
      // told apart by it.
      nlohmann::json drive = drives[0];
      drive["location"] = "1I:1:" + std::to_string(n);
      drive["number"] = n - 1;
      drive["serialNumber"] = "CVXLA100" + std::to_string(n + 10);
      drive.erase("details");
      drives.push_back(drive);
    }
    std::ofstream(path) << topology.dump(2);
  }
  // Answers a page the way a client would that changes nothing. A control's answer comes before
  // those of its children, and just the child group belonging to the default value is followed, so
  // choices not taken add no answers. A control without a default is skipped together with its
  // children.
  static void DefaultAnswers(const VLKSAL::OperationControlList& controls, Answers& answers) {
    for (auto it = controls.begin(); it != controls.end(); ++it) {
      const std::string value = it->GetDefaultValue();
      if (value.empty()) continue;
      answers.push_back(VLKSAL::Answer(it->m_Name, value));
      DefaultAnswers(it->GetChildControls(value), answers);
    }
  }
};

TEST_F(WizardRollbackTest, AWrongPasswordOnTheNewArraysFirstLogicalDriveTakesTheArrayAway) {
  std::vector<std::string> ids;
  for (const char* bay : {"9", "10"}) {
    const Handle drive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_BAY", bay}}, controller);
    ASSERT_TRUE(drive) << bay;
    ids.push_back(Id(drive));
  }
  // Counted before the wizard starts, since the array already exists once its first page has been
  // answered.
  const size_t arrays = nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0]["arrays"].size();
  ASSERT_TRUE(Open("OPERATION_WRITE_CREATE_ARRAY"));
  const VLKSAL::OperationPagePtr first = Submit({{"ATTR_NAME_UNIQUE_ID", ids[0]}, {"ATTR_NAME_UNIQUE_ID", ids[1]}});
  ASSERT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", first->m_Operation) << Dump(first);
  // The id has to be taken now, while the wizard still holds it, because it is needed after the
  // failure to look for an array that should no longer exist.
  const std::string arrayId = VLKSAL_PRIVATE::SALGlobals.m_operationTexts[0];
  ASSERT_TRUE(Manager().GetDevice(arrayId));

  // A plaintext volume on an encrypting controller asks for the crypto
  // officer's password; a wrong one fails the creation.
  Answers answers;
  DefaultAnswers(first->m_Controls, answers);
  // Overrides defaults already collected and adds nothing: a control that had no default is not in
  // the list and would stay unanswered. The role and the password are therefore appended
  // separately.
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first == "ATTR_NAME_USEABLE_BLOCKS") it->second = "2097152";
    if (it->first == "ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME") it->second = "ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE";
  }
  answers.push_back(VLKSAL::Answer("ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO"));
  answers.push_back(VLKSAL::Answer("ATTR_NAME_ENCRYPTION_PASSWORD", "Wrong#Pass1"));
  const VLKSAL::OperationPagePtr failed = VLKSAL::SubmitOperationPage(answers);
  EXPECT_EQ("ExecutedWithError", failed->m_Result) << Dump(failed);
  EXPECT_EQ("ERROR:ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|4\n",
            MessagesText(failed->m_Messages, " "));
  ASSERT_EQ(1u, failed->m_Buttons.size());
  EXPECT_EQ("Refresh", failed->m_Buttons[0].m_Action);
  // Searches the device tree from its root, so the check covers what is really attached there and
  // not merely whether the manager still knows the id.
  Core::DeviceFinder finder(Manager().GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_UNIQUE_ID", arrayId));
  EXPECT_FALSE(finder.FindFirst(Core::DeviceFinder::kDepthFirst)) << "the new array is gone";
  const nlohmann::json saved = nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0];
  EXPECT_EQ(arrays, saved["arrays"].size());
  // Taking the array away does not give the attempt back: the wrong password has still cost one,
  // and 4 remain.
  EXPECT_EQ(4, saved["information"]["encryption"].value("cryptoAttempts", -1));
}

// The password menu offers a button for each password operation the
// controller offers to whoever is logged in, the passwords first: the
// crypto officer both, nobody none, a user without the right to change a
// password only the recovery parameters (the password operation is
// listed unavailable to it).
TEST_F(EncryptionDialogTest, ThePasswordMenuOffersWhatTheLoginMayRun) {
  const char kMenu[] = "OPERATION_WRITE_SET_ENCRYPTION_MANAGE_PASSWORDS";
  ASSERT_EQ("Executed", Login("Crypto#Lab1")->m_Result);
  EXPECT_EQ("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS ", Ids(Open(kMenu)));
  Open("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS");
  // The crypto officer sets the user's password first, so that the test has one to log in with as
  // the user.
  ASSERT_EQ("ExecutedWithMessage", Submit({{"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"},
                                           {"ATTR_NAME_NEW_PASSWORD", "New#User99"}})->m_Result);
  Open("OPERATION_WRITE_SET_ENCRYPTION_LOGOUT");
  ASSERT_EQ("Executed", Submit({})->m_Result);
  // The menu still opens with nobody logged in, but without a single button.
  EXPECT_EQ("", Ids(Open(kMenu)));
  ASSERT_EQ("Executed", Login("New#User99", "ATTR_VALUE_ENCRYPTION_MYROLE_USER")->m_Result);
  const VLKSAL::OperationPagePtr menu = Open(kMenu);
  ASSERT_EQ(1u, menu->m_Controls.size()) << Dump(menu);
  std::string properties;
  for (const auto& p : menu->m_Controls[0].m_Properties) properties += p.first + "=" + p.second + ";";
  EXPECT_EQ("OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS", menu->m_Controls[0].m_Label);
  EXPECT_EQ("CONTROL_TYPE=Button;DATA_TYPE=String;CARDINALITY=Single;ACTION=GetOperationDetails;"
            "OPERATION=OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS;DESCRIPTION=STR_OP_HINT_SET_ENCRYPTION_RECOVERY_PARAMS;",
            properties);
  // The operation is missing from the menu but not from the controller, which lists it as
  // unavailable. The menu thus has to look at what is available now, not at what the controller
  // knows.
  EXPECT_TRUE(controller->HasUnavailableOperation("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS"));
}

}  // namespace
