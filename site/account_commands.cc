// The site's forwarding of the account forms, the users' requests, the company questionnaire and
// the mail to a company to the users' and on-line services, with the module's mail transport.
#include <cstring>
#include <string>

#include "model/co_info.h"
#include "model/free_products_ex.h"
#include "model/zeq_company.h"
#include "model/zeq_company_parts.h"
#include "online/company_mail.h"
#include "online/module_send_mail.h"
#include "online/tbrz_mail_abs.h"
#include "pages/form_product_step.h"
#include "site/brz9_2007.h"
#include "site/co_info_site_host.h"
#include "site/site_user.h"
#include "text/str_copy.h"
#include "users/account_forms.h"
#include "users/brz9_2007_user.h"
#include "users/form_2008_data.h"
#include "users/questionnaire_commands.h"
#include "users/user_requests.h"

namespace {

// The Russian free products of the current edition, by name.
class edition_free_products : public questionnaire_products_abs {
 public:
  explicit edition_free_products(brz_editions_mgr* editions) : products_(editions, false, 18) {}
  bool products_open() override {
    // The state has three values: -1 not tried yet, 0 failed, 1 open. The first call opens the
    // products and records the outcome, so a failed open is not tried again during this object's
    // life.
    if (open_ < 0) open_ = products_.open(18) ? 1 : 0;
    return open_ == 1;
  }
  // Opening comes first, so find never runs on products that failed to open; that case answers -1.
  int32_t product_number(const char* name) override { return products_open() ? products_.find(name) : -1; }

 private:
  free_products_ex products_;
  int open_ = -1;
};

// The questionnaire's view of the site.
class site_questionnaire : public questionnaire_site_abs {
 public:
  // The scheme code becomes a one-letter string: with no database open the site answers 70, which
  // gives "F". The letter is taken once, here.
  explicit site_questionnaire(brz9_2007* site)
      : site_(site), products_(site->editions_mgr()), classification_(1, static_cast<char>(site->product_scheme_code())) {}
  // The -1 leaves the other flag alone: set_apply_as_is(true) passes (1, -1), so only the
  // apply-as-is flag changes.
  void set_apply_as_is(bool on) override { site_->set_questionnaire_flags(on, -1); }
  void set_products_added(bool on) override { site_->set_questionnaire_flags(-1, on); }
  questionnaire_products_abs* questionnaire_products() override {
    // The pointer is to a member, so it is valid only while this object lives; null tells the
    // caller that the products could not be opened.
    return products_.products_open() ? &products_ : nullptr;
  }
  // The letter of the database's product scheme.
  const char* product_classification() override { return classification_.c_str(); }
  const char* index_page_name() override { return site_->index_page_name(); }

 private:
  brz9_2007* site_;
  edition_free_products products_;
  std::string classification_;
};

// The mail's view of the site: the company of a map index read through the company facade.
class site_company_mail : public company_mail_site_abs {
 public:
  explicit site_company_mail(brz9_2007* site) : site_(site) {}
  brz9_2007_module* mail_module() override { return site_->module(); }
  PrivIniFile_abs* user_profile() override { return site_->request_user(); }
  lg2_stat* day_log() override { return site_->request_user(); }
  // The outputs count only when the result is true: the e-mail is read before the sign is checked,
  // so it may already be filled when a missing sign gives false.
  bool company_record(int32_t company, std::string* email, std::string* base, int32_t* id) override {
    if (company < 0 || !site_->is_db_open()) return false;
    // The host is declared before the company object that receives its address, so it is destroyed
    // after it.
    brz9_2007_co_info_host host(site_);
    brz9_co_info info(&host, site_, site_->pe_store());
    if (!info.load(company, -1, -1, 0, -1)) return false;
    info.get_email(email);
    const _cmp_FullSign_stru* sign = info.company_sign();
    if (sign == nullptr) return false;
    // The length is bounded by the array's size, so a base name that fills the array without a
    // closing zero is still read correctly.
    base->assign(sign->SrcBase, strnlen(sign->SrcBase, sizeof sign->SrcBase));
    *id = sign->ID;
    return true;
  }

 private:
  brz9_2007* site_;
};

}  // namespace

// A negative argument keeps that flag as it is; zero clears it and a positive value stores 1.
void brz9_2007::set_questionnaire_flags(int apply_as_is, int products_added) {
  if (apply_as_is >= 0) questionnaire_apply_as_is_ = apply_as_is != 0 ? 1 : 0;
  if (products_added >= 0) questionnaire_products_added_ = products_added != 0 ? 1 : 0;
}

