#include "common/global_lock.h"

#include <fcntl.h>
#include <pthread.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/held_lock_files.h"

namespace {

TEST(MakeSafeFileName, EscapesEachUnsafeCharacterAsHAndHex) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"AC:PX7", "ACH3APX7"},
      {"", ""},
      {"HAH", "HAH"},  // H itself is kept
      {" \"%*/:;<>?\\|",
       "H20H22H25H2AH2FH3AH3BH3CH3EH3FH5CH7C"},
      {"../../etc/passwd", "..H2F..H2FetcH2Fpasswd"},
      {"a-b_c.d~", "a-b_c.d~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VLKCOMMON::MakeSafeFileName(c.in), c.out) << c.in;
  }
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A scratch directory with one lock name in it and a victim file that a
// planted link may point at.
class GlobalLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk_global_lock_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_lock = m_dir + "/lock.ID";
    m_marker = m_lock + ".locked";
    m_victim = m_dir + "/victim";
    std::ofstream(m_victim) << "precious";
    m_recordsBefore = VLKCOMMON::HeldLockFiles::CountInUse();
    m_umask = ::umask(0);
    ::umask(m_umask);
  }
  void TearDown() override {
    EXPECT_EQ(VLKCOMMON::HeldLockFiles::CountInUse(), m_recordsBefore);
    std::filesystem::remove_all(m_dir);
  }

  std::string m_dir, m_lock, m_marker, m_victim;
  size_t m_recordsBefore = 0;
  mode_t m_umask = 0;
};

TEST_F(GlobalLockTest, HolderMakesEmptyFilesWithDefaultPermissionsAndRemovesThemOnDestruction) {
  {
    VLKCOMMON::GlobalLock lock(m_lock);
    EXPECT_FALSE(Exists(m_lock));  // construction touches nothing
    ASSERT_TRUE(lock.Create(true));
    EXPECT_TRUE(lock.IsOpen() && lock.IsCreator() && lock.IsLocked());
    for (const std::string& path : {m_lock, m_marker}) {
      struct stat info;
      ASSERT_EQ(::lstat(path.c_str(), &info), 0) << path;
      EXPECT_TRUE(S_ISREG(info.st_mode)) << path;
      EXPECT_EQ(info.st_mode & 0777, 0666u & ~m_umask) << path;
      EXPECT_EQ(info.st_size, 0) << path;
    }
    EXPECT_TRUE(lock.Create(true));  // already open: nothing more happens
    EXPECT_EQ(VLKCOMMON::HeldLockFiles::CountInUse(), m_recordsBefore + 1);
  }
  EXPECT_FALSE(Exists(m_lock));
  EXPECT_FALSE(Exists(m_marker));
}

TEST_F(GlobalLockTest, AnExistingLockFileIsLeftAlone) {
  std::ofstream(m_lock) << "held elsewhere";
  {
    VLKCOMMON::GlobalLock lock(m_lock);
    EXPECT_FALSE(lock.Create(true));
    EXPECT_FALSE(lock.IsOpen() || lock.IsCreator() || lock.IsLocked());
  }
  EXPECT_EQ(Read(m_lock), "held elsewhere");
  EXPECT_FALSE(Exists(m_marker));
}

// Planting makes one kind of entry under a name; the lock must neither
// open nor follow it.
enum class Plant { kLinkToVictim, kDanglingLink, kFifo };

void PlantAt(Plant plant, const std::string& path, const std::string& victim) {
  switch (plant) {
    case Plant::kLinkToVictim:
      ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
      break;
    case Plant::kDanglingLink:
      ASSERT_EQ(::symlink((victim + ".absent").c_str(), path.c_str()), 0);
      break;
    case Plant::kFifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
      break;
  }
}

const Plant kPlants[] = {Plant::kLinkToVictim, Plant::kDanglingLink,
                         Plant::kFifo};

TEST_F(GlobalLockTest, PlantedEntryUnderTheLockNameIsRefusedUntouched) {
  for (const Plant plant : kPlants) {
    SCOPED_TRACE(static_cast<int>(plant));
    PlantAt(plant, m_lock, m_victim);
    {
      VLKCOMMON::GlobalLock lock(m_lock);
      EXPECT_FALSE(lock.Create(true));
      EXPECT_FALSE(lock.Open());  // a FIFO would block a plain open
    }
    EXPECT_TRUE(Exists(m_lock));  // not removed either: it is not ours
    EXPECT_FALSE(Exists(m_marker));
    EXPECT_EQ(Read(m_victim), "precious");
    EXPECT_FALSE(Exists(m_victim + ".absent"));
    ::unlink(m_lock.c_str());
  }
}

