/*
 * Tests the lock files that keep two processes from taking one controller at the same time. The
 * key comes from the device's unique id; taking a lock creates a file named by prefix and key with
 * a ".locked" marker beside it, and a process-wide map records the locks by key. The fixture moves
 * the prefix into a scratch directory, so the entries there show which locks exist. Forked
 * children play the other process and report through pipes or their exit status.
 */
#include "core/controller_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/global_lock.h"
#include "common/held_lock_files.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"

// Counts the allocations and frees made while gCountingHeap is set, to show
// that the release a signal handler runs touches no heap.
namespace {
// Counting starts switched off because the operators below serve the whole test program, gtest
// included.
std::atomic<bool> gCountingHeap(false);
std::atomic<int> gHeapCalls(0);
void NoteHeapCall() {
  if (gCountingHeap.load()) ++gHeapCalls;
}
}  // namespace

// The pair allocates with malloc and frees with free; g++ sees free applied
// to what operator new returned and warns of a mismatch that is none.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  NoteHeapCall();
  // malloc(0) may return null, which would look like exhausted memory here, so a request for zero
  // bytes asks for one.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  // Deleting a null pointer does no heap work and is not counted.
  if (p != nullptr) NoteHeapCall();
  std::free(p);
}
// The compiler may choose this sized form; passing it on to the plain one counts it once.
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

// A controller as far as locking cares: a device with a unique id.
class TestController
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      TestController> {
 public:
  // The locks are not named after this: their key comes from the UNIQUE_ID attribute set in
  // Controller, so devices that all answer "test" here still get separate files.
  std::string MakeUniqueId() const override { return "test"; }
  Core::OperationReturn Accept(Core::VisitorDevice*) override {
    return Core::OperationReturn(Interface::NIMBMod::OperationReturn::
                                     ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE);
  }
};

// A null id leaves the attribute unset, while "" sets it to empty text. Both forms are needed to
// show that they lead to the same lock.
Common::shared_ptr<Core::Device> Controller(const char* uniqueId) {
  Common::shared_ptr<Core::Device> device(new TestController());
  if (uniqueId != nullptr) {
    device->SetAttribute(Core::Attribute(
        Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, uniqueId));
  }
  return device;
}

bool Exists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a symbolic link counts as present even if its target is
  // missing.
  return ::lstat(path.c_str(), &info) == 0;
}

// Subdirectories are not entered. A held lock accounts for two entries, the lock file and its
// marker.
size_t EntriesIn(const std::string& dir) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++count;
  }
  return count;
}

// Points the lock prefix into a scratch directory of the test's own, so
// parallel runs never meet in /tmp.
class ControllerLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/qmvlk_controller_lock_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
    // The prefix is a global that outlives the test, so its old value is kept for TearDown.
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = m_dir + "/qmvlk.lock.";
  }
  void TearDown() override {
    // The record of held locks also outlives the test. Releasing comes first, while the directory
    // still exists, so that no lock is carried into the next test.
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
    std::filesystem::remove_all(m_dir);
  }

  // Takes the escaped key, not the unique id, and builds the name without the code under test, so
  // that expected names are independent of it.
  std::string LockFile(const std::string& key) const {
    return m_dir + "/qmvlk.lock." + key;
  }

  std::string m_dir;
  std::string m_savedPrefix;
};

TEST_F(ControllerLockTest, NamesFollowTheEscapedUniqueId) {
  const Common::shared_ptr<Core::Device> controller = Controller("AC:PX7");
  // A colon becomes H followed by its two-digit hexadecimal code, 3A, so "AC:PX7" turns into
  // "ACH3APX7".
  EXPECT_EQ(VLKCOMMON::GetControllerLockKey(controller), "ACH3APX7");
  EXPECT_EQ(VLKCOMMON::GetControllerLockFileName(controller),
            LockFile("ACH3APX7"));
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(controller));
  EXPECT_TRUE(Exists(LockFile("ACH3APX7")));
  EXPECT_TRUE(Exists(LockFile("ACH3APX7.locked")));

  // Slashes never lead into a subdirectory: still one file in the folder.
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(Controller("../x/y:z")));
  // The slash has code 2F and is escaped the same way, while the dots stay. Without a slash the
  // leading dots cannot climb out of the directory.
  EXPECT_TRUE(Exists(LockFile("..H2FxH2FyH3Az")));
  // Two locks with two files each.
  EXPECT_EQ(EntriesIn(m_dir), 4u);
}

