// The screen zones of the site's pages: the zone base (a swap item that is also a template
// corrector, with the hold flag and the image-address hook), the debug zone, and the body zone
// with its thirteen owned slots, the writer that shows the first content present under the
// "BodyHeader" block, and the heading spans. What a slot holds is a zone_content_abs: the site's
// guides, lists, profile, dialog, database panel and static page wrap themselves in it.
#ifndef BRZ_PAGES_SCREEN_ZONES_H_
#define BRZ_PAGES_SCREEN_ZONES_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "html/htm_bin_corrector.h"
#include "html/swap_channel.h"

class HTML_Sream;
class OutputSream;
class brz9j_scheme_site;

// The element ids of the zones.
inline constexpr char kInfoboxZoneId[] = "sznInfBx";
inline constexpr char kBodyZoneId[] = "sznBody";
inline constexpr char kBcolumnZoneId[] = "sznBCol";
inline constexpr char kDebugZoneId[] = "sznDbg";
inline constexpr char kBannerZoneId[] = "main_banner";

// What the site does for the zones beyond the scheme's view.
class zone_site_abs {
 public:
  virtual ~zone_site_abs() = default;
  // The image address of a style (tag "style") or img src rewritten into the image folder of a
  // language (0: the site's own); false leaves the value as it is.
  virtual bool zone_image_url(const char* tag, char* value, size_t size, uint8_t language) = 0;
};

// One content of the body zone.
class zone_content_abs {
 public:
  virtual ~zone_content_abs() = default;
  // Writes the content: elements built against the page stream, written into out.
  virtual void write_content(HTML_Sream* context, OutputSream* out) = 0;
  // The content's own heading (the static page's title, the dialog's caption, the list's title)
  // into text (size bytes) and its language; false when it has none (the slot's talk text holds).
  virtual bool own_heading(char* /*text*/, int32_t /*size*/, uint8_t* /*language*/) { return false; }
};

// A text of a language (mode) converted for the page as the zones convert it (see
// brz9_2007_htm_SWAP_item_abs::convert_text), for any corrector of the site's zones.
bool zone_convert_text(brz9j_scheme_site* site, htm_bin_corrector* corrector, char* destination, int32_t size,
                       const char* source, uint8_t mode);
// The style and img src of the corrector's current element through the site's image hook
// (language 0), as the zones do.
void zone_localise_images(htm_bin_corrector* corrector, zone_site_abs* images, const char* tag);

class brz9_2007_htm_SWAP_item_abs : public htm_bin_corrector, public brz_htm_SWAP_item_abs {
 public:
  // The zone of a site (not owned; it outlives the zone) under an element id.
  brz9_2007_htm_SWAP_item_abs(brz9j_scheme_site* site, zone_site_abs* images, const char* id);
  ~brz9_2007_htm_SWAP_item_abs() override;

  // Texts of a language (mode) into the page's UTF-8 by the module's converter, as the page scheme
  // converts them; a copy for mode 0, for a user whose pages are not UTF-8, or without a converter.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override;
  // Every style and img src of the zone's templates goes through the site's image hook with
  // language 0.
  void on_tag(const char* tag, const char* id) override;

  // The hold flag: while set the body zone writes nothing (set-up mode).
  bool held() const { return hold_ != 0; }
  void set_held(bool on) { hold_ = on ? 1 : 0; }
  brz9j_scheme_site* site() const { return site_; }

 protected:
  zone_site_abs* images_;

 private:
  brz9j_scheme_site* site_;
  uint8_t hold_ = 0;
};

// "sznDbg": its writer writes nothing.
class screenZone_DEBUG : public brz9_2007_htm_SWAP_item_abs {
 public:
  screenZone_DEBUG(brz9j_scheme_site* site, zone_site_abs* images)
      : brz9_2007_htm_SWAP_item_abs(site, images, kDebugZoneId) {}
  void write_item_content(HTML_Sream* /*context*/, OutputSream* /*out*/) override {}
};

class screenZone_BODY : public brz9_2007_htm_SWAP_item_abs {
 public:
  // The content slots in the writer's order (the range guides together, the profile before the
  // list); kSlotCount of them.
  enum slot : int32_t {
    kSuperGuide = 0,
    kProducts,
    kEmployees,
    kCapital,
    kTurnover,
    kUserLists,
    kGeography,
    kProfile,
    kList,
    kDialog,
    kDatabasePanel,
    kStaticPage,
    kSlotCount,
  };

  screenZone_BODY(brz9j_scheme_site* site, zone_site_abs* images);
  // clear_content, then the base.
  ~screenZone_BODY() override;

  // The content of a slot (owned from then on; the one before is deleted). Null empties it.
  void set_content(slot which, std::unique_ptr<zone_content_abs> content);
  zone_content_abs* content(slot which) const { return slots_[which].get(); }
  // Deletes every content and empties its slot, in this order: super guide, products, employees,
  // capital, turnover, user lists, geography, list, profile, dialog, database panel, static page.
  void clear_content();
  // The first slot holding a content in the writer's order; kSlotCount when none.
  slot first_content() const;
  // The page-commands flag: the list or profile applies the navigator and check-box fields of the
  // request before it is written.
  bool page_commands() const { return page_commands_ != 0; }
  void set_page_commands(bool on) { page_commands_ = on ? 1 : 0; }

  // Nothing while held; else the block "BodyHeader" with the zone as corrector, then the first
  // content present between the log lines "wr. <kind> >>>" and "wr. <kind> <<<".
  void write_item_content(HTML_Sream* context, OutputSream* out) override;

  // "fun_curOp": the block "curOp" while a list operation is pending; "BdHead_more" and
  // "BdHdr_lower_part": nothing. Others not handled.
  bool on_call(const char* text) override;
  // The base's image hook; the search button "btn_GoSearch" submits SEARCHNOW, the link
  // "curOp_onClick" CANCEL.
  void on_tag(const char* tag, const char* id) override;
  // The heading spans "curOp_esc", "curOp_name" and "BdHead".
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) override;

  // The log name of a slot's kind ("super_guide", ..., "static_page").
  static const char* kind_name(slot which);

 private:
  // The talk text of an id with its Russian default into text; its language into *language.
  void talk_text(const char* id, const char* default_text, char* text, int32_t size, uint8_t* language);
  // The command's submit script as the onClick of the current element.
  void set_command_click(const char* command);

  std::unique_ptr<zone_content_abs> slots_[kSlotCount];
  uint8_t page_commands_ = 0;
};

#endif  // BRZ_PAGES_SCREEN_ZONES_H_
