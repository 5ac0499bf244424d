// SEPSupportFilter offers an enclosure-processor setting only to the SEP
// models and firmware that keep it (a Schema::SEP support test such as
// SupportsConfigurationMode); any other SEP is told the operation is not
// applicable. A device that does not call itself a SEP is left to its own
// operation set when onlySeps is set (the reads); otherwise it is refused
// as well (the writes).

#ifndef QMVLK_OPERATIONS_CONFIG_SEP_SUPPORT_FILTER_H_
#define QMVLK_OPERATIONS_CONFIG_SEP_SUPPORT_FILTER_H_

#include "core/filter.h"
#include "schema/sep.h"

namespace Operations {

// Serves as `ReadSEPConfigurationModeFilter` and
// `WriteSetSEPConfigurationModeFilter`.
class SEPSupportFilter : public Core::Filter {
 public:
  using Test = bool (*)(const Schema::SEP&);
  SEPSupportFilter(Test supports, bool onlySeps) : m_supports(supports), m_onlySeps(onlySeps) {}

  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

 private:
  Test m_supports;
  bool m_onlySeps;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_SEP_SUPPORT_FILTER_H_
