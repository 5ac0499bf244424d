// OperationContext: what a re-enumeration tells the operations it performs.
//
// The pass is 1 in the top-down pass and 2 in the bottom-up pass; the text
// values carry, under ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID, the unique id
// of the device where the re-enumeration started. Outside a re-enumeration
// an operation holds the idle context (pass 1, no values).

#ifndef QMVLK_CORE_OPERATION_CONTEXT_H_
#define QMVLK_CORE_OPERATION_CONTEXT_H_

#include <cstdint>
#include <string>

#include "common/map.h"

namespace Core {

class OperationContext {
 public:
  // The one key in use; its text is its own name. A string object built by
  // a static initialiser, unlike the char const* constants.
  static const std::string ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID;

  static constexpr uint32_t kTopDownPass = 1;
  static constexpr uint32_t kBottomUpPass = 2;

  explicit OperationContext(uint32_t pass = kTopDownPass);

  uint32_t GetPass() const { return m_pass; }
  void SetPass(uint32_t pass) { m_pass = pass; }
  bool IsBottomUp() const { return m_pass == kBottomUpPass; }

  // Inserts or replaces.
  void SetValue(const std::string& name, const std::string& text);
  bool HasValue(const std::string& name) const;
  // "" when absent.
  std::string GetValue(const std::string& name) const;

 private:
  uint32_t m_pass;
  Common::map<std::string, std::string> m_values;
};

}  // namespace Core

#endif  // QMVLK_CORE_OPERATION_CONTEXT_H_
