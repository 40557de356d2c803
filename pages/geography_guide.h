// The geography guide: countries, regions and localities of the open database as a guide tree,
// each line with its name, a link to its companies, a check box and its company count.
// geography_guide is the guide over brz9_geo, all_geography_guide the site's instance, and
// htm_list_GEO_item its line with the 17-byte key in tree order.
#ifndef BRZ_PAGES_GEOGRAPHY_GUIDE_H_
#define BRZ_PAGES_GEOGRAPHY_GUIDE_H_

#include <cstdint>

#include "pages/htm_list_item.h"
#include "pages/uni_guide.h"

class brz9_geo;
class brz9j_scheme_site;
class zeq_database_Ex;
class zeq_main_link;

// Node, type letter, sort value, parent, parent's sort value.
inline constexpr int32_t kGeoKeyBytes = 17;

class htm_list_GEO_item : public htm_list_USER_item_abs {
 public:
  explicit htm_list_GEO_item(brz9_geo* geo) : geo_(geo) {}

  // The key of a node; false when the guide does not know it.
  bool set_node(int32_t node);
  const uint8_t* key() override { return key_; }
  int32_t key_size() override { return kGeoKeyBytes; }
  // Tree order: an ancestor before its descendants, siblings by sort value, then by node index.
  int key_compare(const uint8_t* stored) override;
  int32_t node_of(const void* record) override;
  // 2 for a region, 3 for a locality, else 1.
  int32_t level(const void* record) override;

  // The order of two keys of the guide (-1 left first, 0 the same node, 1 after).
  static int compare_keys(brz9_geo* geo, const uint8_t* left, const uint8_t* right);

 private:
  brz9_geo* geo_;
  uint8_t key_[kGeoKeyBytes] = {};
};

class geography_guide : public UNI_GUIDE_abs {
 public:
  // Over the database context (not owned).
  geography_guide(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site, zeq_database_Ex* database);

  htm_list_USER_item_abs* new_item() override;
  // The key; can open for countries and regions; every line has a check box.
  bool read_node(htm_list_USER_item_abs* item, int32_t node) override;
  bool is_below(int32_t node, int32_t ancestor) override;
  bool up_node(int32_t* node) override;
  bool can_open(int32_t node) override;
  bool first_child_node(int32_t* node) override;
  bool next_child_node(int32_t* node) override;
  bool spare_flag() override { return true; }
  bool fill_content(list_item_content* content) override;
  int32_t extra_columns() override { return show_company_links() ? 0 : -1; }
  // The first view: the nodes of the database's restriction, else the countries.
  bool start() override;
  int32_t spare_count() override { return 0; }

  virtual bool hide_checkboxes() { return false; }
  virtual bool show_company_links() { return true; }
  virtual bool begin_items() { return begin_build(); }
  virtual bool add_item(int32_t node, bool current, bool keep, bool checkbox, bool checked, bool ignored, bool open);
  virtual bool end_items() { return finish_build(); }

  brz9_geo* geo() const { return geo_; }

 protected:
  zeq_database_Ex* database_;
  brz9_geo* geo_;
  zeq_main_link* link_;
};

class all_geography_guide : public geography_guide {
 public:
  all_geography_guide(brz9j_scheme_site* site, zeq_database_Ex* database);

  KeyWord_user* keyword_user(uint8_t language) override;
  bool fill_commands_bar(pgs_navigator* bar, bool top) override;
};

#endif  // BRZ_PAGES_GEOGRAPHY_GUIDE_H_
