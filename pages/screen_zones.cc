// The zone base, the debug zone and the body zone: slots, writer, curOp block and heading spans.
#include "pages/screen_zones.h"

#include <cstring>
#include <string>

#include "engine/brz_abs2.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "pages/scheme_site.h"
#include "pages/site_helpers.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Escapes the span text in place for HTML text, cut to whole characters when it grows past size.
void EscapeSpanText(char* text, int32_t size) {
  // The text is copied first because the escape writes into the buffer it would be reading.
  // Escaping lengthens the text: "A&B" grows from 3 characters to 7, which is why the buffer size
  // is passed and not the text's length.
  const std::string raw = text;
  html_escape_part(text, static_cast<size_t>(size), HtmlEscape::kHtmlText, raw.c_str(), raw.size());
}

// The heading talk texts of the slots (null: the content's own heading only).
constexpr BuiltInText kSlotHeadings[screenZone_BODY::kSlotCount] = {
    {"pgNm_SGD", "Расширенный поиск"},
    {"pgNm_PS", "Товары и услуги"},
    {"pgNm_EMPL", "Диапазоны численности работающих"},
    {"pgNm_CPTL", "Диапазоны уставного капитала"},
    {"pgNm_TURN", "Диапазоны годового оборота"},
    {"pgNm_ULIST", "Списки пользователя"},
    {"pgNm_GEO", "Расположение"},
    {"pgNm_profile", "Полные данные о компании"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"choose_dir", "Выбор справочника"},
    {nullptr, nullptr},
};

// The slots in the order of the heading's precedence.
constexpr screenZone_BODY::slot kHeadingOrder[] = {
    screenZone_BODY::kStaticPage, screenZone_BODY::kDatabasePanel, screenZone_BODY::kDialog,
    screenZone_BODY::kProfile,    screenZone_BODY::kList,          screenZone_BODY::kGeography,
    screenZone_BODY::kProducts,   screenZone_BODY::kEmployees,     screenZone_BODY::kCapital,
    screenZone_BODY::kTurnover,   screenZone_BODY::kUserLists,     screenZone_BODY::kSuperGuide,
};

// The slots in the order clear_content deletes them.
constexpr screenZone_BODY::slot kClearOrder[] = {
    screenZone_BODY::kSuperGuide, screenZone_BODY::kProducts, screenZone_BODY::kEmployees,
    screenZone_BODY::kCapital,    screenZone_BODY::kTurnover, screenZone_BODY::kUserLists,
    screenZone_BODY::kGeography,  screenZone_BODY::kList,     screenZone_BODY::kProfile,
    screenZone_BODY::kDialog,     screenZone_BODY::kDatabasePanel, screenZone_BODY::kStaticPage,
};

constexpr BuiltInText kBackToStart{"BackToSTART", "к началу"};
constexpr BuiltInText kToList{"TOLIST", "вернуться в список"};
// Each id is a three-character prefix followed by the operation code that list_operation() gives.
// on_span_text skips those three characters to compare, so a new entry must keep the prefix
// length.
constexpr BuiltInText kOperationNames[] = {
    {"op_SGD", "Операция: формирование условий поиска"},
    {"op_ADD", "Операция: добавление списка"},
    {"op_LIM", "Операция: ограничение списка"},
    {"op_EXC", "Операция: исключение списка"},
};

constexpr char kTemplateSet[] = "brz_image,brz9j";
constexpr int32_t kScriptSize = 1024;

// The operations that work on an existing list. "SGD" is left out on purpose of the test in
// on_span_text, which gives it a different way back.
bool IsListOperation(const char* operation) {
  return std::strcmp(operation, "ADD") == 0 || std::strcmp(operation, "LIM") == 0 ||
         std::strcmp(operation, "EXC") == 0;
}

}  // namespace

// The base is built from the site argument, not from site_, which is set only after the bases. The
// site and its site_base() are dereferenced here, so neither may be null.
brz9_2007_htm_SWAP_item_abs::brz9_2007_htm_SWAP_item_abs(brz9j_scheme_site* site, zone_site_abs* images,
                                                         const char* id)
    : brz_htm_SWAP_item_abs(site->site_base()->module(), site->site_base()->user(), id),
      images_(images),
      site_(site) {}

brz9_2007_htm_SWAP_item_abs::~brz9_2007_htm_SWAP_item_abs() = default;

