// The configuration-mode and zoning operations of an enclosure processor
// on a fake controller: what each write sends, what it refuses before
// sending anything, what the reads publish, and which value the
// capabilities mark current.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/tests/fake_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/capability.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "operations/config/sep_configuration_mode.h"
#include "operations/config/sep_zoning.h"
#include "schema/sep.h"

namespace {

using Core::DeviceOperation;
using Handle = Common::shared_ptr<Core::Device>;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;

const char kZoning[] = "ATTR_NAME_ENABLE_SEP_ZONING";
const char kZoningOn[] = "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE";
const char kZoningOff[] = "ATTR_VALUE_ENABLE_SEP_ZONING_FALSE";
const char kMode[] = "ATTR_NAME_CONFIGURATION_MODE";
const char kSaved[] = "ATTR_NAME_NVRAM_CONFIGURATION_MODE";
const char kCurrent[] = "ATTR_NAME_CURRENT_CONFIGURATION_MODE";

std::string Hex(const std::uint8_t* bytes, std::size_t length) {
  std::string text;
  char part[4];
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(part, sizeof part, i == 0 ? "%02X" : " %02X", bytes[i]);
    text += part;
  }
  return text;
}

class SepOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    sep = Handle(new Schema::SEP(qmvlk_test::FakeAddress("KVSI:0000000000003F00", "corvex-0", "SEP")));
    root->AddChild(sep);
    // The SEP answers a mode read with [saved, current]; a write gets the
    // answer in writeAnswer.
    scope.controller->respond = [this](const qmvlk_test::Exchange& e, std::uint8_t* data) {
      if (e.cdb[0] == 0x26 && data != nullptr) {
        std::memset(data, 0, e.length);
        data[0] = saved;
        if (e.length > 1) data[1] = current;
      }
      return e.cdb[0] == 0x27 ? writeAnswer : readAnswer;
    };
  }

  Core::OperationReturn Perform(DeviceOperation* operation, const char* name, const char* value) {
    Common::shared_ptr<DeviceOperation> held(operation);
    if (name != nullptr)
      Core::SetExplicitArgument(*held, name, value);
    return sep->Perform(held);
  }

  // The CDBs of the writes sent.
  std::vector<std::string> Writes() const {
    std::vector<std::string> writes;
    for (const auto& e : scope.controller->exchanges)
      if (e.cdb[0] == 0x27) writes.push_back(Hex(e.cdb.data(), e.cdbLength));
    return writes;
  }

  // "value:dc" per instance of the operation's only parameter (d default,
  // c current).
  std::string Instances(DeviceOperation* operation) {
    Common::shared_ptr<DeviceOperation> held(operation);
    const Common::shared_ptr<Core::Capability> tree = held->pCapabilities(sep);
    std::string text;
    for (auto c = tree->Begin(); c != tree->End(); ++c)
      for (auto i = (*c)->Begin(); i != (*c)->End(); ++i) {
        const std::string name = (*c)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME);
        if (!text.empty()) text += " ";
        text += (*i)->GetValueFor(name) + ":" + ((*i)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE) ? "d" : "") +
                ((*i)->HasAttribute(Cap::ATTR_NAME_CURRENT_VALUE) ? "c" : "");
      }
    return text;
  }

  qmvlk_test::FakeControllerScope scope;
  Handle root;
  Handle sep;
  std::uint8_t saved = 0;
  std::uint8_t current = 0;
  qmvlk_test::Answer writeAnswer;
  qmvlk_test::Answer readAnswer;
};

