// The content of the super guide's cells (TD_content_2): the group rows with their choose links
// and the field-value box, the text of the other rows, the delete buttons and the PDS select.
#include <cstdio>
#include <cstring>
#include <string>

#include "html/html_operator.h"
#include "html/selection_writer.h"
#include "html/toolbar_containers.h"
#include "html/uni_text.h"
#include "lexicon/built_in_texts.h"
#include "pages/guide_cells.h"
#include "pages/guide_row.h"
#include "pages/super_guide.h"
#include "pages/zeq_search_fields.h"

namespace {

// Writes what stands inside one table cell of the guide, steered by the first letter of the row's
// code and by its level. The row's text comes first, as a link when the row has a script; then a
// group row gets its choose link, while a deeper row may get a delete button and the products'
// select. Commands and captions come from the guide object, so a cell without one ends after its
// text. Markup is written straight to the output, so the order of calls is the order on the page.
constexpr BuiltInText kChooseClass{"sgd_ChooseClass", "выбрать из классификатора"};
constexpr BuiltInText kChooseGuide{"sgd_ChooseGuide", "выбрать из справочника"};
constexpr BuiltInText kEnterValue{"sgd_EntrValue", "ввести значения"};
constexpr BuiltInText kSearchArea{"sgd_SearchArea", "искать"};
// The options of the products' link kind (texts of language 18).
constexpr BuiltInText kPdsAll{"sgd_PDS_A", "ВСЕ = производство [P] + торговля [D] + сервис [S]"};
constexpr BuiltInText kPdsProducer{"sgd_PDS_P", "[P] - ТОЛЬКО производитель/провайдер услуги"};
constexpr BuiltInText kPdsDistributor{"sgd_PDS_D", "[D] - ТОЛЬКО дистрибьютор, продавец"};
constexpr BuiltInText kPdsService{"sgd_PDS_S", "[S] - ТОЛЬКО сопутствующий сервис"};

// The element id must stay equal to the ID that write_field_box gives its DIV. Returning false
// keeps the browser from following the "#" of the link.
constexpr char kShowFieldBox[] = "{el=document.getElementById('zone_KWDS');el.style.display='block';return false;}";
constexpr size_t kTextSize = 512;

// An A of HREF "#" with the class (null: none) and the click script, around a text run.
void WriteLink(HTML_Sream* context, OutputSream* out, const char* css_class, const char* script, uint8_t language,
               const char* text) {
  html_Operator anchor("A");
  anchor.set("HREF", "#");
  if (css_class != nullptr) anchor.set("CLASS", css_class);
  anchor.set("onClick", script);
  anchor.write_open(out);
  uniText run(context, language, text, kNoRunClass);
  run.write(out);
  anchor.write_close(out);
}

}  // namespace

void TD_content_2::write_cell_content(HTML_Sream* context, OutputSream* out) {
  const guide_row& row = *guide_row_;
  // An empty code gives '\0' here, which matches none of the group tests below.
  const char group = code_[0];
  const char* text_class = kNoRunClass;
  if (level_ == 1) {
    text_class = "Sgd_L1";
  } else if (group == 'd') {
    // In group 'd' level 2 holds the field and level 3 the words entered for it, so the two are
    // styled apart; deeper levels get no class.
    text_class = level_ == 2 ? "Sgd_FldName" : (level_ == 3 ? "FOUND_WRDS_Co" : kNoRunClass);
  }
  if (!row.link_script.empty()) {
    html_Operator anchor("A");
    anchor.set("HREF", "#");
    anchor.set("onClick", row.link_script.c_str());
    anchor.write_open(out);
    uniText text(context, row.text_language, row.text.c_str(), text_class);
    text.write(out);
    anchor.write_close(out);
  } else {
    uniText text(context, row.text_language, row.text.c_str(), text_class);
    text.write(out);
  }
  // Everything below asks guide_ for scripts, captions or request fields.
  if (guide_ == nullptr) return;
  char script[kGuideScriptSize] = {};
  char caption[kTextSize];
  uint8_t language = 18;
  // Products and places share this branch and differ only in command and caption. It returns
  // early, as a group row has neither a delete button nor the select.
  if (level_ == 1 && (group == 'b' || group == 'c')) {
    guide_->command_script(script, sizeof script, group == 'b' ? "SGd_add_PS" : "SGd_add_Geo", false, false);
    guide_->talk_text(group == 'b' ? kChooseClass : kChooseGuide, caption, sizeof caption, &language);
    WriteLink(context, out, "SGuide_choose", script, language, caption);
    return;
  }
  if (level_ == 1 && group == 'd') {
    guide_->talk_text(kEnterValue, caption, sizeof caption, &language);
    WriteLink(context, out, "SGuide_choose", kShowFieldBox, language, caption);
    // The box is written right after the link whose click shows it, inside the same cell.
    write_field_box(context, out);
    return;
  }
  if (sgd_is_removable(code_)) write_kill_button(out);
  if (group == 'b' && level_ == 2) write_pds_select(context, out);
}

