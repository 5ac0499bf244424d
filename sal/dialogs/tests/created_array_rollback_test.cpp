// A failed encrypted logical-drive creation on an array: the array goes
// again when it holds no logical drive, whoever made it; the deletion's
// result is not examined.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/encryption_login_texts.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;

const char kCreate[] = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
const char kDelete[] = "OPERATION_WRITE_DELETE_ARRAY";

// Runs into the journal, or fails (with ATTR_NAME_TEST_FAIL_REASON as its
// reason, if the device has one) when the device's ATTR_NAME_TEST_FAIL
// names the operation.
class FailingOp : public Core::DeviceOperation, public SalTest::VisitorNode {
 public:
  explicit FailingOp(const std::string& name) : Core::DeviceOperation(kMaskDefault), m_name(name) {}
  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Core::OperationReturn visit(SalTest::Node& node) override {
    if (node.GetValueFor("ATTR_NAME_TEST_FAIL").find(m_name) != std::string::npos) {
      Core::OperationReturn failed("ATTR_VALUE_STATUS_FAILURE");
      if (node.HasAttribute("ATTR_NAME_TEST_FAIL_REASON"))
        failed.SetAttribute(Core::Attribute("ATTR_NAME_OPERATION_FAILURE_REASON", node.GetValueFor("ATTR_NAME_TEST_FAIL_REASON")));
      return failed;
    }
    SalTest::Journal().push_back(m_name + "@" + node.GetUniqueId());
    return Core::OperationReturn();
  }
  using Core::VisitorDevice::visit;

 private:
  std::string m_name;
};

class CreatedArrayRollbackTest : public SalTest::InstalledTreeTest {
 protected:
  void RegisterOperations() override {
    for (const char* name : {kCreate, kDelete})
      DeviceOperationRegistry<SalTest::Node>::sm_operations.push_back(Common::shared_ptr<Core::DeviceOperation>(new FailingOp(name)));
  }

  // Runs the creation, refused for a wrong password, on a new array.
  VLKSAL::OperationPagePtr FailOn(const std::string& key, bool withLogicalDrive, const char* alsoRefused) {
    const DevicePtr array = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", key);
    array->SetAttribute(Core::Attribute("ATTR_NAME_TEST_FAIL", std::string(kCreate) + " " + alsoRefused));
    array->SetAttribute(Core::Attribute("ATTR_NAME_TEST_FAIL_REASON", "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"));
    if (withLogicalDrive) SalTest::Add(array, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", key + "-ld");
    SALGlobals.m_deviceManager.AddDevice(array->GetUniqueId(), array);
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back(array->GetUniqueId());
    SalTest::Journal().clear();
    return VLKSAL::SALOperationHandler::Create(kCreate)->Execute(0);
  }

  static std::string Texts(const VLKSAL::OperationPagePtr& page) {
    std::string out;
    for (auto m = page->m_Messages.begin(); m != page->m_Messages.end(); ++m) {
      for (auto t = m->m_Texts.begin(); t != m->m_Texts.end(); ++t) out += (out.empty() ? "" : " ") + *t;
    }
    return out;
  }
};

TEST_F(CreatedArrayRollbackTest, AnEmptyArrayGoesAndItsDeletionIsNotExamined) {
  struct Case {
    const char* key;
    bool withLogicalDrive;
    const char* alsoRefused;
    const char* deleted;  // journal
    const char* texts;
    const char* button;
  } cases[] = {
      {"holding", true, "", "", "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD", "Dismiss"},
      {"new", false, "", "OPERATION_WRITE_DELETE_ARRAY@TN:new", "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD",
       "Refresh"},
      // A refused deletion adds no text; the page still asks for a
      // refresh.
      {"stuck", false, kDelete, "", "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD", "Refresh"},
  };
  for (const Case& c : cases) {
    const VLKSAL::OperationPagePtr page = FailOn(c.key, c.withLogicalDrive, c.alsoRefused);
    EXPECT_EQ("ExecutedWithError", page->m_Result) << c.key;
    EXPECT_EQ(c.deleted, SalTest::Runs(kDelete)) << c.key;
    EXPECT_EQ(c.texts, Texts(page)) << c.key;
    ASSERT_EQ(1u, page->m_Buttons.size());
    EXPECT_EQ(c.button, page->m_Buttons[0].m_Action) << c.key;
  }
}

}  // namespace

