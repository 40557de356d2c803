// The texts of the reporter and the printers: talk ids with their Russian defaults, and the
// conversion of single-byte texts to the UTF-8 the printing frame draws.
#ifndef BRZ_REPORTS_REPORT_TEXTS_H_
#define BRZ_REPORTS_REPORT_TEXTS_H_

#include <cstdint>
#include <string>

#include "lexicon/built_in_texts.h"

// Pairs each talk id with a Russian default and declares the two functions that turn such a pair,
// or any single-byte text, into something to show or print. The postal texts fill default layouts,
// and the progress texts are combined into the messages of export and print runs. The default is
// used when there is no talk source, and it then counts as Russian.
class usr_TALK_access;

// report_talk_text starts its found language at this value, so a default is transliterated when
// the caller asks for another non-zero language.
inline constexpr uint8_t kRussian = 18;
inline constexpr uint8_t kEnglish = 2;

inline constexpr BuiltInText kTextEnvelope{"prnAdr_envelop", "конверт"};
inline constexpr BuiltInText kTextRecipient{"prnAdr_rcpnt", "кому"};
inline constexpr BuiltInText kTextAddress{"prnAdr_addr", "куда"};
// Unlike the headings around it, this is body text: the postal layouts store it under
// "rcpnt_text", beside the heading from kTextRecipient.
inline constexpr BuiltInText kTextRecipientText{"prnAdr_ttl", "директору"};
inline constexpr BuiltInText kTextSender{"prnAdr_sndr_hdr", "от кого"};
inline constexpr BuiltInText kTextSenderText{"prnAdr_sndr_txt", "<компания отправитель>"};
inline constexpr BuiltInText kTextReturn{"prnAdr_backadr_hdr", "откуда"};
inline constexpr BuiltInText kTextReturnText{"prnAdr_backadr", "<обратный адрес>"};
inline constexpr BuiltInText kTextFormName{"report_name", "полные данныне"};
inline constexpr BuiltInText kTextPreparing{"exp_progress1", "выполняется подготовка данных..."};
inline constexpr BuiltInText kTextWait{"exp_progress2", "подождите..."};
inline constexpr BuiltInText kTextPrinting{"exp_progress3", "выполняется печать данных..."};
inline constexpr BuiltInText kTextCopying{"exp_copying", "выполняется копирование данных..."};
// Shares its id with kTextPrintDone, and the defaults differ only in the first letter's case. One
// talk text for the id therefore serves both runs.
inline constexpr BuiltInText kTextExportDone{"exp_progress4", "Операция успешно завершена!"};
inline constexpr BuiltInText kTextPrintDone{"exp_progress4", "операция успешно завершена!"};
inline constexpr BuiltInText kTextFileReady{"exp_progress5", "Файл закрыт и доступпен для просмотра."};
// Opens the failure messages of both runs; a second text with the reason follows it.
inline constexpr BuiltInText kTextNotDone{"exp_progress44", "Операция НЕ ЗАВЕРШЕНА!"};
inline constexpr BuiltInText kTextNotPrepared{"exp_progress45",
                                              "процесс подготовки данных не доведен до конца!"};
inline constexpr BuiltInText kTextPrintFailed{"exp_progress46", "печать не выполнена!"};
inline constexpr BuiltInText kTextNoDestination{"exp_progress47", "не указан файл назначения!"};
inline constexpr BuiltInText kTextCopyFailed{"exp_progress48", "копирование не выполнено!"};
inline constexpr BuiltInText kTextNoKind{"exp_progress49", "не выбран вид печати!"};
// Ends in a colon because the printer's fault text is appended below it.
inline constexpr BuiltInText kTextBadLayout{"exp_progress50", "ошибка в файле макета:"};
inline constexpr BuiltInText kTextDocumentsIn{"exp_progress51", "документы сохранены в папке:"};
inline constexpr BuiltInText kTextNoNumbers{"exp_progress52", "нет свободного номера макета!"};
inline constexpr BuiltInText kTextSaveFailed{"exp_progress53", "настройки не сохранены!"};
inline constexpr BuiltInText kTextCurrentList{"", "текущий список"};
inline constexpr BuiltInText kSampleName{"preview_nm", "ООО \"Образец\""};
inline constexpr BuiltInText kSamplePostcode{"preview_pscod", "123456"};
inline constexpr BuiltInText kSampleMail{"preview_dm", "Москва, ул. Примерная, д. 1"};
inline constexpr BuiltInText kSampleChief{"preview_chnm", "Иванов Иван Иванович"};
inline constexpr BuiltInText kSampleTitle{"preview_chttl", "директор"};
inline constexpr BuiltInText kSampleOther{"", "предв.просмотр"};

// The text of the id through the talk source (null: the default), transliterated when it came in
// another language than `language`. The default is the Russian text.
std::string report_talk_text(usr_TALK_access* talk, const BuiltInText& text, uint8_t language,
                             uint8_t* found_language = nullptr);

// A single-byte text of the language as UTF-8.
std::string report_utf8(const char* text, uint8_t language);

#endif  // BRZ_REPORTS_REPORT_TEXTS_H_