void TD_content_2::write_kill_button(OutputSream* out) {
  // The whole code goes into the command: the code c.b]00000000 gives kill_gditm(c.b]00000000).
  const std::string command = std::string("kill_gditm(") + code_ + ")";
  char script[kGuideScriptSize] = {};
  guide_->command_script(script, sizeof script, command.c_str(), true, false);
  write_guide_kill_button(out, module_, script);
}

void TD_content_2::write_pds_select(HTML_Sream* context, OutputSream* out) {
  html_Operator div("DIV");
  div.set("CLASS", "sgd_PDS");
  div.write_open(out);
  toolbar_NOTAGs bar(context, "gtbXXz");
  if (bar.add_selection("PDS", 1, 6, nullptr, 18, nullptr, false)) {
    const char* chosen = guide_->request_field("PDS");
    // A request value other than P, D or S, an empty one included, falls back to A, so exactly one
    // of the four options is marked as selected.
    if (std::strcmp(chosen, "P") != 0 && std::strcmp(chosen, "D") != 0 && std::strcmp(chosen, "S") != 0) chosen = "A";
    const struct {
      const char* value;
      const BuiltInText* text;
    } options[] = {{"A", &kPdsAll}, {"P", &kPdsProducer}, {"D", &kPdsDistributor}, {"S", &kPdsService}};
    for (const auto& option : options) {
      // These captions are the built-in defaults in language 18; they do not pass through
      // talk_text as the link captions do.
      bar.add_option(option.value, 18, BuiltInTextDefault(*option.text), std::strcmp(option.value, chosen) == 0);
    }
  }
  bar.write(out);
  div.write_close(out);
}

void TD_content_2::write_field_box(HTML_Sream* context, OutputSream* out) {
  html_Operator div("DIV");
  div.set("CLASS", "SGd_KWDS");
  div.set("ID", "zone_KWDS");
  div.write_open(out);
  char text[kTextSize];
  uint8_t language = 18;
  guide_->talk_text(kSearchArea, text, sizeof text, &language);
  uniText area(context, language, text, kNoRunClass);
  area.write(out);
  zeq_search_fields fields(1);
  // With no search fields the select is left out, but the text input and the OK link are still
  // written.
  if (fields.last_index() >= 0) {
    op_selection select(context, "gdKWFld", 1, 32);
    bool first = true;
    for (int32_t type = 0; fields.next(&type);) {
      guide_->caption(type, true, text, sizeof text, &language);
      // The option value is a complete position code: type 14 gives d.d]00000014, the form
      // sgd_field_position accepts. The first field is preselected.
      select.add_option(sgd_type_position('d', type).c_str(), language, text, first);
      first = false;
    }
    select.write(out);
  }
  html_Operator input("INPUT");
  input.set("TYPE", "text");
  input.set("SIZE", "18");
  input.set("NAME", "gdKWFld_text");
  input.set("CLASS", "gdKWFld_text");
  input.write_open(out);
  char script[kGuideScriptSize] = {};
  // The OK link carries the add command, unlike the group's own link, which merely shows the box.
  guide_->command_script(script, sizeof script, "SGd_add_KWd", false, false);
  WriteLink(context, out, "SGuide_choose", script, 18, "OK");
  div.write_close(out);
}
