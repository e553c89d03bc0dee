#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "picture/output_file.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Create(const std::string& path, const std::string& contents, mode_t mode) {
  std::ofstream(path, std::ios::binary) << contents;
  chmod(path.c_str(), mode);
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status.st_mode;
}

// The English words of the failure that `action` throws.
std::string ErrorFrom(const std::function<void()>& action) {
  try {
    action();
  } catch (const Failed& error) {
    return error.what();
  }
  return "(no error)";
}

void WriteAndCommit(const std::string& target, const std::string& contents) {
  OutputFile output(target);
  std::fputs(contents.c_str(), output.stream());
  output.Commit();
}

// Root passes every permission check, so a test run as root acts as nobody meanwhile.
class AsUnprivilegedUser {
 public:
  AsUnprivilegedUser() {
    if (geteuid() == 0) switched_ = setegid(65534) == 0 && seteuid(65534) == 0;
  }
  ~AsUnprivilegedUser() {
    if (switched_) {
      EXPECT_TRUE(seteuid(0) == 0 && setegid(0) == 0);
    }
  }
  bool CannotDropRoot() const { return geteuid() == 0; }

 private:
  bool switched_ = false;
};

class OutputFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> Entries() const {
    std::vector<std::string> names = directory.Entries();
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TemporaryDirectory directory;
  const std::string target = directory.File("plant.png");
};

TEST_F(OutputFileTest, CommitReplacesTheTargetKeepingItsMode) {
  Create(target, "old", 0640);
  OutputFile output(target);
  std::fputs("new picture", output.stream());
  std::fflush(output.stream());
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(Entries(), std::vector<std::string>{"plant.png"}) << "the new picture is out of sight until it is whole";

  output.Commit();
  EXPECT_EQ(Contents(target), "new picture");
  EXPECT_EQ(ModeOf(target) & 07777, 0640u);
  EXPECT_EQ(Entries(), std::vector<std::string>{"plant.png"});
}

TEST_F(OutputFileTest, ANewTargetGetsTheModeFopenWouldGive) {
  for (const mode_t mask : {022u, 077u, 002u}) {
    SCOPED_TRACE(mask);
    std::remove(target.c_str());
    const mode_t previous = umask(mask);
    WriteAndCommit(target, "picture");
    umask(previous);
    EXPECT_EQ(ModeOf(target) & 07777, 0666u & ~mask);
  }
}

TEST_F(OutputFileTest, ARunWithoutCommitLeavesTheTargetAsItWas) {
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "existing target" : "no target");
    std::remove(target.c_str());
    if (existed) Create(target, std::string("old\0bytes", 9), 0644);
    {
      OutputFile output(target);
      std::fputs(std::string(100000, 'x').c_str(), output.stream());
    }
    EXPECT_EQ(Entries(), existed ? std::vector<std::string>{"plant.png"} : std::vector<std::string>{});
    if (existed) {
      EXPECT_EQ(Contents(target), std::string("old\0bytes", 9));
    }
  }
}

TEST_F(OutputFileTest, DevNullIsWrittenInPlaceAndStaysADevice) {
  WriteAndCommit("/dev/null", "picture");
  EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
}

// The writes are not checked here, as a careless caller would not: Commit still reports them.
TEST_F(OutputFileTest, AFailedWriteSurfacesAtCommitWithTheSystemsReason) {
  signal(SIGPIPE, SIG_IGN);  // as the programs do
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const std::string closedPipe = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
  struct Case { std::string target; const char* reason; };
  for (const Case& test : {Case{"/dev/full", "No space left on device"}, Case{closedPipe, "Broken pipe"}}) {
    SCOPED_TRACE(test.target);
    OutputFile output(test.target);
    // Closed only once the output is open: opening a pipe that has no reader waits for one.
    if (test.target == closedPipe) close(pipeEnds[0]);
    std::fputs("picture", output.stream());
    EXPECT_EQ(ErrorFrom([&] { output.Commit(); }), "Cannot write " + test.target + ": " + test.reason);
  }
  close(pipeEnds[1]);
}

TEST_F(OutputFileTest, AMissingDirectoryIsRefusedBeforeAnyWork) {
  const std::string missing = directory.File("missing/plant.png");
  EXPECT_EQ(ErrorFrom([&] { OutputFile output(missing); }), "Cannot write " + missing + ": No such file or directory");
}

TEST_F(OutputFileTest, TargetsWeMayNotWriteAreRefusedBeforeAnyWork) {
  const std::string locked = directory.File("locked");
  mkdir(locked.c_str(), 0755);
  Create(locked + "/plant.png", "old", 0666);  // writable itself: only the directory refuses
  Create(target, "old", 0444);
  chmod(locked.c_str(), 0555);
  chmod(directory.path().c_str(), 0777);
  const std::vector<std::string> refused = {target, locked + "/plant.png"};
  std::vector<std::string> messages;
  {
    const AsUnprivilegedUser unprivileged;
    for (const std::string& path : refused) {
      if (!unprivileged.CannotDropRoot()) messages.push_back(ErrorFrom([&] { OutputFile output(path); }));
    }
  }
  chmod(locked.c_str(), 0755);
  if (messages.empty()) GTEST_SKIP() << "running as root and cannot act as another user";
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(messages[i], "Cannot write " + refused[i] + ": Permission denied");
    EXPECT_EQ(Contents(refused[i]), "old");
  }
  EXPECT_EQ(testing::TemporaryDirectory::ListDirectory(locked), std::vector<std::string>{"plant.png"});
  EXPECT_EQ(Entries(), (std::vector<std::string>{"locked", "plant.png"}));
  std::remove((locked + "/plant.png").c_str());
}

