// The system hidden fields of a page as the engine writes them: the swap item "SSHN" with its
// optional caption and its hidden inputs.
#ifndef BRZ_ENGINE_SYS_HIDDENS_H_
#define BRZ_ENGINE_SYS_HIDDENS_H_

#include "html/swap_channel.h"

class brz_SYS_HIDDENS_item : public brz_SYS_HIDDENS {
 public:
  brz_SYS_HIDDENS_item(page_module_abs* module, page_user_abs* user) : brz_SYS_HIDDENS(module, user) {}

  // With a caption: "<b>", the caption converted from its language (through the context's
  // converter) and escaped as HTML text, "</b>". Then one <INPUT TYPE="HIDDEN" NAME=".." VALUE="..">
  // per stored field in the order they were added (the value empty when there is none; each
  // ill-formed UTF-8 byte of it as "?").
  void write_item_content(HTML_Sream* context, OutputSream* out) override;
};

#endif  // BRZ_ENGINE_SYS_HIDDENS_H_
