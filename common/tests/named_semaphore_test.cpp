#include "common/named_semaphore.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/tests/blocked_thread.h"

namespace {

namespace sync = Common::Synchronization;
using sync::Mutex;

// Hands out semaphore names private to this test process and removes every
// semaphore they may have left in /dev/shm.
class NamedSemaphoreTest : public ::testing::Test {
 protected:
  ~NamedSemaphoreTest() override {
    for (const std::string& name : m_names) sem_unlink(name.c_str());
  }

  // A name without the leading slash, e.g. "qmvlk_test.1234.lock".
  std::string Name(const std::string& tag) {
    std::string name =
        "qmvlk_test." + std::to_string(getpid()) + "." + tag;
    m_names.push_back("/" + name);
    return name;
  }

  static bool Present(const std::string& name) {
    struct stat st;
    const std::string bare = name[0] == '/' ? name.substr(1) : name;
    return stat(("/dev/shm/sem." + bare).c_str(), &st) == 0;
  }

  static int Value(const std::string& name) {
    sem_t* sem = sync::OpenSemaphore(name.c_str());
    int value = -1;
    sem_getvalue(sem, &value);
    sem_close(sem);
    return value;
  }

 private:
  std::vector<std::string> m_names;
};

// Runs body in a child process and returns its exit status (or -1).
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST_F(NamedSemaphoreTest, MutexHoldsByCreatingAndReleasesByRemoving) {
  const std::string name = Name("lock");
  Mutex mutex(name);
  EXPECT_EQ(Mutex::kFree, mutex.getState());
  EXPECT_FALSE(Present(name)) << "construction touches no semaphore";

  EXPECT_TRUE(mutex.tryLock());
  EXPECT_EQ(Mutex::kHeld, mutex.getState());
  EXPECT_TRUE(Present(name));

  // A held lock answers again without opening the semaphore: removed behind
  // its back, it is not created anew.
  sem_unlink(("/" + name).c_str());
  EXPECT_TRUE(mutex.tryLock());
  EXPECT_FALSE(Present(name));

  ASSERT_TRUE(mutex.tryLock());
  EXPECT_TRUE(mutex.unlock());
  EXPECT_EQ(Mutex::kFree, mutex.getState());
  EXPECT_TRUE(mutex.unlock()) << "unlock of a free lock";

  EXPECT_TRUE(mutex.tryLock());
  EXPECT_TRUE(Present(name));
  EXPECT_TRUE(mutex.unlock());
  EXPECT_FALSE(Present(name));
}

TEST_F(NamedSemaphoreTest, SecondHolderIsBusyUntilFirstReleases) {
  const std::string name = Name("shared");
  Mutex first(name);
  Mutex second("/" + name);  // the slash makes no difference
  ASSERT_TRUE(first.tryLock());

  EXPECT_FALSE(second.tryLock());
  EXPECT_EQ(Mutex::kBusy, second.getState());
  EXPECT_FALSE(second.unlock()) << "a busy lock is not ours to release";
  EXPECT_TRUE(Present(name));
  EXPECT_FALSE(second.tryLock());

  EXPECT_TRUE(first.unlock());
  EXPECT_TRUE(second.tryLock());
  EXPECT_EQ(Mutex::kHeld, second.getState());
  EXPECT_FALSE(first.tryLock());
}

TEST_F(NamedSemaphoreTest, DestructionReleasesTheLock) {
  const std::string name = Name("scoped");
  {
    Mutex mutex(name);
    ASSERT_TRUE(mutex.tryLock());
  }
  EXPECT_FALSE(Present(name));
  {
    Mutex holder(name);
    ASSERT_TRUE(holder.tryLock());
    {
      Mutex busy(name);
      EXPECT_FALSE(busy.tryLock());
    }
    EXPECT_TRUE(Present(name)) << "a busy object leaves the holder's lock";
  }
}

TEST_F(NamedSemaphoreTest, LockIsSharedBetweenProcesses) {
  const std::string name = Name("process");
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(0, pipe(toChild));
  ASSERT_EQ(0, pipe(toParent));

  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Child: wait until the parent holds the lock, try it, report, wait
    // until the parent has released it, try again.
    close(toChild[1]);
    close(toParent[0]);
    char c = 0;
    int code = 0;
    Mutex mutex(name);
    if (read(toChild[0], &c, 1) != 1) _exit(10);
    if (mutex.tryLock()) code |= 1;
    if (mutex.getState() != Mutex::kBusy) code |= 2;
    if (write(toParent[1], "b", 1) != 1) _exit(11);
    if (read(toChild[0], &c, 1) != 1) _exit(12);
    if (!mutex.tryLock()) code |= 4;
    if (!mutex.unlock()) code |= 8;
    _exit(code);
  }

  Mutex mutex(name);
  ASSERT_TRUE(mutex.tryLock());
  char c = 0;
  ASSERT_EQ(1, write(toChild[1], "h", 1));
  ASSERT_EQ(1, read(toParent[0], &c, 1));
  EXPECT_TRUE(mutex.unlock());
  ASSERT_EQ(1, write(toChild[1], "r", 1));

  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status))
      << "bit 1: child got a held lock; 2: not busy; 4: child could not take "
         "the released lock; 8: child could not release it";
  EXPECT_FALSE(Present(name));
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST_F(NamedSemaphoreTest, ExistsCreatesAndReportsWhatWasThere) {
  const std::string name = Name("exists");
  EXPECT_FALSE(sync::SemaphoreExists(name.c_str()));
  EXPECT_TRUE(Present(name)) << "the exclusive creation stays";
  EXPECT_TRUE(sync::SemaphoreExists(("/" + name).c_str()));

  const std::string other = Name("open");
  bool existed = true;
  sem_t* sem = sync::OpenOrCreateSemaphore(other.c_str(), existed);
  ASSERT_NE(SEM_FAILED, sem);
  EXPECT_FALSE(existed);
  sem_close(sem);
  sem = sync::OpenOrCreateSemaphore(other.c_str(), existed);
  ASSERT_NE(SEM_FAILED, sem);
  EXPECT_TRUE(existed);
  sem_close(sem);
}