TEST_F(GlobalLockTest, PlantedEntryUnderTheMarkerNameFailsTheLock) {
  for (const Plant plant : kPlants) {
    SCOPED_TRACE(static_cast<int>(plant));
    PlantAt(plant, m_marker, m_victim);
    {
      VLKCOMMON::GlobalLock lock(m_lock);
      EXPECT_FALSE(lock.Create(true));
      EXPECT_FALSE(lock.IsOpen());
    }
    EXPECT_FALSE(Exists(m_lock));  // the new lock file went again
    EXPECT_TRUE(Exists(m_marker));
    EXPECT_EQ(Read(m_victim), "precious");
    EXPECT_FALSE(Exists(m_victim + ".absent"));
    ::unlink(m_marker.c_str());
  }
}

TEST_F(GlobalLockTest, StaleMarkerWithoutLockFileIsReused) {
  std::ofstream(m_marker) << "stale";
  VLKCOMMON::GlobalLock lock(m_lock);
  ASSERT_TRUE(lock.Create(true));
  EXPECT_EQ(Read(m_marker), "");
}

TEST_F(GlobalLockTest, OpenerNeverCreatesAndLeavesTheFileBehind) {
  {
    VLKCOMMON::GlobalLock opener(m_lock);
    EXPECT_FALSE(opener.Open());
  }
  EXPECT_FALSE(Exists(m_lock));

  std::ofstream(m_lock) << "";
  {
    VLKCOMMON::GlobalLock opener(m_lock);
    ASSERT_TRUE(opener.Open());
    EXPECT_FALSE(opener.IsCreator());
  }
  EXPECT_TRUE(Exists(m_lock));
}

TEST_F(GlobalLockTest, ReleaseSteps) {
  // Unlock drops only the marker; disowning also keeps the lock file.
  {
    VLKCOMMON::GlobalLock lock(m_lock);
    ASSERT_TRUE(lock.Create(true));
    lock.Unlock(false);
    EXPECT_FALSE(Exists(m_marker));
    EXPECT_TRUE(lock.IsCreator());
    lock.Unlock(true);
    EXPECT_FALSE(lock.IsCreator());
  }
  EXPECT_TRUE(Exists(m_lock));
  ::unlink(m_lock.c_str());

  // Close keeps the lock file; Delete of the closed creator removes it.
  {
    VLKCOMMON::GlobalLock lock(m_lock);
    ASSERT_TRUE(lock.Create(true));
    lock.Close();
    EXPECT_FALSE(lock.IsOpen());
    EXPECT_TRUE(Exists(m_lock));
    EXPECT_FALSE(Exists(m_marker));
    lock.Delete(false);
    EXPECT_FALSE(Exists(m_lock));
  }

  // Without withLock there is no marker; Delete(true) removes a file this
  // object only opened.
  {
    VLKCOMMON::GlobalLock lock(m_lock);
    ASSERT_TRUE(lock.Create(false));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(Exists(m_marker));
    lock.Unlock(true);
  }
  {
    VLKCOMMON::GlobalLock opener(m_lock);
    ASSERT_TRUE(opener.Open());
    opener.Delete(true);
  }
  EXPECT_FALSE(Exists(m_lock));
}

TEST_F(GlobalLockTest, TryLockAndLockOfAnOpener) {
  VLKCOMMON::GlobalLock holder(m_lock);
  ASSERT_TRUE(holder.Create(true));
  VLKCOMMON::GlobalLock opener(m_lock);
  EXPECT_FALSE(opener.TryLock());  // not open yet
  ASSERT_TRUE(opener.Open());
  EXPECT_FALSE(opener.TryLock());  // the holder's marker is there

  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    holder.Unlock(false);
  });
  EXPECT_TRUE(opener.Lock());  // waits for the holder's unlock
  release.join();
  EXPECT_TRUE(Exists(m_marker));
  opener.Close();
  EXPECT_FALSE(Exists(m_marker));
  EXPECT_TRUE(Exists(m_lock));
}

