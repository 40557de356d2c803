// Tests of the character sink over a caller's text and the adapter that feeds it.
#include "model/simple_buf_out_stream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SimpleBufOutStreamTest, AttachEmptiesAndTheAdapterAppends) {
  std::string first = "old";
  simple_buf_OutStream sink(&first);
  EXPECT_EQ(first, "");
  Out_adapter adapter(&sink);
  adapter.write("ab", kPlainText);
  adapter.write(nullptr, 3);
  adapter.write("c", 7);
  sink.flush();
  EXPECT_EQ(first, "abc");
  std::string second = "x";
  sink.attach(&second);
  sink.put_char('d');
  EXPECT_EQ(second, "d");
  EXPECT_EQ(first, "abc");
  sink.attach(nullptr);
  sink.put_char('e');
  EXPECT_EQ(second, "d");
}

}  // namespace
