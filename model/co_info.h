// brz9_co_info: the company facade, the one way pages, lists, mail forms and exports read a
// company. It owns one company record, loads it by company-map index (or from a single file),
// answers each multilingual field in the language of the request with the record's own data
// language as fallback, asks the paid-entry database what may be shown, writes statistics events
// through its host (model/co_info_host.h), and offers the getters of single and composite fields,
// the product lines (co_info_products.cc), the export fields (co_info_export.cc) and the e-mail
// form (co_info_email_form.cc).
//
// Getters give raw data texts (single-byte, in the language they report): the page writers
// escape them. Every getter answers whether its text is not empty; a field that the visibility
// question denies, or a facade with no company loaded, answers false with an empty text. The name,
// legal form, region, e-mail, phones, faxes and nature of business are asked no question.
#ifndef BRZ_MODEL_CO_INFO_H_
#define BRZ_MODEL_CO_INFO_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/co_info_product_line.h"

class bbe_OutStream_abs;
class brz9_co_info_host;
class brz9_PE_db;
class zeq_atoms_environment;
class KeyWord_user;
class all_db_labels;
class MLangValue;
class SimpleValue;
class text_checker;
class zeq_company;
class zeq_company_cache;
class zeq_database;
struct _cmp_FullSign_stru;
class zeq_ONE_CONTACT;
struct peLink_cursor;

// The data language of a record whose NatLang names no language.
inline constexpr uint8_t kCoInfoDefaultLanguage = 18;
// In the calls text of a contact (outside export and collector mode) each e-mail form is program
// markup standing between two of these bytes; data texts never hold one. A page writer escapes
// the pieces outside them and writes the pieces between them as they stand.
inline constexpr char kCoInfoMarkupMark = '\0';
// Statistics events and keys the facade writes.
inline constexpr int32_t kStatAdvView = 14;
inline constexpr int32_t kStatKeyType = 2;
inline constexpr int32_t kStatKeyId = 3;
inline constexpr int32_t kStatKeyAccOn = 5;
inline constexpr int32_t kStatKeySrcBase = 11;
inline constexpr int32_t kStatKeyStatus = 14;
inline constexpr int32_t kStatNoKey = 255;
// Length a cut description or nature of business keeps (with its "...").
inline constexpr int32_t kCoInfoCutLength = 100;
// Page of the facade's own value store: a whole company record stays in memory.
inline constexpr uint32_t kCoInfoStorePage = 65536;
// Size of the transliteration buffer of the export (32 KB); longer transliterations are cut.
inline constexpr int32_t kCoInfoTranslitSize = 32768;

// One extra (key, text) pair of a statistics event; key kStatNoKey: none.
struct co_info_stat_pair {
  int32_t key = kStatNoKey;
  const char* text = nullptr;
};

class brz9_co_info {
 public:
  // Nothing loaded. None of the arguments is owned; the paid-entry database may be null.
  // REQUIRES: the database's storage set outlives the facade.
  brz9_co_info(brz9_co_info_host* host, zeq_database* database, brz9_PE_db* paid_entries);
  // Keeps the record and its store for the next facade of this thread when none is kept yet;
  // else deletes them.
  ~brz9_co_info();
  brz9_co_info(const brz9_co_info&) = delete;
  brz9_co_info& operator=(const brz9_co_info&) = delete;

  // Loading.
  // Reads company `map_index` of the database's map; then the data language, the paid-entry
  // visibility for the geography item, the country, and (unless event is -1) the statistics event
  // with the state "OK" or "Esc". False when nothing could be read (the record is then empty).
  // Through the database's company cache only the company's sign is read at first (the usual
  // tree opens with it); the rest of the record is read from the cache when a getter, record()
  // or data_language() first needs it. When that later read fails, the record holds what the
  // tree reader made of it (logged), as after a load that failed.
  bool load(int32_t map_index, int32_t geo, int32_t list_position, uint8_t flag, int32_t event);
  // Reads one record from a file at an offset: map index and list position -1, flag 0, fully
  // visible, marked for the paid entries as read from a file. No statistics event.
  bool load_file(const char* path, int32_t offset);
  bool loaded() const { return loaded_; }
  // The facade shows companies as the cards of a list do: when the rest of a record is read after
  // its sign, only the parts a card shows are read at first (sign, data language, name and legal
  // form, address, contacts, e-mail, web addresses, nature of business and description); a getter
  // of any other part, record() or an export reads the record whole then.
  void read_for_cards() { card_reads_ = true; }

