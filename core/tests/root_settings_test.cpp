#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/controller_identity_table.h"
#include "core/mod_root.h"
#include "core/root_settings.h"
#include "core/supported_controllers.h"
#include "core/tests/test_schema.h"

namespace {

using Core::DeviceOperation;

namespace Root = Interface::StorageMod::ModRoot;

// A write that records the arguments of every run as
// "device|tag:name=value ..." and changes nothing.
class RecordingWrite : public DeviceOperation,
                       public Schema::VisitorModRoot,
                       public TestSchema::VisitorController,
                       public TestSchema::VisitorDrive {
 public:
  explicit RecordingWrite(const std::string& name)
      : DeviceOperation(kMaskOnDemand), m_name(name) {}
  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return KIND_WRITE; }

  Core::OperationReturn visit(Schema::ModRoot& root) override {
    return Record(root);
  }
  Core::OperationReturn visit(TestSchema::Controller& c) override {
    return Record(c);
  }
  Core::OperationReturn visit(TestSchema::Drive& d) override {
    return Record(d);
  }
  using Core::VisitorDevice::visit;

  std::vector<std::string> runs;

 private:
  Core::OperationReturn Record(Core::Device& device) {
    std::string run = device.GetUniqueId() + "|";
    for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
      // Appended piece by piece: g++ 12 misreads "text" + string at -O2.
      run.append(" ").append(std::to_string(it->first)).append(":");
      run.append(it->second.first).append("=").append(it->second.second.GetText());
    }
    runs.push_back(run);
    return Core::OperationReturn();
  }

  std::string m_name;
};

class RootSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    discovery = new RecordingWrite(Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY);
    cache = new RecordingWrite(Root::OPERATION_WRITE_CACHE_SETTINGS);
    Schema::ModRoot::sm_operations.clear();
    Schema::ModRoot::sm_operations.push_back(
        Common::shared_ptr<DeviceOperation>(discovery));
    Schema::ModRoot::sm_operations.push_back(
        Common::shared_ptr<DeviceOperation>(cache));
    root = (new Schema::ModRoot())->GetSelf();
    root->Refresh();  // lists the two writes
    rootId = root->GetUniqueId();
  }
  void TearDown() override { Schema::ModRoot::sm_operations.clear(); }

  RecordingWrite* discovery = nullptr;
  RecordingWrite* cache = nullptr;
  Common::shared_ptr<Core::Device> root;
  std::string rootId;
};

TEST_F(RootSettingsTest, AllowedDiscoveryWritesMaskTypeThenEveryName) {
  std::string expected = rootId + "| 8:ATTR_NAME_MASK_TYPE=ATTR_VALUE_MASK_TYPE_ENABLED";
  for (const char* name : VLKCOMMON::SupportedControllerNames()) {
    expected += std::string(" 8:ATTR_NAME_CONTROLLER_NAME=") + name;
  }
  VLKCOMMON::WriteAllowedControllerDiscovery(root);
  VLKCOMMON::WriteAllowedControllerDiscovery(root);
  ASSERT_EQ(2u, discovery->runs.size());
  EXPECT_EQ(expected, discovery->runs[0]);
  EXPECT_EQ(expected, discovery->runs[1]);  // arguments cleared in between
  EXPECT_TRUE(cache->runs.empty());
}

TEST_F(RootSettingsTest, SupportedListNamesEveryModelOnce) {
  const std::vector<const char*>& names = VLKCOMMON::SupportedControllerNames();
  ASSERT_GT(names.size(), 0u);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string name = names[i];
    EXPECT_EQ(0u, name.find("ATTR_VALUE_CONTROLLER_NAME_")) << name;
    for (size_t j = i + 1; j < names.size(); ++j) {
      EXPECT_NE(name, names[j]);
    }
  }
}

