// Paged document lists: brz_documents_list_base holds the paging window (documents a page, the
// indexes and counts shown) and the navigator's tests; brz_documents_list_abs binds it to the site,
// a stored list and the request: a request applies the check boxes of the page the user saw to the
// marks and moves the page; a page of the list is written between two navigators. The look of the
// navigator, the table and each document is the view's (the hooks below write marker texts here).
//
// The current page, counted from 0, travels in the request state: CLPg0 for list views, CLPg1 for
// the one-document view.
#ifndef BRZ_ENGINE_DOC_LIST_H_
#define BRZ_ENGINE_DOC_LIST_H_

#include <cstddef>
#include <cstdint>

class DecodInput;
class HTML_Sream;
class OutputSream;
class brz_abs2;
class brz_list_abs;

// What the navigator above and below a list shows.
struct brz_navigator_info {
  bool above = false;          // true above the list, false below
  int32_t first_shown = 0;     // counted from 1
  int32_t last_shown = 0;
  int32_t document_count = 0;
  int32_t current_page = 0;    // counted from 1
  int32_t page_count = 0;
  const char* first_script = "";  // empty when not applicable
  const char* prev_script = "";
  const char* next_script = "";
  const char* last_script = "";
  const char* page_text = "";     // the current page printed
  const char* goto_script = "";
  const char* goto_name = "";     // "GoToPg"
};

class brz_documents_list_base {
 public:
  static constexpr int32_t kListPageSize = 16;       // documents a page of a list view
  static constexpr int32_t kLastPage = 1000000;      // "LastPg" asks for this page (clamped)
  static constexpr size_t kCheckboxIdSize = 16;      // "CoCHC%.8ld"
  static constexpr size_t kScriptSize = 260;         // page command scripts of up to 259 characters

  brz_documents_list_base() { clear_window(); }
  virtual ~brz_documents_list_base() = default;

  // First and last index -1, the five counts 0.
  void clear_window();
  // The window of page *page (counted from 0) of a list whose last index is last_index: nothing
  // shown when last_index is -1 (*page unchanged); else *page clamped to 0..the last page and the
  // indexes and counts of that page.
  void set_window(int32_t* page, int32_t last_index);
  // The current page is above the first / is not the last.
  bool has_first() const { return current_page_ > 1; }
  bool has_prev() const { return current_page_ > 1; }
  bool has_next() const { return current_page_ < page_count_; }
  bool has_last() const { return current_page_ < page_count_; }
  // Documents a page (at least 1).
  void set_page_size(int32_t documents);
  int32_t page_size() const { return page_size_; }
  // The check-box id "CoCHC%.8ld" of a document index (valid until the next call).
  const char* checkbox_id(int32_t index);
  // True when the check-box id of the index occurs anywhere in the text.
  bool is_checked(int32_t index, const char* text);
  // True when the request holds the check box of the index.
  bool is_checked_in_request(const DecodInput* fields, int32_t index);

  // The window: indexes shown (-1 when nothing is shown), counts (from 1; 0 when nothing is shown).
  int32_t first_index() const { return first_index_; }
  int32_t last_index() const { return last_index_; }
  int32_t document_count() const { return document_count_; }
  int32_t first_shown() const { return first_shown_; }
  int32_t last_shown() const { return last_shown_; }
  int32_t page_count() const { return page_count_; }
  int32_t current_page() const { return current_page_; }

