// The insertion points of the page templates ("#call=" directives) as the page scheme answers them.
#include <cstring>
#include <string>

#include "html/element_writers.h"
#include "html/html_sream.h"
#include "html/page_scripts.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/logo_anchors.h"
#include "pages/search_area_box.h"

namespace {

// Answers a template's named insertion points by writing markup to the scheme's output stream.
// on_call readies the talk texts, compares the name exactly and hands the stream to one writer.
// Some writers report by their own result whether the point was answered; after the others on_call
// itself returns true. A null or unknown name gives false.
constexpr BuiltInText kChangeZone{"change", "изменить"};

}  // namespace

bool brz9j_scheme_abs::on_call(const char* name) {
  if (name == nullptr) return false;
  ensure_talk_texts();
  OutputSream* out = output_stream();
  if (std::strcmp(name, "anchors_SearchLang") == 0) return write_data_language_select(out);
  if (std::strcmp(name, "Search_area_box") == 0) {
    // The box lives on the stack and is given this scheme, so write_block has to finish with it
    // before the return.
    Search_area_box box(this);
    write_block(out, "Search_area_box", &box);
    return true;
  }
  if (std::strcmp(name, "Search_area_ancor") == 0) {
    write_search_area_anchor(out);
    return true;
  }
  if (std::strcmp(name, "insert_banner") == 0) return write_main_banner(out);
  if (std::strcmp(name, "fill_SearchZone_options") == 0) return fill_search_zone_options(out);
  if (std::strcmp(name, "search_options") == 0) return write_search_options(out);
  if (std::strcmp(name, "search_cmds_anchors") == 0) return write_search_cmds_anchors(out);
  if (std::strcmp(name, "insert_menu") == 0) return write_menu(out);
  if (std::strcmp(name, "logo_commands") == 0) {
    write_logo_anchors(this, out);
    return true;
  }
  if (std::strcmp(name, "insert_markers") == 0) {
    write_markers(out);
    return true;
  }
  if (std::strcmp(name, "insert_body_content") == 0) return write_body_content(out);
  if (std::strcmp(name, "insert_body_footer") == 0) return write_body_footer(out);
  if (std::strcmp(name, "insert_td_adv_col") == 0) return write_adv_column(out);
  return false;
}

void brz9j_scheme_abs::write_search_area_anchor(OutputSream* out) {
  if (out == nullptr) return;
  char text[128] = {};
  page_talk_text(kChangeZone.id, BuiltInTextDefault(kChangeZone), text, sizeof text);
  // The click hands two element ids to the page's onEl and offEl, so they must match the ids in
  // the templates. Returning false keeps the browser from following "#" and jumping to the top.
  std::string anchor =
      "<a href='#' onClick=\"{onEl('Search_area_box');offEl('db_control_1'); return false;}\">";
  anchor += text;
  anchor += "</a>";
  if (anchor.size() > 511) anchor.resize(511);
  HTML_Sream::write_text(out, anchor.c_str());
}

void brz9j_scheme_abs::write_markers(OutputSream* out) {
  if (out == nullptr) return;
  // A null entry stands for a mark that is switched off and is skipped below; the array order puts
  // the express mark before the online mark.
  const char* pictures[2] = {show_express_mark() ? "mark_express.png" : nullptr,
                             show_online_mark() ? "mark_online.png" : nullptr};
  for (const char* picture : pictures) {
    if (picture == nullptr) continue;
    char src[kLinkSize] = {};
    image_url(picture, src, sizeof src);
    gr_imageEx image(stream_, src, nullptr, nullptr, "0", "0", "");
    image.write(out);
  }
}
