// brz9_2007_co_profile: the company profile, a document list of one document a page over the
// current list (or one company without a list): the navigator "компания N из M" above and below,
// and the profile itself: the head table with the name, the e-mail link and (on the Internet
// server) the statistics link, the mail form, the logo, the contact table, the contact persons,
// the general information, the business texts, the trade marks in rows of three and the product
// rubrics. Company texts come from the facade (model/co_info.h) and are escaped as they are
// written; program markup (separators, the products legend) is written as markup.
#ifndef BRZ_PAGES_CO_PROFILE_H_
#define BRZ_PAGES_CO_PROFILE_H_

#include <cstdint>
#include <string>

#include "engine/doc_list.h"
#include "html/htm_bin_corrector.h"
#include "lexicon/built_in_texts.h"

class brz9_co_info;
class co_profile_site_abs;
class deco_Text;

// The separator of the name and its legal form.
inline constexpr char kCoNameSeparator[] = "&nbsp;&#149;&nbsp;";
// The texts of the profile (talk id, Russian default).
inline constexpr BuiltInText kCoHdrContact{"co_hdr_Contact", "Контактная информация"};
inline constexpr BuiltInText kCoHdrInfo{"co_hdr_Info", "Общая информация"};
inline constexpr BuiltInText kCoHdrBusinessBoth{"co_hdr_NatOfBus_AddInfo",
                                                "Описание деятельности / Доп. информация"};
inline constexpr BuiltInText kCoHdrAddInfo{"co_hdr_AddInfo", "Доп. информация"};
inline constexpr BuiltInText kCoHdrBusiness{"co_hdr_NatOfBus", "Описание деятельности"};
inline constexpr BuiltInText kCoHdrProducts{"co_hdr_PS", "Товары и услуги"};
inline constexpr BuiltInText kCoProductsLegend{
    "co_PDS_info",
    "<b>P</b>- производитель / непосредственный провайдер услуги; <b>D</b>- дистрибьютор, "
    "продавец; <b>S</b>- сопутствующий сервис;<br><b>I</b>- импорт; <b>E</b>- экспорт;"};
inline constexpr BuiltInText kCoStatisticsLink{"co_stat_link", "статистика"};
// The rows of the general-information section in their order (the first two do not make the
// section appear on their own).
inline constexpr BuiltInText kCoInfoRows[] = {
    {"co_EstablYear", "Год основания"},
    {"co_INN", "ИНН"},
    {"co_Empl", "Числ. работающих"},
    {"co_Capital", "Уставной капитал"},
    {"co_Turn", "Годовой оборот"},
    {"co_Branches", "Филиалы"},
    {"co_MemberOf", "Вх. в ассоциации"},
    {"co_ParentCo", "Холдинговая компания"},
    {"co_ExportZone", "страны(регионы) экспорта"},
    {"co_ImportZone", "страны(регионы) импорта"},
    {"co_ExportImport", "страны(регионы) экспорта/импорта"},
    {"co_OfficeHours", "Часы работы"},
    {"co_bank", "Банк(и)"},
    {"co_QuolityAss", "Стандарты качества"},
    {"co_Representatives", "Представительства"},
    {"co_EstablishedBy", "Кем основано"},
    {"co_Partners", "Партнеры"},
    {"co_TradeNames", "Торговые марки"},
    {"co_UnstruNote", "Описание"},
};

// "oc67" as an invitation date: the hexadecimal value printed as a decimal of at least eight
// digits, its first eight digits read as yyyymmdd; true when today (yyyymmdd) is not later.
// An empty, non-hexadecimal or negative value gives false.
bool invitation_date_valid(const char* oc67, int32_t today);

class brz9_2007_co_profile : public htm_bin_corrector, public brz_documents_list_abs {
 public:
  // One document a page over the list (null: none; not owned) and the request's fields. With a
  // list index other than -1 that index becomes the site's stored profile page; the map index is
  // the company shown without a list.
  brz9_2007_co_profile(co_profile_site_abs* site, brz_list_abs* list, int32_t list_index,
                       int32_t map_index);

  // The list page of the profile (layout 1, the kept map index as the single document).
  void write_page(HTML_Sream* context, OutputSream* out);
  // The whole profile of the company at the map index, shown at the list index (-1: none).
  void write_profile(HTML_Sream* context, OutputSream* out, int32_t map_index, int32_t list_index);
  // DIV (CLASS when not empty), the text in its language (class "NONE"), /DIV.
  void write_section_heading(HTML_Sream* context, OutputSream* out, uint8_t language,
                             const char* css_class, const char* text);

  // The document list's look: "компания N из M" navigators, no table tags, one profile a document.
  void wr_navigator(HTML_Sream* context, OutputSream* out, const brz_navigator_info& info) override;
  void on_list_table(HTML_Sream* /*context*/, OutputSream* /*out*/) override {}
  void off_list_table(HTML_Sream* /*context*/, OutputSream* /*out*/) override {}
  void write_doc_sticker_ex(HTML_Sream* context, OutputSream* out, const void* record, int32_t index,
                            const char* checkbox_id, bool marked) override;

  int32_t map_index() const { return map_index_; }

 private:
  // A talk text of the profile in the user's interface language and the language it came in.
  uint8_t talk(const BuiltInText& text, char* out, int32_t size);
  // A data text of the language as a text run, with the words of the last search marked when
  // `marked`.
  void write_text(HTML_Sream* context, OutputSream* out, uint8_t language, const std::string& text,
                  bool marked);
  // A data text holding `separator` markup between data parts.
  void write_joined(HTML_Sream* context, OutputSream* out, uint8_t language, const std::string& text,
                    const char* separator, bool marked);
  // A calls text: the pieces between kCoInfoMarkupMark bytes as they stand, the others as data.
  void write_calls(HTML_Sream* context, OutputSream* out, uint8_t language, const std::string& text);
  void write_invitation(brz9_co_info* info, OutputSream* out, int32_t map_index);
  void write_head(HTML_Sream* context, OutputSream* out, brz9_co_info* info, int32_t map_index,
                  int32_t list_index, const std::string& email);
  void write_contact_table(HTML_Sream* context, OutputSream* out, brz9_co_info* info);
  void write_contacts(HTML_Sream* context, OutputSream* out, brz9_co_info* info);
  void write_general_information(HTML_Sream* context, OutputSream* out, brz9_co_info* info);
  void write_business(HTML_Sream* context, OutputSream* out, brz9_co_info* info);
  void write_trademarks(OutputSream* out, brz9_co_info* info);
  void write_products(HTML_Sream* context, OutputSream* out, brz9_co_info* info, int32_t map_index);
  // A picture row of the contact table: the icon cell, then the text cell.
  void write_icon_row(HTML_Sream* context, OutputSream* out, const char* icon, uint8_t language,
                      const std::string& text, bool marked, const std::string& link);

  co_profile_site_abs* site_;
  int32_t map_index_;
};

#endif  // BRZ_PAGES_CO_PROFILE_H_
