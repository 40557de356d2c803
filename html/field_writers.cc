// Hidden form fields and the anchor around a text.
#include "html/field_writers.h"

#include <cstring>
#include <memory>
#include <string>

#include "html/html_escape.h"
#include "html/html_operator.h"
#include "html/html_sream.h"
#include "text/code_page_converter.h"

void write_hidden_field_lang(OutputSream* out, const char* name, const char* value, uint8_t language,
                             ConvertText_abs* converter) {
  html_Operator input("INPUT");
  input.set("TYPE", "HIDDEN");
  input.set("NAME", name != nullptr ? name : "");
  if (value != nullptr) input.set_ex("VALUE", value, language, converter, kPlainText);
  input.write_open(out);
}

void write_hidden_field(OutputSream* out, const char* name, const char* value) {
  write_hidden_field_lang(out, name, value, 0, nullptr);
}

void write_anchor_text(HTML_Sream* context, OutputSream* out, const char* href, const char* on_click,
                       uint8_t language, const char* text, const char* css_class) {
  if (out == nullptr) return;
  html_Operator anchor("A");
  anchor.set("HREF", href != nullptr ? href : "#");
  if (on_click != nullptr) anchor.set("onClick", on_click);
  anchor.write_open(out);

  const char* run_class = css_class != nullptr ? css_class : "NONE";
  const bool spanned = std::strcmp(run_class, "NONE") != 0;
  if (spanned) out->write(("<SPAN class='" + html_escape(HtmlEscape::kHtmlAttr, run_class) + "'>").c_str(), kPlainText);
  if (text == nullptr) text = "";
  ConvertText_abs* converter = context != nullptr ? context->converter() : nullptr;
  if (language != 0 && converter != nullptr) {
    const size_t length = std::strlen(text);
    const size_t size = length > 0 ? 4 * length : 16;
    std::unique_ptr<char[]> converted(new char[size]);
    converted[0] = '\0';
    converter->to_utf8(converted.get(), static_cast<int32_t>(size), text, language);
    html_txt(out, converted.get());
  } else {
    html_txt(out, text);
  }
  if (spanned) out->write("</SPAN>", kPlainText);

  anchor.write_close(out);
}
