// Conversion in place of a text with runs of other languages, each run in its own language, keeping
// the run markers (the tagged forms of the case and code-page conversions).
#ifndef BRZ_TEXT_TAGGED_CONVERSION_H_
#define BRZ_TEXT_TAGGED_CONVERSION_H_

#include <cstdint>

// Splits a copy of the text (default language `language`, at most kMaxTextParts parts) and rewrites
// the text from the parts with StrBuildLineExc in `mode` (kPartToUpper, kPartToLower,
// kPartAnsiToOem, kPartOemToAnsi). The rewritten text is cut to the original text's length, so that
// it never outgrows its buffer (a run left open in the original gains its closing ">" only where
// that fits). *overflow (when not null) gets 1 when there were more than kMaxTextParts parts (the
// rest is left out), else 0.
void StrConvertRuns(char* text, uint8_t language, int32_t mode, int16_t* overflow);

#endif  // BRZ_TEXT_TAGGED_CONVERSION_H_
