// The navigator toolbar and the navigator of a document list.
#include "pages/pgs_navigator.h"

#include <cstdio>
#include <memory>

#include "engine/doc_list.h"
#include "engine/xmodule_abs.h"
#include "html/html_sream.h"
#include "html/uni_text.h"
#include "lexicon/built_in_texts.h"

namespace {

// Fills a toolbar row with items, then writes the rows and deletes them. Arrows, pictures and the
// page field go to the current row, while text runs go to that row's current item. So a bar is
// started first, begin_text comes before a group of runs, and it is called again after a row break
// or a field. A run asked for without a row or an item is dropped silently.
// write_document_navigator follows this order for both kinds of list and differs by view, by
// position and by the number of documents.
constexpr BuiltInText kNavCompanies{"nav_comps", "комп."};
constexpr BuiltInText kNavCompany{"nav_comp", "компания"};
constexpr BuiltInText kNavOf{"nav_tot", "из"};
constexpr BuiltInText kNavPage{"nav_pgno", "стр."};
constexpr char kSpaces[] = "&nbsp;&nbsp;&nbsp;";
constexpr int32_t kTalkSize = 256;

// A null script and an empty one mean the same: the arrow has nowhere to go and is drawn grey.
bool HasScript(const char* script) { return script != nullptr && script[0] != '\0'; }

}  // namespace

pgs_navigator::pgs_navigator(HTML_Sream* stream, XModule_abs* module, const char* name,
                             const char* css_class)
    : toolbar_table_cls(stream, name, css_class), module_(module) {}

// Without a module the address is built in one buffer per thread. The next such call on the thread
// overwrites it, so the result has to be used or copied before that. A path longer than 95
// characters is cut.
const char* pgs_navigator::picture_url(const char* file) {
  if (module_ != nullptr) return module_->file_url(file, "pic");
  static thread_local char local[96];
  std::snprintf(local, sizeof local, "pic/%s", file);
  return local;
}

void pgs_navigator::add_picture(const char* file) {
  if (current_row() != nullptr) current_row()->add_image(picture_url(file));
}

void pgs_navigator::add_picture_link(const char* file, const char* click_script) {
  if (current_row() != nullptr) current_row()->add_image_link(picture_url(file), "#", click_script);
}

void pgs_navigator::add_arrows(const char* first_script, const char* prev_script,
                               const char* next_script, const char* last_script) {
  // The order must match the two picture arrays of the header, which are read with the same index:
  // first, previous, next, last.
  const char* scripts[4] = {first_script, prev_script, next_script, last_script};
  for (int i = 0; i < 4; ++i) {
    if (HasScript(scripts[i])) {
      add_picture_link(kNavArrowPictures[i], scripts[i]);
    } else {
      add_picture(kNavGreyArrowPictures[i]);
    }
  }
}

// The item gets an empty caption at once, so that the runs that follow have something to go into.
bool pgs_navigator::begin_text() {
  toolbar_tr* row = current_row();
  if (row == nullptr) return false;
  tbItem* item = row->new_item(kTbText);
  if (item == nullptr) return false;
  item->caption = std::make_unique<uniText>(stream(), 0, nullptr, nullptr);
  return true;
}

void pgs_navigator::add_run(uint8_t language, const char* text, const char* css_class) {
  toolbar_tr* row = current_row();
  if (row == nullptr || row->current_item() == nullptr) return;
  row->current_item()->set_text(stream(), language, text, css_class);
}

// The markup is added first and its class is set afterwards on the run just made. A null class
// leaves the run as add_markup of the caption made it.
void pgs_navigator::add_markup(const char* html, const char* css_class) {
  toolbar_tr* row = current_row();
  if (row == nullptr || row->current_item() == nullptr) return;
  tbItem* item = row->current_item();
  if (item->caption == nullptr) item->caption = std::make_unique<uniText>(stream(), 0, nullptr, nullptr);
  item->caption->add_markup(2, html);
  if (css_class == nullptr) return;
  deco_run* last = nullptr;
  // The new run is the last one, and it is reached by walking the caption from first() to the end.
  for (void* run = item->caption->first(); run != nullptr; run = item->caption->next()) {
    last = static_cast<deco_run*>(run);
  }
  if (last != nullptr) std::snprintf(last->css_class, sizeof last->css_class, "%s", css_class);
}

