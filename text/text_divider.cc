// Splitting a tagged text into words.
#include "text/text_divider.h"

#include <cstring>
#include <vector>

#include "text/case_conversion.h"
#include "text/lang_text.h"
#include "text/translit.h"

namespace {

// The size of both the parts and languages arrays in ExDivText, and the limit it passes to
// StrDivByExceptions; arrays and limit have to stay equal.
constexpr int kMaxDividerParts = 128;

}  // namespace

const char TextDivider::kDefaultSeparators[] = "-,.;?!:()\"\t\r\n";

// A size of 0 still allocates one zeroed byte, so divided_text() is a terminated empty string from
// the start.
TextDivider::TextDivider(uint16_t size)
    : divided_text_(new char[size > 0 ? size : 1]()),
      word_table_(new char*[kWordTableSize]()),
      text_block_size_(size) {}

TextDivider::~TextDivider() = default;

void TextDivider::Clear() {
  std::memset(divided_text_.get(), 0, text_block_size_ > 0 ? text_block_size_ : 1);
  std::memset(word_table_.get(), 0, sizeof(char*) * kWordTableSize);
  last_word_ = -1;
}

int32_t TextDivider::ExDivText(const char* text, uint8_t language, const char* separators, int32_t case_mode,
                               int32_t transliterate) {
  divider_language_ = language;
  // Clearing before the null check means a failed call leaves no words of the previous split.
  // Because the block is zeroed before text is copied, text must not point into this divider's own
  // block, such as a GetWordPtr result.
  Clear();
  if (text == nullptr) return -1;
  if (separators == nullptr) separators = kDefaultSeparators;

  std::vector<char> copy(text, text + std::strlen(text) + 1);
  char* parts[kMaxDividerParts];
  uint8_t languages[kMaxDividerParts];
  const int32_t last = StrDivByExceptions(copy.data(), language, parts, languages, kMaxDividerParts, nullptr);

  // Collapse the parts into the text block: separators become blanks, no leading blank, no blank runs.
  char* block = divided_text_.get();
  // One byte is kept for the NUL, which Clear has already put there. Sizes 0 and 1 leave no room,
  // so the result is -1.
  const size_t room = text_block_size_ > 0 ? text_block_size_ - 1u : 0;
  size_t length = 0;
  // Starting as a blank drops leading blanks. It is carried from part to part, so blank runs also
  // collapse across part borders: "-a, b" becomes "a b".
  char previous = ' ';
  bool full = false;
  std::vector<char> latin;
  for (int32_t i = 0; i <= last && !full; ++i) {
    const char* part = parts[i];
    if (languages[i] != language) {
      if (transliterate != 1) continue;
      // Transliteration gives at most two bytes for each byte of the part, plus the NUL.
      latin.assign(2 * std::strlen(part) + 2, '\0');
      Transliterate(latin.data(), static_cast<int32_t>(latin.size()), part, languages[i], 0);
      part = latin.data();
    }
    for (; *part != '\0'; ++part) {
      int32_t c = static_cast<uint8_t>(*part);
      // The loop stops at NUL, so strchr is not asked for 0, which would match the end of the
      // separator list.
      if (std::strchr(separators, c) != nullptr) c = ' ';
      if (case_mode == 1) c = ChrToLower(c, language);
      if (case_mode == 2) c = ChrToUpper(c, language);
      if (c == ' ' && previous == ' ') continue;
      if (length >= room) {
        full = true;
        break;
      }
      block[length++] = static_cast<char>(c);
      previous = static_cast<char>(c);
    }
  }
  if (length == 0) return -1;

  // Cut the block at blanks into words.
  char** words = word_table_.get();
  int32_t count = 0;
  char* p = block;
  // The last table slot stays free for the closing null.
  while (*p != '\0' && count < kWordTableSize - 1) {
    words[count++] = p;
    while (*p != '\0' && *p != ' ') ++p;
    // Blanks are single and never leading here, so the next byte starts a word or ends the text,
    // and no empty word is listed. "a b" gives words at offsets 0 and 2 and returns 1.
    if (*p == ' ') *p++ = '\0';
  }
  words[count] = nullptr;
  last_word_ = count - 1;
  return last_word_;
}

int32_t TextDivider::DivText(const char* text, uint8_t language, const char* separators, int32_t lower,
                             int32_t transliterate) {
  return ExDivText(text, language, separators, lower != 0 ? 1 : 0, transliterate);
}

char* TextDivider::GetWordPtr(int32_t i) const { return i >= 0 && i <= last_word_ ? word_table_[i] : nullptr; }