TEST_F(SepOperationsTest, ModeWriteSendsTheModeInByteTwoAndRefusesAnyOtherText) {
  const struct {
    const char* value;  // null: no argument
    const char* status;
    const char* sent;   // empty: nothing sent
  } cases[] = {
      {"ATTR_VALUE_CONFIGURATION_MODE_5", Ret::ATTR_VALUE_STATUS_SUCCESS, "27 00 05 00 00 00 10 00 00 00"},
      {"ATTR_VALUE_CONFIGURATION_MODE_0", Ret::ATTR_VALUE_STATUS_SUCCESS, "27 00 00 00 00 00 10 00 00 00"},
      {"ATTR_VALUE_CONFIGURATION_MODE_7", Ret::ATTR_VALUE_STATUS_SUCCESS, "27 00 07 00 00 00 10 00 00 00"},
      // Texts outside the table are never written as mode 0.
      {"ATTR_VALUE_CONFIGURATION_MODE_8", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
      {"5", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, ""},
      {nullptr, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? c.value : "(none)");
    scope.controller->exchanges.clear();
    const Core::OperationReturn result =
        Perform(new Operations::WriteSetSEPConfigurationMode(), c.value ? kMode : nullptr, c.value);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(Writes(), std::string(c.sent).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
    if (std::string(c.status) != Ret::ATTR_VALUE_STATUS_SUCCESS) {
      EXPECT_TRUE(scope.controller->exchanges.empty());
    }
  }
}

// Zoning on writes mode 2 and off mode 0, whatever mode the SEP keeps,
// with nothing asked first; the requested value is the SEP's zoning
// afterwards, also when the SEP refused the write.
TEST_F(SepOperationsTest, ZoningWritesModeTwoOrZeroAndRecordsTheRequestedValue) {
  qmvlk_test::Answer refused;
  refused.scsiStatus = 2;
  refused.senseKey = 5;
  refused.asc = 0x24;
  const struct {
    const char* label;
    std::uint8_t savedMode;
    const char* value;  // null: no argument
    qmvlk_test::Answer answer;
    const char* status;
    const char* sent;       // empty: nothing written
    const char* attribute;  // the SEP's zoning afterwards; empty: none
  } cases[] = {
      {"on from 0", 0, kZoningOn, {}, Ret::ATTR_VALUE_STATUS_SUCCESS, "27 00 02 00 00 00 10 00 00 00", kZoningOn},
      {"off from 2", 2, kZoningOff, {}, Ret::ATTR_VALUE_STATUS_SUCCESS, "27 00 00 00 00 00 10 00 00 00", kZoningOff},
      {"refused by the SEP", 0, kZoningOn, refused, Ret::ATTR_VALUE_STATUS_FAILURE, "27 00 02 00 00 00 10 00 00 00",
       kZoningOn},
      {"off from mode 5", 5, kZoningOff, {}, Ret::ATTR_VALUE_STATUS_SUCCESS, "27 00 00 00 00 00 10 00 00 00",
       kZoningOff},
      {"on from mode 3", 3, kZoningOn, {}, Ret::ATTR_VALUE_STATUS_SUCCESS, "27 00 02 00 00 00 10 00 00 00",
       kZoningOn},
      {"outside the table", 0, "ATTR_VALUE_ENABLE_SEP_ZONING_MAYBE", {}, Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "",
       ""},
      {"no argument", 0, nullptr, {}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    scope.controller->exchanges.clear();
    saved = c.savedMode;
    writeAnswer = c.answer;
    const Core::OperationReturn result = Perform(new Operations::WriteSetSEPZoning(), c.value ? kZoning : nullptr, c.value);
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(Writes(), std::string(c.sent).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.sent});
    EXPECT_EQ(scope.controller->exchanges.size(), std::string(c.sent).empty() ? 0u : 1u);
    EXPECT_EQ(sep->GetValueFor(kZoning), c.attribute);
    if (c.answer.scsiStatus != 0) {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY), "5");
    }
  }
  // Without the argument the zoning the SEP had stays.
  sep->SetAttribute(Core::Attribute(kZoning, Core::AttributeValue(kZoningOn)));
  EXPECT_EQ(Perform(new Operations::WriteSetSEPZoning(), nullptr, nullptr).GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME),
            kZoning);
  EXPECT_EQ(sep->GetValueFor(kZoning), kZoningOn);
}

