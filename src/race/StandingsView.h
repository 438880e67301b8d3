#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/core/scene/Ref.h"
#include "race/Standings.h"

namespace ragdash {

class PositionSystem;

// The standings as a live view: every traversal, count and index orders the position system's
// table as it is at that moment. Once the system is gone the view is empty.
class StandingsView {
 public:
  class Iterator {
   public:
    using value_type = Standing;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    const Standing& operator*() const { return (*snapshot_)[index_]; }
    const Standing* operator->() const { return &(*snapshot_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    friend bool operator==(const Iterator& it, std::default_sentinel_t) {
      return !it.snapshot_ || it.index_ >= it.snapshot_->size();
    }
    friend bool operator==(const Iterator& a, const Iterator& b) {
      return a.snapshot_ == b.snapshot_ && a.index_ == b.index_;
    }

   private:
    friend class StandingsView;
    explicit Iterator(std::shared_ptr<const std::vector<Standing>> snapshot) : snapshot_(std::move(snapshot)) {}
    std::shared_ptr<const std::vector<Standing>> snapshot_;
    std::size_t index_ = 0;
  };

  StandingsView() = default;
  explicit StandingsView(PositionSystem& system);

  // A traversal orders the table once, at its start.
  Iterator begin() const;
  std::default_sentinel_t end() const { return {}; }
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // Throws std::out_of_range past the end.
  Standing operator[](std::size_t index) const;
  // An ordered copy, for code that wants to keep the standings of one moment.
  std::vector<Standing> Evaluate() const;

 private:
  platform::Ref<PositionSystem> system_;
};

}  // namespace ragdash
