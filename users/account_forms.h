// The account commands of the request's user: saving the user's own data (UPDATEUDATA),
// registering a new user (TRYNEWREG) and the mail that announces a new user to the regional
// office and to support. The site object's operations of these names forward here.
#ifndef BRZ_USERS_ACCOUNT_FORMS_H_
#define BRZ_USERS_ACCOUNT_FORMS_H_

#include "lexicon/built_in_texts.h"

class PrivIniFile_abs;
class brz9_2007_module;
class brz9_2007_user;
class user_mail_abs;

// What a user's command works with; none is owned.
struct user_command_context {
  brz9_2007_module* module;
  brz9_2007_user* user;
  user_mail_abs* mail;
};

// The messages of the account forms (each looked up in the user's talk texts).
inline constexpr BuiltInText kErrUsrContPers{"err_usr_ContPers", "введите название организации или Ваши Ф.И.О."};
inline constexpr BuiltInText kErrUsrFullAddress{"err_usr_FullAddress", "введите полный адрес"};
inline constexpr BuiltInText kErrUsrRegion{"err_usr_Region", "выберите регион"};
inline constexpr BuiltInText kErrUsrPhone{"err_usr_Phone", "введите телефон!"};
inline constexpr BuiltInText kErrUsrEMail{"err_usr_EMail", "введите Ваш e-mail адрес"};
inline constexpr BuiltInText kErrUsrNewPword{"err_usr_NewPword", "введите пароль"};
inline constexpr BuiltInText kErrUsrPWordConf{"err_usr_PWordConf", "повторите пароль"};
inline constexpr BuiltInText kErrUsrNoPWordConf{"err_usr_NoPWordConf", "Пароль не подтвержден!"};
inline constexpr BuiltInText kErrUsrUName{"err_usr_UName", "введите имя пользователя"};
inline constexpr BuiltInText kErrUsrPrimary{"err_usr_primary", "Операция не выполнена!"};
inline constexpr BuiltInText kErrUsrInvalidName{"err_usr_user_Error_InvalidName",
                                                "Имя пользователя (Login) начинается с \"__\""};
inline constexpr BuiltInText kErrUsrInvalidLength{"err_usr_user_Error_InvalidLength",
                                                  "Имя пользователя должно содержать от 3 до 31 символа"};
inline constexpr BuiltInText kErrUsrInvalidChar{"err_usr_user_Error_InvalidChar",
                                                "Имя пользователя содержит неверные символы<br>скорее всего Кириллицу"};
inline constexpr BuiltInText kErrUsrAlreadyExist{"err_usr_user_Error_AlredyExist",
                                                 "Такое имя пользователя уже есть в базе данных"};

// UPDATEUDATA: the checks of the form (passwords only in run mode 1); without errors the [USER]
// keys are set from the fields and, in run mode 1, a new password is stored, and user.ini is
// saved at once; true, or false when the disc refused it (the old file kept, the refusal noted
// for the answer). With errors nothing is written, the messages are queued ("err_usr_primary"
// the current error when there is none) and false.
bool update_user_data(const user_command_context& context);

// TRYNEWREG: the checks, the registration in the registered users' table, the new user.ini
// filled from the form, the registration mail (kind "std"), the day-log event and the login of
// the new user. True when the new user is logged in. Form errors write nothing.
bool register_new_user(const user_command_context& context);

// The announcement of a new user: the text of the [USER] keys of ini, subject
// "ZEQ rg! (<kind>/<region>)", from the support address to the office of the user's region,
// then to support. The registration stands when it fails. True when both mails went.
bool send_registration_mail(const user_command_context& context, const char* kind, const char* name,
                            PrivIniFile_abs* ini);

#endif  // BRZ_USERS_ACCOUNT_FORMS_H_
