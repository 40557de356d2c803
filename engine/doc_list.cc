// Paging of document lists: the window arithmetic, the request's marks and page moves, and the
// order in which a page of a list is written.
#include "engine/doc_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/brz_abs2.h"
#include "engine/decod_input.h"
#include "engine/site_lists.h"
#include "html/output_sream.h"

namespace {

// The leading decimal number of a text; 0 for anything else.
int32_t LeadingNumber(const char* text) {
  if (text == nullptr) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text) return 0;
  // long may be wider than 32 bits, so the value is clamped before the cast; the bounds also leave
  // room for the caller to subtract 1 without overflow.
  if (value > 1000000000L) return 1000000000;
  if (value < -1000000000L) return -1000000000;
  return static_cast<int32_t>(value);
}

}  // namespace

void brz_documents_list_base::clear_window() {
  // With both indexes at -1 and the counts at 0, has_first, has_prev, has_next and has_last are
  // all false.
  first_index_ = -1;
  last_index_ = -1;
  document_count_ = 0;
  first_shown_ = 0;
  last_shown_ = 0;
  page_count_ = 0;
  current_page_ = 0;
}

void brz_documents_list_base::set_window(int32_t* page, int32_t last_index) {
  clear_window();
  if (page == nullptr || last_index < 0) return;
  const int32_t n = page_size_;
  const int32_t count = last_index + 1;
  // With 16 documents a page, 33 documents give 33 / 16 = 2, the last page counted from 0. 32
  // documents also give 2 but fill their pages exactly, so 1 is taken off.
  int32_t last_page = count / n;
  if (count % n == 0) --last_page;
  int32_t p = *page;
  if (p < 0) p = 0;
  if (p > last_page) p = last_page;
  *page = p;
  first_index_ = n * p;
  last_index_ = first_index_ + n - 1;
  // The last page may be partly filled: page 2 of 33 documents would span 32 to 47 and is cut to
  // 32, shown as document 33 of 33.
  if (last_index_ > last_index) last_index_ = last_index;
  document_count_ = count;
  first_shown_ = first_index_ + 1;
  last_shown_ = last_index_ + 1;
  page_count_ = last_page + 1;
  current_page_ = p + 1;
}

void brz_documents_list_base::set_page_size(int32_t documents) {
  // set_window divides by the page size, so it must not become 0.
  page_size_ = documents > 0 ? documents : 1;
}

const char* brz_documents_list_base::checkbox_id(int32_t index) {
  // Padding to eight digits keeps the search in is_checked exact up to index 99999999: the id of 1
  // does not occur inside the id of 10. Index 7 gives "CoCHC00000007".
  std::snprintf(checkbox_id_, sizeof checkbox_id_, "CoCHC%.8d", index);
  return checkbox_id_;
}

bool brz_documents_list_base::is_checked(int32_t index, const char* text) {
  return text != nullptr && std::strstr(text, checkbox_id(index)) != nullptr;
}

void brz_documents_list_base::wr_navigator(HTML_Sream* /*context*/, OutputSream* out,
                                           const brz_navigator_info& /*info*/) {
  if (out != nullptr) out->write("<br>brz_documents_list_abs::wr_navigator", -1);
}

void brz_documents_list_base::wr_empty(const void* /*document*/, OutputSream* out) {
  if (out != nullptr) out->write("<h1>Empty</h1>", -1);
}

void brz_documents_list_base::on_list_table(HTML_Sream* /*context*/, OutputSream* out) {
  if (out != nullptr) out->write("<br>brz_documents_list_abs::on_list_table", -1);
}

void brz_documents_list_base::off_list_table(HTML_Sream* /*context*/, OutputSream* out) {
  if (out != nullptr) out->write("<br>brz_documents_list_abs::off_list_table", -1);
}

void brz_documents_list_base::write_doc_sticker(const void* /*document*/, OutputSream* out) {
  if (out != nullptr) out->write("<br>brz_documents_list_abs::write_doc_sticker", -1);
}

void brz_documents_list_abs::write_doc_sticker_ex(HTML_Sream* /*context*/, OutputSream* out,
                                                  const void* /*record*/, int32_t /*index*/,
                                                  const char* /*checkbox_id*/, bool /*marked*/) {
  if (out != nullptr) out->write("<br>brz_documents_list_abs::write_doc_sticker", -1);
}

bool brz_documents_list_base::is_checked_in_request(const DecodInput* fields, int32_t index) {
  // Only the presence of the field counts; a check box sent with an empty value is still checked.
  return fields != nullptr && fields->Find(checkbox_id(index)) != nullptr;
}

bool brz_documents_list_base::page_command_script(char* buffer, size_t size, const char* /*command*/) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}

void brz_documents_list_abs::set_source(brz_list_abs* list, const DecodInput* fields, bool one_document) {
  list_ = list;
  fields_ = fields;
  one_document_ = one_document;
  // Stored page numbers are counted in this page size, so it has to be set before set_page or
  // read_request. The window itself is not recalculated here.
  set_page_size(one_document ? 1 : kListPageSize);
}

void brz_documents_list_abs::set_page(int32_t* page) {
  // order_count() is used as the index of the last document, not as a number of documents.
  set_window(page, list_ != nullptr ? list_->order_count() : -1);
}