TEST_F(SepOperationsTest, ReadsPublishTheModesAndZoningTheSepReports) {
  const struct {
    std::uint8_t saved, current;
    const char* savedValue;
    const char* currentValue;
    const char* zoning;
  } cases[] = {
      {0, 0, "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_0", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_0", kZoningOff},
      {2, 0, "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_0", kZoningOn},
      {2, 2, "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_2", kZoningOff},
      {7, 5, "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_7", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_5", kZoningOff},
      {2, 1, "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1", kZoningOff},
      {1, 0, "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_1", "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_0", kZoningOff},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.savedValue);
    saved = c.saved;
    current = c.current;
    EXPECT_TRUE(Perform(new Operations::ReadSEPConfigurationMode(), nullptr, nullptr).IsSuccess());
    EXPECT_TRUE(Perform(new Operations::ReadSEPZoning(), nullptr, nullptr).IsSuccess());
    EXPECT_EQ(sep->GetValueFor(kSaved), c.savedValue);
    EXPECT_EQ(sep->GetValueFor(kCurrent), c.currentValue);
    EXPECT_EQ(sep->GetValueFor(kZoning), c.zoning);
  }
  // A code the tables have no mode for sets nothing: that attribute keeps
  // the earlier run's value, the other byte is still read.
  for (std::uint8_t code : {std::uint8_t{8}, std::uint8_t{9}, std::uint8_t{255}}) {
    saved = 2;
    current = 5;
    ASSERT_TRUE(Perform(new Operations::ReadSEPConfigurationMode(), nullptr, nullptr).IsSuccess());
    saved = code;
    current = 1;
    EXPECT_TRUE(Perform(new Operations::ReadSEPConfigurationMode(), nullptr, nullptr).IsSuccess());
    EXPECT_EQ(sep->GetValueFor(kSaved), "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2") << int(code);
    EXPECT_EQ(sep->GetValueFor(kCurrent), "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1");
    saved = 3;
    current = code;
    EXPECT_TRUE(Perform(new Operations::ReadSEPConfigurationMode(), nullptr, nullptr).IsSuccess());
    EXPECT_EQ(sep->GetValueFor(kSaved), "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_3");
    EXPECT_EQ(sep->GetValueFor(kCurrent), "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1") << int(code);
  }
  // On a SEP never read, such a code leaves the attribute absent.
  sep->RemoveAttribute(kSaved);
  saved = 9;
  EXPECT_TRUE(Perform(new Operations::ReadSEPConfigurationMode(), nullptr, nullptr).IsSuccess());
  EXPECT_FALSE(sep->HasAttribute(kSaved));
}

// A read the SEP refuses leaves what the SEP had; the result carries the
// refusal's fields.
TEST_F(SepOperationsTest, RefusedReadsChangeNothing) {
  saved = 2;
  current = 0;
  ASSERT_TRUE(Perform(new Operations::ReadSEPConfigurationMode(), nullptr, nullptr).IsSuccess());
  ASSERT_TRUE(Perform(new Operations::ReadSEPZoning(), nullptr, nullptr).IsSuccess());
  saved = 7;
  current = 7;
  readAnswer.scsiStatus = 2;
  readAnswer.senseKey = 5;
  readAnswer.asc = 0x24;
  for (DeviceOperation* read : {static_cast<DeviceOperation*>(new Operations::ReadSEPConfigurationMode()),
                                static_cast<DeviceOperation*>(new Operations::ReadSEPZoning())}) {
    const Core::OperationReturn result = Perform(read, nullptr, nullptr);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_STATUS"), "2");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
    EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "36");
  }
  EXPECT_EQ(sep->GetValueFor(kSaved), "ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2");
  EXPECT_EQ(sep->GetValueFor(kCurrent), "ATTR_VALUE_CURRENT_CONFIGURATION_MODE_0");
  EXPECT_EQ(sep->GetValueFor(kZoning), kZoningOn);
}

