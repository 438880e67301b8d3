#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/math/Vector3.h"

namespace ragdash::platform {

// Resting colliders by squares of the ground plane (x, z), for ray casts: a wheel's short ray
// looks at the few colliders of the one or two squares it crosses, each first tested by its
// bounds, instead of walking a tree of every resting collider. A collider over more than
// kMaxCells squares (the ground) is met by every ray that touches its bounds. Each item is a `T`
// kept by value: what a ray needs to test the collider without looking it up.
template <typename T>
class ColliderGrid {
 public:
  static constexpr float kCell = 16;
  static constexpr int kMaxCells = 64;
  // Squares kept at most; scenery spread wider than this leaves the grid unusable.
  static constexpr long long kMaxSquares = 1 << 16;

  void Clear() {
    items_.clear();
    large_.clear();
    starts_.clear();
    slots_.clear();
    built_ = false;
  }

  // `lo` and `hi` are the collider's bounds; `slack` widens them for the bounds test only, so a
  // ray that grazes a face still reaches the exact test. Adding ends a build.
  void Add(const T& item, Vector3 lo, Vector3 hi, float slack) {
    Item it;
    it.item = item;
    it.lo = lo - Vector3(slack, slack, slack);
    it.hi = hi + Vector3(slack, slack, slack);
    it.x0 = CellOf(lo.x), it.x1 = CellOf(hi.x);
    it.z0 = CellOf(lo.z), it.z1 = CellOf(hi.z);
    if (static_cast<long long>(it.x1 - it.x0 + 1) * (it.z1 - it.z0 + 1) > kMaxCells) large_.push_back(it);
    else items_.push_back(it);
    built_ = false;
  }

  // Lays the squares out for the items added so far.
  void Build() {
    starts_.clear();
    slots_.clear();
    built_ = true;
    usable_ = true;
    if (items_.empty()) {
      width_ = depth_ = 0;
      return;
    }
    int x0 = items_.front().x0, x1 = items_.front().x1, z0 = items_.front().z0, z1 = items_.front().z1;
    for (const Item& it : items_) {
      x0 = std::min(x0, it.x0), x1 = std::max(x1, it.x1);
      z0 = std::min(z0, it.z0), z1 = std::max(z1, it.z1);
    }
    const long long squares = (static_cast<long long>(x1) - x0 + 1) * (static_cast<long long>(z1) - z0 + 1);
    if (squares > kMaxSquares) {
      usable_ = false;
      width_ = depth_ = 0;
      return;
    }
    originX_ = x0, originZ_ = z0;
    width_ = x1 - x0 + 1, depth_ = z1 - z0 + 1;
    starts_.assign(static_cast<std::size_t>(squares) + 1, 0);
    for (const Item& it : items_)
      for (int x = it.x0; x <= it.x1; ++x)
        for (int z = it.z0; z <= it.z1; ++z) ++starts_[Square(x, z) + 1];
    for (std::size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
    slots_.resize(starts_.back());
    next_.assign(starts_.begin(), starts_.end() - 1);
    for (std::uint32_t i = 0; i < items_.size(); ++i) {
      const Item& it = items_[i];
      for (int x = it.x0; x <= it.x1; ++x)
        for (int z = it.z0; z <= it.z1; ++z) slots_[next_[Square(x, z)]++] = i;
    }
  }

  bool Built() const { return built_; }

  // Calls `meet(item)` once for each item whose bounds the segment from `a` to `b` touches, the
  // wide ones first (in the order added), then square by square (x, then z), each square's in
  // the order added, an item over several squares in the first of them the segment crosses.
  // False, having met only the wide ones, when the segment crosses more than kMaxCells squares
  // or the grid is unusable: the caller then looks through its tree instead.
  template <typename F>
  bool Visit(Vector3 a, Vector3 b, F&& meet) const {
    return Visit(a, b, meet, meet);
  }
  // The same, the wide ones met by `meetWide` (so that a caller that goes on to its tree can
  // tell them apart).
  template <typename W, typename F>
  bool Visit(Vector3 a, Vector3 b, W&& meetWide, F&& meet) const {
    const Vector3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    const Vector3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    for (const Item& it : large_)
      if (Touches(it, lo, hi)) meetWide(it.item);
    const int qx0 = CellOf(lo.x), qx1 = CellOf(hi.x), qz0 = CellOf(lo.z), qz1 = CellOf(hi.z);
    if (!usable_ || static_cast<long long>(qx1 - qx0 + 1) * (qz1 - qz0 + 1) > kMaxCells) return false;
    const int x0 = std::max(qx0, originX_), x1 = std::min(qx1, originX_ + width_ - 1);
    const int z0 = std::max(qz0, originZ_), z1 = std::min(qz1, originZ_ + depth_ - 1);
    for (int x = x0; x <= x1; ++x)
      for (int z = z0; z <= z1; ++z) {
        const std::size_t square = Square(x, z);
        for (std::uint32_t s = starts_[square]; s < starts_[square + 1]; ++s) {
          const Item& it = items_[slots_[s]];
          if (x != std::max(it.x0, qx0) || z != std::max(it.z0, qz0)) continue;  // met in an earlier square
          if (Touches(it, lo, hi)) meet(it.item);
        }
      }
    return true;
  }

  static int CellOf(float v) {
    float cell = std::floor(v / kCell);
    // Far out (or not a number) all shares one edge square, and the cast stays defined.
    if (!(cell > -1e9f)) cell = -1e9f;
    if (!(cell < 1e9f)) cell = 1e9f;
    return static_cast<int>(cell);
  }

 private:
  struct Item {
    T item{};
    Vector3 lo, hi;
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  };

  static bool Touches(const Item& it, Vector3 lo, Vector3 hi) {
    return lo.x <= it.hi.x && hi.x >= it.lo.x && lo.y <= it.hi.y && hi.y >= it.lo.y && lo.z <= it.hi.z &&
           hi.z >= it.lo.z;
  }
  std::size_t Square(int x, int z) const {
    return static_cast<std::size_t>(x - originX_) * static_cast<std::size_t>(depth_) + static_cast<std::size_t>(z - originZ_);
  }

  std::vector<Item> items_;
  std::vector<Item> large_;
  std::vector<std::uint32_t> starts_;  // per square, where its slots begin (one past the last too)
  std::vector<std::uint32_t> slots_;   // indices into items_, square by square
  std::vector<std::uint32_t> next_;    // while building: each square's next free slot
  int originX_ = 0, originZ_ = 0, width_ = 0, depth_ = 0;
  bool built_ = false;
  bool usable_ = true;
};

}  // namespace ragdash::platform
