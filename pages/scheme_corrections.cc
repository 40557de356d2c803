// The element and span corrections of the page scheme: on_tag, after_tag and on_span_text, in the
// order of their rules (the first matching rule wins).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/shared_routines.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/site_helpers.h"
#include "text/str_copy.h"

namespace {

// Fits the elements and spans of a page template to the state of the site and user. on_tag
// corrects attributes: pictures first, then the rules of correct_by_first_ids, contact inputs and
// the region list, and last the visibility rules of correct_by_second_ids; the helpers' bool
// results decide whether it goes on. after_tag writes banners and counters straight into the
// output stream, while on_span_text fills the caller's buffer with a span's text and its language.
// The region select and the region span ask the same questions, so their conditions must stay
// opposite.
constexpr BuiltInText kSearchButton{"search", "найти"};
constexpr BuiltInText kSendRequest{"send_rqst_value", "отправить"};

// A null id matches no name, so on_span_text and the other callers can pass ids on unchecked; name
// itself must not be null.
bool Is(const char* id, const char* name) { return id != nullptr && std::strcmp(id, name) == 0; }

// The text after the leading '.' and '/' characters.
const char* SkipDotsAndSlashes(const char* text) {
  while (*text == '.' || *text == '/') ++text;
  // The result points into the argument, so "../pic/a.png" gives "pic/a.png" without a copy, and a
  // text of dots alone gives an empty string.
  return text;
}

// An inline style outranks a normal style sheet rule, so this shows an element that the sheet
// hides.
constexpr char kShown[] = "display:block;";

}  // namespace

// Closing tags start with '/' and are skipped here. The "BcCards_LEFT" rule does not return: it
// records a value and lets the same div go through the id rules below.
void brz9j_scheme_abs::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/') return;
  // An element without an id must still reach the rules that look at its name or src, so it goes
  // on with an empty id instead of leaving here.
  if (id == nullptr) id = "";
  ensure_talk_texts();
  if (std::strcmp(tag, "div") == 0 && Is(id, "BcCards_LEFT")) {
    const char* value = get_attribute("value");
    // atoi turns text that is no number into 0, so "1" and "-1" set the field and "0" or "yes"
    // clears it. Without the attribute the field keeps its earlier value.
    if (value != nullptr) cards_left_ = std::atoi(value) != 0 ? 1 : 0;
  }
  if (std::strcmp(tag, "img") == 0) {
    correct_img(id);
    return;
  }
  if (correct_by_first_ids(id)) return;
  // False means that a contact field was filled and the element is finished; with true it goes on
  // to the later rules.
  if (std::strcmp(tag, "input") == 0 && !correct_input(id)) return;
  if (std::strcmp(tag, "select") == 0) {
    const char* name = get_attribute("name");
    if (name != nullptr && std::strcmp(name, "cont_Region") == 0) {
      correct_region_select();
      return;
    }
  }
  correct_by_second_ids(id);
}

void brz9j_scheme_abs::correct_img(const char* id) {
  char path[kLinkSize] = {};
  // Without a logo of its own the main logo is the template's picture, addressed as the others.
  if (Is(id, "img_main_logo") && main_logo_image(path, sizeof path)) {
    set_attribute("src", 0, path, '"');
    return;
  }
  const char* src = get_attribute("src");
  // A full web address stays as the template has it; a relative src is addressed anew through
  // image_url.
  if (src == nullptr || is_http_address(src)) return;
  // The leading "../" is dropped because image_url gets the name without the template's relative
  // path: "../pic/a.png" is asked for as "pic/a.png".
  const std::string own = SkipDotsAndSlashes(src);
  image_url(own.c_str(), path, sizeof path);
  set_attribute("src", 0, path, '"');
}

