/*
 * Checks MemoryFileSystem against the real file system by running the same script through each,
 * both wrapped in a RecordingFileSystem, and comparing the records of calls, results and errno.
 * One test drives the stores with misuse scripts. MemoryPressTest instead draws a plant with each
 * store as the press's file system and compares the trace digests, access counts, call records and
 * failure words. Some of those draws are disturbed at a chosen OpenAt. Every run must also close
 * all it opens and leave the real base directory empty.
 */
#include "web/memory_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>

#include <functional>
#include <string>
#include <vector>

#include "canvas/trace_canvas.h"
#include "canvas/trace_digest.h"
#include "failure/failure_words.h"
#include "press/press.h"
#include "support/recording_file_system.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

using testing::RecordingFileSystem;

// Runs `script` against a real directory and against the memory store, each behind a recorder,
// and gives both records: every call, its result and its errno.
struct SideBySide {
  testing::TemporaryDirectory real;
  std::vector<std::string> onDisk, inMemory;

  void Run(const std::function<void(FileSystem&, const std::string& base)>& script) {
    // The real directory runs first. Both recorders are given the same base path, so their records
    // can be compared entry for entry.
    RecordingFileSystem disk(RealFileSystem(), real.path());
    script(disk, real.path());
    // The memory store is given the real base path, so a script's paths under it are valid in both
    // runs.
    MemoryFileSystem memory({real.path()});
    RecordingFileSystem recorded(memory, real.path());
    script(recorded, real.path());
    onDisk = disk.calls;
    inMemory = recorded.calls;
    // Only the memory store's open descriptors are counted; the real run's are not checked here.
    EXPECT_EQ(memory.openDescriptors(), 0u) << "the script closes what it opens";
  }
};

// The template is filled in place, so the made name is read back from `path`; on failure the
// result is empty.
std::string Made(FileSystem& fs, const std::string& base) {
  std::string path = base + "/plant-XXXXXX";
  return fs.MakeTemporaryDirectory(path.data()) ? path : std::string();
}

