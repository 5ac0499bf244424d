#include "core/reenumeration_lock.h"

#include "core/device.h"

namespace Core {

namespace {

// Whether this thread holds Device::reenumMutex, which is not recursive.
thread_local bool t_holdsReenumMutex = false;

}  // namespace

ReenumerationLock::ReenumerationLock() : m_taken(!t_holdsReenumMutex) {
  if (!m_taken) return;
  Device::reenumMutex->lock();
  t_holdsReenumMutex = true;
}

ReenumerationLock::~ReenumerationLock() {
  if (!m_taken) return;
  t_holdsReenumMutex = false;
  Device::reenumMutex->unlock();
}

}  // namespace Core
