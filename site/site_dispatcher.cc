// The site's command dispatcher as far as its commands are built: the table of built commands
// (opening, deleting and installing databases), the forced HOME page (the static start page), the
// database panel, and for every other command the home page with a note that the command is not
// available yet.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "pages/site_helpers.h"
#include "site/brz9_2007.h"
#include "site/screen_zone.h"
#include "site/site_user.h"
#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {


constexpr size_t kTextSize = 1024;
// Most characters of a command name shown in a page.
constexpr size_t kShownCommandMax = 63;

// The command name as a page may show it: printable ASCII (other bytes as '?'), cut, HTML-escaped.
std::string ShownCommand(const char* command) {
  std::string plain;
  for (const char* c = command; *c != '\0' && plain.size() < kShownCommandMax; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    plain += byte >= 32 && byte < 127 ? *c : '?';
  }
  return html_escape(HtmlEscape::kHtmlText, plain.c_str());
}

// The commands built so far: name and handler.
struct site_command {
  const char* name;
  bool (*run)(brz9_2007* site);
};

constexpr site_command kCommands[] = {
    {"OPENDB", [](brz9_2007* site) { return site->open_database_command(); }},
    {"MNG_OPEN", [](brz9_2007* site) { return site->panel_command(false); }},
    {"MNG_KILL", [](brz9_2007* site) { return site->panel_command(true); }},
    {"KILL", [](brz9_2007* site) { return site->kill_database_command(); }},
    {"INSTALL", [](brz9_2007* site) { return site->install_command(); }},
};

const site_command* FindCommand(const char* name) {
  for (const site_command& command : kCommands) {
    if (std::strcmp(command.name, name) == 0) return &command;
  }
  return nullptr;
}

bool IsForced(const char* forced, const char* name) {
  char text[80];
  std::snprintf(text, sizeof text, "wrPage(%s)", name);
  return std::strcmp(forced, text) == 0;
}

}  // namespace

void brz9_2007::message_text(const BuiltInText& text, char* out, size_t size, uint8_t* language) {
  *language = 18;
  LookUpBuiltInText(module_ != nullptr ? module_->talk_tables() : nullptr, text, language, out,
                    static_cast<int32_t>(size));
}

void brz9_2007::page_text(const BuiltInText& text, char* out, size_t size) {
  char stored[kTextSize];
  uint8_t language = 18;
  message_text(text, stored, sizeof stored, &language);
  ConvertText_abs* converter = module_ != nullptr ? module_->text_converter() : nullptr;
  if (converter == nullptr || !converter->to_utf8(out, static_cast<int32_t>(size), stored, language)) {
    StrCheckCopy(out, stored, size);
  }
}

void brz9_2007::home_page() {
  set_static_page_name(index_page_name());
  page_kind_ = 1;
}

void brz9_2007::database_choice_page() {
  ensure_zones();
  // The frame has no message block of its own: the information box shows the queued messages.
  infobox_zone()->show_messages_of(module_);
  show_database_panel(false);
}

void brz9_2007::command_not_ready(const char* command) {
  // The command as it was sent: its name and arguments.
  std::string sent = command;
  if (last_argument_index() >= 0) {
    sent += '(';
    for (int32_t i = 0; i <= last_argument_index(); ++i) {
      if (i > 0) sent += ',';
      sent += argument(i);
    }
    sent += ')';
  }
  const std::string shown = ShownCommand(sent.c_str());
  Brz_WriteToLogFile(("brz9_2007 - not available yet: " + shown).c_str());
  char text[kTextSize];
  uint8_t language = 18;
  message_text(kCommandNotReadyHeadline, text, sizeof text, &language);
  if (module_ != nullptr) module_->set_error_message(language, text);
  message_text(kCommandNotReady, text, sizeof text, &language);
  if (module_ != nullptr) module_->add_error_message(language, (std::string(text) + ": " + shown).c_str());
}

bool brz9_2007::dispatch_command(UNIPAGE* /*page*/, const char* forced_page) {
  const char* command = command_name();
  const site_command* handler = FindCommand(command);
  if (handler != nullptr && (forced_page == nullptr || IsForced(forced_page, "Choose_DataBase") ||
                             IsForced(forced_page, "NO_DataBase"))) {
    return handler->run(this);
  }
  const bool built = command[0] == '\0' || std::strcmp(command, "HOME") == 0;
  if (forced_page != nullptr &&
      (IsForced(forced_page, "Choose_DataBase") || IsForced(forced_page, "NO_DataBase"))) {
    if (!built) command_not_ready(command);
    database_choice_page();
    return end_request();
  }
  if (forced_page == nullptr && !built) command_not_ready(command);
  home_page();
  return end_request();
}

bool brz9_2007::command_script(char* script, int32_t size, const char* command, bool partial,
                               bool confirm) {
  return brz9j_command_script(page_form(), script, size, command, partial, confirm);
}
