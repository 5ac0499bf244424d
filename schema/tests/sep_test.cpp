/*
 * Exercises the SEP device, which is built from a single address string made of named fields. The
 * address gives it a 16-bit number for its attribute and unique id, while the adapter key and
 * protocol address decide whether two objects stand for the same device. Adding a match to the
 * tree updates the existing object with the new address. The remaining tests cover the type texts
 * and two model checks that read only product and revision attributes, once in the default locale
 * and once in a locale with a decimal comma.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_sep.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/tests/drive_level_support.h"

namespace {

namespace Names = Interface::StorageMod::SEP;
namespace Fields = Core::SysMod;
using DriveLevelTest::Address;
using DriveLevelTest::ChildCount;
using DriveLevelTest::Handle;

// The node has a default because most callers care only about the key, protocol address and
// number.
std::string SepAddress(const std::string& key, const std::string& protocolAddress,
                       const std::string& number, const std::string& node = "/dev/sg5") {
  return Address({{Fields::kFieldAdapterKey, key},
                  {Fields::kFieldNodePath, node},
                  {Fields::kFieldDeviceNumber, number},
                  {Fields::kFieldProtocolAddress, protocolAddress}});
}

TEST(SEP, IsNumberedByItsAddressNumberBelowTheOwningController) {
  DriveLevelTest::ControllerTree tree("9");
  Handle enclosure(new Schema::StorageEnclosure(1, "SN", "E1", 0));
  tree.controller->AddChild(enclosure);
  Handle direct(new Schema::SEP(SepAddress("qmra0", "KVSI:01", "70000")));
  Handle enclosed(new Schema::SEP(SepAddress("qmra0", "KVSI:02", "12")));
  tree.controller->AddChild(direct);
  enclosure->AddChild(enclosed);

  EXPECT_EQ(direct->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE), Names::ATTR_VALUE_TYPE_SEP);
  // 70000 does not fit 16 bits: 70000 - 65536.
  EXPECT_EQ(dynamic_cast<Schema::SEP&>(*direct).GetAddressNumber(), 4464);
  // The published attribute and the id both use the reduced number, not the text in the address.
  EXPECT_EQ(direct->GetValueFor(Names::ATTR_NAME_DEVICE_NUMBER), "4464");
  EXPECT_EQ(direct->GetUniqueId(), "AC:9,S:4464");
  // The enclosure in between adds nothing to the id.
  EXPECT_EQ(enclosed->GetUniqueId(), "AC:9,S:12");
}

// The node and the number may change between discoveries, so neither takes part in the match.
// Changing either the adapter key or the protocol address alone is enough to make it another
// device.
TEST(SEP, MatchesByAdapterKeyAndProtocolAddressAndFollowsTheNewAddress) {
  DriveLevelTest::ControllerTree tree("1");
  const std::string oldAddress = SepAddress("qmra0", "KVSI:01", "3", "/dev/sg5");
  Handle existing(new Schema::SEP(oldAddress));
  tree.controller->AddChild(existing);

  struct Case {
    const char* what;
    std::string address;
    bool equal;
  } cases[] = {
      {"other node and number", SepAddress("qmra0", "KVSI:01", "4", "/dev/sg9"), true},
      {"other protocol address", SepAddress("qmra0", "KVSI:02", "3", "/dev/sg5"), false},
      {"other adapter", SepAddress("qmra1", "KVSI:01", "3", "/dev/sg5"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Schema::SEP(c.address).IsEqual(existing.get()), c.equal);
  }
  Schema::StorageEnclosure enclosure(1, "SN", "E", 0);
  EXPECT_FALSE(Schema::SEP(oldAddress).IsEqual(&enclosure));
  EXPECT_FALSE(Schema::SEP(oldAddress).IsEqual(nullptr));

  const std::string newAddress = SepAddress("qmra0", "KVSI:01", "4", "/dev/sg9");
  EXPECT_FALSE(tree.controller->AddChild(Handle(new Schema::SEP(newAddress))));
  EXPECT_EQ(ChildCount(tree.controller), 1u);
  Schema::SEP& sep = dynamic_cast<Schema::SEP&>(*existing);
  // The address is reachable through two base classes, and each is asked by name. An update that
  // reached only one of them would leave the other pointing at the old node.
  EXPECT_EQ(sep.ConcreteSCSIDevice::GetAddress(), newAddress);
  EXPECT_EQ(sep.ConcreteCSMIDevice::GetAddress(), newAddress);
  EXPECT_EQ(sep.GetValueFor(Names::ATTR_NAME_DEVICE_NUMBER), "4");
  // The id moves from S:3 to S:4 with the merge, so it does not identify a SEP across rediscovery.
  EXPECT_EQ(sep.GetUniqueId(), "AC:1,S:4");
}

// Codes beyond 4 fall back to the simple type, the same text that code 0 gives, so a caller cannot
// tell an unknown code from a simple SEP.
TEST(SEP, KindCodesGiveSepTypes) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {0, Names::ATTR_VALUE_SEP_TYPE_SIMPLE},         {1, Names::ATTR_VALUE_SEP_TYPE_DIRECT_SGPIO},
      {2, Names::ATTR_VALUE_SEP_TYPE_SGPIO_OVER_SMP}, {3, Names::ATTR_VALUE_SEP_TYPE_SSP},
      {4, Names::ATTR_VALUE_SEP_TYPE_DIRECT_I2C},     {5, Names::ATTR_VALUE_SEP_TYPE_SIMPLE},
      {255, Names::ATTR_VALUE_SEP_TYPE_SIMPLE},
  };
  for (const Case& c : cases) {
    const std::uint8_t code = static_cast<std::uint8_t>(c.code);
    EXPECT_STREQ(Schema::SEP::GetSEPTypeText(code), c.text) << c.code;
  }
}

// A SEP with the product data that the model checks read; null leaves the
// attribute out.
Schema::SEP WithProductData(const char* product, const char* revision) {
  Schema::SEP sep(SepAddress("qmra0", "KVSI:01", "1"));
  if (product != nullptr) sep.SetAttribute(Core::Attribute(Names::ATTR_NAME_PRODUCT_ID, product));
  if (revision != nullptr) sep.SetAttribute(Core::Attribute(Names::ATTR_NAME_FIRMWARE_REVISION, revision));
  return sep;
}

struct ModelCase {
  const char* product;
  const char* revision;
  bool configurationMode;
  bool zoning;
};

// Product ids must match exactly, including case and the blanks that pad them to 16 characters.
// Configuration mode is limited to the 12G and 12GX models and starts at 2.00: 1.99 fails and "2"
// passes. Zoning on the 12GX starts later, as 3.09 fails and 3.1 passes, and the 12G does not get
// it even at "1e1", which is 10. A missing product or revision turns both off.
const ModelCase kModelCases[] = {
    {"Corvex EP 12G   ", "2.00", true, false},
    {"Corvex EP 12G   ", "1.99", false, false},
    {"Corvex EP 12G   ", "2", true, false},
    {"Corvex EP 12G  ", "2.00", false, false},  // one padding blank short
    {"corvex ep 12g   ", "2.00", false, false},
    {"Corvex EP 12GX  ", "3.1", true, true},
    {"Corvex EP 12GX  ", "3.09", true, false},
    {"Corvex EP 24G   ", "3.10b", false, true},  // numeric prefix counts
    {"Corvex EP 12G   ", "1e1", true, false},    // with its exponent
    {"Corvex EP 24GX  ", "  4", false, true},
    {"Corvex EP 24GX  ", "v4.0", false, false},  // not a number: 0
    {"Corvex EP 12GX  ", "0x2", true, false},    // hexadecimal, as strtod reads it
    {"Corvex EP 12GX  ", "0x4", true, true},
    {"Corvex EP 24G   ", nullptr, false, false},
    {nullptr, "9.0", false, false},
};

TEST(SEP, ModelChecksNeedAKnownProductAndARecentEnoughRevision) {
  for (const ModelCase& c : kModelCases) {
    SCOPED_TRACE(testing::Message() << (c.product ? c.product : "(none)") << " / "
                                    << (c.revision ? c.revision : "(none)"));
    Schema::SEP sep = WithProductData(c.product, c.revision);
    EXPECT_EQ(Schema::SEP::SupportsConfigurationMode(sep), c.configurationMode);
    EXPECT_EQ(Schema::SEP::SupportsZoning(sep), c.zoning);
  }
}

// Under a decimal comma, plain strtod would stop at the point and read "3.1" as 3, which loses
// zoning for the 12GX. Configuration mode would not show this, since cutting the fractions in the
// table moves no revision across 2.
TEST(SEP, RevisionsReadTheSameInALocaleWithADecimalComma) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the string it returned.
  const std::string saved = previous != nullptr ? previous : "C";
  // Locale names are spelled differently between systems, so the first one that is installed is
  // used.
  const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"};
  bool switched = false;
  for (const char* name : commaLocales) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      switched = true;
      break;
    }
  }
  // Each failed setlocale left the locale as it was, so the skip has nothing to restore.
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
  for (const ModelCase& c : kModelCases) {
    Schema::SEP sep = WithProductData(c.product, c.revision);
    EXPECT_EQ(Schema::SEP::SupportsZoning(sep), c.zoning);
  }
  // The locale belongs to the whole process, so it must be put back for later tests. EXPECT
  // failures in the loop do not return early, so this line is still reached.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
