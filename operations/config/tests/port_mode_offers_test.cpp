// What the port mode operation offers before anything is sent: which ports
// and controllers may take it (mixed mode support, encryption, drives
// wired across two ports) and which modes each one lists, with the
// default and current marks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/device_association.h"
#include "core/filter.h"
#include "core/mod_root.h"
#include "core/tests/test_schema.h"
#include "operations/config/write_set_port_mode.h"
#include "schema/array_controller.h"
#include "schema/port.h"

namespace {

namespace Cap = Interface::NIMBMod::Capability;
using Handle = Common::shared_ptr<Core::Device>;
using Attributes = std::vector<std::pair<std::string, std::string>>;

const Attributes kMixed = {{"ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"}};

class PortModeOffersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    controller = Handle(new Schema::ArrayController(qmvlk_test::FakeAddress(), 32, 128, "K"));
    root->AddChild(controller);
  }

  static void Set(const Handle& device, const Attributes& attributes) {
    for (const auto& [name, value] : attributes)
      device->SetAttribute(Core::Attribute(name, Core::AttributeValue(value)));
  }

  Handle AddPort(const char* name, const char* connection, const Attributes& more = {}) {
    Handle port(new Schema::Port(qmvlk_test::FakeAddress(), static_cast<std::uint16_t>(m_ports++)));
    Set(port, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"},
               {"ATTR_NAME_PORT_NAME", name},
               {"ATTR_NAME_PORT_CONNECTION_NUMBER", connection}});
    Set(port, more);
    controller->AddChild(port);
    return port;
  }

  // A drive attached to port whose first phy is wired to connection phy0.
  void Attach(const Handle& port, const char* phy0, const char* driveType) {
    Handle drive(new TestSchema::Drive(std::to_string(++m_drives)));
    Set(drive, {{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"},
                {"ATTR_NAME_DRIVE_TYPE", driveType},
                {"ATTR_NAME_DRIVE_CONNECTOR_PHY0", phy0}});
    Common::shared_ptr<Core::DeviceAssociation> association = port->GetAssociation("ASSOCIATION_PORT_DEVICE");
    if (!association) {
      association = Common::shared_ptr<Core::DeviceAssociation>(new Core::DeviceAssociation("ASSOCIATION_PORT_DEVICE"));
      association->AddDevice(drive);
      port->AddAssociation(association);
      return;
    }
    association->AddDevice(drive);
  }

  // The fix advice, or "" when the operation is available.
  static std::string Verdict(const Handle& device, std::string* comment = nullptr) {
    const Core::FilterReturn verdict = Operations::WriteSetPortMode().pFilter()->Apply(device);
    if (comment != nullptr) *comment = verdict.GetValueFor(Core::FilterReturn::kCommentName);
    if (verdict.IsAvailable()) return "";
    return verdict.GetValueFor(Core::FilterReturn::kFixAdviceName);
  }

  // "mode:dc" per offered mode, in order (d default, c current).
  static std::string Offers(const Handle& device) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteSetPortMode());
    const Common::shared_ptr<Core::Capability> tree = operation->pCapabilities(device);
    std::string text;
    for (auto c = tree->Begin(); c != tree->End(); ++c)
      for (auto i = (*c)->Begin(); i != (*c)->End(); ++i) {
        if (!text.empty()) text += " ";
        text += (*i)->GetValueFor("ATTR_NAME_PORT_MODE") + ":" +
                ((*i)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE) ? "d" : "") +
                ((*i)->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE) ? "c" : "");
      }
    return text;
  }

  Handle root;
  Handle controller;

 private:
  int m_ports = 0;
  int m_drives = 0;
};

