// The site's own screen zones over the zone base of pages/screen_zones.h: the information box
// "sznInfBx" (the module's queued messages, the words and count of the last search), the
// business-card column "sznBCol", the sticker (one company block rewritten in place, named by its
// command) and the banner "main_banner".
#ifndef BRZ_SITE_SCREEN_ZONE_H_
#define BRZ_SITE_SCREEN_ZONE_H_

#include <cstdint>
#include <string>

#include "pages/screen_zones.h"

class KeyWord_user;
class XModule_abs;
class brz9_2007;

class screenZone_INFOBOX : public brz9_2007_htm_SWAP_item_abs {
 public:
  explicit screenZone_INFOBOX(brz9_2007* site);

  // The words and number of companies of the last search over all data (set by the site).
  void set_words(KeyWord_user* words, int32_t number) {
    words_ = words;
    number_ = number;
  }
  int32_t number() const { return number_; }
  // The module whose queued messages the box shows (null: none).
  void show_messages_of(XModule_abs* module) { messages_ = module; }

  // The messages: the headline, every queued error after the note, the suspended messages, each
  // converted from its language and written as it stands (program messages). The search box
  // comes with the searches.
  void write_item_content(HTML_Sream* context, OutputSream* out) override;

 private:
  KeyWord_user* words_ = nullptr;
  int32_t number_ = 0;
  XModule_abs* messages_ = nullptr;
};

class screenZone_BCOLUMN : public brz9_2007_htm_SWAP_item_abs {
 public:
  explicit screenZone_BCOLUMN(brz9_2007* site);
  // The business cards come with the guides' columns; nothing yet.
  void write_item_content(HTML_Sream* /*context*/, OutputSream* /*out*/) override {}

  // Five optional texts and three made empty, for the column's writer.
  std::string optional_texts[5];
  std::string texts[3];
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
