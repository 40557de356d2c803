// The hostile walk inside valid requests: the engine, started in this process on the demonstration
// database, is first walked as a user would (from the open database through every command a page
// posts: its links, clicks and forms, plus a few typed searches), and every request a page sent is
// kept. Each kept request is then posted again with ONE command argument or ONE field at a time
// set from a hostile value and the rest as the page had them, right after the request whose page
// held it, so that a handler's checks on its other arguments pass and the value reaches the code
// behind them. Every answer is checked as the first walk checks it (hostile_walk_fixture.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "walk/tests/hostile_walk_fixture.h"
#include "walk/tests/hostile_walk_valid_harvest.h"

namespace brz_walk {
namespace {

// How far from the open database the walk goes, how many requests of one kind it keeps (KindOf)
// and how many in all.
constexpr int kMaxDepth = 4;
constexpr int kPerKind = 2;
constexpr size_t kMaxRequests = 120;

// Requests no page of a fresh database holds: what a user types (a search text) before clicking,
// and a few commands of pages a guest does not see. Each is the open database's page form with
// these fields set.
const std::vector<request_fields> kTyped = {
    {{"SearchText", "steel"}, {"usr_data", "SEARCHNOW"}},
    {{"SearchText", "steel"}, {"SearchZone", "PS"}, {"usr_data", "sbox_to_PS"}},
    {{"usr_data", "ALL_Cmp"}},
    // Commands of pages the walk does not reach in a guest's session of a fresh database.
    {{"usr_data", "ULIST"}},
    {{"usr_data", "NEWREG"}},
    {{"usr_data", "HOME"}},
    {{"usr_data", "EXPORT"}},
    {{"usr_data", "SEARCHCONT(PS)"}},
    {{"usr_data", "co_statistics(co,0)"}},
    {{"usr_data", "VNBS_brief(def_Sticker,1,1,co_00000001)"}},
};

// One request the walk keeps: what it posts and the request whose page holds it.
struct valid_request {
  std::string label;
  request_fields fields;
  int parent = -1;  // -1: none (the open database)
  int depth = 0;
};

// The request text: every field %-encoded, but field `varied` as `varied_text` gives it.
std::string RequestText(const request_fields& fields, int varied = -1, const std::string& varied_text = "") {
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    out += (out.empty() ? "" : "&") + brz_test::EncodeAll(fields[i].first) + "=" +
           (static_cast<int>(i) == varied ? varied_text : brz_test::EncodeAll(fields[i].second));
  }
  return out;
}

// A request's kind: its command, digits as '#' (one node of a guide stands for all).
std::string KindOf(const request_fields& fields) {
  std::string name = SplitCommand(FieldValue(fields, "usr_data")).name;
  for (char& c : name) {
    if (c >= '0' && c <= '9') c = '#';
  }
  if (name.empty()) name = "CMD=" + FieldValue(fields, "CMD");
  return name;
}

// One try: request n with one argument of its command, or one field, set from a value of a class.
struct variation {
  int request = 0;
  int argument = -1;  // -1: the field
  std::string field;
  size_t kind = 0;
};

class HostileWalkValidTest : public HostileWalkFixture {
 protected:
  void SetUp() override {
    HostileWalkFixture::SetUp();
    // The edition's own static pages, as the program folder's assembly puts them there.
    sfs::copy(site_test::SourceDir() + "/pages/templates/edition", program_ + "/db/e00000001",
              sfs::copy_options::recursive | sfs::copy_options::overwrite_existing);
  }

