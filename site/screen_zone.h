// The site's own screen zones over the zone base of pages/screen_zones.h: the information box
// "sznInfBx" (the module's queued messages, the words and count of the last search), the
// business-card column "sznBCol" (the paid business cards beside the products guide), the sticker
// (one company block rewritten in place, named by its command) and the banner "main_banner".
#ifndef BRZ_SITE_SCREEN_ZONE_H_
#define BRZ_SITE_SCREEN_ZONE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "pages/screen_zones.h"

class KeyWord_user;
class brz9_co_info;
struct pe_entry;
class brz9_2007;

class screenZone_INFOBOX : public brz9_2007_htm_SWAP_item_abs {
 public:
  explicit screenZone_INFOBOX(brz9_2007* site);

  // The words and number of companies of the last search over all data (set by the site). The
  // fields the search found for the words are kept with them: the list shown reloads its phrase
  // into the same keyword set, which clears them.
  void set_words(KeyWord_user* words, int32_t number);
  int32_t number() const { return number_; }
  // The site module's messages: the headline error, every queued error after the note, the
  // headline and queued suspended messages, each converted from its language and written as it
  // stands (program messages); the module's lists are then emptied. Then, with a keyword
  // set holding a keyword, the search box: the phrase as the hidden field SAVED_EXPR, and in
  // "fcoMsg_common" the count of companies found with the offers to continue the search in the
  // products, the geography or one company field (toolbar "tbx_Za").
  void write_item_content(HTML_Sream* context, OutputSream* out) override;

 private:
  // The search box of the words.
  void write_search_box(HTML_Sream* context, OutputSream* out);

  brz9_2007* owner_;
  KeyWord_user* words_ = nullptr;
  std::string phrase_;
  std::vector<uint32_t> found_fields_;
  uint32_t found_union_ = 0;
  int32_t number_ = 0;
};

class screenZone_BCOLUMN : public brz9_2007_htm_SWAP_item_abs {
 public:
  // Size of each of the card's texts (bytes, NUL included).
  static constexpr size_t kTextSize = 256;

  explicit screenZone_BCOLUMN(brz9_2007* site);
  // write_column.
  void write_item_content(HTML_Sream* context, OutputSream* out) override { write_column(context, out); }

  // The business cards the session's rotation chooses for this page (at most ten), each counted
  // in the day log ("CoInfo" from its load, "adv_View" for the card); entries that are not in the
  // paid-entry file or whose company is not in the map are skipped. No card chosen: the block
  // "about_prod".
  void write_column(HTML_Sream* context, OutputSream* out);
  // Fills the card's texts from the loaded company and its paid entry and writes the block
  // "BusinessCard" with the zone as corrector. False (nothing written) when the entry's picture
  // is not a plain name of the edition's "pe" folder.
  bool prepare_card(HTML_Sream* context, OutputSream* out, int32_t map_index, brz9_co_info* company,
                    const pe_entry& entry);

  // "BusinessCard" gets the click script as onClick, "BsCard_img" the picture's address as src;
  // other elements the base's image addresses.
  void on_tag(const char* tag, const char* id) override;
  // "BsCard_nm", "BsCard_reg", "BsCard_ph": the name, region and phones, escaped, in the card's
  // language.
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) override;

  const std::string& name() const { return name_; }
  const std::string& region() const { return region_; }
  const std::string& phones() const { return phones_; }
  const std::string& click_script() const { return script_; }
  const std::string& picture() const { return picture_; }

 private:
  brz9_2007* owner_;
  uint8_t language_ = 18;
  std::string name_;
  std::string region_;
  std::string phones_;
  std::string script_;
  std::string picture_;
};

class screenZone_STICKER : public brz9_2007_htm_SWAP_item_abs {
 public:
  static constexpr size_t kTextSize = 32;

  screenZone_STICKER(brz9_2007* site, const char* id);

  void show_rubric(int32_t company, const char* rubric, bool open);
  void show_statistics(int32_t company);
  void show_card(const char* style, int32_t company, int32_t position, bool brief);
  void show_full_profile(const char* style, int32_t company, int32_t position);
  // The message (a text of the language) written first by the card kinds.
  void set_message(uint8_t language, const char* text);

  // The message (class "sticker_message") for the kinds that have one; the company blocks come
  // with the lists and profiles and are logged meanwhile.
  void write_item_content(HTML_Sream* context, OutputSream* out) override;

  const char* kind() const { return kind_; }
  const char* style() const { return style_; }
  int32_t company() const { return company_; }
  int32_t position() const { return position_; }
  bool brief() const { return brief_ != 0; }
  const char* rubric() const { return rubric_; }
  bool open() const { return open_ != 0; }

 private:
  void set_kind(const char* kind, int32_t company);
  // The card of the list style ("def"), the rubric block ("prof_rub").
  void write_card(HTML_Sream* context, OutputSream* out);
  void write_rubric(HTML_Sream* context, OutputSream* out);

  brz9_2007* owner_;
  char kind_[kTextSize] = "def";
  bool has_message_ = false;
  uint8_t message_language_ = 0;
  std::string message_;
  char style_[kTextSize] = {};
  int32_t company_ = -1;
  int32_t position_ = -1;
  uint8_t brief_ = 0;
  char rubric_[kTextSize] = {};
  uint8_t open_ = 0;
};

class screenZone_BANNER : public brz9_2007_htm_SWAP_item_abs {
 public:
  explicit screenZone_BANNER(brz9_2007* site);
  // The paid banner as an A element around its picture when the site has one, else the default
  // picture "cd_ban.png" of the module's "pic" folder.
  void write_item_content(HTML_Sream* context, OutputSream* out) override;

 private:
  brz9_2007* owner_;
};

#endif  // BRZ_SITE_SCREEN_ZONE_H_
