// Splitting and rebuilding language-tagged texts.
#include "text/lang_text.h"

#include <cstring>
#include <string>
#include <vector>

#include "text/case_conversion.h"
#include "text/code_pages.h"
#include "text/lang_names.h"
#include "text/lang_table.h"
#include "text/translit.h"

namespace {

// Takes tagged texts apart and puts them together again. OpenerAt alone decides what opens a run,
// so StrContainException and StrDivByExceptions agree. The cutting copies nothing: the parts point
// into the caller's buffer, which must outlive them. StrBuildLineExc turns such parts back into
// markers and text, while StrRemoveAllExceptions cuts a private copy and joins the parts without
// markers. Both write through BoundedOut, which keeps within the given size and reports a cut.
enum Opener { kNoOpener, kLanguageOpener, kUnicodeOpener };

// The kind of run that opens at p.
Opener OpenerAt(const char* p) {
  if (p[0] != '<') return kNoOpener;
  // Stops at the first NUL, so p[1] to p[4] are never read past the end of the string. This also
  // makes "<U+7" plain text, while "<U+7>" opens a run.
  for (int i = 1; i <= 4; ++i) {
    if (p[i] == '\0') return kNoOpener;
  }
  if (p[1] == '[' && p[4] == ']') return kLanguageOpener;
  if (p[1] == 'U' && p[2] == '+') return kUnicodeOpener;
  return kNoOpener;
}

int32_t ConvertChar(int32_t c, uint8_t language, int32_t mode) {
  switch (mode) {
    case kPartToUpper: return ChrToUpper(c, language);
    case kPartToLower: return ChrToLower(c, language);
    case kPartAnsiToOem: return ChrAnsiToOem(c, language);
    case kPartOemToAnsi: return ChrOemToAnsi(c, language);
    default: return c;
  }
}

// Appends to a bounded output; remembers when something did not fit.
class BoundedOut {
 public:
  BoundedOut(char* out, int32_t size) : out_(out), room_(size > 0 ? size - 1 : 0) {}
  void Put(char c) {
    if (length_ < room_) {
      out_[length_++] = c;
    } else {
      cut_ = true;
    }
  }
  void Put(const char* text) {
    for (; *text; ++text) Put(*text);
  }
  // Terminates the output; 1 when everything fitted.
  int32_t Finish(int32_t size) {
    if (size > 0) out_[length_] = '\0';
    return (cut_ || size <= 0) ? 0 : 1;
  }

 private:
  char* out_;
  int32_t room_;
  int32_t length_ = 0;
  bool cut_ = false;
};

}  // namespace

int32_t StrContainException(const char* text) {
  if (text == nullptr) return 0;
  for (const char* p = std::strchr(text, '<'); p != nullptr; p = std::strchr(p + 1, '<')) {
    if (OpenerAt(p) != kNoOpener) return 1;
  }
  return 0;
}

// Works in one pass and starts a part only at its first plain character, which is why an empty run
// lists nothing. With default 2, "ab<[xx]cd>e" gives "ab", "cd" and "e", the outer two in language
// 2, and returns 2.
int32_t StrDivByExceptions(char* text, uint8_t default_language, char** parts, uint8_t* languages,
                           int32_t maximum, int16_t* overflow) {
  if (overflow) *overflow = 0;
  if (text == nullptr) return -1;
  uint8_t language = default_language;
  int32_t last = -1;
  bool in_part = false;
  bool run_open = false;
  char* p = text;
  while (*p != '\0') {
    const Opener opener = OpenerAt(p);
    if (opener == kLanguageOpener) {
      language = GetLangIDByName(p + 2);
      *p = '\0';
      // Steps over "<[xx]". An opener met inside a run lands here too, so the next ">" goes back
      // to default_language, not to the outer run's language.
      p += 5;
      in_part = false;
      run_open = true;
    } else if (opener == kUnicodeOpener) {
      language = kLangUnicodeRun;
      *p = '\0';
      p += 3;
      in_part = false;
      run_open = true;
    } else if (*p == '>' && run_open) {
      *p = '\0';
      ++p;
      in_part = false;
      language = default_language;
      // From here a further ">" is text: "<[xx]a>b>" gives "a" and "b>".
      run_open = false;
    } else {
      if (!in_part) {
        if (last + 1 < maximum) {
          ++last;
          parts[last] = p;
          languages[last] = language;
        } else if (overflow) {
          *overflow = 1;
        }
        in_part = true;
      }
      ++p;
    }
  }
  return last;
}

int32_t StrBuildLineExc(char* out, int32_t out_size, uint8_t default_language, char* const* parts,
                        const uint8_t* languages, int32_t last_index, int32_t mode) {
  if (out == nullptr) return 0;
  BoundedOut line(out, out_size);
  for (int32_t i = 0; i <= last_index; ++i) {
    const uint8_t language = languages[i];
    const bool marked = language != default_language;
    if (language == default_language) {
      // no marker
    } else if (language == kLangUnicodeRun) {
      line.Put("<U+");
    } else {
      char code[kLangShortNameSize];
      line.Put("<[");
      line.Put(GetLangShortName(language, code));
      line.Put(']');
    }
    for (const char* c = parts[i]; *c != '\0'; ++c) {
      // The cast to uint8_t keeps codes from 0x80 up positive where char is signed. Markers bypass
      // the conversion.
      line.Put(static_cast<char>(ConvertChar(static_cast<uint8_t>(*c), language, mode)));
    }
    if (marked) line.Put('>');
  }
  return line.Finish(out_size);
}

int32_t StrRemoveAllExceptions(char* text, int32_t text_size, uint8_t language, int32_t mode,
                               int16_t* overflow) {
  if (overflow) *overflow = 0;
  if (text == nullptr || text_size <= 0) return 0;
  // The cut writes NULs and text is overwritten at the end, so the parts point into a copy that
  // lives until result is complete.
  std::vector<char> copy(text, text + std::strlen(text) + 1);
  char* parts[kMaxTextParts];
  uint8_t languages[kMaxTextParts];
  const int32_t last = StrDivByExceptions(copy.data(), language, parts, languages, kMaxTextParts, overflow);
  std::string result;
  std::vector<char> latin;
  for (int32_t i = 0; i <= last; ++i) {
    // Mode 0 leaves the digits of a Unicode run as text: "<U+1234>" becomes "1234".
    if (languages[i] == language || mode == 0) {
      result += parts[i];
    } else if (mode == 1) {
      latin.assign(2 * std::strlen(parts[i]) + 2, '\0');
      Transliterate(latin.data(), static_cast<int32_t>(latin.size()), parts[i], languages[i], 1);
      for (const char* c = latin.data(); *c != '\0'; ++c) {
        result += static_cast<char>(ChrGetSubst(static_cast<uint8_t>(*c), languages[i]));
      }
    }
  }
  BoundedOut out(text, text_size);
  out.Put(result.c_str());
  return out.Finish(text_size);
}
