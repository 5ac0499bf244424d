// The check of name=value parameters against an operation's capability
// tree: typed words become the values the operation takes, sizes become
// blocks, and every refusal prints its exact text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "cli/tests/capability_tree_fixture.h"
#include "common/output_stream.h"

namespace {

using namespace CapabilityTrees;

const char kCreate[] = "OPERATION_WRITE_CREATE_LOGICAL_DRIVE";
const char kRaid[] = "ATTR_NAME_RAID";
const char kStripe[] = "ATTR_NAME_STRIPE_SIZE";
const char kSectors[] = "ATTR_NAME_SECTORS";
const char kSize[] = "ATTR_NAME_USEABLE_BLOCKS";
const char kRatio[] = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";
const char kParity[] = "ATTR_NAME_PARITY_INITIALIZATION_METHOD";

// RAID 0 and RAID 5, each with strip sizes 16 and 256 blocks (8 and 128
// KiB), 32 sectors, and a size range of 100 MB to 200 MB (99.6 MB to 200
// MB for RAID 5).
Node CreateTree() {
  auto level = [](const char* raid, bool isDefault, const char* minimum) {
    auto strip = [&](const char* blocks, bool stripDefault) {
      return With(Instance(blocks, stripDefault),
                  {With(Class(kSectors), {With(Instance("32", true), {Range(kSize, minimum, "409600")})})});
    };
    return With(Instance(raid, isDefault), {With(Class(kStripe), {strip("16", false), strip("256", true)})});
  };
  return Root({With(Class(kRaid), {level("ATTR_VALUE_RAID_0", false, "204800"), level("ATTR_VALUE_RAID_5", true, "203981")}),
               With(Class(kParity), {Instance("ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT", true)})});
}

class ParameterValidationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CError::m_nErrorCode = 0;
    m_array = Common::shared_ptr<OfferingDevice>(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY"));
    m_array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_LABEL", "A"));
    m_array->Offer(kCreate, CreateTree());
  }
  void TearDown() override { CError::m_nErrorCode = 0; }

  bool Validate(const Handle& device, const char* operation, CMFacade::ParameterList& parameters) {
    m_output.clear();
    CError::m_nErrorCode = 0;
    return CMFacade(CLIPrinter(&m_output)).ValidateParameters(device, operation, parameters);
  }
  std::string Printed() { return m_output.getData(); }

  Common::shared_ptr<OfferingDevice> m_array;
  Common::OutputStreamToBuffer m_output;
};

typedef std::vector<std::pair<std::string, std::string> > Pairs;

CMFacade::ParameterList List(const Pairs& pairs) {
  CMFacade::ParameterList list;
  for (const auto& pair : pairs) list.push_back(Common::pair<std::string, std::string>(pair.first, pair.second));
  return list;
}

Pairs Values(const CMFacade::ParameterList& list) {
  Pairs pairs;
  for (const auto& pair : list) pairs.push_back(std::make_pair(pair.first, pair.second));
  return pairs;
}

TEST_F(ParameterValidationTest, AcceptedWordsBecomeTheValuesTheOperationTakes) {
  struct Case {
    Pairs typed;
    Pairs rewritten;
  } cases[] = {
      {{{kRaid, "5"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "150"}},
       {{kRaid, "ATTR_VALUE_RAID_5"}, {kStripe, "16"}, {kSectors, "32"}, {kSize, "307200"}}},
      {{{kRaid, "0"}, {kStripe, "128"}, {kSectors, "default"}, {kSize, "max"}},
       {{kRaid, "ATTR_VALUE_RAID_0"}, {kStripe, "256"}, {kSectors, "32"}, {kSize, "409600"}}},
      {{{kRaid, "default"}, {kStripe, "default"}, {kSectors, "32"}, {kSize, "min"}},
       {{kRaid, "ATTR_VALUE_RAID_5"}, {kStripe, "256"}, {kSectors, "32"}, {kSize, "203981"}}},
      // The rounded minimum a listing shows (99.6 MB as 100) gives the exact
      // minimum; the truncated maximum the exact maximum.
      {{{kRaid, "dud"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "100"}},
       {{kRaid, "dud"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "100"}}},
      {{{kRaid, "5"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "100"}},
       {{kRaid, "ATTR_VALUE_RAID_5"}, {kStripe, "16"}, {kSectors, "32"}, {kSize, "203981"}}},
      {{{kParity, "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"}},
       {{kParity, "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID"}}},
      {{{kParity, "default"}}, {{kParity, "ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT"}}},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    CMFacade::ParameterList list = List(cases[i].typed);
    const bool accepted = Validate(m_array, kCreate, list);
    if (i == 3) {
      // RAID 6 is not offered: refused, and nothing after it is touched.
      EXPECT_FALSE(accepted);
      EXPECT_EQ(cases[i].rewritten, Values(list));
      continue;
    }
    EXPECT_TRUE(accepted) << i << Printed();
    EXPECT_EQ("", Printed()) << i;
    EXPECT_EQ(cases[i].rewritten, Values(list)) << i;
  }
}

