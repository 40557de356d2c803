// The program's saved command line ([run] command_line of the user's settings), acted on once
// after the first page: the uninstall request of the uninstaller and the installation of a
// database from a folder ("$ <folder>").
#include <cstring>
#include <string>
#include <vector>

#include "engine/win_service.h"
#include "engine/win_shell.h"
#include "lexicon/built_in_texts.h"
#include "platform/sys_message.h"
#include "site/brz9_2007.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"

namespace {

constexpr size_t kCommandLineSize = 256;
constexpr size_t kMaxWords = 32;
constexpr char kUninstallWord[] = "~~~UNINSTALL~~~";
constexpr BuiltInText kSureUninstall{"sure_uninstall", "Удалить программу и все базы данных с Вашего диска?"};
constexpr BuiltInText kSure{"sure", "Уверены?"};
constexpr BuiltInText kWarning{"warning", "Внимание"};

// The words of the line split at blanks; at most kMaxWords.
std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (words.size() < kMaxWords) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    const size_t end = line.find(' ', at);
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end;
  }
  return words;
}

}  // namespace

std::vector<std::string> brz9_2007::command_line_words(const char* line) {
  return split_words(line != nullptr ? line : "");
}

void brz9_2007::run_command_line() {
  brz9_2007_user* user = request_user();
  if (user == nullptr) return;
  char line[kCommandLineSize] = {};
  user->GetString("run", "command_line", line, sizeof line, "");
  const std::vector<std::string> words = command_line_words(line);
  win_service_abs* service = current_win_service();
  if (words.size() == 1 && words[0] == kUninstallWord) {
    user->SetString("run", "command_line", "");
    char question[512];
    char caption[64];
    const unsigned type = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_SYSTEMMODAL;
    page_text(kWarning, caption, sizeof caption);
    page_text(kSureUninstall, question, sizeof question);
    if (service != nullptr && SysMessageBox(nullptr, question, caption, type) == IDYES) {
      page_text(kSure, question, sizeof question);
      if (SysMessageBox(nullptr, question, caption, type) == IDYES) {
        set_uninstall_asked(service->uninstall());
        if (uninstall_asked() && window() != nullptr) window()->close_without_question();
      }
    }
  } else if (words.size() >= 2 && words[0] == "$") {
    // The folder is the rest of the line after "$": a folder name may hold blanks.
    std::string folder = line;
    folder = folder.substr(folder.find('$') + 1);
    folder = folder.substr(folder.find_first_not_of(' '));
    while (!folder.empty() && folder.back() == ' ') folder.pop_back();
    const std::string source = folder == "/" ? std::string("/db") : folder + "/db";
    Brz_WriteToLogFile(("run_command_line - install from " + source).c_str());
    install_db_from(source.c_str());
  }
  char now[kCommandLineSize] = {};
  user->GetString("run", "command_line", now, sizeof now, "");
  if (now[0] != '\0') user->SetString("run", "command_line", "");
}
