// How far the application layer's re-enumerations go.
//
// DefaultReenumeratePredicate: started at the module root, it runs no
// discovery on the controllers and host bus adapters below it (so their
// children are marked and dropped unless rediscovered later); started
// anywhere else it is the full re-enumeration.
// TopLevelReenumeratePredicate: the same, without association operations
// and without registering write operations (they are listed on first use);
// the children of the controllers and adapters it does not discover are
// marked like every other device's and, not found again, dropped.
// The two ...WithCallback classes hand every device of the four notifying
// walks to a callback (a device before its children); the
// ReenumeratePredicateWithCallback is otherwise a full re-enumeration that
// defers the write operations.
//
// A predicate lives on the caller's stack for one Core::Device::Reenumerate.

#ifndef QMVLK_SAL_REENUMERATE_PREDICATES_H_
#define QMVLK_SAL_REENUMERATE_PREDICATES_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Interface {
namespace StorageMod {

class DefaultReenumeratePredicate : public Core::Device::ReenumeratePredicate {
 public:
  explicit DefaultReenumeratePredicate(const Common::shared_ptr<Core::Device>& start);
  ~DefaultReenumeratePredicate() override;

  // No for an empty device, and, when started at the module root, for a
  // controller or host bus adapter; yes otherwise.
  bool ShouldDiscover(Common::shared_ptr<Core::Device> device, const std::string& operationName) override;

  bool StartsAtModRoot() const { return m_startsAtModRoot; }

 private:
  bool m_startsAtModRoot;
};

}  // namespace StorageMod
}  // namespace Interface

namespace VLKCOMMON {

// Receives each device a notifying walk reaches.
typedef void (*ReenumerateCallback)(Common::shared_ptr<Core::Device> device);

class TopLevelReenumeratePredicate : public Interface::StorageMod::DefaultReenumeratePredicate {
 public:
  explicit TopLevelReenumeratePredicate(const Common::shared_ptr<Core::Device>& start);
  ~TopLevelReenumeratePredicate() override;

  // No.
  bool ShouldAssociate(Common::shared_ptr<Core::Device> device, const std::string& operationName) override;
  // The base's answer.
  bool ShouldDiscover(Common::shared_ptr<Core::Device> device, const std::string& operationName) override;
  // Yes.
  bool ShouldDeferWriteOperations() override;
};

class TopLevelReenumeratePredicateWithCallback : public TopLevelReenumeratePredicate {
 public:
  TopLevelReenumeratePredicateWithCallback(const Common::shared_ptr<Core::Device>& start,
                                           ReenumerateCallback callback);
  ~TopLevelReenumeratePredicateWithCallback() override;

  // Calls the callback (when there is one) in the notifying walks; yes.
  bool ShouldDescend(Common::shared_ptr<Core::Device> device, bool notClearing) override;

 private:
  ReenumerateCallback m_callback;
};

class ReenumeratePredicateWithCallback : public Core::Device::ReenumeratePredicate {
 public:
  explicit ReenumeratePredicateWithCallback(ReenumerateCallback callback);
  ~ReenumeratePredicateWithCallback() override;

  // Calls the callback (when there is one) in the notifying walks; yes.
  bool ShouldDescend(Common::shared_ptr<Core::Device> device, bool notClearing) override;
  // Yes.
  bool ShouldDeferWriteOperations() override;

 private:
  ReenumerateCallback m_callback;
};

}  // namespace VLKCOMMON

#endif  // QMVLK_SAL_REENUMERATE_PREDICATES_H_
