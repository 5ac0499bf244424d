/*
 * Converts strip sizes between the dialog's number and the operation's, which is twice as large.
 * StripSizeValueText halves a value on its way out; AppendWithOperationStripSize doubles the
 * answer coming back, once ReadStripSize accepts it. Both directions must keep the same factor, or
 * an offered size would return changed.
 */
#include "sal/dialogs/handlers/strip_size_text.h"

#include <limits>

#include "common/string_utils.h"
#include "sal/dialogs/handlers/selection_predicates.h"

namespace VLKSAL_PRIVATE {

bool ReadStripSize(const std::string& text, std::uint64_t& size) {
  std::string::size_type at = text.find_first_not_of(" \t\n\r\f\v");
  if (at == std::string::npos) return false;
  if (text[at] == '+') ++at;
  if (at == text.size()) return false;
  size = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(text[at] - '0');
    // Tested by division before the multiplication, so the test itself cannot wrap. With
    // 922337203685477580 read so far, a 7 still passes and an 8 is refused.
    if (size > (std::numeric_limits<std::uint64_t>::max() / 2 - digit) / 10) return false;
    size = size * 10 + digit;
  }
  return true;
}

void AppendWithOperationStripSize(const VLKSAL::AnswerList& answers, VLKSAL::AnswerList& arguments) {
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    std::uint64_t strip = 0;
    if (it->first == "ATTR_NAME_STRIPE_SIZE" && ReadStripSize(it->second, strip)) {
      arguments.push_back(VLKSAL::Answer(it->first, std::to_string(2 * strip)));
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
  // An operation size of 512 is shown as 256; an odd size loses its last unit. The full stripe
  // above uses the unhalved size.
  const std::uint64_t half = static_cast<std::uint64_t>(static_cast<std::int64_t>(size)) >> 1;
  std::string text = UInt64ToText(half);
  text.append("|").append(UInt64ToText(fullStripe));
  return text;
}

}  // namespace VLKSAL_PRIVATE
