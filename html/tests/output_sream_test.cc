// Tests of the discarding sink and of OutStream's text form.
#include "html/output_sream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CharCollector : public OutStream {
 public:
  void put_char(char c) override { text += c; }
  void flush() override { ++flushes; }
  std::string text;
  int flushes = 0;
};

TEST(OutputSreamTest, PutTextPutsEveryCharacterAndNullNothing) {
  CharCollector out;
  out.put_text("a<b");
  out.put_text(nullptr);
  out.put_text("");
  EXPECT_EQ(out.text, "a<b");
  EXPECT_EQ(out.flushes, 0);
  OutputSream_empty empty;
  empty.write("anything", 3);  // discarded without effect
}

}  // namespace