// Misuse a scratch store can meet (files gone, descriptors closed, directories in the way), each
// answered as a real directory answers it.
TEST(MemoryFileSystemTest, AnswersEveryMisuseAsARealDirectoryDoes) {
  // O_EXCL makes a second create of the same name fail, which the scripts rely on to compare the
  // two stores' refusals.
  const int kCreate = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const int kDirectory = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  const struct {
    const char* name;
    std::function<void(FileSystem&, const std::string&)> script;
  } cases[] = {
      {"records written, read back, past the end and far out", [&](FileSystem& fs, const std::string& base) {
         const std::string made = Made(fs, base);
         const int dir = fs.Open(made.c_str(), kDirectory);
         const int fd = fs.OpenAt(dir, "A", kCreate, 0600);
         char bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, back[10] = {};
         // The comma operator runs these calls left to right; their results go unused here because
         // the recorder keeps each one.
         fs.WriteAt(fd, bytes, 10, 30), fs.ReadAt(fd, back, 10, 0), fs.ReadAt(fd, back, 10, 35);
         fs.ReadAt(fd, back, 10, 40), fs.WriteAt(fd, bytes, 10, 8190), fs.ReadAt(fd, back, 10, 8192);
         fs.WriteAt(fd, bytes, 10, 10'000'000'000LL), fs.ReadAt(fd, back, 10, 9'999'999'995LL);
         fs.Close(fd), fs.UnlinkAt(dir, "A"), fs.Close(dir);
         fs.RemoveDirectory(made.c_str());
       }},
      {"files made twice, opened before they exist, after they are gone", [&](FileSystem& fs, const std::string& base) {
         const std::string path = Made(fs, base);
         const int dir = fs.Open(path.c_str(), kDirectory);
         // In order: a read-only open before "A" exists, a create that is closed at once, and a
         // second create that O_EXCL refuses, so nothing stays open.
         fs.OpenAt(dir, "A", O_RDONLY, 0), fs.Close(fs.OpenAt(dir, "A", kCreate, 0600)), fs.OpenAt(dir, "A", kCreate, 0600);
         fs.UnlinkAt(dir, "A"), fs.UnlinkAt(dir, "A"), fs.OpenAt(dir, "A", O_RDWR, 0);
         // A directory open of a missing path and an OpenAt with an empty name; the directory is
         // then removed while `dir` is still open.
         fs.Open((path + "/nowhere").c_str(), kDirectory), fs.OpenAt(dir, "", O_RDONLY, 0);
         fs.RemoveDirectory(path.c_str()), fs.Close(dir);
       }},
      {"descriptors closed, of the wrong kind, used the wrong way", [&](FileSystem& fs, const std::string& base) {
         const std::string path = Made(fs, base);
         const int dir = fs.Open(path.c_str(), kDirectory);
         const int readOnly = fs.OpenAt(dir, "A", O_RDONLY | O_CREAT | O_EXCL, 0600);
         char byte = 7;
         // Writes through a read-only descriptor, a negative read offset, and reads and writes on
         // a directory descriptor. A file's descriptor is then used as the directory for OpenAt
         // and UnlinkAt.
         fs.WriteAt(readOnly, &byte, 1, 0), fs.ReadAt(readOnly, &byte, 1, -1), fs.WriteAt(dir, &byte, 1, 0);
         fs.ReadAt(dir, &byte, 1, 0), fs.OpenAt(readOnly, "B", kCreate, 0600), fs.UnlinkAt(readOnly, "B");
         fs.Open((path + "/A").c_str(), kDirectory), fs.Open((path + "/A/B").c_str(), O_RDONLY);
         // A double close, then a read and a lock on the closed descriptor.
         fs.Close(readOnly), fs.Close(readOnly), fs.ReadAt(readOnly, &byte, 1, 0), fs.Lock(readOnly, LOCK_EX);
         const int writeOnly = fs.OpenAt(dir, "A", O_WRONLY, 0);
         // A write-only descriptor refuses the read; the write at 3 extends the file.
         fs.ReadAt(writeOnly, &byte, 1, 0), fs.WriteAt(writeOnly, &byte, 1, 3), fs.Close(writeOnly);
         // Descriptors never opened (999 and -1), then a directory opened for writing.
         fs.OpenAt(999, "A", O_RDONLY, 0), fs.UnlinkAt(-1, "A"), fs.Open(path.c_str(), O_RDWR);
         fs.UnlinkAt(dir, "A"), fs.RemoveDirectory(path.c_str()), fs.Close(dir);
       }},
      {"directories full, gone, locked, made from a bad template", [&](FileSystem& fs, const std::string& base) {
         const std::string path = Made(fs, base);
         // Two opens of one directory, each with its own lock. An exclusive lock on one then keeps
         // the other from locking, and a shared lock held by `again` stops `dir` from upgrading to
         // exclusive.
         const int dir = fs.Open(path.c_str(), kDirectory), again = fs.Open((path + "/").c_str(), kDirectory);
         fs.Lock(dir, LOCK_EX | LOCK_NB), fs.Lock(again, LOCK_EX | LOCK_NB), fs.Lock(dir, 0), fs.Lock(dir, LOCK_UN);
         fs.Lock(again, LOCK_SH | LOCK_NB), fs.Lock(dir, LOCK_SH | LOCK_NB), fs.Lock(dir, LOCK_EX | LOCK_NB);
         // Removing the directory while "A" is in it must fail. After the unlink it succeeds once
         // and then fails.
         fs.Close(fs.OpenAt(dir, "A", kCreate, 0600)), fs.RemoveDirectory(path.c_str());
         fs.UnlinkAt(dir, "A"), fs.RemoveDirectory(path.c_str()), fs.RemoveDirectory(path.c_str());
         // Creating in and opening a directory already removed.
         fs.OpenAt(dir, "A", kCreate, 0600), fs.Open(path.c_str(), kDirectory), fs.Close(dir), fs.Close(again);
         // Five X's where the template needs six, and a template under a parent that does not
         // exist; "none" is never made, so its removal fails too.
         std::string bad = base + "/plant-XXXXX", nowhere = base + "/none/plant-XXXXXX";
         fs.MakeTemporaryDirectory(bad.data()), fs.MakeTemporaryDirectory(nowhere.data());
         fs.RemoveDirectory((base + "/none").c_str());
       }},
  };
  for (const auto& c : cases) {
    // A fresh SideBySide per case gives each script its own empty real directory.
    SideBySide both;
    both.Run(c.script);
    EXPECT_EQ(both.inMemory, both.onDisk) << c.name;
    EXPECT_TRUE(both.real.Entries().empty()) << c.name << ": the script leaves nothing";
  }
}

// A press keeps its tip files in the store just as in a real directory: the same calls in the same
// order with the same answers, so the same dots and the same record; and nothing is left open.
class MemoryPressTest : public ::testing::Test {
 protected:
  // TMPDIR points at `base` during each test, so a press with no named scratch directory keeps its
  // files where the recorder's base path covers them and where the tests check that nothing is
  // left.
  void SetUp() override {
    if (const char* previous = getenv("TMPDIR")) previousTmpdir_ = previous;
    setenv("TMPDIR", base.path().c_str(), 1);
  }
  void TearDown() override {
    // An empty previous value is treated as unset.
    if (previousTmpdir_.empty()) unsetenv("TMPDIR"); else setenv("TMPDIR", previousTmpdir_.c_str(), 1);
  }

