// Tests of text chains: splitting long texts (on character boundaries), iteration, the JavaScript
// string form with its separators and escapes, and pool blocks given back.
#include "html/text_chain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "html/html_escape.h"
#include "html/tests/test_sinks.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"

namespace {

namespace stdfs = std::filesystem;

class TextChainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) / (std::string("text_chain_") + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
    pool_ = std::make_unique<ExDBSet>(root_.string().c_str());
  }
  void TearDown() override {
    pool_.reset();
    stdfs::remove_all(root_);
  }

  // The texts of the chain, in order.
  static std::vector<std::string> texts(text_chainA* chain) {
    std::vector<std::string> out;
    int32_t length = -1;
    for (const char* t = chain->tch_first(&length); t != nullptr; t = chain->tch_next(&length)) {
      EXPECT_EQ(static_cast<size_t>(length), std::string(t).size());
      out.emplace_back(t);
    }
    return out;
  }

  static std::string js_form(text_chainA* chain) {
    text_chain_OutputSream stream(chain);
    RecordingSink sink;
    stream.write_like_JS_strings(&sink);
    return sink.text();
  }

  stdfs::path root_;
  std::unique_ptr<ExDBSet> pool_;
};

TEST_F(TextChainTest, TextsComeBackInOrderAndPlain) {
  text_chainB holder(pool_.get());
  text_chain_OutputSream stream(holder.chain());
  stream.write("<p>a</p>", 5);  // the id is ignored
  stream.write(nullptr, kPlainText);
  stream.write("b\"\\", kPlainText);
  EXPECT_EQ(texts(holder.chain()), (std::vector<std::string>{"<p>a</p>", "", "b\"\\"}));
  EXPECT_EQ(holder.chain()->total_length(), 11);
  RecordingSink sink;
  stream.write_Chain(&sink);
  EXPECT_EQ(sink.text(), "<p>a</p>b\"\\");
}

TEST_F(TextChainTest, LongTextIsSplitInHalvesAgainAndAgain) {
  text_chainB holder(pool_.get());
  const std::string text(20000, 'x');
  ASSERT_TRUE(holder.chain()->put_text(text.c_str()));
  const std::vector<std::string> parts = texts(holder.chain());
  ASSERT_EQ(parts.size(), 4u);
  for (const std::string& part : parts) EXPECT_EQ(part.size(), 5000u);

  text_chainB exact(pool_.get());
  ASSERT_TRUE(exact.chain()->put_text(std::string(kChainTextMax, 'y').c_str()));
  EXPECT_EQ(texts(exact.chain()).size(), 1u);
}

TEST_F(TextChainTest, SplitNeverCutsAUtf8Character) {
  text_chainB holder(pool_.get());
  std::string text = "a";  // an odd start, so that half of the length falls inside a character
  while (text.size() < 9000) text += "\xD0\x96";
  ASSERT_TRUE(holder.chain()->put_text(text.c_str()));
  const std::vector<std::string> parts = texts(holder.chain());
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0] + parts[1], text);
  for (const std::string& part : parts) {
    EXPECT_NE(static_cast<unsigned char>(part.front()) & 0xC0, 0x80);
    EXPECT_NE(static_cast<unsigned char>(part.back()), 0xD0);
  }
}

TEST_F(TextChainTest, JsFormOfEmptyAndEscapedTexts) {
  text_chainB empty(pool_.get());
  EXPECT_EQ(js_form(empty.chain()), "\"\"");

  text_chainB holder(pool_.get());
  holder.chain()->put_text("\"\\\r\n");
  EXPECT_EQ(js_form(holder.chain()), "\"\\\"\\\\ \"");

  text_chainB markup(pool_.get());
  markup.chain()->put_text("<b>'&'</b></script><!--\xE2\x80\xA8");
  EXPECT_EQ(js_form(markup.chain()), "\"\\x3Cb\\x3E\\'\\x26\\'\\x3C/b\\x3E\\x3C/script\\x3E\\x3C!--\\u2028\"");
}

