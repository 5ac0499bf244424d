// Every value "modify" lists on controller-settings.json is one it takes, and no message
// names an attribute constant.
#include "cli/tests/modify_values_sweep.h"

namespace modify_values {

INSTANTIATE_TEST_SUITE_P(Keywords, ModifyValuesSweepTest, ::testing::ValuesIn(SweepSlicesOf("controller-settings.json")), SliceName);

}  // namespace modify_values
