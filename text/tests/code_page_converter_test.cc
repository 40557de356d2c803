// Tests of the code-page converter: UTF-8 to and from the single-byte texts of the built languages.
#include "text/code_page_converter.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

LangManager& Manager() {
  static LangManager manager;
  return manager;
}

std::string ToUtf8(const std::string& text, uint8_t language, int32_t size = 256) {
  char out[256];
  std::memset(out, 'Z', sizeof out);
  EXPECT_TRUE(Manager().to_utf8(out, size, text.c_str(), language));
  return std::string(out);
}

std::string FromUtf8(const std::string& text, uint8_t language, bool* result, int32_t size = 256) {
  char out[256];
  std::memset(out, 'Z', sizeof out);
  *result = Manager().from_utf8(out, size, text.c_str(), language);
  return std::string(out);
}

struct Case {
  uint8_t language;
  const char* in;
  const char* out;
};

TEST(CodePageConverterTest, ToUtf8ConvertsTheLettersOfEachLanguage) {
  const Case cases[] = {
      {18, "\xA8\xE6", "\xD0\x81\xD0\xB6"},      // Ё ж
      {18, "plain ASCII 09", "plain ASCII 09"},  // ASCII passes through
      {18, "\xAB", "?"},                         // « is no letter
      {18, "\xA7", "?"},                         // Russian has no special symbols
      {6, "\xE9x\xF5", "?x?"},                   // Hungarian is not built
      {0, "\xE0", "?"},                          // nor is language 0
      {40, "\xE2", "a"},                         // Latvian ā: no UTF-8 table, the Latin letter
      {31, "\xF0\xD0", "sS"},                    // Estonian š Š
      {34, "\xE8\xC8", "cC"},                    // Lithuanian č Č
      {15, "\xA7\xB0\xBD", "\xC2\xA7\xC2\xB0\xC2\xBD"},  // German § ° ½
      {26, "\xE9\xDF", "\xC3\xA9\xC3\x9F"},              // French é ß
      {17, "\xB9\xA3", "\xC4\x85\xC5\x81"},              // Polish ą Ł
      {29, "\xF8\xD8", "\xC5\x99\xC5\x98"},              // Czech ř Ř
      {51, "\xBA\xFE", "\xC5\x9F\xC5\xA3"},              // Romanian ş ţ
      {23, "\xB4\xBA\xAF", "\xD2\x91\xD1\x94\xD0\x87"},  // Ukrainian ґ є Ї
      {43, "a\xE0", "a?"},                               // Uzbek: only ASCII
      {1, "\xE0\xF7\xDC", "a\xC3\xA7\xC4\x9E"},          // Azerbaijanian a ç Ğ in Latin script
      {1, "\xFF\xDF", "\xD0\xB5\xD0\x95"},               // the letter at FF/DF
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUtf8(c.in, c.language), c.out)
        << "language " << int(c.language) << " input " << c.in;
  }
}

struct BackCase {
  uint8_t language;
  const char* in;
  const char* out;
  bool result;
};

TEST(CodePageConverterTest, FromUtf8ConvertsLetterFormsBack) {
  const BackCase cases[] = {
      {26, "\xC3\xA9", "\xE9", true},
      {18, "\xD0\x81\xD0\xB6 x", "\xA8\xE6 x", true},
      {15, "\xC2\xA7", "\xA7", true},
      {1, "\xD0\xB5", "\xFF", true},
      {26, "a\xD0", "a?", false},                   // a cut sequence at the end is one "?"
      {6, "\xD0\xB6z", "?z", true},                 // a language that is not built
      {26, "\xD0\xB6", "\xD0\xB6", false},          // Cyrillic in French: copied unchanged
      {26, "\xE2\x82\xAC", "\xE2\x82\xAC", false},  // a three-byte character is copied whole
      {26, "\xE2\x82\xAC\xC3\xA9", "\xE2\x82\xAC\xE9", false},  // and the letter after it survives
      {26,
       "\xF0\x9F\x98\x80"
       "a",
       "\xF0\x9F\x98\x80"
       "a",
       false},
      {6,
       "\xE2\x82\xAC"
       "a",
       "?a", true},
      {26, "\xE2\x82", "?", false},        // a cut sequence is one "?"
      {26, "\xE2\x82z", "?z", false},      // and what follows it keeps its place
      {26, "\xD0z\xBF", "?z?", false},     // so do a lead without its continuation, a lone one
      {18, "\xC0\x80\xFF", "???", false},  // and bytes that start no sequence
  };
  for (const BackCase& c : cases) {
    bool result = false;
    EXPECT_EQ(FromUtf8(c.in, c.language, &result), c.out) << "language " << int(c.language);
    EXPECT_EQ(result, c.result) << "language " << int(c.language) << " input " << c.in;
  }
}

