/*
 * Draws from a seeded generator and checks ranges, even spread, empty ranges and that the same
 * seed gives the same sequence.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"

TEST(Random, DrawsStayInTheirRangesAndASeedRepeatsThem) {
  eng::Random random;
  random.InitState(42);
  std::vector<int> counts(7, 0);
  std::vector<float> firstRun;
  for (int i = 0; i < 70000; i++) {
    int r = eng::R(random, 7);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 7);
    counts[r]++;
    float u = eng::U(random, -1.5f, 2.5f);
    ASSERT_GE(u, -1.5f);
    ASSERT_LE(u, 2.5f);
    if (i < 100) firstRun.push_back(u);
  }
  // 70000 draws over 7 values give 10000 expected for each.
  for (int c : counts) EXPECT_NEAR(c, 10000, 600) << "R(n) is about uniform";
  EXPECT_EQ(eng::R(random, 1), 0);
  EXPECT_EQ(random.Range(5, 5), 5) << "an empty range gives its start";
  EXPECT_EQ(eng::U(random, 3, 3), 3);
  random.InitState(42);
  for (int i = 0; i < 100; i++) {
    // The result is dropped but the draw is needed: it keeps the sequence in step with the first
    // run.
    eng::R(random, 7);
    EXPECT_EQ(eng::U(random, -1.5f, 2.5f), firstRun[static_cast<size_t>(i)]);
  }
}