// Tries the module's converter first and falls back to the corrector's own base conversion when
// there is nothing to convert with, nothing to convert, or the conversion fails. It is a free
// function so that correctors outside this class hierarchy can share the same rule.
bool zone_convert_text(brz9j_scheme_site* site, htm_bin_corrector* corrector, char* destination, int32_t size,
                       const char* source, uint8_t mode) {
  brz_abs2* base = site->site_base();
  brz_site_user_abs* user = base->user();
  ConvertText_abs* converter = base->module() != nullptr ? base->module()->text_converter() : nullptr;
  const bool plain = user != nullptr && user->non_utf8_requests() != nullptr;
  // The order matters: the converter and the destination are tested before to_utf8, which runs
  // last and only when every other test has passed. A null source is passed on to it as "".
  if (mode == 0 || plain || converter == nullptr || destination == nullptr || size <= 0 ||
      !converter->to_utf8(destination, size, source != nullptr ? source : "", mode)) {
    // The qualified name bypasses virtual dispatch. The zones' convert_text override calls this
    // function, so a plain virtual call would come straight back here and recurse without end.
    return corrector->htm_bin_corrector::convert_text(destination, size, source, mode);
  }
  return true;
}

bool brz9_2007_htm_SWAP_item_abs::convert_text(char* destination, int32_t size, const char* source,
                                               uint8_t mode) {
  return zone_convert_text(site_, this, destination, size, source, mode);
}

// The style is handled for every element, the src only for images. The hook edits its value in
// place, so each attribute goes through the local buffer and is set again only when the hook
// reports a change.
void zone_localise_images(htm_bin_corrector* corrector, zone_site_abs* images, const char* tag) {
  if (images == nullptr || tag == nullptr) return;
  char value[1024];
  const char* style = corrector->get_attribute("style");
  if (style != nullptr) {
    StrCheckCopy(value, style, sizeof value);
    if (images->zone_image_url("style", value, sizeof value, 0)) corrector->set_attribute("style", 0, value, '"');
  }
  if (std::strcmp(tag, "img") != 0 && std::strcmp(tag, "IMG") != 0) return;
  const char* src = corrector->get_attribute("src");
  if (src == nullptr) return;
  StrCheckCopy(value, src, sizeof value);
  if (images->zone_image_url("img", value, sizeof value, 0)) corrector->set_attribute("src", 0, value, '"');
}

void brz9_2007_htm_SWAP_item_abs::on_tag(const char* tag, const char* /*id*/) {
  zone_localise_images(this, images_, tag);
}

screenZone_BODY::screenZone_BODY(brz9j_scheme_site* site, zone_site_abs* images)
    : brz9_2007_htm_SWAP_item_abs(site, images, kBodyZoneId) {}

// Cleared explicitly because the array would otherwise destroy its elements from the last index
// down, the static page first, the reverse of what clear_content keeps to for the super guide and
// most others.
screenZone_BODY::~screenZone_BODY() { clear_content(); }

void screenZone_BODY::set_content(slot which, std::unique_ptr<zone_content_abs> content) {
  // An index outside the slots, kSlotCount included, is ignored; the content passed with it is
  // then deleted when the parameter goes out of scope.
  if (which < 0 || which >= kSlotCount) return;
  slots_[which] = std::move(content);
}

void screenZone_BODY::clear_content() {
  // reset leaves the slot null, so clearing again, as the destructor does after an earlier call,
  // does nothing.
  for (slot which : kClearOrder) slots_[which].reset();
}

// The lowest enum value wins, so the order of the enum is the writer's precedence: with a profile
// (7) and a list (8) both set, the profile is given. Reordering the enum changes what the page
// shows.
screenZone_BODY::slot screenZone_BODY::first_content() const {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (slots_[i] != nullptr) return static_cast<slot>(i);
  }
  return kSlotCount;
}

const char* screenZone_BODY::kind_name(slot which) {
  switch (which) {
    case kSuperGuide: return "super_guide";
    case kProducts: return "products_guide";
    case kEmployees:
    case kCapital:
    case kTurnover: return "empl_guide || cptl_guide || turn_guide";
    case kUserLists: return "ulist_guide";
    case kGeography: return "geo_guide";
    case kProfile: return "co_profile";
    case kList: return "desktop_list";
    case kDialog: return "dialog";
    case kDatabasePanel: return "db_panel";
    case kStaticPage: return "static_page";
    default: return "";
  }
}

// The header block is written even when no slot is filled; only the hold flag suppresses it. Apart
// from the range guides, only the first content is written, however many slots are filled.
void screenZone_BODY::write_item_content(HTML_Sream* context, OutputSream* out) {
  if (held()) return;
  brz9j_write_template_part(site()->site_base(), kTemplateSet, "BodyHeader", this, out);
  const slot first = first_content();
  if (first == kSlotCount) return;
  const std::string kind = kind_name(first);
  Brz_WriteToLogFile(("wr. " + kind + " >>>").c_str());
  if (first == kEmployees || first == kCapital || first == kTurnover) {
    // The range guides are written together, each present one in turn.
    for (slot which : {kEmployees, kCapital, kTurnover}) {
      // Any of the three may be missing. With capital and turnover set, first is kCapital, the
      // empty employees slot is skipped and the other two are written.
      if (slots_[which] != nullptr) slots_[which]->write_content(context, out);
    }
  } else {
    slots_[first]->write_content(context, out);
  }
  Brz_WriteToLogFile(("wr. " + kind + " <<<").c_str());
}