TEST(CodePageConverterTest, OutputIsBoundedByTheDestinationSize) {
  LangManager& manager = Manager();
  char out[8];
  // A two-byte character that does not fit ends the conversion; it is never cut in half.
  std::memset(out, 'Z', sizeof out);
  manager.to_utf8(out, 2, "\xE6", 18);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(out[1], 'Z');
  std::memset(out, 'Z', sizeof out);
  manager.to_utf8(out, 4, "a\xE6\xE6", 18);
  EXPECT_EQ(std::string(out), "a\xD0\xB6");
  EXPECT_EQ(out[4], 'Z');
  // Nothing at all is written for a size of 0.
  std::memset(out, 'Z', sizeof out);
  manager.to_utf8(out, 0, "abc", 18);
  EXPECT_EQ(out[0], 'Z');
  bool result = false;
  EXPECT_EQ(FromUtf8("abc", 18, &result, 3), "ab");
  EXPECT_EQ(FromUtf8("a\xD0\xB6", 18, &result, 3), "a\xE6");
  EXPECT_EQ(FromUtf8("\xE2\x82\xAC", 26, &result, 3), "");
}

// Every letter of every built language with a UTF-8 table comes back as the byte it was written
// from.
TEST(CodePageConverterTest, EveryWindowsLetterRoundTrips) {
  int built = 0;
  for (int id = 0; id < 256; ++id) {
    const BrzLanguage* language = Manager().language(static_cast<uint8_t>(id));
    if (language == nullptr) continue;
    ++built;
    const bool has_utf8 = language->set_of_kind(5) != nullptr;
    int letters = 0;
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string in(1, static_cast<char>(b));
      const std::string utf8 = ToUtf8(in, static_cast<uint8_t>(id));
      if (utf8 == "?") continue;
      ++letters;
      if (!has_utf8 || utf8.size() == 1) continue;
      bool result = false;
      EXPECT_EQ(FromUtf8(utf8, static_cast<uint8_t>(id), &result), in)
          << "language " << id << " byte " << b;
      EXPECT_TRUE(result);
    }
    if (id != 43) {  // Uzbek has only ASCII letters
      EXPECT_GT(letters, 0) << "language " << id;
    }
  }
  EXPECT_EQ(built, 17);
}

