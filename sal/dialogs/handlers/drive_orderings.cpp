#include "sal/dialogs/handlers/drive_orderings.h"

#include <cctype>
#include <cstdint>

#include "common/string_utils.h"
#include "sal/dialogs/handlers/selection_predicates.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kPort[] = "ATTR_NAME_PORT";
const char kBox[] = "ATTR_NAME_BOX";
const char kBay[] = "ATTR_NAME_BAY";

bool Has(const Common::shared_ptr<Core::Device>& device, const char* name) {
  return device && device->HasAttribute(name);
}

int NumberOf(const Common::shared_ptr<Core::Device>& device, const char* name) {
  return Common::StringToNumber(device->GetValueFor(name));
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Two different port texts.
bool PortBefore(const std::string& a, const std::string& b) {
  if (a.size() != 2) return a.size() != b.size() ? a.size() < b.size() : a < b;
  if (b.size() != 2) return b.size() > 2;
  const bool aDigit = IsDigit(a[1]);
  const bool bDigit = IsDigit(b[1]);
  if (aDigit && bDigit) return a < b;
  if (aDigit) return false;
  if (bDigit) return true;
  if (a[1] != b[1]) return a[1] != 'E';
  return static_cast<signed char>(a[0]) < static_cast<signed char>(b[0]);
}

std::string IdAt(const Common::vector<std::string>& ids, unsigned int index) {
  return index < ids.size() ? ids[index] : std::string();
}

bool IdBefore(const Common::vector<std::string>& ids, unsigned int first, unsigned int second) {
  return IdAt(ids, first) < IdAt(ids, second);
}

Common::shared_ptr<Core::Device> DriveAt(const Common::vector<std::string>& ids, unsigned int index) {
  return index < ids.size() ? ResolveDevice(ids[index]) : Common::shared_ptr<Core::Device>();
}

}  // namespace

bool _DriveLocationSortPredicate::Before(const Common::shared_ptr<Core::Device>& a,
                                         const Common::shared_ptr<Core::Device>& b) {
  if (!Has(a, kPort) || !Has(b, kPort)) return true;
  const std::string portA = a->GetValueFor(kPort);
  const std::string portB = b->GetValueFor(kPort);
  if (portA != portB) return PortBefore(portA, portB);
  if (!a->HasAttribute(kBox) || !b->HasAttribute(kBox)) return true;
  if (a->GetValueFor(kBox) != b->GetValueFor(kBox)) return NumberOf(a, kBox) < NumberOf(b, kBox);
  if (!a->HasAttribute(kBay) || !b->HasAttribute(kBay)) return true;
  return NumberOf(a, kBay) < NumberOf(b, kBay);
}

bool _DriveLocationSortPredicate::operator()(unsigned int first, unsigned int second) const {
  return Before(DriveAt(m_ids, first), DriveAt(m_ids, second));
}

bool _DriveSizeSortPredicate::operator()(unsigned int first, unsigned int second) const {
  const Common::shared_ptr<Core::Device> a = DriveAt(m_ids, first);
  const Common::shared_ptr<Core::Device> b = DriveAt(m_ids, second);
  if (!Has(a, "ATTR_NAME_TOTAL_BLOCKS") || !Has(a, "ATTR_NAME_BLOCK_SIZE") || !Has(b, "ATTR_NAME_TOTAL_BLOCKS") ||
      !Has(b, "ATTR_NAME_BLOCK_SIZE"))
    return IdBefore(m_ids, first, second);
  const std::uint64_t sizeA =
      StringToUInt64(a->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")) * StringToUInt64(a->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
  const std::uint64_t sizeB =
      StringToUInt64(b->GetValueFor("ATTR_NAME_TOTAL_BLOCKS")) * StringToUInt64(b->GetValueFor("ATTR_NAME_BLOCK_SIZE"));
  if (sizeA != sizeB) return sizeA < sizeB;
  return _DriveLocationSortPredicate::Before(a, b);
}

bool _DriveBaySortPredicate::operator()(unsigned int first, unsigned int second) const {
  const Common::shared_ptr<Core::Device> a = DriveAt(m_ids, first);
  const Common::shared_ptr<Core::Device> b = DriveAt(m_ids, second);
  if (!Has(a, kBay) || !Has(b, kBay)) return IdBefore(m_ids, first, second);
  return NumberOf(a, kBay) < NumberOf(b, kBay);
}

}  // namespace VLKSAL_PRIVATE