  // The loaded record, read whole first (null before the first load).
  zeq_company* record();
  // The loaded company's sign (country, source label and id) without reading the rest of the
  // record; null before the first load.
  const _cmp_FullSign_stru* company_sign() const;
  int32_t map_index() const { return map_index_; }
  int32_t list_position() const { return list_position_; }
  uint8_t flag() const { return flag_; }
  bool fully_visible() const { return fully_visible_; }
  uint8_t data_language();
  // The Sign's country in lower case, two letters at most.
  const char* country() const { return country_; }

  // The fallback language of an answer for the requested language: the data language, except 2
  // when the data language is 18 and another language is asked for.
  uint8_t value_language(uint8_t requested);

  // Visibility: the paid-entry question with the host's geography item, asked for this facade's
  // company even when another facade of the database loaded since; without a paid-entry
  // database, the fully-visible flag. Each answers false without a loaded company.
  bool may_show_details();
  bool address_allowed();
  bool phones_allowed();
  bool faxes_allowed();
  bool www_allowed();
  bool link_allowed();
  bool contacts_allowed();
  bool business_allowed();

  // Writes one statistics event: SrcBase, id, AccON and Status, then the given pairs.
  void log_event(int32_t event, const char* label, int32_t id, bool visible, const char* state,
                 const co_info_stat_pair* pairs = nullptr, int32_t pair_count = 0);

  // Single fields: *language in: the requested language; out: the language of the text.
  bool get_legal_form(uint8_t* language, std::string* out, bool full);
  bool get_trade_names(uint8_t* language, std::string* out);
  bool get_founded(std::string* out);
  bool get_inn(std::string* out);
  bool get_postal_address(uint8_t* language, std::string* out);
  bool get_employees(uint8_t* language, std::string* out);
  bool get_capital(uint8_t* language, std::string* out);
  bool get_turnover(uint8_t* language, std::string* out);
  bool get_branches(uint8_t* language, std::string* out);
  bool get_member_of(uint8_t* language, std::string* out);
  bool get_parent_company(uint8_t* language, std::string* out);
  bool get_export_zone(uint8_t* language, std::string* out);
  bool get_import_zone(uint8_t* language, std::string* out);
  bool get_export_import(uint8_t* language, std::string* out);
  bool get_office_hours(uint8_t* language, std::string* out);
  bool get_quality(uint8_t* language, std::string* out);
  bool get_representatives(uint8_t* language, std::string* out);
  bool get_established_by(uint8_t* language, std::string* out);
  bool get_partners(uint8_t* language, std::string* out);
  bool get_unstructured_note(uint8_t* language, std::string* out);
  bool get_banks(uint8_t* language, std::string* out);
  bool get_email(std::string* out);

