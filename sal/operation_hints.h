// The operation-hint table of the graphical client's operation lists:
// operation name to the text id of the hint the client shows beside it.
// Filled once by the application layer's start-up.

#ifndef QMVLK_SAL_OPERATION_HINTS_H_
#define QMVLK_SAL_OPERATION_HINTS_H_

#include <string>

#include "common/map.h"

namespace VLKSAL {

typedef Common::map<std::string, std::string> OperationHintTable;

// Sets the 82 rows, overwriting those already there; other rows stay.
void InitOperationHints(OperationHintTable& hints);

}  // namespace VLKSAL

#endif  // QMVLK_SAL_OPERATION_HINTS_H_