TEST_F(OutputFileTest, ASymbolicLinkStaysAndTheFileItLeadsToIsReplaced) {
  mkdir(directory.File("pictures").c_str(), 0755);
  const std::string link = directory.File("link.png");
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "dangling link" : "link to a file");
    const std::string linked = directory.File("pictures/plant.png");
    std::remove(linked.c_str());
    std::remove(link.c_str());
    if (!dangling) Create(linked, "old", 0600);
    ASSERT_EQ(symlink("pictures/plant.png", link.c_str()), 0);

    WriteAndCommit(link, "new picture");
    EXPECT_TRUE(S_ISLNK(ModeOf(link)));
    EXPECT_EQ(Contents(linked), "new picture");
    if (!dangling) {
      EXPECT_EQ(ModeOf(linked) & 07777, 0600u);
    }
    EXPECT_EQ(testing::TemporaryDirectory::ListDirectory(directory.File("pictures")), std::vector<std::string>{"plant.png"});
  }
  std::remove(directory.File("pictures/plant.png").c_str());
}

TEST_F(OutputFileTest, AFailedRenameLeavesNoTemporary) {
  OutputFile output(target);
  std::fputs("picture", output.stream());
  mkdir(target.c_str(), 0755);  // something else took the name meanwhile
  std::ofstream(target + "/inside") << "x";
  EXPECT_EQ(ErrorFrom([&] { output.Commit(); }), "Cannot write " + target + ": Is a directory");
  EXPECT_EQ(Entries(), std::vector<std::string>{"plant.png"});
  std::remove((target + "/inside").c_str());
}

// A temporary that a run killed outright left beside the target, named as this program names them,
// is removed by the next output to that target once nobody holds it and it has been quiet; any
// other file, and one a living run holds, is left alone.
TEST_F(OutputFileTest, StaleTemporariesOfThisProgramAreRemovedAndOthersKept) {
  const auto create = [&](const std::string& name, bool old) {
    Create(directory.File(name), "partial", 0644);
    if (old) {
      const timespec longAgo[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 60, 0}};
      utimensat(AT_FDCWD, directory.File(name).c_str(), longAgo, 0);
    }
  };
  create(".plant.png.plant-a1B2c3", true);   // stale: goes
  create(".plant.png.plant-d4E5f6", false);  // written a moment ago: stays
  create(".plant.png.plant-g7H8i9", true);   // held by a living run: stays
  create(".plant.png.plant-toolong", true);  // not a name of ours: stays
  create(".other.png.plant-j1K2l3", true);   // another target's: stays
  const int held = open(directory.File(".plant.png.plant-g7H8i9").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  WriteAndCommit(target, "picture");
  close(held);
  EXPECT_EQ(Entries(), (std::vector<std::string>{".other.png.plant-j1K2l3", ".plant.png.plant-d4E5f6",
                                                 ".plant.png.plant-g7H8i9", ".plant.png.plant-toolong", "plant.png"}));
  for (const std::string& name : Entries()) std::remove(directory.File(name).c_str());
}

// Standard output is written in place, and what is written reaches it.
TEST_F(OutputFileTest, ADashIsStandardOutput) {
  const int saved = dup(STDOUT_FILENO);
  const int file = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(file, STDOUT_FILENO);
  WriteAndCommit(kStandardOutput, "to standard output");
  dup2(saved, STDOUT_FILENO);
  close(saved), close(file);
  EXPECT_EQ(Contents(target), "to standard output");
  EXPECT_EQ(Entries(), std::vector<std::string>{"plant.png"});
}

// Two outputs that would end in one place are found before anything is written: the same file by
// any name, or a link that leads to where the other will be written, dangling or not.
TEST_F(OutputFileTest, TwoOutputsThatEndInOnePlaceAreFound) {
  Create(target, "kept", 0644);
  ASSERT_EQ(symlink("later.png", directory.File("dangling.png").c_str()), 0);
  ASSERT_EQ(symlink(target.c_str(), directory.File("soft.png").c_str()), 0);
  ASSERT_EQ(link(target.c_str(), directory.File("hard.png").c_str()), 0);
  mkdir(directory.File("sub").c_str(), 0755);
  const struct {
    std::string first, second;
    bool same;
  } cases[] = {
      {target, directory.File("soft.png"), true},
      {target, directory.File("hard.png"), true},
      {target, directory.File("sub/../plant.png"), true},
      {directory.File("dangling.png"), directory.File("later.png"), true},
      {directory.File("sub/../later.png"), directory.File("dangling.png"), true},
      {"-", "/dev/stdout", true},
      {"-", "-", true},
      {target, directory.File("later.png"), false},
      {"/dev/null", "/dev/null", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameDestination(c.first, c.second), c.same) << c.first << " and " << c.second;
  for (const char* name : {"dangling.png", "soft.png", "hard.png"}) std::remove(directory.File(name).c_str());
  rmdir(directory.File("sub").c_str());
}

}  // namespace
}  // namespace plant
