// Keywords of search phrases and phrase records.
#include "lexicon/keyword_user.h"

#include <cstring>
#include <string>

#include "storage/coding.h"
#include "text/keyword_str.h"
#include "text/str_chars.h"
#include "text/str_tok.h"

namespace {

// Copies at most size - 1 characters of a text that may lack its NUL within size bytes.
void CopyBounded(char* out, const char* text, size_t size) {
  // Fills the rest with zeros, so the whole field can be copied later and ends with a NUL.
  const size_t length = strnlen(text, size - 1);
  std::memcpy(out, text, length);
  std::memset(out + length, 0, size - length);
}

// Gives 0 to keywords under three bytes or made of digits alone, else 1: "ab" and "12345" give 0,
// "a12" gives 1.
int16_t Significance(const char* keyword) {
  if (std::strlen(keyword) < 3) return 0;
  for (; *keyword != 0; ++keyword) {
    if (!ChrIsDigit(*keyword)) return 1;
  }
  return 0;
}

}  // namespace

KeyWord_user::KeyWord_user(uint8_t language, const char* folder)
    : KeyWord_generator(language, folder) {}

KeyWord_user::~KeyWord_user() {
  delete phrase_;
}

bool KeyWord_user::build_keywords(const char* phrase) {
  last_entry_ = -1;
  clear_found_fields();
  delete phrase_;
  phrase_ = nullptr;
  // Zeroing the whole buffer means the comma list built below needs no NUL of its own.
  std::memset(keyword_text_.chars, 0, keyword_text_.capacity());
  source_text_ = nullptr;
  if (phrase == nullptr || *phrase == 0) return false;
  phrase_ = BigStrDup(phrase);
  if (phrase_ == nullptr) return false;
  source_text_ = phrase_->chars;

  if (!StrIsPhoneText(phrase_->chars)) {
    // Turns off joined forms, so "ab-cd" gives its two parts without a third keyword "abcd".
    join_hyphens = 0;
    generate_words(phrase_->chars, -1);
  } else {
    // A leading "+" and the digits right after it are skipped. For "+7 (495) 123-45-67" the rest
    // is "(495) 123-45-67", which is scanned as "495" and then "1234567".
    const char* rest = phrase_->chars;
    while (*rest == ' ') ++rest;
    if (*rest == '+') {
      ++rest;
      while (*rest == ' ') ++rest;
      while (ChrIsDigit(*rest)) ++rest;
      while (*rest == ' ') ++rest;
    }
    char digits[kPhoneDigitsSize];
    StrDigitsOnly(digits, sizeof(digits), rest);
    // Up to seven digits are scanned as one number. Longer ones are split at the first ")", else
    // the first space, else the first "-"; with none of these they stay whole.
    if (std::strlen(digits) > 7) {
      const char* cut = std::strchr(rest, ')');
      if (cut == nullptr) cut = std::strchr(rest, ' ');
      if (cut == nullptr) cut = std::strchr(rest, '-');
      if (cut != nullptr) {
        const std::string before(rest, cut);
        char area[kPhoneDigitsSize];
        StrDigitsOnly(area, sizeof(area), before.c_str());
        // add_keyword cuts the source text by offsets, so source_text_ must point at the text
        // being scanned. It is set back to the phrase before the local buffers go away.
        source_text_ = area;
        generate_words(area, -1);
        rest = cut + 1;
      }
    }
    StrDigitsOnly(digits, sizeof(digits), rest);
    source_text_ = digits;
    generate_words(digits, -1);
    source_text_ = phrase_->chars;
  }

  size_t length = 0;
  for (int32_t i = 0; i <= last_entry_; ++i) {
    const size_t keyword_length = std::strlen(entries_[i].keyword);
    const size_t needed = keyword_length + (i > 0 ? 1 : 0);
    // Stops at the first keyword that would leave no room for the NUL, so the list holds whole
    // keywords only; the entries themselves all stay.
    if (length + needed >= keyword_text_.capacity()) break;
    if (i > 0) keyword_text_.chars[length++] = ',';
    std::memcpy(keyword_text_.chars + length, entries_[i].keyword, keyword_length);
    length += keyword_length;
  }
  return last_entry_ >= 0;
}

void KeyWord_user::clear_found_fields() {
  std::memset(found_fields_, 0, sizeof found_fields_);
  found_fields_union_ = 0;
}

