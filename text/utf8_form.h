// Well-formed UTF-8: a text with every ill-formed byte of it (a byte that starts no sequence, a
// cut sequence, an overlong form, a surrogate, a code above U+10FFFF) replaced by "?", for texts
// from outside that go into a UTF-8 page as they came.
#ifndef BRZ_TEXT_UTF8_FORM_H_
#define BRZ_TEXT_UTF8_FORM_H_

#include <string>

// The text (null counts as empty) with each ill-formed byte as "?"; well-formed sequences stay.
std::string WellFormedUtf8(const char* text);

#endif  // BRZ_TEXT_UTF8_FORM_H_