// Only the models a board id names are listed: a model that the PCI
// identity table names, and the generic board, are left out, so later
// re-enumerations skip them.
TEST_F(RootSettingsTest, SupportedListIsTheBoardIdNamesOutsideThePciTable) {
  namespace AC = Interface::StorageMod::ArrayController;
  const std::vector<const char*>& listed = VLKCOMMON::SupportedControllerNames();
  const auto isListed = [&](const std::string& name) {
    for (const char* n : listed)
      if (name == n) return true;
    return false;
  };
  const std::vector<std::string> boardNames = Core::SysMod::BoardIdTableControllerNames();
  for (const std::string& name : boardNames)
    EXPECT_EQ(!Core::SysMod::IsPciIdentityName(name), isListed(name)) << name;
  for (const char* name : listed)
    EXPECT_NE(std::find(boardNames.begin(), boardNames.end(), name), boardNames.end()) << name;
  for (const char* name : {AC::ATTR_VALUE_CONTROLLER_NAME_T910, AC::ATTR_VALUE_CONTROLLER_NAME_T930,
                           AC::ATTR_VALUE_CONTROLLER_NAME_T940, AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC})
    EXPECT_FALSE(isListed(name)) << name;
  for (const char* name : {AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK, AC::ATTR_VALUE_CONTROLLER_NAME_C100,
                           AC::ATTR_VALUE_CONTROLLER_NAME_C400I})
    EXPECT_TRUE(isListed(name)) << name;
}

TEST_F(RootSettingsTest, EnableCachesAndFlushOnTheRoot) {
  const std::string on =
      rootId +
      "| 8:ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_ENABLED"
      " 8:ATTR_NAME_DEVICE_CACHE_DEFAULT=ATTR_VALUE_DEVICE_CACHE_DEFAULT_ENABLED";
  VLKCOMMON::EnableModRootCaches(root);
  ASSERT_EQ(1u, cache->runs.size());
  EXPECT_EQ(on, cache->runs[0]);

  VLKCOMMON::FlushDeviceCache(root);
  ASSERT_EQ(3u, cache->runs.size());
  EXPECT_EQ(rootId +
                "| 8:ATTR_NAME_COMMAND_CACHE=ATTR_VALUE_COMMAND_CACHE_DISABLED",
            cache->runs[1]);
  EXPECT_EQ(on, cache->runs[2]);
  EXPECT_TRUE(discovery->runs.empty());
}

TEST_F(RootSettingsTest, FlushOnOtherDevicesOnlyWhereOffered) {
  Common::shared_ptr<TestSchema::Controller> controller(
      new TestSchema::Controller("3"));
  Common::shared_ptr<TestSchema::Drive> drive(new TestSchema::Drive("A"));

  // Not offered (command cache off, or a drive): nothing is written.
  VLKCOMMON::FlushDeviceCache(controller);
  VLKCOMMON::FlushDeviceCache(drive);
  EXPECT_TRUE(cache->runs.empty());

  Common::shared_ptr<DeviceOperation> offered(
      new RecordingWrite(Root::OPERATION_WRITE_CACHE_SETTINGS));
  controller->ListOperation(offered);
  VLKCOMMON::FlushDeviceCache(controller);
  RecordingWrite& write = static_cast<RecordingWrite&>(*offered);
  ASSERT_EQ(1u, write.runs.size());
  EXPECT_EQ(
      "TC:3| 8:ATTR_NAME_DEVICE_CACHE=ATTR_VALUE_DEVICE_CACHE_ENABLED"
      " 8:ATTR_NAME_CLEAR_DEVICE_CACHE=ATTR_VALUE_CLEAR_DEVICE_CACHE_TRUE",
      write.runs[0]);
}

// A write listed as unavailable is not offered: the routine writes nothing.
TEST_F(RootSettingsTest, RefusedWriteIsNotPerformed) {
  class Refuse : public Core::Filter {
   public:
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override {
      return Core::FilterReturn("ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
    }
  };
  class RefusedWrite : public RecordingWrite {
   public:
    RefusedWrite() : RecordingWrite(Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY) {}
    Common::shared_ptr<Core::Filter> pFilterImpl() const override {
      return Common::shared_ptr<Core::Filter>(new Refuse());
    }
  };
  RefusedWrite* refused = new RefusedWrite();
  Schema::ModRoot::sm_operations.clear();
  Schema::ModRoot::sm_operations.push_back(
      Common::shared_ptr<DeviceOperation>(refused));
  root->Refresh();
  ASSERT_TRUE(root->HasUnavailableOperation(
      Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY));

  VLKCOMMON::WriteAllowedControllerDiscovery(root);
  EXPECT_TRUE(refused->runs.empty());
  EXPECT_FALSE(refused->HasArgument(Root::ATTR_NAME_MASK_TYPE));
}

}  // namespace
