#include "common/thread.h"

namespace Common {
namespace Synchronization {

int StartThread(Threadable& body) {
  pthread_t id;
  const int rc = pthread_create(
      &id, nullptr, &internal::BasicThread<Threadable>::Entry, &body);
  if (rc == 0) pthread_detach(id);
  return rc;
}

}  // namespace Synchronization
}  // namespace Common
