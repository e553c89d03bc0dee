/*
 * Checks the Russian sentence that describes a picture. The sentence holds the place phrase it is
 * given, the number of presses with the noun in the right plural form, the crown counts of the
 * first ten presses, and the canvas size and scale.
 */
#include "press/picture_description.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plant {
namespace {

// Builds a recipe with a fixed program and a 560x320 canvas at scale 2, with one press per crown
// count and every other press field left at its default.
Recipe RecipeOf(std::vector<double> crownCounts) {
  Recipe recipe{"plant 1.0.0", {560, 320, 2}, {}};
  for (double count : crownCounts) {
    PressRecord press;
    press.IterationCount = count;
    recipe.presses.push_back(press);
  }
  return recipe;
}

TEST(PictureDescriptionTest, SaysThePressesAsRussianCountsThem) {
  const struct {
    std::size_t presses;
    const char* words;
  } cases[] = {{0, "0 нажатий"},  {1, "1 нажатие"},   {2, "2 нажатия"},   {4, "4 нажатия"},    {5, "5 нажатий"},
               {11, "11 нажатий"}, {14, "14 нажатий"}, {21, "21 нажатие"}, {22, "22 нажатия"}, {111, "111 нажатий"}};
  // The noun form follows the last digit except in the teens: 1 and 21 take one form, 2, 4 and 22
  // another, and 0, 5, 11, 14 and 111 the third.
  for (const auto& c : cases) {
    const std::string description = PictureDescription(RecipeOf(std::vector<double>(c.presses, 3)), "в окне");
    EXPECT_NE(description.find(std::string(" за ") + c.words), std::string::npos) << description;
  }
}

TEST(PictureDescriptionTest, NamesWhereTheFirstTenCountsAndTheSize) {
  EXPECT_EQ(PictureDescription(RecipeOf({}), "на странице"),
            "Растение, нарисованное на странице за 0 нажатий, 560x320 логических точек в масштабе 2");
  // The crown list appears only when there are presses, and 1e5 is said as 100000.
  EXPECT_EQ(PictureDescription(RecipeOf({2, 1e5}), "в окне"),
            "Растение, нарисованное в окне за 2 нажатия (кроны: 2, 100000), 560x320 логических точек в масштабе 2");
  std::vector<double> twelve(12, 7);
  twelve[0] = 1;
  // Past ten presses the list stops and names how many are left, here 2.
  EXPECT_EQ(PictureDescription(RecipeOf(twelve), "в окне"),
            "Растение, нарисованное в окне за 12 нажатий (кроны: 1, 7, 7, 7, 7, 7, 7, 7, 7, 7 и ещё 2), "
            "560x320 логических точек в масштабе 2");
}

}  // namespace
}  // namespace plant
