// The install copy of a database edition from disc: the source tree is listed and sized, then
// copied (packed files expanded, under their unpack names) into a fresh staging folder beside the
// target, each file checked against its expected size; only a whole copy replaces the target (an
// existing edition is moved aside, the new one renamed in, the old one removed). Cancel or any
// failure removes only the staging folder.
#ifndef BRZ_ONLINE_INSTALL_COPY_H_
#define BRZ_ONLINE_INSTALL_COPY_H_

#include <string>

#include "lexicon/built_in_texts.h"
#include "online/progress_dialog.h"
#include "platform/sys_message.h"

class ExDBSet;
class talk3;

// The dialog's texts (language 18).
inline constexpr BuiltInText kCopyCaption{"cpy_fldr", "Копирование"};
inline constexpr BuiltInText kCopyFile{"cpy_file", "файл"};
inline constexpr BuiltInText kCopyCounting{
    "cpy_fldr_calc", "Формируется список файлов. Выполняется подсчет необходимого пространства..."};
inline constexpr BuiltInText kCopyCopying{
    "cpy_fldr_cpnow",
    "Выполняется процесс копирования и распаковки файлов.^Процесс может занять несколько минут.^Подождите..."};
inline constexpr BuiltInText kCopySourceFile{"cpy_src_file", "исходный файл"};
inline constexpr BuiltInText kCopyTargetFile{"cpy_dst_file", "конечный файл"};
inline constexpr BuiltInText kCopyClearing{"cpy_freee_dst", "очищается папка"};

// Longest path of a copied file (the 260-byte buffers).
inline constexpr size_t kInstallPathLimit = 259;

// What the install copy needs: the owner window, the talk tables of the user (null: the built-in
// texts), the user's block set (for the scan) and the progress dialog.
struct install_copy_env {
  WindowHandle window = nullptr;
  talk3* talk = nullptr;
  ExDBSet* blocks = nullptr;
  progress_dialog_abs* dialog = nullptr;
};

// Installs the source folder's tree as the target folder. True when the copy ran to the end and
// the target holds it; false when cancelled or failed, with the reason (naming the file) in
// *failure, and the target as it was.
bool install_copy(const install_copy_env& env, const char* target, const char* source, std::string* failure);

#endif  // BRZ_ONLINE_INSTALL_COPY_H_
