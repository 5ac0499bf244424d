#include "sysmod/case_insensitive_string.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace Core::SysMod {
namespace {

using CIS = CaseInsensitiveString;

TEST(CaseInsensitiveStringTest, EqualityFoldsLetterCaseButNotLength) {
  const CIS text(std::string("Embedded RAID"));
  EXPECT_TRUE(text == CIS(std::string("EMBEDDED raid")));
  EXPECT_TRUE(text == std::string("embedded RAID"));
  EXPECT_TRUE(text == "eMbEdDeD rAiD");
  EXPECT_FALSE(text == "Embedded RAI");
  EXPECT_TRUE(text != "Embedded RAI");
  EXPECT_FALSE(text == "Embedded RAIDs");
  EXPECT_FALSE(CIS(std::string("a[")) == "A{");  // only letters fold
}

TEST(CaseInsensitiveStringTest, ConstructionStopsAtNulAndChecksPosition) {
  EXPECT_EQ(CIS(std::string("ab\0cd", 5)).length(), 2u);
  EXPECT_EQ(CIS("abcdef", 3).str(), "abc");
  EXPECT_EQ(CIS("abcdef", 2, 3).str(), "cde");
  EXPECT_EQ(CIS("abc", 3, 5).str(), "");
  EXPECT_THROW(CIS("abc", 4, 1), std::out_of_range);
  EXPECT_EQ(CIS('x').str(), "x");

  CIS assigned;
  assigned = std::string("pq\0rs", 5);
  EXPECT_EQ(assigned.str(), "pq");
  assigned += "RS";
  assigned += std::string("t");
  EXPECT_EQ(assigned.str(), "pqRSt");
  assigned = 'z';
  EXPECT_EQ(std::string(assigned), "z");
}

TEST(CaseInsensitiveStringTest, ForwardSearchFoldsExceptForNulTerminatedPatterns) {
  const CIS text(std::string("ATTR_VALUE_BOOT_DEVICE_ORDER_PXE"));
  EXPECT_EQ(text.find(CIS(std::string("pxe"))), 29u);
  EXPECT_EQ(text.find(std::string("pxe")), 29u);
  EXPECT_EQ(text.find("pxe"), CIS::npos);
  EXPECT_EQ(text.find("PXE"), 29u);
  EXPECT_EQ(text.find('v'), 5u);
  EXPECT_EQ(text.find(std::string("attr"), 1), CIS::npos);
  EXPECT_EQ(text.find(std::string("pxe"), 30), CIS::npos);  // start beyond length - pattern
  EXPECT_EQ(CIS(std::string("ab")).find(std::string("abc")), CIS::npos);
}

TEST(CaseInsensitiveStringTest, BackwardSearchNeverReportsPositionZero) {
  const CIS text(std::string("ATTR_VALUE_BOOT_DEVICE_ORDER_USB"));
  EXPECT_EQ(text.rfind(std::string("attr")), CIS::npos);
  EXPECT_EQ(text.rfind(std::string("usb")), 29u);
  EXPECT_EQ(text.rfind("_value"), 4u);
  EXPECT_EQ(text.rfind('_'), 28u);
  EXPECT_EQ(text.rfind('_', 27), 22u);
  EXPECT_EQ(text.rfind(std::string("usb"), 10), CIS::npos);
  EXPECT_EQ(CIS(std::string("usb")).rfind(std::string("usb2")), CIS::npos);
  EXPECT_EQ(CIS().rfind('a'), CIS::npos);
}

TEST(CaseInsensitiveStringTest, SubstringReplaceAndConcatenation) {
  const CIS text(std::string("Bay 3"));
  EXPECT_EQ(text.substr(4).str(), "3");
  EXPECT_EQ(text.substr(5).str(), "");
  try {
    text.substr(6);
    FAIL() << "no exception";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ(error.what(), "basic_string::substr");
  }
  CIS edited(text);
  edited.replace(0, 3, "Slot");
  EXPECT_EQ(edited.str(), "Slot 3");
  EXPECT_EQ(text.str(), "Bay 3");  // copies share nothing

  EXPECT_EQ((text + CIS(std::string("!"))).str(), "Bay 3!");
  EXPECT_EQ((text + std::string("x")).str(), "Bay 3x");
  EXPECT_EQ((std::string("x") + text).str(), "xBay 3");
  EXPECT_EQ((text + "y").str(), "Bay 3y");
  EXPECT_EQ(("y" + text).str(), "yBay 3");
}

TEST(CaseInsensitiveStringTest, OrderingFoldsLetterCase) {
  EXPECT_TRUE(CIS(std::string("alpha")) < CIS(std::string("BETA")));
  EXPECT_FALSE(CIS(std::string("BETA")) < "alpha");
  EXPECT_FALSE(CIS(std::string("Alpha")) < "aLPHA");
  EXPECT_TRUE(CIS(std::string("alp")) < "ALPHA");
}

}  // namespace
}  // namespace Core::SysMod