TEST_F(ParameterValidationTest, RefusalsPrintTheirExactTexts) {
  const std::string sizes =
      "\nAvailable options are:\n   Max: 200 (Units in MB)\n   Min: 100 (Units in MB)\n";
  const std::string strips = "\nAvailable options are:\n   8 kb\n   128 kb (default value)\n";
  struct Case {
    Pairs typed;
    std::string printed;
  } cases[] = {
      {{{kRaid, "?"}, {kSize, "?"}}, "\nError: Only one query can be issued at a time.\n\n"},
      {{{kRaid, "7"}},
       "\nError: \"raid=7\" is not a valid option for array A\n\nAvailable options are:\n   0\n   5 "
       "(default value)\n\n"},
      // Sizes are whole megabytes, read once: no exponent, no wrap past 32 bits.
      {{{kRaid, "0"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "1e2"}},
       "\nError: \"size=1e2\" is not a valid option for array A\n" + sizes + "\n"},
      {{{kRaid, "0"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "4294967297"}},
       "\nError: \"size=4294967297\" is not a valid option for array A\n" + sizes + "\n"},
      {{{kRaid, "0"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "99"}},
       "\nError: \"size=99\" is not a valid option for array A\n" + sizes + "\n"},
      // A raw block count is no strip size even where an instance offers it.
      {{{kRaid, "0"}, {kStripe, "16"}},
       "\nError: \"stripsize=16\" is not a valid option for array A\n" + strips + "\n"},
      {{{kParity, "slow"}},
       // The listing is part of the message, so it is wrapped with it.
       "\nError: Invalid parameters. parityinitializationmethod \n       \n       Available options are:\n"
       "          default (default value)\n       \n\n"},
      {{{kRaid, "0"}, {kStripe, "?"}}, strips + "\n"},
      {{{kRaid, "0"}, {kStripe, "8"}, {kSectors, "32"}, {kSize, "?"}}, sizes + "\n"},
  };
  for (const Case& c : cases) {
    CMFacade::ParameterList list = List(c.typed);
    EXPECT_FALSE(Validate(m_array, kCreate, list)) << c.printed;
    EXPECT_EQ(c.printed, Printed());
  }
}

TEST_F(ParameterValidationTest, OperationsNotOfferedAreRefusedBeforeAnyParameter) {
  CMFacade::ParameterList list = List({{kRaid, "5"}});
  EXPECT_FALSE(Validate(m_array, "OPERATION_WRITE_OTHER", list));
  EXPECT_EQ(
      "\nError: This operation is not supported with the current configuration. Use the \n       \"show\" command "
      "on devices to show additional details about the\n       configuration.\n\n",
      Printed());
  EXPECT_EQ(1, CError::m_nErrorCode);
  EXPECT_EQ("5", list[0].second);
}

TEST_F(ParameterValidationTest, AnEarlierErrorDoesNotExcuseTheParameters) {
  CMFacade facade{CLIPrinter(&m_output)};
  CMFacade::ParameterList bad = List({{kRaid, "7"}});
  CError::m_nErrorCode = 5;
  m_output.clear();
  EXPECT_FALSE(facade.ValidateParameters(m_array, kCreate, bad));
  EXPECT_NE(std::string::npos, Printed().find("\"raid=7\" is not a valid option"));
  EXPECT_EQ(1, CError::m_nErrorCode);

  CMFacade::ParameterList good = List({{kRaid, "5"}});
  CError::m_nErrorCode = 5;
  EXPECT_TRUE(facade.ValidateParameters(m_array, kCreate, good));
  EXPECT_EQ("ATTR_VALUE_RAID_5", good[0].second);
  EXPECT_EQ(5, CError::m_nErrorCode);
}

TEST_F(ParameterValidationTest, CacheRatioBecomesTheReadPercentage) {
  Common::shared_ptr<OfferingDevice> controller(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_CONTROLLER_NAME", "C"));
  Node ratio = Set(Range(kRatio, "0", "100"), "ATTR_NAME_CACHE_RATIO_INCREMENT", "5");
  controller->Offer("OPERATION_RATIO", Root({ratio}));
  struct Case {
    const char* typed;
    bool accepted;
    const char* value;
  } cases[] = {{"25/75", true, "25.000000"}, {"0/100", true, "0"},       {"100/0", true, "100"},
               {"max", true, "100"},          {"25.5/74.5", false, "25.5/74.5"}};
  for (const Case& c : cases) {
    CMFacade::ParameterList list = List({{kRatio, c.typed}});
    EXPECT_EQ(c.accepted, Validate(controller, "OPERATION_RATIO", list)) << c.typed;
    EXPECT_EQ(c.value, list[0].second) << c.typed;
  }
}

}  // namespace
