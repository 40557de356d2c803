// The writers of default layout values: envelopes, label sheets, address sheets and forms. A
// writer never overwrites a key the file has; it adds the missing ones in the order of its table.
// Also the creation of the missing default layouts of every language of a data source.
#ifndef BRZ_REPORTS_SETUP_DEFAULTS_H_
#define BRZ_REPORTS_SETUP_DEFAULTS_H_

#include <cstddef>
#include <cstdint>

#include "reports/report_texts.h"

class brz9_report_data_abs;
class rep_params_container;
class usr_TALK_access;

class setup_defaults_abs {
 public:
  setup_defaults_abs(uint8_t layout_language, usr_TALK_access* talk)
      : language_(layout_language), talk_(talk) {}
  virtual ~setup_defaults_abs() = default;

  // Writes the defaults into the container.
  void apply(rep_params_container* target);
  virtual void write_defaults() = 0;

 protected:
  uint8_t language_;
  usr_TALK_access* talk_;
  rep_params_container* target_ = nullptr;
};

class brz9_setup_defaults_abs : public setup_defaults_abs {
 public:
  brz9_setup_defaults_abs(brz9_report_data_abs* source, uint8_t layout_language);

 protected:
  // Sets the default (at most `characters`) unless the copy or the file has the key.
  void ensure_value(const char* key, const char* default_value, size_t characters = 127);
  // The talk text of the id for the key, when it comes in the layout language; false otherwise.
  bool ensure_talk_value(const char* key, const BuiltInText& text);
  // Switches the source to the layout language for the writer's run.
  uint8_t begin();
  void end(uint8_t previous);
  void write_lang();

  brz9_report_data_abs* source_;
};

// The keys of the postal kinds.
class setup_defaults_postal : public brz9_setup_defaults_abs {
 public:
  using brz9_setup_defaults_abs::brz9_setup_defaults_abs;

 protected:
  // The table from "lang" to the item size; `kind` 0 envelope, 1 labels, 2 address sheet.
  void write_postal(int32_t kind);
};

class setup_defaults_envelop : public setup_defaults_postal {
 public:
  using setup_defaults_postal::setup_defaults_postal;
  void write_defaults() override;
};

class setup_defaults_labels : public setup_defaults_postal {
 public:
  using setup_defaults_postal::setup_defaults_postal;
  void write_defaults() override;
};

class setup_defaults_address : public setup_defaults_postal {
 public:
  using setup_defaults_postal::setup_defaults_postal;
  void write_defaults() override;
};

class setup_defaults_form : public brz9_setup_defaults_abs {
 public:
  using brz9_setup_defaults_abs::brz9_setup_defaults_abs;
  void write_defaults() override;
};

// Creates "default_%s.env", ".lbl", ".adr" and ".frm" of every language of the source that are
// missing from its working folder, each with "brz9_reporter" = "1" and its defaults. False when
// one could not be written.
bool ensure_default_layouts(brz9_report_data_abs* source);

#endif  // BRZ_REPORTS_SETUP_DEFAULTS_H_
