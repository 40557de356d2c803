// The caption table of the export fields.
#include "reports/export_captions.h"

#include "users/usr_talk_access.h"

namespace {

// Finds the caption of an export field in the user's language. The field number picks an entry of
// a fixed table; its id is then looked up through the talk access, with the entry's own text as
// the fallback. Each path through LookUp also sets *language, so the caller must pass a real
// pointer.
constexpr uint8_t kRussian = 18;

// The position in the table is the field number, from 0 for "exp_nm" to 37 for "exp_locality", so
// entries must not be reordered. An entry added without raising kExportCaptionCount doesn't
// compile.
constexpr BuiltInText kFieldCaptions[kExportCaptionCount] = {
    {"exp_nm", "Название компании"},      {"exp_lgf", "Орг.-правовая форма"},
    {"exp_esty", "Год основания"},        {"exp_pscod", "Почтовый индекс"},
    {"exp_adr", "Адрес"},                 {"exp_dm", "Адрес для писем"},
    {"exp_tlx", "Телекс"},                {"exp_eml", "E-mail"},
    {"exp_www", "WWW адрес"},             {"exp_chnm", "Руководитель"},
    {"exp_chttl", "Должн. руководителя"}, {"exp_chphn", "Телефон руководителя"},
    {"exp_phns", "Телефоны"},             {"exp_fxx", "Факсы"},
    {"exp_execs", "Руководство"},         {"exp_empl", "Числ. работающих"},
    {"exp_cptl", "Уставной капитал"},     {"exp_trn", "Годовой оборот"},
    {"exp_brnc", "Подразделения"},        {"exp_mmbr", "Явл. членом"},
    {"exp_parnt", "Головное пр."},        {"exp_expomp", "Import/Export"},
    {"exp_hours", "Часы работы"},         {"exp_trdnm", "Торговые имена"},
    {"exp_bnks", "Обслуживающий банк"},   {"exp_dscr", "Доп. информация"},
    {"exp_ps", "Товары и услуги"},        {"exp_npd", "Примечание"},
    {"exp_bus", "Деятельность"},          {"exp_code", "Код компании"},
    {"exp_qq", "Стандарт к-ва"},          {"exp_rpr", "Представительства"},
    {"exp_estby", "Основатель"},          {"exp_partn", "Партнеры"},
    {"exp_unstr", "Описание"},            {"exp_country", "country"},
    {"exp_region", "region"},             {"exp_locality", "locality"},
};

// The empty id makes LookUp skip the talk access and return "Error!".
constexpr BuiltInText kNoCaption{"", "Error!"};
std::string LookUp(usr_TALK_access* talk, const BuiltInText& text, uint8_t* language) {
  const char* fallback = BuiltInTextDefault(text);
  if (talk == nullptr || text.id[0] == '\0') {
    *language = kRussian;
    return fallback;
  }
  // The load comes before the question for its language, so that the answer belongs to this text.
  const std::string found = talk->load_text1(text.id, kRussian, fallback);
  *language = talk->text1_language();
  return found;
}

}  // namespace

const BuiltInText& ExportFieldCaptionText(int32_t field) {
  // Both results are constants that live as long as the program, so the reference stays valid.
  return field >= 0 && field < kExportCaptionCount ? kFieldCaptions[field] : kNoCaption;
}

std::string ExportFieldCaption(usr_TALK_access* talk, int32_t field, uint8_t* language) {
  return LookUp(talk, ExportFieldCaptionText(field), language);
}
