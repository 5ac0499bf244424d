// VirtualArrayFactory: the process-wide registry through which operations
// obtain and release the planner's models (operations/config/virtual_array.h).
//
// A model is registered under its array device's identity (the object's
// address, which the registered model keeps alive) while an operation plans
// on it; asked for again before its release, the registered model is
// handed out with what was planned on it. ScopedModel releases its model on
// every path out of the scope that obtained it, so no plan outlives the
// operation that made it.
//
//   VirtualArrayFactory::ScopedModel plan(arrayDevice);
//   if (!plan->IsValid()) ...
//   plan->RemoveGaps();
//   return plan->Commit(false);

#ifndef QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_FACTORY_H_
#define QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_FACTORY_H_

#include <cstddef>
#include <map>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "operations/config/virtual_array.h"

namespace Operations {

class VirtualArrayFactory {
 public:
  // The registered model of array, or a fresh one built from it (and
  // registered) when none is registered under its key.
  static Common::shared_ptr<VirtualArray> GetVirtualArray(const Common::shared_ptr<Core::Device>& array);
  // Takes model out of the registry; the caller's pointer stays valid.
  static void ReleaseVirtualArray(const Common::shared_ptr<VirtualArray>& model);
  // Drops the models that hold no array device.
  static void PurgeInvalid();
  static std::size_t RegisteredCount() { return Registry().size(); }

  class ScopedModel {
   public:
    explicit ScopedModel(const Common::shared_ptr<Core::Device>& array) : m_model(GetVirtualArray(array)) {}
    ~ScopedModel() { ReleaseVirtualArray(m_model); }
    ScopedModel(const ScopedModel&) = delete;
    ScopedModel& operator=(const ScopedModel&) = delete;
    VirtualArray* operator->() const { return m_model.get(); }
    VirtualArray& operator*() const { return *m_model; }
    const Common::shared_ptr<VirtualArray>& get() const { return m_model; }

   private:
    Common::shared_ptr<VirtualArray> m_model;
  };

 private:
  // `VirtualArrayFactory::sm_VirtualArrayPtrMap`, ordered by key text.
  static std::map<std::string, Common::shared_ptr<VirtualArray> >& Registry();
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_VIRTUAL_ARRAY_FACTORY_H_
