// PropertyFactory: the holder of the one report tree of the process.
//
// A report starts by asking for a root by its name ("YRNReport"), which
// releases the previous report's tree; the writers ask with the empty name
// for the current root.

#ifndef QMVLK_REPORT_TREE_PROPERTY_FACTORY_H_
#define QMVLK_REPORT_TREE_PROPERTY_FACTORY_H_

#include <string>
#include <string_view>

#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

class PropertyFactory {
 public:
  // With the empty name and a root present: the current root. Otherwise a
  // new composite of that name becomes the root (the previous one is
  // released) and is returned.
  static PropertyPtr GetRoot(const std::string& name);

  // Makes a free-standing composite of that name, for adding to a tree.
  static PropertyPtr Create(std::string_view name);

  // The current root without making one; empty when there is none.
  static const PropertyPtr& CurrentRoot() { return sm_pRoot; }

 private:
  static PropertyPtr sm_pRoot;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_PROPERTY_FACTORY_H_
