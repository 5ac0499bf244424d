// The capability nodes of the diagnostic operations: a closed list of
// texts (single, absolute) and the values it offers.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_CAPABILITIES_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_CAPABILITIES_H_

#include "common/shared_ptr.h"
#include "core/capability.h"

namespace Operations {

typedef Common::shared_ptr<Core::Capability> CapabilityHandle;

// A CapabilityClass for name: string instances, single, absolute, closed.
CapabilityHandle TextListParameter(const char* name);
// Appends an instance of value to parameter and returns it.
CapabilityHandle AddParameterValue(const CapabilityHandle& parameter, const char* value, bool isDefault);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_CAPABILITIES_H_
