// The nominal capacity helper lives with the operation helpers, since the
// discoveries publish it too; this name stays for the information reads.
#ifndef QMVLK_OPERATIONS_INFO_NOMINAL_CAPACITY_H_
#define QMVLK_OPERATIONS_INFO_NOMINAL_CAPACITY_H_

#include "operations/framework/nominal_capacity.h"

#endif  // QMVLK_OPERATIONS_INFO_NOMINAL_CAPACITY_H_
