/*
 * Checks the recipe text format. WriteRecipe turns a Recipe into a header, a program line, a
 * canvas line, and then a press line per press, each followed by its clock lines; ReadRecipe turns
 * that text back. Both return a RecipeChecked that holds either a value or a problem, which
 * InEnglish and InRussian put into words. The tests pin the exact text, exact round trips to the
 * bit, the number forms accepted, how ClockRunRecorder gathers readings into runs, the refusal for
 * each kind of damage, the size bounds, and that the writer refuses anything the reader would
 * refuse or read back differently.
 */
#include "press/recipe.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "failure/failure_words.h"
#include "support/latin_words.h"
#include "support/press_records.h"

namespace plant {
namespace {

const std::string kHead = "plant recipe 1\nprogram plant 1.1.0\ncanvas 1366x768 scale 2\n";

using testing::Press;

// The exact text is what old pictures hold: it must not drift, and must read back as written.
TEST(Recipe, WritesTheDocumentedText) {
  Recipe recipe{"plant 1.1.0", {1366, 768, 2}, {}};
  // Unlike in a link, each clock run here holds a full reading, 43200.26 beside 43200.25, not a
  // step from the one before.
  recipe.presses.push_back(Press(2, PressEnding::kDrawn, 0, {{43200.25f, 22401}, {43200.26f, 18}}));
  recipe.presses.push_back(Press(5, PressEnding::kStopped, 17, {}));
  recipe.presses.push_back(Press(1, PressEnding::kFailed, 3, {{43200.25f, 5}}));
  // A drawn press has no number after its ending, a stopped one has its checkpoint, and a failed
  // one its access. A press with no clock runs has no clock line.
  const std::string text = kHead +
                           "press 2 drawn\nclock 43200.25*22401 43200.26*18\n"
                           "press 5 stopped 17\n"
                           "press 1 failed 3\nclock 43200.25*5\n";
  EXPECT_EQ(WriteRecipe(recipe).value, text);
  const RecipeChecked<Recipe> read = ReadRecipe(text);
  ASSERT_TRUE(read.value) << InEnglish(read.problem);
  EXPECT_EQ(*read.value, recipe);
}

// A window's worth of presses, with every kind of ending, extreme values and long clock records
// that span several lines, comes back bit for bit.
TEST(Recipe, RoundTripsARealisticSession) {
  Recipe recipe{"plant 1.1.0 (Debian)", {1024, 768, 1}, {}};
  ClockRunRecorder recorder;
  // Each of 334 readings repeats three times, far more runs than the 64 a clock line holds, so
  // this record spans several clock lines.
  for (int i = 0; i < 1000; ++i) recorder.Add(43200.0f + 0.01f * static_cast<float>(i / 3));
  const std::vector<ClockRun> longRecord = recorder.runs();
  recipe.presses.push_back(Press(2, PressEnding::kDrawn, 0, longRecord));
  // A huge crown count still reads back because the press is stopped, as with 1e+300 stopped
  // further below.
  recipe.presses.push_back(Press(1e20, PressEnding::kStopped, 1, {{0.0f, 1}}));
  // This is the largest checkpoint a uint64_t holds.
  recipe.presses.push_back(Press(3, PressEnding::kStopped, std::numeric_limits<std::uint64_t>::max(), {}));
  recipe.presses.push_back(Press(1, PressEnding::kFailed, 0, {}));
  // This press has -0 and 0 as separate runs, the largest reading below 86400 with the longest run
  // allowed, and the smallest subnormal.
  recipe.presses.push_back(Press(123456789012345678.0, PressEnding::kFailed, 4,
                                 {{-0.0f, 2}, {0.0f, 3}, {std::nextafter(86400.0f, 0.0f), kMostReadingsInAClockRun},
                                  {std::numeric_limits<float>::denorm_min(), 1}, {1e-5f, 7}}));
  recipe.presses.push_back(Press(7, PressEnding::kDrawn, 0, longRecord));

  const std::string text = *WriteRecipe(recipe).value;
  const RecipeChecked<Recipe> read = ReadRecipe(text);
  ASSERT_TRUE(read.value) << InEnglish(read.problem);
  EXPECT_EQ(*read.value, recipe);
  // Equality treats -0 and 0 as equal, so the sign of the first reading is checked on its own.
  EXPECT_TRUE(std::signbit(read.value->presses[4].clock[0].seconds));
  // Writing the read recipe again must give the same bytes.
  EXPECT_EQ(WriteRecipe(*read.value).value, text);
}

// Crown counts are written as whole numbers, 100000 and not 1e+05; the shortest form the first
// version wrote is still read, to the same count, and any other form is not.
TEST(Recipe, CrownCountsAreWrittenAsWholeNumbers) {
  const struct {
    double crowns;
    std::string written;
  } counts[] = {{100000, "100000"}, {1e22, "10000000000000000000000"}, {9007199254740994.0, "9007199254740994"}};
  // 9007199254740994 is 2^53 + 2, past the point where doubles hold every integer, yet it is
  // written with its exact digits.
  for (const auto& c : counts) {
    Recipe recipe{"plant 1.0.0", {64, 48, 1}, {Press(c.crowns, PressEnding::kStopped, 9, {})}};
    EXPECT_EQ(WriteRecipe(recipe).value, "plant recipe 1\nprogram plant 1.0.0\ncanvas 64x48 scale 1\npress " +
                                             c.written + " stopped 9\n");
  }
  // The largest counts take the exact digits of the double they are: 1e300 takes 301.
  const Recipe huge{"plant 1.0.0", {64, 48, 1}, {Press(1e300, PressEnding::kStopped, 9, {})}};
  const RecipeChecked<std::string> hugeText = WriteRecipe(huge);
  ASSERT_TRUE(hugeText.value) << InEnglish(hugeText.problem);
  EXPECT_NE(hugeText.value->find("press 1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160 stopped"), std::string::npos);
  // The full digits read back to the same double.
  EXPECT_EQ(ReadRecipe(*hugeText.value).value, huge);
  const std::string head = "plant recipe 1\nprogram plant 1.0.0\ncanvas 64x48 scale 1\npress ";
  // The old "1e+05" form still reads as 100000, while "1e5", "100000.0", a leading zero and a
  // capital E are refused.
  const RecipeChecked<Recipe> old = ReadRecipe(head + "1e+05 stopped 9\n");
  ASSERT_TRUE(old.value) << InEnglish(old.problem);
  EXPECT_EQ(old.value->presses[0].IterationCount, 100000);
  for (const char* other : {"1e5", "100000.0", "0100000", "1E+05"}) {
    EXPECT_FALSE(ReadRecipe(head + other + " stopped 9\n").value) << other;
  }
}

// A scale is written in the shortest text that reads back as it, whole ones as they always were, and
// read only in that text.
TEST(Recipe, ScalesAreWrittenShortestAndReadBackExactly) {
  const struct {
    double scale;
    std::string written;
  } scales[] = {{2, "2"}, {1.5, "1.5"}, {2.625, "2.625"}, {0.1, "0.1"}, {1.0 / 3, "0.3333333333333333"}, {8, "8"}};
  // 1/3 needs sixteen digits to read back as the same double, and whole scales are written without
  // a point.
  for (const auto& c : scales) {
    const Recipe recipe{"plant 1.0.0", {800, 560, c.scale}, {Press(1, PressEnding::kDrawn, 0, {{43200.25f, 5}})}};
    const RecipeChecked<std::string> text = WriteRecipe(recipe);
    ASSERT_TRUE(text.value) << InEnglish(text.problem);
    EXPECT_NE(text.value->find("\ncanvas 800x560 scale " + c.written + "\n"), std::string::npos) << *text.value;
    EXPECT_EQ(ReadRecipe(*text.value).value, recipe) << c.written;
  }
  const std::string head = "plant recipe 1\nprogram plant 1.0.0\ncanvas 800x560 scale ";
  // Any longer or other spelling of a valid scale is refused here, though ParseScale accepts
  // "2.0".
  for (const char* other : {"2.0", "1.50", "02", ".5", "1.5e0", "+1.5", "0x2", "1,5"}) {
    const RecipeChecked<Recipe> read = ReadRecipe(head + other + "\n");
    EXPECT_FALSE(read.value) << other;
    EXPECT_NE(InEnglish(read.problem).find("is not a number in its shortest form"), std::string::npos) << InEnglish(read.problem);
  }
}

TEST(Recipe, ClockReadingsGatherIntoRuns) {
  ClockRunRecorder runs;
  // A run breaks whenever the reading changes, even back to an earlier value. So 1.5 after 2.0
  // starts a third run, and 0 and -0 fall into separate runs although they compare equal.
  for (float seconds : {1.5f, 1.5f, 2.0f, 2.0f, 2.0f, 1.5f, 0.0f, -0.0f}) runs.Add(seconds);
  const std::vector<ClockRun> expected{{1.5f, 2}, {2.0f, 3}, {1.5f, 1}, {0.0f, 1}, {-0.0f, 1}};
  EXPECT_EQ(runs.runs(), expected);

  // A run full to the limit a recipe allows is not lengthened past it.
  ClockRunRecorder full({{5.0f, kMostReadingsInAClockRun}});
  full.Add(5.0f);
  EXPECT_EQ(full.runs(), (std::vector<ClockRun>{{5.0f, kMostReadingsInAClockRun}, {5.0f, 1}}));
}

// Each damaged, truncated or foreign text is refused with a sentence that names the fault.
TEST(Recipe, RefusesDamagedText) {
  const struct {
    std::string text;
    std::string refusal;  // a part of the expected sentence
  } cases[] = {
      {"", "not a plant recipe"},
      {"\x89PNG\r\n\x1a\n", "not a plant recipe"},
      {"plant recipe 2\nprogram x\n", "version \"2\", and this program reads version 1 only"},
      {"plant recipe 01\n", "version \"01\""},
      {"plant recipe 1", "first line has no line end"},
      {"plant recipe 1\n", "ends before its program line"},
      {"plant recipe 1\nprogram plant\n", "ends before its canvas line"},
      {kHead + "press 2 drawn", "last line has no line end"},
      {kHead + "press 2 drawn\nclock 43200.25*224", "last line has no line end"},
      {"plant recipe 1\ncanvas 10x10 scale 1\nprogram p\n", "line 2: the second line is not the program line"},
      {"plant recipe 1\nprogram \n", "line 2: the program name is empty"},
      {"plant recipe 1\nprogram " + std::string(201, 'p') + "\n", "longer than 200"},
      {"plant recipe 1\nprogram pl\xC3\xA4nt\n", "line 2: the character U+00E4 at column 11 is not printable ASCII"},
      {"plant recipe 1\nprogram pl\xE4nt\n", "line 2: the byte \"\\xE4\" at column 11 is not printable ASCII"},
      {"plant recipe 1\r\nprogram p\r\n", "end in a carriage return and a line feed"},
      {"plant recipe 1\nprogram p\r\n", "\"\\x0D\" at column 10"},
      {"plant recipe 1\nprogram p\npress 2 drawn\n", "line 3: the third line is not the canvas line"},
      {"plant recipe 1\nprogram p\ncanvas 10x10\n", "not followed by \"scale\""},
      {"plant recipe 1\nprogram p\ncanvas 10*10 scale 1\n", "size \"10*10\" is not WIDTHxHEIGHT"},
      {"plant recipe 1\nprogram p\ncanvas 0x10 scale 1\n", "canvas breaks a rule (--size takes WIDTHxHEIGHT"},
      {"plant recipe 1\nprogram p\ncanvas 2147483648x1 scale 1\n", "2147483647 pixels a side"},
      {"plant recipe 1\nprogram p\ncanvas 33554432x1 scale 64\n", "2147483647 pixels a side"},
      {"plant recipe 1\nprogram p\ncanvas 10x10 scale 65\n", "--scale takes a number from 0.1 to 64"},
      {"plant recipe 1\nprogram p\ncanvas 10x10 scale 0.09\n", "--scale takes a number from 0.1 to 64"},
      {"plant recipe 1\nprogram p\ncanvas 10x10 scale nan\n", "--scale takes a number from 0.1 to 64"},
      {"plant recipe 1\nprogram p\ncanvas 4x10 scale 0.1\n", "must make at least one pixel a side"},
      {"plant recipe 1\nprogram p\ncanvas 4294968296x100 scale 0.1\n", "(--size may reach 2147483647 pixels a side)"},
      {"plant recipe 1\nprogram p\ncanvas 1431655765x1 scale 1.5\n", "2147483647 pixels a side"},
      {"plant recipe 1\nprogram p\ncanvas 10x10 scale 1.50\n", "scale \"1.50\" is not a number in its shortest form"},
      {"plant recipe 1\nprogram p\ncanvas 99999999999999999999x1 scale 1\n", "not WIDTHxHEIGHT"},
      {"plant recipe 1\nprogram p\ncanvas 10x10 scale 1 extra\n", "goes on after its last item with \"extra\""},
      {kHead + "\n", "line 4: the line is empty"},
      {kHead + "press  2 drawn\n", "stray space"},
      {kHead + "press 2 drawn \n", "stray space"},
      {kHead + "paint 2 drawn\n", "line 4: no recipe line begins with \"paint\""},
      {kHead + "press\n", "crown count \"\" is not"},
      {kHead + "press 0 drawn\n", "crown count \"0\""},
      {kHead + "press 2.5 drawn\n", "crown count \"2.5\""},
      {kHead + "press 02 drawn\n", "crown count \"02\""},
      {kHead + "press +2 drawn\n", "crown count \"+2\""},
      {kHead + "press -2 drawn\n", "crown count \"-2\""},
      {kHead + "press 1e20 drawn\n", "crown count \"1e20\""},
      {kHead + "press inf drawn\n", "crown count \"inf\""},
      {kHead + "press 2\n", "press ending \"\" is none of"},
      {kHead + "press 2 finished\n", "press ending \"finished\""},
      {kHead + "press 2 drawn 3\n", "goes on after its last item with \"3\""},
      {kHead + "press 2 stopped\n", "checkpoint \"\""},
      {kHead + "press 2 stopped 0\n", "checkpoint \"0\" is not a whole number of at least 1"},
      {kHead + "press 2 stopped -1\n", "checkpoint \"-1\""},
      {kHead + "press 2 stopped 017\n", "checkpoint \"017\""},
      {kHead + "press 2 stopped 18446744073709551616\n", "checkpoint \"18446744073709551616\""},
      {kHead + "press 2 failed\n", "scratch-file access \"\""},
      {kHead + "press 2 failed 0x3\n", "scratch-file access \"0x3\""},
      {kHead + "press 2 failed 3 4\n", "goes on after"},
      {kHead + "clock 5*1\n", "line 4: a clock line comes before any press"},
      {kHead + "press 2 drawn\nclock\n", "line 5: the clock line has no readings"},
      {kHead + "press 2 drawn\nclock 5\n", "clock run \"5\" is not SECONDS*COUNT"},
      {kHead + "press 2 drawn\nclock 5*1 nan*1\n", "clock reading \"nan\" is not seconds"},
      {kHead + "press 2 drawn\nclock inf*1\n", "clock reading \"inf\""},
      {kHead + "press 2 drawn\nclock -1*1\n", "clock reading \"-1\""},
      {kHead + "press 2 drawn\nclock 86400*1\n", "clock reading \"86400\""},
      {kHead + "press 2 drawn\nclock *1\n", "clock reading \"\""},
      {kHead + "press 2 drawn\nclock 5.0*1\n", "clock reading \"5.0\" is not in its shortest form"},
      {kHead + "press 2 drawn\nclock +5*1\n", "clock reading \"+5\""},
      {kHead + "press 2 drawn\nclock" + [] {
         // Sixty-five runs, one more than a clock line holds.
         std::string runs;
         for (int i = 0; i < 65; ++i) runs += " 1*1";
         return runs;
       }() + "\n",
       "line 5: the clock line has more than 64 runs"},
      {kHead + "press 2 drawn\nclock 5*0\n", "run length \"0\" is not a whole number from 1"},
      {kHead + "press 2 drawn\nclock 5*\n", "run length \"\""},
      {kHead + "press 2 drawn\nclock 5*01\n", "run length \"01\""},
      {kHead + "press 2 drawn\nclock 5*1*1\n", "run length \"1*1\""},
      {kHead + "press 2 drawn\nclock 5*9007199254740993\n", "run length \"9007199254740993\""},
      {kHead + "press 2 drawn\nclock 5*1\n" + std::string("\0", 1), "line 6: the byte \"\\x00\""},
  };
  for (const auto& c : cases) {
    const RecipeChecked<Recipe> read = ReadRecipe(c.text);
    EXPECT_FALSE(read.value) << c.text;
    EXPECT_NE(InEnglish(read.problem).find(c.refusal), std::string::npos) << c.text << "\n  refused with: " << InEnglish(read.problem);
    // The window and the page say the same refusal in Russian throughout, but for what it quotes.
    const std::string russian = InRussian(RecipeFailure(Action::kReplayPicture, "/1/2", Reason::kDamagedRecipe, read.problem));
    EXPECT_EQ(plant::testing::LatinWordsIn(russian), "") << russian;
  }
}

// The bounds stop a hostile recipe at the first item past them, and say which bound it passed.
TEST(Recipe, RefusesWhatPassesItsBounds) {
  std::string presses = kHead;
  for (std::size_t i = 0; i < kMostRecipePresses; ++i) presses += "press 1 drawn\n";
  // Exactly kMostRecipePresses presses must still read.
  ASSERT_TRUE(ReadRecipe(presses).value);
  // Three header lines come before the presses, so the first press past the bound sits on line
  // kMostRecipePresses + 4.
  const std::size_t overLine = kMostRecipePresses + 4;
  presses += "press 1 drawn\npress x\n";  // the press after the one too many is never looked at
  EXPECT_EQ(InEnglish(ReadRecipe(presses).problem),
            "Recipe line " + std::to_string(overLine) + ": the recipe has more than 1000 presses.");

  // A few bytes may ask for endless drawing: the crowns the presses reach are bounded before any
  // is drawn. A press stopped early reaches only the crowns it began, however many it was asked.
  const struct {
    std::string presses;
    std::string refusal;  // empty: read
  } crowns[] = {
      {"press 1e+300 drawn\nclock 43200.25*9007199254740992\n", "line 4: the recipe's presses grow more than 1000000 crowns"},
      {"press 1000000 drawn\n", ""},
      {"press 999999 drawn\npress 2 failed 249\n", "line 5: the recipe's presses grow more than 1000000 crowns"},
      {"press 999999 drawn\npress 2 failed 1\n", ""},
      {"press 1e+300 stopped 17\n", ""},
      {"press 999999 drawn\npress 5 stopped 19\n", "line 5: the recipe's presses grow more than 1000000 crowns"},
  };
  // A drawn press of 1000000 crowns sits exactly at the bound and reads. After 999999 crowns
  // drawn, a failed press at access 1 stays within the bound and one at access 249 does not.
  for (const auto& c : crowns) {
    const RecipeChecked<Recipe> read = ReadRecipe(kHead + c.presses);
    if (c.refusal.empty()) {
      EXPECT_TRUE(read.value) << c.presses << InEnglish(read.problem);
    } else {
      EXPECT_NE(InEnglish(read.problem).find(c.refusal), std::string::npos) << c.presses << InEnglish(read.problem);
    }
  }

  // 62500 lines of 64 runs reach the bound on runs exactly; one more run is refused.
  std::string runLine = "clock";
  for (int i = 0; i < 64; ++i) runLine += " 1*1";
  std::string runs = kHead + "press 1 drawn\n";
  // Reserved once, since the text grows to about 16 MB.
  runs.reserve(runs.size() + (kMostRecipeClockRuns / 64 + 1) * (runLine.size() + 1));
  // kMostRecipeClockRuns / 64 lines of 64 runs each reach the 4000000 runs the sentence names.
  for (std::size_t i = 0; i < kMostRecipeClockRuns / 64; ++i) runs += runLine + "\n";
  ASSERT_TRUE(ReadRecipe(runs).value);
  runs += "clock 1*1\n";
  EXPECT_NE(InEnglish(ReadRecipe(runs).problem).find("more than 4000000 clock runs"), std::string::npos);

  std::string longLine = kHead + "press 1 drawn\nclock";
  while (longLine.size() < kMostRecipeLineBytes + kHead.size() + 20) longLine += " 1*1";
  EXPECT_EQ(InEnglish(ReadRecipe(longLine + "\n").problem), "Recipe line 5: the line is longer than 1 MiB.");

  // The text is newlines only, yet it gets the size sentence rather than an empty-line one, so the
  // size bound is checked before any line.
  const std::string huge(kMostRecipeBytes + 1, '\n');
  EXPECT_EQ(InEnglish(ReadRecipe(huge).problem), "The recipe is larger than 64 MiB.");
}

// A recipe the reader would refuse, or read otherwise, is never written.
TEST(Recipe, RefusesToWriteWhatCannotBeReadBack) {
  const Recipe good{"plant 1.1.0", {100, 100, 1}, {Press(3, PressEnding::kDrawn, 0, {{1.0f, 2}})}};
  // The unchanged recipe writes, so each refusal below comes from its single change.
  ASSERT_TRUE(WriteRecipe(good).value);
  const struct {
    std::function<void(Recipe&)> change;
    std::string refusal;
  } cases[] = {
      {[](Recipe& r) { r.program = ""; }, "program name is empty"},
      {[](Recipe& r) { r.program = "plant\ncanvas 1x1 scale 1"; }, "line 4: no recipe line begins with \"canvas\""},
      {[](Recipe& r) { r.canvas = {0, 100, 1}; }, "canvas breaks a rule"},
      {[](Recipe& r) { r.presses[0].IterationCount = 2.5; }, "crown count \"2.5\""},
      {[](Recipe& r) { r.presses[0].IterationCount = HUGE_VAL; }, "crown count \"inf\""},
      {[](Recipe& r) { r.presses[0].stoppedAtCheckpoint = 4; }, "reads back changed"},  // drawn, yet stopped
      {[](Recipe& r) { r.presses[0].ending = PressEnding::kStopped; }, "checkpoint \"0\""},
      {[](Recipe& r) { r.presses[0].ending = static_cast<PressEnding>(7); }, "press ending \"\""},
      {[](Recipe& r) { r.presses[0].clock[0].seconds = std::nanf(""); }, "clock reading \"nan\""},
      {[](Recipe& r) { r.presses[0].clock[0].count = 0; }, "run length \"0\""},
      {[](Recipe& r) { r.presses.assign(kMostRecipePresses + 1, r.presses[0]); }, "more than 1000 presses"},
      // Within the bound on runs, yet 26 bytes a run take its text past 64 MiB.
      {[](Recipe& r) { r.presses[0].clock.assign(kMostRecipeBytes / 26 + 1, {86399.99f, kMostReadingsInAClockRun}); },
       "larger than 64 MiB"},
  };
  // The writer judges its output as the reader would. A program name with a line end shows up as a
  // fourth line beginning "canvas", and a drawn press given a checkpoint is written without it and
  // so reads back changed.
  for (const auto& c : cases) {
    Recipe recipe = good;
    c.change(recipe);
    const RecipeChecked<std::string> written = WriteRecipe(recipe);
    EXPECT_FALSE(written.value) << "written: " << c.refusal;
    EXPECT_NE(InEnglish(written.problem).find(c.refusal), std::string::npos) << InEnglish(written.problem);
    // The Russian form of each write refusal must also hold no Latin words.
    EXPECT_EQ(plant::testing::LatinWordsIn(InRussian(written.problem)), "") << InRussian(written.problem);
  }
}

}  // namespace
}  // namespace plant