void brz_documents_list_abs::read_request() {
  int32_t page = 0;
  if (list_ == nullptr || site_ == nullptr || site_->list_changed()) {
    set_page(&page);
    return;
  }
  page = one_document_ ? site_->document_page() : site_->list_page();
  // The window must first be that of the page the user saw, since the check boxes in the request
  // belong to it. This also clamps the stored page before a command moves it.
  set_page(&page);
  if (last_index() < 0) return;
  for (int32_t index = first_index(); index <= last_index(); ++index) {
    // Browsers send no field for an unticked box, so a missing one clears the mark. Marks outside
    // the window are left alone because the request says nothing about them.
    list_->set_mark(index, is_checked_in_request(fields_, index));
  }
  const char* command = site_->command_name();
  if (std::strcmp(command, "FirstPg") == 0) {
    page = 0;
    site_->set_scroll(true);
  } else if (std::strcmp(command, "LastPg") == 0) {
    page = kLastPage;
    site_->set_scroll(true);
  } else if (std::strcmp(command, "PrevPg") == 0) {
    // On the first page this gives -1, which set_page below turns back into 0; NextPg on the last
    // page is held there the same way.
    --page;
    site_->set_scroll(true);
  } else if (std::strcmp(command, "NextPg") == 0) {
    ++page;
    site_->set_scroll(true);
  } else if (std::strcmp(command, "GoToPg") == 0) {
    const char* field = fields_ != nullptr ? fields_->Find("GoToPg", "0") : "0";
    // The user counts from 1: "3" becomes page 2. A missing or non-numeric field gives -1, which
    // is clamped to page 0.
    page = LeadingNumber(field) - 1;
  }
  set_page(&page);
  // set_page has written the clamped number back into page, so an out-of-range request is not
  // stored.
  if (one_document_) {
    site_->set_document_page(page);
  } else {
    site_->set_list_page(page);
  }
}

bool brz_documents_list_abs::page_command_script(char* buffer, size_t size, const char* command) {
  if (buffer == nullptr || size == 0) return false;
  buffer[0] = '\0';
  if (site_ == nullptr) return false;
  return site_->command_script(buffer, static_cast<int32_t>(size), command, true, false);
}

void brz_documents_list_abs::write_document(HTML_Sream* context, OutputSream* out, int32_t index) {
  bool mark = false;
  // list_ is used without a test, so callers must have checked it.
  const void* record = list_->order_item(index, &mark);
  // The id passed on lives in the shared checkbox_id_ buffer; a hook that calls checkbox_id,
  // is_checked or is_checked_in_request overwrites it.
  write_doc_sticker_ex(context, out, record, index, checkbox_id(index), mark);
}

void brz_documents_list_abs::write_list_page(HTML_Sream* context, OutputSream* out, int32_t layout,
                                             int32_t index) {
  // Zero-filled because a script that does not apply is not generated and must reach the navigator
  // as empty text. info points into these local buffers, so wr_navigator must not keep its
  // pointers after returning.
  char first_script[kScriptSize] = {};
  char prev_script[kScriptSize] = {};
  char next_script[kScriptSize] = {};
  char last_script[kScriptSize] = {};
  char goto_script[kScriptSize] = {};
  if (has_first()) page_command_script(first_script, sizeof first_script, "FirstPg");
  if (has_prev()) page_command_script(prev_script, sizeof prev_script, "PrevPg");
  if (has_next()) page_command_script(next_script, sizeof next_script, "NextPg");
  if (has_last()) page_command_script(last_script, sizeof last_script, "LastPg");
  char page_text[16];
  std::snprintf(page_text, sizeof page_text, "%d", current_page());
  page_command_script(goto_script, sizeof goto_script, "GoToPg");

  brz_navigator_info info;
  info.first_shown = first_shown();
  info.last_shown = last_shown();
  info.document_count = document_count();
  info.current_page = current_page();
  info.page_count = page_count();
  info.first_script = first_script;
  info.prev_script = prev_script;
  info.next_script = next_script;
  info.last_script = last_script;
  info.page_text = page_text;
  info.goto_script = goto_script;
  info.goto_name = "GoToPg";
  info.above = true;
  wr_navigator(context, out, info);
  on_list_table(context, out);
  if (list_ != nullptr && last_index() >= 0) {
    if (layout == 2) {
      for (int32_t column = 1; column <= 2; ++column) {
        on_list_column(context, out, column);
        // Column 1 starts at the first index and column 2 one later, both in steps of 2: a window
        // of 16 to 20 gives 16, 18, 20 and then 17, 19.
        for (int32_t i = first_index() + column - 1; i <= last_index(); i += 2) write_document(context, out, i);
        off_list_column(context, out, column);
      }
    } else {
      // The bound is inclusive because order_count() serves as the last index. Without a site, -1
      // turns the replacement off.
      const int32_t item = site_ != nullptr ? site_->current_item() : -1;
      const bool show_item =
          one_document_ && page_size() == 1 && item >= 0 && item <= list_->order_count();
      // When show_item is set the page size is 1, so the loop runs once and item takes the place
      // of the window's document; the navigators still show the window's numbers.
      for (int32_t i = first_index(); i <= last_index(); ++i) write_document(context, out, show_item ? item : i);
    }
  } else if (list_ == nullptr && index != -1) {
    write_doc_sticker_ex(context, out, nullptr, index, nullptr, false);
  }
  off_list_table(context, out);
  info.above = false;
  wr_navigator(context, out, info);
}