// The conversions go through constant tables; a language's letters, built from the code pages,
// must say the same of every high byte and of every two-byte form: a byte the first letter (by
// form) of the Windows set has is written as that letter's UTF-8 form (or, without a UTF-8 set,
// its Latin letter); a two-byte form the first letter of the UTF-8 set has reads back as that
// letter's Windows byte; anything else is no letter.
TEST(CodePageConverterTest, ConversionsSayWhatTheBuiltLettersSay) {
  const auto first_with_form = [](const SymbolSet* set, uint16_t form) -> const SymbolSearchEntry* {
    if (set == nullptr) return nullptr;
    for (const SymbolSearchEntry& entry : set->search) {
      if (entry.letter >= 0 && entry.form == form) return &entry;
    }
    return nullptr;
  };
  for (int id = 0; id < 256; ++id) {
    const BrzLanguage* language = Manager().language(static_cast<uint8_t>(id));
    if (language == nullptr) continue;
    const SymbolSet* windows = language->set_of_kind(1);
    const SymbolSet* utf8 = language->set_of_kind(5);
    for (int b = 0x80; b < 0x100; ++b) {
      std::string expected = "?";
      if (const SymbolSearchEntry* entry = first_with_form(windows, static_cast<uint16_t>(b))) {
        if (utf8 != nullptr) {
          const SymbolPair& pair = utf8->pairs[entry->letter];
          const uint16_t form = entry->is_lower ? pair.lower : pair.upper;
          if (form >> 8 != 0) {
            expected = {static_cast<char>(form >> 8), static_cast<char>(form & 0xFF)};
          } else if (form != 0) {
            expected = std::string(1, static_cast<char>(form));
          }
        } else {
          const ConverterLetter& letter = language->letters[entry->letter];
          expected = std::string(1, static_cast<char>(entry->is_lower ? letter.translit_lower : letter.translit_upper));
        }
      }
      EXPECT_EQ(ToUtf8(std::string(1, static_cast<char>(b)), static_cast<uint8_t>(id)), expected)
          << "language " << id << " byte " << b;
    }
    for (int lead = 0xC2; lead <= 0xDF; ++lead) {
      for (int next = 0x80; next < 0xC0; ++next) {
        const std::string form = {static_cast<char>(lead), static_cast<char>(next)};
        std::string expected = form;
        bool expected_result = false;
        const SymbolSearchEntry* entry = first_with_form(utf8, static_cast<uint16_t>(lead << 8 | next));
        if (entry != nullptr && windows != nullptr) {
          const SymbolPair& pair = windows->pairs[entry->letter];
          const uint8_t byte = static_cast<uint8_t>((entry->is_lower ? pair.lower : pair.upper) & 0xFF);
          if (byte != 0) {
            expected = std::string(1, static_cast<char>(byte));
            expected_result = true;
          }
        }
        bool result = !expected_result;
        EXPECT_EQ(FromUtf8(form, static_cast<uint8_t>(id), &result), expected)
            << "language " << id << " form " << lead << " " << next;
        EXPECT_EQ(result, expected_result) << "language " << id << " form " << lead << " " << next;
      }
    }
  }
}

// Each language has its number of letters, and every letter has a Windows form (and a UTF-8 form
// where the language has that table).
TEST(CodePageConverterTest, EveryLanguageHasAllItsLetters) {
  const struct {
    uint8_t id;
    int letters;
  } cases[] = {{18, 33}, {5, 33},  {2, 49},  {26, 49}, {15, 49}, {11, 49},
               {12, 49}, {17, 48}, {55, 31}, {51, 31}, {31, 32}, {34, 32},
               {40, 33}, {29, 45}, {43, 26}, {23, 37}, {1, 32}};
  for (const auto& c : cases) {
    const BrzLanguage* language = Manager().language(c.id);
    ASSERT_NE(language, nullptr) << int(c.id);
    const int symbols = language->first_symbol >= 0 ? 10 : 0;
    EXPECT_EQ(language->last_letter + 1, c.letters + symbols) << int(c.id);
    const SymbolSet* windows = language->set_of_kind(1);
    const SymbolSet* utf8 = language->set_of_kind(5);
    ASSERT_NE(windows, nullptr);
    for (int i = 0; i < c.letters; ++i) {
      EXPECT_NE(windows->pairs[i].lower, '?') << int(c.id) << " letter " << i;
      EXPECT_NE(windows->pairs[i].upper, '?') << int(c.id) << " letter " << i;
      if (utf8 != nullptr) {
        EXPECT_NE(utf8->pairs[i].lower, '?') << int(c.id) << " letter " << i;
      }
    }
  }
}

