// The site's pre-dispatch: before the dispatcher, the view options the page carried are restored
// (product scheme, search region, list view) and the search-box and catalogue commands and the
// company links sent as plain form fields (CMD) are answered; the company map index of a sign.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/win_shell.h"
#include "html/html_escape.h"
#include "lexicon/sys_info_file.h"
#include "model/company_map.h"
#include "model/company_ref.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/integra_scheme.h"
#include "model/maker_classification.h"
#include "pages/products_guide.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "text/str_copy.h"

namespace {

// Most characters read of prm, prm2 and Xprm, and of the label after "|".
constexpr size_t kLinkFieldMax = 31;
constexpr size_t kLinkLabelMax = 15;
// Most bytes of the codes field of CHBCODES.
constexpr size_t kCodesMax = 32768;

// A request without decoded fields reads as one where each field is absent, so callers get their
// default and need no test of their own.
const char* Field(DecodInput* fields, const char* name, const char* fallback) {
  return fields != nullptr ? fields->Find(name, fallback) : fallback;
}

// A number that parses whole: hexadecimal or decimal digits only, at most 32 bits.
bool ParseNumber(const std::string& text, int base, int32_t* number) {
  // strtoull would turn an empty text into 0, a number nobody sent, so it is refused here.
  if (text.empty()) return false;
  for (const char c : text) {
    // The digits are checked first because strtoull itself also takes leading blanks, a sign and,
    // in base 16, a "0x" prefix. With this test "-1" fails at '-' and "0x1F" at 'x'.
    if (base == 16 ? std::isxdigit(static_cast<unsigned char>(c)) == 0 : (c < '0' || c > '9')) return false;
  }
  // strtoull sets errno on overflow but does not reset it on success, so an older error would
  // otherwise refuse a good number.
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, base);
  // Two overflows are caught: errno tells of a value beyond 64 bits, the comparison of one between
  // 33 and 64 bits. A value that passes is stored by its bit pattern, so hexadecimal FFFFFFFF
  // comes out as -1.
  if (errno != 0 || value > 0xFFFFFFFFull) return false;
  *number = static_cast<int32_t>(static_cast<uint32_t>(value));
  return true;
}

// "<number>|<label>" of a link field (read up to kLinkFieldMax characters, the label cut to
// kLinkLabelMax): false without "|", with a number that does not parse or an empty label.
bool ParseLink(const char* value, int base, std::string* label, int32_t* number) {
  // The cut covers number, bar and label together, so a bar after the 31st character counts as
  // absent. In base 16 "1F|ABC" gives the number 31 and the label "ABC".
  const std::string text = std::string(value).substr(0, kLinkFieldMax);
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return false;
  *label = text.substr(bar + 1, kLinkLabelMax);
  // The label is already stored when this test or the number fails, so callers may use the outputs
  // only after true.
  if (label->empty()) return false;
  return ParseNumber(text.substr(0, bar), base, number);
}

}  // namespace

