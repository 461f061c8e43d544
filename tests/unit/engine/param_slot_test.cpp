#include "engine/core/param_slot.h"

#include <gtest/gtest.h>

namespace {

TEST(ParamSlot, TrailingRunBelongsToInnermostDepth) {
  tsq::ParamSlot slot;
  slot.Append("outer-", 0);
  slot.Append("a", 1);
  slot.Append("b", 1);
  EXPECT_EQ(slot.RunLength(1), 2u);
  EXPECT_EQ(slot.RunLength(0), 0u);  // the tail is tagged 1
  EXPECT_EQ(slot.Take(0), "");       // not the tail's depth: nothing taken
  EXPECT_EQ(slot.Take(1), "ab");
  slot.Append("result", 0);
  EXPECT_EQ(slot.RunLength(0), 12u);
  EXPECT_EQ(slot.Take(0), "outer-result");
  EXPECT_TRUE(slot.Empty());
  EXPECT_EQ(slot.Take(0), "");
}

TEST(ParamSlot, RemoveDropsOnlyTheTrailingRun) {
  tsq::ParamSlot slot;
  slot.Append("keep", 0);
  slot.Append("drop", 1);
  slot.Remove(1);
  slot.Remove(2);
  EXPECT_EQ(slot.Take(0), "keep");
}

}  // namespace
