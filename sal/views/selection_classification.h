// What the graphical client's selection is made of: only unassigned
// physical drives, only arrays, or neither. The operation lists, the first
// dialog pages and the details request ask it.

#ifndef QMVLK_SAL_VIEWS_SELECTION_CLASSIFICATION_H_
#define QMVLK_SAL_VIEWS_SELECTION_CLASSIFICATION_H_

namespace VLKSAL_PRIVATE {

// Bit 1: every selected (or, with operationList, every operation-list)
// id is an unassigned physical drive; bit 2: every one is an array.
unsigned int ClassifySelection(bool operationList = false);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_SELECTION_CLASSIFICATION_H_