  // Composite fields.
  // The name, with the separator and the short legal form when the legal-form flag is set, the
  // name-print flag of the language starts with "T" and the short form exists in exactly that
  // language. With a script buffer also the click script of "VCo(<SrcBase>,<ID>,<position>)";
  // the script stays empty (logged) when SrcBase is not a label of the label table.
  bool get_name(uint8_t* language, std::string* out, std::string* script, bool legal_form,
                const char* separator);
  bool get_region(uint8_t* language, std::string* out);
  bool get_locality(uint8_t* language, std::string* out);
  bool get_address(uint8_t* language, std::string* out);
  // Descr (details) / NatOfBusiness (business); with cut, cut to 100 characters ending in "...";
  // *was_cut tells; when cut and a script buffer is given, the partial click script of
  // "VNBS(<list name>,<map index>,<position>,<extra>)".
  bool get_description(uint8_t* language, std::string* out, std::string* script,
                       const char* list_name, const char* extra, bool cut, uint8_t* was_cut);
  bool get_nature_of_business(uint8_t* language, std::string* out, std::string* script,
                              const char* list_name, const char* extra, bool cut,
                              uint8_t* was_cut);
  bool phone_numbers(uint8_t language, std::string* out);
  bool fax_numbers(uint8_t language, std::string* out);
  bool get_phones(uint8_t language, std::string* out, bool phone);
  // The contacts in order: name, title (type kept in contact_type()), calls text (with e-mail
  // forms between kCoInfoMarkupMark bytes; plain addresses in export mode; nothing built in
  // collector mode).
  bool first_contact(uint8_t* name_language, std::string* name, uint8_t* title_language,
                     std::string* title, uint8_t* calls_language, std::string* calls);
  bool next_contact(uint8_t* name_language, std::string* name, uint8_t* title_language,
                    std::string* title, uint8_t* calls_language, std::string* calls);
  const char* contact_type() const { return contact_type_; }
  // Collector mode of the contact walk: the e-mail collector receives the contact's last e-mail
  // address, the phone collector its phone numbers. Null, null: normal mode.
  void set_collectors(std::string* phones, std::string* email);
  void set_export_mode(bool on) { export_mode_ = on; }
  bool export_mode() const { return export_mode_; }
  // The web addresses: "," and ";" separate them; the address as stored (blanks kept), the link
  // ("http://" before it unless it starts with "http:" or "https:"; none for another scheme) and
  // the link flag when links are allowed (with the statistics event "Link").
  bool first_www(std::string* address, std::string* link, uint8_t* link_flag);
  bool next_www(std::string* address, std::string* link, uint8_t* link_flag);
  // The company's logo (paid entry): its picture, size and, with a script buffer, the "VCo" click
  // script; the statistics event "Logo". False without one.
  bool get_logo(std::string* path, int32_t* width, int32_t* height, std::string* script);
  // The company's trade marks one by one; false at the end.
  bool first_trademark(std::string* path, int32_t* width, int32_t* height);
  bool next_trademark(std::string* path, int32_t* width, int32_t* height);
  // The picture of paid entry n: in run modes 5 and 6 the file inside the edition's "pe" folder
  // (UTF-8 for the page language when one is set), else the entry's plain file name; its size.
  // False (logged) when the entry's name is not a plain name inside the "pe" folder.
  bool pe_file(std::string* path, int32_t* width, int32_t* height, int32_t entry);
  // Appends the e-mail link and its hidden mail form for the address (first address only).
  void write_email_form(std::string* out, const char* address);

  // Product lines (co_info_products.cc).
  // The sorted product lines of the company (details only); false when there is none.
  bool first_product(co_product_line* line);
  bool next_product(co_product_line* line);
  // The classification name of a line; *language out.
  bool product_name(const co_product_line& line, uint8_t* language, std::string* out);
  // The "found in" text of the company for the keyword user's phrase.
  bool find_matching_text(uint8_t* language, std::string* out, KeyWord_user* user,
                          text_checker* checker);

  // Export (co_info_export.cc). Encodings: 1 ANSI, 2 UTF-16LE, 3 OEM.
  static void put_export_char(bbe_OutStream_abs* file, uint8_t language, int32_t encoding,
                              char c);
  int32_t export_text(bbe_OutStream_abs* file, uint8_t export_language, uint8_t text_language,
                      int32_t encoding, bool quote, bool replace, int32_t maximum, int32_t field,
                      const char* text);
  void export_field(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding, bool quote,
                    int32_t maximum, int32_t field);
  void export_header_row(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding,
                         char separator, const int32_t* fields, int32_t last_index);
  bool export_row(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding, bool quote,
                  int32_t maximum, char separator, const int32_t* fields, int32_t last_index);
  void export_vertical(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding,
                       bool quote, int32_t maximum, char separator, const int32_t* fields,
                       int32_t last_index);

  // The text of a multilingual field in *language with the answer fallback; false when none.
  bool ml_text(MLangValue* atom, uint8_t* language, std::string* out);

