#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "press/press.h"
#include "scratch/stale_directories.h"
#include "support/outcome_words.h"
#include "support/recording_canvas.h"
#include "support/temporary_directory.h"

namespace plant {
namespace {

using testing::TemporaryDirectory;

const std::vector<std::string> kTipFiles = {"VELMX1.VBP", "VELMY1.VBP", "VELMX2.VBP", "VELMY2.VBP"};

// Sets a file's or directory's modification time an hour back, as a drawing killed long ago left it.
void AgeByAnHour(const std::string& path) {
  const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, path.c_str(), anHourAgo, AT_SYMLINK_NOFOLLOW);
}

// A directory holding `files`, each with a record in it, all an hour old unless `young`.
std::string MakeDirectory(const std::string& path, const std::vector<std::string>& files, bool young = false) {
  mkdir(path.c_str(), 0700);
  for (const std::string& file : files) {
    std::ofstream(path + "/" + file) << "0123456789";
    if (!young) AgeByAnHour(path + "/" + file);
  }
  if (!young) AgeByAnHour(path);
  return path;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// TMPDIR is a directory of the test's own, where drawings make their private directories.
class StaleDirectoriesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The temporary directories remove plain files only.
    for (const TemporaryDirectory* made : {&temporary, &elsewhere}) {
      for (const std::string& name : made->Entries()) std::filesystem::remove_all(made->File(name));
    }
  }

  PressOutcome Draw() {
    Generator generator;
    PressContext context(generator);
    context.clock = Clock::Frozen(43200.25f);
    testing::CountingCanvas canvas;
    return DrawPlant(canvas, 1, context);
  }

  TemporaryDirectory temporary;
  TemporaryDirectory elsewhere;  // outside TMPDIR
  testing::TmpdirWithin tmpdir{temporary.path()};
};

// What a drawing killed outright left goes with the next drawing; what may be alive, or is not a
// drawing's leftover, stays as it was.
TEST_F(StaleDirectoriesTest, TheNextDrawingRemovesOnlyWhatKilledDrawingsLeft) {
  const std::string base = temporary.path() + "/";
  MakeDirectory(base + "plant-K1ll3d", kTipFiles);
  MakeDirectory(base + "plant-tw0fil", {"VELMX1.VBP", "VELMY1.VBP"});
  MakeDirectory(base + "plant-3mpty0", {});

  // Alive: its drawing holds the lock, however old its files look.
  const std::string alive = MakeDirectory(base + "plant-al1ve0", kTipFiles);
  const int aliveLock = open(alive.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(aliveLock, LOCK_EX | LOCK_NB), 0);
  // Just made, perhaps not yet locked by the drawing that made it.
  MakeDirectory(base + "plant-y0ung0", kTipFiles, true);
  // Not a drawing's leftovers.
  MakeDirectory(base + "plant-n0tes0", {"VELMX1.VBP", "notes.txt"});
  MakeDirectory(base + "plant-n3sted", {});
  MakeDirectory(base + "plant-n3sted/VELMX1.VBP", {});
  AgeByAnHour(base + "plant-n3sted");
  MakeDirectory(base + "plant-toolong", kTipFiles);
  MakeDirectory(base + "plant-sh0rt", kTipFiles);
  MakeDirectory(base + "other-abc123", kTipFiles);
  std::ofstream(base + "plant-f1le00") << "a file";
  // A link to a leftover-looking directory elsewhere, and a link in place of a tip file.
  MakeDirectory(elsewhere.File("plant-target"), kTipFiles);
  symlink(elsewhere.File("plant-target").c_str(), (base + "plant-l1nk00").c_str());
  std::ofstream(elsewhere.File("precious")) << "keep me";
  MakeDirectory(base + "plant-l1nked", {});
  symlink(elsewhere.File("precious").c_str(), (base + "plant-l1nked/VELMX1.VBP").c_str());
  AgeByAnHour(base + "plant-l1nked/VELMX1.VBP");
  AgeByAnHour(base + "plant-l1nked");
  // Another user's, where the test may make one.
  const bool asRoot = geteuid() == 0;
  if (asRoot) {
    MakeDirectory(base + "plant-n0b0dy", kTipFiles);
    chown((base + "plant-n0b0dy").c_str(), 65534, 65534);
  }

  const PressOutcome outcome = Draw();
  ASSERT_EQ(outcome.result, PressResult::kDrawn) << testing::FailureWords(outcome);

  std::vector<std::string> kept = {"plant-al1ve0", "plant-y0ung0", "plant-n0tes0", "plant-n3sted", "plant-toolong",
                                   "plant-sh0rt",  "other-abc123", "plant-f1le00", "plant-l1nk00", "plant-l1nked"};
  if (asRoot) kept.push_back("plant-n0b0dy");
  EXPECT_EQ(Sorted(temporary.Entries()), Sorted(kept));
  for (const char* full : {"plant-al1ve0", "plant-y0ung0", "plant-toolong", "plant-sh0rt", "other-abc123"}) {
    EXPECT_EQ(TemporaryDirectory::ListDirectory(base + full).size(), 4u) << full;
  }
  if (asRoot) {
    EXPECT_EQ(TemporaryDirectory::ListDirectory(base + "plant-n0b0dy").size(), 4u);
  }
  EXPECT_EQ(TemporaryDirectory::ListDirectory(base + "plant-n0tes0").size(), 2u);
  EXPECT_EQ(TemporaryDirectory::ListDirectory(base + "plant-n3sted").size(), 1u);
  EXPECT_EQ(TemporaryDirectory::ListDirectory(base + "plant-l1nked").size(), 1u);
  EXPECT_EQ(TemporaryDirectory::ListDirectory(elsewhere.File("plant-target")).size(), 4u);
  EXPECT_EQ(elsewhere.Read("precious").size(), 7u);
  close(aliveLock);
}

// A drawing's own directory is locked for as long as it lives, so that a sweep by another program
// leaves it alone however long the drawing runs.
TEST_F(StaleDirectoriesTest, ALivingDrawingsDirectoryIsLockedAndLeftAlone) {
  {
    ScratchDirectory directory = ScratchDirectory::MakePrivate(RealFileSystem());
    std::ofstream(directory.path() + "/VELMX1.VBP") << "0123456789";
    AgeByAnHour(directory.path() + "/VELMX1.VBP");
    AgeByAnHour(directory.path());

    const int other = open(directory.path().c_str(), O_RDONLY | O_DIRECTORY);
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "not locked";
    close(other);
    RemoveStaleDirectories(temporary.path(), TipStore::FileNames());
    EXPECT_EQ(TemporaryDirectory::ListDirectory(directory.path()).size(), 1u);
    unlink((directory.path() + "/VELMX1.VBP").c_str());
  }
  EXPECT_TRUE(temporary.Entries().empty());
}

}  // namespace
}  // namespace plant