// True means that the id belongs to a rule here, even if that rule changed nothing, and on_tag
// then stops. False passes the element on to the input, select and second id rules.
bool brz9j_scheme_abs::correct_by_first_ids(const char* id) {
  char* work = work_text();
  // The rules below take an empty buffer as "no script", so it is cleared before a script writer
  // gets it.
  work[0] = '\0';
  if (Is(id, "a_company_form")) {
    if (!show_company_form_link()) {
      hide_element();
      return true;
    }
    char href[kLinkSize] = {};
    char click[kLinkSize] = {};
    company_form_link(href, click, kLinkSize);
    // The href replaces the template's even when it is empty, while onclick is replaced only by a
    // script that is not empty.
    set_attribute("href", 0, href, '"');
    if (click[0] != '\0') set_attribute("onclick", 0, click, '"');
    return true;
  }
  if (Is(id, "a_main_logo")) {
    char href[kLinkSize] = {};
    char click[kLinkSize] = {};
    main_logo_link(href, click, kLinkSize);
    // Here both answers are tested, so an empty one leaves the template's own attribute in place.
    // brz9j_scheme::main_logo_link relies on this when it returns with both empty.
    if (href[0] != '\0') set_attribute("href", 0, href, '"');
    if (click[0] != '\0') set_attribute("onclick", 0, click, '"');
    return true;
  }
  if (Is(id, "SearchZone")) {
    if (search_zone_script(work, kWorkTextSize)) set_attribute("onchange", 0, work, '"');
    return true;
  }
  if (Is(id, "a_important_search")) {
    if (hide_important_search()) {
      hide_element();
      return true;
    }
    important_search_script(work, kWorkTextSize);
    if (work[0] != '\0') set_attribute("onclick", 0, work, '"');
    return true;
  }
  if (Is(id, "SearchText")) {
    uint8_t language = 18;
    const char* text = search_text_value(&language);
    // The language goes with the value because search_text_value may change it through the
    // pointer. A null text becomes an empty value.
    set_attribute("value", language, text != nullptr ? text : "", '"');
    // Enter in the box searches as the button does.
    search_button_script(work, kWorkTextSize);
    if (work[0] != '\0') {
      // With "go();" in work the handler is "if(event.keyCode==13||event.key=='Enter'){go();}".
      // The two tests cover browsers that report the key either way.
      const std::string on_enter = std::string("if(event.keyCode==13||event.key=='Enter'){") + work + "}";
      set_attribute("onkeydown", 0, on_enter.c_str(), '"');
    }
    return true;
  }
  if (Is(id, "SearchBtn")) {
    search_button_script(work, kWorkTextSize);
    if (work[0] != '\0') set_attribute("onclick", 0, work, '"');
    char caption[kUserTextSize] = {};
    page_talk_text(kSearchButton.id, BuiltInTextDefault(kSearchButton), caption, sizeof caption);
    set_attribute("value", 0, caption, '"');
    return true;
  }
  if (Is(id, "a_font_inc")) {
    if (show_font_inc(work, kWorkTextSize)) set_attribute("onclick", 0, work, '"');
    return true;
  }
  if (Is(id, "a_font_dec")) {
    if (show_font_dec(work, kWorkTextSize)) set_attribute("onclick", 0, work, '"');
    return true;
  }
  if (Is(id, "vm_wide") || Is(id, "vm_slim") || Is(id, "div_mnu")) {
    const bool wide = is_wide_view();
    // "vm_slim" is the opposite of the other two: in the wide view "vm_wide" and "div_mnu" are
    // shown and "vm_slim" is hidden, in the slim view the reverse.
    const bool shown = Is(id, "vm_slim") ? !wide : wide;
    if (shown) {
      set_attribute_raw("style", kShown, '"');
    } else {
      hide_element();
    }
    return true;
  }
  return false;
}