  // --- The view's look (the defaults write a marker text that names the step) ---
  // No caller: -1, and nothing.
  virtual int32_t spare0() { return -1; }
  virtual void spare1() {}
  // The script that sends a navigator command (FirstPg, PrevPg, NextPg, LastPg, GoToPg) into
  // buffer (size bytes); false (buffer empty) when it cannot be made.
  virtual bool page_command_script(char* buffer, size_t size, const char* command);
  // The navigator: "<br>brz_documents_list_abs::wr_navigator".
  virtual void wr_navigator(HTML_Sream* context, OutputSream* out, const brz_navigator_info& info);
  // An empty document: "<h1>Empty</h1>" (the list page does not call it).
  virtual void wr_empty(const void* document, OutputSream* out);
  // Opens and closes the list table: "<br>brz_documents_list_abs::on_list_table" and
  // "<br>brz_documents_list_abs::off_list_table".
  virtual void on_list_table(HTML_Sream* context, OutputSream* out);
  virtual void off_list_table(HTML_Sream* context, OutputSream* out);
  // One document: "<br>brz_documents_list_abs::write_doc_sticker".
  virtual void write_doc_sticker(const void* document, OutputSream* out);

 private:
  int32_t page_size_ = kListPageSize;
  int32_t first_index_ = -1;
  int32_t last_index_ = -1;
  int32_t document_count_ = 0;
  int32_t first_shown_ = 0;
  int32_t last_shown_ = 0;
  int32_t page_count_ = 0;
  int32_t current_page_ = 0;
  char checkbox_id_[kCheckboxIdSize] = {};
};

class brz_documents_list_abs : public brz_documents_list_base {
 public:
  // A view of the site with 16 documents a page and no list.
  explicit brz_documents_list_abs(brz_abs2* site) : site_(site) {}
  ~brz_documents_list_abs() override = default;

  // Attaches the list (not owned; null: none) and the request fields (null: none); the one-document
  // view shows one document a page and keeps its page in CLPg1.
  void set_source(brz_list_abs* list, const DecodInput* fields, bool one_document);
  // set_window with the last index of the list (-1 when there is none).
  void set_page(int32_t* page);

  // Applies the request: without a list the window of page 0; after a list operation of this request
  // (the site's list-changed flag) the window of page 0 and the stored page untouched. Else the
  // window of the stored page (CLPg1 or CLPg0); the marks of its documents are set by the request's
  // check boxes (cleared when missing); the command moves the page ("FirstPg" to 0, "LastPg" to the
  // last, "PrevPg" and "NextPg" one page, these four setting the site's scroll flag; "GoToPg" to the
  // field GoToPg less 1); the window of the new page, and the page stored back. An empty list moves
  // and stores nothing.
  void read_request();

  // Writes a page of the list: the navigator above, the table with the documents of the window
  // (layout 1: in order; layout 2: two columns of the odd and the even places), the navigator below.
  // In the one-document view with CITM inside the list, the document CITM is written. Without a
  // list and with an index other than -1, that index alone with no document.
  void write_list_page(HTML_Sream* context, OutputSream* out, int32_t layout, int32_t index);

  // The site's command script (a partial request) of the command.
  bool page_command_script(char* buffer, size_t size, const char* command) override;
  // Open and close one column (1 or 2) of a two-column list; nothing here.
  virtual void on_list_column(HTML_Sream* /*context*/, OutputSream* /*out*/, int32_t /*column*/) {}
  virtual void off_list_column(HTML_Sream* /*context*/, OutputSream* /*out*/, int32_t /*column*/) {}
  // One document of a list page (record null: none; checkbox_id null: none):
  // "<br>brz_documents_list_abs::write_doc_sticker".
  virtual void write_doc_sticker_ex(HTML_Sream* context, OutputSream* out, const void* record,
                                    int32_t index, const char* checkbox_id, bool marked);

  brz_abs2* site() const { return site_; }
  brz_list_abs* list() const { return list_; }
  bool one_document() const { return one_document_; }

 private:
  // Writes the document at an index with its record, check box and mark.
  void write_document(HTML_Sream* context, OutputSream* out, int32_t index);

  brz_abs2* site_;
  brz_list_abs* list_ = nullptr;
  const DecodInput* fields_ = nullptr;
  bool one_document_ = false;
};

#endif  // BRZ_ENGINE_DOC_LIST_H_