// The scheme, the region and the list view are set before the first command is compared, so the
// commands below run with the options of this page. Without an open database nothing is restored
// or answered. A request that matches no command ends in false, with the options still restored.
bool brz9_2007::pre_dispatch(UNIPAGE* /*page*/) {
  if (window_ != nullptr) window_->enable_controls();
  if (!is_db_open()) return false;
  DecodInput* fields = current_fields();
  products_scheme()->set_scheme(zeq_products_scheme::scheme_letter(Field(fields, "Prd_DIAP", "Full")));

  // The cut leaves one place of kRegionTextSize for the terminating zero. An empty SearchGeo is
  // safe to test below, since region[0] of an empty string is '\0'; it does not count as a dash
  // and is looked up as it stands.
  std::string region = std::string(Field(fields, "SearchGeo", "--")).substr(0, kRegionTextSize - 1);
  if (region[0] == '-') {
    sys_info_file* settings = module_ != nullptr ? module_->sys_info() : nullptr;
    std::string top = settings != nullptr ? settings->top_regions() : "";
    // The countries are asked only when the settings name no top regions. Of the list only the
    // part before the first ';' is taken, so "A;B" gives "A". With both lists empty the dash
    // stays.
    if (top.empty() && settings != nullptr) top = settings->top_countries();
    top = top.substr(0, top.find(';'));
    if (!top.empty()) region = top;
  }
  brz9_geo* geo = get_geo();
  // A region that still begins with a dash gets the code -1 without a lookup, as it does when
  // there is no geography guide.
  set_search_region(region.c_str(), geo != nullptr && region[0] != '-' ? geo->find(region.c_str()) : -1);

  StrCheckCopy(LORD_, Field(fields, "def_LORD", ""), sizeof LORD_);
  StrCheckCopy(lsVTYPE_, Field(fields, "def_LVTYPE", ""), sizeof lsVTYPE_);
  // One missing half is enough to call for the default view, so a page has to send both fields to
  // keep its own.
  if (LORD_[0] == '\0' || lsVTYPE_[0] == '\0') default_list_view();

  const char* name = command_name();
  const char* cmd = sub_command();
  if (std::strcmp(name, "CHANGE_Division") == 0) {
    show_home(0, false);
    return end_request();
  }
  if (std::strcmp(name, "Click_FirstReg") == 0) {
    return show_new_user_dialog();
  }
  if (std::strcmp(name, "ALL_COMPANIES") == 0) {
    ensure_zones();
    search_into_list("ALL", "ALL");
    return end_request();
  }
  if (std::strcmp(name, "GO_COMLEX_SEARCH") == 0) return show_home(1, false);
  // The search button may arrive as the sub-command or as the command name, and both lead to the
  // same search. A SEARCHTYPE other than PS and GEO is handed on as the kind of company search,
  // co_Full when the field is absent.
  if (std::strcmp(cmd, "SEARCHNOW") == 0 || std::strcmp(name, "Click_SEARCHNOW") == 0) {
    const char* type = Field(fields, "SEARCHTYPE", "co_Full");
    if (std::strcmp(type, "PS") == 0) return run_search("PS", "PS");
    if (std::strcmp(type, "GEO") == 0) return run_search("GEO", "GEO");
    return run_search("Cmp", type);
  }
  if (std::strcmp(name, "cmp_by_cat") == 0) {
    ensure_zones();
    search_into_list("PS", argument(0));
    return end_request();
  }
  if (std::strcmp(name, "ps_by_cat") == 0) {
    ensure_zones();
    // When the codes cannot open the guide, for example with an empty argument, the guide is shown
    // without them. The page kind is set after either way.
    if (!show_products_guide_at(argument(0))) show_products_guide();
    page_kind_ = 7;
    return end_request();
  }
  if (std::strcmp(cmd, "CHBCODES") == 0) return marked_codes_command();
  // The reference is joined to the command: "JXWabc" passes "abc" on.
  if (std::strncmp(cmd, "JXW", 3) == 0) return company_reference(cmd + 3);
  if (std::strcmp(cmd, "jco") == 0) return company_link();
  return false;
}

bool brz9_2007::show_products_guide_at(const char* code) {
  if (get_products() == nullptr || code == nullptr || code[0] == '\0') return false;
  // One code, or a ";" list of codes; the guide names the unknown ones in the module's messages.
  std::unique_ptr<UNI_GUIDE_abs> guide = new_guide("PS");
  // The cast also gives null for a null guide, so one test covers both a missing guide and one of
  // another type. The guide is handed over only after the codes filled it; otherwise it is
  // destroyed here.
  auto* view = dynamic_cast<products_guide*>(guide.get());
  return view != nullptr && view->fill_from_codes(code) && place_guide("PS", std::move(guide));
}

// Searches the products by codes that may belong to another version of the classification. Such
// codes are converted to the maker's current version first; the result is then searched, put
// through the list operation and shown. If one of these steps fails, the request falls back to the
// index page and false.
bool brz9_2007::marked_codes_command() {
  ensure_zones();
  DecodInput* fields = current_fields();
  const std::string version = Field(fields, "Ver", "");
  std::string codes = std::string(Field(fields, "Cds", "")).substr(0, kCodesMax);
  if (codes.empty() || version.empty() || version == "WF2" || version == "WF3" || version == "WF4") return false;
  brz9_integrated_products* products = get_products();
  brz9_DraventProducts* maker = products != nullptr ? products->dravent_products() : nullptr;
  if (maker == nullptr) return false;
  // The splitting below knows only ';' as separator, so commas are brought to it first.
  for (char& c : codes) {
    if (c == ',') c = ';';
  }
  if (version != maker->version_name()) {
    std::string converted;
    // end_convert closes each conversion that began, even when convert_codes fails; one that did
    // not begin is not closed.
    if (maker->begin_convert(storage())) {
      // Empty parts are skipped. "A;;B" gives "A" at 0, nothing at 2 and "B" at 3, then at becomes
      // 5 and passes the size 4, which ends the loop.
      for (size_t at = 0; at <= codes.size();) {
        size_t end = codes.find(';', at);
        if (end == std::string::npos) end = codes.size();
        const std::string code = codes.substr(at, end - at);
        if (!code.empty()) maker->add_code(version.c_str(), code.c_str(), "P", "", "");
        at = end + 1;
      }
      char label[kDvtLabelSize], code[kDvtCodeSize], flag1[kDvtFlagSize], flag2[kDvtFlagSize], flag3[kDvtFlagSize];
      if (maker->convert_codes()) {
        for (bool more = maker->first_converted(label, code, flag1, flag2, flag3); more;
             more = maker->next_converted(label, code, flag1, flag2, flag3)) {
          if (!converted.empty()) converted += ';';
          converted += code;
        }
      }
      maker->end_convert();
    }
    // The old codes are replaced even by an empty result, so codes of a foreign version are not
    // searched unconverted.
    codes = converted;
  }
  if (!codes.empty()) {
    drop_result_lists();
    if (search_into_result("PS", codes.c_str()) && apply_list_operation() != 0 && show_list()) {
      return end_request();
    }
  }
  // Reached when no code is left or the search, the list operation or the display failed: the
  // zones made at the start are dropped again.
  drop_zones();
  set_static_page_name(index_page_name());
  return false;
}

