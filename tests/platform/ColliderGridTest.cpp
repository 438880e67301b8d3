#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "platform/physics/ColliderGrid.h"

namespace ragdash::platform {
namespace {

struct Item {
  int id;
  Vector3 lo, hi;
};
using Grid = ColliderGrid<const Item*>;

bool Overlaps(const Item& it, Vector3 lo, Vector3 hi, float slack) {
  return lo.x <= it.hi.x + slack && hi.x >= it.lo.x - slack && lo.y <= it.hi.y + slack && hi.y >= it.lo.y - slack &&
         lo.z <= it.hi.z + slack && hi.z >= it.lo.z - slack;
}

// The order a ray cast relies on, worked out from every item: the wide ones in the order added,
// then the squares the segment's box covers (x, then z), in each the items over it in the order
// added, each item once. Empty optional-like flag when the segment covers too many squares.
std::vector<int> Plain(const std::vector<Item>& items, Vector3 a, Vector3 b, float slack, bool& squares,
                       std::size_t& wideMet) {
  const Vector3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
  const Vector3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
  auto wide = [](const Item& it) {
    return static_cast<long long>(Grid::CellOf(it.hi.x) - Grid::CellOf(it.lo.x) + 1) *
               (Grid::CellOf(it.hi.z) - Grid::CellOf(it.lo.z) + 1) >
           Grid::kMaxCells;
  };
  std::vector<int> met;
  for (const Item& it : items)
    if (wide(it) && Overlaps(it, lo, hi, slack)) met.push_back(it.id);
  wideMet = met.size();
  const int x0 = Grid::CellOf(lo.x), x1 = Grid::CellOf(hi.x), z0 = Grid::CellOf(lo.z), z1 = Grid::CellOf(hi.z);
  squares = static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) <= Grid::kMaxCells;
  if (!squares) return met;
  for (int x = x0; x <= x1; ++x)
    for (int z = z0; z <= z1; ++z)
      for (const Item& it : items) {
        const bool over = Grid::CellOf(it.lo.x) <= x && x <= Grid::CellOf(it.hi.x) && Grid::CellOf(it.lo.z) <= z &&
                          z <= Grid::CellOf(it.hi.z);
        if (wide(it) || !over || !Overlaps(it, lo, hi, slack)) continue;
        if (std::find(met.begin(), met.end(), it.id) == met.end()) met.push_back(it.id);
      }
  return met;
}

TEST(ColliderGridTest, MeetsWhatTheSegmentsBoxTouchesInTheOrderOfAPlainSearch) {
  std::mt19937 random(11);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
  constexpr float kSlack = 0.01f;
  for (int scene = 0; scene < 20; ++scene) {
    // Scenery: many small boxes, a few long walls over several squares, a ground over all.
    std::vector<Item> items;
    const int count = 30 + scene * 10;
    for (int i = 0; i < count; ++i) {
      Vector3 middle(uniform(-200, 200), uniform(-2, 5), uniform(-200, 200));
      Vector3 half = i % 9 == 0 ? Vector3(uniform(10, 60), uniform(0.2f, 2), uniform(0.5f, 3))
                                : Vector3(uniform(0.1f, 4), uniform(0.1f, 3), uniform(0.1f, 4));
      items.push_back({i, middle - half, middle + half});
    }
    items.push_back({count, {-300, -1, -300}, {300, 0, 300}});
    Grid grid;
    for (const Item& it : items) grid.Add(&it, it.lo, it.hi, kSlack);
    grid.Build();
    ASSERT_TRUE(grid.Built());
    for (int ray = 0; ray < 300; ++ray) {
      Vector3 a(uniform(-220, 220), uniform(-3, 6), uniform(-220, 220));
      // Mostly a wheel's short drop, some across the map, some exactly along an axis.
      Vector3 along = ray % 5 == 0 ? Vector3(uniform(-400, 400), uniform(-5, 5), uniform(-400, 400))
                      : ray % 7 == 0 ? Vector3(0, 0, uniform(-30, 30))
                                     : Vector3(uniform(-1, 1), -uniform(0.2f, 1.5f), uniform(-1, 1));
      Vector3 b = a + along;
      std::vector<int> met;
      std::size_t wideMet = 0;
      const bool squares = grid.Visit(
          a, b, [&](const Item* it) { met.push_back(it->id), ++wideMet; },
          [&](const Item* it) { met.push_back(it->id); });
      bool plainSquares = false;
      std::size_t plainWide = 0;
      const std::vector<int> plain = Plain(items, a, b, kSlack, plainSquares, plainWide);
      ASSERT_EQ(squares, plainSquares) << "scene " << scene << " ray " << ray;
      ASSERT_EQ(met, plain) << "scene " << scene << " ray " << ray;
      ASSERT_EQ(wideMet, plainWide) << "scene " << scene << " ray " << ray;
      if (!squares) continue;
      // Nothing the segment passes through is left out.
      for (const Item& it : items) {
        for (float t = 0; t <= 1.0f; t += 1.0f / 64) {
          Vector3 p = a + (b - a) * t;
          const bool inside = p.x >= it.lo.x && p.x <= it.hi.x && p.y >= it.lo.y && p.y <= it.hi.y &&
                              p.z >= it.lo.z && p.z <= it.hi.z;
          if (!inside) continue;
          EXPECT_NE(std::find(met.begin(), met.end(), it.id), met.end()) << "scene " << scene << " ray " << ray;
          break;
        }
      }
    }
  }
}

TEST(ColliderGridTest, SceneryTooWideForSquaresSendsEveryRayToTheTree) {
  // Two boxes a hundred kilometres apart: the squares between them are not laid out.
  const Item near{0, {0, 0, 0}, {1, 1, 1}};
  const Item far{1, {100000, 0, 100000}, {100001, 1, 100001}};
  const Item ground{2, {-1e6f, -1, -1e6f}, {1e6f, 0, 1e6f}};
  Grid grid;
  for (const Item* it : {&near, &far, &ground}) grid.Add(it, it->lo, it->hi, 0);
  grid.Build();
  std::vector<int> met;
  EXPECT_FALSE(grid.Visit({0.5f, 2, 0.5f}, {0.5f, -0.5f, 0.5f}, [&](const Item* it) { met.push_back(it->id); }));
  EXPECT_EQ(met, std::vector<int>{2}) << "the wide ones are still met";
  // Far out, or not a number, a coordinate still lands in a square.
  EXPECT_EQ(Grid::CellOf(3e38f), Grid::CellOf(1e37f));
  EXPECT_EQ(Grid::CellOf(-3e38f), Grid::CellOf(std::nanf("")));
}

}  // namespace
}  // namespace ragdash::platform