  // Posts a request on the walk's road (on the server road with the session's token in place of the
  // one its page had, unless the token is the varied field); its page.
  std::string Post(request_fields fields, const std::string& label, int varied = -1,
                   const std::string& varied_text = "") {
    ++posted_;
    if (!server_) return Answer(RequestText(fields, varied, varied_text), label);
    bool token = false;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].first != "SSr") continue;
      token = true;
      if (static_cast<int>(i) != varied) fields[i].second = token_;
    }
    const std::string text = RequestText(fields, varied, varied_text);
    return Serve(token ? text : "SSr=" + token_ + "&" + text, label);
  }

  // Posts the requests that lead to request n's page, from the open database on, or from the last
  // one posted when it is on the way; its page ("" when n's page is the last one's).
  std::string Lead(int n) {
    std::vector<int> chain;
    for (int k = n; k >= 0 && k != at_ && (k > 0 || !open_); k = requests_[k].parent) chain.insert(chain.begin(), k);
    std::string page;
    for (const int k : chain) page = Post(requests_[k].fields, "lead " + requests_[k].label);
    at_ = n;
    if (!chain.empty()) open_ = !IsPanel(page);
    return page;
  }

  // The walk as a user: every request its pages hold, breadth first, on the desktop road.
  void Crawl() {
    requests_ = {{"OPENDB", QueryFields(kOpenDatabase), -1, 0}};
    std::map<std::string, int> kinds;
    for (size_t n = 0; n < requests_.size(); ++n) {
      const int depth = requests_[n].depth;
      const std::string page = Lead(static_cast<int>(n));
      Keep(page, "valid " + requests_[n].label);
      if ((IsPanel(page) && n > 0) || depth >= kMaxDepth) continue;
      const page_harvest harvest = HarvestPage(page);
      std::vector<request_fields> found;
      for (const page_click& click : harvest.clicks) found.push_back(ClickRequest(harvest, click));
      if (n == 0) {
        for (const request_fields& typed : kTyped) found.push_back(ClickRequest(harvest, {"frm_brz", typed, ""}));
      }
      for (request_fields& fields : found) {
        if (FieldValue(fields, "usr_data").empty() && FieldValue(fields, "CMD").empty()) continue;
        const std::string kind = KindOf(fields);
        if (kinds[kind]++ >= kPerKind || requests_.size() >= kMaxRequests) continue;
        requests_.push_back({kind, std::move(fields), static_cast<int>(n), depth + 1});
      }
    }
  }

  // The walk as a user and the check that it found the requests of the pages that matter: a
  // walk that stops finding them would vary nothing of theirs.
  void CrawlAndCheck() {
    Crawl();
    std::set<std::string> kinds;
    for (const valid_request& request : requests_) kinds.insert(request.label);
    for (const char* kind : {"VCo", "GoToPg", "SAVELIST", "SENDMAIL", "OPEN_co_rub", "get_itm", "kill_gditm",
                             "UPDATEUDATA", "TRYNEWREG", "EXPORTNOW", "change_LORD#", "OPNCLOS########"}) {
      EXPECT_EQ(kinds.count(kind), 1u) << kind;
    }
  }

  // The tries of a walk, by request: on the desktop road (field_classes: all) every argument of
  // the first request of each kind meets every class (of the others: one), and every field every
  // class, each class in another request that carries the field; on the server road, in the first
  // request of each kind only, every argument meets one class and every field `field_classes`
  // classes, both taken in turn so that every class is met. Only the requests of one shard
  // (request index modulo shards).
  std::vector<variation> Plan(size_t field_classes, int shard = 0, int shards = 1) const {
    const size_t all = classes_.size();
    std::vector<variation> out;
    size_t turn = 0;
    std::set<std::string> kinds;
    std::map<std::string, std::vector<int>> carriers;
    for (size_t n = 0; n < requests_.size(); ++n) {
      const bool first = kinds.insert(requests_[n].label).second;
      if (!first && field_classes < all) continue;
      const command_text command = SplitCommand(FieldValue(requests_[n].fields, "usr_data"));
      const bool every_class = field_classes == all && first;
      for (size_t a = 0; a < command.arguments.size(); ++a, ++turn) {
        for (size_t k = 0; k < all; ++k) {
          if (every_class || k == turn % all) out.push_back({static_cast<int>(n), static_cast<int>(a), "", k});
        }
      }
      for (const auto& field : requests_[n].fields) {
        if (field.first != "usr_data") carriers[field.first].push_back(static_cast<int>(n));
      }
    }
    for (const auto& [name, requests] : carriers) {
      for (size_t t = 0; t < field_classes; ++t, ++turn) out.push_back({requests[turn % requests.size()], -1, name, turn % all});
    }
    std::erase_if(out, [&](const variation& one) { return one.request % shards != shard; });
    std::stable_sort(out.begin(), out.end(), [](const variation& a, const variation& b) { return a.request < b.request; });
    return out;
  }

  // Posts each try, the rest of the request as its page had it; the requests that lead to its
  // page first, for the first try of a request and after a try that closed the database.
  void Vary(const std::vector<variation>& tries) {
    int led = -1;
    for (const variation& one : tries) {
      const valid_request& request = requests_[one.request];
      const hostile_class& kind = classes_[one.kind];
      const size_t pick = (turn_++) % kind.values.size();
      const std::string& value = kind.values[pick];
      values_.insert({one.kind, pick});
      int varied = -1;
      std::string varied_text;
      std::string what;
      for (size_t i = 0; i < request.fields.size(); ++i) {
        if (request.fields[i].first == (one.argument >= 0 ? "usr_data" : one.field)) varied = static_cast<int>(i);
      }
      if (one.argument >= 0) {
        // The command with the value in its place, the value encoded as its class wants it.
        static const std::string kPlace = "\x01place\x01";
        command_text changed = SplitCommand(request.fields[varied].second);
        changed.arguments[one.argument] = kPlace;
        const std::string joined = JoinCommand(changed);
        const size_t at = joined.find(kPlace);
        varied_text = brz_test::EncodeAll(joined.substr(0, at)) + Encoded(kind, value) +
                      brz_test::EncodeAll(joined.substr(at + kPlace.size()));
        what = changed.name + " argument " + std::to_string(one.argument + 1);
      } else {
        varied_text = Encoded(kind, value);
        what = "field " + one.field;
      }
      const std::string label = request.label + " | " + what + " [" + kind.name + "] #" + std::to_string(varied_);
      if (led != one.request && request.parent >= 0) Lead(request.parent);
      led = one.request;
      const std::string page = Post(request.fields, label, varied, varied_text);
      at_ = -1;
      Keep(page, label);
      ++varied_;
      if (!server_ && !front_.started()) {
        ADD_FAILURE() << "the engine stopped after " << label;
        ASSERT_TRUE(Start()) << front_.reason();
        open_ = false;
        led = -1;
        continue;
      }
      open_ = !IsPanel(page);
      if (!open_) led = -1;
    }
  }

  // The desktop road: the walk as a user, then the tries of one shard.
  void WalkDesktop(int shard, int shards) {
    ASSERT_TRUE(Start()) << front_.reason();
    CrawlAndCheck();
    const tree_snapshot before = TakeSnapshot(root_);
    Vary(Plan(classes_.size(), shard, shards));
    front_.stop();
    Report("desktop");
    CheckAfterWalk(before);
  }

  void Report(const char* road) {
    std::set<std::string> commands;
    size_t slots = 0;
    for (const valid_request& request : requests_) {
      commands.insert(SplitCommand(FieldValue(request.fields, "usr_data")).name);
      slots += SplitCommand(FieldValue(request.fields, "usr_data")).arguments.size();
      for (const auto& field : request.fields) slots += field.first != "usr_data" ? 1 : 0;
    }
    std::string names;
    for (const std::string& name : commands) names += " " + name;
    std::printf("[walk] %s road: %zu valid requests (%zu commands:%s), %zu slots; %zu varied requests with %zu values "
                "of %zu classes, %d pages checked, %zu requests posted in all\n",
                road, requests_.size(), commands.size(), names.c_str(), slots, varied_, values_.size(), classes_.size(),
                pages_, posted_);
  }

  std::vector<valid_request> requests_;
  bool server_ = false;
  std::string token_;
  int at_ = -1;        // the kept request whose page the engine answered last (-1: none)
  bool open_ = false;  // whether the last page had the database open
  size_t turn_ = 0;
  std::set<std::pair<size_t, size_t>> values_;  // the values tried (class, value)
  size_t varied_ = 0;
  size_t posted_ = 0;
};