TEST_F(ControllerLockTest, AcquiringTwiceIsReleasedOnce) {
  const Common::shared_ptr<Core::Device> controller = Controller("AC:1");
  const std::string lock = LockFile("ACH3A1");
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(controller));
  // The marker is removed by hand so that a second acquire that did the work again would give
  // itself away by recreating it.
  ASSERT_EQ(::unlink((lock + ".locked").c_str()), 0);
  EXPECT_TRUE(VLKCOMMON::AcquireControllerLock(controller));
  EXPECT_FALSE(Exists(lock + ".locked"));  // the second call touched nothing
  EXPECT_TRUE(VLKCOMMON::HoldsControllerLock(controller));
  EXPECT_FALSE(VLKCOMMON::IsControllerLockedElsewhere(controller));

  // Acquires are not counted: one release ends the lock however often it was taken.
  VLKCOMMON::ReleaseControllerLock(controller);
  EXPECT_FALSE(Exists(lock));
  EXPECT_FALSE(VLKCOMMON::HoldsControllerLock(controller));
  VLKCOMMON::ReleaseControllerLock(controller);  // nothing left to release
}

TEST_F(ControllerLockTest, DevicesWithOneUniqueIdShareTheLock) {
  const Common::shared_ptr<Core::Device> first = Controller("AC:2");
  const Common::shared_ptr<Core::Device> second = Controller("AC:2");
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(first));
  EXPECT_TRUE(VLKCOMMON::HoldsControllerLock(second));
  EXPECT_FALSE(VLKCOMMON::IsControllerLockedElsewhere(second));
  // Holding is recorded by key and not by device object, so releasing through the second device
  // also ends what the first one took.
  VLKCOMMON::ReleaseControllerLock(second);
  EXPECT_FALSE(VLKCOMMON::HoldsControllerLock(first));
  EXPECT_FALSE(Exists(LockFile("ACH3A2")));
}

TEST_F(ControllerLockTest, EmptyPointerIsNeverLocked) {
  const Common::shared_ptr<Core::Device> none;
  EXPECT_FALSE(VLKCOMMON::AcquireControllerLock(none));
  EXPECT_FALSE(VLKCOMMON::HoldsControllerLock(none));
  EXPECT_FALSE(VLKCOMMON::IsControllerLockedElsewhere(none));
  VLKCOMMON::ReleaseControllerLock(none);
  // A null device has no file name at all, whereas a device without an id gets the bare prefix as
  // its name.
  EXPECT_EQ(VLKCOMMON::GetControllerLockFileName(none), "");
  EXPECT_EQ(EntriesIn(m_dir), 0u);
}

TEST_F(ControllerLockTest, DevicesWithoutAnIdShareThePrefixFile) {
  const Common::shared_ptr<Core::Device> unnamed = Controller(nullptr);
  const Common::shared_ptr<Core::Device> blank = Controller("");
  const std::string lock = LockFile("");
  EXPECT_EQ(VLKCOMMON::GetControllerLockFileName(unnamed), lock);
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(unnamed));
  EXPECT_TRUE(Exists(lock));
  EXPECT_TRUE(Exists(lock + ".locked"));
  // A missing id and a blank one both give the empty key, so either device sees and shares the
  // lock of the other.
  EXPECT_TRUE(VLKCOMMON::HoldsControllerLock(blank));
  EXPECT_TRUE(VLKCOMMON::AcquireControllerLock(blank));

  // The key recorded for the lock (empty) releases it.
  VLKCOMMON::ReleaseControllerLockByKey(VLKCOMMON::GetControllerLockKey(blank));
  EXPECT_FALSE(VLKCOMMON::HoldsControllerLock(unnamed));
  EXPECT_EQ(EntriesIn(m_dir), 0u);
}

