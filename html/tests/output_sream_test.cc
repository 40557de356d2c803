// Tests of the copying write of a text's bytes, the discarding sink, the plain copy and OutStream's
// text form.
#include "html/output_sream.h"

#include <gtest/gtest.h>

#include <string>

#include "html/tests/test_sinks.h"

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

// A sink with only the text write gets exactly the bytes asked for, ending in a NUL, with their id.
TEST(OutputSreamTest, WriteOfBytesGivesThemAsOneTextToASinkOfTexts) {
  RecordingSink sink;
  const char source[] = "<b>bold</b> rest";
  sink.write_bytes(source, 11, 4);
  sink.write_bytes(source + 3, 0, kPlainText);
  sink.write_bytes(source + 11, 5, kPlainText);
  ASSERT_EQ(sink.writes().size(), 3u);
  EXPECT_EQ(sink.writes()[0], std::make_pair(std::string("<b>bold</b>"), 4));
  EXPECT_EQ(sink.writes()[1], std::make_pair(std::string(), kPlainText));
  EXPECT_EQ(sink.text(), "<b>bold</b> rest");
}

}  // namespace

TEST(OutputSreamTest, APlainCopyJoinsPlainTextsAndADeferredPieceMakesItUnkeepable) {
  OutputSream_plain_copy plain;
  plain.write("<A>", kPlainText);
  plain.write_bytes("e-mail</A>xyz", 10, kPlainText);
  plain.write(nullptr, kPlainText);
  EXPECT_TRUE(plain.plain());
  EXPECT_EQ(plain.text(), "<A>e-mail</A>");

  // A piece whose text the page fills in later cannot be written again as bytes, wherever it
  // stands and however it came.
  for (const bool as_bytes : {false, true}) {
    OutputSream_plain_copy copy;
    copy.write("<A>", kPlainText);
    if (as_bytes) {
      copy.write_bytes("late", 4, 7);
    } else {
      copy.write("late", 7);
    }
    copy.write("</A>", kPlainText);
    EXPECT_FALSE(copy.plain()) << as_bytes;
  }
}
