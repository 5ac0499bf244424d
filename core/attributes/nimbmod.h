// All constants of the object model's own module, Interface::NIMBMod.

#ifndef QMVLK_CORE_ATTRIBUTES_NIMBMOD_H_
#define QMVLK_CORE_ATTRIBUTES_NIMBMOD_H_

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_event.h"
#include "core/attributes/nimbmod_event_source_tree_delta.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"

#endif  // QMVLK_CORE_ATTRIBUTES_NIMBMOD_H_
