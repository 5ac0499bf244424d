#include "operations/framework/apply_filter.h"

namespace Operations {

Core::FilterReturn ApplyFilter(Core::Filter& filter,
                               Common::shared_ptr<Core::Device> device) {
  return filter.Apply(device);
}

bool TakeFilterResult(Core::FilterReturn& result, Core::Filter& filter,
                      Common::shared_ptr<Core::Device> device) {
  result = ApplyFilter(filter, device);
  return result.IsAvailable();
}

}  // namespace Operations
