#include "operations/framework/change_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/interruption.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace {

using Operations::ChangeRecord;
namespace Ret = Interface::NIMBMod::OperationReturn;

TEST(ChangeRecordTest, UndoesTheLastChangeFirstAndLeavesNoPartialStateWhenAllIsUndone) {
  ChangeRecord change;
  std::vector<std::string> order;
  change.Plan("ld1");
  change.Changed("ctrl", [&] { order.push_back("ctrl"); return true; });
  change.Changed("ld1", [&] { order.push_back("ld1"); return true; });
  Core::OperationReturn result;
  EXPECT_TRUE(change.Fail(result));
  EXPECT_EQ((std::vector<std::string>{"ld1", "ctrl"}), order);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_FALSE(result.HasAttribute(ChangeRecord::kChangedDevices));
  EXPECT_FALSE(result.HasAttribute(ChangeRecord::kUndoFailed));
}

TEST(ChangeRecordTest, TellsWhichDevicesStayedChangedInPlanOrderAndAFailedUndo) {
  ChangeRecord change;
  for (const char* id : {"ld1", "ld2", "ld3", "ld4"}) change.Plan(id);
  change.Changed("ld2");
  change.Changed("ld1", [] { return false; });
  change.Changed("ld3", [] { return true; });
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(change.Fail(result));
  EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED));
  EXPECT_EQ((std::vector<std::string>{"ld1", "ld2"}),
            ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices)));
  EXPECT_EQ((std::vector<std::string>{"ld3", "ld4"}),
            ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kUnchangedDevices)));
  EXPECT_TRUE(result.HasAttributeAndIs(ChangeRecord::kUndoFailed, "true"));
  // The record is spent: a second failure undoes nothing again.
  Core::OperationReturn again;
  EXPECT_TRUE(change.Fail(again));
  EXPECT_FALSE(again.HasAttribute(ChangeRecord::kChangedDevices));
}

}  // namespace

namespace {

TEST(ChangeRecordTest, AStepOfALargerChangePassesWhatStayedChangedAndHowToTheOuterRecord) {
  ChangeRecord outer;
  outer.Plan("ld1");
  outer.Plan("ld2");
  ChangeRecord step;
  step.Changed("ctrl", [] { return true; });
  step.ChangedHow("ld1", ChangeRecord::kHowCachePairBroken);
  step.Changed("ld1", [] { return false; });
  EXPECT_FALSE(step.FailInto(outer));
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_FALSE(outer.Fail(result));
  EXPECT_EQ((std::vector<std::string>{"ld1"}), ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices)));
  EXPECT_EQ((std::vector<std::string>{"ld2"}), ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kUnchangedDevices)));
  EXPECT_EQ(std::string("ld1\t") + ChangeRecord::kHowCachePairBroken, result.GetValueFor(ChangeRecord::kChangedHow));
  EXPECT_TRUE(result.HasAttributeAndIs(ChangeRecord::kUndoFailed, "true"));
}

}  // namespace

namespace {

TEST(ChangeRecordTest, ASettingWhoseWriteBackFailsIsNamedAsThatSettingAndNotAsTheDevicesOwnChange) {
  ChangeRecord outer;
  outer.Plan("ld3");
  {
    ChangeRecord step;
    step.ChangedSetting("ctrl", ChangeRecord::kWhatBootVolumes, [] { return false; });
    step.ChangedSetting("ld3", ChangeRecord::kWhatSignatureBlocks, [] { return true; });
    EXPECT_FALSE(step.FailInto(outer));
  }
  outer.ChangedSetting("ctrl", ChangeRecord::kWhatCacheRatio);
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_FALSE(outer.Fail(result));
  EXPECT_EQ("", result.GetValueFor(ChangeRecord::kChangedDevices));
  EXPECT_EQ((std::vector<std::string>{"ld3"}), ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kUnchangedDevices)));
  EXPECT_EQ(std::string("ctrl\t") + ChangeRecord::kWhatBootVolumes, result.GetValueFor(ChangeRecord::kUnrestoredSettings));
  EXPECT_EQ(std::string("ctrl\t") + ChangeRecord::kWhatCacheRatio, result.GetValueFor(ChangeRecord::kChangedSettings));
  EXPECT_TRUE(result.HasAttributeAndIs(ChangeRecord::kUndoFailed, "true"));
}