// The harvest of a page: the form's fields as a browser posts them, and every click's request:
// literal calls, the plain submit, links, the partial-page channel, a command built from a prompt,
// handlers and markup a script keeps in its strings.
TEST(HostileWalkValidHarvestTest, ReadsTheFormsAndClicksOfAPage) {
  const std::string page =
      "<html><body><form id=\"frm_brz\" method=\"POST\">"
      "<input type=\"hidden\" name=\"ZONE\" value=\"LIST\"><input type=\"text\" name=\"SearchText\" value=\"a&amp;b\">"
      "<input type=\"checkbox\" name=\"off\" value=\"1\"><input type=\"checkbox\" name=\"on\" value=\"2\" checked>"
      "<input type=\"submit\" name=\"go\" value=\"Go\">"
      "<select name=\"LORD\"><option value=\"a\">A</option><option value=\"b\" selected>B</option></select>"
      "<select name=\"first\"><option value=\"x\">X</option><option value=\"y\">Y</option></select>"
      "<textarea name=\"note\">n&lt;1</textarea>"
      "<input type=\"hidden\" name=\"usr_data\" value=\"\">"
      "<a href=\"#\" onclick=\"{call_submit('frm_brz','brz','brz|7','VCo(12,\\'x\\',\\x41)');}return false;\">c</a>"
      "<a href=\"#\" onClick=\"{frm=document.getElementById('frm_brz');frm.fun_id.value='';"
      "frm.usr_data.value='GoToPg(2)';frm.submit();return false;}\">p</a>"
      "<a href=\"/Scripts/brz9_cgi?SSr=t&amp;usr_data=BackToSTART\">b</a>"
      "<a href=\"#\" onclick=\"call_swap('&amp;usr_data=SGCnt_changed&amp;SearchGeo_cnt=RU')\">s</a>"
      "<a href=\"#\" onClick=\"{var txt = prompt(&#39;name&#39;,&#39;my list&#39;); if (!txt) return false; "
      "var udata=&#39;SAVELIST(&#39; + txt + &#39;,by_mnu)&#39;;;call_submit(&#39;frm_brz&#39;,&#39;brz&#39;,&#39;|brz&#39;,udata);}\">v</a>"
      "<script>frm.SSr.value='tok';\nonClick_ADD=\"{call_submit(\\'frm_brz\\',\\'\\',\\'\\',\\'ADD\\');}\";\n"
      "el.innerHTML = \"\\x3CA HREF=\\\"#\\\" onClick=\\\"{call_submit(\\x26#39;frm_brz\\x26#39;,\\x26#39;brz\\x26#39;,"
      "\\x26#39;brz|brz\\x26#39;,\\x26#39;OPEN_co_rub(rb_1,0,1)\\x26#39;);}\\\"\\x3Ex\\x3C/A\\x3E\";</script>"
      "</form><form name=\"dtexcX17_lock\"><input type=\"hidden\" name=\"SWAP\" value=\"0\"></form></body></html>";
  const page_harvest harvest = HarvestPage(page);
  ASSERT_EQ(harvest.forms.size(), 2u);
  const request_fields form = {{"ZONE", "LIST"}, {"SearchText", "a&b"}, {"on", "2"},      {"LORD", "b"},
                               {"first", "x"},   {"note", "n<1"},       {"usr_data", ""}};
  EXPECT_EQ(harvest.forms[0].fields, form);
  EXPECT_EQ(harvest.forms[1].id, "dtexcX17_lock");
  ASSERT_EQ(harvest.clicks.size(), 7u);
  EXPECT_EQ(harvest.token, "tok");
  const request_fields first = ClickRequest(harvest, harvest.clicks[0]);
  EXPECT_EQ(FieldValue(first, "usr_data"), "VCo(12,'x',A)");
  EXPECT_EQ(FieldValue(first, "fun_id"), "brz|7");
  EXPECT_EQ(FieldValue(first, "SearchText"), "a&b");
  EXPECT_EQ(first.size(), form.size() + 3) << "usr_data keeps its place, procX17, fun_id and SSr join";
  EXPECT_EQ(FieldValue(ClickRequest(harvest, harvest.clicks[1]), "usr_data"), "GoToPg(2)");
  EXPECT_EQ(ClickRequest(harvest, harvest.clicks[2]), (request_fields{{"SSr", "t"}, {"usr_data", "BackToSTART"}}));
  EXPECT_EQ(ClickRequest(harvest, harvest.clicks[3]),
            (request_fields{{"usr_data", "SGCnt_changed"}, {"SearchGeo_cnt", "RU"}}));
  // A command built from the text the user is asked for, with the text offered.
  EXPECT_EQ(FieldValue(ClickRequest(harvest, harvest.clicks[4]), "usr_data"), "SAVELIST(my list,by_mnu)");
  // A handler kept in a script string, and markup a script writes.
  EXPECT_EQ(FieldValue(ClickRequest(harvest, harvest.clicks[5]), "usr_data"), "ADD");
  EXPECT_EQ(FieldValue(ClickRequest(harvest, harvest.clicks[6]), "usr_data"), "OPEN_co_rub(rb_1,0,1)");
  EXPECT_EQ(FieldValue(ClickRequest(harvest, harvest.clicks[6]), "SSr"), "tok") << "call_submit posts the token";

  const command_text command = SplitCommand("VCo(12,,x)");
  EXPECT_EQ(command.name, "VCo");
  EXPECT_EQ(command.arguments, (std::vector<std::string>{"12", "", "x"}));
  EXPECT_EQ(JoinCommand(command), "VCo(12,,x)");
  EXPECT_EQ(JoinCommand(SplitCommand("HOME")), "HOME");
  EXPECT_TRUE(SplitCommand("ULIST()").arguments.empty());
}

