// The one rule that finds a SEP again after it restarted: its WWID, or its
// product at its port and box (on its active alternate path when it was
// reached by one).
#include <gtest/gtest.h>

#include "operations/flash/sep_identity.h"

namespace {

using Operations::IsSameSep;
using Operations::SepIdentity;

const char* const kProduct = "CVX EPF 12G     ";
const char* const kWwid = "5001E5C0BFA23E00";

TEST(SepIdentityTest, ASepIsFoundByItsWwidOrByItsProductAtItsPlace) {
  const SepIdentity before{kProduct, kWwid, "1I", 3, "", 0};
  const SepIdentity onPath{kProduct, kWwid, "1I", 3, "2I", 5};
  const struct {
    const char* name;
    SepIdentity before;
    SepIdentity candidate;
    bool same;
  } kCases[] = {
      {"the same WWID elsewhere", before, {"OTHER PRODUCT   ", kWwid, "2I", 9, "", 0}, true},
      {"a new WWID at the same place", before, {kProduct, "5001E5C0BFA23E80", "1I", 3, "", 0}, true},
      {"a new WWID and box", before, {kProduct, "5001E5C0DEADBE01", "1I", 7, "", 0}, false},
      {"another product at the place", before, {"OTHER PRODUCT   ", "5001E5C0BFA23E80", "1I", 3, "", 0}, false},
      // Two identities that could not be read are not one SEP.
      {"zero WWIDs at another place", {kProduct, "0000000000000000", "1I", 3, "", 0},
       {kProduct, "0000000000000000", "1I", 4, "", 0}, false},
      {"zero WWIDs, no place read", {kProduct, "0000000000000000", "", 0, "", 0},
       {kProduct, "0000000000000000", "", 0, "", 0}, false},
      {"reached by an alternate path, there again", onPath, {kProduct, "5001E5C0BFA23E80", "1I", 4, "2I", 5}, true},
      {"reached by an alternate path, now at its own place only", onPath,
       {kProduct, "5001E5C0BFA23E80", "1I", 3, "", 0}, false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsSameSep(c.before, c.candidate), c.same) << c.name;
}

}  // namespace
