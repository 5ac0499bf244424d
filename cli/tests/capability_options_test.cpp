// Questions asked of an operation's capability tree and the "Available
// options are:" listings built from it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/dispatch/storage_utils.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "cli/tests/capability_tree_fixture.h"
#include "common/output_stream.h"
#include "core/device_association.h"

namespace {

using namespace CapabilityTrees;

// Size bounds in the trees are counts of 512-byte blocks, while a user types and reads megabytes.
// One megabyte is 2048 blocks, so 204800 blocks stand for 100 MB.
const char kSize[] = "ATTR_NAME_USEABLE_BLOCKS";
const char kRatio[] = "ATTR_NAME_CACHE_RATIO_READ_PERCENT";

// The range covers the read share only; the write share is what remains to 100. The increment is
// an attribute of the class itself, next to the bounds, and "0" stands for a class without a
// usable increment.
Node Ratio(const std::string& increment) {
  return Set(Range(kRatio, "0", "100"), "ATTR_NAME_CACHE_RATIO_INCREMENT", increment);
}

// The lookup returns a handle that is empty when no instance fits, so turning it into a bool gives
// accepted or refused. Which instance was found is lost here; tests that care about it call the
// lookup directly.
bool Accepts(const Node& capabilityClass, const std::string& name, const std::string& value) {
  return static_cast<bool>(CMFacade::FindCapabilityInstanceForValue(capabilityClass, name, value));
}

TEST(CapabilityQueryTest, SizeRangeAcceptsWholeMegabytesInsideTheListedBounds) {
  const Node size = Range(kSize, "204800", "409600");  // 100 MB to 200 MB
  // Only plain digits and the keywords pass: a sign, an exponent, a fraction or an empty string is
  // refused even where the number itself would fit, as with "+150" and "1e2". "maxmbr" is a known
  // keyword but is refused here because the upper bound lies far below 2 TB.
  struct Case {
    const char* value;
    bool accepted;
  } cases[] = {{"100", true},   {"200", true},     {"150", true},  {"99", false},   {"201", false},
               {"99.9", false}, {"200.5", false},  {"max", true},  {"min", true},   {"default", true},
               {"maxmbr", false}, {"1e2", false},  {"", false},    {"abc", false},  {"+150", false},
               // Past 32 bits: not wrapped to 1; past 64 bits: refused.
               {"4294967297", false}, {"18446744073709551617", false}};
  for (const Case& c : cases) EXPECT_EQ(c.accepted, Accepts(size, kSize, c.value)) << c.value;

  // 4294967296 blocks are 2^32, or 2097152 MB, the 2 TB limit of an MBR partition table. The
  // keyword is accepted when the upper bound reaches that count exactly and refused when it is a
  // single block short.
  EXPECT_TRUE(Accepts(Range(kSize, "204800", "4294967296"), kSize, "maxmbr"));
  EXPECT_FALSE(Accepts(Range(kSize, "204800", "4294967295"), kSize, "maxmbr"));
  // 99.6 MB lists as 100: 100 fits, nothing below it does.
  const Node rounded = Range(kSize, "203981", "409600");
  // In blocks, 100 MB is 204800, above the minimum of 203981, while 99 MB is 202752 and falls
  // below it. The value shown in a listing can therefore be typed back and is accepted.
  EXPECT_TRUE(Accepts(rounded, kSize, "100"));
  EXPECT_FALSE(Accepts(rounded, kSize, "99"));
  // A parameter missing from the tree arrives as an empty class handle; the lookup must answer
  // with no instance and not dereference it.
  EXPECT_FALSE(Accepts(Node(), kSize, "100"));
}

TEST(CapabilityQueryTest, CacheRatioMustAddUpAndFollowTheIncrement) {
  // Each refused ratio breaks a different rule. 27/73 adds up to 100 but 27 is no multiple of 5;
  // 60/50 adds up to 110; -5/105 adds up and fits the increment, so only the bounds 0 to 100 stop
  // it. A lone "50" is taken as the read share. "min" is refused here, although a size range takes
  // it.
  const Node ratio = Ratio("5");
  struct Case {
    const char* value;
    bool accepted;
  } cases[] = {{"25/75", true},  {"30/70", true}, {"27/73", false}, {"60/50", false}, {"-5/105", false},
               {"50", true},     {"default", true}, {"max", true},  {"min", false},   {"100/0", true}};
  for (const Case& c : cases) EXPECT_EQ(c.accepted, Accepts(ratio, kRatio, c.value)) << c.value;
  // Without an increment only the keywords pass.
  EXPECT_FALSE(Accepts(Ratio("0"), kRatio, "50/50"));
  EXPECT_TRUE(Accepts(Ratio("0"), kRatio, "default"));
}

TEST(CapabilityQueryTest, ListClassGivesTheFirstInstanceMatchingInAnyWay) {
  // The second argument of Instance marks the default and the third the current value. The first
  // instance is literally called "current" and B carries the current mark, so a search for
  // "current" could match either; the earlier one in the list wins.
  const Node list = With(Class("ATTR_NAME_X"), {Instance("current"), Instance("B", true, true), Instance("C")});
  EXPECT_EQ("current", CMFacade::FindCapabilityInstanceForValue(list, "ATTR_NAME_X", "current")->GetValueFor("ATTR_NAME_X"));
  EXPECT_EQ("B", CMFacade::FindCapabilityInstanceForValue(list, "ATTR_NAME_X", "default")->GetValueFor("ATTR_NAME_X"));
  EXPECT_EQ("C", CMFacade::FindCapabilityInstanceForValue(list, "ATTR_NAME_X", "C")->GetValueFor("ATTR_NAME_X"));
  // Values are compared with their case, so "c" does not find "C". The next two checks show that
  // "default" needs a marked instance and that "max" means nothing to a class that lists its
  // values instead of giving a range.
  EXPECT_FALSE(Accepts(list, "ATTR_NAME_X", "c"));
  EXPECT_FALSE(Accepts(With(Class("ATTR_NAME_X"), {Instance("A")}), "ATTR_NAME_X", "default"));
  EXPECT_FALSE(Accepts(list, "ATTR_NAME_X", "max"));
}

// The default of a parameter: its first class in the tree, and only that
// class's own values (a default of a parameter nested below a value, or of
// a later class of the same name, is not it).
TEST(CapabilityQueryTest, DefaultInstanceIsTheMarkedValueOfTheFirstClass) {
  // This class hangs below the value "zero" and has a default of its own. A search that descended
  // through the whole tree would find it, which the ATTR_NAME_MODE row rules out.
  const Node nested = With(Class("ATTR_NAME_MODE"), {Instance("nested", true)});
  // The first pattern class marks two values as default, crypto and block, so the expected
  // "crypto" also fixes that the first marked one is taken. The later class of the same name has
  // its own default to show that it is not consulted.
  const Node tree = Root({With(Class("ATTR_NAME_PATTERN"), {With(Instance("zero"), {nested}), Instance("crypto", true),
                                                            Instance("block", true)}),
                          With(Class("ATTR_NAME_PATTERN"), {Instance("later", true)}),
                          With(Class("ATTR_NAME_NO_DEFAULT"), {Instance("a"), Instance("b")}),
                          With(Class("ATTR_NAME_SPEED"), {Instance("fast", false, true)})});
  const struct {
    const char* name;
    const char* found;  // nullptr: none
  } cases[] = {{"ATTR_NAME_PATTERN", "crypto"},
               // A class below a value is that value's own parameter, not
               // one of the tree's.
               {"ATTR_NAME_MODE", nullptr},
               {"ATTR_NAME_NO_DEFAULT", nullptr},
               // The current value is not the default.
               {"ATTR_NAME_SPEED", nullptr},
               {"ATTR_NAME_ABSENT", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Node found = StorageUTILS::FindDefaultCapabilityInstance(c.name, tree);
    if (c.found == nullptr) {
      EXPECT_FALSE(found);
    } else {
      // ASSERT, not EXPECT, because the next line dereferences the handle; a missing instance must
      // end the test here instead of crashing it.
      ASSERT_TRUE(found);
      EXPECT_EQ(c.found, found->GetValueFor(c.name));
    }
  }
  // An empty tree gives an empty handle, the same answer as a parameter that is absent or has no
  // default.
  EXPECT_FALSE(StorageUTILS::FindDefaultCapabilityInstance("ATTR_NAME_PATTERN", Node()));
}

// The listing of a parameter's values with its default marked, and the
// value "default" turned into the value it stands for.
TEST(CapabilityQueryTest, DefaultValueListingMarksTheDefaultsOwnLine) {
  const char kMode[] = "ATTR_NAME_POWER_MODE";
  // The current and the default value are different instances on purpose. The listing expected
  // below leaves the current one, minpower, unmarked and marks balanced alone.
  const Node modes = With(Class(kMode), {Instance("ATTR_VALUE_POWER_MODE_LOW", false, true),
                                         Instance("ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", true),
                                         Instance("ATTR_VALUE_POWER_MODE_PERFORMANT")});
  // These are the display words for the three ATTR_VALUE names, in tree order, each on its own
  // tabbed line. Matching works on the ATTR_VALUE names, not on these words.
  const std::string listed = "\n\tminpower\n\tbalanced (default value)\n\tmaxperformance";
  const struct {
    const char* value;
    bool matched;
    const char* after;
  } cases[] = {{"ATTR_VALUE_POWER_MODE_PERFORMANT", true, "ATTR_VALUE_POWER_MODE_PERFORMANT"},
               {"default", true, "ATTR_VALUE_POWER_MODE_LOW_AUTOMATED"},
               // The display word is shown, not taken.
               {"balanced", false, "balanced"},
               {"", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    Common::map<std::string, std::string> listing;
    // The entry starts with text so that the check can tell appending from overwriting: the
    // listing must follow "Options:" and leave it in place.
    listing["powermode"] = "Options:";
    std::string value = c.value;
    // The value is passed by reference and may be rewritten: "default" comes back as
    // ATTR_VALUE_POWER_MODE_LOW_AUTOMATED. Refused values come back unchanged, and the full
    // listing is written for them too, so a caller can show it with the refusal.
    EXPECT_EQ(StorageUTILS::FormatDefaultValues(modes, kMode, value, "powermode", listing), c.matched);
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(listing["powermode"], "Options:" + listed);
  }
  // Without a default, "default" stands for nothing; without a class, nothing is listed.
  Common::map<std::string, std::string> listing;
  std::string value = "default";
  // Nothing is marked as default, so the keyword is neither matched nor replaced. The listing is
  // still written, under a key that did not exist before the call.
  EXPECT_FALSE(StorageUTILS::FormatDefaultValues(With(Class(kMode), {Instance("ATTR_VALUE_POWER_MODE_LOW")}), kMode,
                                                 value, "k", listing));
  EXPECT_EQ(value, "default");
  EXPECT_EQ(listing["k"], "\n\tminpower");
  EXPECT_FALSE(StorageUTILS::FormatDefaultValues(Node(), kMode, value, "none", listing));
  // Looked up with find, since indexing the map would itself create the entry whose absence is
  // being checked.
  EXPECT_EQ(listing.find("none"), listing.end());
}

TEST(CapabilityQueryTest, OfferedValuesDrivesAndTreeAttributes) {
  Common::shared_ptr<OfferingDevice> device(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  // The drives are placed below a RAID level, not at the top of the tree. The availability
  // question below gives only a value and no parameter name, so it has to reach D2 at that depth.
  const Node drives = With(Class("ATTR_NAME_UNIQUE_ID"), {Instance("D1"), Instance("D2")});
  const Node tree = Root({With(Class("ATTR_NAME_RAID"), {With(Instance("ATTR_VALUE_RAID_5"), {drives})}),
                          Set(With(Class("ATTR_NAME_MODE"), {Instance("default"), Instance("on")}), "ATTR_NAME_MODE",
                              "class-text")});
  // Set writes into the node behind the handle, so its result can be dropped here. The same
  // attribute now has one text on the class and another on the root, which shows which of the two
  // is read first.
  Set(tree, "ATTR_NAME_MODE", "root-text");
  Set(tree, "ATTR_NAME_ONLY_ROOT", "r");
  device->Offer("OPERATION_X", tree);
  const auto operation = device->GetOperation("OPERATION_X");
  EXPECT_TRUE(CMFacade::IsCapabilityInstanceAvailable(device, operation, "D2"));
  EXPECT_FALSE(CMFacade::IsCapabilityInstanceAvailable(device, operation, "D3"));
  // "default" is an ordinary value of this class, spelled that way, and no instance is marked as
  // default; it is accepted by its name.
  EXPECT_TRUE(CMFacade::IsParameterValueOffered(device, operation, "ATTR_NAME_MODE", "default"));
  EXPECT_FALSE(CMFacade::IsParameterValueOffered(device, operation, "ATTR_NAME_MODE", "off"));
  EXPECT_FALSE(CMFacade::IsParameterValueOffered(device, operation, "ATTR_NAME_NONE", "on"));
  std::string value = "untouched";
  // The text on the parameter's own class wins over the one on the root. The root is the fallback,
  // used for ATTR_NAME_ONLY_ROOT, which has no class.
  EXPECT_TRUE(CMFacade::GetCapabilityAttributeValue(device, operation, "ATTR_NAME_MODE", value));
  EXPECT_EQ("class-text", value);
  EXPECT_TRUE(CMFacade::GetCapabilityAttributeValue(device, operation, "ATTR_NAME_ONLY_ROOT", value));
  EXPECT_EQ("r", value);
  // Reset to a known text so that the last check can show that a failed lookup leaves the caller's
  // string alone.
  value = "untouched";
  EXPECT_FALSE(CMFacade::GetCapabilityAttributeValue(device, operation, "ATTR_NAME_NONE", value));
  EXPECT_EQ("untouched", value);
}

TEST(CapabilityQueryTest, NestedRangeIsCheckedInFullWidth) {
  Common::shared_ptr<OfferingDevice> device(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  const char kEnable[] = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE";
  const char kRetries[] = "ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS";
  // The retry range exists only below the TRUE value of the enabling parameter, and FALSE has
  // nothing below it. The call therefore has to name the parent parameter and its value to reach
  // the range.
  const Node retries = Range(kRetries, "1", "20");
  device->Offer("OPERATION_CACHE", Root({With(Class(kEnable), {With(Instance("TRUE"), {retries}), Instance("FALSE")})}));
  // The facade prints through a pointer to this buffer, so the buffer is declared first and
  // outlives it.
  Common::OutputStreamToBuffer output;
  CMFacade facade{CLIPrinter(&output)};
  const std::string listing = "\nAvailable options are:\n   min: 1\n   max: 20";
  // A refused value prints the message as one line; it fails the command
  // (code 1), where the options asked for do not.
  const std::string refusal = "Invalid parameters. retrycnt" + listing;
  struct Case {
    const char* value;
    bool accepted;
    std::string printed;
    int code;
  } cases[] = {{"5", true, "", 0},
               {"20", true, "", 0},
               {"0", false, refusal, 1},
               {"21", false, refusal, 1},
               {"5x", false, refusal, 1},
               {"-5", false, refusal, 1},
               // 2^32 + 5 read in 32 bits would be 5.
               {"4294967301", false, refusal, 1},
               {"?", false, "retrycnt" + listing, 0}};
  for (const Case& c : cases) {
    // Buffer and error code are shared by all rows, and the code is a static of CError. Without
    // the reset, the "?" row, which expects 0, could still see the 1 left by the refusals before
    // it.
    output.clear();
    CError::m_nErrorCode = 0;
    // The call takes the string by reference and can change it, as the empty value further down
    // shows, so each row works on a copy.
    std::string value = c.value;
    EXPECT_EQ(c.accepted, facade.PrintRangeOptions(device, "OPERATION_CACHE", kRetries, value, "retrycnt", kEnable, "TRUE"))
        << c.value;
    const std::string printed = output.getData();
    // What is printed ends with one more newline than the expected text holds. Accepted rows must
    // print nothing at all, not even that newline.
    EXPECT_EQ(c.printed.empty() ? "" : c.printed + "\n", printed) << c.value;
    EXPECT_EQ(c.code, CError::m_nErrorCode) << c.value;
  }
  CError::m_nErrorCode = 0;
  // An empty value counts as not given: it is accepted and filled in with the lower bound, 1.
  std::string empty;
  EXPECT_TRUE(facade.PrintRangeOptions(device, "OPERATION_CACHE", kRetries, empty, "retrycnt", kEnable, "TRUE"));
  EXPECT_EQ("1", empty);
  // 999 is outside 1 to 20 but passes both times, because the range applies only when the parent
  // is found with the value it hangs under. An unknown parent, or FALSE, leads to no range and so
  // to nothing to check against.
  std::string any = "999";
  EXPECT_TRUE(facade.PrintRangeOptions(device, "OPERATION_CACHE", kRetries, any, "retrycnt", "ATTR_NAME_OTHER", "TRUE"));
  EXPECT_TRUE(facade.PrintRangeOptions(device, "OPERATION_CACHE", kRetries, any, "retrycnt", kEnable, "FALSE"));
}

TEST(CapabilityQueryTest, LogicalDriveSizeRangeFollowsRaidStripeAndSectors) {
  Common::shared_ptr<OfferingDevice> device(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY"));
  const Node sizes = Range(kSize, "2048", "8192");
  // Each level hangs below one value of the level above: RAID level, then stripe size, then
  // sectors, then the size range. The lookup must follow exactly this path, so a different value
  // at any step ends it.
  const Node tree = Root({With(Class("ATTR_NAME_RAID"),
                               {With(Instance("ATTR_VALUE_RAID_5"),
                                     {With(Class("ATTR_NAME_STRIPE_SIZE"),
                                           {With(Instance("128"),
                                                 {With(Class("ATTR_NAME_SECTORS"), {With(Instance("32"), {sizes})})})})})})});
  device->Offer("OPERATION_CREATE", tree);
  const auto operation = device->GetOperation("OPERATION_CREATE");
  std::string minimum, maximum;
  // The bounds come back as the tree holds them, in blocks: 2048 and 8192 are not turned into 1
  // and 4 MB as a listing would do.
  EXPECT_TRUE(CMFacade::GetLogicalDriveSizeRange(device, operation, "ATTR_VALUE_RAID_5", "128", "32", minimum, maximum));
  EXPECT_EQ("2048", minimum);
  EXPECT_EQ("8192", maximum);
  // One step is wrong in each of these calls, first the stripe size and then the RAID level. Both
  // fail, though a range exists elsewhere in the tree.
  EXPECT_FALSE(CMFacade::GetLogicalDriveSizeRange(device, operation, "ATTR_VALUE_RAID_5", "64", "32", minimum, maximum));
  EXPECT_FALSE(CMFacade::GetLogicalDriveSizeRange(device, operation, "ATTR_VALUE_RAID_1", "128", "32", minimum, maximum));
}

// Shorthand for listings that need no RAID level. With the default empty handle the text comes
// from the capability class alone; a device is passed where its own attributes change the result.
std::string Options(const Node& capabilityClass, const std::string& name, const Handle& device = Handle()) {
  return CMFacade::FormatParameterOptions(capabilityClass, name, device, "", "", false);
}

TEST(OptionListingTest, ListsCarryMarksRangesAndUnits) {
  const std::string header = "\nAvailable options are:";
  // Sizes are divided by 2048 and rounded to whole megabytes: 8388608 blocks give 4096, 5000 give
  // 2 (2.44) and 3000 give 1 (1.46). The MaxMBR line is added once the maximum reaches 2^32
  // blocks. The flush row lists its instances in the opposite order to show that the output order
  // is fixed and does not follow the tree.
  struct Case {
    const char* what;
    Node capabilityClass;
    // For the scan mode this is the command word, not the name of the class. Two classes serve it:
    // one holds the delay in tenths of a second, so 30 reads as 3, the other holds a mode with the
    // delay in seconds as an attribute. In the tenths form the value 1 means high and larger ones
    // mean idle.
    const char* name;
    std::string expected;
  } cases[] = {
      {"no class", Node(), "ATTR_NAME_X", "\n   There are no options currently available.\n"},
      {"no instance", Class("ATTR_NAME_X"), "ATTR_NAME_X", header + "\n"},
      {"marks", With(Class("ATTR_NAME_X"), {Instance("8"), Instance("16", false, true), Instance("32", true, true)}),
       "ATTR_NAME_X", header + "\n   8\n   16 (current value)\n   32 (current value) (default value)\n"},
      {"states as command words",
       With(Class("ATTR_NAME_X"), {Instance("Enabled", true), Instance("Disabled"), Instance("Other")}), "ATTR_NAME_X",
       header + "\n   enable (default value)\n   disable\n   other\n"},
      {"size", Range(kSize, "2048", "8388608"), kSize,
       header + "\n   Max: 4096 (Units in MB)\n   Min: 1 (Units in MB)\n"},
      {"size rounding", Range(kSize, "3000", "5000"), kSize,
       header + "\n   Max: 2 (Units in MB)\n   Min: 1 (Units in MB)\n"},
      {"size past MBR", Range(kSize, "2048", "4294967296"), kSize,
       header + "\n   Max: 2097152 (Units in MB)\n   Min: 1 (Units in MB)\n   MaxMBR: Max. for MBR Partition Table "
                "(2097152 MB = 2 TB)\n"},
      {"cache ratio", Ratio("5"), kRatio,
       header + "\n   0% read / 100% write\n   .\n   .\n   100% read / 0% write\n\n   Values must be in increments of "
                "5%\n"},
      {"plain range", Range("ATTR_NAME_POST_PROMPT_TIMEOUT", "0", "255"), "ATTR_NAME_POST_PROMPT_TIMEOUT",
       header + "\n   Max: 255\n   Min: 0\n"},
      {"flush action, flush first",
       With(Class("ATTR_NAME_CACHE_FLAG"), {Instance("ATTR_VALUE_CACHE_FLAG_DISABLE"), Instance("ATTR_VALUE_CACHE_FLAG_FLUSH")}),
       "ATTR_NAME_CACHE_FLAG", header + "\n   flushenable\n   flushdisable\n"},
      {"surface scan delay",
       Set(Set(With(Class("ATTR_NAME_SURFACE_ANALYSIS_DELAY"), {Instance("3", true, true)}), Cap::ATTR_NAME_MINIMUM_VALUE,
               "0"),
           Cap::ATTR_NAME_MAXIMUM_VALUE, "30"),
       "ATTR_NAME_SURFACE_ANALYSIS_DELAY",
       header + "\n   0 = disabled | [1..30] secs (current: 3, default: 3)\n\n"},
      {"surface scan mode",
       With(Class("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), {Instance("1", true), Instance("30", false, true)}),
       "surfacescanmode", header + "\n   disable\n   high (default)\n   idle (current, with surfacescandelay=3)\n"},
      // Tenths shown in whole seconds, the remainder dropped; a delay under
      // one second keeps its tenths (in whole seconds it would read 0, the
      // disable value).
      {"surface scan mode, remainder dropped",
       With(Class("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), {Instance("35", false, true), Instance("60", true)}),
       "surfacescanmode",
       header + "\n   disable\n   high\n   idle (current, with surfacescandelay=3) (default, with surfacescandelay=6)\n"},
      {"surface scan mode, under one second",
       With(Class("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED"), {Instance("5", false, true), Instance("1", true)}),
       "surfacescanmode", header + "\n   disable\n   high (default)\n   idle (current, with surfacescandelay=0.5)\n"},
      {"surface scan mode, seconds form",
       With(Class("ATTR_NAME_SURFACE_ANALYSIS_MODE"),
            {Set(Instance("0", false, true), "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "0"),
             Set(Instance("3", true), "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "3")}),
       "surfacescanmode", header + "\n   disable (current)\n   high\n   idle (default, with surfacescandelay=3)\n"},
      {"surface scan mode, none current",
       With(Class("ATTR_NAME_SURFACE_ANALYSIS_MODE"), {Set(Instance("1", true), "ATTR_NAME_SURFACE_ANALYSIS_DELAY", "1")}),
       "surfacescanmode", header + "\n   disable\n   high (default)\n   idle (current, with surfacescandelay=)\n"},
  };
  // The text is compared whole, so line order, blank lines and the final newline are part of what
  // is fixed. The label identifies the row, since several rows share a parameter name.
  for (const Case& c : cases) EXPECT_EQ(c.expected, Options(c.capabilityClass, c.name)) << c.what;
}

// The delay form takes the current value from the listed instance; only a
// controller idle under one second is listed with its tenths.
TEST(OptionListingTest, TheSurfaceScanDelayOfAControllerInTenths) {
  // The 3 in the first row is the value of the listed instance, not 35 tenths cut down. Only 5
  // tenths replace it, shown as 0.5. The values 1 and 0 stand for the modes high and disable, not
  // for an idle delay, so the instance's value stays.
  struct Row {
    const char* tenths;
    const char* current;
  } rows[] = {{"35", "3"}, {"5", "0.5"}, {"1", "3"}, {"0", "3"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tenths);
    Common::shared_ptr<OfferingDevice> controller(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    controller->SetAttribute(Core::Attribute("ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED", row.tenths));
    // The instance 3 is both current and default. The expected text keeps "default: 3" in each
    // row, so the controller's attribute may affect the current value only.
    const Node delay =
        Set(Set(With(Class("ATTR_NAME_SURFACE_ANALYSIS_DELAY"), {Instance("3", true, true)}), Cap::ATTR_NAME_MINIMUM_VALUE,
                "0"),
            Cap::ATTR_NAME_MAXIMUM_VALUE, "30");
    EXPECT_EQ("\nAvailable options are:\n   0 = disabled | [1..30] secs (current: " + std::string(row.current) +
                  ", default: 3)\n\n",
              Options(delay, "ATTR_NAME_SURFACE_ANALYSIS_DELAY", controller));
  }
}

TEST(OptionListingTest, BootVolumeNamesTheCurrentDrives) {
  Common::shared_ptr<OfferingDevice> controller(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_CONTROLLER_NAME", "C"));
  // No volume below the controller carries this identifier, so "primary" is listed without a
  // drive, while the secondary identifier matches the child added below.
  controller->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_VOLUME_PRIMARY", "00000000000000000000000000000000"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_BOOT_VOLUME_SECONDARY", "VOL2"));
  Handle volume(new OfferingDevice("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "LD2"));
  volume->SetAttribute(Core::Attribute("ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "VOL2"));
  // A drive number of 1 goes with the display name "logicaldrive 2" in the expected listing, so
  // the attribute is not printed as it stands.
  volume->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", "1"));
  controller->AddChild(volume);
  // The class offers two values, yet the listing ends with a third, "none", which the formatter
  // adds itself.
  const Node precedence = With(Class("ATTR_NAME_BOOT_VOLUME_PRECEDENCE"),
                               {Instance("ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY"),
                                Instance("ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY")});
  EXPECT_EQ("\nAvailable options are:\n   primary\n   secondary (current drive: logicaldrive 2)\n   none\n",
            Options(precedence, "ATTR_NAME_BOOT_VOLUME_PRECEDENCE", controller));
}

TEST(OptionListingTest, OperationListingFindsTheNamedParameter) {
  Common::shared_ptr<OfferingDevice> device(new OfferingDevice("ATTR_VALUE_TYPE_PORT"));
  device->Offer("OPERATION_MODE", Root({With(Class("ATTR_NAME_PORT_MODE"), {Instance("HBA", false, true), Instance("Mixed")})}));
  const auto operation = device->GetOperation("OPERATION_MODE");
  EXPECT_EQ("\nAvailable options are:\n   hba (current value)\n   mixed\n",
            CMFacade::FormatOperationParameterOptions(device, operation, "ATTR_NAME_PORT_MODE"));
  // A parameter the operation does not have gives the same text as an empty class handle, not an
  // empty listing under the header.
  EXPECT_EQ("\n   There are no options currently available.\n",
            CMFacade::FormatOperationParameterOptions(device, operation, "ATTR_NAME_SPARE_MODE"));
}

// Links one way only; callers that need both directions call it twice with the ends swapped. A
// device keeps one association per name: the first call creates it with its first member, and
// later calls find it and add to it, so the array ends up with all three drives in a single
// association.
void Associate(const Handle& from, const std::string& name, const Handle& to) {
  Common::shared_ptr<Core::DeviceAssociation> association = from->GetAssociation(name);
  if (!association) {
    association = Common::shared_ptr<Core::DeviceAssociation>(new Core::DeviceAssociation(name));
    association->AddDevice(to);
    from->AddAssociation(association);
    return;
  }
  association->AddDevice(to);
}

// A controller with an array of three data drives at 1I:1:1 to 1I:1:3.
class DriveListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_controller = Handle(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
    m_controller->SetAttribute(Core::Attribute("ATTR_NAME_CONTROLLER_NAME", "C"));
    // A device reaches its parent's handle only through the parent's own
    // parent, so the controller sits below a root.
    m_root->AddChild(m_controller);
    m_array = Handle(new OfferingDevice("ATTR_VALUE_TYPE_ARRAY", "A"));
    m_array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_LABEL", "A"));
    m_controller->AddChild(m_array);
    // Each bay gives both the identifier and the location: bay 2 becomes PD2 at 1I:1:2. The drives
    // are children of the controller, not of the array; they belong to the array only through the
    // association made at the end of the loop.
    for (const char* bay : {"1", "2", "3"}) {
      Handle drive(new OfferingDevice("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", std::string("PD") + bay));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_PORT", "1I"));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_BOX", "1"));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_BAY", bay));
      m_controller->AddChild(drive);
      m_drives.push_back(drive);
      // Both directions are set, so the array can find its drives and a drive can find its array.
      Associate(m_array, "ASSOCIATION_DATA_DRIVE", drive);
      Associate(drive, "ASSOCIATION_DATA_DRIVE", m_array);
    }
  }
  // Held by the fixture so that the root lives as long as the devices below it; a local handle in
  // SetUp would let go of it before the test body runs.
  Handle m_root{new OfferingDevice("ATTR_VALUE_TYPE_MOD_ROOT", "R")};
  Handle m_controller;
  Handle m_array;
  std::vector<Handle> m_drives;
};

// A drive is listed by its location, in lower case as every option.
TEST_F(DriveListingTest, DrivesAreListedByTheirLocationsInLowerCase) {
  // The tree names a drive with "TC:" in front of the identifier it was created with. The text has
  // to be resolved to a device to get its location. PD2 is in the array but not in the class, so
  // it is not listed.
  const Node drives = With(Class("ATTR_NAME_UNIQUE_ID"), {Instance("TC:PD1"), Instance("TC:PD3", false, true)});
  EXPECT_EQ("\nAvailable options are:\n   1i:1:1\n   1i:1:3 (current value)\n",
            CMFacade::FormatParameterOptions(drives, "ATTR_NAME_UNIQUE_ID", m_array, "", "", true));
}

TEST_F(DriveListingTest, StripSizesOfAnArrayShowTheFullStripe) {
  // Strip sizes are also stored in 512-byte blocks: 32 is 16 KB and 256 is 128 KB. RAID 5 over the
  // array's three drives leaves two strips of data per stripe, so the full stripes are 32 KB and
  // 256 KB. Only the first line spells out the words "Full Stripe Size:".
  const Node strips = With(Class("ATTR_NAME_STRIPE_SIZE"), {Instance("32"), Instance("256", false, true)});
  const std::string header = "\nAvailable options are:";
  EXPECT_EQ(header + "\n   16 kb / Full Stripe Size: 32 kb\n   128 kb / 256 kb (current value)\n",
            CMFacade::FormatParameterOptions(strips, "ATTR_NAME_STRIPE_SIZE", m_array, "ATTR_VALUE_RAID_5", "1", false));
  // No RAID level, or a controller as the target: no full stripe.
  EXPECT_EQ(header + "\n   16 kb\n   128 kb (current value)\n",
            CMFacade::FormatParameterOptions(strips, "ATTR_NAME_STRIPE_SIZE", m_array, "", "1", false));
  EXPECT_EQ(header + "\n   16 kb\n   128 kb (current value)\n",
            CMFacade::FormatParameterOptions(strips, "ATTR_NAME_STRIPE_SIZE", m_controller, "ATTR_VALUE_RAID_5", "1",
                                             false));
}

// Healing an array names its offered drives by display name; erasing a
// drive names the drive before its options.
TEST_F(DriveListingTest, HealAndEraseListingsNameTheDrives) {
  // The fixture keeps its devices as plain handles, and offering an operation needs the test's own
  // device type, hence the cast and the check that it worked.
  Common::shared_ptr<OfferingDevice> array = Common::dynamic_pointer_cast<OfferingDevice>(m_array);
  ASSERT_TRUE(array);
  array->Offer("OPERATION_WRITE_HEAL_ARRAY",
               Root({With(Class("ATTR_NAME_UNIQUE_ID"), {Instance("TC:PD1"), Instance("TC:PD2")})}));
  Common::OutputStreamToBuffer output;
  CMFacade facade{CLIPrinter(&output)};
  const std::string offered = "\nAvailable options are:\n   physicaldrive 1I:1:1\n   physicaldrive 1I:1:2";
  // PD3 exists and is in the array but is not offered, so the error can name it by its location,
  // 1I:1:3. The value 1I:9:9 matches no device and is reported as a syntax error instead. A "?"
  // also returns false but leaves the code at 0: the command stops without having failed.
  struct Case {
    const char* value;
    bool accepted;
    std::string printed;
    int code;
  } cases[] = {{"TC:PD1", true, "", 0},
               {"?", false, offered + "\n", 0},
               {"TC:PD3", false, "\nError: Invalid drive(s) specified: 1I:1:3", 1},
               {"1I:9:9", false, "\nError: Syntax Error.", 1}};
  for (const Case& c : cases) {
    output.clear();
    CError::m_nErrorCode = 0;
    CMFacade::ParameterList list;
    list.push_back(Common::pair<std::string, std::string>("ATTR_NAME_UNIQUE_ID", c.value));
    EXPECT_EQ(c.accepted, facade.ValidateParameters(m_array, "OPERATION_WRITE_HEAL_ARRAY", list)) << c.value;
    const std::string printed = output.getData();
    // Only the start of the output is compared, because an error is followed by the offered
    // drives. The next check looks for one of them after a refusal.
    EXPECT_EQ(0u, printed.find(c.printed)) << c.value << printed;
    if (c.code) {
      EXPECT_NE(std::string::npos, printed.find("physicaldrive 1I:1:2")) << printed;
    }
    EXPECT_EQ(c.code, CError::m_nErrorCode) << c.value;
  }

  Common::shared_ptr<OfferingDevice> drive = Common::dynamic_pointer_cast<OfferingDevice>(m_drives[0]);
  ASSERT_TRUE(drive);
  drive->Offer("OPERATION_WRITE_ERASE_DRIVE", Root({With(Class("ATTR_NAME_ERASE_PATTERN"), {Instance("Zero", true)})}));
  // The loop above ended on a refusal, which left its message in the buffer and the code at 1;
  // both are cleared before the erase listing is checked.
  output.clear();
  CError::m_nErrorCode = 0;
  CMFacade::ParameterList list;
  list.push_back(Common::pair<std::string, std::string>("ATTR_NAME_ERASE_PATTERN", "?"));
  EXPECT_FALSE(facade.ValidateParameters(m_drives[0], "OPERATION_WRITE_ERASE_DRIVE", list));
  EXPECT_EQ("physicaldrive 1I:1:1 \nAvailable options are:\n   zero (default value)\n\n", std::string(output.getData()));
  EXPECT_EQ(0, CError::m_nErrorCode);
}

}  // namespace