// Reading clears the flag, so one setting is reported once; a second call gives false until the
// flag is set again.
bool brz9_2007::take_questionnaire_apply_as_is() {
  const bool on = questionnaire_apply_as_is_ != 0;
  questionnaire_apply_as_is_ = 0;
  return on;
}

bool brz9_2007::fill_questionnaire_from_company(form_2008_data* form, const char* code, int32_t number) {
  if (!is_db_open()) return false;
  const int32_t index = find_company(code, number);
  brz9_2007_co_info_host host(this);
  brz9_co_info info(&host, this, pe_store());
  // The index is tested first, so load is not called for a company that was not found.
  if (index < 0 || !info.load(index, host.current_geo(), -1, 0, -1)) return false;
  form_2008_data::fill_from_company(form, &info, get_products(), get_geo(),
                                    module_ != nullptr ? module_->text_converter() : nullptr);
  return true;
}

bool brz9_2007::fill_questionnaire_from_record(form_2008_data* form) {
  if (!questionnaire_file_) return false;
  brz9_2007_co_info_host host(this);
  brz9_co_info info(&host, this, pe_store());
  // The file's record must carry the expected number; a readable file with another company's
  // record is refused and the form stays untouched.
  if (!info.load_file(questionnaire_file_->chars, 0) || info.record()->Sign->ID != questionnaire_number_) return false;
  if (std::strcmp(command_name(), "eCO") == 0) {
    // The four arguments become one comma-separated line: "a", "b", "c" and "d" give "a,b,c,d".
    form->set_line("cF_eCO", std::string(argument(0)) + "," + argument(1) + "," + argument(2) + "," + argument(3));
  }
  form_2008_data::fill_from_company(form, &info, get_products(), get_geo(),
                                    module_ != nullptr ? module_->text_converter() : nullptr);
  return true;
}

void brz9_2007::write_form_product_step(HTML_Sream* /*page*/, OutputSream* frame) {
  free_products_ex products(editions_mgr(), false, 18);
  ::write_form_product_step(this, &products, keyword_user_for(18), frame);
}

user_command_context brz9_2007::user_context() {
  // A fresh transport for each command: what it learnt of the mail host lasts one command.
  if (module_ != nullptr) mail_ = std::make_unique<module_mail_transport>(module_);
  // The context borrows the transport that the site owns. The next call replaces that transport,
  // so a context must not be kept beyond its own command.
  return user_command_context{module_, request_user(), mail_.get()};
}

bool brz9_2007::register_new_user() {
  if (request_user() == nullptr) return false;
  // The leading "::" selects the free function; without it the name would resolve to this member.
  return ::register_new_user(user_context());
}

bool brz9_2007::update_user_data() {
  if (request_user() == nullptr) return false;
  return ::update_user_data(user_context());
}

bool brz9_2007::user_RQST(const char* form) {
  if (request_user() == nullptr) return false;
  bool error = false;
  ::user_RQST(user_context(), form, &error);
  // The service reports failure through the flag, which is turned round here: true means that no
  // error was flagged.
  return !error;
}

bool brz9_2007::cF_send_form() {
  if (request_user() != nullptr) {
    site_questionnaire site(this);
    // The returned name passes the word-name check of set_static_page_name, and is set before
    // end_request, which looks at it to decide whether the questionnaire's store must be prepared.
    set_static_page_name(::cF_send_form(user_context(), &site).c_str());
  }
  // The result is that of ending the request, not of the sending; without a user nothing is
  // forwarded, but the request still ends normally.
  return end_request();
}

bool brz9_2007::open_questionnaire() {
  site_questionnaire site(this);
  set_static_page_name(::open_questionnaire(&site));
  return end_request();
}

bool brz9_2007::send_mail_to_company(int32_t company, const char* text, uint8_t /*language*/, char* result,
                                     size_t size) {
  // The result text is emptied first, so it stays empty on success and when the user or module is
  // absent; only a failed sending puts an error there.
  StrCheckCopy(result, "", size);
  if (request_user() == nullptr || module_ == nullptr) return false;
  site_company_mail site(this);
  char error[kMailErrorTextSize] = {};
  // The recipient comes from the company's record.
  const bool sent = ::send_mail_to_company(&site, company, text, nullptr, error);
  if (!sent) StrCheckCopy(result, error, size);
  return sent;
}