// The format must take exactly one long: the number is widened to match %ld, because int32_t and
// long differ in size on some platforms. For example "&nbsp;%ld&nbsp;" with 12 gives
// "&nbsp;12&nbsp;". The result goes out as markup, so the format may hold entities.
void pgs_navigator::add_number(const char* format, int32_t number) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<long>(number));
  add_markup(text, kNavNumberClass);
}

void pgs_navigator::add_talk_text(talk3* tables, const char* id, const char* default_text,
                                  uint8_t language) {
  char text[kTalkSize];
  // Goes in as the language asked for and comes back as the language of the text found, which is
  // the one the run must carry.
  uint8_t found = language;
  LookUpBuiltInText(tables, BuiltInText{id, default_text}, &found, text, sizeof text);
  add_run(found, text, nullptr);
}

void pgs_navigator::write_and_clear(OutputSream* out) {
  // A null out skips the writing, but the rows are deleted all the same, so the bar can be started
  // again.
  if (out != nullptr) write(out);
  clear_rows();
}

void write_document_navigator(HTML_Sream* context, OutputSream* out, XModule_abs* module,
                              talk3* tables, uint8_t language, const brz_navigator_info& info,
                              pgs_document_view view, bool one_document) {
  const bool profile = view == pgs_document_view::kProfile;
  // The view matters above the list only; below it both views share one name.
  const char* name = info.above ? (profile ? "prtbT" : "pgtbT") : "pgtbB";
  pgs_navigator bar(context, module, name, "pgs_Tbar");
  bar.start();
  bar.add_arrows(info.first_script, info.prev_script, info.next_script, info.last_script);
  if (profile) {
    bar.begin_text();
    bar.add_markup(kSpaces, nullptr);
    bar.add_talk_text(tables, kNavCompany.id, kNavCompany.russian, language);
    bar.add_number(" &nbsp;%ld&nbsp;", info.first_shown != 0 ? info.first_shown : 1);
    bar.add_talk_text(tables, kNavOf.id, kNavOf.russian, language);
    bar.add_number("&nbsp;%ld&nbsp;", info.document_count != 0 ? info.document_count : 1);
    bar.add_row_break();
  } else if (!one_document) {
    bar.begin_text();
    bar.add_markup(kSpaces, nullptr);
    bar.add_talk_text(tables, kNavCompanies.id, kNavCompanies.russian, language);
    char range[64];
    // Example: 981 to 1000 is shown as "981..1000", while 1001 to 1020 is shortened to "..1020".
    // The test is on the first number, not the last.
    if (info.first_shown >= 1000) {
      std::snprintf(range, sizeof range, "&nbsp;..%ld&nbsp;", static_cast<long>(info.last_shown));
    } else {
      std::snprintf(range, sizeof range, "&nbsp;%ld..%ld&nbsp;", static_cast<long>(info.first_shown),
                    static_cast<long>(info.last_shown));
    }
    bar.add_markup(range, kNavNumberClass);
    bar.add_talk_text(tables, kNavOf.id, kNavOf.russian, language);
    bar.add_number("&nbsp;%ld&nbsp;", info.document_count);
    bar.add_row_break();
    // The row break is an item of its own, so the page part needs a new text item.
    bar.begin_text();
    bar.add_talk_text(tables, kNavPage.id, kNavPage.russian, language);
    if (info.above) {
      char page[16];
      std::snprintf(page, sizeof page, "%ld", static_cast<long>(info.current_page));
      // Uses the row made by start(). A null or empty field name falls back to "GoToPg".
      bar.current_row()->add_text_input(info.goto_name != nullptr && info.goto_name[0] != '\0'
                                            ? info.goto_name
                                            : "GoToPg",
                                        4, false, 2, nullptr, false, 2, page);
      // The field ends the text item before it; without a new one the total would not get a text
      // item after the field.
      bar.begin_text();
    } else {
      bar.add_number("&nbsp;%ld&nbsp;", info.current_page);
    }
    bar.add_talk_text(tables, kNavOf.id, kNavOf.russian, language);
    bar.add_number("&nbsp;%ld&nbsp;", info.page_count);
    // The go-to link belongs to the page field, so it is left out below the list, where the page
    // is plain text.
    if (info.above) bar.add_picture_link(kNavGoToPicture, info.goto_script);
  }
  bar.write_and_clear(out);
}