// A creator's Delete removes the marker and the lock file, whoever holds
// the marker; an opener whose lock file went still takes a free marker, and
// the next creator reuses it.
TEST_F(GlobalLockTest, ACreatorDeletesBothFilesEvenWhenAnOpenerHoldsTheMarker) {
  {
    auto creator = std::make_unique<VLKCOMMON::GlobalLock>(m_lock);
    ASSERT_TRUE(creator->Create(false));
    VLKCOMMON::GlobalLock opener(m_lock);
    ASSERT_TRUE(opener.Open());
    ASSERT_TRUE(opener.TryLock());
    creator->Delete(false);
    EXPECT_FALSE(Exists(m_lock));
    EXPECT_FALSE(Exists(m_marker));
    VLKCOMMON::GlobalLock third(m_lock);
    EXPECT_TRUE(third.Create(true));
    third.Delete(false);
    creator.reset();
  }
  {
    VLKCOMMON::GlobalLock creator(m_lock);
    ASSERT_TRUE(creator.Create(false));
    VLKCOMMON::GlobalLock opener(m_lock);
    ASSERT_TRUE(opener.Open());
    creator.Delete(false);
    EXPECT_FALSE(Exists(m_lock));
    EXPECT_TRUE(opener.TryLock());  // no marker there: it makes one
    EXPECT_TRUE(Exists(m_marker));
    EXPECT_TRUE(opener.Lock());     // already its own
    VLKCOMMON::GlobalLock next(m_lock);
    ASSERT_TRUE(next.Create(true));  // the marker is no lock of its own
    EXPECT_TRUE(next.IsLocked());
  }
  EXPECT_FALSE(Exists(m_lock));
  EXPECT_FALSE(Exists(m_marker));
}

TEST_F(GlobalLockTest, OfManyProcessesExactlyOneCreates) {
  constexpr int kProcesses = 8;
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  // Each process that lost writes a byte here once it has tried.
  int tried[2];
  ASSERT_EQ(::pipe(tried), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kProcesses; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(go[1]);
      char byte;
      (void)::read(go[0], &byte, 1);  // all start together
      VLKCOMMON::GlobalLock lock(m_lock);
      const bool won = lock.Create(true);
      if (won) {
        // Held until every other process has tried (or, should another one
        // have won too, until the rest have ended).
        ::close(tried[1]);
        int heard = 0;
        char bytes[kProcesses];
        while (heard < kProcesses - 1) {
          const ssize_t count = ::read(tried[0], bytes, sizeof bytes);
          if (count <= 0) break;
          heard += static_cast<int>(count);
        }
      } else {
        (void)::write(tried[1], "x", 1);
        ::close(tried[1]);
      }
      lock.Unlock(true);  // leave the lock file for the parent to see
      ::_exit(won ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(go[0]);
  ::close(tried[1]);
  ::close(go[1]);  // end of file wakes every child
  int winners = 0;
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) ++winners;
  }
  ::close(tried[0]);
  EXPECT_EQ(winners, 1);
  EXPECT_TRUE(Exists(m_lock));
  EXPECT_FALSE(Exists(m_marker));
}

void ReleaseOnSignal(int signalNumber) {
  VLKCOMMON::ReleaseHeldLockFilesAndExit(signalNumber);
}

TEST_F(GlobalLockTest, HandledSignalRemovesEveryFileTheProcessMade) {
  const std::string other = m_dir + "/lock.OTHER";
  const std::string bare = m_dir + "/lock.BARE";
  const std::string foreign = m_dir + "/lock.FOREIGN";
  std::ofstream(foreign) << "";  // another process's lock file

  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGTERM, ReleaseOnSignal);
    VLKCOMMON::GlobalLock first(m_lock), second(other), third(bare);
    VLKCOMMON::GlobalLock opener(foreign);
    const bool ok = first.Create(true) && second.Create(true) &&
                    third.Create(false) && opener.Open() && opener.TryLock();
    (void)::write(ready[1], ok ? "y" : "n", 1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(answer, 'y');
  EXPECT_TRUE(Exists(m_marker) && Exists(other + ".locked") && Exists(bare));

  ASSERT_EQ(::kill(child, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), SIGTERM);

  for (const std::string& gone :
       {m_lock, m_marker, other, other + ".locked", bare, bare + ".locked",
        foreign + ".locked"}) {
    EXPECT_FALSE(Exists(gone)) << gone;
  }
  EXPECT_TRUE(Exists(foreign));  // opened, never owned
}

