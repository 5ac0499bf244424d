// ReportTexts: the process-wide store of the texts a report tree holds,
// each kept once however many properties hold it.
//
// A report of many controllers holds a few hundred thousand attribute
// values but only some thousands of different ones ("char []", "0x00",
// "Informational", ...), and a handful of element and attribute names.
// Properties therefore hold small numbers in place of their texts:
//
//  * Names (element and attribute names) get a 16-bit number that stays
//    for the life of the process; they are the report's vocabulary.
//  * Values get a 32-bit number counted per holder: each Intern and Share
//    of a value is matched by one Release, and a value no one holds any
//    longer is forgotten and its number used again. Number 0 is the empty
//    text, which is never counted.
//
// Interning a value and releasing values take one process-wide lock;
// reading a text by its number takes none, and the text stays where it is
// while any holder keeps it. A name already known is found without the
// lock too.

#ifndef QMVLK_REPORT_TREE_REPORT_TEXTS_H_
#define QMVLK_REPORT_TREE_REPORT_TEXTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace VLKSDL_PRIVATE {

class ReportTexts {
 public:
  typedef uint16_t NameId;
  typedef uint32_t ValueId;

  static constexpr ValueId kEmptyValue = 0;

  // The attribute names the writers look up, numbered before any other
  // name, so that an attribute is found by comparing numbers.
  enum KnownName : NameId {
    kNameId,
    kNameValue,
    kNameMetaValue,
    kNameMarketingName,
    kNameVariation,
    kNameSeverity,
    kNameMessage,
    kNameDeviceType,
    kKnownNameCount
  };

  // The number of a name, made on first use.
  static NameId InternName(std::string_view name);
  // Read inline: the writers and the attribute sets read names by the
  // million.
  static const std::string& Name(NameId id) { return s_nameBlocks[id >> kNameBlockBits][id & (kNameBlockSize - 1)]; }

  // The number of a value with one more holder.
  static ValueId InternValue(std::string_view value);
  // One more holder of a value already held.
  static void ShareValue(ValueId id);
  // One holder fewer, of each of count values.
  static void ReleaseValues(const ValueId* ids, std::size_t count);
  static const std::string& Value(ValueId id);

  // The values held now, the empty text not counted (for tests).
  static std::size_t LiveValueCount();

 private:
  // Names live in blocks that never move, made under the lock as the
  // vocabulary grows; a name's block exists before its number is handed
  // out.
  static constexpr uint32_t kNameBlockBits = 12;
  static constexpr uint32_t kNameBlockSize = 1u << kNameBlockBits;
  static constexpr uint32_t kNameBlocks = (1u << 16) / kNameBlockSize;
  static std::string* s_nameBlocks[kNameBlocks];

  // Gives name, not known yet, the number count and counts it; under the
  // lock.
  static NameId AddName(uint32_t& count, std::string_view name);
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_REPORT_TEXTS_H_
