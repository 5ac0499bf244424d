#include "common/interned_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "common/less.h"

namespace {

using Common::InternedName;

TEST(InternedNameTest, EqualTextsShareOneCopy) {
  const std::string built = std::string("ATTR_NAME_") + "SERIAL_NUMBER";
  const InternedName a("ATTR_NAME_SERIAL_NUMBER");
  const InternedName b(built);
  const InternedName other("ATTR_NAME_SERIAL_NUMBERS");
  EXPECT_TRUE(a == b);
  EXPECT_EQ(&a.str(), &b.str());
  EXPECT_FALSE(a == other);
  EXPECT_EQ(a.str(), "ATTR_NAME_SERIAL_NUMBER");
  EXPECT_EQ(a.hash(), Common::NameHash("ATTR_NAME_SERIAL_NUMBER"));
  EXPECT_TRUE(InternedName() == InternedName(""));
  EXPECT_TRUE(InternedName().empty());
  // A text with a zero byte is its own name, not its prefix's.
  const InternedName withZero(std::string_view("AB\0C", 4));
  EXPECT_EQ(withZero.size(), 4u);
  EXPECT_FALSE(withZero == InternedName("AB"));
}

// The order of names is the byte order of their texts, whatever the bytes
// where they differ: within the leading numbers, past them, at a zero byte
// or a byte above 0x7F, and for a prefix and its extensions.
TEST(InternedNameTest, OrderIsTheByteOrderOfTheTexts) {
  const std::vector<std::string> texts = {
      "",
      "A",
      "AB",
      "B",
      "a",
      std::string("A\0", 2),
      std::string("A\0B", 3),
      "\x80",
      "A\x7F",
      "A\x80",
      "ATTR_NAME_X",
      "ATTR_NAME_X_",
      "ATTR_NAME_Y",
      "ATTR_NAME_SERIAL_NUMBER",   // 23 bytes
      "ATTR_NAME_SERIAL_NUMBERS",  // 24, the last leading byte
      "ATTR_NAME_SERIAL_NUMBERT",
      "ATTR_NAME_SERIAL_NUMBERS_",  // differs only past the leading bytes
      "ATTR_NAME_SERIAL_NUMBERS_A",
      "ATTR_NAME_SERIAL_NUMBERS_B",
      std::string("ATTR_NAME_SERIAL_NUMBERS\0", 25),
  };
  for (const std::string& x : texts) {
    for (const std::string& y : texts) {
      EXPECT_EQ(InternedName::Less(InternedName(x), InternedName(y)), Common::less<std::string>()(x, y))
          << '"' << x << "\" < \"" << y << '"';
    }
  }
}

TEST(InternedNameTest, ThreadsInterningTheSameTextsGetTheSameCopies) {
  std::vector<std::string> texts;
  for (int i = 0; i < 200; ++i) texts.push_back("ATTR_NAME_THREADED_" + std::to_string(i));
  std::vector<std::vector<const std::string*>> seen(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < seen.size(); ++t) {
    threads.emplace_back([&texts, &seen, t] {
      for (const std::string& text : texts) seen[t].push_back(&InternedName(text).str());
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t t = 1; t < seen.size(); ++t) EXPECT_EQ(seen[t], seen[0]);
  std::vector<const std::string*> distinct = seen[0];
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
}

}  // namespace
