// Language-tagged texts: a single-byte text in a default language that holds runs in other languages,
// "<[xx]...>" (xx a two-letter code, the run in that language's code page), and Unicode runs "<U+ddd>" (one
// UTF-16 unit in decimal, language 253). A "<" opens a run only when at least four more characters follow it
// and either the second is "[" and the fifth "]", or the second is "U" and the third "+"; a run ends at the
// next ">". Runs do not nest: an opener inside a run starts a new run. Any other "<" or ">" is plain text.
#ifndef BRZ_TEXT_LANG_TEXT_H_
#define BRZ_TEXT_LANG_TEXT_H_

#include <cstdint>

constexpr int kMaxTextParts = 32;  // parts of a tagged text the rewriting functions handle

// 1 when the text holds a run opener, else 0 (also for a null text).
int32_t StrContainException(const char* text);

// Cuts text in place into its parts (NUL written over every opener's "<" and every closing ">") and lists
// up to maximum of them in parts[] and languages[]: the text before, between and after runs in
// default_language, each run's text in the run's language (0 for a code of no language, 253 for a Unicode
// run); an empty run forms no part. Returns the index of the last part listed, -1 for none. *overflow (when
// not null) becomes 1 when more than maximum parts were met (the extra ones are not listed), else 0.
// REQUIRES: parts and languages hold maximum entries.
int32_t StrDivByExceptions(char* text, uint8_t default_language, char** parts, uint8_t* languages,
                           int32_t maximum, int16_t* overflow);

// Conversion modes of StrBuildLineExc.
constexpr int32_t kPartKeep = 0;
constexpr int32_t kPartToUpper = 1;    // ChrToUpper
constexpr int32_t kPartToLower = 2;    // ChrToLower
constexpr int32_t kPartAnsiToOem = 3;  // ChrAnsiToOem
constexpr int32_t kPartOemToAnsi = 4;  // ChrOemToAnsi

// Writes parts[0..last_index] back as one tagged text into out (out_size bytes, NUL included): a part in
// default_language as it is, a part of language 253 as "<U+" text ">", any other part as "<[" its code "]"
// text ">". Every character of a part goes through the mode's conversion in the part's language (other
// modes keep it). Returns 1 when everything fitted; 0 when the text was cut to out_size - 1 bytes.
int32_t StrBuildLineExc(char* out, int32_t out_size, uint8_t default_language, char* const* parts,
                        const uint8_t* languages, int32_t last_index, int32_t mode);

// Rewrites text (a buffer of text_size bytes) in place without run markers, from at most kMaxTextParts
// parts: parts in language, and every part when mode is 0, are kept as they are; with mode 1 the other
// parts are written in plain Latin (Transliterate with markers, then ChrGetSubst in the part's language);
// with any other mode they are dropped. A result longer than text_size - 1 bytes is cut there.
// Returns 1 when the result fitted, 0 when it was cut. *overflow (when not null) is 1 when the text had
// more than kMaxTextParts parts (the extra ones are left out), else 0.
int32_t StrRemoveAllExceptions(char* text, int32_t text_size, uint8_t language, int32_t mode,
                               int16_t* overflow);

#endif  // BRZ_TEXT_LANG_TEXT_H_