// Splits each scanned word at its hyphens and gathers one-byte parts into initials until a longer
// part comes. A negative minimum means no length limit. For "a b smith" it emits "ab", with the
// position of "a" and the end of "b", and then "smith".
void KeyWord_user::generate_words(const char* text, int32_t minimum) {
  initials[0] = 0;
  int32_t initials_position = -1;
  int32_t initials_start = -1;
  int32_t initials_end = -1;
  char word[kWordSize];
  char joined[kWordSize];
  int32_t start = -1;
  int32_t end = -1;
  for (bool more = first_word(generator_language_, text, word, kWordSize, &start, &end); more;
       more = next_word(word, &start, &end)) {
    const int32_t position = last_word_position();
    size_t joined_length = 0;
    for (const char* c = word; *c != 0; ++c) {
      if (*c != '-') joined[joined_length++] = *c;
    }
    joined[joined_length] = 0;

    int32_t parts = 0;
    StrTokState state{};
    for (char* part = StrTokFirst(&state, word, "-"); part != nullptr;
         part = StrTokNext(&state, "-")) {
      ++parts;
      const size_t length = std::strlen(part);
      const size_t collected = std::strlen(initials);
      if (length == 1) {
        // Letters past the sixteenth are dropped, and the end offset stays at the last one kept.
        if (collected < kMaxInitials) {
          if (collected == 0) {
            initials_position = position;
            initials_start = start;
          }
          initials[collected] = part[0];
          initials[collected + 1] = 0;
          initials_end = end;
        }
        continue;
      }
      if (collected > 0 && (minimum < 0 || collected >= static_cast<size_t>(minimum))) {
        emit(initials, initials_position, initials_start, initials_end, 1);
      }
      initials[0] = 0;
      if (length > 0 && (minimum < 0 || length >= static_cast<size_t>(minimum)) &&
          !is_special(part)) {
        uint8_t not_found = 1;
        const char* form = substitute_word(this, part, &not_found);
        // Parts of a hyphenated word all carry the position and offsets of the whole word.
        emit(form, position, start, end, not_found);
      }
    }
    // The joined form follows its parts and skips the minimum and special-word tests.
    if (join_hyphens == 1 && parts > 1) {
      uint8_t not_found = 1;
      const char* form = substitute_word(this, joined, &not_found);
      emit(form, position, start, end, not_found);
    }
  }
  // Initials at the end need two letters: "smith a" drops the "a", "smith a b" emits "ab".
  if (std::strlen(initials) >= 2) {
    emit(initials, initials_position, initials_start, initials_end, 1);
  }
  initials[0] = 0;
}

void KeyWord_user::add_keyword(const char* word, int32_t /*position*/, int32_t start, int32_t end,
                               uint8_t /*not_found*/) {
  if (last_entry_ + 1 >= kMaxPhraseEntries) return;
  KeyWordEntry entry{};
  CopyBounded(entry.keyword, word, sizeof(entry.keyword));
  StrCopyRange(entry.source, sizeof(entry.source), source_text_, start, end);
  entry.significance = Significance(entry.keyword);
  add_entry(&entry, nullptr, 0);
}

void KeyWord_user::add_entry(const KeyWordEntry* entry, const char* replacement, uint8_t value) {
  char keyword[sizeof(entry->keyword)];
  // Cut to the field size before comparing, so words that differ only beyond it count as
  // duplicates and the first one stays.
  CopyBounded(keyword, replacement != nullptr ? replacement : entry->keyword, sizeof(keyword));
  for (int32_t i = 0; i <= last_entry_; ++i) {
    if (std::strcmp(entries_[i].keyword, keyword) == 0) return;
  }
  if (last_entry_ + 1 >= kMaxEntries) return;
  KeyWordEntry& slot = entries_[++last_entry_];
  slot = *entry;
  // Overwrites the keyword copied with the entry, since a replacement may have been given.
  std::memcpy(slot.keyword, keyword, sizeof(slot.keyword));
  slot.source[sizeof(slot.source) - 1] = 0;
  slot.value = value;
}

int32_t KeyWord_user::save_phrase(FileHandle file) {
  if (phrase_ == nullptr) return -1;
  const size_t length = std::strlen(phrase_->chars);
  // The record is the language byte, the length from byte 1, then the text without a NUL. Its
  // offset is returned for load_phrase.
  std::string record(kRecordHeaderSize + length, '\0');
  EncodeFixed8(&record[0], generator_language_);
  EncodeInt32(&record[1], static_cast<int32_t>(length));
  std::memcpy(&record[kRecordHeaderSize], phrase_->chars, length);
  const int32_t at = FileSeekEnd(file);
  if (at < 0) return -1;
  if (FileWrite(file, record.data(), static_cast<uint32_t>(record.size())) !=
      static_cast<int32_t>(record.size())) {
    return -1;
  }
  return at;
}

bool KeyWord_user::load_phrase(FileHandle file, int32_t offset) {
  const int64_t size = FileGetSize(file);
  // The sum is made in 64 bits, so an offset near the 32-bit limit can't overflow.
  if (offset < 0 || offset + int64_t{kRecordHeaderSize} > size) return false;
  if (FileSeek(file, offset) != offset) return false;
  char header[kRecordHeaderSize];
  if (FileRead(file, header, sizeof(header)) != kRecordHeaderSize) return false;
  const int32_t length = DecodeInt32(header + 1);
  // The stored language only has to be non-zero; the keywords are built with this object's
  // language.
  if (DecodeFixed8(header) == 0 || length <= 0) return false;
  // Checked before the buffer is made, so a damaged length can't ask for more than the file still
  // holds.
  if (length > size - offset - kRecordHeaderSize ||
      length > static_cast<int32_t>(BigStr::kMaxSize - 1)) {
    return false;
  }
  std::string text(static_cast<size_t>(length), '\0');
  if (FileRead(file, text.data(), static_cast<uint32_t>(length)) != length) return false;
  return build_keywords(text.c_str());
}

uint8_t ReadByteAt(FileHandle file, int32_t offset) {
  // A failed seek or read gives 0, the same as a stored zero byte.
  if (offset < 0 || FileSeek(file, offset) != offset) return 0;
  uint8_t byte = 0;
  return FileRead(file, &byte, 1) == 1 ? byte : 0;
}
