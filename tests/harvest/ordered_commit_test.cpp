#include "harvest/ordered_commit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Order = harvest::OrderedCommit<std::string>;
using Texts = std::vector<std::string>;

Texts CommitReady(Order& order) {
  Texts committed;
  order.CommitReady([&committed](std::string& item) { committed.push_back(item); });
  return committed;
}

TEST(OrderedCommit, ItemsLeaveInTheOrderTheyCameWhateverOrderTheyAreReadyIn) {
  Order order;
  const std::size_t a = order.Add("a", false);
  order.Add("b", true);
  const std::size_t c = order.Add("c", false);
  const std::size_t d = order.Add("d", false);
  order.Add("e", true);
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(d, 3u);

  EXPECT_EQ(CommitReady(order), Texts{});  // "b" waits for "a"
  order.MarkReady(d);
  EXPECT_EQ(CommitReady(order), Texts{});
  order.MarkReady(a);
  EXPECT_EQ(CommitReady(order), (Texts{"a", "b"}));
  EXPECT_FALSE(order.FrontReady());
  EXPECT_EQ(order.Waiting(), 3u);
  order.MarkReady(c);
  EXPECT_EQ(CommitReady(order), (Texts{"c", "d", "e"}));
  EXPECT_EQ(order.Waiting(), 0u);

  // Tickets go on counting after the front has moved.
  const std::size_t f = order.Add("f", false);
  EXPECT_EQ(f, 5u);
  order[f] += "!";
  order.MarkReady(f);
  EXPECT_EQ(CommitReady(order), Texts{"f!"});
}

TEST(OrderedCommit, ACommitThatEndsTheRunLeavesTheRestWaiting) {
  // The commit of "b" stands for one that ends the run (it does not return to
  // the loop): what follows is not committed, "b" is not committed twice.
  Order order;
  order.Add("a", true);
  order.Add("b", true);
  order.Add("c", true);
  Texts committed;
  struct Ended {};
  try {
    order.CommitReady([&committed](std::string& item) {
      committed.push_back(item);
      if (item == "b") throw Ended{};
    });
  } catch (const Ended&) {
  }
  EXPECT_EQ(committed, (Texts{"a", "b"}));
  EXPECT_EQ(CommitReady(order), Texts{"c"});
}

}  // namespace
