// Whether a drive's model text names a qualified drive.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "operations/framework/sanitize.h"

namespace {

// The 40-byte model field of the identify data.
std::string ModelField(const std::string& text, char pad) {
  std::string field = text;
  field.resize(40, pad);
  return field;
}

TEST(SanitizeWhiteListTest, ModelTextsAgainstTheList) {
  // No drive: no probe, no information page; only the model text counts.
  const Operations::Sanitize sanitize{Common::shared_ptr<Core::Device>()};
  ASSERT_FALSE(sanitize.InfoPageValid());
  struct Case {
    std::string model;
    bool listed;
    std::string after;
  };
  const Case cases[] = {
      {ModelField("QM CVXS0400SSA", ' '), true, "CVXS0400SSA"},
      {ModelField("QM   CVXT1200HDA", '\0'), true, "CVXT1200HDA"},
      {"CVXA4000HDC", true, "CVXA4000HDC"},
      // Without the prefix the text is neither cut nor trimmed.
      {ModelField("CVXS0400SSA", ' '), false, ModelField("CVXS0400SSA", ' ')},
      {ModelField("QM cvxs0400ssa", ' '), false, "cvxs0400ssa"},
      {ModelField("QM CVXS0400SS", ' '), false, "CVXS0400SS"},
      {"QM CVXS0400SSAX", false, "CVXS0400SSAX"},
      {"QM", false, "QM"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    std::string model = c.model;
    EXPECT_EQ(sanitize.IsWhiteListed(model), c.listed);
    EXPECT_EQ(model, c.after);
  }
  std::size_t rows = 0;
  for (const char* const* row = Operations::Sanitize::mWhiteList; **row != '\0'; ++row, ++rows)
    EXPECT_EQ(std::strlen(*row), 11u) << *row;
  EXPECT_EQ(rows, 19u);
}

}  // namespace
