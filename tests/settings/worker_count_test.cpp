#include "settings/worker_count.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WorkerCount, TarvellJobsOrOnePerProcessor) {
  const struct {
    const char* jobs;
    std::size_t processors;
    std::size_t workers;
  } cases[] = {
      // The default: one per processor, from 1 up to 16.
      {"", 8, 8},
      {"", 1, 1},
      {"", 0, 1},
      {"", 16, 16},
      {"", 64, 16},
      // A whole number sets it, also above the processors and above 16.
      {"1", 8, 1},
      {"3", 8, 3},
      {"24", 8, 24},
      {"0012", 8, 12},
      {"64", 8, 64},
      {"65", 8, 64},
      {"99999999999999999999999", 8, 64},
      // Anything else is the default.
      {"0", 8, 8},
      {"-2", 8, 8},
      {"+2", 8, 8},
      {" 2", 8, 8},
      {"2 ", 8, 8},
      {"2x", 8, 8},
      {"two", 32, 16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(settings::WorkerCount(c.jobs, c.processors), c.workers)
        << "TARVELL_JOBS \"" << c.jobs << "\" on " << c.processors << " processors";
}

}  // namespace