TEST_F(ControllerLockTest, LockFileOfAnotherProcessRefusesAndStays) {
  const Common::shared_ptr<Core::Device> controller = Controller("AC:3");
  const std::string lock = LockFile("ACH3A3");
  // A file put there directly is, to the lock code, the same as one left by another process. The
  // temporary stream closes at the end of the statement, so the text is on disk before the
  // acquire.
  std::ofstream(lock) << "theirs";

  EXPECT_FALSE(VLKCOMMON::AcquireControllerLock(controller));
  EXPECT_FALSE(VLKCOMMON::HoldsControllerLock(controller));
  EXPECT_TRUE(VLKCOMMON::IsControllerLockedElsewhere(controller));
  // Neither release may delete the file, because this process did not create it.
  VLKCOMMON::ReleaseControllerLock(controller);
  VLKCOMMON::ReleaseAllControllerLocks();

  std::ifstream in(lock);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "theirs");
  // The marker is written only with a lock that was really taken.
  EXPECT_FALSE(Exists(lock + ".locked"));
  // The failed attempt leaves its (empty) entry behind.
  EXPECT_TRUE(VLKCOMMON::gControllerLockInstances.find("ACH3A3") !=
              VLKCOMMON::gControllerLockInstances.end());
}

TEST_F(ControllerLockTest, PlantedLinkIsRefusedWithoutTouchingItsTarget) {
  const std::string victim = m_dir + "/victim";
  std::ofstream(victim) << "precious";
  const std::string lock = LockFile("ACH3A4");
  // The lock name now leads to the victim; opening it for writing through the link would reach
  // that file.
  ASSERT_EQ(::symlink(victim.c_str(), lock.c_str()), 0);

  const Common::shared_ptr<Core::Device> controller = Controller("AC:4");
  EXPECT_FALSE(VLKCOMMON::AcquireControllerLock(controller));
  // Refused, yet not reported as locked elsewhere: a false answer here is no promise that an
  // acquire will succeed.
  EXPECT_FALSE(VLKCOMMON::IsControllerLockedElsewhere(controller));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_FALSE(Exists(lock + ".locked"));
}

TEST_F(ControllerLockTest, ReleaseOfAControllerNeverAcquiredAddsNoEntry) {
  // Earlier tests may have left entries in the map, so the size is compared with this starting
  // value and not with zero.
  const size_t before = VLKCOMMON::gControllerLockInstances.size();
  // Looking the key up with the map's index operator would insert an empty entry; the unchanged
  // size shows that a release does not.
  VLKCOMMON::ReleaseControllerLock(Controller("AC:never"));
  EXPECT_EQ(VLKCOMMON::gControllerLockInstances.size(), before);
}

TEST_F(ControllerLockTest, ReleaseAllRemovesEveryFileThisProcessMade) {
  VLKCOMMON::ReleaseAllControllerLocks();  // nothing held: nothing happens
  for (const char* id : {"AC:a", "AC:b", "AC:c"}) {
    ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(Controller(id)));
  }
  // Three locks with two files each.
  EXPECT_EQ(EntriesIn(m_dir), 6u);
  VLKCOMMON::ReleaseAllControllerLocks();
  EXPECT_EQ(EntriesIn(m_dir), 0u);
  // Entries may remain in the map after a release, so the test checks that each one is empty
  // instead of expecting an empty map.
  for (auto it = VLKCOMMON::gControllerLockInstances.begin();
       it != VLKCOMMON::gControllerLockInstances.end(); ++it) {
    EXPECT_FALSE(it->second) << it->first;
  }
}