// The desktop road, in four parts (the requests taken in turn) that run side by side.
TEST_F(HostileWalkValidTest, EveryArgumentAndFieldWithEveryClassOnTheDesktopRoadPart1) { WalkDesktop(0, 4); }
TEST_F(HostileWalkValidTest, EveryArgumentAndFieldWithEveryClassOnTheDesktopRoadPart2) { WalkDesktop(1, 4); }
TEST_F(HostileWalkValidTest, EveryArgumentAndFieldWithEveryClassOnTheDesktopRoadPart3) { WalkDesktop(2, 4); }
TEST_F(HostileWalkValidTest, EveryArgumentAndFieldWithEveryClassOnTheDesktopRoadPart4) { WalkDesktop(3, 4); }

// The server road: the engine starts anew for every request, as the CGI front does, in one
// session; every argument with one class and every field with two, taken in turn, so that every
// class meets many commands.
TEST_F(HostileWalkValidTest, EveryArgumentAndFieldOnTheServerRoad) {
  ASSERT_TRUE(Start()) << front_.reason();
  CrawlAndCheck();
  front_.stop();
  token_ = StartSession();
  ASSERT_FALSE(token_.empty());
  server_ = true;
  const tree_snapshot before = TakeSnapshot(root_);
  Vary(Plan(2));
  Report("server");
  CheckAfterWalk(before);
}

}  // namespace
}  // namespace brz_walk