// Inputs are recognised by name, not by id. False tells on_tag to stop after a contact field; the
// send button and unknown inputs return true and still pass the second id rules.
bool brz9j_scheme_abs::correct_input(const char* /*id*/) {
  const char* name = get_attribute("name");
  if (name == nullptr) return true;
  using Getter = void (brz9j_scheme_abs::*)(uint8_t*, char*, size_t);
  // One row joins an input name to the getter that fills it. A further contact needs just a row
  // here, provided its getter has the same signature.
  static constexpr struct {
    const char* name;
    Getter getter;
  } kContacts[] = {
      {"cont_Name", &brz9j_scheme_abs::user_person},  {"cont_Cmp", &brz9j_scheme_abs::user_company},
      {"cont_Pos", &brz9j_scheme_abs::user_title},    {"cont_Phone", &brz9j_scheme_abs::user_phone},
      {"cont_Email", &brz9j_scheme_abs::user_email},
  };
  for (const auto& contact : kContacts) {
    if (std::strcmp(name, contact.name) != 0) continue;
    char text[kUserTextSize] = {};
    // This language stands unless the getter writes another one; the text starts empty, so a
    // getter that writes nothing gives an empty value.
    uint8_t language = 2;
    (this->*contact.getter)(&language, text, sizeof text);
    set_attribute("value", language, text, '"');
    return false;
  }
  if (std::strcmp(name, "send_rqst") == 0) {
    char script[256] = {};
    send_request_script(script, sizeof script);
    set_attribute("onclick", 0, script, '"');
    char caption[kUserTextSize] = {};
    // The caption is converted from language 18 first, which is why it is then set with language
    // 0, unlike the contact values.
    convert_text(caption, sizeof caption, BuiltInTextDefault(kSendRequest), 18);
    set_attribute("value", 0, caption, '"');
  }
  return true;
}

std::string brz9j_scheme_abs::office_options(const char* region) {
  // No region, or one starting with '-', selects the dash line; this covers "--", the value which
  // that line itself submits.
  const bool dash = region[0] == '\0' || region[0] == '-';
  std::string options =
      std::string("<option value='--' ") + (dash ? "SELECTED" : "") + ">---------------------</option>";
  char key[kRegionKeySize + 1] = {};
  char name[kUserTextSize * 2] = {};
  uint8_t language = 18;
  for (bool more = first_region_office(key, sizeof key, &language, name, sizeof name); more;
       more = next_region_office(key, sizeof key, &language, name, sizeof name)) {
    // The key stands inside quotes and the name between tags, so they need different escapes. For
    // region "77" the office with that key becomes "<option value='77' SELECTED>".
    options += "<option value='" + html_escape(HtmlEscape::kHtmlAttr, key) + "' " +
               (std::strcmp(key, region) == 0 ? "SELECTED" : "") + ">" +
               html_escape(HtmlEscape::kHtmlText, name) + "</option>";
  }
  return options;
}

void brz9j_scheme_abs::correct_region_select() {
  char region[kRegionKeySize + 1] = {};
  user_region(region, sizeof region);
  std::string options;
  uint8_t language = 18;
  // on_span_text answers "cont_Region_Stat" with the office name under the opposite condition, so
  // the user gets either this list or the fixed name.
  if (hide_region_stat() || user_is_guest()) {
    options = office_options(region);
  } else {
    hide_element();
    // The hidden select keeps one option with the stored region, so the form still has a value to
    // submit for it.
    options = "<option value='" + html_escape(HtmlEscape::kHtmlAttr, region) + "'>SR</option>";
    language = 2;
  }
  // The options leave through the caller's extra buffer and extra_mode_ carries their language.
  // Without a buffer nothing is handed over.
  if (extra_text_ != nullptr && extra_size_ > 0) {
    StrCheckCopy(extra_text_, options.c_str(), static_cast<size_t>(extra_size_));
    extra_mode_ = language;
  }
}