// Each read is offered to the SEP models and firmware that keep its
// setting; any other SEP is told it does not apply, and a device that is
// no SEP is left to its own operation set.
TEST_F(SepOperationsTest, ReadsAreOfferedOnlyToSepsThatKeepTheirSetting) {
  const struct {
    const char* product;
    const char* revision;
    bool mode, zoning;
  } cases[] = {
      {"Corvex EP 12GX  ", "3.10", true, true}, {"Corvex EP 12GX  ", "3.0", true, false},
      {"Corvex EP 12G   ", "2.00", true, false}, {"Corvex EP 12G   ", "2", true, false},
      {"Corvex EP 12G   ", "1.98", false, false}, {"Corvex EP 12G   ", nullptr, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.product) + " " + (c.revision ? c.revision : "-"));
    sep->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", Core::AttributeValue(c.product)));
    if (c.revision != nullptr)
      sep->SetAttribute(Core::Attribute("ATTR_NAME_FIRMWARE_REVISION", Core::AttributeValue(c.revision)));
    else
      sep->RemoveAttribute("ATTR_NAME_FIRMWARE_REVISION");
    Common::shared_ptr<DeviceOperation> mode(new Operations::ReadSEPConfigurationMode());
    Common::shared_ptr<DeviceOperation> zoning(new Operations::ReadSEPZoning());
    Common::shared_ptr<DeviceOperation> modeWrite(new Operations::WriteSetSEPConfigurationMode());
    Common::shared_ptr<DeviceOperation> zoningWrite(new Operations::WriteSetSEPZoning());
    const Core::FilterReturn modeAnswer = mode->pFilter()->Apply(sep);
    const Core::FilterReturn zoningAnswer = zoning->pFilter()->Apply(sep);
    const Core::FilterReturn modeWriteAnswer = modeWrite->pFilter()->Apply(sep);
    const Core::FilterReturn zoningWriteAnswer = zoningWrite->pFilter()->Apply(sep);
    EXPECT_EQ(modeAnswer.IsAvailable(), c.mode);
    EXPECT_EQ(zoningAnswer.IsAvailable(), c.zoning);
    EXPECT_EQ(modeWriteAnswer.IsAvailable(), c.mode);
    EXPECT_EQ(zoningWriteAnswer.IsAvailable(), c.zoning);
    for (const Core::FilterReturn* answer : {&modeAnswer, &zoningAnswer, &modeWriteAnswer, &zoningWriteAnswer}) {
      if (!answer->IsAvailable()) {
        EXPECT_EQ(answer->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE");
      }
    }
  }
  const Handle controller(new Schema::SEP(qmvlk_test::FakeAddress()));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", Core::AttributeValue("ATTR_VALUE_TYPE_CONTROLLER")));
  for (DeviceOperation* read : {static_cast<DeviceOperation*>(new Operations::ReadSEPZoning()),
                                static_cast<DeviceOperation*>(new Operations::ReadSEPConfigurationMode())}) {
    const Common::shared_ptr<DeviceOperation> operation(read);
    EXPECT_TRUE(operation->pFilter()->Apply(controller).IsAvailable()) << operation->name();
  }
  // The writes are offered to a SEP alone: no device is refused.
  for (DeviceOperation* write : {static_cast<DeviceOperation*>(new Operations::WriteSetSEPZoning()),
                                 static_cast<DeviceOperation*>(new Operations::WriteSetSEPConfigurationMode())}) {
    const Common::shared_ptr<DeviceOperation> operation(write);
    EXPECT_EQ(operation->pFilter()->Apply(Handle()).GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"),
              "ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE")
        << operation->name();
  }
}

TEST_F(SepOperationsTest, CapabilitiesMarkTheSavedModeAndZoningCurrent) {
  EXPECT_EQ(Instances(new Operations::WriteSetSEPConfigurationMode()),
            "ATTR_VALUE_CONFIGURATION_MODE_0:dc ATTR_VALUE_CONFIGURATION_MODE_1: ATTR_VALUE_CONFIGURATION_MODE_2: "
            "ATTR_VALUE_CONFIGURATION_MODE_3: ATTR_VALUE_CONFIGURATION_MODE_4: ATTR_VALUE_CONFIGURATION_MODE_5: "
            "ATTR_VALUE_CONFIGURATION_MODE_6: ATTR_VALUE_CONFIGURATION_MODE_7:");
  EXPECT_EQ(Instances(new Operations::WriteSetSEPZoning()),
            "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE:d ATTR_VALUE_ENABLE_SEP_ZONING_FALSE:c");
  for (const char* mode : {"5", "6", "7"}) {
    sep->SetAttribute(Core::Attribute(kSaved, Core::AttributeValue(std::string("ATTR_VALUE_NVRAM_CONFIGURATION_MODE_") + mode)));
    const std::string instances = Instances(new Operations::WriteSetSEPConfigurationMode());
    EXPECT_NE(instances.find(std::string("ATTR_VALUE_CONFIGURATION_MODE_") + mode + ":c"), std::string::npos) << mode;
    EXPECT_EQ(instances.find(":dc"), std::string::npos);
    std::size_t marked = 0;
    for (std::size_t at = instances.find(":c"); at != std::string::npos; at = instances.find(":c", at + 1)) ++marked;
    EXPECT_EQ(marked, 1u) << instances;
  }
  sep->SetAttribute(Core::Attribute(kZoning, Core::AttributeValue(kZoningOn)));
  EXPECT_EQ(Instances(new Operations::WriteSetSEPZoning()),
            "ATTR_VALUE_ENABLE_SEP_ZONING_TRUE:dc ATTR_VALUE_ENABLE_SEP_ZONING_FALSE:");
}

}  // namespace
