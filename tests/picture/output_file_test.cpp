#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
  EXPECT_EQ(directory.Entries().size(), 2u) << "the new picture goes to a file beside the target";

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

}  // namespace
}  // namespace plant