 private:
  enum class gate { none, details, address, phones, faxes, www, link, contacts, business };
  bool allowed(gate g);
  bool ml_field(MLangValue* atom, gate g, uint8_t* language, std::string* out);
  bool s_field(SimpleValue* atom, gate g, std::string* out);
  bool text_of(MLangValue* atom, gate g, uint8_t* language, std::string* out, std::string* script,
               const char* list_name, const char* extra, bool cut, uint8_t* was_cut);
  void after_read();
  // The data language of the record read whole, and the country of its sign.
  void read_language();
  void read_country();
  // The paid-entry database takes the record: its visibility for the geography item.
  void ask_paid_entries(int32_t geo);
  // The paid-entry database (it serves every facade of the database) with this facade's record
  // made current again when another facade's load took it; null without one.
  brz9_PE_db* own_paid_entries();
  // The record read whole, when load read only its sign or read_for_cards only the card's parts.
  zeq_company* company();
  // The record with at least the card's parts read (read_for_cards); else read whole.
  zeq_company* card_company();
  // After the rest of the record was read: its data language, and the sign's questions asked
  // again when the tree held another sign than the one read first.
  void after_rest_read(const _cmp_FullSign_stru& first_sign);
  // Makes the record on first use; false when no store can be had.
  bool make_record();
  bool contact_at(int32_t index, uint8_t* name_language, std::string* name,
                  uint8_t* title_language, std::string* title, uint8_t* calls_language,
                  std::string* calls);
  void collect_calls(zeq_ONE_CONTACT* contact);
  bool www_token(std::string* address, std::string* link, uint8_t* link_flag);
  void log_paid_item(const char* label, int32_t id, const char* type);
  bool vco_script(std::string* script);
  bool trademark(bool found, int32_t entry, std::string* path, int32_t* width, int32_t* height);
  void product_lines_build();
  bool export_contacts(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding,
                       bool quote);
  void export_products(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding,
                       bool quote, int32_t maximum);
  bool export_field_text(int32_t field, uint8_t export_language, uint8_t* language,
                         std::string* out);
  // The field's caption from the host, in the language it came in, without quotes or limit.
  void export_caption(bbe_OutStream_abs* file, uint8_t export_language, int32_t encoding,
                      int32_t field);

  brz9_co_info_host* host_;
  zeq_database* database_;
  brz9_PE_db* paid_entries_;
  int32_t map_index_ = -1;
  int32_t list_position_ = -1;
  uint8_t flag_ = 0;
  bool fully_visible_ = false;
  bool loaded_ = false;
  bool from_file_ = false;  // loaded by load_file
  // load read only the sign: the rest is read from the cache on first need.
  bool pending_ = false;
  bool card_reads_ = false;  // read_for_cards
  // The record holds the card's parts only; reading them counted these bytes and lines.
  bool partial_ = false;
  int32_t partial_bytes_ = 0;
  int32_t partial_lines_ = 0;
  int32_t geo_ = -1;  // the geography item of the load
  // The record's own value store, in memory pages that each hold a whole record.
  std::unique_ptr<zeq_atoms_environment> atoms_;
  std::unique_ptr<zeq_company> record_;
  uint8_t data_language_ = kCoInfoDefaultLanguage;
  std::string www_list_;
  size_t www_next_ = std::string::npos;
  bool export_mode_ = false;
  char contact_type_[32] = "Default";
  int32_t contact_index_ = -1;
  std::string* phone_collector_ = nullptr;
  std::string* email_collector_ = nullptr;
  std::vector<co_product_line> product_lines_;
  size_t product_next_ = 0;
  co_product_line previous_line_;
  char country_[4] = {};
  std::unique_ptr<peLink_cursor> trademarks_;  // this facade's own walk of its trade marks
  std::unique_ptr<char[]> translit_;
  std::unique_ptr<all_db_labels> labels_;  // the label table, made on first use
};

// A command argument made from data: the characters that would end or shift an argument (",",
// "(", ")"), leave a script string or an attribute (quotes, "<", ">", "\"), or break a line are
// left out.
std::string co_command_argument(const char* text);
// True for the characters co_command_argument leaves out.
inline bool co_left_out_of_argument(char c) {
  switch (c) {
    case ',': case '(': case ')': case '\'': case '"': case '<': case '>': case '\\': case '\r': case '\n':
      return true;
    default:
      return false;
  }
}
// The first address of an address list: blanks before it skipped, cut at the first ",", ";" or
// blank, and the characters co_command_argument leaves out left out.
std::string co_first_mail_address(const char* text);

// Copies the text into out doubling every backslash; gives the index of the last character
// written (-1 for an empty text).
int32_t escape_backslashes(std::string* out, const char* text);

#endif  // BRZ_MODEL_CO_INFO_H_
