// The default writers' tables.
#include "reports/setup_defaults.h"

#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "reports/rep_params_container.h"
#include "reports/report_data.h"
#include "text/lang_names.h"

namespace {

// Fills layout files with default values for envelopes, labels, address sheets and forms, and
// creates the default layouts that a working folder lacks. A writer is started through apply,
// which sets the target container that its helpers write to. Each writer switches the data source
// to the layout language, adds the keys that are absent, and switches the source back. The three
// postal kinds share one table and differ in a few sizes and positions, while a form gets one line
// per captioned field of the source.
constexpr char kFormFontHeader[] = "-11,0,0,0,700,0,0,0,204,3,2,1,34,Arial";
constexpr char kFormFont[] = "-11,0,0,0,400,0,0,0,204,3,2,1,34,Arial";

}  // namespace

// Writers must be started here: write_defaults works on target_, which is null until this call
// sets it.
void setup_defaults_abs::apply(rep_params_container* target) {
  target_ = target;
  write_defaults();
}

brz9_setup_defaults_abs::brz9_setup_defaults_abs(brz9_report_data_abs* source,
                                                 uint8_t layout_language)
    : setup_defaults_abs(layout_language, source->talk()), source_(source) {}

void brz9_setup_defaults_abs::ensure_value(const char* key, const char* default_value,
                                           size_t characters) {
  std::string value;
  // A key that is found keeps its value, so applying a writer again does not undo a user's
  // changes.
  if (target_->peek(key, &value)) return;
  target_->set_text(key, std::string(default_value).substr(0, characters).c_str());
}

bool brz9_setup_defaults_abs::ensure_talk_value(const char* key, const BuiltInText& text) {
  uint8_t found = kRussian;
  std::string value = source_->talk_text(text, language_, &found);
  // A text in another language is not stored. The key then stays absent, and the caller learns
  // from the result that it may supply a substitute.
  if (found != language_) return false;
  ensure_value(key, value.c_str());
  return true;
}

// Returns the language that was active before. The caller must hand it to end, or the source would
// stay in the layout language.
uint8_t brz9_setup_defaults_abs::begin() { return source_->set_language(language_); }

void brz9_setup_defaults_abs::end(uint8_t previous) { source_->set_language(previous); }

void brz9_setup_defaults_abs::write_lang() {
  char code[kLangShortNameSize];
  ensure_value("lang", GetLangShortName(language_, code));
}

void setup_defaults_postal::write_postal(int32_t kind) {
  write_lang();
  // The address sheet gets a fixed name, while envelopes and labels share the envelope text and go
  // without a name if it is missing in the layout language.
  if (kind == 2) {
    ensure_value("report_name", "address");
  } else {
    ensure_talk_value("report_name", kTextEnvelope);
  }
  ensure_value("on_rcpnt_hdr", "1");
  ensure_talk_value("rcpnt_hdr", kTextRecipient);
  ensure_value("rcpnt_hdr_sz", "0");
  ensure_value("on_adr_hdr", "1");
  ensure_talk_value("adr_hdr", kTextAddress);
  ensure_value("adr_hdr_sz", "0");
  ensure_value("on_fio", "0");
  ensure_value("on_titul", "0");
  ensure_value("on_coname", "1");
  ensure_value("on_rcpn_text", "1");
  ensure_talk_value("rcpnt_text", kTextRecipientText);
  ensure_value("rcpnt_order", "coname;text");
  ensure_value("on_sndr_hdr", "1");
  ensure_talk_value("sndr_hdr", kTextSender);
  ensure_value("sndr_hdr_sz", "0");
  ensure_value("on_sndr_text", "1");
  ensure_talk_value("sndr_text", kTextSenderText);
  ensure_value("on_bka_hdr", "1");
  ensure_talk_value("bka_hdr", kTextReturn);
  ensure_value("bka_hdr_sz", "0");
  ensure_value("on_bka_text", "1");
  ensure_talk_value("bka_text", kTextReturnText);
  // On the address sheet both blocks share the left position 80.0, with the sender at 200.0 and
  // the recipient at 220.0. The other kinds put the sender at 20.0, 20.0 and the recipient at
  // 80.0, 80.0.
  bool sheet = kind == 2;
  ensure_value("sndr_left", sheet ? "80.0" : "20.0");
  ensure_value("sndr_top", sheet ? "200.0" : "20.0");
  ensure_value("sndr_wdt", "80.0");
  ensure_value("rcp_left", "80.0");
  ensure_value("rcp_top", sheet ? "220.0" : "80.0");
  ensure_value("rcp_wdt", "80.0");
  ensure_value("vdist_ln", "0");
  ensure_value("vdist_par", "0");
  ensure_value("on_common_text", "0");
  ensure_value("common_text", "");
  ensure_value("astyle", "1");
  bool labels = kind == 1;
  ensure_value("labl_wdt", labels ? "80.0" : "180.0");
  ensure_value("labl_hgt", labels ? "30.0" : "120.0");
}

