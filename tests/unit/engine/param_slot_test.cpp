#include "engine/core/param_slot.h"

#include <gtest/gtest.h>

#include "support/marked_field.h"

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

// What a nested macro delivered stays marked as data in the field its
// enclosing macro takes, wherever the run boundaries fall.
TEST(ParamSlot, TakeKeepsDeliveredDataAcrossNesting) {
  using tsqtest::Marked;
  tsq::ParamSlot slot;
  slot.Append("x=", 0);
  slot.Append("in=", 1);
  slot.Append("a|b", 2, /*data=*/true);       // the innermost macro's result
  EXPECT_EQ(Marked(slot.Take(2)), "{a|b}");
  slot.Append("|c", 1);
  EXPECT_EQ(Marked(slot.Take(1)), "in=|c");  // what was taken is gone
  slot.Append("1|", 0, /*data=*/true);       // the middle macro's result
  slot.Append("2", 0, /*data=*/true);
  slot.Append("|y", 0);
  EXPECT_EQ(Marked(slot.Take(0)), "x={1|2}|y");
  EXPECT_TRUE(slot.Empty());
}

TEST(ParamSlot, DataOfADroppedRunDoesNotLeakIntoLaterText) {
  using tsqtest::Marked;
  tsq::ParamSlot slot;
  slot.Append("a", 0, /*data=*/true);
  slot.Append("b", 1, /*data=*/true);  // touches the outer run's data
  EXPECT_EQ(slot.RunLength(1), 1u);
  EXPECT_EQ(Marked(slot.Take(1)), "{b}");
  slot.Append("=", 1);
  slot.Append("zz", 1, /*data=*/true);
  slot.Remove(1);
  slot.Append("=c", 0);
  EXPECT_EQ(Marked(slot.Take(0)), "{a}=c");
  slot.Append("q", 0, /*data=*/true);
  slot.Clear();
  slot.Append("=", 0);
  EXPECT_EQ(Marked(slot.Take(0)), "=");
}

}  // namespace
