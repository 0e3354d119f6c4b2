#include "tools/race_routes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

TEST(RaceRoutes, Stats) {
  const auto& routes = TheRaceRoutes();
  std::printf("routes %zu lamps %zu\n", routes.size(), TheCityPlan().lamps.size());
  for (std::size_t i = 0; i < routes.size(); ++i) {
    const RaceRoute& r = routes[i];
    std::printf("%2zu len %6.0f pts %4zu turns %2d cps %zu units %zu rev %d\n", i + 1, r.length, r.points.size(), r.turns,
                r.checkpoints.size(), r.units.size(), r.reversed);
  }
}

}  // namespace
