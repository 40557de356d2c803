// TextDivider: splits a language-tagged text into words (for indexing). The words are cut in place in the
// divider's own text block and listed in a table of 4,096 pointers (the last one null); they stay valid until
// the next ExDivText or Clear.
#ifndef BRZ_TEXT_TEXT_DIVIDER_H_
#define BRZ_TEXT_TEXT_DIVIDER_H_

#include <cstdint>
#include <memory>

class TextDivider {
 public:
  static constexpr int kWordTableSize = 4096;  // word pointers, the closing null included
  // The separators when ExDivText is given none: - , . ; ? ! : ( ) " tab CR LF.
  static const char kDefaultSeparators[];

  // A divider whose text block holds size bytes (the collapsed text and its NUL), with no words.
  explicit TextDivider(uint16_t size);
  ~TextDivider();
  TextDivider(const TextDivider&) = delete;
  TextDivider& operator=(const TextDivider&) = delete;

  // Zeroes the text block; no words.
  void Clear();

  // Splits text into words and returns the index of the last word, -1 for none. Parts of the text in
  // `language` are kept; runs of other languages (and Unicode runs) are skipped, or with transliterate == 1
  // written in plain Latin (Transliterate without markers). Every separator (null: kDefaultSeparators)
  // becomes a blank; case_mode 1 lowers, 2 raises (in `language`), other values keep the case. Leading
  // blanks are dropped and blank runs collapse; parts join with nothing between them. The collapsed text is
  // cut at text_block_size - 1 bytes, and at most kWordTableSize - 1 words are listed.
  int32_t ExDivText(const char* text, uint8_t language, const char* separators, int32_t case_mode,
                    int32_t transliterate);

  // ExDivText with case mode 1 (lower) when lower is non-zero, else 0 (case kept).
  int32_t DivText(const char* text, uint8_t language, const char* separators, int32_t lower, int32_t transliterate);
  // Word i of the last split; null when i is not 0..last_word().
  char* GetWordPtr(int32_t i) const;

  // The word table: word_table()[0..last_word()] are the words, word_table()[last_word() + 1] is null.
  char* const* word_table() const { return word_table_.get(); }
  int32_t last_word() const { return last_word_; }
  const char* divided_text() const { return divided_text_.get(); }
  uint16_t text_block_size() const { return text_block_size_; }
  uint8_t divider_language() const { return divider_language_; }

 private:
  std::unique_ptr<char[]> divided_text_;
  std::unique_ptr<char*[]> word_table_;
  uint16_t text_block_size_;
  uint8_t divider_language_ = 0;
  int32_t last_word_ = -1;
};

#endif  // BRZ_TEXT_TEXT_DIVIDER_H_
