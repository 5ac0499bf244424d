// Every value "modify" lists on actions-lab.json is one it takes, and no message
// names an attribute constant.
#include "cli/tests/modify_values_sweep.h"

namespace modify_values {

INSTANTIATE_TEST_SUITE_P(Keywords, ModifyValuesSweepTest, ::testing::ValuesIn(SweepSlicesOf("actions-lab.json")), SliceName);

}  // namespace modify_values
