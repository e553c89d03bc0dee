#include <gtest/gtest.h>
#include <stdlib.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "failure/failure_words.h"
#include "press/press.h"
#include "support/faulty_file_system.h"
#include "support/outcome_words.h"
#include "support/recording_canvas.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

using testing::FaultyFileSystem;
using Call = FaultyFileSystem::Call;

// Every drawing keeps its scratch files in a private directory under TMPDIR; here TMPDIR is a
// directory of the test's own, so whatever a drawing leaves behind shows.
class ScratchFilesTest : public ::testing::Test {
 protected:
  PressOutcome Draw() {
    PressContext context(generator);
    context.clock = Clock::Frozen(43200.25f);
    context.fileSystem = &fileSystem;
    testing::CountingCanvas canvas;
    return DrawPlant(canvas, 1, context);
  }

  // The single private directory a drawing has made, while it runs.
  std::string PrivateDirectory() const { return temporary.path() + "/" + temporary.Entries().at(0); }

  testing::TemporaryDirectory temporary;
  testing::TmpdirWithin tmpdir{temporary.path()};
  FaultyFileSystem fileSystem;
  Generator generator;
};

TEST_F(ScratchFilesTest, ADrawingDeletesItsFilesInOrderAndItsDirectory) {
  const PressOutcome outcome = Draw();
  EXPECT_EQ(outcome.result, PressResult::kDrawn) << testing::FailureWords(outcome);
  EXPECT_EQ(fileSystem.unlinked, (std::vector<std::string>{"VELMX1.VBP", "VELMX2.VBP", "VELMY1.VBP", "VELMY2.VBP"}));
  EXPECT_EQ(fileSystem.removedDirectories.size(), 1u);
  EXPECT_TRUE(temporary.Entries().empty());
}

// Russian words for a failure are whole: every part of them is said in Russian, nothing is left
// in English but the names of files and directories.
::testing::AssertionResult SaidInRussian(const Failure& failure) {
  Failure unnamed = failure;
  unnamed.path = "/1/2";
  unnamed.file = "3";
  const std::string russian = InRussian(unnamed);
  if (russian.find_first_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ{}") == std::string::npos) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not all Russian: " << russian;
}

struct FaultCase {
  const char* name;
  Call call;
  int nth;
  int error;
  ssize_t shortResult;
  Failure failure;  // what the outcome says, but for the path: TMPDIR or the private directory in it
  friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

class StoreFault : public ScratchFilesTest, public ::testing::WithParamInterface<FaultCase> {};

// Each failure ends the drawing, saying what failed, on which file and why, in English and in
// Russian alike, and leaves nothing behind.
TEST_P(StoreFault, EndsTheDrawingInWordsAndLeavesNothing) {
  const FaultCase& c = GetParam();
  fileSystem.FailOn(c.call, c.nth, c.error, c.shortResult);
  const PressOutcome outcome = Draw();
  EXPECT_EQ(outcome.result, PressResult::kFailed);
  ASSERT_TRUE(outcome.failure);
  Failure said = *outcome.failure;
  EXPECT_EQ(said.path.rfind(temporary.path(), 0), 0u) << "names TMPDIR or the directory in it: " << said.path;
  said.path.clear();
  EXPECT_EQ(said, c.failure) << InEnglish(*outcome.failure);
  EXPECT_TRUE(SaidInRussian(*outcome.failure));
  // A directory that cannot be removed stays, empty: the next drawing's sweep takes it.
  for (const std::string& entry : temporary.Entries()) {
    EXPECT_EQ(c.call, Call::kRemoveDirectory) << "left behind: " << entry;
    EXPECT_TRUE(testing::TemporaryDirectory::ListDirectory(temporary.File(entry)).empty()) << entry;
  }
}

Failure ScratchFailure(Action action, int error, const char* file = "") {
  Failure failure = SystemFailure(action, {}, error);
  failure.file = file;
  return failure;
}
Failure CutShort() {
  Failure failure = OwnFailure(Action::kWriteTipFile, {}, Reason::kRecordCutShort);
  failure.file = "VELMY2.VBP";
  return failure;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StoreFault,
    ::testing::Values(
        FaultCase{"DirectoryNotCreatable", Call::kMakeDirectory, 1, EACCES, -1, ScratchFailure(Action::kMakeScratchDirectory, EACCES)},
        FaultCase{"DirectoryNotOpenable", Call::kOpen, 1, EMFILE, -1, ScratchFailure(Action::kOpenScratchDirectory, EMFILE)},
        FaultCase{"DirectoryNotLockable", Call::kLock, 1, ENOLCK, -1, ScratchFailure(Action::kLockScratchDirectory, ENOLCK)},
        FaultCase{"NoSpaceToCreate", Call::kOpenAt, 1, ENOSPC, -1, ScratchFailure(Action::kWriteTipFile, ENOSPC, "VELMX1.VBP")},
        FaultCase{"NoSpaceMidway", Call::kWriteAt, 57, ENOSPC, -1, ScratchFailure(Action::kWriteTipFile, ENOSPC, "VELMX2.VBP")},
        FaultCase{"FileTooLarge", Call::kWriteAt, 3, EFBIG, -1, ScratchFailure(Action::kWriteTipFile, EFBIG, "VELMX1.VBP")},
        FaultCase{"ShortWrite", Call::kWriteAt, 10, 0, 4, CutShort()},
        FaultCase{"ReadError", Call::kReadAt, 5, EIO, -1, ScratchFailure(Action::kReadTipFile, EIO, "VELMX2.VBP")},
        FaultCase{"CloseFails", Call::kClose, 20, EIO, -1, ScratchFailure(Action::kWriteTipFile, EIO, "VELMY1.VBP")},
        FaultCase{"DeletionFails", Call::kUnlinkAt, 2, EBUSY, -1, ScratchFailure(Action::kDeleteTipFile, EBUSY, "VELMX2.VBP")},
        FaultCase{"DirectoryNotRemovable", Call::kRemoveDirectory, 1, EBUSY, -1,
                  ScratchFailure(Action::kRemoveScratchDirectory, EBUSY)}),
    [](const auto& info) { return info.param.name; });

TEST_F(ScratchFilesTest, AFileRemovedDuringTheDrawingIsMissed) {
  fileSystem.BeforeOpenAt(30, [&] { unlink((PrivateDirectory() + "/VELMX2.VBP").c_str()); });
  const PressOutcome outcome = Draw();
  EXPECT_EQ(outcome.result, PressResult::kFailed);
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->file, "VELMX2.VBP");
  EXPECT_EQ(outcome.failure->reason, Reason::kFileGone);
  EXPECT_TRUE(SaidInRussian(*outcome.failure));
  EXPECT_TRUE(temporary.Entries().empty());
}

TEST_F(ScratchFilesTest, AFileCutShortIsMissed) {
  fileSystem.BeforeOpenAt(5, [&] { truncate((PrivateDirectory() + "/VELMX1.VBP").c_str(), 0); });
  const PressOutcome outcome = Draw();
  EXPECT_EQ(outcome.result, PressResult::kFailed);
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->reason, Reason::kRecordPastEnd);
  EXPECT_TRUE(SaidInRussian(*outcome.failure));
  EXPECT_TRUE(temporary.Entries().empty());
}

