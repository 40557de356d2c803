// The one set of escapers for text from outside that is written into a page: HTML text, attribute
// values and JavaScript string literals. Every writer that puts such a text into a page goes through
// these. Replacements:
//   kHtmlText:      & < >          as &amp; &lt; &gt;
//   kHtmlAttr:      & < > " '      as &amp; &lt; &gt; &#34; &#39;  (for values in either quote)
//   kJsString:      \ " ' < > & CR LF U+2028 U+2029  as \\ \" \' \x3C \x3E \x26 \r \n \u2028 \u2029
//   kJsChainString: as kJsString, but LF becomes a blank and CR is dropped (the form of page parts
//                   sent as one script string)
// A JavaScript string never holds "<", so "</script>" or "<!--" in it cannot end a script early.
// A JavaScript string placed in an attribute (onClick) is escaped for the string first, then for the
// attribute. Bytes are UTF-8 or single-byte; nothing but the characters above changes.
#ifndef BRZ_HTML_HTML_ESCAPE_H_
#define BRZ_HTML_HTML_ESCAPE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "html/output_sream.h"

enum class HtmlEscape { kHtmlText, kHtmlAttr, kJsString, kJsChainString };

// The escaped form of the text (null counts as empty).
std::string html_escape(HtmlEscape kind, const char* text);

// Appends the escaped form of `length` bytes of `text` to *out.
void html_escape_append(std::string* out, HtmlEscape kind, const char* text, size_t length);

// False when the escaped form of `length` bytes of `text` is sure to equal them (null: false); a
// quick check for texts that can be used as they are.
bool html_escape_may_change(HtmlEscape kind, const char* text, size_t length);

// Writes the escaped form of the text into dst (size bytes, NUL included). True when all of it fit;
// otherwise dst holds the empty text and the result is false. REQUIRES: dst does not overlap text.
bool html_escape_to(char* dst, size_t size, HtmlEscape kind, const char* text);

// Escapes a leading part of `length` bytes of `text` into dst (size bytes, always NUL-terminated when
// size > 0): as many characters as fit whole. Gives the number of source bytes used; calling again
// from there continues the same output. The bytes written before the NUL go to *written when given.
size_t html_escape_part(char* dst, size_t size, HtmlEscape kind, const char* text, size_t length,
                        size_t* written = nullptr);

// Write the escaped text into a sink as plain text (null counts as empty).
void html_txt(OutputSream* out, const char* text);
void html_attr(OutputSream* out, const char* text);
void html_js(OutputSream* out, const char* text);

#endif  // BRZ_HTML_HTML_ESCAPE_H_
