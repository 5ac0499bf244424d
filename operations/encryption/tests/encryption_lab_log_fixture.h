// EncryptionLabLogFixture: EncryptionLabFixture with the simulator's
// command log started after a login, an operation visited on a slot with
// its arguments, and what the log tells of the run: the IDENTIFY reads,
// the encryption writes (function codes and lengths) and the encryption
// senses of one page.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/device_operation.h"
#include "core/operation_arguments.h"
#include "operations/encryption/tests/encryption_lab_fixture.h"
#include "schema/array_controller.h"
#include "sim/command_log.h"

class EncryptionLabLogFixture : public EncryptionLabFixture {
 public:
  using Arguments = std::vector<std::pair<std::string, std::string>>;

 protected:
  void SetUp() override {
    EncryptionLabFixture::SetUp();
    m_log = (std::filesystem::path(TopologyPath()).parent_path() / "commands.log").string();
  }
  void TearDown() override {
    Sim::SetCommandLogPath(std::string());
    EncryptionLabFixture::TearDown();
  }
  // Logs the crypto officer in (unless password is empty) and starts the
  // command log afresh.
  void LogIn(std::size_t slot, const std::string& password) {
    std::string text = password;
    if (!text.empty()) {
      ASSERT_TRUE(Slot(slot).VerifyPassword(Encryption::kRoleCrypto, text));
    }
    std::filesystem::remove(m_log);
    Sim::SetCommandLogPath(m_log);
  }
  Core::OperationReturn Visit(Core::DeviceOperation& operation, std::size_t slot, const Arguments& arguments) {
    for (const auto& [name, value] : arguments)
      Core::SetExplicitArgument(operation, name, value);
    return dynamic_cast<Schema::VisitorArrayController&>(operation).visit(*m_controllers.at(slot - 1));
  }
  // The IDENTIFY reads and the encryption write function codes sent since
  // the login, from the simulator's command log.
  int IdentifyReads() const { return Count([](const std::string& cdb) { return cdb.compare(12, 2, "11") == 0; }); }
  std::vector<int> EncryptionWrites() const {
    std::vector<int> functions;
    ForEachEntry([&](const std::string& cdb, std::size_t) {
      if (IsEncryption(cdb, "27")) functions.push_back(std::stoi(cdb.substr(10, 2), nullptr, 16));
    });
    return functions;
  }
  std::vector<std::size_t> EncryptionWriteLengths() const {
    std::vector<std::size_t> lengths;
    ForEachEntry([&](const std::string& cdb, std::size_t length) {
      if (IsEncryption(cdb, "27")) lengths.push_back(length);
    });
    return lengths;
  }
  // The encryption senses of page since the login.
  int EncryptionSenses(int page) const {
    return Count([page](const std::string& cdb) {
      return IsEncryption(cdb, "26") && std::stoi(cdb.substr(10, 2), nullptr, 16) == page;
    });
  }
  void FaultIdentifyReads() {
    nlohmann::json topology = nlohmann::json::parse(SavedText());
    for (auto& controller : topology["controllers"])
      controller["faults"] = nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}}});
    std::filesystem::remove(TopologyPath());
    std::ofstream(TopologyPath()) << topology.dump(2);
    std::string error;
    ASSERT_NE(InstallTopology(TopologyPath(), error), nullptr) << error;
  }

  std::string m_log;

 private:
  static bool IsEncryption(const std::string& cdb, const char* direction) {
    return cdb.compare(0, 2, direction) == 0 && cdb.compare(12, 2, "1E") == 0;
  }
  template <typename F>
  void ForEachEntry(F f) const {
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json entry = nlohmann::json::parse(line);
      const std::string cdb = entry.value("cdb", "");
      if (cdb.size() >= 14) f(cdb, entry.value("length", std::size_t{0}));
    }
  }
  template <typename P>
  int Count(P p) const {
    int n = 0;
    ForEachEntry([&](const std::string& cdb, std::size_t) { n += p(cdb) ? 1 : 0; });
    return n;
  }
};
