// Hidden form fields and the anchor around a text.
#include "html/field_writers.h"

#include "html/html_operator.h"
#include "html/uni_text.h"

// Writes hidden inputs and a linked text straight into a sink, each tag built as an html_Operator
// whose attributes are set before it is written.
void write_hidden_field_lang(OutputSream* out, const char* name, const char* value, uint8_t language,
                             ConvertText_abs* converter) {
  html_Operator input("INPUT");
  input.set("TYPE", "HIDDEN");
  input.set("NAME", name != nullptr ? name : "");
  // A null value leaves VALUE out altogether; an empty one still goes to set_ex.
  if (value != nullptr) input.set_ex("VALUE", value, language, converter, kPlainText);
  input.write_open(out);
}

void write_hidden_field(OutputSream* out, const char* name, const char* value) {
  // Language 0 and no converter switch the conversion off.
  write_hidden_field_lang(out, name, value, 0, nullptr);
}

void write_anchor_text(HTML_Sream* context, OutputSream* out, const char* href, const char* on_click,
                       uint8_t language, const char* text, const char* css_class) {
  if (out == nullptr) return;
  html_Operator anchor("A");
  anchor.set("HREF", href != nullptr ? href : "#");
  if (on_click != nullptr) anchor.set("onClick", on_click);
  anchor.write_open(out);
  uniText run(context, language, text != nullptr ? text : "",
              css_class != nullptr ? css_class : kNoRunClass);
  // The run has to go out between the two tag writes, or the text would fall outside the link.
  run.write(out);
  anchor.write_close(out);
}
