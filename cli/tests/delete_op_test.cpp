// CDeleteOp on an in-memory tree: a logical drive is deleted only while
// none of its operating-system volumes is in use (the second counts as much
// as the first); a device that offers no deletion is explained by how it is
// listed.
#include <gtest/gtest.h>

#include <string>

#include "cli/targets/delete_op.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/words/cli_error.h"
#include "common/output_stream.h"
#include "core/tests/test_schema.h"

namespace {

using namespace DeviceTree;

struct Outcome {
  std::string printed;
  int runs = 0;
  int code = 0;
};

Outcome DeleteWithVolumes(const char* firstInUse, const char* secondInUse) {
  Handle drive = Make("LD1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", {{"ATTR_NAME_DRIVE_NUMBER", "0"}});
  Common::shared_ptr<TestSchema::TestOperation> remove(
      new TestSchema::TestOperation("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", Core::DeviceOperation::KIND_WRITE,
                                    Core::DeviceOperation::kMaskDefault));
  static_cast<Node&>(*drive).ListOperation(remove);
  Associate(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE",
            Make("V1", "ATTR_VALUE_TYPE_STORAGE_VOLUME", {{"ATTR_NAME_VOLUME_IN_USE", firstInUse}}));
  Associate(drive, "ASSOCIATION_STORAGE_VOLUME_DEVICE",
            Make("V2", "ATTR_VALUE_TYPE_STORAGE_VOLUME", {{"ATTR_NAME_VOLUME_IN_USE", secondInUse}}));
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  CError::m_nErrorCode = 0;
  CDeleteOp deletion(printer);
  Common::shared_ptr<Core::DeviceOperation> operation;
  EXPECT_FALSE(deletion.Perform(drive, operation));
  Outcome outcome;
  outcome.printed = output.size() ? output.getData() : "";
  outcome.runs = remove->runs;
  outcome.code = CError::m_nErrorCode;
  CError::m_nErrorCode = 0;
  return outcome;
}

TEST(DeleteOpTest, AnyVolumeInUseKeepsTheDrive) {
  const char* kTrue = "ATTR_VALUE_VOLUME_IN_USE_TRUE";
  const char* kFalse = "ATTR_VALUE_VOLUME_IN_USE_FALSE";
  for (const auto& [first, second] : {std::pair{kTrue, kFalse}, std::pair{kFalse, kTrue}}) {
    SCOPED_TRACE(std::string(first) + " " + second);
    const Outcome outcome = DeleteWithVolumes(first, second);
    EXPECT_NE(std::string::npos, outcome.printed.find("Error: Has mounted volumes")) << outcome.printed;
    EXPECT_EQ(1, outcome.code);
    EXPECT_EQ(0, outcome.runs);
  }
}

// An array that does not offer its deletion: the error follows the reason
// it is listed under; not listed at all, nothing is printed and the error
// code stays.
TEST(DeleteOpTest, AnArrayThatOffersNoDeletionIsExplainedByItsListing) {
  struct Row {
    const char* reason;  // nullptr: not listed as unavailable
    const char* printed;
    int code;
  };
  const Row rows[] = {
      {nullptr, "", 0},
      {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK", "\nError: Unable to delete array A\n", 1},
      {"ATTR_VALUE_UNAVAILABLE_REASON_CACHE_IS_WRITEBACK",
       "\nError: Unable to delete array A. This array cannot be deleted since it contains\n"
       "       a logical drive that has write-back cache write policy for QMK\n",
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reason ? row.reason : "not listed");
    Handle array = Make("A", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
    if (row.reason) {
      Common::shared_ptr<Core::AttributeSource> listed(new Core::AttributeSource());
      listed->SetAttribute(Core::Attribute("ATTR_NAME_OPERATION_NAME", "OPERATION_WRITE_DELETE_ARRAY"));
      listed->SetAttribute(Core::Attribute("ATTR_NAME_UNAVAILABLE_REASON", row.reason));
      static_cast<Node&>(*array).ListUnavailable(listed);
    }
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CError::m_nErrorCode = 0;
    CDeleteOp deletion(printer);
    Common::shared_ptr<Core::DeviceOperation> operation;
    EXPECT_FALSE(deletion.Perform(array, operation));
    const std::string printed = output.size() ? std::string(output.getData(), output.size()) : "";
    if (*row.printed == '\0')
      EXPECT_EQ("", printed);
    else
      EXPECT_NE(std::string::npos, printed.find(row.printed)) << printed;
    EXPECT_EQ(row.code, CError::m_nErrorCode);
    CError::m_nErrorCode = 0;
  }
}

}  // namespace
