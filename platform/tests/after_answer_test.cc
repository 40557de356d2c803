// Tests of the work an answer leaves for after it is handed over: done once, in the order it was
// left, the later work of a key in the place of the earlier.
#include "platform/after_answer.h"

#include <gtest/gtest.h>

#include <string>

namespace brz {
namespace {

TEST(AfterAnswerTest, WorkIsDoneOnceInItsOrderAndALaterWorkOfAKeyTakesThePlaceOfTheEarlier) {
  DoWorkLeftAfterAnswer();
  std::string done;
  LeaveForAfterAnswer("a", [&] { done += "a1 "; });
  LeaveForAfterAnswer("b", [&] {
    done += "b ";
    // Work left by work is done in the same call.
    LeaveForAfterAnswer("c", [&] { done += "c "; });
  });
  LeaveForAfterAnswer("a", [&] { done += "a2 "; });
  LeaveForAfterAnswer("d", nullptr);
  EXPECT_EQ(done, "");
  DoWorkLeftAfterAnswer();
  EXPECT_EQ(done, "b a2 c ");
  DoWorkLeftAfterAnswer();
  EXPECT_EQ(done, "b a2 c ");
}

}  // namespace
}  // namespace brz