TEST_F(ScratchFilesTest, ALinkPlantedInPlaceOfAFileIsNeverFollowed) {
  testing::TemporaryDirectory elsewhere(getenv("HOME"));  // outside TMPDIR
  const std::string target = elsewhere.File("precious");
  std::ofstream(target) << "keep me";
  fileSystem.BeforeOpenAt(3, [&] {
    const std::string file = PrivateDirectory() + "/VELMX1.VBP";
    unlink(file.c_str());
    symlink(target.c_str(), file.c_str());
  });
  const PressOutcome outcome = Draw();
  EXPECT_EQ(outcome.result, PressResult::kFailed);
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->reason, Reason::kReplacedByLink);
  EXPECT_TRUE(SaidInRussian(*outcome.failure));
  EXPECT_EQ(elsewhere.Read("precious").size(), 7u);
  EXPECT_TRUE(temporary.Entries().empty());
}

// A FIFO would make a plain open wait for a writer for ever: it opens at once and is named.
TEST_F(ScratchFilesTest, AFifoInPlaceOfAFileFailsInWords) {
  fileSystem.BeforeOpenAt(3, [&] {
    const std::string file = PrivateDirectory() + "/VELMX1.VBP";
    unlink(file.c_str());
    mkfifo(file.c_str(), 0600);
  });
  const PressOutcome outcome = Draw();
  EXPECT_EQ(outcome.result, PressResult::kFailed);
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->file, "VELMX1.VBP");
  EXPECT_EQ(outcome.failure->reason, Reason::kNotRegularFile);
  EXPECT_TRUE(SaidInRussian(*outcome.failure));
  EXPECT_TRUE(temporary.Entries().empty());
}

TEST_F(ScratchFilesTest, AFileReplacedByAnotherIsMissed) {
  int original = -1;  // held open, so that the replacement cannot take over its inode number
  fileSystem.BeforeOpenAt(3, [&] {
    const std::string file = PrivateDirectory() + "/VELMX1.VBP";
    original = open(file.c_str(), O_RDONLY);
    unlink(file.c_str());
    std::ofstream(file) << "0123456789";
  });
  const PressOutcome outcome = Draw();
  EXPECT_EQ(outcome.result, PressResult::kFailed);
  ASSERT_TRUE(outcome.failure);
  EXPECT_EQ(outcome.failure->file, "VELMX1.VBP");
  EXPECT_EQ(outcome.failure->reason, Reason::kRecordNotCoordinate);
  EXPECT_TRUE(SaidInRussian(*outcome.failure));
  EXPECT_TRUE(temporary.Entries().empty());
  close(original);
}

}  // namespace
}  // namespace plant
