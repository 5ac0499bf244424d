// DownCast<T>(p): the answer of dynamic_cast<T*>(p), found without the
// run-time hierarchy search when the object is exactly a T.
//
// The device classes derive from several bases at once, so a dynamic_cast
// from a base walks the whole hierarchy, hundreds of instructions per call;
// the loops that compare or match devices pair by pair (a new child against
// its siblings, an array against every drive) make millions of them. When
// the object's own class is T, which is the common case in those loops,
// one comparison of type identities gives the same pointer; any other
// object (a class derived from T, an unrelated class) still goes through
// dynamic_cast. T must be a class derived from U without a virtual or an
// ambiguous base on the way (the static_cast does not compile otherwise).

#ifndef QMVLK_COMMON_DOWN_CAST_H_
#define QMVLK_COMMON_DOWN_CAST_H_

#include <typeinfo>

namespace Common {

template <typename T, typename U>
T* DownCast(U* object) {
  if (object == nullptr) return nullptr;
  if (typeid(*object) == typeid(T)) return static_cast<T*>(object);
  return dynamic_cast<T*>(object);
}

}  // namespace Common

#endif  // QMVLK_COMMON_DOWN_CAST_H_
