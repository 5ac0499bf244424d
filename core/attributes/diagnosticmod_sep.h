// Interface::DiagnosticMod::SEP: the read of an enclosure processor's
// module serial and part numbers.

#ifndef QMVLK_CORE_ATTRIBUTES_DIAGNOSTICMOD_SEP_H_
#define QMVLK_CORE_ATTRIBUTES_DIAGNOSTICMOD_SEP_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace DiagnosticMod {
namespace SEP {

QMVLK_NAME_CONSTANT(OPERATION_READ_SEP_INFO)

}  // namespace SEP
}  // namespace DiagnosticMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_DIAGNOSTICMOD_SEP_H_
