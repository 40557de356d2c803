// The writer of the system hidden fields.
#include "engine/sys_hiddens.h"

#include <cstring>
#include <memory>
#include <string>

#include "html/html_escape.h"
#include "html/html_operator.h"
#include "html/html_sream.h"
#include "text/code_page_converter.h"
#include "text/utf8_form.h"

void brz_SYS_HIDDENS_item::write_item_content(HTML_Sream* context, OutputSream* out) {
  if (out == nullptr) return;
  if (const char* text = caption(); text != nullptr) {
    out->write("<b>", kPlainText);
    ConvertText_abs* converter = context != nullptr ? context->converter() : nullptr;
    if (converter != nullptr && caption_language() != 0) {
      const int32_t size = static_cast<int32_t>(4 * std::strlen(text) + 16);
      auto converted = std::make_unique<char[]>(static_cast<size_t>(size));
      converter->to_utf8(converted.get(), size, text, caption_language());
      html_txt(out, converted.get());
    } else {
      html_txt(out, text);
    }
    out->write("</b>", kPlainText);
  }
  for (void* item = fields()->first(); item != nullptr; item = fields()->next()) {
    const htm_TagValue* field = static_cast<const htm_TagValue*>(item);
    // The stored value is escaped for an attribute already. It comes back from the request as it
    // came (or cut to its field's size), so it goes into the UTF-8 page well-formed.
    std::string input = "<INPUT TYPE=\"HIDDEN\" NAME=\"";
    input += html_escape(HtmlEscape::kHtmlAttr, field->tag());
    input += "\" VALUE=\"";
    input += WellFormedUtf8(field->value());
    input += "\">";
    out->write(input.c_str(), kPlainText);
  }
}