TEST(CodePageConverterTest, LettersCarryTheirKindBaseAndLatinLetters) {
  const BrzLanguage* french = Manager().language(26);
  const BrzLanguage* german = Manager().language(15);
  const BrzLanguage* russian = Manager().language(18);
  ASSERT_NE(french, nullptr);
  ASSERT_NE(german, nullptr);
  ASSERT_NE(russian, nullptr);
  EXPECT_STREQ(french->short_code, "fr");
  EXPECT_STREQ(french->english_name, "French");
  EXPECT_EQ(french->last_letter, 58);  // 49 letters and 10 special symbols
  EXPECT_EQ(french->first_symbol, 49);
  // é (index 11) is a variant of e (index 9); ß (index 37) a form of s (index 36), but a letter in
  // German.
  EXPECT_EQ(french->letters[11].kind_of_letter, 2);
  EXPECT_EQ(french->letters[11].base, 9);
  EXPECT_EQ(french->letters[11].translit_upper, 'E');
  EXPECT_EQ(french->letters[37].kind_of_letter, 3);
  EXPECT_EQ(french->letters[37].base, 36);
  EXPECT_EQ(german->letters[37].kind_of_letter, 1);
  EXPECT_EQ(german->letters[37].translit_lower, 's');
  EXPECT_EQ(french->letters[49].kind_of_letter, 4);
  // Russian ё (index 6) is a form of е (index 5); the sets exist for kinds 0 to 5 in that order.
  EXPECT_EQ(russian->letters[6].kind_of_letter, 3);
  EXPECT_EQ(russian->letters[6].base, 5);
  EXPECT_EQ(russian->first_symbol, -1);
  ASSERT_EQ(russian->last_set, 5);
  for (int k = 0; k <= 5; ++k) EXPECT_EQ(russian->sets[k]->kind, k);
  // The DOS, KOI8 and ISO tables of Russian: ж is A6 in 866, D6 in KOI8-R, D6 in ISO 8859-5.
  EXPECT_EQ(russian->sets[0]->pairs[7].lower, 0xA6);
  EXPECT_EQ(russian->sets[2]->pairs[7].lower, 0xD6);
  EXPECT_EQ(russian->sets[3]->pairs[7].lower, 0xD6);
  EXPECT_EQ(russian->sets[4]->pairs[7].upper, 0x0416);
  EXPECT_EQ(Manager().current, -1);
}

TEST(CodePageConverterTest, RussianNames) {
  char name[32];
  LangManager::russian_name(18, name, sizeof name);
  EXPECT_STREQ(name, "\xF0\xF3\xF1\xF1\xEA\xE8\xE9");
  const struct {
    int32_t id;
    const char* name;
  } cases[] = {{0, "NOT used"}, {253, "Unicode dec."}, {254, "NOT Expected"}, {52, "Unknown"},
               {56, "Unknown"}, {255, "Unknown"},      {-1, "Unknown"}};
  for (const auto& c : cases) {
    LangManager::russian_name(c.id, name, sizeof name);
    EXPECT_STREQ(name, c.name) << c.id;
  }
  LangManager::russian_name(0, name, 4);
  EXPECT_STREQ(name, "NOT");
}

TEST(CodePageConverterTest, SparesDoNothing) {
  LangManager manager;
  ConvertText_abs& converter = manager;
  EXPECT_TRUE(converter.spare0());
  EXPECT_TRUE(converter.spare3());
  EXPECT_TRUE(converter.spare4());
}


// The Windows code page each built language keeps its texts in, by the iconv name of the published
// table. Azerbaijanian is left out: its Latin letters sit at Windows-1251 positions of their own.
const char* PublishedWindowsPage(const BrzLanguage& language) {
  static const struct {
    const char* code;
    const char* page;
  } pages[] = {{"ru", "CP1251"}, {"bg", "CP1251"}, {"uk", "CP1251"}, {"en", "CP1252"},
               {"fr", "CP1252"}, {"de", "CP1252"}, {"es", "CP1252"}, {"it", "CP1252"},
               {"pl", "CP1250"}, {"mo", "CP1250"}, {"ro", "CP1250"}, {"cs", "CP1250"},
               {"et", "CP1257"}, {"lt", "CP1257"}, {"lv", "CP1257"}};
  for (const auto& p : pages) {
    if (std::strcmp(language.short_code, p.code) == 0) return p.page;
  }
  return nullptr;
}

