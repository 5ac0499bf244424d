// The role-services change of one role, against the simulated controllers
// of encryption-lab.json: the mask it sends is the named role's own with
// the asked bits changed, never another record's mask; on a role page that
// could not be read no record matches and the request names role 65535.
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

TEST_F(ManageUserMasksTest, OnAnUnreadableRolePageTheRequestNamesNoRecord) {
  LogIn(2, kCrypto2);
  // The first encryption command, the role page read, fails: "auditor"
  // matches none of the two empty records, so the request names role
  // 65535 with the one bit set TRUE, and the controller refuses it.
  Reinstall(nlohmann::json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}, {"count", 1}}}));
  EXPECT_FALSE(SetIkekOnAuditor().IsSuccess());
  EXPECT_EQ(std::vector<int>{32}, EncryptionWrites());
  EXPECT_EQ(0x1u, Mask(SavedRole("auditor")));
  EXPECT_EQ(0x408u, Mask(SavedRole("none")));
}

// The tree over that page: the accessors' two records of empty text, the
// second taking the first one's place in the user class, every capability
// FALSE.
TEST_F(ManageUserMasksTest, TheTreeOverAnUnreadableRolePageOffersTheEmptyText) {
  LogIn(2, kCrypto2);
  Reinstall(nlohmann::json::array({{{"opcode", "0x1E"}, {"commandStatus", 4}, {"count", 1}}}));
  Operations::WriteSetEncryptionManageUser operation;
  const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(m_controllers.at(1)->GetSelf());
  ASSERT_NE(root->Begin(), root->End());
  const Common::shared_ptr<Core::Capability> user = *root->Begin();
  ASSERT_EQ(1, std::distance(user->Begin(), user->End()));
  const Common::shared_ptr<Core::Capability> role = *user->Begin();
  EXPECT_EQ("", role->GetValueFor(Config::ATTR_NAME_ENCRYPTION_USER_CAPS_USER));
  EXPECT_EQ(22, std::distance(role->Begin(), role->End()));
  const Common::shared_ptr<Core::Capability> ikek = *std::next(role->Begin());
  const Common::shared_ptr<Core::Capability> off = *std::next(ikek->Begin());
  EXPECT_EQ("ATTR_VALUE_ENCRYPTION_USER_CAPS_CAN_SET_IKEK_FALSE", off->GetValueFor(kSetIkek));
  EXPECT_TRUE(off->HasAttribute("ATTR_NAME_CURRENT_VALUE"));
}

}  // namespace
