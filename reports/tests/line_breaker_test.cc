// The line breaker on the measuring device: line feeds, blanks, long words, too-wide characters
// and the table's limit.
#include "reports/line_breaker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "reports/default_printer.h"
#include "reports/recording_dc.h"

namespace {

class LineBreakerTest : public ::testing::Test {
 protected:
  // The font must be selected before anything is measured, as the breaker and Width both take
  // their sizes from this device.
  void SetUp() override {
    brz_font_record font;
    font.height = -11;
    font.weight = 400;
    std::strcpy(font.face, "Arial");
    dc_.select_font(font, font_cell_pixels(font.height, dc_.logpixels_y()));
  }
  // The lines of the text at the width.
  std::vector<std::string> Break(const std::string& text, int32_t width, int32_t* count = nullptr) {
    brz_text_line table[kLineTableSize];
    // The result is the index of the last stored line, negative when there is none, which is why
    // the loop below runs to it inclusively. The count is separate and may be larger than the
    // table.
    int32_t last = brz_break_lines(&dc_, text.data(), static_cast<int32_t>(text.size()), width,
                                   table, kLineTableSize, count);
    std::vector<std::string> lines;
    for (int32_t i = 0; i <= last; ++i) lines.emplace_back(table[i].text, table[i].bytes);
    return lines;
  }
  // Limits are built from measured text rather than fixed pixels, so the tests hold whatever
  // widths the font has.
  int32_t Width(const std::string& text) {
    int32_t width = 0, height = 0;
    dc_.text_extent(text.data(), static_cast<int32_t>(text.size()), &width, &height);
    return width;
  }
  recording_dc dc_{210, 297};
};

// A line feed closes a line rather than opening one: "ab\n" is one line, while the empty line
// inside "ab\n\ncd" is kept. The count starts at -1 to show that 0 was really written.
TEST_F(LineBreakerTest, LineFeedsEndLinesAndAnEmptyTextHasNone) {
  int32_t count = -1;
  EXPECT_TRUE(Break("", 1000, &count).empty());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Break("ab\n\ncd", 1000), (std::vector<std::string>{"ab", "", "cd"}));
  EXPECT_EQ(Break("ab\n", 1000), (std::vector<std::string>{"ab"}));
}

TEST_F(LineBreakerTest, BreaksAfterTheLastBlankOrCutsALongWord) {
  // The limit falls inside the last word, so the break goes back to the blank, which belongs to
  // neither line.
  int32_t width = Width("привет ми") + 2;
  EXPECT_EQ(Break("привет мир", width), (std::vector<std::string>{"привет", "мир"}));
  // Without a blank the word is cut where the width ends; joining the pieces again proves that no
  // letter is lost or doubled.
  std::string word = "абвгдеёжзийклмн";
  std::vector<std::string> lines = Break(word, Width("абвгд") + 1);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(Width(line), Width("абвгд") + 1) << line;
    joined += line;
  }
  EXPECT_EQ(joined, word);
}

// Not even one "Ш" fits, so breaking stops there: lines already made stay, and the rest of the
// text gives none.
TEST_F(LineBreakerTest, ACharacterWiderThanTheLineEndsTheBlock) {
  EXPECT_TRUE(Break("Ш", 2).empty());
  EXPECT_EQ(Break("a\nШШ", Width("a") + 1), (std::vector<std::string>{"a"}));
}

TEST_F(LineBreakerTest, LinesBeyondTheTableAreCountedButNotStored) {
  int32_t count = 0;
  // Each of the 300 line feeds ends an empty line; 256 are stored and the count still tells all
  // 300.
  std::vector<std::string> lines = Break(std::string(300, '\n'), 1000, &count);
  EXPECT_EQ(lines.size(), 256u);
  EXPECT_EQ(count, 300);
}

}  // namespace
