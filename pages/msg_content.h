// The message boxes of the static pages: the module's queued error messages (err_msg_content)
// and suspended messages (ssp_msg_content), each written as one copy of the template's message
// element per message, and the writers of their blocks.
// Message texts are program messages and carry markup: they are written as they stand, so whoever
// queues a text from outside escapes it first (html/html_escape.h).
#ifndef BRZ_PAGES_MSG_CONTENT_H_
#define BRZ_PAGES_MSG_CONTENT_H_

#include <cstdint>

#include "html/htm_bin_corrector.h"

class OutputSream;
class XModule_abs_ini;
class brz9j_scheme_abs;
class htm_bin_processor_abs;
class one_SuspendedMessage;

// The element names of one kind of message box.
struct msg_box_names {
  const char* block;    // "err_msg_block"
  const char* content;  // "err_msg_content": hidden when the list is empty
  const char* element;  // "err_msg": written once per message
  const char* header;   // "err_msg_hdr": the current headline message
  const char* text;     // "err_msg_text": the message of the copy
};

class msg_content_abs : public htm_bin_corrector {
 public:
  // The corrector over the module's list (neither owned); the scheme converts the texts.
  msg_content_abs(brz9j_scheme_abs* scheme, XModule_abs_ini* module, const msg_box_names& names);

  bool convert_text(char* destination, int32_t size, const char* source, uint8_t language) override;
  void on_tag(const char* tag, const char* id) override;
  void after_tag(const char* tag, const char* id) override;
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

  int32_t last_index() const { return last_; }

 protected:
  // The headline message (null when none) and the list entry at i (null outside).
  virtual const one_SuspendedMessage* headline() = 0;
  virtual const one_SuspendedMessage* entry(int32_t i) = 0;
  // Called by the derived constructors once the list can be read.
  void count_entries(int32_t last_module_index);

  XModule_abs_ini* module_;

 private:
  brz9j_scheme_abs* scheme_;
  msg_box_names names_;
  int32_t first_ = 0;  // the module's index of this list's first message
  int32_t last_ = -1;
  int32_t counter_ = 0;
};

class err_msg_content : public msg_content_abs {
 public:
  err_msg_content(brz9j_scheme_abs* scheme, XModule_abs_ini* module);

 protected:
  const one_SuspendedMessage* headline() override;
  const one_SuspendedMessage* entry(int32_t i) override;
};

class ssp_msg_content : public msg_content_abs {
 public:
  ssp_msg_content(brz9j_scheme_abs* scheme, XModule_abs_ini* module);

 protected:
  const one_SuspendedMessage* headline() override;
  const one_SuspendedMessage* entry(int32_t i) override;
};

// When the module has a headline error or a queued one, the block "err_msg_block" (the suspended
// ones: "ssp_msg_block") of the scheme's template written with a message corrector; nothing
// otherwise.
void write_error_block(brz9j_scheme_abs* scheme, XModule_abs_ini* module, OutputSream* out);
void write_suspended_block(brz9j_scheme_abs* scheme, XModule_abs_ini* module, OutputSream* out);

#endif  // BRZ_PAGES_MSG_CONTENT_H_