void brz9j_scheme_abs::correct_by_second_ids(const char* id) {
  if (Is(id, "td_adv_col")) {
    if (!show_adv_column()) hide_element();
    return;
  }
  if (Is(id, "tdfooter")) {
    // The footer must span the advertising column as well, so this asks the same question as the
    // "td_adv_col" rule: 3 columns with it, 2 without.
    set_attribute_raw("colspan", show_adv_column() ? "3" : "2", '"');
    return;
  }
  if (Is(id, "div_db_is_on")) {
    if (!database_open()) hide_element();
    return;
  }
  if (Is(id, "div_db_is_off")) {
    // With an open database nothing is done here, so this block then looks as the template defines
    // it, while "div_db_is_on" is handled by hiding.
    if (!database_open()) set_attribute_raw("style", kShown, '"');
    return;
  }
  const bool area = show_search_area();
  if (Is(id, "db_control_1") || Is(id, "db_control_2")) {
    // One reason is enough to keep the controls: they go only when both the search area and the
    // controls are switched off.
    if (!area && !show_db_controls()) hide_element();
    return;
  }
  if (Is(id, "tbl_SearchCrits") || Is(id, "tbl_SearchText")) {
    if (!area) hide_element();
    return;
  }
  if (Is(id, "td1_SearchText") || Is(id, "td2_SearchText") || Is(id, "td3_SearchText")) {
    if (area && highlight_search_area()) {
      set_attribute_raw("style", "background-color:#dddddd; ! important", '"');
    }
    return;
  }
  if (Is(id, "td1_SearchOptions") || Is(id, "div_SearchOptions")) {
    if (area && highlight_search_area()) {
      set_attribute_raw("style", "background-color:#eeeeee; ! important", '"');
    }
  }
}

// The id alone decides, whatever the tag. Closing tags are left out so that the content is not
// written a second time at the end of the element.
void brz9j_scheme_abs::after_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/' || id == nullptr) return;
  if (Is(id, "banner_top")) {
    write_banner_top(output_stream());
  } else if (Is(id, "banner_bottom")) {
    write_banner_bottom(output_stream());
  } else if (Is(id, "ext_counts")) {
    write_ext_counts(output_stream());
  }
}

bool brz9j_scheme_abs::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  // The size must be positive before the cast below, since a negative one would become a huge
  // size_t.
  if (id == nullptr || text == nullptr || size <= 0) return false;
  ensure_talk_texts();
  const size_t capacity = static_cast<size_t>(size);
  if (Is(id, "BRZ_TOP_hdr")) {
    std::snprintf(text, capacity, "Brazenhall (version %d, release %d, %s, %s)", kProgramVersion,
                  kProgramRelease, is_multiuser() ? "Multiuser" : "Single",
                  is_online() ? "Online" : "Off-line");
    *language = 2;
    return true;
  }
  if (Is(id, "db_size_txt")) {
    int32_t count = 0;
    // When the count cannot be had, control leaves the chain and reaches replace_span_extra; a
    // failed date does the same.
    if (database_size(&count)) {
      std::snprintf(text, capacity, "%d", static_cast<int>(count));
      // The plain digits are written first because the grouping is done in the same buffer.
      FormatThousands(text, capacity);
      *language = 2;
      return true;
    }
  } else if (Is(id, "db_date_txt")) {
    char date[64] = {};
    if (edition_start_date(date, sizeof date)) {
      StrCheckCopy(text, html_escape(HtmlEscape::kHtmlText, date).c_str(), capacity);
      *language = 2;
      return true;
    }
  } else if (Is(id, "Search_area")) {
    return search_zone_caption(language, text, capacity);
  } else if (Is(id, "cont_Region_Stat")) {
    // Cleared before the test, so a guest gets an empty text with the result true instead of the
    // call passing to replace_span_extra.
    text[0] = '\0';
    *language = 2;
    if (!hide_region_stat() && !user_is_guest()) {
      char region[kRegionKeySize + 1] = {};
      user_region(region, sizeof region);
      char name[kUserTextSize * 2] = {};
      region_office_name(region, language, name, sizeof name);
      StrCheckCopy(text, html_escape(HtmlEscape::kHtmlText, name).c_str(), capacity);
    }
    return true;
  } else if (Is(id, "Salutation")) {
    salutation_text(language, text, capacity);
    return true;
  } else if (Is(id, "ft_adm_info")) {
    return run_mode_text(language, text, capacity);
  }
  return replace_span_extra(id, text, size, language);
}
