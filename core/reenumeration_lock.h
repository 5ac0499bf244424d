// ReenumerationLock: holds Device::reenumMutex, the lock that serialises
// re-enumerations, for as long as it lives, unless this thread holds it
// already.
//
// Every thread takes it before the tree's mutex. A re-enumeration does so
// in Device::Reenumerate; Device::Perform does so too, because the visit of
// the operation it runs may re-enumerate. Taking it only there, under the
// tree's mutex that Perform holds, would be the opposite order: another
// thread's re-enumeration, holding it while it waits for the tree, and the
// visit, holding the tree while it waits for it, would wait for each other
// for ever.

#ifndef QMVLK_CORE_REENUMERATION_LOCK_H_
#define QMVLK_CORE_REENUMERATION_LOCK_H_

namespace Core {

class ReenumerationLock {
 public:
  ReenumerationLock();
  ~ReenumerationLock();
  ReenumerationLock(const ReenumerationLock&) = delete;
  ReenumerationLock& operator=(const ReenumerationLock&) = delete;

 private:
  // Whether this object took the mutex (and so releases it).
  bool m_taken;
};

}  // namespace Core

#endif  // QMVLK_CORE_REENUMERATION_LOCK_H_
