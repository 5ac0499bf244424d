// The report library's start-up alone: StorageMod, then DiagnosticMod, so
// the diagnostic operations follow the storage ones in each list.

#include <gtest/gtest.h>

#include "operations/registration/registration_entry_points.h"
#include "operations/registration/tests/registration_test_support.h"

namespace {

using namespace RegistrationTest;

TEST(ReportLibrarySetsTest, StorageThenDiagnostic) {
  Operations::RegisterStorageModOperations();
  Operations::RegisterDiagnosticModOperations();
  TypeLists expected = Empty();
  Append(expected, StorageModResult());
  Append(expected, StepResult(Operations::DiagnosticModSet()));
  EXPECT_EQ(expected, Registered());
}

}  // namespace
