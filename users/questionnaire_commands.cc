// cF_applyAsIs and cF_send_form.
#include "users/questionnaire_commands.h"

#include <cstdio>

#include "engine/brz9_2007_module.h"
#include "model/bracketed_tree.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"
#include "users/user_form_fields.h"
#include "users/user_services.h"

namespace {

// Serves two commands of the questionnaire page: one sets a flag on the site object and names the
// page, the other takes the posted form through loading, checking, storing, mailing and the choice
// of the next page. The site object receives the page flags and supplies products and
// classification; module, user and mail service come from the command context. An edited company's
// record is built in memory through the stream adapter, then put into the folder by a temporary
// file and a rename. That copy comes before the mail, because its path is added to the support
// text.
class string_out : public bbe_OutStream_abs {
 public:
  explicit string_out(std::string* text) : text_(text) {}
  bool put(char c) override {
    text_->push_back(c);
    return true;
  }

 private:
  std::string* text_;
};

// The values come from the form and become parts of a file name, so one that IsPlainName rejects
// gives way to the fixed word.
std::string plain_or(const std::string& name, const char* other) {
  return brz::fs::IsPlainName(name.c_str()) ? name : other;
}

}  // namespace

const char* open_questionnaire(questionnaire_site_abs* site) {
  site->set_apply_as_is(true);
  return kQuestionnairePage;
}

std::string write_record_copy(const form_2008_data& list, const char* folder, questionnaire_site_abs* site,
                              ExDBSet* set) {
  // The record is collected whole before the folder is touched, so a failed write_record leaves no
  // file behind.
  std::string record;
  string_out out(&record);
  if (!form_2008_data::write_record(list, &out, site->product_classification(), set, site->questionnaire_products())) {
    return "";
  }
  SystemTime now;
  GetSystemTime(&now);
  char stamp[32];
  // Zero padding keeps the width fixed: hour 7, minute 8, second 9 end the stamp in "-070809".
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u", now.year, now.month, now.day, now.hour, now.minute,
                now.second);
  const std::string base = plain_or(list.get_value("cF_Sign_SrcBase", nullptr), "base") + "-" +
                           plain_or(list.get_value("cF_Sign_ID", nullptr), "id") + "-" + stamp;
  // The temporary file lies in the target folder, so the finished record only has to be renamed
  // and no partly written one appears under a final name.
  const std::string temp = brz::fs::TempNameBeside(brz::fs::JoinPath(folder, base + ".bbe"));
  if (!brz::fs::ReplaceFileContents(temp.c_str(), record.data(), record.size())) return "";
  // A second copy with the same base, id and second finds "-0" taken and becomes "-1"; after
  // "-999" the temporary file is removed and the result is empty.
  for (int n = 0; n < 1000; ++n) {
    const std::string name = brz::fs::JoinPath(folder, base + "-" + std::to_string(n) + ".bbe");
    if (brz::fs::RenameNoReplace(temp.c_str(), name.c_str())) return name;
  }
  brz::fs::RemoveEntry(temp.c_str());
  return "";
}

std::string cF_send_form(const user_command_context& context, questionnaire_site_abs* site) {
  Brz_WriteToLogFile(">>> brz9_2007::cF_send_form");
  brz9_2007_module* module = context.module;
  brz9_2007_user* user = context.user;
  std::string page = kQuestionnairePage;
  form_2008_data list;
  bool edited = false;
  // A product choice only sets the flag: the form is not loaded, stored or mailed.
  if (!form_field(user, "cF_co_NewProduct").empty()) {
    site->set_products_added(true);
  } else if (form_2008_data::load_from_request(&list, &edited, user, false) &&
             form_2008_data::check_new_form(list, module, edited)) {
    std::string word = "ZEQ new form";
    std::string record;
    // An edited form never goes to the form store. Failures in either branch are only logged, and
    // the mail still goes out.
    if (edited) {
      word = "ZEQ edt form";
      char folder[kModuleBufferSize] = {};
      module->read_setting("DEFAULTS", kFormRecordFolderKey, folder, sizeof folder, "");
      if (folder[0] != '\0') {
        record = write_record_copy(list, folder, site, user);
        if (record.empty()) Brz_WriteToLogFile((std::string("record copy not written in ") + folder).c_str());
      }
    } else if (!form_2008_data::save_form_store(list, user)) {
      Brz_WriteToLogFile("form.dat not written");
    }
    std::string region, text;
    form_2008_data::mail_text(list, &region, &text, edited, module, site->questionnaire_products());
    const std::string subject = word + " (" + region + ")";
    const char* support = module->support_email();
    char office[kModuleBufferSize] = {};
    // Without an office for the region no office mail is tried, and the questionnaire page stays.
    const bool sent = module->region_office(region.c_str(), office, nullptr) &&
                      context.mail->send_mail(nullptr, support, nullptr, office, "text/plain;", text.c_str(),
                                              subject.c_str(), nullptr);
    // Added after the office mail, so only the support copy shows the office address and record
    // path.
    text += "\r\n\r\n" + std::string(cp1251("Отправдлено: ")) + office + "\r\n";
    if (!record.empty()) text += "\r\n\r\nbbe: " + record + "\r\n\r\n";
    // Sent even when the office mail failed; its result does not affect the page.
    context.mail->send_mail(nullptr, support, nullptr, support, "text/plain;", text.c_str(), subject.c_str(), nullptr);
    if (sent) {
      module->set_suspended_message(kRussianLanguage, cp1251("Анкета успешно сохранена и отправлена администратору!"));
      module->add_suspended_message(kRussianLanguage, cp1251("Ваша анкета передана для дальнейшей обаботки"));
      module->add_suspended_message(kRussianLanguage,
                                    cp1251("После проверки администратором она будет размещена в базе данных"));
      module->add_suspended_message(kRussianLanguage, cp1251("Возможно администратор свяжется с Вами для уточнения данных"));
      page = site->index_page_name();
    }
  }
  Brz_WriteToLogFile("<<< brz9_2007::cF_send_form");
  return page;
}