// A page's chain: thousands of small pieces, most with something to escape, whose JavaScript form
// is many times the size of the writer's buffer; it comes out whole, pieces and separators in
// order, with nothing lost or doubled where the buffer was written out.
TEST_F(TextChainTest, JsFormOfAChainFarLongerThanTheBuffer) {
  text_chainB holder(pool_.get());
  std::string expected = "\"";
  int32_t count = 0;
  for (int i = 0; i < 12000; ++i) {
    const std::string piece = i % 3 == 0 ? "<TD CLASS=\"c" + std::to_string(i) + "\">"
                                         : (i % 3 == 1 ? std::string(static_cast<size_t>(i % 50), 'x') : "</TD>\r\n");
    ASSERT_TRUE(holder.chain()->put_text(piece.c_str()));
    count += static_cast<int32_t>(piece.size());
    if (count > kChainJsPiece) {
      expected += "\"\r\n+\r\n\"";
      count = 0;
    }
    expected += html_escape(HtmlEscape::kJsChainString, piece.c_str());
  }
  expected += "\"";
  ASSERT_GT(expected.size(), 4u * 32768u);
  EXPECT_EQ(js_form(holder.chain()), expected);
}

// A zone's chain written into the page: the pieces joined, far fewer writes than pieces, each write
// ending where a piece ends (a multi-byte character is never cut), nothing lost at the joints or at
// the end, and a piece longer than the rest of a write going whole into the next one.
TEST_F(TextChainTest, ChainGoesOutJoinedWithEveryPieceWhole) {
  text_chainB holder(pool_.get());
  std::string expected;
  std::vector<size_t> piece_ends;
  for (int i = 0; i < 12000; ++i) {
    const std::string piece = i % 4 == 0   ? "<TD CLASS=\"c" + std::to_string(i) + "\">"
                              : i % 4 == 1 ? std::string(static_cast<size_t>(i % 60), 'x') + "\xD0\x96"
                              : i % 4 == 2 ? std::string(i % 1000 == 2 ? 6000 : 3, 'y')
                                           : "</TD>\r\n";
    ASSERT_TRUE(holder.chain()->put_text(piece.c_str()));
    expected += piece;
    piece_ends.push_back(expected.size());
  }
  ASSERT_GT(expected.size(), 3u * 65536u);
  text_chain_OutputSream stream(holder.chain());
  RecordingSink sink;
  stream.write_Chain(&sink);
  EXPECT_EQ(sink.text(), expected);
  ASSERT_GE(sink.writes().size(), 4u);
  EXPECT_LT(sink.writes().size(), 20u);
  size_t at = 0;
  for (const auto& [text, id] : sink.writes()) {
    EXPECT_EQ(id, kPlainText);
    EXPECT_FALSE(text.empty());
    EXPECT_LE(text.size(), 65536u);
    at += text.size();
    EXPECT_TRUE(std::binary_search(piece_ends.begin(), piece_ends.end(), at)) << at;
  }

  text_chainB empty(pool_.get());
  text_chain_OutputSream nothing(empty.chain());
  sink.clear();
  nothing.write_Chain(&sink);
  EXPECT_TRUE(sink.writes().empty());
}