namespace {

TEST_F(CreatedArrayRollbackTest, PasswordFailuresTellTheAttemptsLeft) {
  struct Case {
    const char* operation;
    std::vector<std::pair<std::string, std::string> > attributes;
    const char* texts;
  } cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD",
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "3"}},
       "STR_ENCRYPTION_RECOVER_PASSWORD_ERROR STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|3"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD",
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", "61"}},
       "STR_ENCRYPTION_LOGIN_LOCKED_OUT|2"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD",
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", "60"}},
       "STR_ENCRYPTION_LOGIN_LOCKED_OUT|1"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", {}, "STR_ENCRYPTION_RECOVER_PASSWORD_ERROR"},
      {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS", "0"}},
       "STR_ENCRYPTION_BOOT_PASSWORD_LOGIN_LOCKED_OUT"},
      {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_UNLOCK_ATTEMPTS", "2"}},
       "STR_ENCRYPTION_CONTROLLER_PASSWORD_LOGIN_ERROR STR_ENCRYPTION_BOOT_PASSWORD_LOGIN_ATTEMP_REMAIN|2"},
  };
  int n = 0;
  for (const Case& c : cases) {
    DeviceOperationRegistry<SalTest::Node>::sm_operations.push_back(
        Common::shared_ptr<Core::DeviceOperation>(new FailingOp(c.operation)));
    const DevicePtr device = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "p" + std::to_string(n++));
    device->SetAttribute(Core::Attribute("ATTR_NAME_TEST_FAIL", c.operation));
    for (const auto& attribute : c.attributes) device->SetAttribute(Core::Attribute(attribute.first, attribute.second));
    SALGlobals.m_deviceManager.AddDevice(device->GetUniqueId(), device);
    SALGlobals.m_operationTexts.clear();
    SALGlobals.m_operationTexts.push_back(device->GetUniqueId());
    // No reason given: the unknown error.
    const VLKSAL::OperationPagePtr page = VLKSAL::SALOperationHandler::Create(c.operation)->Execute(0);
    EXPECT_EQ(c.texts, Texts(page)) << c.operation << " " << n;
  }
}

}  // namespace

namespace {

// The login texts read the master controller's counters of the role the
// arguments name; the password is known by its name alone.
TEST_F(CreatedArrayRollbackTest, LoginFailureTextsTellTheRolesAttemptsOrLockOut) {
  const char kWrong[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD";
  const char kExceeded[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED";
  typedef std::vector<std::pair<std::string, std::string> > Pairs;
  const Pairs crypto = {{"ATTR_NAME_ENCRYPTION_PASSWORD", "x"}};
  const Pairs user = {{"ATTR_NAME_ENCRYPTION_MYROLE", "ATTR_VALUE_ENCRYPTION_MYROLE_USER"},
                      {"ATTR_NAME_ENCRYPTION_PASSWORD", "x"}};
  struct Case {
    const char* reason;
    Pairs arguments;
    Pairs counters;
    const char* texts;
  } cases[] = {
      {"ATTR_VALUE_OPERATION_FAILURE_REASON_CONTROLLER_BUSY", crypto,
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "2"}},
       "ATTR_VALUE_OPERATION_FAILURE_REASON_CONTROLLER_BUSY"},
      {kWrong, crypto, {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "2"}},
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|2"},
      {kExceeded, user,
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_USER", "0"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_USER", "90"},
        {"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "4"}},
       "STR_ENCRYPTION_LOGIN_LOCKED_OUT|2"},
      {kWrong, crypto,
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", "120"}},
       "STR_ENCRYPTION_LOGIN_LOCKED_OUT|2"},
      {kWrong, crypto,
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", ""}},
       "STR_ENCRYPTION_LOGIN_LOCKED_OUT|0"},
      // A lockout text no int holds, or no number at all, is no crash.
      {kWrong, crypto,
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", "1e20"}},
       "STR_ENCRYPTION_LOGIN_LOCKED_OUT|2147483647"},
      {kWrong, crypto,
       {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0"},
        {"ATTR_NAME_ENCRYPTION_LOCKOUT_SECONDS_REMAINING_CRYPTO", "nan"}},
       "STR_ENCRYPTION_LOGIN_LOCKED_OUT|0"},
      // The user's counters are not the crypto officer's.
      {kWrong, user, {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "0"}},
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
      // No role and no password: nothing to count.
      {kWrong, {{"ATTR_NAME_UNIQUE_ID", "x"}}, {{"ATTR_NAME_ENCRYPTION_PASSWORD_UNLOCK_ATTEMPTS_REMAINING_CRYPTO", "1"}},
       "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
      {kWrong, crypto, {}, "ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const DevicePtr master = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "m" + std::to_string(n++));
    for (const auto& counter : c.counters) master->SetAttribute(Core::Attribute(counter.first, counter.second));
    SALGlobals.m_deviceManager.m_masterDevice = master;
    VLKSAL::AnswerList arguments;
    for (const auto& argument : c.arguments) arguments.push_back(VLKSAL::Answer(argument.first, argument.second));
    Common::vector<std::string> texts;
    VLKSAL_PRIVATE::AddEncryptionLoginFailureTexts(texts, c.reason, arguments);
    std::string joined;
    for (auto it = texts.begin(); it != texts.end(); ++it) joined += (joined.empty() ? "" : " ") + *it;
    EXPECT_EQ(c.texts, joined) << n;
  }
}

}  // namespace
