// The result list page: paging over the site's list, the navigator, and the table and column tags
// of the three list styles.
#include "pages/documents_list.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/brz_abs2.h"
#include "engine/site_lists.h"
#include "engine/xmodule_abs.h"
#include "html/output_sream.h"
#include "html/start_tag.h"
#include "pages/pgs_navigator.h"
#include "pages/scheme_site.h"
#include "storage/coding.h"
#include "text/str_copy.h"

namespace {

bool Is(const char* text, const char* name) { return std::strcmp(text, name) == 0; }

// Program markup as plain text; a literal's length is known where it is written.
void Put(OutputSream* out, std::string_view text) {
  if (out != nullptr) out->write_bytes(text.data(), text.size(), kPlainText);
}

}  // namespace

brz9_2007_documents_list::brz9_2007_documents_list(documents_list_site_abs* site, brz_list_abs* list,
                                                   bool several_a_page, const char* style)
    : brz_documents_list_abs(site->scheme_site()->site_base()), list_site_(site) {
  StrCheckCopy(style_, style != nullptr ? style : "", sizeof style_);
  brz_abs2* base = site->scheme_site()->site_base();
  brz_site_user_abs* user = base != nullptr ? base->user() : nullptr;
  set_source(list, user != nullptr ? user->request_fields() : nullptr, !several_a_page);
  set_page_size(several_a_page ? kListPageSize : 1);
}

void brz9_2007_documents_list::write_page(HTML_Sream* context, OutputSream* out) {
  write_list_page(context, out, Is(style_, kStyleTwoColumns) ? 2 : 1, -1);
}

void brz9_2007_documents_list::wr_navigator(HTML_Sream* context, OutputSream* out,
                                            const brz_navigator_info& info) {
  brz9j_scheme_site* view = list_site_->scheme_site();
  XModule_abs* module = site() != nullptr ? site()->module() : nullptr;
  write_document_navigator(context, out, module, module != nullptr ? module->talk_tables() : nullptr,
                           view->user_shell_language(), info, pgs_document_view::kResultList,
                           one_document());
}

void brz9_2007_documents_list::on_list_table(HTML_Sream* /*context*/, OutputSream* out) {
  if (Is(style_, kStyleTwoColumns)) {
    Put(out, "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"1\" CLASS=\"tbl_2Col\"><TR>");
  } else if (Is(style_, kStyleTable)) {
    Put(out, "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"tbl_tbl1\">");
  }
}

void brz9_2007_documents_list::off_list_table(HTML_Sream* /*context*/, OutputSream* out) {
  if (Is(style_, kStyleTwoColumns)) Put(out, "</TR></TABLE>");
  else if (Is(style_, kStyleTable)) Put(out, "</TABLE>");
}

void brz9_2007_documents_list::on_list_column(HTML_Sream* /*context*/, OutputSream* out, int32_t /*column*/) {
  if (Is(style_, kStyleTwoColumns)) Put(out, "<TD CLASS=\"td_2col\">");
}

void brz9_2007_documents_list::off_list_column(HTML_Sream* /*context*/, OutputSream* out, int32_t /*column*/) {
  if (Is(style_, kStyleTwoColumns)) Put(out, "</TD>");
}

void brz9_2007_documents_list::write_doc_sticker_ex(HTML_Sream* context, OutputSream* out, const void* record,
                                                    int32_t index, const char* /*checkbox_id*/, bool marked) {
  if (record == nullptr) return;
  const int32_t company = DecodeInt32(record);
  char checkbox[kCheckboxIdSize];
  StrCheckCopy(checkbox, checkbox_id(index), sizeof checkbox);
  char style[kStyleSize];
  StrCheckCopy(style, style_, sizeof style);
  write_document(context, out, company, index, checkbox, marked, true, style, true);
}

void brz9_2007_documents_list::write_document(HTML_Sream* context, OutputSream* out, int32_t company,
                                              int32_t index, const char* checkbox_id, bool marked, bool brief,
                                              const char* style, bool wrap) {
  // The style may be the list's own buffer: copied through a local first.
  char own_style[kStyleSize];
  StrCheckCopy(own_style, style != nullptr ? style : "", sizeof own_style);
  StrCheckCopy(style_, own_style, sizeof style_);
  std::snprintf(element_id_, sizeof element_id_, "co_%.8X", static_cast<unsigned>(company));
  // A table row's wrapper is a row group: a DIV between the rows of a table is no markup a
  // browser keeps there (it moves the DIV out of the table and the row loses its element).
  const bool row_group = Is(style_, kStyleTable);
  if (wrap) write_start_tag(out, row_group ? "TBODY" : "DIV", {{"CLASS", style_}, {"ID", element_id_}});
  if (Is(style_, kStyleSticker)) {
    write_sticker(context, out, company, index, checkbox_id, marked, brief);
  } else if (Is(style_, kStyleTwoColumns)) {
    Put(out, "sticker 2 column");
  } else if (Is(style_, kStyleTable)) {
    write_table_row(context, out, company, index, checkbox_id, marked, brief);
  }
  if (wrap) Put(out, row_group ? "</TBODY>" : "</DIV>");
}
