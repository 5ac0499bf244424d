// The split-mirror partner test: two logical drives split from one mirror,
// compared attribute by attribute under their controller's settings.

#include "schema/split_mirror.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "schema/array_controller.h"
#include "schema/logical_drive.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
using Schema::LogicalDrive;

typedef Common::shared_ptr<Core::Device> Handle;

// Cases call this again for names that the fixture has already set, and rely on the later value
// replacing the earlier one.
void Set(Core::Device& device, const char* name, const std::string& value) {
  device.SetAttribute(Core::Attribute(name, value));
}

// Two RAID 0 halves that are partners, each naming the other's signature.
struct Pair {
  // The constructor arguments give the drives different numbers, 1 and 2, because two drives with
  // the same number are not partners.
  Pair() : first(1, ""), second(2, "") {
    controller = Handle(new Schema::ArrayController("", 32, 128, "1"));
    // Both halves get identical values, so a case can break one rule by changing a single drive.
    for (LogicalDrive* d : {&first, &second}) {
      Set(*d, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
      Set(*d, LD::ATTR_NAME_TOTAL_BLOCKS, "1000");
      Set(*d, LD::ATTR_NAME_STRIPE_SIZE, "128");
      Set(*d, LD::ATTR_NAME_SECTORS, "32");
      Set(*d, LD::ATTR_NAME_ARRAY_ACCELERATOR, "ON");
      Set(*d, LD::ATTR_NAME_DATA_OFFSET, "2048");
    }
    // The signatures must point at each other in both directions; one matching direction is not
    // enough.
    Set(first, LD::ATTR_NAME_SIGNATURE, "AAAA");
    Set(first, LD::ATTR_NAME_SIGNATURE_OTHER, "BBBB");
    Set(second, LD::ATTR_NAME_SIGNATURE, "BBBB");
    Set(second, LD::ATTR_NAME_SIGNATURE_OTHER, "AAAA");
  }
  // Neither controller feature is switched on by the fixture. A case that needs one has to call
  // this or Encryption() itself.
  void NWay() {
    Set(*controller, AC::ATTR_NAME_NWAY_MIRRORING_ENABLED,
        AC::ATTR_VALUE_NWAY_MIRRORING_ENABLED_TRUE);
  }
  void Encryption() {
    Set(*controller, AC::ATTR_NAME_ENCRYPTION_ENABLED,
        AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE);
  }
  // Turns encryption on for one drive and sets five of its progress states to "FALSE". The
  // volatile-keys attribute is left unset, so cases that depend on it must add it.
  void Encrypt(LogicalDrive& drive) {
    Set(drive, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
        LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
    for (const char* name : {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING,
                             LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING}) {
      Set(drive, name, "FALSE");
    }
  }
  // The argument order matters to the reader of the cases: "first" and "second" in their names are
  // the first and last arguments here.
  bool Partners() {
    return LogicalDrive::IsSplitMirrorPartner(first, controller, second);
  }

  LogicalDrive first;
  LogicalDrive second;
  Handle controller;
};

// Every case starts from a valid pair and applies its own change, so a rejection can be traced to
// that change. Drive numbers are compared by value, which is why "01" on the second drive equals 1
// on the first and rejects the pair.
TEST(SplitMirrorTest, EachRuleCanRejectThePair) {
  struct Case {
    const char* name;
    std::function<void(Pair&)> change;
    bool partners;
  } cases[] = {
      {"matching halves", [](Pair&) {}, true},
      {"same drive number",
       [](Pair& p) { Set(p.second, LD::ATTR_NAME_DRIVE_NUMBER, "1"); }, false},
      {"same number, other text",
       [](Pair& p) { Set(p.second, LD::ATTR_NAME_DRIVE_NUMBER, "01"); }, false},
      {"first names another signature",
       [](Pair& p) { Set(p.first, LD::ATTR_NAME_SIGNATURE_OTHER, "CCCC"); }, false},
      {"second names another signature",
       [](Pair& p) { Set(p.second, LD::ATTR_NAME_SIGNATURE_OTHER, "CCCC"); }, false},
      {"first lacks its signature",
       [](Pair& p) { p.first.RemoveAttribute(LD::ATTR_NAME_SIGNATURE); }, false},
      {"two RAID 1 drives, N-way mirroring",
       [](Pair& p) {
         // N-way mirroring does not simply lift the RAID rule: two RAID 1 drives are still
         // refused, though they agree in everything else.
         p.NWay();
         Set(p.first, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
         Set(p.second, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
       },
       false},
      {"RAID 0 and RAID 1 of twice the blocks, N-way",
       [](Pair& p) {
         // With N-way mirroring a RAID 0 half may pair with a mirrored one that counts twice the
         // blocks: 2000 halved is the 1000 of the other drive.
         p.NWay();
         Set(p.second, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
         Set(p.second, LD::ATTR_NAME_TOTAL_BLOCKS, "2000");
       },
       true},
      {"RAID 10 of twice the blocks and RAID 0, N-way",
       [](Pair& p) {
         // The mirrored drive may also be the first one, and RAID 10 counts like RAID 1. The odd
         // size shows the direction of the sum: 2001 / 2 is 1000 in whole numbers and matches,
         // whereas doubling 1000 gives 2000 and would not.
         p.NWay();
         Set(p.first, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_10);
         Set(p.first, LD::ATTR_NAME_TOTAL_BLOCKS, "2001");
       },
       true},
      {"RAID 0 and RAID 1 without N-way",
       [](Pair& p) {
         // The same drives as in the accepted RAID 0 and RAID 1 case, but without the controller
         // setting they are refused.
         Set(p.second, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
         Set(p.second, LD::ATTR_NAME_TOTAL_BLOCKS, "2000");
       },
       false},
      {"RAID 0 and RAID 5, N-way",
       [](Pair& p) {
         // Block counts are equal here, so it is the RAID 5 level that fails.
         p.NWay();
         Set(p.second, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_5);
       },
       false},
      {"sizes differ",
       [](Pair& p) { Set(p.second, LD::ATTR_NAME_TOTAL_BLOCKS, "1001"); }, false},
      {"stripe missing on both",
       [](Pair& p) {
         // Two missing values do not count as equal: a stripe size must be present to match.
         p.first.RemoveAttribute(LD::ATTR_NAME_STRIPE_SIZE);
         p.second.RemoveAttribute(LD::ATTR_NAME_STRIPE_SIZE);
       },
       false},
      {"sectors differ",
       [](Pair& p) { Set(p.second, LD::ATTR_NAME_SECTORS, "63"); }, false},
      {"accelerator differs",
       [](Pair& p) { Set(p.second, LD::ATTR_NAME_ARRAY_ACCELERATOR, "OFF"); }, false},
      {"data offset differs",
       [](Pair& p) { Set(p.second, LD::ATTR_NAME_DATA_OFFSET, "0"); }, false},
      {"encryption states ignored while encryption is disabled",
       [](Pair& p) { p.Encrypt(p.first); }, true},
      {"encryption enabled, neither drive reports encryption",
       [](Pair& p) { p.Encryption(); }, false},
      {"encryption enabled, first off, states differ",
       [](Pair& p) {
         // Both drives report encryption as off, so the differing key-wait state set below is not
         // compared. The case before this one shows that the off value must be reported: leaving
         // it out on both drives rejects the pair.
         p.Encryption();
         for (LogicalDrive* d : {&p.first, &p.second}) {
           Set(*d, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
               LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
         }
         Set(p.first, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, "TRUE");
       },
       true},
      {"encryption enabled, first on, second off",
       [](Pair& p) {
         p.Encryption();
         p.Encrypt(p.first);
         Set(p.second, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
             LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
       },
       false},
      {"both encrypted alike",
       [](Pair& p) {
         // The volatile-keys attribute is missing on both drives and the pair still matches,
         // unlike a stripe size missing on both.
         p.Encryption();
         p.Encrypt(p.first);
         p.Encrypt(p.second);
       },
       true},
      {"both encrypted, rekey state differs",
       [](Pair& p) {
         p.Encryption();
         p.Encrypt(p.first);
         p.Encrypt(p.second);
         // Once both drives are encrypted, one differing progress state is enough to refuse them.
         Set(p.second, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, "TRUE");
       },
       false},
      {"volatile keys on one drive only",
       [](Pair& p) {
         p.Encryption();
         p.Encrypt(p.first);
         p.Encrypt(p.second);
         // A missing value on the first drive and "TRUE" on the second count as different.
         Set(p.second, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE");
       },
       false},
      {"volatile keys alike",
       [](Pair& p) {
         p.Encryption();
         p.Encrypt(p.first);
         p.Encrypt(p.second);
         Set(p.first, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE");
         Set(p.second, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, "TRUE");
       },
       true},
  };
  for (const Case& c : cases) {
    // A new pair for each case keeps the changes of one from leaking into the next.
    Pair pair;
    c.change(pair);
    EXPECT_EQ(pair.Partners(), c.partners) << c.name;
  }
}

// A null controller handle is a valid argument and acts like a controller with both features off.
// The encryption set on just one drive is therefore ignored.
TEST(SplitMirrorTest, NoControllerMeansNoNWayMirroringAndNoEncryption) {
  Pair pair;
  pair.Encrypt(pair.first);
  Handle none;
  EXPECT_TRUE(LogicalDrive::IsSplitMirrorPartner(pair.first, none, pair.second));
  // This change has to follow the first check, since unequal RAID levels are refused without N-way
  // mirroring.
  Set(pair.second, LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_1);
  EXPECT_FALSE(LogicalDrive::IsSplitMirrorPartner(pair.first, none, pair.second));
}

}  // namespace
