// Tests of the well-formed UTF-8 form of a text.
#include "text/utf8_form.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8FormTest, WellFormedSequencesStayAndEachIllFormedByteBecomesAQuestionMark) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"plain <ASCII>", "plain <ASCII>"},
      {"\xD0\xBC\xD0\xBE\xD0\xB9 \xE2\x80\xA8 \xF0\x9F\x98\x80", "\xD0\xBC\xD0\xBE\xD0\xB9 \xE2\x80\xA8 \xF0\x9F\x98\x80"},
      {"\xC0\xBC" "brzel\xC0\xBE", "??brzel??"},              // overlong '<' and '>'
      {"\xE0\x80\xBC" "x", "???x"},                            // overlong three-byte '<'
      {"\xF0\x80\x80\xBC", "????"},                            // overlong four-byte '<'
      {"\xED\xA0\x80", "???"},                                 // a surrogate
      {"\xF4\x90\x80\x80", "????"},                            // above U+10FFFF
      {"\xFF\xFE", "??"},                                      // bytes that start nothing
      {"ab\xD0", "ab?"},                                       // cut at the end
      {"\xD0" "a", "?a"},                                      // cut before a plain byte
      {"\xE2\x80" "x", "??x"},
      {"\x80\xBF", "??"},                                      // lone continuation bytes
  };
  for (const auto& c : cases) EXPECT_EQ(WellFormedUtf8(c.text), c.expected) << c.text;
  EXPECT_EQ(WellFormedUtf8(nullptr), "");
}

}  // namespace