TEST_F(ControllerLockTest, ReleaseAllNeitherAllocatesNorFrees) {
  for (const char* id : {"AC:h1", "AC:h2"}) {
    ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(Controller(id)));
  }
  // The locks are taken before counting begins, and only the release may stand between the two
  // switches: building a device or a string there would be counted too.
  gHeapCalls = 0;
  gCountingHeap = true;
  VLKCOMMON::ReleaseAllControllerLocks();
  gCountingHeap = false;
  EXPECT_EQ(gHeapCalls.load(), 0);
  EXPECT_EQ(EntriesIn(m_dir), 0u);
  EXPECT_FALSE(VLKCOMMON::HoldsControllerLock(Controller("AC:h1")));

  // The released objects never touch the files again, even when another
  // process has made them anew by the time they are deleted.
  const std::string lock = LockFile("ACH3Ah1");
  std::ofstream(lock) << "theirs";
  std::ofstream(lock + ".locked") << "";
  // Another lock is taken and released to run the ordinary paths once more; the remade files of
  // AC:h1 must survive both.
  EXPECT_TRUE(VLKCOMMON::AcquireControllerLock(Controller("AC:h3")));
  VLKCOMMON::ReleaseControllerLock(Controller("AC:h3"));
  EXPECT_TRUE(Exists(lock) && Exists(lock + ".locked"));
}

TEST_F(ControllerLockTest, StaleMarkerAloneDoesNotBlock) {
  // Only the marker exists here, without a lock file beside it. The lock file decides, so the
  // acquire goes through.
  std::ofstream(LockFile("ACH3A5.locked")) << "left over";
  EXPECT_TRUE(VLKCOMMON::AcquireControllerLock(Controller("AC:5")));
}

// A lock file that this process cannot open for update is not reported as
// locked elsewhere; taking the lock still fails on it.
TEST_F(ControllerLockTest, ALockFileThatDoesNotOpenIsNotLockedElsewhereButStillRefuses) {
  const Common::shared_ptr<Core::Device> controller = Controller("AC:8");
  const std::string file = VLKCOMMON::GetControllerLockFileName(controller);
  std::ofstream(file) << "";
  ASSERT_EQ(::chmod(file.c_str(), 0), 0);
  // mkdtemp creates the directory for its owner alone. Without this the child, once it has changed
  // user, could not even reach the file, and the test would not be about the file's own mode.
  ASSERT_EQ(::chmod(m_dir.c_str(), 0755), 0);
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  // The check runs in a child because dropping root cannot be undone, and the parent still has to
  // clean up the directory.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The group is changed before the user, since a process that has given up root may no longer
  // change its group. The child leaves through _exit so that it does not run the rest of the test
  // program a second time.
  if (child == 0) {
    // Root opens any file: the check runs as a user without that power.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    // Confirms that the file really refuses to open; otherwise the answer about the lock would
    // prove nothing, and the child reports "o".
    const bool opens = ::open(file.c_str(), O_RDWR) >= 0;
    const bool locked = VLKCOMMON::IsControllerLockedElsewhere(controller);
    (void)::write(answer[1], opens ? "o" : locked ? "y" : "n", 1);
    ::_exit(0);
  }
  char result = 0;
  EXPECT_EQ(::read(answer[0], &result, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(answer[0]);
  ::close(answer[1]);
  EXPECT_EQ(result, 'n') << "o: the file opened after all; y: reported as locked elsewhere";
  // The parent may be root and able to open the file, but its mere existence is enough to refuse
  // the lock.
  EXPECT_FALSE(VLKCOMMON::AcquireControllerLock(controller));
}

TEST_F(ControllerLockTest, LockMadeUnderAnotherPrefixIsReplaced) {
  const Common::shared_ptr<Core::Device> controller = Controller("AC:6");
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(controller));
  const std::string oldLock = LockFile("ACH3A6");
  // The prefix changes while the lock is held, so the same key now stands for a different file
  // name.
  VLKCOMMON::gLockFilePrefix = m_dir + "/other.";
  // The recorded lock no longer fits the new name, so this call does not return early as a
  // repeated acquire would: it removes the old file and makes the new one.
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(controller));
  EXPECT_FALSE(Exists(oldLock));
  EXPECT_TRUE(Exists(m_dir + "/other.ACH3A6"));
}

