// Runs a check in a fresh process of the test program: the program is
// started anew for the one test (gtest's "threadsafe" death-test style), so
// the check meets the process-wide state a program has when it begins
// (tables not yet filled, nothing registered, no root built), whatever the
// test cases before it in this process did.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace qmvlk_test {

// body's failures fail the test: the fresh process ends with status 1 when
// any check of body failed, 0 otherwise.
inline void InFreshProcess(const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace qmvlk_test