// What the published code page makes of one byte, in UTF-8; empty when the page has no character
// there.
std::string PublishedUtf8(const char* page, unsigned char byte) {
  iconv_t cd = iconv_open("UTF-8", page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "";
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* in_p = in;
  char* out_p = out;
  size_t in_left = 1, out_left = sizeof out;
  const size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "";
  return std::string(out, out_p);
}

// Every byte that the converter maps in a language with a UTF-8 table becomes the character the
// published Windows code page assigns to it, and that character converts back to the byte. (Uzbek
// is written in ASCII letters only.)
TEST(CodePageConverterTest, AgreesWithThePublishedWindowsPages) {
  int checked_languages = 0;
  for (int id = 1; id < 256; ++id) {
    const BrzLanguage* language = Manager().language(static_cast<uint8_t>(id));
    if (language == nullptr || language->set_of_kind(5) == nullptr) continue;
    const char* page = PublishedWindowsPage(*language);
    if (page == nullptr) continue;
    ++checked_languages;
    int mapped = 0;
    for (int b = 0x80; b < 0x100; ++b) {
      const std::string in(1, static_cast<char>(b));
      const std::string utf8 = ToUtf8(in, static_cast<uint8_t>(id));
      if (utf8 == "?") continue;
      ++mapped;
      EXPECT_EQ(utf8, PublishedUtf8(page, static_cast<unsigned char>(b)))
          << language->short_code << " byte " << b;
      bool result = false;
      EXPECT_EQ(FromUtf8(utf8, static_cast<uint8_t>(id), &result), in)
          << language->short_code << " byte " << b;
    }
    EXPECT_GT(mapped, 0) << language->short_code;
  }
  EXPECT_GE(checked_languages, 12);
}


// Converts a whole text of any length through a buffer of its worst-case size.
std::string WholeToUtf8(const std::string& text, uint8_t language) {
  std::vector<char> out(2 * text.size() + 1);
  Manager().to_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), language);
  return out.data();
}

std::string WholeFromUtf8(LangManager& converter, const std::string& text, uint8_t language, bool* result) {
  std::vector<char> out(text.size() + 1);
  *result = converter.from_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), language);
  return out.data();
}

std::string WholeFromUtf8(const std::string& text, uint8_t language, bool* result) {
  return WholeFromUtf8(Manager(), text, language, result);
}

std::string IconvWhole(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return "iconv cannot open";
  std::string out(2 * text.size() + 16, '\0');
  char* in_p = const_cast<char*>(text.data());
  char* out_p = out.data();
  size_t in_left = text.size(), out_left = out.size();
  const size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return "iconv failed";
  out.resize(static_cast<size_t>(out_p - out.data()));
  return out;
}

// 32 MB of Russian text (every letter of Windows-1251, blanks, line breaks, digits and
// punctuation, with runs of ASCII long and short), converted to UTF-8 in texts of every length
// from 1 to 100 bytes and in one text of the whole, comes out byte for byte as iconv gives it,
// and comes back as it was.
TEST(CodePageConverterTest, RussianTextAgreesWithIconvBothWays) {
  constexpr size_t kBytes = 32u << 20;
  std::mt19937 random(51);
  std::string text;
  text.reserve(kBytes);
  const std::string ascii = " ,.;:!?-()0123456789\r\nabcXYZ";
  while (text.size() < kBytes) {
    const unsigned r = random() % 100;
    if (r < 70) {
      const unsigned letter = random() % 66;  // C0-FF, A8 and B8
      text += static_cast<char>(letter < 64 ? 0xC0 + letter : (letter == 64 ? 0xA8 : 0xB8));
    } else if (r < 98) {
      text += ascii[random() % ascii.size()];
    } else {
      text.append(random() % 40, 'a' + static_cast<char>(random() % 26));
    }
  }
  const std::string utf8 = WholeToUtf8(text, 18);
  ASSERT_EQ(utf8, IconvWhole("UTF-8", "CP1251", text));
  bool result = false;
  EXPECT_EQ(WholeFromUtf8(utf8, 18, &result), text);
  EXPECT_TRUE(result);
  size_t from = 0, from_utf8 = 0;
  for (size_t length = 1; from + length <= text.size() && length <= 100; ++length) {
    const std::string piece = text.substr(from, length);
    const std::string converted = WholeToUtf8(piece, 18);
    ASSERT_EQ(converted, utf8.substr(from_utf8, converted.size())) << "length " << length;
    EXPECT_EQ(WholeFromUtf8(converted, 18, &result), piece) << "length " << length;
    from += length;
    from_utf8 += converted.size();
  }
}