TEST_F(ControllerLockTest, SecondProcessIsRefusedUntilTheFirstReleases) {
  // Two pipes put the processes in order: ready tells the parent that the child has tried the
  // lock, and done keeps the child holding it until the parent has made its checks.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool held = VLKCOMMON::AcquireControllerLock(Controller("AC:7"));
    (void)::write(ready[1], held ? "y" : "n", 1);
    char byte;
    (void)::read(done[0], &byte, 1);
    // An explicit release is needed, because _exit skips the static destructors that would
    // otherwise remove the files.
    VLKCOMMON::ReleaseAllControllerLocks();
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');

  const Common::shared_ptr<Core::Device> controller = Controller("AC:7");
  EXPECT_TRUE(VLKCOMMON::IsControllerLockedElsewhere(controller));
  EXPECT_FALSE(VLKCOMMON::AcquireControllerLock(controller));
  // The refused attempt must leave the child's lock file in place.
  EXPECT_TRUE(Exists(VLKCOMMON::GetControllerLockFileName(controller)));

  (void)::write(done[1], "x", 1);
  int status = 0;
  // Waiting for the child to end guarantees that its release is complete before the lock is tried
  // again below.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

  EXPECT_FALSE(VLKCOMMON::IsControllerLockedElsewhere(controller));
  EXPECT_TRUE(VLKCOMMON::AcquireControllerLock(controller));
}

TEST_F(ControllerLockTest, NormalExitRemovesLocksStillHeld) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const bool held = VLKCOMMON::AcquireControllerLock(Controller("AC:8"));
    // Unlike the other children, this one ends through std::exit, because the clean-up at static
    // destruction is what is being tested. The exit code tells the parent whether the lock was
    // held at all.
    std::exit(held ? 0 : 1);  // static destructors run, no release called
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The fixture's TearDown has not run yet in the parent, so an empty directory can only be the
  // work of the child's exit.
  EXPECT_EQ(EntriesIn(m_dir), 0u);
}

// The command line's clean-up: release, then end at once.
void ReleaseOnSignal(int signalNumber) {
  // A signal can arrive in the middle of a heap operation, so the release called here must not
  // allocate or free, which ReleaseAllNeitherAllocatesNorFrees checks.
  VLKCOMMON::ReleaseAllControllerLocks();
  ::_exit(signalNumber);
}

TEST_F(ControllerLockTest, HandledSignalRemovesEveryHeldLockFile) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGTERM, ReleaseOnSignal);
    bool held = true;
    for (const char* id : {"AC:s1", "AC:s2", "AC:s3"}) {
      // The acquire stands before the &&, so a lock that fails does not keep the remaining ones
      // from being tried.
      held = VLKCOMMON::AcquireControllerLock(Controller(id)) && held;
    }
    (void)::write(ready[1], held ? "y" : "n", 1);
    // pause returns after a handled signal, so the loop keeps the child waiting until the handler
    // ends it.
    for (;;) ::pause();
  }
  char answer = 0;
  // SIGTERM may be sent only after this byte has come; earlier, the child might not yet have its
  // handler or its locks.
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(answer, 'y');
  EXPECT_EQ(EntriesIn(m_dir), 6u);

  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The handler ends the child through _exit, so the child counts as having exited with SIGTERM as
  // its code, not as killed by the signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), SIGTERM);
  EXPECT_EQ(EntriesIn(m_dir), 0u);
}

}  // namespace
