// Free writers of recurring page pieces: hidden form fields and an anchor around a text.
#ifndef BRZ_HTML_FIELD_WRITERS_H_
#define BRZ_HTML_FIELD_WRITERS_H_

#include <cstdint>

#include "html/output_sream.h"

class ConvertText_abs;
class HTML_Sream;

// <INPUT TYPE="HIDDEN" NAME="name" VALUE="value">; VALUE only when a value is given; the value is
// converted to UTF-8 when the language is non-zero and a converter is given. Values are escaped.
void write_hidden_field_lang(OutputSream* out, const char* name, const char* value, uint8_t language,
                             ConvertText_abs* converter);
// The same without conversion.
void write_hidden_field(OutputSream* out, const char* name, const char* value);

// An A start tag with HREF (default "#") and onClick when given, the text as one run (a SPAN with
// class='css_class' unless the class is "NONE" or null; the text converted from its language with the
// context stream's converter and escaped as HTML text), the A end tag.
void write_anchor_text(HTML_Sream* context, OutputSream* out, const char* href, const char* on_click,
                       uint8_t language, const char* text, const char* css_class);

#endif  // BRZ_HTML_FIELD_WRITERS_H_
