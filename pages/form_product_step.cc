// The questionnaire's product-choice frame.
#include "pages/form_product_step.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "html/html_escape.h"
#include "html/output_sream.h"
#include "lexicon/built_in_texts.h"
#include "model/free_products_ex.h"
#include "platform/file_system.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"
#include "users/freeprod_temp_list.h"

namespace {

// Finds the free products matching the text typed in the request and writes them as a small page
// whose script hands the chosen names to the parent page's form. write_form_product_step opens the
// products, runs product_step_search only for a long enough text and passes the resulting entries
// to write_product_step_frame. The search works through a list file and an order file on disk,
// both removed before the frame is written. Entry i is tied by position to fps[i] in the script
// and to check box chb(i+1), so the script lines and the rows must follow the same order.
constexpr size_t kTextSize = 1024;

// The list file a product search saves and its order file, removed once the frame has its
// entries: the list serves this one request.
struct request_list_files {
  // Not owned; the list must outlive this guard, whose destructor still calls it.
  list_master_abs* list;
  std::string list_path;
  std::string order_path;
  ~request_list_files() {
    // The blocks and the file are closed before the entries are removed, since some platforms
    // refuse to delete a file that is still open.
    list->close_blocks();
    list->close_file();
    if (!list_path.empty()) brz::fs::RemoveEntry(list_path.c_str());
    if (!order_path.empty()) brz::fs::RemoveEntry(order_path.c_str());
  }
};
constexpr uint8_t kRussian = 18;

constexpr BuiltInText kTooShort{"cF_prod_short", "Слишком короткое название товара или услуги"};
// Ends with its own line break tag, so that kTooManyMore starts on a new line; this works because
// Warning writes its text as markup.
constexpr BuiltInText kTooMany{"cF_prod_many", "Найдено слишком много позиций товаров и услуг!<br>"};
constexpr BuiltInText kTooManyMore{"cF_prod_many2", "Введите более жеские условия и еще раз нажмите добавить!"};
constexpr BuiltInText kNothing{"cF_prod_none", "По вашему запросу ничего не найдено"};

// The frame's style, its button and the scripts that hand the chosen products to the parent
// page's questionnaire ("frm_brz") and submit it.
constexpr char kHead[] =
    "<style>body{margin-top:0px;}</style>"
    "<input type=\"button\" id=\"add_Fp_sel\" name=\"add_Fp_sel\" value=\"OK\" class=\"cF_choose_sel\" "
    "onClick=\"add_Fprod_sel();return false;\">\r\n"
    "<script language='javascript'>\r\n"
    "var fps=new Array();var HV=new Array();\r\n"
    "function add_Fprod(name){var f=parent.document.forms['frm_brz'];f.cF_co_NewProduct.value=name;"
    "parent.document.getElementById('cF_send_form').click();}\r\n"
    "function add_Fprod_sel(){var s='';for(var i=0;i<fps.length;i++){var el=document.getElementById('chb'+(i+1));"
    "if(el!=null&&el.checked){if(s!='')s+='|';s+=fps[i];}}if(s=='')s='*';"
    "var f=parent.document.forms['frm_brz'];f.cF_co_NewProduct.value=s;"
    "parent.document.getElementById('cF_send_form').click();}\r\n";

// A Russian text of the page in the user's interface language, as UTF-8.
std::string PageText(brz9j_scheme_site* site, const char* russian) {
  char translated[kTextSize * 2] = {};
  brz9_2007_user* user = site->request_user();
  // Without a user there is no interface language to translate into, and the Russian text goes on
  // unchanged.
  if (user != nullptr) user->translate_text(translated, sizeof translated, russian, kRussian);
  else StrCheckCopy(translated, russian, sizeof translated);
  char page[kTextSize * 4] = {};
  brz9j_translate_text(site->site_base()->module(), page, sizeof page, translated, kRussian);
  return page;
}

// The text is written without escaping, so pass built-in texts here and not words from the
// request.
void Warning(OutputSream* out, const std::string& text) {
  out->write(("<div class=\"cF_WARN\">" + text + "</div>").c_str(), -1);
}

}  // namespace

