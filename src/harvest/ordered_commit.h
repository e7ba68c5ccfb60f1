#pragma once
#include <cstddef>
#include <deque>
#include <utility>

namespace harvest {

// The walk's items in the walk's order, each waiting until it is ready (its
// archivers are done); Commit hands on the ready items at the front, so that
// an item never goes before one that came earlier. Tickets count the items
// from 0 in the order they were added.
template <typename Item>
class OrderedCommit {
 public:
  std::size_t Add(Item item, bool ready) {
    waiting_.push_back(Slot{std::move(item), ready});
    return next_++;
  }

  void MarkReady(std::size_t ticket) { waiting_[ticket - first_].ready = true; }

  // The item of a ticket not yet committed.
  Item& operator[](std::size_t ticket) { return waiting_[ticket - first_].item; }

  // Hands the ready items at the front to `commit`, in order, and drops them.
  // The item is dropped before `commit` runs, so a commit that ends the run
  // leaves the rest as it was.
  template <typename Commit>
  void CommitReady(Commit&& commit) {
    while (!waiting_.empty() && waiting_.front().ready) {
      Item item = std::move(waiting_.front().item);
      waiting_.pop_front();
      ++first_;
      commit(item);
    }
  }

  // The oldest item not yet committed; only while one waits.
  Item& Front() { return waiting_.front().item; }
  bool FrontReady() const { return !waiting_.empty() && waiting_.front().ready; }
  std::size_t Waiting() const { return waiting_.size(); }

 private:
  struct Slot {
    Item item;
    bool ready;
  };
  std::deque<Slot> waiting_;
  std::size_t first_ = 0;  // the ticket of the front slot
  std::size_t next_ = 0;
};

}  // namespace harvest