// True means the call is handled, not that something was written: "fun_curOp" is claimed even with
// no operation pending, so the template shows nothing there.
bool screenZone_BODY::on_call(const char* text) {
  if (text == nullptr) return false;
  if (std::strcmp(text, "fun_curOp") == 0) {
    if (site()->site_base()->list_operation()[0] != '\0') {
      brz9j_write_template_part(site()->site_base(), kTemplateSet, "curOp", this, output_stream());
    }
    return true;
  }
  return std::strcmp(text, "BdHead_more") == 0 || std::strcmp(text, "BdHdr_lower_part") == 0;
}

void screenZone_BODY::set_command_click(const char* command) {
  char script[kScriptSize];
  // When no script can be made for the command, the element keeps the onClick it has.
  if (site()->site_base()->command_script(script, sizeof script, command, false, false)) {
    set_attribute("onClick", 0, script, '"');
  }
}

void screenZone_BODY::on_tag(const char* tag, const char* id) {
  // The base runs before the early return, so elements without an id still get their image
  // addresses rewritten.
  brz9_2007_htm_SWAP_item_abs::on_tag(tag, id);
  // An end tag carries its element's id too; its click goes on the start tag only.
  if (id == nullptr || tag == nullptr || tag[0] == '/') return;
  if (std::strcmp(id, "btn_GoSearch") == 0) {
    set_command_click("SEARCHNOW");
  } else if (std::strcmp(id, "curOp_onClick") == 0 && (std::strcmp(tag, "a") == 0 || std::strcmp(tag, "A") == 0)) {
    set_command_click("CANCEL");
  }
}

void screenZone_BODY::talk_text(const char* id, const char* default_text, char* text, int32_t size,
                                uint8_t* language) {
  *language = 18;
  brz9_2007_module* module = site()->site_base()->module();
  // Without a module the lookup gets null tables together with the built-in default; the language
  // starts as 18, that of the Russian defaults.
  LookUpBuiltInText(module != nullptr ? module->talk_tables() : nullptr, BuiltInText{id, default_text},
                    language, text, size);
}

// True means that the id is one of this zone's spans. The text and mode change only when a text is
// found, so a known span without one keeps what the buffer held.
bool screenZone_BODY::on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) {
  if (id == nullptr || text == nullptr || size <= 0) return false;
  uint8_t language = 18;
  const char* operation = site()->site_base()->list_operation();
  if (std::strcmp(id, "curOp_esc") == 0) {
    if (std::strcmp(operation, "SGD") == 0) {
      talk_text(kBackToStart.id, kBackToStart.russian, text, size, &language);
      *mode = language;
    } else if (IsListOperation(operation)) {
      talk_text(kToList.id, kToList.russian, text, size, &language);
      *mode = language;
    }
    return true;
  }
  if (std::strcmp(id, "curOp_name") == 0) {
    for (const BuiltInText& name : kOperationNames) {
      // Skips the prefix: "op_LIM" + 3 is "LIM". The codes in the table differ, so at most one
      // entry matches and the loop needs no break.
      if (std::strcmp(name.id + 3, operation) == 0) {
        talk_text(name.id, name.russian, text, size, &language);
        *mode = language;
      }
    }
    return true;
  }
  if (std::strcmp(id, "BdHead") == 0) {
    // A list's title (a search text, a title the user typed) or a static page's title.
    for (slot which : kHeadingOrder) {
      // The heading has its own precedence, apart from first_content: with products and a dialog
      // both set, the dialog is asked for the heading, while the writer takes the products.
      if (slots_[which] == nullptr) continue;
      if (slots_[which]->own_heading(text, size, &language)) {
        *mode = language;
        EscapeSpanText(text, size);
      } else if (kSlotHeadings[which].id != nullptr) {
        // The heading table is indexed by slot value, so its rows must follow the enum:
        // kDatabasePanel is 10 and finds "choose_dir". Slots with a null id rely on own_heading
        // alone.
        talk_text(kSlotHeadings[which].id, kSlotHeadings[which].russian, text, size, &language);
        *mode = language;
        EscapeSpanText(text, size);
      }
      // Only the first filled slot is asked. If it has no heading of its own and no table entry,
      // the span stays unchanged and later slots are not tried.
      break;
    }
    return true;
  }
  return false;
}