TEST_F(PortModeOffersTest, APortIsOfferedOnlyOnAMixedModeControllerWithoutEncryptionAndOnItsOwnDrives) {
  const Handle one = AddPort("1I", "1");
  const Handle three = AddPort("3I", "3");
  std::string comment;
  EXPECT_EQ(Verdict(one, &comment), "Upgrade the controller and/or FW");
  EXPECT_EQ(comment,
            "The controller is reporting it does not support HBA Mixed mode - "
            "pIDControllerBuffer->dwExtraControllerFlags & BIT10 ");

  Set(controller, kMixed);
  EXPECT_EQ(Verdict(one), "");
  Set(controller, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
  EXPECT_EQ(Verdict(one), "Disable Encryption");
  EXPECT_EQ(Verdict(controller), "Disable Encryption");
  Set(controller, {{"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}});

  // A drive of port 1 whose first phy is wired to port 3: port 1 is the
  // other domain, port 3 (the drive's own) may be set; a phy wired to
  // nothing (255) counts for neither.
  Attach(one, "255", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  EXPECT_EQ(Verdict(one), "");
  Attach(one, "3", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  Attach(three, "3", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
  EXPECT_EQ(Verdict(one, &comment), "Configure the other port");
  EXPECT_EQ(comment, "A Dual Domain configuration has been discovered on this port.");
  EXPECT_EQ(Verdict(three), "");
  // The controller takes the verdict of its first port that fails.
  EXPECT_EQ(Verdict(controller), "Configure the other port");
}

TEST_F(PortModeOffersTest, APortListsTheModesItsBitmapAllowsMarkedByItsCurrentAndPendingMode) {
  struct Case {
    const char* label;
    Attributes port;
    const char* driveType;  // a drive attached to the port, or none
    const char* offers;
  } const cases[] = {
      {"bitmap 0",
       {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"},
        {"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_HBA"}},
       nullptr, "ATTR_VALUE_PORT_MODE_CORVEX: ATTR_VALUE_PORT_MODE_HBA:dc ATTR_VALUE_PORT_MODE_MIXED:"},
      {"bitmap 5",
       {{"ATTR_NAME_PORT_MODE_SUPPORT_BITMAP", "5"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"},
        {"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_CORVEX"}},
       nullptr, "ATTR_VALUE_PORT_MODE_CORVEX:c ATTR_VALUE_PORT_MODE_MIXED:d"},
      {"bitmap 261 read in its low 8 bits", {{"ATTR_NAME_PORT_MODE_SUPPORT_BITMAP", "261"}}, nullptr,
       "ATTR_VALUE_PORT_MODE_CORVEX: ATTR_VALUE_PORT_MODE_MIXED:"},
      {"unknown mode and pending mode",
       {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_UNKNOWN"},
        {"ATTR_NAME_PENDING_PORT_MODE", "ATTR_VALUE_PENDING_PORT_MODE_UNKNOWN"}},
       nullptr, "ATTR_VALUE_PORT_MODE_CORVEX:dc ATTR_VALUE_PORT_MODE_HBA: ATTR_VALUE_PORT_MODE_MIXED:"},
      {"spare on a RAID port", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_CORVEX"}}, "ATTR_VALUE_DRIVE_TYPE_SPARE",
       "ATTR_VALUE_PORT_MODE_CORVEX:d ATTR_VALUE_PORT_MODE_MIXED:"},
      {"data drive on a mixed port", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}},
       "ATTR_VALUE_DRIVE_TYPE_DATA", "ATTR_VALUE_PORT_MODE_CORVEX: ATTR_VALUE_PORT_MODE_MIXED:d"},
      // Drives of a port in HBA mode are not looked at for the listing.
      {"spare on an HBA port", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}}, "ATTR_VALUE_DRIVE_TYPE_SPARE",
       "ATTR_VALUE_PORT_MODE_CORVEX: ATTR_VALUE_PORT_MODE_HBA:d ATTR_VALUE_PORT_MODE_MIXED:"},
  };
  Set(controller, kMixed);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Handle port = AddPort("1I", std::to_string(n++).c_str(), c.port);
    if (c.driveType != nullptr) Attach(port, "0", c.driveType);
    EXPECT_EQ(Offers(port), c.offers);
    controller->RemoveChild(port);
  }
}

TEST_F(PortModeOffersTest, AControllerListsWhatEveryPortAllowsOrSwitchesWhole) {
  // Without mixed mode support the controller switches whole.
  EXPECT_EQ(Offers(controller), "ATTR_VALUE_PORT_MODE_HBA: ATTR_VALUE_PORT_MODE_CORVEX:dc");
  Set(controller, {{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}});
  EXPECT_EQ(Offers(controller), "ATTR_VALUE_PORT_MODE_HBA:c ATTR_VALUE_PORT_MODE_CORVEX:d");

  Set(controller, kMixed);
  EXPECT_EQ(Offers(controller), "ATTR_VALUE_PORT_MODE_CORVEX: ATTR_VALUE_PORT_MODE_HBA: ATTR_VALUE_PORT_MODE_MIXED:");
  AddPort("1I", "0", {{"ATTR_NAME_PORT_MODE_SUPPORT_BITMAP", "3"}});
  const Handle two = AddPort("2I", "1", {{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_CORVEX"}});
  EXPECT_EQ(Offers(controller), "ATTR_VALUE_PORT_MODE_CORVEX: ATTR_VALUE_PORT_MODE_HBA:");
  // A spare on a RAID port withholds HBA for the whole controller.
  Attach(two, "1", "ATTR_VALUE_DRIVE_TYPE_SPARE");
  EXPECT_EQ(Offers(controller), "ATTR_VALUE_PORT_MODE_CORVEX:");
}

}  // namespace