TEST_F(NamedSemaphoreTest, PostWaitAndRemove) {
  const std::string name = Name("post");
  EXPECT_EQ(0, sync::PostSemaphore(name.c_str()));
  EXPECT_EQ(0, sync::PostSemaphore(("/" + name).c_str()));
  EXPECT_EQ(2, Value(name));
  EXPECT_EQ(0, sync::WaitSemaphore(name.c_str()));
  EXPECT_EQ(1, Value(name));

  EXPECT_EQ(0, sync::RemoveSemaphore(name.c_str()));
  EXPECT_FALSE(Present(name));
  EXPECT_TRUE(sync::DeleteSemaphore(name.c_str()));
  EXPECT_FALSE(Present(name));
}

TEST_F(NamedSemaphoreTest, WaitFreshIgnoresEarlierPosts) {
  const std::string name = Name("fresh");
  sync::PostSemaphore(name.c_str());
  sync::PostSemaphore(name.c_str());
  // While the waiter runs, this thread reads and posts through a handle
  // opened before it: glibc's table of open semaphores is not touched from
  // two threads at once.
  sem_t* sem = sync::OpenSemaphore(name.c_str());
  ASSERT_NE(SEM_FAILED, sem);
  const auto value = [sem] {
    int v = -1;
    sem_getvalue(sem, &v);
    return v;
  };
  std::atomic<bool> returned{false};
  std::atomic<pid_t> waiterId{0};
  int result = -2;
  std::thread waiter([&] {
    waiterId = ::gettid();
    result = sync::WaitSemaphoreFresh(name.c_str());
    returned = true;
  });
  // Once the old posts are drained and the waiter is seen asleep, it must
  // not have returned on one of them.
  qmvlk_test::WaitUntil(
      [&] { return returned.load() || (value() == 0 && qmvlk_test::WaitsOnAFutex(waiterId.load())); });
  EXPECT_FALSE(returned.load());
  EXPECT_EQ(0, value());
  sem_post(sem);
  waiter.join();
  sem_close(sem);
  EXPECT_EQ(0, result);
  EXPECT_EQ(0, Value(name));
}

TEST_F(NamedSemaphoreTest, UnopenableNamesFail) {
  // A slash inside the name cannot name a semaphore.
  const std::string bad = Name("dir") + "/lock";
  EXPECT_EQ(SEM_FAILED, sync::OpenSemaphore(nullptr));
  EXPECT_EQ(SEM_FAILED, sync::OpenSemaphore(bad.c_str()));
  struct Case {
    const char* what;
    std::function<int(const char*)> call;
  };
  const std::vector<Case> cases = {
      {"WaitSemaphore", sync::WaitSemaphore},
      {"WaitSemaphoreFresh", sync::WaitSemaphoreFresh},
      {"PostSemaphore", sync::PostSemaphore},
      {"RemoveSemaphore", sync::RemoveSemaphore},
  };
  for (const Case& c : cases) EXPECT_EQ(-1, c.call(bad.c_str())) << c.what;
  EXPECT_TRUE(sync::DeleteSemaphore(bad.c_str()));

  // Any failed creation counts as "exists", so the lock reads as busy.
  EXPECT_TRUE(sync::SemaphoreExists(bad.c_str()));
  Mutex mutex(bad);
  EXPECT_FALSE(mutex.tryLock());
  EXPECT_EQ(Mutex::kBusy, mutex.getState());
}

// The directory prefix is read once per process, so each case runs in a
// child of its own.
class SemaphoreKeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk_semkey_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
    std::ofstream(m_dir + "/x").put('x');
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  std::string m_dir;
};

TEST_F(SemaphoreKeyTest, DirectoryPrefixComesFromTheEnvironment) {
  const std::string dir = m_dir;
  EXPECT_EQ(0, InChild([&] {
              setenv("OZTXE_LOCK_FILES_DIR", (dir + "/").c_str(), 1);
              const key_t expected = ftok((dir + "/x").c_str(), 0);
              if (expected == -1) return 1;
              if (sync::SemaphoreKey("x") != expected) return 2;
              // Changing the variable later has no effect.
              setenv("OZTXE_LOCK_FILES_DIR", "/nonexistent/", 1);
              if (sync::SemaphoreKey("x") != expected) return 3;
              return 0;
            }));
}

TEST_F(SemaphoreKeyTest, UnsetVariableUsesTheNameAlone) {
  const std::string dir = m_dir;
  EXPECT_EQ(0, InChild([&] {
              unsetenv("OZTXE_LOCK_FILES_DIR");
              if (chdir(dir.c_str()) != 0) return 1;
              const key_t expected = ftok("x", 0);
              if (expected == -1) return 2;
              if (sync::SemaphoreKey("x") != expected) return 3;
              if (sync::SemaphoreKey("missing") != -1) return 4;
              return 0;
            }));
}

TEST_F(SemaphoreKeyTest, PathKeyIsFtokWithProjectZero) {
  const std::string path = m_dir + "/x";
  EXPECT_NE(-1, sync::PathKey(path.c_str()));
  EXPECT_EQ(ftok(path.c_str(), 0), sync::PathKey(path.c_str()));
  EXPECT_NE(ftok(path.c_str(), 1), sync::PathKey(path.c_str()));
  EXPECT_EQ(-1, sync::PathKey((m_dir + "/missing").c_str()));
}

}  // namespace