// Looks the pair up in the map, and on a miss asks the registrator for the company's sign and
// tries its initial base and number. That second try overwrites company_code_ and company_number_.
// The code may point into company_code_ itself, so after the copy only the members are used.
int32_t brz9_2007::find_company(const char* code, int32_t number) {
  zeq_map* map = get_map();
  if (map == nullptr || code == nullptr) return -1;
  int64_t index = map->find(code, number);
  if (index < 0) {
    co_Registrator_zeq* registrator = get_registrator();
    _cmp_FullSign_stru sign{};
    if (registrator != nullptr && registrator->map_sign(&sign, code, number) && sign.InitialBase[0] != '\0') {
      StrCheckCopy(company_code_, sign.InitialBase, sizeof company_code_);
      company_number_ = sign.InitialID;
      index = map->find(company_code_, company_number_);
    }
  }
  // The map answers in 64 bits; an index that does not fit the 32-bit result counts as not found.
  return index >= 0 && index <= INT32_MAX ? static_cast<int32_t>(index) : -1;
}

bool brz9_2007::company_reference(const char* reference) {
  clear_company();
  if (get_registrator() == nullptr) return end_request();
  all_db_labels labels;
  char label[kSourceLabelSize] = {};
  int32_t number = -1;
  if (!labels.decode_company_ref(label, &number, reference)) return false;
  StrCheckCopy(company_code_, label, sizeof company_code_);
  company_number_ = number;
  if (run_mode() == 1) full_profile_ = 1;
  return show_found_company();
}

// The fields are tried in the order Xprm, prm2, prm. prm2 holds a decimal number and prm a
// hexadecimal one, so "31|ABC" and "1F|ABC" name the same company. A prm2 that is filled but does
// not parse ends the attempt; prm is not tried after it.
bool brz9_2007::company_link() {
  clear_company();
  DecodInput* fields = current_fields();
  const std::string reference = std::string(Field(fields, "Xprm", "")).substr(0, kLinkFieldMax);
  if (!reference.empty()) return company_reference(reference.c_str());
  std::string label;
  int32_t number = -1;
  const char* decimal = Field(fields, "prm2", "");
  const bool parsed = decimal[0] != '\0' ? ParseLink(decimal, 10, &label, &number)
                                         : ParseLink(Field(fields, "prm", ""), 16, &label, &number);
  if (!parsed) return false;
  StrCheckCopy(company_code_, label.c_str(), sizeof company_code_);
  company_number_ = number;
  return show_found_company();
}

bool brz9_2007::show_found_company() {
  // The lookup may replace the members by the sign's pair, so the message below can show another
  // code and number than the request sent.
  const int32_t index = find_company(company_code_, company_number_);
  if (index < 0) {
    // The label comes from the request: the message is a program text, so it goes in escaped.
    const std::string text = "COMPANY ABSENT IN DATABASE! (" + html_escape(HtmlEscape::kHtmlText, company_code_) +
                             ":" + std::to_string(company_number_) + ")";
    if (module_ != nullptr) module_->add_error_message(2, text.c_str());
    return false;
  }
  ensure_zones();
  if (!show_profile(index, true)) {
    drop_zones();
    set_static_page_name(index_page_name());
  }
  return end_request();
}
