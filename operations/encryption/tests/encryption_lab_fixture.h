// EncryptionLabFixture: the encryption requests on the simulated
// controllers of a fresh copy of encryption-lab.json, one array controller
// per simulated controller under a test root, logins forgotten before and
// after each test, and the topology file the engine writes back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/attributes/nimbmod_device.h"
#include "core/tests/test_schema.h"
#include "operations/encryption/encryption.h"
#include "schema/array_controller.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"

class EncryptionLabFixture : public Sim::Testing::InstalledPortFixture {
 protected:
  using Handle = Common::shared_ptr<Core::Device>;

  void SetUp() override {
    Encryption::ForgetAllLogins();
    // copy_file fails if the target exists, so a test that calls SetUp again must delete the old
    // topology file first.
    std::filesystem::copy_file(BundledTopology("encryption-lab.json"), TopologyPath());
    std::string error;
    // m_topology is a snapshot taken here for names, nodes and serial numbers; later changes by
    // the engine are seen only by reading the file again.
    ASSERT_TRUE(Sim::LoadTopologyFile(TopologyPath(), m_topology, error)) << error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
    m_root = Handle(new TestSchema::Root());
    // Controllers are appended in topology order, so slot n is index n - 1 both in m_controllers
    // and in the saved file.
    for (std::size_t i = 0; i < m_topology.controllers.size(); ++i) {
      const Sim::Controller& c = m_topology.controllers[i];
      Core::SysMod::AddressFields fields;
      fields[Core::SysMod::kFieldAdapterKey] = c.name;
      fields[Core::SysMod::kFieldNodePath] = c.node;
      fields[Core::SysMod::kFieldTransportMode] = std::to_string(Core::SysMod::kModeControllerPassThrough);
      fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
      fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
      m_controllers.emplace_back(
          new Schema::ArrayController(Core::SysMod::JoinDeviceAddress(fields), 64, 128, c.serialNumber));
      m_controllers.back()->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, c.serialNumber));
      m_root->AddChild(m_controllers.back());
    }
  }
  void TearDown() override {
    Encryption::ForgetAllLogins();
    // SetUp appends, so without this a second SetUp on the same object would leave the old
    // controllers in the first slots.
    m_controllers.clear();
    m_root = Handle();
  }

  // Slots count from 1. Slot 0 wraps to a huge index, which at() rejects by throwing.
  Encryption Slot(std::size_t slot) { return Encryption(m_controllers.at(slot - 1).get()); }

  // Reads the file anew on each call, so texts taken before and after an operation can be
  // compared. A file that cannot be opened gives empty text.
  std::string SavedText() const {
    std::ifstream in(TopologyPath());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  nlohmann::json SavedEngine(std::size_t slot) const {
    // Returns a copy, so nothing refers to the temporary document. A controller without an
    // encryption entry gives null.
    return nlohmann::json::parse(SavedText())["controllers"][slot - 1]["information"]["encryption"];
  }

  Sim::Topology m_topology;
  Handle m_root;
  std::vector<Common::shared_ptr<Schema::ArrayController>> m_controllers;
};
