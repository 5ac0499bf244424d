#include "operations/diagnostic/record_nodes.h"

#include <atomic>

namespace Operations {

namespace {

// The holder of a small number that every record value of that number
// shares: offsets and sizes of structure members recur in every device's
// records, and a holder of their own would cost two of each record's
// allocations. Like the shared texts, such a holder lives as long as the
// process.
class SharedNumber final : public Common::Any::Value<unsigned int> {
 public:
  explicit SharedNumber(unsigned int number) : Value(number) {}
  bool IsShared() const noexcept override { return true; }
};

// Numbers below this bound are held shared; any other has a holder of its
// own.
constexpr std::uint32_t kSharedNumbers = 1u << 16;

const SharedNumber* SharedNumberOf(std::uint32_t number) {
  // Never freed, like the holders it keeps.
  static std::atomic<const SharedNumber*>* const holders = new std::atomic<const SharedNumber*>[kSharedNumbers]();
  std::atomic<const SharedNumber*>& slot = holders[number];
  const SharedNumber* held = slot.load(std::memory_order_acquire);
  if (held != nullptr) return held;
  const SharedNumber* made = new SharedNumber(number);
  // Two threads may make the same number at once: the first one stays.
  if (slot.compare_exchange_strong(held, made, std::memory_order_acq_rel)) return made;
  delete made;
  return held;
}

}  // namespace

RecordNode NewRecordNode(const std::string& name, const RecordMap& map) {
  return RecordNode(new Core::AttributeComposite(name, MapValue(map)));
}

RecordNode NewRecordNode(const std::string& name) {
  RecordNode node(new Core::AttributeComposite());
  node->first = name;
  node->second = Core::AttributeValue(new Common::Any::Value<RecordMap>());
  return node;
}

Core::AttributeValue ShareRecordNode(const RecordNode& node) { return Core::AttributeValue::Of<RecordNode>(node); }

Core::AttributeValue MapValue(const RecordMap& map) { return Core::AttributeValue::Of<RecordMap>(map); }

Core::AttributeValue UInt32Value(std::uint32_t number) {
  if (number >= kSharedNumbers) return Core::AttributeValue::Of<unsigned int>(number);
  // Only const access is ever given to a held value, so the shared holder
  // is never written through this pointer.
  return Core::AttributeValue(const_cast<SharedNumber*>(SharedNumberOf(number)));
}

Core::AttributeValue UInt16Value(std::uint16_t number) { return Core::AttributeValue::Of<unsigned short>(number); }

Core::AttributeValue UInt8Value(std::uint8_t number) { return Core::AttributeValue::Of<unsigned char>(number); }

Core::AttributeValue MetaValue(const std::string& name, const Core::AttributeValue& value) {
  return Core::AttributeValue::Of<MetaValuePair>(MetaValuePair(name, value));
}

const RecordMap* RecordMapOf(const Core::AttributeComposite& node) {
  return HeldValueOf<RecordMap>(node.second.GetHolder());
}

RecordMap* MutableRecordMapOf(Core::AttributeComposite& node) {
  // The holder is the node's own; only the value's interface is const.
  return const_cast<RecordMap*>(HeldValueOf<RecordMap>(node.second.GetHolder()));
}

RecordNode RecordNodeOf(const Core::AttributeValue& value) {
  const RecordNode* node = HeldValueOf<RecordNode>(value.GetHolder());
  return node == nullptr ? RecordNode() : *node;
}

const MetaValuePair* MetaValuePairOf(const Core::AttributeValue& value) {
  return HeldValueOf<MetaValuePair>(value.GetHolder());
}

}  // namespace Operations
