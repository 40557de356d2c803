// The directive organiser: a corrector that runs the directive language of templates
// ("include(id)", "include(id,template)", "include(id,template,inner)", "onCall(name,function,
// arguments...)" and registered calls) and turns tag and SPAN hooks into numbered events; and the
// table of registered calls (onCall_functions).
#ifndef BRZ_HTML_DIRECTIVE_ORGANISER_H_
#define BRZ_HTML_DIRECTIVE_ORGANISER_H_

#include <cstdint>

#include "html/htm_bin_corrector.h"
#include "html/tgv_list.h"
#include "text/big_str.h"

// Gives the engine of another compiled template by name.
class htm_bin_template_finder {
 public:
  virtual ~htm_bin_template_finder() = default;
  // The open engine of the template, or null.
  virtual htm_bin_processor_abs* find_template(const char* name) = 0;
};

// Registered calls: name and the text of the function name and its arguments joined by ",".
class onCall_functions : public BigStr, public tgv_list {
 public:
  static constexpr int32_t kTextSize = 1024;
  static constexpr int32_t kNameSize = 256;

  onCall_functions();
  ~onCall_functions() override;

  // Registers arguments[0] as a call of arguments[1..last] joined by "," (the name cut to 255
  // characters, the text to 1,023); a name registered again takes the new text.
  // REQUIRES: last >= 1.
  void register_call(int32_t last, const char* const* arguments);
  // The text of a registered call, or null.
  const char* call_text(const char* name) const { return find_value(name, nullptr); }

 private:
  char name_[kNameSize] = {};
};

class htm_bin_organiser_abs : public htm_bin_corrector {
 public:
  static constexpr int32_t kArguments = 128;
  // Registered calls that run one another deeper than this write the nesting marker.
  static constexpr int32_t kMaxCallDepth = 32;

  // Events passed to on_event and on_unhandled.
  static constexpr int32_t kStartTag = 1001;
  static constexpr int32_t kAfterStartTag = 1002;
  static constexpr int32_t kAfterEndTag = 1003;
  static constexpr int32_t kSpanText = 1004;

  htm_bin_organiser_abs() = default;

  // "name(a,b,...)" runs the directive name with the pieces between "(" and the first ")" as
  // arguments (anything after ")" is ignored); any other text runs as a name without arguments.
  bool on_call(const char* text) override;
  // kStartTag for start tags (end tags: nothing).
  void on_tag(const char* tag, const char* id) override;
  // kAfterEndTag for end tags, kAfterStartTag for others.
  void after_tag(const char* tag, const char* id) override;
  // kSpanText.
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) override;

  // A directive of a derived organiser; true when handled. Here false.
  virtual bool custom_directive(const char* name, int32_t last, const char* const* arguments);
  // An event; true when handled. text, size and mode are those of a SPAN text (null and 0 for
  // the tag events). Here false.
  virtual bool on_event(int32_t event, const char* tag, const char* id, char* text, int32_t size,
                        uint8_t* mode);
  // An event on_event did not handle. Here false.
  virtual bool on_unhandled(int32_t event, const char* tag, const char* id, char* text,
                            int32_t size, uint8_t* mode);

  // Runs a directive with arguments 0..last (last -1: none); true when handled.
  bool run_directive(const char* name, int32_t last, const char* const* arguments);

  void set_template_finder(htm_bin_template_finder* finder) { finder_ = finder; }
  onCall_functions& calls() { return calls_; }

 private:
  onCall_functions calls_;
  htm_bin_template_finder* finder_ = nullptr;
  int32_t call_depth_ = 0;
};

#endif  // BRZ_HTML_DIRECTIVE_ORGANISER_H_
