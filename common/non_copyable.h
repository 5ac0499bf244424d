// NonCopyable: the private base of classes whose objects must never be
// copied or assigned (mutexes, scoped locks).

#ifndef QMVLK_COMMON_NON_COPYABLE_H_
#define QMVLK_COMMON_NON_COPYABLE_H_

namespace Common {

class NonCopyable {
 public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

 protected:
  NonCopyable() = default;
  ~NonCopyable() = default;
};

}  // namespace Common

#endif  // QMVLK_COMMON_NON_COPYABLE_H_