TEST(ChangeRecordTest, AbandoningUndoesEveryRecordAliveTheLatestFirstAndTellsWhatEarlierRecordsCompleted) {
  {
    ChangeRecord done;
    done.Changed("ld1");
    done.ChangedSetting("ctrl", ChangeRecord::kWhatBootVolumes, [] { return true; });
  }
  std::vector<std::string> order;
  ChangeRecord outer;
  outer.Plan("ld2");
  outer.Plan("ld4");
  outer.Changed("ld2", [&] { order.push_back("ld2"); return true; });
  ChangeRecord inner;
  inner.ChangedHow("ctrl2", ChangeRecord::kHowPaused, [&] { order.push_back("ctrl2"); return true; });
  inner.Changed("ld3", [&] { order.push_back("ld3"); return false; });
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  EXPECT_FALSE(ChangeRecord::AbandonAll(result));
  EXPECT_EQ((std::vector<std::string>{"ld3", "ctrl2", "ld2"}), order);
  EXPECT_FALSE(result.IsSuccess());
  // The completed changes are the process's: only this test's devices are
  // looked at, whatever tests ran before it.
  std::vector<std::string> changed;
  for (const std::string& id : ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices)))
    if (id.rfind("ld", 0) == 0 || id.rfind("ctrl", 0) == 0) changed.push_back(id);
  EXPECT_EQ((std::vector<std::string>{"ld1", "ld3"}), changed);
  EXPECT_EQ(std::string("ctrl\t") + ChangeRecord::kWhatBootVolumes, result.GetValueFor(ChangeRecord::kChangedSettings));
  EXPECT_EQ((std::vector<std::string>{"ctrl2", "ld2"}),
            ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kRestoredDevices)));
  EXPECT_EQ((std::vector<std::string>{"ctrl2", "ld2", "ld4"}),
            ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kUnchangedDevices)));
  // Every record is spent: nothing is undone twice.
  Core::OperationReturn again;
  ChangeRecord::AbandonAll(again);
  EXPECT_EQ((std::vector<std::string>{"ld3", "ctrl2", "ld2"}), order);
}

// A device changed by the writes to come is changed once the controller
// took one, left as it was while it took none, and not told by this record
// where a record made later tells the change (its undo writes are no
// change of this one).
TEST(ChangeRecordTest, ADeviceChangedByWritesIsToldByWhetherTheControllerTookOne) {
  const struct Case {
    const char* id;
    bool taken;
    bool laterRecord;
    const char* toldIn;  // the attribute that names the device, or null
  } cases[] = {
      {"byWritesTaken", true, false, ChangeRecord::kChangedDevices},
      {"byWritesNone", false, false, ChangeRecord::kUnchangedDevices},
      {"byWritesTold", true, true, nullptr},
  };
  const auto names = [](const Core::OperationReturn& result, const char* attribute, const std::string& id) {
    const std::vector<std::string> ids = ChangeRecord::Ids(result.GetValueFor(attribute));
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ChangeRecord write;
    write.ChangedByWrites(c.id);
    std::optional<ChangeRecord> own;
    if (c.laterRecord) own.emplace();
    if (c.taken) Common::Interruption::NoteWriteTaken();
    if (own) own->Changed("ownChange", [] { return true; });
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    ChangeRecord::AbandonAll(result);
    for (const char* attribute : {ChangeRecord::kChangedDevices, ChangeRecord::kUnchangedDevices})
      EXPECT_EQ(c.toldIn != nullptr && std::string(attribute) == c.toldIn, names(result, attribute, c.id)) << attribute;
  }
}

// A write of its own outside any change: once it is done, the device stays
// told as changed when the controller took a write, and nothing is told of
// it when it took none; inside a change under way it records nothing of
// its own (the change tells it). A completed change also lets a signal be
// handed over rather than end the run at once.
TEST(ChangeRecordTest, AnOwnWriteOnceDoneIsToldByWhetherTheControllerTookIt) {
  const struct Case {
    const char* id;
    bool taken;
    bool inChange;
    bool told;
  } cases[] = {
      {"ownWriteNone", false, false, false},
      {"ownWriteInChange", true, true, false},
      {"ownWriteTaken", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    {
      std::optional<ChangeRecord> change;
      if (c.inChange) change.emplace();
      const Operations::OwnWrite write(c.id);
      if (c.taken) Common::Interruption::NoteWriteTaken();
      if (change) change->Settle();
    }
    Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
    ChangeRecord::AbandonAll(result);
    const std::vector<std::string> changed = ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kChangedDevices));
    const std::vector<std::string> left = ChangeRecord::Ids(result.GetValueFor(ChangeRecord::kUnchangedDevices));
    EXPECT_EQ(c.told, std::find(changed.begin(), changed.end(), c.id) != changed.end());
    EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), c.id));
    if (c.told) {
      EXPECT_TRUE(Common::Interruption::ChangesMade());
    }
  }
}

}  // namespace
