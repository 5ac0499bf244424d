/*
 * Pins down how Any and its typed holders print, compare, clone, copy and move. The AnyValue cases
 * build Any::Value holders directly, many through the TextOf helper, and check toString, equals,
 * type and clone. The AnyHolder cases go through Any itself and compare content() pointers to tell
 * a holder that was duplicated from one that is shared. Each test makes its own objects, but
 * holders from Any::Shared are looked up by text and can be met again by a later call.
 */
#include "common/any.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "common/list.h"
#include "common/map.h"
#include "common/pair.h"
#include "common/shared_ptr.h"

namespace {

using Common::Any;

// A list element whose text is read through GetText(), as attribute values
// are.
struct Texted {
  std::string text;
  std::string GetText() const { return text; }
};

// Used only through its address, as the pointee of the pointer case.
struct Record {
  int bytes[2];
};

// T is named by hand for C strings: TextOf<const char*>("text") holds a pointer, while deduction
// from the literal would make T an array type.
template <typename T>
std::string TextOf(const T& value) {
  return Any::Value<T>(value).toString();
}

TEST(AnyValue, TextOfEachHeldType) {
  EXPECT_EQ("abc", TextOf(std::string("abc")));
  EXPECT_EQ("-7", TextOf(-7));
  EXPECT_EQ("4294967295", TextOf(4294967295u));
  EXPECT_EQ("65535", TextOf(static_cast<unsigned short>(65535)));
  EXPECT_EQ("255", TextOf(static_cast<unsigned char>(255)));
  EXPECT_EQ("18446744073709551615", TextOf(18446744073709551615ULL));
  EXPECT_EQ("0", TextOf(0ULL));
  // Six decimals, as printf's "%f" gives.
  EXPECT_EQ("2.500000", TextOf(2.5));
  EXPECT_EQ("text", TextOf<const char*>("text"));
  // A null C string prints as nothing, unlike a null pointer to another type, which prints "0" in
  // the pointer test below.
  EXPECT_EQ("", TextOf<const char*>(nullptr));
  char buffer[] = "mutable";
  EXPECT_EQ("mutable", TextOf<char*>(buffer));
  EXPECT_EQ("", TextOf<char*>(nullptr));
  // Pairs and maps have no text form, so even a filled pair prints as nothing.
  EXPECT_EQ("", TextOf(Common::pair<std::string, int>("a", 1)));
  EXPECT_EQ("", TextOf(Common::map<std::string, int>()));
}

// Every integer type prints its smallest and largest values, zero and a
// small number in plain decimal, as printf's "%d" / "%u" family does.
TEST(AnyValue, IntegerTextsAreDecimalAtTheEndsOfEachType) {
  // The rows store finished texts because each value has a type of its own. Character types must
  // print as numbers: 65 gives "65", not "A". The smallest int is written -2147483647 - 1 because
  // 2147483648 does not fit an int, and its negation would test a wider type.
  const struct {
    std::string text;
    const char* expected;
  } cases[] = {
      {TextOf(false), "0"},
      {TextOf(true), "1"},
      {TextOf(static_cast<char>(-128)), "-128"},
      {TextOf(static_cast<char>(65)), "65"},
      {TextOf(static_cast<signed char>(-128)), "-128"},
      {TextOf(static_cast<signed char>(127)), "127"},
      {TextOf(static_cast<unsigned char>(0)), "0"},
      {TextOf(static_cast<short>(-32768)), "-32768"},
      {TextOf(static_cast<short>(32767)), "32767"},
      {TextOf(static_cast<unsigned short>(0)), "0"},
      {TextOf(-2147483647 - 1), "-2147483648"},
      {TextOf(2147483647), "2147483647"},
      {TextOf(0), "0"},
      {TextOf(0u), "0"},
      {TextOf(10u), "10"},
      {TextOf(-9223372036854775807LL - 1), "-9223372036854775808"},
      {TextOf(9223372036854775807LL), "9223372036854775807"},
      {TextOf(-9223372036854775807L - 1), "-9223372036854775808"},
      {TextOf(18446744073709551615UL), "18446744073709551615"},
      {TextOf(1000000000000ULL), "1000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, c.text);
}

TEST(AnyValue, PointerTextIsTheAddressInDecimal) {
  Record record = {};
  Record* pointer = &record;
  // The address differs from run to run, so the expected text is computed from the same pointer.
  EXPECT_EQ(std::to_string(reinterpret_cast<unsigned long long>(pointer)),
            TextOf(pointer));
  EXPECT_EQ("0", TextOf<Record*>(nullptr));
}

TEST(AnyValue, SharedPointerTextIsAddressAndCountInHex) {
  Common::shared_ptr<int> shared(new int(3));
  Common::shared_ptr<int> second(shared);
  // The holder's own copy is a third owner while it prints.
  Any::Value<Common::shared_ptr<int> > holder(shared);
  // A 64-bit address takes at most 16 hexadecimal digits; with the colon, one digit of count and
  // the NUL that makes 19 bytes.
  char expected[64];
  std::snprintf(expected, sizeof(expected), "%llx:3",
                reinterpret_cast<unsigned long long>(shared.get()));
  EXPECT_EQ(expected, holder.toString());

  // No second owner is made here: twin and the holder's copy give the count of 2.
  VLKCOMMON::shared_ptr<int> twin(new int(4));
  Any::Value<VLKCOMMON::shared_ptr<int> > twinHolder(twin);
  std::snprintf(expected, sizeof(expected), "%llx:2",
                reinterpret_cast<unsigned long long>(twin.get()));
  EXPECT_EQ(expected, twinHolder.toString());
}

TEST(AnyValue, ListTextJoinsElementTextsWithOneBlank) {
  struct Case {
    std::vector<std::string> elements;
    std::string text;
  };
  // The blank stands between elements whatever their texts are, so two empty texts still give one
  // blank, while a single element gets none.
  const Case cases[] = {
      {{}, ""},
      {{"one"}, "one"},
      {{"a", "b", "c"}, "a b c"},
      {{"", ""}, " "},
  };
  for (const Case& c : cases) {
    Common::list<Texted> list;
    for (const std::string& e : c.elements) list.push_back(Texted{e});
    EXPECT_EQ(c.text, TextOf(list));
  }
  // Convertible elements (pairs here) have empty texts: n - 1 blanks.
  Common::list<Common::pair<int, int> > pairs;
  for (int i = 0; i < 3; ++i) pairs.push_back(Common::pair<int, int>(i, i));
  EXPECT_EQ("  ", TextOf(pairs));
}

TEST(AnyValue, EqualityNeedsTheSameTypeAndValue) {
  Any::Value<int> five(5);
  Any::Value<int> otherFive(5);
  Any::Value<int> six(6);
  // This holder and the string one below print "5" just as the int does, so a comparison by text
  // would wrongly find them equal.
  Any::Value<unsigned int> unsignedFive(5u);
  Any::Value<std::string> textFive("5");
  EXPECT_FALSE(five.equals(nullptr));
  EXPECT_TRUE(five.equals(&otherFive));
  EXPECT_FALSE(five.equals(&six));
  EXPECT_FALSE(five.equals(&unsignedFive));
  EXPECT_FALSE(five.equals(&textFive));
  EXPECT_FALSE(textFive.equals(&five));
  EXPECT_NE(five.type(), unsignedFive.type());
  EXPECT_EQ(typeid(unsigned int), unsignedFive.type());
}

TEST(AnyValue, StringsAreEqualOnlyByteForByte) {
  struct Case {
    std::string a;
    std::string b;
    bool equal;
  };
  // The last row passes the length 3 because a string built from the bare literal would end at the
  // NUL. A comparison that stopped there would see "a" on both sides and call them equal.
  const Case cases[] = {
      {"abc", "abc", true},
      {"abc", "abc ", false},
      {"abc", "ABC", false},
      {"", "", true},
      {std::string("a\0b", 3), std::string("a\0c", 3), false},
  };
  for (const Case& c : cases) {
    Any::Value<std::string> a(c.a);
    Any::Value<std::string> b(c.b);
    EXPECT_EQ(c.equal, a.equals(&b)) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

TEST(AnyValue, PointersDoublesAndSharesCompareByIdentityOrValue) {
  const char* text = "same";
  // The same characters at another address: C string holders compare the pointers, not the texts.
  std::string copy = text;
  Any::Value<const char*> byAddress(text);
  Any::Value<const char*> sameAddress(text);
  Any::Value<const char*> otherAddress(copy.c_str());
  EXPECT_TRUE(byAddress.equals(&sameAddress));
  EXPECT_FALSE(byAddress.equals(&otherAddress));

  Any::Value<double> half(0.5);
  Any::Value<double> alsoHalf(0.5);
  Any::Value<double> third(1.0 / 3.0);
  EXPECT_TRUE(half.equals(&alsoHalf));
  EXPECT_FALSE(half.equals(&third));
  // A NaN is no value: it equals no number, not even another NaN.
  Any::Value<double> nan(std::numeric_limits<double>::quiet_NaN());
  Any::Value<double> otherNan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan.equals(&half));
  EXPECT_FALSE(half.equals(&nan));
  EXPECT_FALSE(nan.equals(&otherNan));

  Common::shared_ptr<int> shared(new int(1));
  Any::Value<Common::shared_ptr<int> > share(shared);
  Any::Value<Common::shared_ptr<int> > sameShare(shared);
  // Another object with the same value 1, so only a comparison of the pointers can tell the two
  // shares apart.
  Any::Value<Common::shared_ptr<int> > otherShare(
      Common::shared_ptr<int>(new int(1)));
  EXPECT_TRUE(share.equals(&sameShare));
  EXPECT_FALSE(share.equals(&otherShare));

  // A map has no equality of its own: a holder equals only itself.
  Any::Value<Common::map<std::string, int> > map;
  // Both maps are empty, so a comparison of their contents would find them equal; the false below
  // shows that none is made.
  Any::Value<Common::map<std::string, int> > otherMap;
  EXPECT_TRUE(map.equals(&map));
  EXPECT_FALSE(map.equals(&otherMap));
}

TEST(AnyValue, CloneIsIndependent) {
  Any::Value<std::string> original("first");
  // The clone belongs to the caller, so the unique_ptr deletes it.
  std::unique_ptr<Any::ValueInterface> clone(original.clone());
  ASSERT_TRUE(clone->equals(&original));
  EXPECT_EQ(typeid(std::string), clone->type());
  // value() gives access to the held string itself, so this changes the original in place; the
  // clone must still read "first".
  original.value() = "changed";
  EXPECT_EQ("first", clone->toString());
  {
    std::unique_ptr<Any::ValueInterface> second(clone->clone());
    // The downcast is valid because type() was checked above to be std::string. Now the source of
    // the second clone changes, and that clone must keep the old text. The block then destroys it,
    // and the first clone must still be usable.
    static_cast<Any::Value<std::string>*>(clone.get())->value() = "again";
    EXPECT_EQ("first", second->toString());
  }
  EXPECT_EQ("again", clone->toString());
}

TEST(AnyHolder, CopiesAssignsAndPrints) {
  Any empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ("", empty.toString());
  EXPECT_EQ("", Any(static_cast<const char*>(nullptr)).toString());

  Any text("value");
  Any number(new Any::Value<int>(12));
  Any copy(text);
  EXPECT_EQ("value", copy.toString());
  // An ordinary copy gets a holder of its own; only holders from Any::Shared are passed on by
  // pointer, as the last test shows.
  EXPECT_NE(text.content(), copy.content());

  // Assignment replaces the held type as well as the value: a string holder becomes an int holder.
  copy = number;
  EXPECT_EQ("12", copy.toString());
  EXPECT_EQ(typeid(int), copy.content()->type());
  copy = empty;
  EXPECT_TRUE(copy.empty());

  Any& alias = text;
  // An assignment that released the target's content before reading the source would destroy the
  // very text it is to copy.
  text = alias;  // keeps its value
  EXPECT_EQ("value", text.toString());
}

// Moves and assignments between string, other and empty holders, in every
// pairing: the target ends with the source's text and type, a moved-from
// source holds nothing and can take a value again.
TEST(AnyHolder, MovesAndAssignmentsBetweenEveryKindOfHolder) {
  // A hundred characters exceed the room inside a std::string in the common libraries, so this
  // text lives on the heap while "short" need not.
  const std::string longText(100, 'x');
  auto make = [&](int kind) {
    switch (kind) {
      case 0: return Any();
      case 1: return Any("short");
      case 2: return Any(longText);
      case 3: return Any::Shared(longText);
      default: return Any(new Any::Value<int>(7));
    }
  };
  // Indexed by kind, so the order must follow the switch in make. Kinds 2 and 3 have the same text
  // and differ only in how it is held. The pointers stay valid because longText is const and
  // outlives the loops.
  const char* texts[] = {"", "short", longText.c_str(), longText.c_str(), "7"};
  for (int from = 0; from < 5; ++from) {
    for (int to = 0; to < 5; ++to) {
      Any source = make(from);
      Any target = make(to);
      target = std::move(source);
      EXPECT_EQ(texts[from], target.toString()) << from << " to " << to;
      EXPECT_TRUE(source.empty());
      // A moved-from holder must be empty but still usable, so it is given a new value.
      source = Any("again");
      EXPECT_EQ("again", source.toString());

      Any copied = make(to);
      const Any original = make(from);
      copied = original;
      EXPECT_EQ(texts[from], copied.toString());
      EXPECT_EQ(original.empty(), copied.empty());
      // An empty Any has no content to call equals on, so the comparison is made only for the
      // other four kinds.
      if (!original.empty()) {
        EXPECT_TRUE(copied.content()->equals(original.content()));
      }

      // Move construction starts without a target to replace, so it is checked apart from the move
      // assignment above.
      Any constructed(std::move(copied));
      EXPECT_EQ(texts[from], constructed.toString());
      EXPECT_TRUE(copied.empty());
    }
  }
}

// One shared holder per text, whatever buffer the text came from; it keeps
// a text of its own, reads as a string holder, and outlives every copy,
// assignment and clone of the Anys holding it.
TEST(AnyHolder, SharedTextsAreOneHolderPerTextAndOutliveTheirCopies) {
  const std::string text = "a text too long for a string's own room";
  std::string buffer = text;
  Any first = Any::Shared(buffer);
  // Changing the buffer after the call shows that the shared holder does not refer to it. The
  // buffer now holds a different text, so the next call must give a different holder.
  buffer[0] = 'A';
  Any other = Any::Shared(buffer);
  // The view points into another string than the first call's buffer, yet the text is equal, so
  // the same holder must come back.
  Any again = Any::Shared(std::string_view(text));
  EXPECT_EQ(first.content(), again.content());
  EXPECT_NE(first.content(), other.content());
  EXPECT_EQ(text, first.toString());
  EXPECT_EQ(buffer, other.toString());
  // Stops the test on null, because the next check dereferences the pointer.
  ASSERT_NE(nullptr, first.HeldString());
  EXPECT_EQ(text, *first.HeldString());
  EXPECT_EQ(typeid(std::string), first.content()->type());
  EXPECT_TRUE(first.content()->IsShared());

  const Any plain(text);
  EXPECT_FALSE(plain.content()->IsShared());
  // Sharing changes how a text is held, not what it equals; both directions are asked because
  // either holder may be the left side.
  EXPECT_TRUE(first.content()->equals(plain.content()));
  EXPECT_TRUE(plain.content()->equals(first.content()));
  EXPECT_FALSE(first.content()->equals(other.content()));
  {
    Any copy(first);
    EXPECT_EQ(first.content(), copy.content());
    Any assigned("short");
    assigned = first;
    EXPECT_EQ(first.content(), assigned.content());
    // Replacing the value must only let go of the shared holder, not change or delete it, since
    // first still uses it.
    assigned = Any("replaced");
    EXPECT_EQ("replaced", assigned.toString());
    Any moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(first.content(), moved.content());
    // Unlike a copy of the Any, clone() gives a separate, unshared holder, so changing its text
    // below must not reach the shared one.
    std::unique_ptr<Any::ValueInterface> clone(first.content()->clone());
    EXPECT_NE(first.content(), clone.get());
    EXPECT_FALSE(clone->IsShared());
    static_cast<Any::Value<std::string>*>(clone.get())->value() = "changed";
  }
  // By now the copies, the moved Any and the clone are destroyed. The shared text must be intact,
  // and asking for it again must still find the same holder.
  EXPECT_EQ(text, first.toString());
  EXPECT_EQ(first.content(), Any::Shared(text).content());
}

}  // namespace
