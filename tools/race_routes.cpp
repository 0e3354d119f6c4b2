// Index: [SECTION] candidate outlines · [SECTION] choosing thirty · [SECTION] the driven line
#include "tools/race_routes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_set>

namespace {

// Limits on a candidate's length, measured with its corners already rounded; Choose also spreads
// its target lengths between them.
constexpr float kShortest = 1800.0f, kLongest = 3950.0f;
// Bounds the growth in Candidates, where the number of connected unit sets rises steeply with each
// added unit.
constexpr int kMostUnits = 6;
constexpr float kCheckpointBeforeTurn = 8.0f;  // checkpoints this far before the arc of a turn
constexpr float kCheckpointGap = 100.0f;       // least distance between two checkpoints
constexpr float kStartStraight = 60.0f;        // least straight before the start

struct Vertex {
  int i = 0, j = 0;
  bool operator==(const Vertex&) const = default;
};

// A loop around a set of units. Bit u of mask stands for unit u, so unit ids must stay below 64.
// segments[e] joins cycle[e] to the next vertex, wrapping at the end. The contents are valid only
// after Outline returns true.
struct Candidate {
  std::uint64_t mask = 0;
  std::vector<Vertex> cycle;  // grid vertices around the outline, in driving order
  std::vector<int> segments;  // segment ids along it
  float length = 0;
  int turns = 0;
};

// Index arithmetic over the plan: n by m grid lines enclose (n - 1) by (m - 1) blocks. It keeps a
// reference to the plan, which must outlive it.
struct Grid {
  const CityPlan& plan;
  int n, m;  // line counts
  explicit Grid(const CityPlan& p)
      : plan(p), n(static_cast<int>(p.columns.size())), m(static_cast<int>(p.rows.size())) {}
  float X(int i) const { return plan.columns[static_cast<std::size_t>(i)].at; }
  float Z(int j) const { return plan.rows[static_cast<std::size_t>(j)].at; }
  int UnitAt(int bi, int bj) const {
    if (bi < 0 || bj < 0 || bi >= n - 1 || bj >= m - 1) return -1;
    return plan.unitOfBlock[static_cast<std::size_t>(bi)][static_cast<std::size_t>(bj)];
  }
  // Numbers the sides between neighbouring vertices, in either order of a and b: first the n * (m
  // - 1) sides along z, then those along x. With n = 4 and m = 3, (1,0)-(1,1) is 1 * 2 + 0 = 2 and
  // (0,1)-(1,1) is 8 + 1 * 3 + 0 = 11. SegmentExists undoes this numbering, so the two must change
  // together.
  int SegmentId(Vertex a, Vertex b) const {
    if (a.i == b.i) return a.i * (m - 1) + std::min(a.j, b.j);
    return n * (m - 1) + a.j * (n - 1) + std::min(a.i, b.i);
  }
  StreetSegment Segment(Vertex a, Vertex b) const {
    if (a.i == b.i) return {true, a.i, std::min(a.j, b.j)};
    return {false, a.j, std::min(a.i, b.i)};
  }
  int SegmentCount() const { return n * (m - 1) + m * (n - 1); }
  bool SegmentExists(int id) const {
    if (id < n * (m - 1)) return plan.alongZ[static_cast<std::size_t>(id / (m - 1))][static_cast<std::size_t>(id % (m - 1))];
    id -= n * (m - 1);
    return plan.alongX[static_cast<std::size_t>(id / (n - 1))][static_cast<std::size_t>(id % (n - 1))];
  }
};

// Blocks beyond the grid have unit -1 and count as outside the set, so callers can probe
// neighbours without checking bounds.
bool InSet(const Grid& g, std::uint64_t mask, int bi, int bj) {
  const int u = g.UnitAt(bi, bj);
  return u >= 0 && ((mask >> u) & 1u);
}

// [SECTION] candidate outlines

// The outline of a set of units when it is one simple loop (no two blocks meeting only at a
// corner, no hole); false otherwise.
bool Outline(const Grid& g, std::uint64_t mask, Candidate* c) {
  // Corners where exactly two diagonal blocks are in the set pinch the outline.
  for (int i = 0; i < g.n; ++i)
    for (int j = 0; j < g.m; ++j) {
      // The four blocks around vertex (i, j), taken in ring order, so a and cc are one diagonal
      // and b and d the other. A pinched vertex would have two outline edges leaving it, and the
      // map below can hold only one per vertex.
      const bool a = InSet(g, mask, i - 1, j - 1), b = InSet(g, mask, i, j - 1), cc = InSet(g, mask, i, j),
                 d = InSet(g, mask, i - 1, j);
      if ((a && cc && !b && !d) || (b && d && !a && !cc)) return false;
    }
  // No hole: every block outside the set reaches the edge of the grid.
  {
    // The grid is padded with a ring of outside blocks, so one flood fill from (-1, -1) can run
    // round the whole set and enter from every edge.
    const int w = g.n + 1, h = g.m + 1;  // blocks -1..n-1 in each direction
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<std::pair<int, int>> stack = {{-1, -1}};
    seen[0] = 1;
    while (!stack.empty()) {
      const auto [bi, bj] = stack.back();
      stack.pop_back();
      const int next[4][2] = {{bi + 1, bj}, {bi - 1, bj}, {bi, bj + 1}, {bi, bj - 1}};
      for (const auto& q : next) {
        if (q[0] < -1 || q[1] < -1 || q[0] > g.n - 1 || q[1] > g.m - 1) continue;
        const std::size_t k = static_cast<std::size_t>((q[0] + 1) * h + (q[1] + 1));
        if (seen[k] || InSet(g, mask, q[0], q[1])) continue;
        seen[k] = 1;
        stack.push_back({q[0], q[1]});
      }
    }
    for (int i = 0; i < g.n - 1; ++i)
      for (int j = 0; j < g.m - 1; ++j)
        if (!InSet(g, mask, i, j) && !seen[static_cast<std::size_t>((i + 1) * h + (j + 1))]) return false;
  }
  // Directed outline edges, each block's sides taken around it in one turning sense.
  std::map<std::pair<int, int>, Vertex> next;
  for (int i = 0; i < g.n - 1; ++i)
    for (int j = 0; j < g.m - 1; ++j) {
      if (!InSet(g, mask, i, j)) continue;
      const Vertex ring[4] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
      const int across[4][2] = {{i, j - 1}, {i + 1, j}, {i, j + 1}, {i - 1, j}};
      // A side is on the outline only when the block across it is not in the set; sides shared by
      // two blocks of the set drop out. A lone block (0,0) gives (0,0), (1,0), (1,1), (0,1) and
      // back.
      for (int s = 0; s < 4; ++s)
        if (!InSet(g, mask, across[s][0], across[s][1])) next[{ring[s].i, ring[s].j}] = ring[(s + 1) % 4];
    }
  if (next.empty()) return false;
  c->cycle.clear();
  Vertex v{next.begin()->first.first, next.begin()->first.second};
  const Vertex first = v;
  do {
    c->cycle.push_back(v);
    const auto it = next.find({v.i, v.j});
    // Stops a broken chain, or one that circles without coming back to the first vertex.
    if (it == next.end() || c->cycle.size() > next.size()) return false;
    v = it->second;
  } while (!(v == first));
  // Two separate groups of blocks give two loops, and the walk covers only the one holding the
  // first vertex, leaving edges over.
  if (c->cycle.size() != next.size()) return false;  // more than one loop

  c->segments.clear();
  c->length = 0;
  c->turns = 0;
  const std::size_t k = c->cycle.size();
  for (std::size_t e = 0; e < k; ++e) {
    const Vertex a = c->cycle[e], b = c->cycle[(e + 1) % k];
    const int id = g.SegmentId(a, b);
    // The outline can be driven only where the plan has a street on every side of it.
    if (!g.SegmentExists(id)) return false;
    c->segments.push_back(id);
    c->length += std::fabs(g.X(b.i) - g.X(a.i)) + std::fabs(g.Z(b.j) - g.Z(a.j));
  }
  for (std::size_t e = 0; e < k; ++e) {
    const Vertex p = c->cycle[(e + k - 1) % k], v0 = c->cycle[e], q = c->cycle[(e + 1) % k];
    // A turn is where one of the two sides keeps i fixed and the other does not; vertices passed
    // straight through fail this test.
    const bool turn = (p.i == v0.i) != (v0.i == q.i);
    if (!turn) continue;
    ++c->turns;
    const float r = CityPlan::CornerRadius(g.plan.columns[static_cast<std::size_t>(v0.i)],
                                           g.plan.rows[static_cast<std::size_t>(v0.j)]);
    // Rounding replaces two tangents of length r with a quarter circle of pi/2 * r. With r = 10,
    // the path shrinks from 20 to about 15.7, so 4.3 comes off.
    c->length -= (2.0f - 1.5707963f) * r;
  }
  c->mask = mask;
  return true;
}

// Grows connected sets of units one unit at a time and keeps those whose outline makes a usable
// loop. Sets that fail the test are still grown, since one more unit can fill a hole or remove a
// pinch.
std::vector<Candidate> Candidates(const Grid& g) {
  const int unitCount = static_cast<int>(g.plan.units.size()) - 1;  // the frame is not driven around
  std::vector<std::uint64_t> neighbours(static_cast<std::size_t>(unitCount), 0);
  for (int i = 0; i < g.n - 1; ++i)
    for (int j = 0; j < g.m - 1; ++j) {
      const int u = g.UnitAt(i, j);
      // Looking only at the next block in each direction meets every adjacent pair once; both bits
      // are then set to keep the relation symmetric.
      for (const auto& q : {std::pair{i + 1, j}, std::pair{i, j + 1}}) {
        const int v = g.UnitAt(q.first, q.second);
        if (v >= 0 && v != u) {
          neighbours[static_cast<std::size_t>(u)] |= 1ull << v;
          neighbours[static_cast<std::size_t>(v)] |= 1ull << u;
        }
      }
    }
  std::vector<std::uint64_t> level;
  for (int u = 0; u < unitCount; ++u) level.push_back(1ull << u);
  std::vector<Candidate> out;
  for (int size = 1; size <= kMostUnits; ++size) {
    for (std::uint64_t mask : level) {
      // Single units serve only as seeds for larger sets.
      if (size < 2) continue;
      Candidate c;
      // At least six turns rules out plain rectangles, which have four.
      if (Outline(g, mask, &c) && c.turns >= 6 && c.turns <= 20 && c.length >= kShortest && c.length <= kLongest)
        out.push_back(c);
    }
    if (size == kMostUnits) break;
    // The same set is reached by several orders of adding units, such as 0 then 1 and 1 then 0.
    // The set drops these repeats and fixes the order of the next level, which keeps the candidate
    // order repeatable.
    std::set<std::uint64_t> grown;
    for (std::uint64_t mask : level) {
      std::uint64_t around = 0;
      for (int u = 0; u < unitCount; ++u)
        if ((mask >> u) & 1u) around |= neighbours[static_cast<std::size_t>(u)];
      around &= ~mask;
      for (int u = 0; u < unitCount; ++u)
        if ((around >> u) & 1u) grown.insert(mask | (1ull << u));
    }
    level.assign(grown.begin(), grown.end());
  }
  return out;
}

// [SECTION] choosing thirty

std::vector<int> Choose(const Grid& g, const std::vector<Candidate>& all) {
  // The number of chosen routes that run along each segment; it must be updated with every change
  // to chosen, as both the score and the trades read it.
  std::vector<int> uses(static_cast<std::size_t>(g.SegmentCount()), 0);
  std::vector<int> chosen;
  std::vector<float> targets;
  for (int k = 0; k < kRouteCount; ++k)
    targets.push_back(kShortest + (kLongest - kShortest) * (static_cast<float>(k) + 0.5f) / kRouteCount);
  // Weighs unused streets, closeness to the target length, overlap with earlier routes and number
  // of turns. For 10 segments, 4 unused and 6 used once, a length 60 off target and 8 turns, it
  // gives 40 - 5 - 7.2 + 12 = 39.8.
  auto score = [&](const Candidate& c, float target) {
    int fresh = 0;
    float shared = 0;
    for (int s : c.segments) {
      if (uses[static_cast<std::size_t>(s)] == 0) ++fresh;
      shared += static_cast<float>(uses[static_cast<std::size_t>(s)]);
    }
    return 10.0f * static_cast<float>(fresh) - std::fabs(c.length - target) / 12.0f -
           12.0f * shared / static_cast<float>(c.segments.size()) + 1.5f * static_cast<float>(c.turns);
  };
  for (int slot = 0; slot < kRouteCount; ++slot) {
    // Steps through the targets seven apart, so early picks, which have the most unused streets to
    // gain, fall on short and long routes alike. Each target comes up once only while kRouteCount
    // is not a multiple of 7; with thirty the order starts 0, 7, 14, 21, 28, 5.
    const float target = targets[static_cast<std::size_t>((slot * 7) % kRouteCount)];
    int best = -1;
    float bestScore = -1e30f;
    for (std::size_t k = 0; k < all.size(); ++k) {
      if (std::find(chosen.begin(), chosen.end(), static_cast<int>(k)) != chosen.end()) continue;
      const float s = score(all[k], target);
      // The strict comparison lets the earlier candidate win a tie, keeping the choice repeatable.
      if (s > bestScore) {
        bestScore = s;
        best = static_cast<int>(k);
      }
    }
    if (best < 0) break;
    chosen.push_back(best);
    for (int s : all[static_cast<std::size_t>(best)].segments) ++uses[static_cast<std::size_t>(s)];
  }
  // Streets still on no route: trade a route whose streets all lie on others for one that takes it.
  for (int round = 0; round < 200; ++round) {
    int missing = -1;
    for (int s = 0; s < g.SegmentCount() && missing < 0; ++s)
      if (g.SegmentExists(s) && uses[static_cast<std::size_t>(s)] == 0) missing = s;
    if (missing < 0) break;
    int bestOut = -1, bestIn = -1;
    float bestDiff = 1e30f;
    for (std::size_t slot = 0; slot < chosen.size(); ++slot) {
      const Candidate& old = all[static_cast<std::size_t>(chosen[slot])];
      bool spare = true;
      // A count above 1 means another route also runs there, so removing this one uncovers no
      // street. Each trade therefore lowers the number of missing streets.
      for (int s : old.segments) spare = spare && uses[static_cast<std::size_t>(s)] > 1;
      if (!spare) continue;
      for (std::size_t k = 0; k < all.size(); ++k) {
        const Candidate& c = all[k];
        if (std::find(c.segments.begin(), c.segments.end(), missing) == c.segments.end()) continue;
        if (std::find(chosen.begin(), chosen.end(), static_cast<int>(k)) != chosen.end()) continue;
        // The closest length is preferred so that trades disturb the spread of lengths as little
        // as possible.
        const float d = std::fabs(c.length - old.length);
        if (d < bestDiff) {
          bestDiff = d;
          bestOut = static_cast<int>(slot);
          bestIn = static_cast<int>(k);
        }
      }
    }
    if (bestOut < 0) break;
    for (int s : all[static_cast<std::size_t>(chosen[static_cast<std::size_t>(bestOut)])].segments)
      --uses[static_cast<std::size_t>(s)];
    chosen[static_cast<std::size_t>(bestOut)] = bestIn;
    for (int s : all[static_cast<std::size_t>(bestIn)].segments) ++uses[static_cast<std::size_t>(s)];
  }
  // BuildRoutes picks the driving direction from the position in this order, so sorting
  // differently changes which routes are reversed.
  std::sort(chosen.begin(), chosen.end(), [&](int a, int b) {
    return all[static_cast<std::size_t>(a)].length < all[static_cast<std::size_t>(b)].length;
  });
  return chosen;
}

// [SECTION] the driven line

struct Piece {
  bool arc = false;
  float ax = 0, az = 0, bx = 0, bz = 0;  // a line from a to b
  float ox = 0, oz = 0, r = 0;           // an arc about o from direction u to direction v
  float ux = 0, uz = 0, vx = 0, vz = 0;
  float length = 0;
  void At(float s, float* x, float* z) const {
    if (!arc) {
      // A line of zero length yields its first point instead of dividing by zero.
      const float f = length > 0 ? s / length : 0;
      *x = ax + (bx - ax) * f;
      *z = az + (bz - az) * f;
      return;
    }
    const float th = s / r;
    *x = ox + r * (std::cos(th) * ux + std::sin(th) * vx);
    *z = oz + r * (std::cos(th) * uz + std::sin(th) * vz);
  }
};

// Turns a candidate into a closed path of evenly spaced points with a start, one checkpoint per
// turn and the list of streets. Everything is worked out from the local cycle, which is already in
// driving order.
RaceRoute Drive(const Grid& g, const Candidate& c, bool reversed) {
  RaceRoute route;
  route.reversed = reversed;
  std::vector<Vertex> cycle = c.cycle;
  if (reversed) std::reverse(cycle.begin(), cycle.end());
  const std::size_t k = cycle.size();
  for (int u = 0; u < 64; ++u)
    if ((c.mask >> u) & 1u) route.units.push_back(u);

  // The turns in driving order, each with its radius and directions in and out.
  struct Turn {
    std::size_t at;
    float cx, cz, r, ax, az, bx, bz;
  };
  std::vector<Turn> turns;
  auto dir = [&](Vertex a, Vertex b, float* dx, float* dz) {
    *dx = static_cast<float>((b.i > a.i) - (b.i < a.i));
    *dz = static_cast<float>((b.j > a.j) - (b.j < a.j));
  };
  for (std::size_t e = 0; e < k; ++e) {
    const Vertex p = cycle[(e + k - 1) % k], v = cycle[e], q = cycle[(e + 1) % k];
    if ((p.i == v.i) == (v.i == q.i)) continue;
    Turn t;
    t.at = e;
    t.cx = g.X(v.i);
    t.cz = g.Z(v.j);
    t.r = CityPlan::CornerRadius(g.plan.columns[static_cast<std::size_t>(v.i)], g.plan.rows[static_cast<std::size_t>(v.j)]);
    dir(p, v, &t.ax, &t.az);
    dir(v, q, &t.bx, &t.bz);
    turns.push_back(t);
  }
  route.turns = static_cast<int>(turns.size());

  // The start: the middle of the middle block side of the longest straight.
  std::size_t longest = 0;
  float longestLength = -1;
  for (std::size_t t = 0; t < turns.size(); ++t) {
    const Turn &a = turns[t], &b = turns[(t + 1) % turns.size()];
    const float len = std::fabs(b.cx - a.cx) + std::fabs(b.cz - a.cz);
    // The small margin makes straights that differ only by rounding count as equal, so the first
    // one is kept.
    if (len > longestLength + 1e-3f) {
      longestLength = len;
      longest = t;
    }
  }
  const Turn& before = turns[longest];
  const Turn& after = turns[(longest + 1) % turns.size()];
  // Adding k before the remainder handles a straight that crosses the end of cycle: with before at
  // 9, after at 1 and k = 12, there are 4 sides and the start side is index 11.
  const std::size_t sides = (after.at + k - before.at) % k;
  const std::size_t startSide = (before.at + sides / 2) % k;
  const Vertex sa = cycle[startSide], sb = cycle[(startSide + 1) % k];
  // Along the straight from the end of the turn before it: the middle of that block side, but
  // kept 100 from the checkpoints at either end of the straight.
  const float ex = before.cx + before.bx * before.r, ez = before.cz + before.bz * before.r;
  // Measured from the end of one arc to the beginning of the next, so the radius at the far corner
  // comes off too.
  const float straight = std::fabs(after.cx - ex) + std::fabs(after.cz - ez) - after.r;
  const float middle = std::fabs(0.5f * (g.X(sa.i) + g.X(sb.i)) - ex) + std::fabs(0.5f * (g.Z(sa.j) + g.Z(sb.j)) - ez);
  // The previous checkpoint lies round the corner, r + 8 from it, while the start is r + s0 from
  // it at a right angle. Solving Pythagoras for a distance of 100 gives s0, with 2 to spare: r =
  // 12 gives 97.98 - 12 + 2, about 88. The radius must not exceed 92 for the root to exist.
  const float fromTurn = std::sqrt(kCheckpointGap * kCheckpointGap - (before.r + kCheckpointBeforeTurn) * (before.r + kCheckpointBeforeTurn)) -
                         before.r + 2.0f;
  // The next checkpoint is 8 before the coming arc, so the start must stay 110 short of that arc,
  // including the same margin of 2.
  const float lo = std::max(kStartStraight, fromTurn), hi = straight - kCheckpointBeforeTurn - kCheckpointGap - 2.0f;
  // On a straight too short for both limits, the start goes halfway between them; std::clamp needs
  // lo to be no more than hi.
  const float s0 = lo <= hi ? std::clamp(middle, lo, hi) : 0.5f * (lo + hi);
  const float startX = ex + before.bx * s0, startZ = ez + before.bz * s0;

  // Pieces from the start round the loop back to it.
  std::vector<Piece> pieces;
  float px = startX, pz = startZ;
  std::vector<float> checkpointAt;
  float run = 0;
  // Begins with the turn after the start and ends with the one before it, adding a line and an arc
  // each time; the home piece then closes the loop.
  for (std::size_t n = 1; n <= turns.size(); ++n) {
    const Turn& t = turns[(longest + n) % turns.size()];
    Piece line;
    line.ax = px;
    line.az = pz;
    line.bx = t.cx - t.ax * t.r;
    line.bz = t.cz - t.az * t.r;
    line.length = std::hypot(line.bx - line.ax, line.bz - line.az);
    pieces.push_back(line);
    run += line.length;
    checkpointAt.push_back(run - kCheckpointBeforeTurn);
    Piece arc;
    arc.arc = true;
    arc.r = t.r;
    // The centre lies r from the entry point in the outgoing direction. Heading +x into corner
    // (100, 0) and leaving along +z with r = 10, the arc enters at (90, 0), turns about (90, 10)
    // and leaves at (100, 10).
    arc.ox = t.cx - t.ax * t.r + t.bx * t.r;
    arc.oz = t.cz - t.az * t.r + t.bz * t.r;
    arc.ux = -t.bx;
    arc.uz = -t.bz;
    arc.vx = t.ax;
    arc.vz = t.az;
    arc.length = 1.5707963f * t.r;
    pieces.push_back(arc);
    run += arc.length;
    px = t.cx + t.bx * t.r;
    pz = t.cz + t.bz * t.r;
  }
  Piece home;
  home.ax = px;
  home.az = pz;
  home.bx = startX;
  home.bz = startZ;
  home.length = std::hypot(startX - px, startZ - pz);
  pieces.push_back(home);
  run += home.length;
  route.length = run;

  const int count = static_cast<int>(std::lround(run / kPathSpacing));
  // The spacing is adjusted to divide the loop evenly, so the last point is one step before the
  // first. With a spacing of 5, a run of 2003 would give 401 points about 4.995 apart.
  const float step = run / static_cast<float>(count);
  std::size_t piece = 0;
  float pieceStart = 0;
  for (int p = 0; p < count; ++p) {
    const float s = step * static_cast<float>(p);
    // Distances only increase from point to point, so the search carries on from the current piece
    // and never goes back.
    while (piece + 1 < pieces.size() && s > pieceStart + pieces[piece].length) {
      pieceStart += pieces[piece].length;
      ++piece;
    }
    PathPoint point;
    float x = 0, z = 0;
    // The limit keeps rounding in the summed lengths from carrying the last point past the end of
    // the loop.
    pieces[piece].At(std::min(s - pieceStart, pieces[piece].length), &x, &z);
    point.position.Set(x, kRoadY + kPathHeight, z);
    point.kind = p == 0 ? 1 : 0;
    route.points.push_back(point);
  }
  for (float at : checkpointAt) {
    // A checkpoint moves to the nearest path point, at most half a step away; the remainder keeps
    // an index that rounds up to count within the array.
    const int index = static_cast<int>(std::lround(at / step)) % count;
    route.points[static_cast<std::size_t>(index)].kind = 1;
    route.checkpoints.push_back(index);
  }
  // The streets in driving order from the start.
  for (std::size_t e = 0; e < k; ++e) {
    const std::size_t side = (startSide + e) % k;
    route.streets.push_back(g.Segment(cycle[side], cycle[(side + 1) % k]));
  }
  return route;
}

// Runs the stages in order and drives every second route backwards, so both directions occur
// across the whole range of lengths.
std::vector<RaceRoute> BuildRoutes() {
  const Grid g(TheCityPlan());
  const std::vector<Candidate> all = Candidates(g);
  const std::vector<int> chosen = Choose(g, all);
  std::vector<RaceRoute> routes;
  for (std::size_t t = 0; t < chosen.size(); ++t)
    routes.push_back(Drive(g, all[static_cast<std::size_t>(chosen[t])], t % 2 == 1));
  return routes;
}

}  // namespace

const std::vector<RaceRoute>& TheRaceRoutes() {
  // Built on the first call and kept until the program ends; C++ runs this initialisation once
  // even when several threads arrive together, and later calls return the same list.
  static const std::vector<RaceRoute> routes = BuildRoutes();
  return routes;
}