// A process whose worker thread takes and drops locks without pause while
// its main thread waits, as the tool's executor and main thread do, ended
// by a signal that either thread may take: no signal may strand a file.
TEST_F(GlobalLockTest, NoSignalOnAnyThreadStrandsALockFile) {
#if defined(__SANITIZE_THREAD__)
  // A thousand threaded children under ThreadSanitizer take half an hour;
  // the probe runs in the other builds.
  GTEST_SKIP() << "forks a thousand threaded processes";
#endif
  constexpr int kRuns = 1000;
  const std::string other = m_dir + "/lock.OTHER";
  for (int run = 0; run < kRuns; ++run) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      struct sigaction action = {};
      action.sa_handler = ReleaseOnSignal;
      sigfillset(&action.sa_mask);
      ::sigaction(SIGTERM, &action, nullptr);
      const int go = ready[1];
      std::thread worker([this, &other, go] {
        for (unsigned i = 0;; ++i) {
          VLKCOMMON::GlobalLock first(m_lock);
          VLKCOMMON::GlobalLock second(other);
          // Once a signal is being handled no lock is taken any more; the
          // handler ends the process.
          if (!first.Create(true) || !second.Create(i % 2 == 0)) {
            for (;;) ::pause();
          }
          if (i == 0) (void)::write(go, "y", 1);
          if (i % 3 == 0) first.Unlock(false);
          first.Delete(false);
          // second goes with its destructor
        }
      });
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // Land at a different moment of the cycle on each run.
    std::this_thread::sleep_for(std::chrono::microseconds(run % 97));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << run;
    ASSERT_EQ(WEXITSTATUS(status), SIGTERM) << run;
    for (const std::string& path : {m_lock, m_marker, other, other + ".locked"}) {
      ASSERT_FALSE(Exists(path)) << path << " after run " << run;
    }
  }
}

// Set by the handler below when it finds a lock file of this process that
// the held-lock record no longer lists: one a signal could not remove.
std::atomic<bool> gStranded(false);
const char* gWatchedLock = nullptr;

void CheckRecordOnSignal(int) {
  const int savedErrno = errno;
  struct stat info;
  if (::lstat(gWatchedLock, &info) == 0 &&
      VLKCOMMON::HeldLockFiles::CountInUse() == 0) {
    gStranded = true;
  }
  errno = savedErrno;
}

TEST_F(GlobalLockTest, EveryFileStaysRecordedUntilItIsGone) {
  ASSERT_EQ(m_recordsBefore, 0u);
  gWatchedLock = m_lock.c_str();
  struct sigaction action = {}, previous = {};
  action.sa_handler = CheckRecordOnSignal;
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  // Signals keep arriving while locks are made and deleted; a handler must
  // never run between a file's record going and the file going.
  std::atomic<bool> done(false);
  const pthread_t target = ::pthread_self();
  std::thread sender([&done, target] {
    while (!done) {
      ::pthread_kill(target, SIGUSR1);
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  for (int i = 0; i < 3000 && !gStranded; ++i) {
    VLKCOMMON::GlobalLock lock(m_lock);
    ASSERT_TRUE(lock.Create(true));
    if (i % 2 == 0) lock.Unlock(false);
    lock.Delete(false);
  }
  done = true;
  sender.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_FALSE(gStranded.load());
  EXPECT_FALSE(Exists(m_lock));
}

TEST(HeldLockFiles, RefusesBeyondItsCapacity) {
  std::vector<int> slots;
  for (int slot; (slot = VLKCOMMON::HeldLockFiles::Add("/tmp/qmvlk.x")) >= 0;) {
    slots.push_back(slot);
  }
  EXPECT_EQ(VLKCOMMON::HeldLockFiles::CountInUse(),
            VLKCOMMON::HeldLockFiles::kCapacity);
  VLKCOMMON::GlobalLock lock("/tmp/qmvlk_held_lock_files_full_test");
  EXPECT_FALSE(lock.Create(true));  // no record, so no file
  EXPECT_FALSE(Exists("/tmp/qmvlk_held_lock_files_full_test"));
  for (const int slot : slots) VLKCOMMON::HeldLockFiles::Remove(slot);
  EXPECT_EQ(VLKCOMMON::HeldLockFiles::CountInUse(), 0u);

  const std::string tooLong(PATH_MAX, 'x');
  EXPECT_EQ(VLKCOMMON::HeldLockFiles::Add(tooLong.c_str()), -1);
}

}  // namespace