// Each early return gives an empty vector with *more false, so a caller cannot tell a failed
// search from one that found nothing.
std::vector<product_step_entry> product_step_search(brz9j_scheme_site* site, free_products_ex* products,
                                                    KeyWord_user* keywords, const char* text, bool* more) {
  std::vector<product_step_entry> entries;
  *more = false;
  brz9_2007_user* user = site->request_user();
  if (keywords == nullptr || user == nullptr) return entries;
  freeprod_temp_list list(site->site_base()->module(), user, products);
  if (!products->search(&list, nullptr, keywords, text)) return entries;
  char path[kListPathSize] = {};
  // Declared after list so that it is destroyed first, on each return from here on. Its paths stay
  // empty until the save succeeds, and a failed save therefore removes nothing.
  request_list_files files{&list, "", ""};
  const bool saved = list.save_new_file(user->tmp_folder(), nullptr, path, 0, nullptr) == 1;
  if (saved) {
    files.list_path = path;
    // The order file lies in the user's folder under the list's own name, not beside the list in
    // the temporary folder, so its path is built separately.
    files.order_path = brz::fs::JoinPath(user->user_folder(), std::string(list.header().name()) + kOrderFileSuffix);
  }
  // The order matters: the saved list has to be open before its order file is written, and the
  // loop below reads the items through that order.
  if (!saved || list.open_file(path, nullptr) != 1 || list.write_order_file() != 1) return entries;
  for (int32_t i = 0; i <= list.order_count(); ++i) {
    uint8_t mark = 0;
    list_item_abs* item = list.order_item(i, &mark);
    if (item == nullptr) continue;
    // The cast holds only while the list contains list_item_ILong items; the value is the number
    // by which products looks up the name.
    const int32_t code = static_cast<list_item_ILong*>(item)->value();
    char name[kTextSize] = {};
    uint8_t language = kRussian;
    if (!products->item(code, &language, name, sizeof name, nullptr)) continue;
    // Tested only after a further name has been read: exactly 300 readable products leave *more
    // false, and the 301st sets it and ends the loop. Products without a readable name do not
    // count.
    if (static_cast<int32_t>(entries.size()) == kProductStepMaxEntries) {
      *more = true;
      break;
    }
    // An apostrophe would end the name in the parent page's scripts.
    for (char* c = name; *c != '\0'; ++c) {
      if (*c == '\'') *c = '"';
    }
    entries.push_back({PageText(site, name), code});
  }
  return entries;
}

bool write_form_product_step(brz9j_scheme_site* site, free_products_ex* products, KeyWord_user* keywords,
                             OutputSream* out) {
  if (site == nullptr || products == nullptr || out == nullptr) return false;
  // Opened before anything is written, so a false return leaves out untouched.
  if (!products->open(kRussian)) {
    Brz_WriteToLogFile("write_form_product_step - no free products in the current edition");
    return false;
  }
  char text[kTextSize] = {};
  uint8_t language = kRussian;
  site->user_request_text(text, sizeof text, &language, "cF_PRODUCT");
  std::vector<product_step_entry> entries;
  bool more = false;
  // strlen counts bytes: "ab" gives 2 and is not searched, "abc" gives 3 and is.
  const bool searched = static_cast<int32_t>(std::strlen(text)) >= kProductStepMinText;
  if (searched) entries = product_step_search(site, products, keywords, text, &more);
  write_product_step_frame(site, searched, entries, more, out);
  return true;
}

void write_product_step_frame(brz9j_scheme_site* site, bool searched, const std::vector<product_step_entry>& entries,
                              bool more, OutputSream* out) {
  // kHead leaves its script element open; the array lines below belong inside it, and it is closed
  // after them even when there are no entries.
  out->write(kHead, -1);
  for (size_t i = 0; i < entries.size(); ++i) {
    char line[kTextSize * 8];
    // A first entry with code 57 gives fps[0]="name";HV[0]=57; and the script escaping keeps the
    // name inside its double quotes.
    std::snprintf(line, sizeof line, "fps[%d]=\"%s\";HV[%d]=%ld;\r\n", static_cast<int>(i),
                  html_escape(HtmlEscape::kJsString, entries[i].name.c_str()).c_str(), static_cast<int>(i),
                  static_cast<long>(entries[i].code));
    out->write(line, -1);
  }
  out->write("</script>\r\n", -1);
  if (!searched) {
    Warning(out, PageText(site, BuiltInTextDefault(kTooShort)));
    return;
  }
  // The warning stands above the rows and does not replace them: the first 300 products can still
  // be chosen.
  if (more) {
    Warning(out, PageText(site, BuiltInTextDefault(kTooMany)) + PageText(site, BuiltInTextDefault(kTooManyMore)));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // Code -1 gets a style class of its own; any other code takes the common one.
    const char* kind = entries[i].code == -1 ? "cF_fproduct" : "cF_kproduct";
    // Entry 0 becomes chb1 with a link to fps[0], matching the 'chb'+(i+1) lookup in
    // add_Fprod_sel. The link names the product by index, so the name needs only the HTML escaping
    // of its visible text.
    const std::string row = "<div class=\"" + std::string(kind) + "\"><input type=\"checkbox\" name=\"chb" + number +
                            "\" id=\"chb" + number + "\">&nbsp;" + number +
                            ".&nbsp;<a href=\"#\" onClick=\"add_Fprod(fps[" + std::to_string(i) + "]);return false;\">" +
                            html_escape(HtmlEscape::kHtmlText, entries[i].name.c_str()) + "</a></div>\r\n";
    out->write(row.c_str(), -1);
  }
  if (entries.empty()) Warning(out, PageText(site, BuiltInTextDefault(kNothing)));
}
