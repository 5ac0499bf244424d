// DownCast<T>(p): the answer of dynamic_cast<T*>(p), found without the
// run-time hierarchy search after the first time for each kind of object.
//
// The device classes derive from several bases at once, so a dynamic_cast
// from a base walks the whole hierarchy, hundreds of instructions per call,
// and most of all when the answer is null: the loops that compare or match
// devices pair by pair (a new child against its siblings, an array against
// every drive, a visitor offered to every device) make millions of them.
// For objects of one class, reached through the same base subobject, the
// answer is always the same: null, or the same distance from p. DownCast
// keeps the last few such answers of each thread, keyed by the object's
// class (typeid) and the position of the base subobject in the object, and
// asks dynamic_cast only for a kind of object it has not kept.
//
// T may be a class derived from U (an object that is exactly a T is then
// reached by static_cast where that compiles) or any other polymorphic
// class (a cross cast). Objects still under construction or destruction must not be cast
// through it (their typeid is that of a base, whose layout it would keep).

#ifndef QMVLK_COMMON_DOWN_CAST_H_
#define QMVLK_COMMON_DOWN_CAST_H_

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace Common {

namespace internal {

// One kept answer: for objects of class type whose subobject cast from
// lies top bytes after the object's start, the cast moves the pointer by
// shift bytes, or gives null when found is false.
struct CastAnswer {
  const std::type_info* type;
  std::ptrdiff_t top;
  std::ptrdiff_t shift;
  bool found;
};

// Enough for the few classes that one loop meets; the oldest answer makes
// room for a new one.
constexpr unsigned kCastAnswersKept = 8;

}  // namespace internal

template <typename T, typename U>
T* DownCast(U* object) {
  if (object == nullptr) return nullptr;
  using Byte = std::conditional_t<std::is_const_v<U>, const char, char>;
  using ResultByte = std::conditional_t<std::is_const_v<T>, const char, char>;
  const std::type_info* type = &typeid(*object);
  if constexpr (requires { static_cast<T*>(object); }) {
    if (type == &typeid(T)) return static_cast<T*>(object);
  }
  Byte* const at = reinterpret_cast<Byte*>(object);
  const std::ptrdiff_t top = at - static_cast<const char*>(dynamic_cast<const void*>(object));

  thread_local internal::CastAnswer kept[internal::kCastAnswersKept] = {};
  thread_local unsigned oldest = 0;
  for (const internal::CastAnswer& answer : kept) {
    if (answer.type == type && answer.top == top) {
      return answer.found ? reinterpret_cast<T*>(static_cast<ResultByte*>(at + answer.shift)) : nullptr;
    }
  }
  T* const cast = dynamic_cast<T*>(object);
  const std::ptrdiff_t shift = cast == nullptr ? 0 : reinterpret_cast<const char*>(cast) - at;
  kept[oldest] = internal::CastAnswer{type, top, shift, cast != nullptr};
  oldest = (oldest + 1) % internal::kCastAnswersKept;
  return cast;
}

}  // namespace Common

#endif  // QMVLK_COMMON_DOWN_CAST_H_