  struct Drawn {
    std::string digest;
    PressOutcome outcome;
    std::vector<std::string> calls;
  };
  // Draws `crowns` crowns through `inner` behind a recorder and returns the trace digest, the
  // press outcome and the recorded calls. With `behindItsBack`, it is called before each OpenAt
  // with the running count.
  Drawn Draw(FileSystem& inner, double crowns, std::optional<std::string> scratchDirectory,
             const std::function<void(FileSystem&, int openAts)>& behindItsBack = {}) {
    struct Meddling : RecordingFileSystem {
      using RecordingFileSystem::RecordingFileSystem;
      std::function<void(int)> before;
      int openAts = 0;
      // Counts each OpenAt before passing it on, so a test can change the store at, say, the 40th
      // open.
      int OpenAt(int d, const char* name, int flags, mode_t mode) override {
        if (before) before(++openAts);
        return RecordingFileSystem::OpenAt(d, name, flags, mode);
      }
    } recorded(inner, base.path());
    // The meddling acts on `inner` directly, so none of its own calls appear in the record.
    if (behindItsBack) recorded.before = [&](int n) { behindItsBack(inner, n); };
    Generator generator;
    PressContext context(generator);
    // A frozen clock keeps the two draws identical, so their digests can be compared.
    context.clock = Clock::Frozen(43200.25f);
    context.fileSystem = &recorded;
    context.scratchDirectory = std::move(scratchDirectory);
    TraceDigest digest;
    TraceCanvas trace([&](std::span<const std::byte> bytes) { digest.Add(bytes); });
    Drawn drawn{"", DrawPlant(trace, crowns, context), {}};
    // Flushing before Finish makes sure buffered trace bytes reach the digest.
    trace.Flush();
    drawn.digest = digest.Finish();
    drawn.calls = recorded.calls;
    // The failure's English words are added through the recorder's Path, so the two stores'
    // failures are compared in the same terms as their calls.
    if (drawn.outcome.failure) drawn.calls.push_back(recorded.Path(InEnglish(*drawn.outcome.failure)));
    return drawn;
  }

  // Made before SetUp runs, so SetUp can point TMPDIR at it.
  testing::TemporaryDirectory base;

 private:
  std::string previousTmpdir_;
};

TEST_F(MemoryPressTest, DrawsAndRecordsAsARealDirectory) {
  // Four draws: one and three crowns, each with scratch files in TMPDIR or in a named directory.
  for (const double crowns : {1.0, 3.0}) {
    for (const bool named : {false, true}) {
      const std::optional<std::string> directory = named ? std::optional(base.path()) : std::nullopt;
      const Drawn onDisk = Draw(RealFileSystem(), crowns, directory);
      // A fresh memory store for each draw, so no state carries over between combinations.
      MemoryFileSystem memory({base.path()});
      const Drawn inMemory = Draw(memory, crowns, directory);
      const std::string which = std::to_string(crowns) + (named ? " crowns, a named directory" : " crowns");
      // If the real draw fails, the comparisons below say nothing, so this one stops the test.
      ASSERT_EQ(onDisk.outcome.result, PressResult::kDrawn) << which;
      EXPECT_EQ(inMemory.outcome.result, PressResult::kDrawn) << which;
      EXPECT_EQ(inMemory.outcome.accesses, onDisk.outcome.accesses) << which;
      EXPECT_EQ(inMemory.digest, onDisk.digest) << which;
      EXPECT_EQ(inMemory.calls, onDisk.calls) << which;
      EXPECT_EQ(memory.openDescriptors(), 0u) << which;
      EXPECT_TRUE(base.Entries().empty()) << which;
    }
  }
}

// A tip file removed behind the drawing's back, or a directory put in its place: the drawing fails
// at the same access, in the same words, with the same dots drawn before it.
TEST_F(MemoryPressTest, FailsAsARealDirectory) {
  const struct {
    const char* name;
    int atOpen;
    std::function<void(FileSystem&, const std::string& directory)> meddle;
  } cases[] = {
      {"a file removed", 40, [](FileSystem& fs, const std::string& dir) {
         const int d = fs.Open(dir.c_str(), O_RDONLY | O_DIRECTORY);
         fs.UnlinkAt(d, "VELMX1.VBP"), fs.Close(d);
       }},
      {"the directory removed", 1, [](FileSystem& fs, const std::string& dir) { fs.RemoveDirectory(dir.c_str()); }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> records[2];
    std::string digests[2];
    for (int memoryToo = 0; memoryToo < 2; ++memoryToo) {
      const std::string named = base.path() + "/named";
      // Both stores know the named directory. The real one is made with mkdir only for the disk
      // run, and removed after each run.
      MemoryFileSystem memory({base.path(), named});
      if (!memoryToo) {
        ASSERT_EQ(mkdir(named.c_str(), 0700), 0);
      }
      // The cast gives both arms of the conditional the same type, FileSystem&.
      FileSystem& fs = memoryToo ? static_cast<FileSystem&>(memory) : RealFileSystem();
      const Drawn drawn = Draw(fs, 2, named, [&](FileSystem& inner, int n) { if (n == c.atOpen) c.meddle(inner, named); });
      EXPECT_EQ(drawn.outcome.result, PressResult::kFailed) << c.name;
      records[memoryToo] = drawn.calls;
      digests[memoryToo] = drawn.digest;
      rmdir(named.c_str());
    }
    // The memory run must match the disk run's calls, failure words and dots drawn before the
    // failure.
    EXPECT_EQ(records[1], records[0]) << c.name;
    EXPECT_EQ(digests[1], digests[0]) << c.name;
  }
}

}  // namespace
}  // namespace plant
