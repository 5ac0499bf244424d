// Device categories of the graphical client's device lists. Each text is
// the constant's own name less its leading "SAL". Only the categories the
// application layer itself tests are here; the client's views add theirs.

#ifndef QMVLK_SAL_SAL_TYPES_H_
#define QMVLK_SAL_SAL_TYPES_H_

namespace VLKSAL {

inline const char* const SALTypeCorvexController = "TypeCorvexController";
inline const char* const SALTypeHostBusAdapter = "TypeHostBusAdapter";

}  // namespace VLKSAL

#endif  // QMVLK_SAL_SAL_TYPES_H_