// A text of every kind of sequence, at every position against the blocks the conversion takes
// at a time, converts as its sequences do one by one: a two-byte letter to its byte, a character
// of no letter copied whole (result false), an ill-formed or cut sequence as one "?" (false).
// Short texts go by blocks once a long one has made the language's block steps, and a sequence
// at a time on a converter that never had one: both ways give the same.
TEST(CodePageConverterTest, FromUtf8OfAWholeTextIsThatOfItsSequences) {
  const struct {
    const char* utf8;
    const char* windows;
    bool result;
  } tokens[] = {
      {"\xD0\xB6", "\xE6", true},                  // ж
      {"\xD0\x81", "\xA8", true},                  // Ё
      {"a", "a", true},
      {" ", " ", true},
      {"\xC3\xA9", "\xC3\xA9", false},             // é: no Russian letter
      {"\xE2\x82\xAC", "\xE2\x82\xAC", false},     // €
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", false},
      {"\x80", "?", false},                        // a continuation byte alone
      {"\xC0\x80", "??", false},                   // an overlong form
      {"\xD0z", "?z", false},                      // a lead without its continuation
      {"\xE2\x82z", "?z", false},                  // a cut three-byte sequence
      {"\xFF", "?", false},
  };
  constexpr int kCount = sizeof tokens / sizeof tokens[0];
  bool long_result = false;
  const std::string long_text(64 << 10, 'a');
  ASSERT_EQ(WholeFromUtf8(long_text, 18, &long_result), long_text);
  LangManager without_blocks;
  std::mt19937 random(7);
  for (int run = 0; run < 2000; ++run) {
    std::string text, expected;
    bool expected_result = true;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) {
      // Mostly letters and blanks, as the blocks see them, with a rare token of another kind.
      const int t = random() % 4 != 0 ? static_cast<int>(random() % 4) : static_cast<int>(random() % kCount);
      text += tokens[t].utf8;
      expected += tokens[t].windows;
      expected_result = expected_result && tokens[t].result;
    }
    for (LangManager* converter : {&Manager(), &without_blocks}) {
      bool result = true;
      ASSERT_EQ(WholeFromUtf8(*converter, text, 18, &result), expected) << "run " << run;
      EXPECT_EQ(result, expected_result) << "run " << run;
    }
  }
}

}  // namespace

namespace {

// Every byte 0x80..0xFF of a language's Windows page through to_utf8 and back, one text each way.
std::string AllHighBytes() {
  std::string text;
  for (int b = 0x80; b <= 0xFF; ++b) text += static_cast<char>(b);
  return text;
}

}  // namespace

TEST(CodePageConverterTest, FreshConvertersUsedFromSeveralThreadsAtOnceAgreeWithABuiltOne) {
  // Each language is built on its first use: threads that start on a fresh converter together
  // (each language asked first by several of them at once) get the answers of a converter whose
  // languages were all built before.
  const uint8_t ids[] = {18, 5, 2, 26, 15, 11, 12, 17, 55, 51, 31, 34, 40, 29, 43, 23, 1};
  const std::string high = AllHighBytes();
  std::vector<std::string> expected_utf8, expected_back;
  for (uint8_t id : ids) {
    char out[1024];
    Manager().to_utf8(out, sizeof out, high.c_str(), id);
    expected_utf8.push_back(out);
    char back[1024];
    Manager().from_utf8(back, sizeof back, out, id);
    expected_back.push_back(back);
  }
  for (int round = 0; round < 4; ++round) {
    LangManager fresh;
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (size_t i = 0; i < std::size(ids); ++i) {
          const size_t n = (i + static_cast<size_t>(t)) % std::size(ids);
          char out[1024];
          fresh.to_utf8(out, sizeof out, high.c_str(), ids[n]);
          char back[1024];
          fresh.from_utf8(back, sizeof back, out, ids[n]);
          if (expected_utf8[n] != out || expected_back[n] != back) ++wrong[t];
          if (fresh.language(ids[n]) == nullptr) ++wrong[t];
        }
      });
    }
    for (auto& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t << " round " << round;
  }
  // An id the converter has no language of stays without one.
  LangManager fresh;
  EXPECT_EQ(fresh.language(52), nullptr);
  char out[8];
  fresh.to_utf8(out, sizeof out, "\xC0", 52);
  EXPECT_STREQ(out, "?");
}
