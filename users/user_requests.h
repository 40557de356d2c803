// The user's requests (user_RQST): an enquiry about publication, editions, subscription, a
// consultation or a short company questionnaire ("pub_ank"), mailed to the office of the chosen
// region and then to support. The site object's user_RQST forwards here.
#ifndef BRZ_USERS_USER_REQUESTS_H_
#define BRZ_USERS_USER_REQUESTS_H_

#include <string>

#include "lexicon/built_in_texts.h"
#include "users/account_forms.h"

// The setting of the service's web site ([DEFAULTS]), printed in the questionnaires.
inline constexpr char kServiceSiteKey[] = "service_site";
inline constexpr char kServiceSiteDefault[] = "brazenhall.invalid";

inline constexpr BuiltInText kErrRqstContPers{"err_usr_ContPers", "введите Ваши Ф.И.О."};
inline constexpr BuiltInText kErrNoteConsult{"err_note_Cosult", "введите критерии подбора компаний"};
inline constexpr BuiltInText kErrAnkCompName{"err_ank_CompName", "введите название компании."};
inline constexpr BuiltInText kErrAnkRegion{"err_ank_Region", "выберите регион"};
inline constexpr BuiltInText kErrAnkAddr{"err_ank_Addr", "введите полный адрес."};
inline constexpr BuiltInText kErrAnkPhone{"err_ank_Phone", "введите телефон!"};
inline constexpr BuiltInText kErrAnkNoB{"err_ank_NoB", "введите описание деятельности."};
inline constexpr BuiltInText kErrAnkContPers{"err_ank_ContPers", "введите Ф.И.О."};

// The request of the kind: the non-empty contact fields stored in [USER] (the region only when
// it is a key of [REGIONS]), the kind's checks, the mail to the office of the region and its
// copy to support. *error is set when a check failed, the kind is unknown or the office's mail
// did not go.
void user_RQST(const user_command_context& context, const char* kind, bool* error);

// The service's web site of the module's settings.
std::string service_site(brz9_2007_module* module);

#endif  // BRZ_USERS_USER_REQUESTS_H_
