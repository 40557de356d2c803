// SETUP_htm_bin_corrector: the corrector of the set-up page (blocks "brz9_setup" and
// "brz9_setup2"): the interface-language options, the installation folder, the commands of the
// page's buttons and links, and the error and old-path spans.
#ifndef BRZ_PAGES_SETUP_CORRECTOR_H_
#define BRZ_PAGES_SETUP_CORRECTOR_H_

#include <cstdint>
#include <string>

#include "html/htm_bin_corrector.h"

class XModule_abs_ini;
class brz9j_scheme_site;
class zone_site_abs;

class SETUP_htm_bin_corrector : public htm_bin_corrector {
 public:
  // The corrector of the site (not owned) whose set-up path the page shows; the picture-address
  // hook may be null. The page is written without a message until take_messages.
  SETUP_htm_bin_corrector(brz9j_scheme_site* site, zone_site_abs* images, const char* setup_path);

  // The module's messages become the page's message (the headline error, the errors after the
  // note, the suspended ones; each converted from its language, written as it stands: program
  // messages), and the module's lists are emptied: the set-up page has no information box.
  void take_messages(XModule_abs_ini* module);

  // The template's texts converted for the page as the zones convert them.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override;
  // "Stp_lngs": the options of the interface languages; other names false.
  bool on_call(const char* name) override;
  void on_tag(const char* tag, const char* id) override;
  // "stp_ErrMsg": empty (with a message: the message in its DIV, as converted); "old_path": the
  // set-up path.
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

 private:
  // The command script of a command as the element's event attribute.
  void set_command(const char* command, bool direct, const char* event = "onClick");
  // A Russian text of a talk id translated for the user as the element's VALUE.
  void set_label(const char* id, const char* russian_default);

  brz9j_scheme_site* site_;
  zone_site_abs* images_;
  std::string setup_path_;
  std::string message_;  // page text
};

#endif  // BRZ_PAGES_SETUP_CORRECTOR_H_
