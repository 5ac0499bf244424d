// PassMemo: what one pass of a re-enumeration works out once and every
// device of the pass reuses, so that a search repeated per device does not
// walk the tree again for each.
//
// The re-enumeration opens a memo for its association pass and another for
// its bottom-up pass (PassMemo::Scope); operations reach the open one
// through Current(), which is null outside those passes, and then do their
// own search. Neither pass adds, removes or retypes devices, so what a memo
// holds stays true for the pass; the memo is dropped when the pass ends.
//
//   * DevicesOfType: the devices whose ATTR_NAME_TYPE text is the type,
//     found in the walk from root (root first, its subtree depth first,
//     deleted devices and what lies below them skipped), in walk order:
//     what a DeviceFinder with that one criterion finds. One walk of root's
//     subtree serves every type.
//   * Slot: a value of the caller's own kind for (owner, tag), made on the
//     first call and kept for the pass.
//
// A memo belongs to the thread that opened it.
#ifndef QMVLK_CORE_PASS_MEMO_H_
#define QMVLK_CORE_PASS_MEMO_H_

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/list.h"
#include "common/shared_ptr.h"

namespace Core {

class Device;

class PassMemo {
 public:
  typedef Common::list<Common::shared_ptr<Device> > DeviceList;

  PassMemo();
  ~PassMemo();
  PassMemo(const PassMemo&) = delete;
  PassMemo& operator=(const PassMemo&) = delete;

  // The memo of the pass running on this thread; null outside one.
  static PassMemo* Current();

  // Makes a new memo the current one for its life; the one before is
  // current again afterwards, emptied (the inner pass may have changed the
  // tree).
  class Scope;

  const DeviceList& DevicesOfType(const Common::shared_ptr<Device>& root, const std::string& type);

  // The value kept for (owner, tag), made by make() on the first call.
  template <typename T, typename Make>
  T& Slot(const void* owner, const void* tag, Make make) {
    std::shared_ptr<void>& held = m_slots[std::make_pair(owner, tag)];
    if (!held) held = std::make_shared<T>(make());
    return *static_cast<T*>(held.get());
  }

 private:
  typedef std::unordered_map<std::string, DeviceList> ByType;
  void Clear();
  void Gather(const Common::shared_ptr<Device>& device, ByType& byType);

  typedef std::map<const Device*, ByType> ByRoot;
  typedef std::map<std::pair<const void*, const void*>, std::shared_ptr<void> > Slots;
  ByRoot m_byRoot;
  Slots m_slots;
  std::vector<std::pair<ByRoot, Slots> > m_retired;
  DeviceList m_none;
};

class PassMemo::Scope {
 public:
  Scope();
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  PassMemo m_memo;
  PassMemo* m_outer;
};

}  // namespace Core

#endif  // QMVLK_CORE_PASS_MEMO_H_
