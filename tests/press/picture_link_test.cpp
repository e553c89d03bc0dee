/*
 * Checks the link that carries a recipe in its fragment. LinkOf writes a recipe, optionally after
 * a base address, and RecipeOfLink reads one back, taking the program name from its caller. Round
 * trips must be exact to the bit, links from ordinary presses must stay short, and each way a link
 * can be wrong maps to one English sentence through InEnglish. LooksLikeLink decides whether a
 * given text is treated as a link at all.
 */
#include "press/picture_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "canvas/raster_canvas.h"
#include "failure/failure_words.h"
#include "press/drawing.h"
#include "support/press_records.h"

namespace plant {
namespace {

// The link holds no program name, so a recipe read back takes this one.
constexpr std::string_view kReader = "plant-render 1.0.0";
// Presses are separated by "~". A press is a crown count, then an ending letter with its number
// for "s" and "f", then clock runs after ":". Here press 1 is 2 crowns drawn, with 43200.25 read
// 44926 times. Press 2 is 5 crowns stopped at checkpoint 17. Press 3 is 1 crown failed at access
// 3, with five readings of 43200.25 and then eighteen one step above it. The n field repeats the
// count of presses.
const std::string kExample =
    "#plant=1&area=800x560&scale=1&presses=2d:43200.25*44926~5s17~1f3:43200.25*5,+1*18&n=3";

using testing::Press;

// Moves to the next representable float toward 86400, steps times; "+N" clock steps in a link
// count in these units.
float Above(float seconds, int steps) {
  for (int i = 0; i < steps; ++i) seconds = std::nextafter(seconds, 86400.0f);
  return seconds;
}

// The documented link, from its recipe and back; the program is the reader's.
TEST(PictureLink, WritesTheDocumentedExample) {
  Recipe recipe{std::string(kReader), {800, 560, 1}, {}};
  recipe.presses.push_back(Press(2, PressEnding::kDrawn, 0, {{43200.25f, 44926}}));
  recipe.presses.push_back(Press(5, PressEnding::kStopped, 17, {}));
  recipe.presses.push_back(Press(1, PressEnding::kFailed, 3, {{43200.25f, 5}, {Above(43200.25f, 1), 18}}));
  // An empty base gives the bare fragment, and a base that already has a fragment has it replaced
  // rather than added to.
  EXPECT_EQ(LinkOf(recipe, "").value, kExample);
  EXPECT_EQ(LinkOf(recipe, "https://example.org/plant/").value, "https://example.org/plant/" + kExample);
  EXPECT_EQ(LinkOf(recipe, "https://example.org/plant/#plant=1&area=1x1").value, "https://example.org/plant/" + kExample);

  // Changing the recipe's program shows that the link carries none: the read recipe has kReader,
  // and the two compare equal only after the program is copied over.
  recipe.program = "plant 1.0.0";
  RecipeChecked<Recipe> read = RecipeOfLink(kExample, kReader);
  ASSERT_TRUE(read.value) << InEnglish(read.problem);
  EXPECT_EQ(read.value->program, kReader);
  read.value->program = recipe.program;
  EXPECT_EQ(*read.value, recipe);
}

// Every ending, clocks frozen and running, readings far apart in either direction, -0 beside 0,
// the smallest and largest readings: each recipe comes back bit for bit, and its link written
// again is the same text, whichever way the link was pasted.
TEST(PictureLink, RoundTripsRealisticRecipes) {
  ClockRunRecorder running;
  // Integer division repeats each reading seven times, so 3000 readings make runs of seven over
  // readings that climb by about a thousandth of a second.
  for (int i = 0; i < 3000; ++i) running.Add(43200.0f + 0.001f * static_cast<float>(i / 7));
  // These are the largest float below 86400 and the smallest positive subnormal float.
  const float latest = std::nextafter(86400.0f, 0.0f), smallest = std::numeric_limits<float>::denorm_min();
  const std::vector<Recipe> recipes = {
      {"p", {1024, 768, 1}, {}},
      {"p", {1366, 768, 2.625}, {Press(1, PressEnding::kDrawn, 0, {{43200.25f, 22463}})}},
      {"p", {300, 200, 3}, {Press(3, PressEnding::kDrawn, 0, running.runs()), Press(2, PressEnding::kStopped, 4, {})}},
      {"p", {64, 48, 0.1}, {Press(1e20, PressEnding::kStopped, 1, {{0.0f, 1}}),
                            Press(3, PressEnding::kStopped, std::numeric_limits<std::uint64_t>::max(), {}),
                            Press(1, PressEnding::kFailed, 0, {}),
                            Press(7, PressEnding::kFailed, 4,
                                  {{-0.0f, 2}, {0.0f, 3}, {latest, kMostReadingsInAClockRun}, {smallest, 1},
                                   {-0.0f, 1}, {1e-5f, 7}, {latest, 2}})}},
  };
  for (const Recipe& recipe : recipes) {
    const RecipeChecked<std::string> link = LinkOf(recipe, "https://example.org/");
    ASSERT_TRUE(link.value) << InEnglish(link.problem);
    const std::string fragment = link.value->substr(link.value->find('#'));
    // The same link is pasted four ways: whole, as its fragment, without the "#", and with blanks
    // before it and a carriage return and line feed after it. Each must read to the same recipe.
    for (const std::string& pasted : {*link.value, fragment, fragment.substr(1), " \t" + *link.value + "\r\n"}) {
      const RecipeChecked<Recipe> read = RecipeOfLink(pasted, "p");
      ASSERT_TRUE(read.value) << pasted << ": " << InEnglish(read.problem);
      EXPECT_EQ(*read.value, recipe);
      // Writing the read recipe with an empty base must give exactly the fragment back, so the
      // text does not drift between rounds.
      EXPECT_EQ(LinkOf(*read.value, "").value, fragment);
    }
  }
  // In the fourth recipe, the first press's reading of 0 is written "0" with its single run "*1",
  // just before the "~" that opens the next press.
  EXPECT_NE(LinkOf(recipes[3], "").value->find(":0*1~"), std::string::npos);
  // -0 stays apart from 0. After two readings of -0, the run of three zeros is written as a step
  // of -2147483648, and the next run begins with "+".
  EXPECT_NE(LinkOf(recipes[3], "").value->find(":-0*2,-2147483648*3,+"), std::string::npos);
}

// A recipe no link reads back as gets none, said as its link would be refused.
TEST(PictureLink, ARecipeNoLinkHoldsGetsNone) {
  // Two runs of the same reading would need a step of +0, which no link accepts, so LinkOf refuses
  // the recipe with the sentence a link holding "+0" would get.
  Recipe repeated{"p", {64, 48, 1}, {Press(1, PressEnding::kDrawn, 0, {{43200.25f, 2}, {43200.25f, 3}})}};
  EXPECT_EQ(InEnglish(LinkOf(repeated, "").problem),
            "The link's press 1: the clock step \"+0\" is not a whole number of at least 1 that leads to a clock "
            "reading.");
  // One press over the bound gets the link's own sentence for too many presses.
  Recipe many{"p", {64, 48, 1}, std::vector<PressRecord>(kMostRecipePresses + 1, Press(1, PressEnding::kDrawn, 0, {}))};
  EXPECT_EQ(InEnglish(LinkOf(many, "").problem), "The link has more than 1000 presses.");
}

// Presses as a person makes them, at a frozen clock: one press stays within a hundred and ten
// characters after the address, ten within four hundred.
TEST(PictureLink, LinksAreShort) {
  // The canvas is only painted on. The recipe records the 1366x768 size at scale 1.25 given to
  // Drawing, and the frozen clock makes a press's readings repeat one value, so they gather into
  // few runs.
  RasterCanvas canvas(64, 48);
  PressSettings frozen;
  frozen.frozenClock = 43200.25f;
  for (const double answer : {1, 2, 5, 20, 100}) {
    Drawing drawing("plant test", {1366, 768, 1.25});
    drawing.Press(canvas, answer, frozen);
    const std::string link = *LinkOf(drawing.recipe(), "").value;
    EXPECT_LE(link.size(), 110u) << link;
  }
  Drawing drawing("plant test", {1366, 768, 1.25});
  // Ten presses, answering 1 to 10, share one drawing and so one link.
  for (int answer = 1; answer <= 10; ++answer) drawing.Press(canvas, answer, frozen);
  const std::string link = *LinkOf(drawing.recipe(), "").value;
  EXPECT_LE(link.size(), 400u) << link;
}

// A link of these presses, their count said truly.
std::string WithPresses(const std::string& presses) {
  // Presses are joined by "~", so a non-empty text holds one more press than it has tildes. For
  // example, "1d~1d" gives n=2, and only the presses text itself can be at fault.
  const std::size_t count = presses.empty() ? 0 : 1 + static_cast<std::size_t>(std::count(presses.begin(), presses.end(), '~'));
  return "#plant=1&area=800x560&scale=1&presses=" + presses + "&n=" + std::to_string(count);
}

// Every bad link is refused in one sentence that names what is wrong in the link's own terms.
TEST(PictureLink, BadLinksAreSaidInTheirOwnTerms) {
  // One press and then kMostRecipePresses more make 1001 presses, one past the bound the sentence
  // names.
  std::string thousandAndOne = "1d";
  for (std::size_t n = 1; n <= kMostRecipePresses; ++n) thousandAndOne += "~1d";
  const struct {
    std::string link, words;
  } cases[] = {
      {"", "The link is not a plant link: what follows its \"#\" does not begin with \"plant=\"."},
      {"https://example.org/plant/", "The link is not a plant link: what follows its \"#\" does not begin with \"plant=\"."},
      {"#area=800x560&plant=1", "The link is not a plant link: what follows its \"#\" does not begin with \"plant=\"."},
      {"#plant=2&area=800x560&scale=1&presses=&n=0", "The link is version \"2\", and this program reads version 1 only."},
      // Cut.
      {"#plant=1&area=800x560&sca", "The link is cut short."},
      {kExample.substr(0, kExample.size() - 2), "The link is cut short."},
      {"#plant=1&area=800x560&scale=1", "The link is cut short: it ends before its field \"presses\"."},
      // Cut after a digit of its last press, or in its count: the count says so.
      {kExample.substr(0, kExample.find("&n=")), "The link is cut short: it ends before its field \"n\"."},
      {"#plant=1&area=800x560&scale=1&presses=1d~1d~1d~1d~1d~1d~1d~1d~1d~1d~1d~1d&n=1",
       "The link says it holds \"1\" presses, and it holds 12: it is cut short or damaged."},
      // The fields.
      {"#plant=1&scale=1&presses=&n=0", "The link has no field \"area\"."},
      {"#plant=1&area=800x560&scale=1&scale=2&presses=&n=0", "The link repeats the field \"scale\"."},
      {"#plant=1&area=800x560&zoom=2&scale=1&presses=&n=0", "The link has an unknown field \"zoom\"."},
      {"#plant=1&area=800x560&scale=1&presses=1d&", "The link is cut short."},
      {"#plant=1&area&scale=1&presses=&n=0", "The link's field \"area\" has no \"=\"."},
      {"#plant=1&scale=1&area=800x560&presses=&n=0",
       "The link's field \"area\" is out of order: the fields go \"plant\", \"area\", \"scale\", \"presses\", \"n\"."},
      // What no link holds.
      {WithPresses("2d\xC3\xA9"), "The link holds a character that is not ASCII (U+00E9)."},
      {WithPresses("2d\xFF"), "The link holds a byte that is not ASCII (\"\\xFF\")."},
      {WithPresses("2d 1d"), "The link holds a blank or a control character (\" \")."},
      // The canvas.
      {"#plant=1&area=800x0&scale=1&presses=&n=0",
       "The link's canvas: the canvas breaks a rule (--size takes WIDTHxHEIGHT in pixels)."},
      {"#plant=1&area=800&scale=1&presses=&n=0", "The link's canvas: the canvas size \"800\" is not WIDTHxHEIGHT in pixels."},
      {"#plant=1&area=&scale=1&presses=&n=0", "The link's canvas: the canvas size \"\" is not WIDTHxHEIGHT in pixels."},
      {"#plant=1&area=800x560&scale=1e9&presses=&n=0",
       "The link's canvas: the canvas scale \"1e9\" is not a number in its shortest form."},
      {"#plant=1&area=800x560&scale=1e+09&presses=&n=0",
       "The link's canvas: the canvas breaks a rule (--scale takes a number from 0.1 to 64)."},
      // A press's numbers.
      {WithPresses("2.5d"),
       "The link's press 1: the crown count \"2.5\" is not a whole number of at least 1 in its shortest form."},
      {WithPresses("1d~1e+05d"),
       "The link's press 2: the crown count \"1e+05\" is not a whole number of at least 1 in its shortest form."},
      {WithPresses("0d~2x"),
       "The link's press 1: the crown count \"0\" is not a whole number of at least 1 in its shortest form."},
      {WithPresses("2"), "The link's press 1: the ending \"\" is none of \"d\", \"s\" with a checkpoint and \"f\" with an access."},
      {WithPresses("2d5"),
       "The link's press 1: the ending \"d5\" is none of \"d\", \"s\" with a checkpoint and \"f\" with an access."},
      {WithPresses("2s0"), "The link's press 1: the checkpoint \"0\" is not a whole number of at least 1."},
      {WithPresses("2s~1d"), "The link's press 1: the checkpoint \"\" is not a whole number of at least 1."},
      {WithPresses("1000001d"), "The link's presses grow more than 1000000 crowns."},
      {WithPresses(thousandAndOne), "The link has more than 1000 presses."},
      // A press's clock.
      {WithPresses("2d:43200.250*5"), "The link's press 1: the clock reading \"43200.250\" is not in its shortest form."},
      {WithPresses("2d:90000*5"), "The link's press 1: the clock reading \"90000\" is not seconds from 0 up to 86400."},
      {WithPresses("2d:noon*5"), "The link's press 1: the clock reading \"noon\" is not seconds from 0 up to 86400."},
      {WithPresses("2d:43200.25"), "The link's press 1: the first clock run \"43200.25\" is not SECONDS*COUNT."},
      {WithPresses("2d:+1*5"),
       "The link's press 1: the clock runs begin with the step \"+1\", where a reading should come first."},
      {WithPresses("2d:43200.25*0"), "The link's press 1: the run length \"0\" is not a whole number from 1 to 2^53."},
      {WithPresses("2d:43200.25*5,1*3"), "The link's press 1: the clock run \"1*3\" is not +STEP*COUNT or -STEP*COUNT."},
      {WithPresses("2d:43200.25*5x,+1*3"),
       "The link's press 1: the run length \"5x\" is not a whole number from 1 to 2^53."},
      {WithPresses("2d:43200.25*5,+01*3"),
       "The link's press 1: the clock step \"+01\" is not a whole number of at least 1 that leads to a clock reading."},
      {WithPresses("2d:0*5,-1*3"),
       "The link's press 1: the clock step \"-1\" is not a whole number of at least 1 that leads to a clock reading."},
      {WithPresses("2d:86399.99*5,+1000*3"),
       "The link's press 1: the clock reading \"86407.805\" is not seconds from 0 up to 86400."},
  };
  for (const auto& c : cases) {
    // Cutting kExample's last two characters leaves "&n", a field with no value, which is said as
    // cut short. Cutting it before "&n=" leaves a whole last press, which is said as ending before
    // the field "n".
    const RecipeChecked<Recipe> read = RecipeOfLink(c.link, kReader);
    EXPECT_FALSE(read.value) << c.link;
    // Where a link has several faults, as in "0d~2x", the first press's fault is the one named.
    // The last case quotes the reading a step leads to: 1000 steps above 86399.99 land at
    // 86407.805, so a reading reached by steps is range-checked like a written one.
    EXPECT_EQ(InEnglish(read.problem), c.words) << c.link.substr(0, 120);
  }
}

// What is meant as a link is read as one, and refused as one; a file's name is not.
TEST(PictureLink, LooksLikeALinkOnlyWhenMeantAsOne) {
  // A bare fragment, a text beginning "plant=", an address with or without a fragment, and
  // "#zoom=2" are all taken as links, even those a reader then refuses.
  for (const std::string_view link : {"#plant=1", "plant=1&area=1x1", " https://example.org/#plant=1\n",
                                      "localhost:8000/#plant=1", "https://example.org/", "#zoom=2"}) {
    EXPECT_TRUE(LooksLikeLink(link)) << link;
  }
  // File names, "-" and paths with a "#" inside a name are not taken as links, even where the "#"
  // is followed by "plant".
  for (const std::string_view file : {"plant.png", "-", "pictures/plant#2.png", "./#plant.png"}) {
    EXPECT_FALSE(LooksLikeLink(file)) << file;
  }
}

}  // namespace
}  // namespace plant
