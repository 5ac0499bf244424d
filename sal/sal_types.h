// Device categories of the graphical client's device lists. Each text is
// the constant's own name less its leading "SAL". Only the categories the
// application layer itself tests are here; the client's views add theirs.

#ifndef QMVLK_SAL_SAL_TYPES_H_
#define QMVLK_SAL_SAL_TYPES_H_

namespace VLKSAL {

// A device category: the text of one of the SALType... constants.
typedef const char* SALType;

inline const SALType SALTypeCorvexController = "TypeCorvexController";
inline const SALType SALTypeHostBusAdapter = "TypeHostBusAdapter";

}  // namespace VLKSAL

#endif  // QMVLK_SAL_SAL_TYPES_H_
