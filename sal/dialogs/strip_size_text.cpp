#include "sal/dialogs/strip_size_text.h"

#include "common/string_utils.h"
#include "sal/dialogs/selection_predicates.h"

namespace VLKSAL_PRIVATE {

std::int32_t StripSizeOfAnswer(const std::string& value) { return Common::StringToNumber(value); }

void AppendWithOperationStripSize(const VLKSAL::AnswerList& answers, VLKSAL::AnswerList& arguments) {
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    if (it->first == "ATTR_NAME_STRIPE_SIZE") {
      const std::uint64_t doubled = static_cast<std::uint64_t>(2 * static_cast<std::int64_t>(StripSizeOfAnswer(it->second)));
      arguments.push_back(VLKSAL::Answer(it->first, UInt64ToText(doubled)));
    } else {
      arguments.push_back(*it);
    }
  }
}

std::string StripSizeValueText(const Common::shared_ptr<Core::Device>& array, const std::string& raid,
                               std::int32_t parityGroups, const std::string& strip) {
  const std::int32_t size = Common::StringToNumber(strip);
  const std::uint64_t fullStripe = ComputeUsableCapacity(array, raid, static_cast<std::uint32_t>(parityGroups),
                                                         static_cast<std::uint32_t>(size));
  const std::uint64_t half = static_cast<std::uint64_t>(static_cast<std::int64_t>(size)) >> 1;
  std::string text = UInt64ToText(half);
  text.append("|").append(UInt64ToText(fullStripe));
  return text;
}

}  // namespace VLKSAL_PRIVATE
