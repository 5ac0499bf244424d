/*
 * Returns or replaces the one static owning pointer to the report tree; a replaced root lives on
 * while a caller still holds it.
 */
#include "report/tree/property_factory.h"

#include "report/tree/property_composite.h"

namespace VLKSDL_PRIVATE {

PropertyPtr PropertyFactory::sm_pRoot;

PropertyPtr PropertyFactory::GetRoot(const std::string& name) {
  if (sm_pRoot && name.empty()) return sm_pRoot;
  sm_pRoot = Create(name);
  return sm_pRoot;
}

PropertyPtr PropertyFactory::Create(std::string_view name) {
  return PropertyPtr(new PropertyComposite(name));
}

}  // namespace VLKSDL_PRIVATE
