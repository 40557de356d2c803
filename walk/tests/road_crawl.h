// The road crawl: the demonstration database walked as its user clicks it. From HOME every link,
// button, select and form of each page reached is followed, breadth first, at most kPerShape
// requests of one command shape and kMaxRequests in all, to kMaxDepth clicks from HOME, in the
// pages' own order: the same requests in the same order on every run. A request is sent from its
// page: the clicks that led there are sent again first when the engine stands elsewhere.
//
// Each answer must be a page (tools/check-page passes it, once the crawl is over), must not be
// the home, index or database panel page unless the command leads there, must not say that the
// page or command is not found, must show every message the engine queued for it, and must be of
// the kind its command is for (ExpectedKinds: a profile for a company, a list for a list command,
// a guide for a guide command); print and export reach the reporter, mail reaches the test's mail
// server. Every command sent is counted with the kinds of page it got (CommandTable).
#ifndef BRZ_WALK_TESTS_ROAD_CRAWL_H_
#define BRZ_WALK_TESTS_ROAD_CRAWL_H_

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "walk/tests/hostile_walk_valid_harvest.h"
#include "walk/tests/road_crawl_known_faults.h"

namespace brz_walk {

inline constexpr int kMaxDepth = 6;
inline constexpr int kPerShape = 4;
inline constexpr int kPerCommand = 16;
inline constexpr size_t kMaxRequests = 700;

// What a road answered to one request.
struct road_answer {
  int status = 200;          // the HTTP status (200 on the desktop road)
  std::string page;          // the bytes of the page ("" when none)
  std::string problems;      // what the road saw go wrong ("": nothing; the browser's script errors)
  bool report = false;       // a print or export went to the reporter instead of a page
  bool report_done = false;  // and the reporter made its document
  int mails = 0;             // mails the test's server received for this request
  std::vector<std::string> queued;  // the messages the engine queued for it (UTF-8; none known: empty)
};

// A road: the window's request road or the CGI front in the browser.
class crawl_road {
 public:
  virtual ~crawl_road() = default;
  virtual const char* name() const = 0;
  // The first page: HOME of a new session.
  virtual road_answer home() = 0;
  // Sends what the click of the page shown posts (its request, as the harvest gives it).
  virtual road_answer send(const page_harvest& page, const page_click& click, const request_fields& request) = 0;
};

// The command's name: usr_data up to its "(", else "CMD=<value>", else "(link)".
inline std::string CommandName(const request_fields& request) {
  const std::string usr_data = FieldValue(request, "usr_data");
  if (!usr_data.empty()) return SplitCommand(usr_data).name;
  const std::string cmd = FieldValue(request, "CMD");
  if (!cmd.empty()) return "CMD=" + cmd;
  return "(no command)";
}

// The command's shape: its name and arguments with digits as '#' (one node of a guide, one company
// of a list stands for its kind), a CMD with its prm the same way.
inline std::string CommandShape(const request_fields& request) {
  std::string shape = FieldValue(request, "usr_data");
  if (shape.empty()) shape = "CMD=" + FieldValue(request, "CMD") + "&" + FieldValue(request, "prm");
  for (char& c : shape) {
    if (c >= '0' && c <= '9') c = '#';
  }
  std::string out;
  for (const char c : shape) {
    if (c != '#' || out.empty() || out.back() != '#') out += c;
  }
  return out;
}

// The text of a page's body zone (from "td_body" on, else the whole page) without its markup,
// scripts and styles, entities resolved, blanks folded.
inline std::string BodyText(const std::string& page) {
  size_t at = page.find("id=\"td_body\"");
  at = at == std::string::npos ? 0 : page.find('>', at);
  if (at == std::string::npos) at = page.size();
  std::string stripped;
  for (size_t i = at; i < page.size(); ++i) {
    if (page[i] == '<') {
      for (const char* skipped : {"script", "style", "SCRIPT", "STYLE"}) {
        if (page.compare(i + 1, std::char_traits<char>::length(skipped), skipped) == 0) {
          const size_t end = page.find(std::string("</") + skipped, i);
          i = end == std::string::npos ? page.size() : end;
          break;
        }
      }
      const size_t end = page.find('>', i);
      i = end == std::string::npos ? page.size() : end;
      stripped += ' ';
      continue;
    }
    stripped += page[i];
  }
  std::string decoded = DecodeEntities(stripped);
  // A no-break space counts as a blank; blanks fold into one.
  for (size_t k = decoded.find("\xC2\xA0"); k != std::string::npos; k = decoded.find("\xC2\xA0", k)) decoded.replace(k, 2, " ");
  std::string out;
  for (const char c : decoded) {
    const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The markup a partial answer puts into the zones of its page (the strings its script assigns),
// the body zone's first.
inline std::string PartialMarkup(const std::string& page) {
  std::string body;
  std::string rest;
  for (size_t at = page.find("getElementById('"); at != std::string::npos; at = page.find("getElementById('", at + 1)) {
    std::string zone;
    if (ReadScriptString(page, at + 15, &zone) == std::string::npos) continue;
    const size_t assign = page.find("el.innerHTML = ", at);
    const size_t next = page.find("getElementById('", at + 1);
    if (assign == std::string::npos || (next != std::string::npos && assign > next)) continue;
    std::string markup;
    size_t i = assign + 15;
    for (;;) {
      std::string piece;
      const size_t end = ReadScriptString(page, i, &piece);
      if (end == std::string::npos) break;
      markup += piece;
      i = end;
      while (i < page.size() && (page[i] == ' ' || page[i] == '\n' || page[i] == '\r' || page[i] == '+')) ++i;
    }
    (zone == "sznBody" ? body : rest) += markup + "\n";
  }
  return "<div id=\"td_body\">" + body + "</div>" + rest;
}

inline bool IsPartial(const std::string& page) {
  return page.find("id=\"td_body\"") == std::string::npos && page.find("window.parent.document") != std::string::npos;
}

// What a page is, by its content: "panel" (the database panel), "index" (the edition's home page:
// its index static page), "static" (another static page), "profile", "list", "guide",
// "statistics", "search" (the extended search form), "account" (the user's forms), "register"
// (a guest asked to register first), "list operation" (the list to add, limit or except chosen),
// "questionnaire", "setup", "partial" (an answer of the partial-page channel), "message" (a page
// of messages only), "other".
inline std::string PageKind(const std::string& page, const std::string& index_text) {
  if (page.empty()) return "none";
  if (page.find("dbStck_n") != std::string::npos) return "panel";
  const bool partial = IsPartial(page);
  const std::string body = BodyText(partial ? PartialMarkup(page) : page);
  static const std::vector<std::pair<std::regex, const char*>> kMarks = {
      {std::regex("Зарегистрируйтесь!"), "register"},
      {std::regex("Текущая операция"), "list operation"},
      {std::regex("Полные данные о компании"), "profile"},
      {std::regex("Поиск не производился|По Вашему запросу ничего не найдено"), "message"},
      {std::regex("комп\\. [0-9]+\\.\\.[0-9]+ из|[Кк]омпаний не найдено|[Кк]омпании не найдены"), "list"},
      {std::regex("позиции [0-9]+\\.\\.[0-9]+ из"), "guide"},
      {std::regex("[Сс]татистик"), "statistics"},
      {std::regex("[Рр]асширенный поиск|Критерии поиска"), "search"},
      {std::regex("[Аа]нкета"), "questionnaire"},
      {std::regex("[Пп]ерсональные данные|[Рр]егистрац|[Пп]ароль"), "account"},
  };
  if (!index_text.empty() && body.compare(0, index_text.size(), index_text) == 0) return "index";
  // What the body zone says first tells (a list's page may hold a guide's words below it).
  const std::string head = body.substr(0, 160);
  for (const auto& [mark, kind] : kMarks) {
    if (std::regex_search(head, mark)) return kind;
  }
  for (const auto& [mark, kind] : kMarks) {
    if (std::regex_search(body, mark)) return kind;
  }
  if (partial) return body.empty() ? "partial" : "partial other";
  if (page.find("id=\"page_content\"") != std::string::npos) return "static";
  if (page.find("id=\"wrkTollBar\"") != std::string::npos) return "guide";
  return "other";
}

// The kinds of page a command is for, by its name; "" leaves the kind free (but never the home,
// index or panel page).
inline std::set<std::string> ExpectedKinds(const std::string& command) {
  static const std::vector<std::pair<std::regex, std::set<std::string>>> kTable = {
      // Home, start and the database panel.
      {std::regex("MNG_KILL"), {"panel", "other"}},  // the panel's page of editions to remove
      {std::regex("HOME|BackToSTART|MNG_.*|OPENDB|CLOSEDB|INSTALL|KILL|LOGOUT|EXIT.*"), {"panel", "index", "partial"}},
      {std::regex("view_SttPage"), {"index", "static", "questionnaire", "account"}},  // static pages hold forms
      // A company: its profile; a rubric of the profile opened or closed in place.
      {std::regex("VCo|TOCO|CMD=jco|co_profile.*"), {"profile"}},
      {std::regex("OPEN_co_rub|CLOSE_co_rub"), {"profile", "partial other"}},
      // Lists, their pages and operations.
      {std::regex("FirstPg|LastPg|NextPg|PrevPg"), {"list", "profile", "guide"}},  // the pages of what is shown
      {std::regex("ADD|EXC|LIM"), {"list operation", "list", "message"}},
      {std::regex("ALL_C.*|GoToPg|change_LORD.*|change_lsVTYPE.*|TOLIST|"
                  "SGReg_changed|SGCnt_changed|exec_.*"),
       {"list", "message"}},
      {std::regex("SAVELIST"), {"list", "guide", "message", "partial other"}},
      // Searches: a list, the guide of what was found, or the message that nothing was.
      {std::regex("SEARCHNOW|sbox_to_.*"), {"list", "guide", "message"}},
      {std::regex("SEARCH_SGD"), {"list", "guide", "message", "search"}},
      // Guides and their positions.
      {std::regex("ULIST|kill_gditm|kill_itm|get_itm|OPNCLOS.*|ps_by_.*|geo.*"), {"guide", "list", "search", "message"}},
      // A position added to the super guide, or the positions chosen for it.
      {std::regex("SGd_add_.*|CHOOSE"), {"guide", "list operation", "search", "message"}},
      // The extended search and its guides.
      {std::regex("GO_COMLEX_SEARCH|SEARCHCONT|CANCEL"), {"search"}},
      {std::regex("INITIAL"), {"search", "guide"}},  // the guide's or the search's first view
      // The user's own forms.
      {std::regex("EDTPDATA|UPDATEUDATA|NEWREG|TRYNEWREG"), {"account"}},
      {std::regex("co_statistics|.*[Ss]tat.*"), {"statistics"}},
  };
  for (const auto& [names, kinds] : kTable) {
    if (std::regex_match(command, names)) return kinds;
  }
  return {};
}

// Whether the command prints or exports (goes to the reporter) or sends mail.
inline bool IsReportCommand(const std::string& command) {
  return std::regex_match(command, std::regex("PRINT2.*|EXPORT2.*"));
}
inline bool IsMailCommand(const std::string& command) { return std::regex_match(command, std::regex("SENDMAIL.*")); }

// The texts that say the page or command is not there.
inline const std::vector<std::string>& NotFoundTexts() {
  static const std::vector<std::string> kTexts = {
      "Эта страница в текущей базе данных не найдена", "Not found.", "No page.", "Страница не найдена",
      "is not available", "недоступна", "Неизвестная команда", "unknown command"};
  return kTexts;
}

// One request of the crawl: what it posts, the click that sends it from its page and the request
// whose page holds it.
struct crawl_request {
  std::string shape;
  request_fields fields;
  page_click click;
  int parent = -1;
  int depth = 0;
};

// One problem of an answer.
struct crawl_problem {
  int request = 0;
  std::string command;
  std::string text;
  bool known = false;  // a row of kKnownFaults
  int fault = 0;       // that row's fault number
};

class road_crawl {
 public:
  road_crawl(crawl_road* road, std::string pages_folder) : road_(road), pages_(std::move(pages_folder)) {}

  // Walks the road. The index text (the body of the edition's home page) comes from the first
  // page that opened the edition.
  void Walk() {
    road_answer first = road_->home();
    requests_.push_back({"HOME", {{"usr_data", "HOME"}}, {}, -1, 0});
    Check(0, first, "panel");
    harvest_ = HarvestPage(first.page);
    std::map<std::string, int> shapes;
    std::map<std::string, int> commands;
    for (size_t n = 0; n < requests_.size(); ++n) {
      road_answer answer;
      if (n == 0) {
        answer = first;
        at_ = 0;
      } else {
        if (!Lead(requests_[n].parent)) continue;
        // Sent as the page shown has it now, as a user clicks it (its token and list may differ).
        answer = road_->send(harvest_, requests_[n].click, Typed(ClickRequest(harvest_, requests_[n].click)));
        ++sent_;
        at_ = answer.page.empty() ? -1 : static_cast<int>(n);
        Check(static_cast<int>(n), answer, "");
        harvest_ = NextHarvest(harvest_, answer.page);
      }
      if (answer.page.empty() || requests_[n].depth >= kMaxDepth) continue;
      for (const page_click& click : harvest_.clicks) {
        request_fields fields = ClickRequest(harvest_, click);
        if (FieldValue(fields, "usr_data").empty() && FieldValue(fields, "CMD").empty()) continue;
        const std::string shape = CommandShape(fields);
        if (shapes[shape]++ >= kPerShape || commands[CommandName(fields)]++ >= kPerCommand ||
            requests_.size() >= kMaxRequests) {
          continue;
        }
        requests_.push_back({shape, std::move(fields), click, static_cast<int>(n), requests_[n].depth + 1});
      }
    }
  }

  const std::vector<crawl_problem>& problems() const { return problems_; }
  const std::vector<crawl_request>& requests() const { return requests_; }
  // The answer pages kept for tools/check-page: file and request.
  const std::vector<std::pair<std::string, int>>& kept() const { return kept_; }
  size_t sent() const { return sent_; }
  size_t led() const { return led_; }

  // Adds a problem of request n (found after the crawl: the page check).
  void AddProblem(int n, const std::string& text) {
    crawl_problem problem{n, CommandName(requests_[n].fields), text, false, 0};
    const std::string usr_data = FieldValue(requests_[n].fields, "usr_data");
    for (const known_fault& known : kKnownFaults) {
      if ((known.road[0] != '\0' && road_->name() != std::string(known.road)) || problem.command.rfind(known.command, 0) != 0 ||
          text.rfind(known.problem, 0) != 0 || usr_data.find(known.holding) == std::string::npos) {
        continue;
      }
      problem.known = true;
      problem.fault = known.fault;
      matched_.insert(&known);
      break;
    }
    problems_.push_back(problem);
  }

  // The known faults that matched no answer (their mend is in: the row can go).
  std::vector<const known_fault*> UnmatchedKnownFaults() const {
    std::vector<const known_fault*> out;
    for (const known_fault& known : kKnownFaults) {
      if ((known.road[0] == '\0' || road_->name() == std::string(known.road)) && matched_.count(&known) == 0) {
        out.push_back(&known);
      }
    }
    return out;
  }

  // Every request answered, a line each: its number, the request whose page held it, its command
  // and the kind of page it got (for a look at the pages kept).
  std::string RequestList() const {
    std::string out;
    for (const auto& [n, kind] : kinds_) {
      out += std::to_string(n) + "\t" + std::to_string(requests_[n].parent) + "\t" +
             FieldValue(requests_[n].fields, "usr_data").substr(0, 120) + "\t" + kind + "\n";
    }
    return out;
  }

  // The table of the crawl: every command sent, how often, the kinds of page it got, the wrong
  // answers (with the known fault) and the first wrong request.
  std::string CommandTable() const {
    struct row {
      int sent = 0;
      std::map<std::string, int> kinds;
      int wrong = 0;
      std::set<int> faults;
      std::string first_wrong;
    };
    std::map<std::string, row> rows;
    for (size_t n = 0; n < requests_.size(); ++n) {
      if (kinds_.count(static_cast<int>(n)) == 0) continue;
      row& r = rows[CommandName(requests_[n].fields)];
      ++r.sent;
      ++r.kinds[kinds_.at(static_cast<int>(n))];
    }
    std::set<std::pair<int, std::string>> counted;
    for (const crawl_problem& problem : problems_) {
      row& r = rows[problem.command];
      if (counted.insert({problem.request, problem.command}).second) ++r.wrong;
      if (problem.known) r.faults.insert(problem.fault);
      if (r.first_wrong.empty()) {
        r.first_wrong = FieldValue(requests_[problem.request].fields, "usr_data").substr(0, 60) + ": " +
                        problem.text.substr(0, 160);
      }
    }
    std::string out = std::string("[crawl] ") + road_->name() + " road: " + std::to_string(requests_.size()) +
                      " requests of " + std::to_string(rows.size()) + " commands, " + std::to_string(sent_) +
                      " sent from their pages and " + std::to_string(led_) + " sent again to reach a page\n";
    out += "command\tsent\tpage kinds\twrong\tknown faults\tfirst wrong\n";
    std::map<std::string, int> all_kinds;
    for (const auto& [command, r] : rows) {
      std::string kinds;
      for (const auto& [kind, count] : r.kinds) {
        kinds += (kinds.empty() ? "" : " ") + kind + ":" + std::to_string(count);
        all_kinds[kind] += count;
      }
      std::string faults;
      for (const int fault : r.faults) faults += (faults.empty() ? "" : ",") + (fault == 0 ? "not listed" : std::to_string(fault));
      out += command + "\t" + std::to_string(r.sent) + "\t" + kinds + "\t" + std::to_string(r.wrong) + "\t" +
             (faults.empty() ? "-" : faults) + "\t" + (r.first_wrong.empty() ? "-" : r.first_wrong) + "\n";
    }
    std::string totals;
    for (const auto& [kind, count] : all_kinds) totals += " " + kind + ":" + std::to_string(count);
    out += "[crawl] answers by page kind:" + totals + "\n";
    return out;
  }

 private:
  // Sends again the requests that lead from the last page shown (or from HOME) to request n's page;
  // false when a step of the way had no page.
  bool Lead(int n) {
    std::vector<int> chain;
    int k = n;
    for (; k > 0 && k != at_; k = requests_[k].parent) chain.insert(chain.begin(), k);
    if (k != at_) {
      harvest_ = HarvestPage(road_->home().page);
      ++led_;
    }
    for (const int step : chain) {
      // The step is sent as its own page has it now (a token or a page number may differ).
      const road_answer answer = road_->send(harvest_, requests_[step].click, ClickRequest(harvest_, requests_[step].click));
      ++led_;
      harvest_ = NextHarvest(harvest_, answer.page);
      if (answer.page.empty()) {
        at_ = -1;
        return false;
      }
    }
    at_ = n;
    return true;
  }

  // What the user types before he clicks: the text of a mail form (its text area is the fifth
  // argument of SENDMAIL).
  static request_fields Typed(request_fields fields) {
    const command_text command = SplitCommand(FieldValue(fields, "usr_data"));
    if (command.name != "SENDMAIL" || command.arguments.size() < 5) return fields;
    const std::string text = "Добрый день! Пришлите, пожалуйста, прайс-лист.";
    for (auto& [name, value] : fields) {
      if (name != command.arguments[4]) continue;
      if (value.empty()) value = text;
      return fields;
    }
    fields.push_back({command.arguments[4], text});
    return fields;
  }

  // What the user sees after the answer: its page, or, for a partial answer, the page it came from
  // with the clicks of the zones it replaced.
  static page_harvest NextHarvest(const page_harvest& shown, const std::string& answer) {
    if (!IsPartial(answer)) return HarvestPage(answer);
    page_harvest next = shown;
    next.clicks = HarvestPage(PartialMarkup(answer)).clicks;
    return next;
  }

  // The checks of one answer (the page check comes after the crawl).
  void Check(int n, const road_answer& answer, const std::string& kind_wanted) {
    const std::string command = CommandName(requests_[n].fields);
    std::string kind = answer.report ? "report" : PageKind(answer.page, index_text_);
    if (kind == "index" || (index_text_.empty() && command == "OPENDB")) {
      if (index_text_.empty()) {
        const std::string body = BodyText(answer.page);
        index_text_ = body.substr(0, body.find(' ', 40));
        kind = "index";
      }
    }
    kinds_[n] = kind;
    if (!answer.problems.empty()) AddProblem(n, "browser: " + answer.problems);
    if (answer.status != 200) AddProblem(n, "status " + std::to_string(answer.status));
    if (answer.report) {
      if (!IsReportCommand(command)) AddProblem(n, "report: a command that is no print went to the reporter");
      if (!answer.report_done) AddProblem(n, "report: the reporter made no document");
      return;
    }
    if (IsReportCommand(command)) {
      AddProblem(n, "report: the print or export did not reach the reporter (page " + kind + ")");
    }
    if (IsMailCommand(command) && answer.mails == 0) AddProblem(n, "mail: no mail reached the server");
    if (answer.page.empty()) {
      AddProblem(n, "no page");
      return;
    }
    kept_.push_back({Keep(n, answer.page), n});
    const std::string text = BodyText(answer.page);
    for (const std::string& missing : NotFoundTexts()) {
      if (text.find(missing) != std::string::npos) AddProblem(n, "not found: the page says \"" + missing + "\"");
    }
    for (const std::string& message : answer.queued) {
      if (!Shows(answer.page, text, message)) AddProblem(n, "message not shown: \"" + message + "\"");
    }
    if (!kind_wanted.empty()) {
      if (kind != kind_wanted && kind != "index") AddProblem(n, "kind: " + kind + " where " + kind_wanted + " was wanted");
      return;
    }
    const std::set<std::string> wanted = ExpectedKinds(command);
    // The answer to every command a guest may not use.
    if (kind == "register") return;
    const int parent = requests_[n].parent;
    if (kind == "panel" && parent >= 0 && kinds_[parent] == "panel") return;  // no database open yet
    // Cancelling a list operation with no list shown and no super-guide condition pending leads
    // home (a page's script may hold the operation's click when the page shows no list).
    if (command == "CANCEL" && kind == "index" && FieldValue(requests_[n].fields, "CHFL").empty() &&
        FieldValue(requests_[n].fields, "ULOP") != "SGD") {
      return;
    }
    // Saved personal data lead back to the view the form was opened from (the index page too).
    if (command == "UPDATEUDATA" && parent >= 0 && kinds_[parent] == "account" && requests_[parent].parent >= 0 &&
        kinds_[requests_[parent].parent] == kind) {
      return;
    }
    const bool home = kind == "index" || kind == "panel";
    if (home && wanted.count(kind) == 0) {
      AddProblem(n, "home or index: the " + kind + " page answered");
    } else if (!wanted.empty() && wanted.count(kind) == 0) {
      std::string names;
      for (const std::string& w : wanted) names += (names.empty() ? "" : "/") + w;
      AddProblem(n, "kind: " + kind + " where " + names + " was wanted");
    }
  }

  // Whether the page shows the message: its text, or every line of it, in the page's text.
  static bool Shows(const std::string& page, const std::string& text, const std::string& message) {
    std::string folded;
    bool blank = false;
    for (const char c : message) {
      if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
        blank = true;
        continue;
      }
      if (blank && !folded.empty()) folded += ' ';
      blank = false;
      folded += c;
    }
    if (folded.empty()) return true;
    if (text.find(folded) != std::string::npos || BodyText(page.substr(0, page.find("id=\"td_body\""))).find(folded) !=
                                                       std::string::npos) {
      return true;
    }
    // A message shown by the page's script (an alert text) counts when the page holds its words.
    return page.find(message) != std::string::npos;
  }

  std::string Keep(int n, const std::string& page) {
    const std::string file = pages_ + "/" + std::to_string(n) + ".htm";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out != nullptr) {
      std::fwrite(page.data(), 1, page.size(), out);
      std::fclose(out);
    }
    return file;
  }

  crawl_road* road_;
  std::string pages_;
  std::vector<crawl_request> requests_;
  std::vector<crawl_problem> problems_;
  std::vector<std::pair<std::string, int>> kept_;
  std::map<int, std::string> kinds_;
  std::set<const known_fault*> matched_;
  page_harvest harvest_;
  std::string index_text_;
  int at_ = -1;
  size_t sent_ = 0;
  size_t led_ = 0;
};

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_ROAD_CRAWL_H_
