// The role-services change of one role, against the simulated controllers
// of encryption-lab.json: the mask it sends is the named role's own with
// the asked bits changed, never another record's mask; a role page that
// could not be read is that failure, with nothing sent.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/attributes/configmod_encryption_roles.h"
#include "operations/encryption/tests/encryption_lab_log_fixture.h"
#include "operations/encryption/write_set_encryption_roles.h"

namespace {

namespace Config = Interface::ConfigMod::ArrayController;

constexpr char kCrypto2[] = "Crypto#Lab2";
constexpr char kSetIkek[] = "ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_IKEK";
constexpr char kSetIkekTrue[] = "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_IKEK_TRUE";

class ManageUserMasksTest : public EncryptionLabLogFixture {
 protected:
  // Slot 2's role page becomes crypto (0), user (1), then "auditor" with
  // role value 3 at position 2 and "none" with role value 2 at position 3;
  // extra faults go on slot 2's controller.
  void Reinstall(const nlohmann::json& faults) {
    nlohmann::json topology = nlohmann::json::parse(SavedText());
    nlohmann::json& controller = topology["controllers"][1];
    nlohmann::json& roles = controller["information"]["encryption"]["roles"];
    const nlohmann::json none = roles[2];
    roles[2] = {{"value", 3}, {"type", "auditor"}, {"capabilities", "0x1"}};
    roles[3] = none;
    controller["faults"] = faults;
    std::filesystem::remove(TopologyPath());
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }
  nlohmann::json SavedRole(const std::string& type) const {
    const nlohmann::json engine = SavedEngine(2);
    for (const nlohmann::json& role : engine["roles"])
      if (role["type"] == type) return role;
    return nlohmann::json();
  }
  static unsigned Mask(const nlohmann::json& role) {
    const nlohmann::json& value = role["capabilities"];
    return value.is_string() ? static_cast<unsigned>(std::stoul(value.get<std::string>(), nullptr, 16))
                             : value.get<unsigned>();
  }
  Core::OperationReturn SetIkekOnAuditor() {
    Operations::WriteSetEncryptionManageUser operation;
    return Visit(operation, 2, {{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "auditor"}, {kSetIkek, kSetIkekTrue}});
  }
};

TEST_F(ManageUserMasksTest, TheNamedRolesOwnMaskIsChanged) {
  LogIn(2, kCrypto2);
  Reinstall(nlohmann::json::array());
  EXPECT_TRUE(SetIkekOnAuditor().IsSuccess());
  // 0x1 with 0x2; read at position 3 (its role value) it would be none's 0x408.
  EXPECT_EQ(0x3u, Mask(SavedRole("auditor")));
  EXPECT_EQ(0x408u, Mask(SavedRole("none")));
}

// The first encryption command, the role page read, fails: the visit is
// that failure with no role-services request (a FALSE as well as a TRUE,
// so that clearing a capability never reports success with nothing done),
// and the tree offers no role.
TEST_F(ManageUserMasksTest, AnUnreadableRolePageIsTheReadsFailureAndOffersNoRole) {
  LogIn(2, kCrypto2);
  // Three page reads fail: the two visits' and the tree's.
  Reinstall(nlohmann::json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}, {"count", 3}}}));
  const struct {
    const char* name;
    const char* value;
  } asked[] = {{kSetIkek, kSetIkekTrue},
               {"ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_TIME", "ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_TIME_FALSE"}};
  for (const auto& a : asked) {
    SCOPED_TRACE(a.value);
    Operations::WriteSetEncryptionManageUser operation;
    const Core::OperationReturn result =
        Visit(operation, 2, {{Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER, "auditor"}, {a.name, a.value}});
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_TRUE(EncryptionWrites().empty());
    EXPECT_EQ(0x1u, Mask(SavedRole("auditor")));
    EXPECT_EQ(0x408u, Mask(SavedRole("none")));
  }
  Operations::WriteSetEncryptionManageUser operation;
  const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(m_controllers.at(1)->GetSelf());
  ASSERT_NE(root->Begin(), root->End());
  const Common::shared_ptr<Core::Capability> user = *root->Begin();
  EXPECT_EQ(user->Begin(), user->End());
}

}  // namespace
