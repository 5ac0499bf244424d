// A list of operation results held as one attribute value: how an
// operation that works on several devices carries the results of those
// that failed (ATTR_NAME_OPERATION_RETURN_LIST).
//
//   Core::AttributeValue::Of(failures)  // a Common::list<Core::OperationReturn>
//
// A result shows no text of its own, so the list's text is one blank
// between neighbours. Two lists are equal when they are as long and each
// result of the first has one in the second that equally succeeded or
// failed.

#ifndef QMVLK_OPERATIONS_FLASH_OPERATION_RETURN_LIST_H_
#define QMVLK_OPERATIONS_FLASH_OPERATION_RETURN_LIST_H_

#include <string>

#include "common/any.h"
#include "common/list.h"
#include "core/operation_return.h"

namespace Common {

template <>
struct AnyValueTraits<Common::list<Core::OperationReturn> > {
  typedef Common::list<Core::OperationReturn> List;

  static std::string Text(const List& results) {
    std::string text;
    for (List::const_iterator it = results.begin(); it != results.end(); ++it)
      if (it != results.begin()) text += ' ';
    return text;
  }

  static bool Equal(const List& a, const List& b) {
    if (a.size() != b.size()) return false;
    for (List::const_iterator x = a.begin(); x != a.end(); ++x) {
      bool matched = false;
      for (List::const_iterator y = b.begin(); y != b.end() && !matched; ++y)
        matched = x->IsSuccess() == y->IsSuccess();
      if (!matched) return false;
    }
    return true;
  }
};

}  // namespace Common

#endif  // QMVLK_OPERATIONS_FLASH_OPERATION_RETURN_LIST_H_
