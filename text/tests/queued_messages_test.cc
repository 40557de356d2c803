// Tests of the queued messages: the copied text and the message without one.
#include "text/queued_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QueuedMessagesTest, KeepCopiesOfTheirTexts) {
  std::string text = "no errors!";
  one_SuspendedMessage suspended(2, text.c_str());
  one_ErrorMessage error(18, "OK");
  text[0] = 'X';
  EXPECT_STREQ(suspended.text(), "no errors!");
  EXPECT_EQ(suspended.language, 2);
  EXPECT_STREQ(error.text(), "OK");
  EXPECT_EQ(error.language, 18);

  one_ErrorMessage none(2, nullptr);
  EXPECT_EQ(none.message_text, nullptr);
  EXPECT_EQ(none.text(), nullptr);
}

}  // namespace