void setup_defaults_envelop::write_defaults() {
  uint8_t previous = begin();
  write_postal(0);
  end(previous);
}

void setup_defaults_labels::write_defaults() {
  uint8_t previous = begin();
  write_postal(1);
  ensure_value("labl_cols", "2");
  ensure_value("labl_rows", "8");
  // The steps exceed the 80.0 by 30.0 label size by 2.0 each way, which leaves a gap between
  // neighbours. With the margin of 10.0 the second column starts at 92.0.
  ensure_value("labl_hor_step", "82.0");
  ensure_value("labl_vrt_step", "32.0");
  ensure_value("labl_hor_mrgn", "10.0");
  ensure_value("labl_vrt_mrgn", "10.0");
  end(previous);
}

void setup_defaults_address::write_defaults() {
  uint8_t previous = begin();
  write_postal(2);
  end(previous);
}

void setup_defaults_form::write_defaults() {
  uint8_t previous = begin();
  write_lang();
  // If the talk source has no name in the layout language, a Russian layout takes the built-in
  // default and others take the English words.
  if (!ensure_talk_value("report_name", kTextFormName)) {
    ensure_value("report_name", language_ == kRussian ? BuiltInTextDefault(kTextFormName)
                                                      : "full company data");
  }
  int32_t lines = 0;
  bool walked = false;
  int32_t field = 0;
  for (bool more = source_->first_field(&field); more; more = source_->next_field(&field)) {
    // Set before the field is checked, so the closing line is written even when no field had a
    // usable caption.
    walked = true;
    uint8_t language = language_;
    std::string caption;
    const char* key = source_->field_name(field);
    // The variable goes in as the wanted language and is compared again afterwards; a caption that
    // came in another language is left out.
    if (key == nullptr || !source_->field_caption(field, &language, &caption) ||
        language != language_) {
      continue;
    }
    char name[16];
    // The counter grows only for accepted fields, so the line keys have no gaps. A first field
    // with key "phone" and caption "Phone" gives "ln_0001" the value
    // "TEXT[50,0,0,0,Phone:]=<phone>".
    std::snprintf(name, sizeof(name), "ln_%.4d", static_cast<int>(++lines));
    std::string line = "TEXT[50,0,0,0," + caption + ":]=<" + key + ">";
    // The line holds a caption and a key, so it is allowed 511 characters instead of the usual
    // 127.
    ensure_value(name, line.c_str(), 511);
  }
  if (walked) {
    char name[16];
    std::snprintf(name, sizeof(name), "ln_%.4d", static_cast<int>(++lines));
    ensure_value(name, "TEXT=%ENDPAGE%");
  }
  // The count includes the closing line: three captioned fields give 4.
  ensure_value("lines", format_long(lines).c_str());
  ensure_value("vdist_ln", "0");
  ensure_value("font_hdr", kFormFontHeader);
  ensure_value("font", kFormFont);
  ensure_value("labl_hor_mrgn", "10.0");
  ensure_value("labl_vrt_mrgn", "10.0");
  end(previous);
}

bool ensure_default_layouts(brz9_report_data_abs* source) {
  std::string languages;
  source->get_languages(&languages);
  bool ok = true;
  size_t at = 0;
  while (at <= languages.size()) {
    size_t comma = languages.find(',', at);
    std::string code = languages.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    // After the last code the position moves past the end, which stops the loop. For "ru,en" it
    // goes from 0 to 3 and then to 6, beyond the size of 5.
    at = comma == std::string::npos ? languages.size() + 1 : comma + 1;
    uint8_t language = GetLangIDByName(code.c_str());
    // Codes with no known language are skipped and do not count as failures.
    if (language == 0) continue;
    char short_name[kLangShortNameSize];
    GetLangShortName(language, short_name);
    // The order must match the writers array below, because one index picks both the extension and
    // the writer.
    const char* extensions[4] = {"env", "lbl", "adr", "frm"};
    for (int32_t kind = 0; kind < 4; ++kind) {
      std::string name = std::string("default_") + short_name + "." + extensions[kind];
      if (brz::fs::ExistsExact(brz::fs::JoinPath(source->working_folder(), name).c_str())) continue;
      rep_params_container container(source->blocks(), source->working_folder().c_str());
      if (!container.open(name.c_str())) {
        ok = false;
        continue;
      }
      container.set_text("brz9_reporter", "1");
      setup_defaults_envelop envelope(source, language);
      setup_defaults_labels labels(source, language);
      setup_defaults_address address(source, language);
      setup_defaults_form form(source, language);
      setup_defaults_abs* writers[4] = {&envelope, &labels, &address, &form};
      writers[kind]->apply(&container);
      // Close comes first so that the file is saved even when an earlier one failed; one failure
      // still makes the final result false.
      ok = container.close(true) && ok;
    }
  }
  return ok;
}
