// The texts the set-up dialogs share: talk ids with their Russian defaults.
#ifndef BRZ_REPORTS_SETUP_TEXTS_H_
#define BRZ_REPORTS_SETUP_TEXTS_H_

#include "lexicon/built_in_texts.h"

// Pairs talk keys with fallback texts as constants for the dialogs; because they are inline
// constexpr, several source files can include the header without clashing definitions.
inline constexpr BuiltInText kTextCancel{"cancel", "отказ"};
inline constexpr BuiltInText kTextForward{"forward", "далее >"};
inline constexpr BuiltInText kTextBack{"back", "< назад"};
inline constexpr BuiltInText kTextSave{"save", "сохранить"};
inline constexpr BuiltInText kTextExecute{"execute", "Выполнить"};
inline constexpr BuiltInText kTextWarning{"warning", ""};
inline constexpr BuiltInText kTextSure{"sure", "Уверены?"};
inline constexpr BuiltInText kTextCantDeleteDefault{"cant_del_def", "нельзя удалить стандарный элемент"};

#endif  // BRZ_REPORTS_SETUP_TEXTS_H_
