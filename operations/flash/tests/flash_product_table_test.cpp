// The flash product table as the flash operations ask it: the generic
// fallback and its switch, the single-precision minimum revision, and the
// rows' own consistency.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/global_capability_mask.h"
#include "operations/flash/flash_product_table.h"
#include "operations/framework/tests/framework_test_tree.h"

namespace {

using FrameworkTest::AddNode;
using FrameworkTest::MakeNode;
using FrameworkTest::TestNode;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

Common::shared_ptr<Core::Device> Sep(const std::string& product, const char* revision) {
  static int n = 0;
  auto controller = MakeNode<TestNode>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
  Common::shared_ptr<Core::Device> sep =
      AddNode<TestNode>(controller, "ATTR_VALUE_TYPE_SEP", std::string("s").append(std::to_string(n++)));
  sep->SetAttribute(Core::Attribute("ATTR_NAME_PRODUCT_ID", product));
  if (revision != nullptr) sep->SetAttribute(Core::Attribute("ATTR_NAME_FIRMWARE_REVISION", std::string(revision)));
  return sep;
}

class FlagGuard {
 public:
  FlagGuard() : m_kept(Mask::m_EnableAnySEPFlash) {}
  ~FlagGuard() { Mask::m_EnableAnySEPFlash = m_kept; }

 private:
  bool m_kept;
};

TEST(FlashProductTableTest, AnUnlistedProductIsGenericOnlyWhileAnySEPFlashIsOn) {
  FlagGuard guard;
  auto sep = Sep("CVX NOT LISTED  ", nullptr);
  Mask::m_EnableAnySEPFlash = true;
  EXPECT_EQ(GetFlashProductId(sep), PRODUCT_ID_GENERIC_SEP);
  EXPECT_TRUE(IsKnownFlashProduct(sep));
  EXPECT_TRUE(IsSEPFirmwareAtMinimum(sep));  // the generic product has no minimum
  EXPECT_TRUE(IsModeEFFlashableSEP(sep));
  FlashProductInfo info;
  info.m_Mode = 0;
  GetFlashProductInfo(sep, info);
  EXPECT_EQ(info.m_Mode, 0xEF);
  EXPECT_EQ(info.m_ResetWaitMs, 135000u);
  EXPECT_EQ(info.m_ResetAfterFlashError, 0);
  EXPECT_EQ(info.m_OrderClass, 255);

  Mask::m_EnableAnySEPFlash = false;
  EXPECT_EQ(GetFlashProductId(sep), "CVX NOT LISTED  ");
  EXPECT_FALSE(IsKnownFlashProduct(sep));
  EXPECT_FALSE(IsFlashableSEP(sep));
  FlashProductInfo defaults;
  GetFlashProductInfo(sep, defaults);  // stays at the working defaults
  EXPECT_EQ(defaults.m_Mode, 0xEF);
  EXPECT_EQ(defaults.m_ChunkSize, 4096u);
  EXPECT_EQ(defaults.m_ResetWaitMs, 20u);
  // A listed product keeps its row either way.
  auto listed = Sep("CVX EP7 12G     ", "1.00");
  EXPECT_EQ(GetFlashProductId(listed), "CVX EP7 12G     ");
  GetFlashProductInfo(listed, info);
  EXPECT_EQ(info.m_Mode, 0x07);
}

TEST(FlashProductTableTest, TheMinimumRevisionIsComparedInSinglePrecision) {
  // "CVX JBOD 12" needs 1.2, "CVX JBOD 48" accepts any revision.
  struct Case {
    const char* product;
    const char* revision;  // null: no revision attribute
    bool atMinimum;
  };
  const Case cases[] = {
      {"CVX JBOD 12     ", "1.19", false}, {"CVX JBOD 12     ", "1.2", true},
      {"CVX JBOD 12     ", "1.20", true},  {"CVX JBOD 12     ", "1.21b", true},
      {"CVX JBOD 12     ", "A1.50", false}, {"CVX JBOD 12     ", nullptr, false},
      {"CVX EP7 12G     ", "0.02", true},  {"CVX EP7 12G     ", "0.01", false},
      {"CVX JBOD 48     ", nullptr, true}, {"CVX JBOD 48     ", "X", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.product) + (c.revision ? c.revision : "(none)"));
    auto sep = Sep(c.product, c.revision);
    EXPECT_TRUE(IsKnownFlashProduct(sep));
    EXPECT_EQ(IsSEPFirmwareAtMinimum(sep), c.atMinimum);
    EXPECT_EQ(IsFlashableSEP(sep), c.atMinimum);
  }
}

TEST(FlashProductTableTest, RowsAreOfTheKnownKindsAndEveryProductButTheGenericHasAMinimum) {
  std::map<std::string, const FlashProductRow*> rows;
  std::size_t raw = 0;
  for (std::size_t k = 0; k < kFlashProductRowCount; ++k) {
    const FlashProductRow& row = kFlashProductRows[k];
    SCOPED_TRACE(row.productId);
    EXPECT_EQ(std::string(row.productId).size(), 16u);
    EXPECT_TRUE(rows.emplace(row.productId, &row).second) << "listed twice";
    const FlashProductInfo& i = row.info;
    const bool modeE = i.m_Mode == 0x0E && (i.m_ChunkSize == 4096 || i.m_ChunkSize == 256) && i.m_ResetWaitMs == 0;
    const bool mode7 = i.m_Mode == 0x07 && i.m_ChunkSize == 0 && i.m_ResetWaitMs == 0;
    const bool modeEF = i.m_Mode == 0xEF && i.m_ChunkSize == 0 &&
                        (i.m_ResetWaitMs == 135000 || i.m_ResetWaitMs == 255000 || i.m_ResetWaitMs == 375000);
    EXPECT_TRUE(mode7 || modeE || modeEF);
    EXPECT_TRUE(i.m_OrderClass == 1 || i.m_OrderClass == 255);
    if (row.rawImage) {
      EXPECT_TRUE(modeEF);
      ++raw;
    }
  }
  EXPECT_EQ(rows.size(), 34u);
  EXPECT_EQ(raw, 24u);
  ASSERT_TRUE(rows.count(PRODUCT_ID_GENERIC_SEP));
  std::set<std::string> minimums;
  for (std::size_t k = 0; k < kSEPMinimumRevisionRowCount; ++k) {
    EXPECT_TRUE(rows.count(kSEPMinimumRevisionRows[k].productId)) << kSEPMinimumRevisionRows[k].productId;
    minimums.insert(kSEPMinimumRevisionRows[k].productId);
  }
  EXPECT_EQ(minimums.size(), 33u);
  EXPECT_FALSE(minimums.count(PRODUCT_ID_GENERIC_SEP));
  for (const char* p : kResetChoiceProducts) {
    SCOPED_TRACE(p);
    ASSERT_TRUE(rows.count(p));
    EXPECT_EQ(rows[p]->info.m_Mode, 0xEF);
    EXPECT_EQ(rows[p]->info.m_ResetWaitMs, 135000u);
    EXPECT_EQ(rows[p]->info.m_ResetAfterFlashError, 0);
  }
  for (const char* p : kDeviceNumberOrderProducts) EXPECT_TRUE(rows.count(p)) << p;
}

}  // namespace
