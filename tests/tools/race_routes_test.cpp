// The thirty routes as a set: all different, every street of the city on one, lengths from
// sprints to long circuits, both ways round.
#include "tools/race_routes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

TEST(RaceRoutes, ThirtyDifferentLoopsOverEveryStreetOfTheCity) {
  const CityPlan& plan = TheCityPlan();
  const std::vector<RaceRoute>& routes = TheRaceRoutes();
  ASSERT_EQ(routes.size(), static_cast<std::size_t>(kRouteCount));
  std::set<std::vector<int>> outlines;
  std::map<std::pair<int, int>, int> junctionUses;
  std::set<std::tuple<bool, int, int>> driven;
  float shortest = 1e9f, longest = 0;
  int reversed = 0;
  for (const RaceRoute& r : routes) {
    EXPECT_TRUE(outlines.insert(r.units).second) << "two routes round the same blocks";
    EXPECT_GE(r.turns, 6);
    EXPECT_LE(r.turns, 20);
    shortest = std::min(shortest, r.length);
    longest = std::max(longest, r.length);
    reversed += r.reversed ? 1 : 0;
    for (const StreetSegment& s : r.streets) {
      driven.insert({s.alongZ, s.line, s.at});
      // Both junctions at the ends of the segment.
      const std::pair<int, int> a = s.alongZ ? std::pair{s.line, s.at} : std::pair{s.at, s.line};
      const std::pair<int, int> b = s.alongZ ? std::pair{s.line, s.at + 1} : std::pair{s.at + 1, s.line};
      ++junctionUses[a];
      ++junctionUses[b];
    }
  }
  EXPECT_LT(shortest, 2100.0f);
  EXPECT_GE(shortest, 1800.0f);
  EXPECT_GT(longest, 3700.0f);
  EXPECT_LE(longest, 4000.0f);
  EXPECT_GE(reversed, 10);
  EXPECT_LE(reversed, 20);
  for (std::size_t i = 0; i < plan.columns.size(); ++i)
    for (std::size_t j = 0; j + 1 < plan.rows.size(); ++j)
      if (plan.alongZ[i][j]) {
        EXPECT_TRUE(driven.count({true, static_cast<int>(i), static_cast<int>(j)})) << "column " << i << " block " << j;
      }
  for (std::size_t j = 0; j < plan.rows.size(); ++j)
    for (std::size_t i = 0; i + 1 < plan.columns.size(); ++i)
      if (plan.alongX[j][i]) {
        EXPECT_TRUE(driven.count({false, static_cast<int>(j), static_cast<int>(i)})) << "row " << j << " block " << i;
      }
  // Most junctions lie on several routes (each pass counts both its streets there).
  int shared = 0;
  for (const auto& [junction, uses] : junctionUses) shared += uses >= 4 ? 1 : 0;
  EXPECT_GT(shared * 2, static_cast<int>(junctionUses.size()));
}

}  // namespace