// Bytes written with their length are the texts the chain holds: no byte behind the length, an
// empty text kept as a node, a long one split as put_text splits it.
TEST_F(TextChainTest, BytesWithTheirLengthAreHeldAsTexts) {
  text_chainB by_text(pool_.get());
  text_chainB by_bytes(pool_.get());
  text_chain_OutputSream texts(by_text.chain());
  text_chain_OutputSream bytes(by_bytes.chain());
  const std::string long_text = std::string(9000, 'a') + "\xD0\x96" + std::string(9000, 'b');
  const std::string source = "<TD>cell</TD>tail";
  for (const std::string& piece : {source.substr(0, 13), std::string(), long_text}) {
    texts.write(piece.c_str(), kPlainText);
  }
  bytes.write_bytes(source.data(), 13, kPlainText);
  bytes.write_bytes(source.data() + 13, 0, kPlainText);
  bytes.write_bytes(long_text.data(), long_text.size(), 5);
  EXPECT_EQ(by_bytes.chain()->total_length(), by_text.chain()->total_length());
  int32_t text_length = 0;
  int32_t bytes_length = 0;
  const char* a = by_text.chain()->tch_first(&text_length);
  const char* b = by_bytes.chain()->tch_first(&bytes_length);
  int nodes = 0;
  for (; a != nullptr && b != nullptr;
       a = by_text.chain()->tch_next(&text_length), b = by_bytes.chain()->tch_next(&bytes_length)) {
    EXPECT_EQ(std::string(b, static_cast<size_t>(bytes_length)), std::string(a, static_cast<size_t>(text_length)));
    EXPECT_EQ(b[bytes_length], '\0');
    ++nodes;
  }
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_GT(nodes, 3);
}

TEST_F(TextChainTest, JsSeparatorGoesBeforeTheTextThatPassesTheCount) {
  text_chainB holder(pool_.get());
  const std::string a(1500, 'a');
  const std::string b(1500, 'b');
  const std::string c(500, 'c');
  holder.chain()->put_text(a.c_str());
  holder.chain()->put_text(b.c_str());
  holder.chain()->put_text(c.c_str());  // the count restarted at 0 before b: 500 does not pass it
  EXPECT_EQ(js_form(holder.chain()), "\"" + a + "\"\r\n+\r\n\"" + b + c + "\"");
}

TEST_F(TextChainTest, BlockGoesBackToThePoolAndTheTraceChainIsCleared) {
  int index = -1;
  {
    text_chainB holder(pool_.get());
    index = holder.block_index();
    ASSERT_GE(index, 0);
    set_trace_chain(holder.chain());
    EXPECT_EQ(holder.chain()->chain_id(), index);
  }
  EXPECT_EQ(trace_chain(), nullptr);
  text_chainB again(pool_.get());
  EXPECT_EQ(again.block_index(), index);
  EXPECT_TRUE(again.chain()->empty());  // a new chain on the same block starts empty
  EXPECT_EQ(again.chain()->tch_first(nullptr), nullptr);
}

TEST_F(TextChainTest, ChainWithoutAPoolBlockStillHoldsItsTexts) {
  text_chainB holder(nullptr);
  EXPECT_EQ(holder.block_index(), -1);
  EXPECT_EQ(holder.chain()->chain_id(), -1);
  EXPECT_TRUE(holder.chain()->put_text("kept"));
  EXPECT_EQ(texts(holder.chain()), (std::vector<std::string>{"kept"}));
  EXPECT_EQ(js_form(holder.chain()), "\"kept\"");
}

}  // namespace

TEST_F(TextChainTest, AppendLogsTheLastNodeOrThatTheChainIsEmpty) {
  const std::string log = (root_ / "append.log").string();
  Brz_SetLogFile(log.c_str());
  text_chainB holder(pool_.get());
  text_chainA* chain = holder.chain();
  EXPECT_TRUE(chain->append("DTL: pX:1"));
  EXPECT_TRUE(chain->append("DTL: pX:2"));
  Brz_SetLogFile(nullptr);
  EXPECT_EQ(texts(chain), (std::vector<std::string>{"DTL: pX:1", "DTL: pX:2"}));
  std::ifstream in(log, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string id = "(" + std::to_string(chain->chain_id()) + ") ";
  EXPECT_NE(text.find(id + "DTL: pX:1: text_chainA is EMPTY."), std::string::npos) << text;
  EXPECT_NE(text.find(id + "DTL: pX:2: node.text = "), std::string::npos) << text;
}
