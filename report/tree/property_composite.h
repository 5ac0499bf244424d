// PropertyComposite: the one kind of report property that is made, leaves
// included; it holds its children in the order they were added.
//
// Write is the writers' dispatch by format code (report/writers/
// report_writer_dispatch.cpp).

#ifndef QMVLK_REPORT_TREE_PROPERTY_COMPOSITE_H_
#define QMVLK_REPORT_TREE_PROPERTY_COMPOSITE_H_

#include <cstdint>
#include <string_view>

#include "report/tree/property.h"

namespace VLKSDL_PRIVATE {

class PropertyComposite : public Property {
 public:
  explicit PropertyComposite(std::string_view name);
  // Releases the children; those still shared elsewhere lose their link
  // to this parent.
  ~PropertyComposite() override;

  void Write(Common::OutputStream& out, int32_t format, bool wearGauge,
             uint32_t depth) override;

  ChildIterator ChildrenBegin() override;
  ChildIterator ChildrenEnd() override;
  bool DoAddChild(const PropertyPtr& child) override;

 private:
  // The children in one block: its size and capacity, then the pointers.
  // Null until the first child; a property without children (most are)
  // holds none.
  struct ChildBlock {
    uint32_t size;
    uint32_t capacity;
  };
  PropertyPtr* Children() const;

  ChildBlock* m_children = nullptr;
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_PROPERTY_COMPOSITE_H_
