// The user's work on a full disc: the folder a writer writes into is a small tmpfs, filled up once
// the user has something there; then the user does what makes the writer write again, through the
// headless driver as one session. Every page that needed a refused write says so in its
// information box, and every file that was there keeps its bytes (no file half written, nothing
// new left; a log the disc still takes a record into grows by whole lines). A writer that writes
// after the page (the day log) or a print run without a page tells on the next page. Mounting
// needs the super-user: other accounts skip with the reason, and a refused mount fails the test.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/process.h"
#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

constexpr char kRefused[] = "Данные не сохранены!";
constexpr char kNoSpace[] = "На диске нет места для записи.";
// The driver's answer line to a print or export it ran (with --reports) instead of a page.
constexpr char kReportRun[] = "report";

// Runs a command to its end; its exit code, or -1 with its output in *output.
int RunCommand(const std::string& folder, const std::vector<std::string>& argv, std::string* output) {
  static int count = 0;
  brz::SpawnRequest request;
  request.argv = argv;
  request.output_file = folder + "/command" + std::to_string(++count) + ".out";
  request.error_file = request.output_file;
  int32_t code = -1;
  if (!RunProgram(request, 60000, &code)) return -1;
  *output = ReadFile(request.output_file);
  return code;
}

// A tmpfs of 1 MB mounted on a folder for the life of the object.
class SmallDisc {
 public:
  SmallDisc(const std::string& work, const std::string& folder) : work_(work), folder_(folder) {
    stdfs::create_directories(folder);
    mounted_ = RunCommand(work_, {"/bin/mount", "-t", "tmpfs", "-o", "size=1M,mode=0700", "tmpfs", folder},
                          &output_) == 0;
  }
  ~SmallDisc() {
    std::string output;
    if (mounted_) RunCommand(work_, {"/bin/umount", folder_}, &output);
  }
  bool mounted() const { return mounted_; }
  const std::string& output() const { return output_; }

  // Fills the disc until it takes no more bytes; false when it never refused them.
  bool Fill() const {
    const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    const std::string block(4096, 'x');
    int error = 0;
    for (int64_t written = 0; written < (64 << 20) && error == 0;) {
      const ssize_t n = ::write(fd, block.data(), block.size());
      if (n > 0) written += n;
      else error = n < 0 ? errno : ENOSPC;
    }
    ::close(fd);
    return error == ENOSPC;
  }

 private:
  std::string work_;
  std::string folder_;
  std::string output_;
  bool mounted_ = false;
};

// The files below a folder with their bytes, the disc's fillers left out, and the working pages of
// the session's block pool ("bx0000.$$$" ...), which are memory on disc that the pool writes in
// place and nobody keeps.
std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> out;
  std::error_code error;
  for (auto it = stdfs::recursive_directory_iterator(folder, error); !error && it != stdfs::end(it);
       it.increment(error)) {
    const std::string name = stdfs::relative(it->path(), folder).string();
    const std::string bare = it->path().filename().string();
    if (name.rfind("filler", 0) == 0 || std::regex_match(bare, std::regex("bx[0-9]+\\.\\$\\$\\$"))) continue;
    out[name] = it->is_regular_file() ? ReadFile(it->path().string()) : "(folder)";
  }
  return out;
}

// The headless driver as one session: each request is sent on its standard input as the user's
// next click, and the page it writes is read before the next.
class DriverSession {
 public:
  DriverSession(const std::string& folder, const std::string& program, bool reports) {
    input_ = folder + "/drive.in";
    output_ = folder + "/drive.out";
    stdfs::remove(input_);
    stdfs::remove(output_);
    if (::mkfifo(input_.c_str(), 0600) != 0 || ::mkfifo(output_.c_str(), 0600) != 0) return;
    // Both ends are held open here while the driver opens its own, so that neither side waits for
    // the other; once the streams have theirs, the holds go, and the streams see the driver end.
    const int hold_in = ::open(input_.c_str(), O_RDWR | O_CLOEXEC);
    const int hold_out = ::open(output_.c_str(), O_RDWR | O_CLOEXEC);
    brz::SpawnRequest request;
    request.argv = {BRZ_DRIVE_PROGRAM, "--drive=fixed", program, "-"};
    if (reports) request.argv.insert(request.argv.begin() + 2, "--reports");
    request.input_file = input_;
    request.output_file = output_;
    request.error_file = folder + "/drive.err";
    std::string error;
    pid_ = brz::SpawnProcess(request, &error);
    if (pid_ > 0) {
      to_.open(input_);
      from_.open(output_);
    }
    ::close(hold_in);
    ::close(hold_out);
    if (pid_ < 0) return;
    std::string start;
    if (!std::getline(from_, start)) pid_ = -1;
  }
  ~DriverSession() {
    to_.close();
    if (pid_ > 0) {
      int32_t code = -1;
      if (!brz::WaitProcess(pid_, 60000, &code)) brz::StopProcess(pid_, 1000);
    }
  }
  bool running() const { return pid_ > 0; }

  // The page the request answers with; kReportRun for a report the driver ran in place of a page;
  // "" when the driver gave none.
  std::string Ask(const std::string& request) {
    to_ << request << '\n' << std::flush;
    std::string path;
    if (!std::getline(from_, path)) return "";
    return path == kReportRun ? path : ReadFile(path);
  }

 private:
  std::string input_;
  std::string output_;
  int32_t pid_ = -1;
  std::ofstream to_;
  std::ifstream from_;
};

// The list name of a list page (its CHFL field).
std::string ListName(const std::string& page) {
  std::smatch match;
  if (!std::regex_search(page, match, std::regex("NAME=\"CHFL\" VALUE=\"([^\"]+)\""))) return "";
  return match[1];
}

std::string SaveList(DriverSession* session, const std::string& list, const std::string& title) {
  return session->Ask("procX17=brz&fun_id=brz|brz&usr_data=SAVELIST(" + title + ",by_mnu)&ZONE=LIST&CHFL=" + list);
}

// One writer: the folder of the program it writes into, what the user does first with room on the
// disc (giving the writer's file), and what he does then on the full disc (each page must tell).
struct Writer {
  const char* name;
  const char* folder;
  // Sets the session up over the writer's folder; false (with a failure recorded) when it cannot.
  bool (*before)(DriverSession* session, const std::string& folder, std::string* state);
  // The requests on the full disc, with the state of before.
  std::vector<std::string> (*after)(const std::string& state);
  // The writer appends a record after the page is written, into what is left of its file's last
  // page on the disc too: its requests are sent again and again until a page tells, which must
  // come after a request whose record the disc refused (nothing below the folder changed); the
  // disc being still full, the next page tells again.
  bool records_after_page = false;
  // The driver runs print and export requests as the window does; a report has no page, and its
  // refusal is told on the next one.
  bool reports = false;
};

bool OpenAllCompanies(DriverSession* session, std::string* list) {
  session->Ask("usr_data=OPENDB(disk,e00000001)");
  *list = ListName(session->Ask("usr_data=ALL_Cmp"));
  EXPECT_FALSE(list->empty()) << "no list page";
  return !list->empty();
}

const Writer kWriters[] = {
    {"stored list", "users",
     [](DriverSession* session, const std::string&, std::string* list) {
       if (!OpenAllCompanies(session, list)) return false;
       const std::string saved = SaveList(session, *list, "first");
       EXPECT_NE(saved.find("Список сохранен"), std::string::npos) << saved;
       return true;
     },
     [](const std::string& list) {
       return std::vector<std::string>{
           "procX17=brz&fun_id=brz|brz&usr_data=SAVELIST(second,by_mnu)&ZONE=LIST&CHFL=" + list,
           "procX17=brz&fun_id=brz|brz&usr_data=SAVELIST(third,by_mnu)&ZONE=LIST&CHFL=" + list};
     }},
    {"user.ini", "users",
     [](DriverSession* session, const std::string&, std::string* list) { return OpenAllCompanies(session, list); },
     [](const std::string&) { return std::vector<std::string>{"usr_data=ALL_Cmp&_l1=en&_l2=en"}; }},
    // The export is written in the session's folder before it is offered for saving.
    {"export", "day_temp",
     [](DriverSession* session, const std::string&, std::string* list) { return OpenAllCompanies(session, list); },
     [](const std::string& list) {
       return std::vector<std::string>{"usr_data=EXPORTNOW&CHFL=" + list +
                                       "&expFields=nm%7Cpscod&exp_DlmTab=no&exp_DlmOther=%3B&expMaxSz=10&expDp=exp_List"};
     }},
    // The month's log of failed searches is made by the first one.
    {"failed-search log", "day_log",
     [](DriverSession* session, const std::string&, std::string* list) { return OpenAllCompanies(session, list); },
     [](const std::string&) {
       return std::vector<std::string>{"CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=qqqzzzxxx"};
     }},
    // The super guide's conditions live in the session's folder: a word typed for a field, and the
    // fresh view, which writes them anew.
    {"super guide", "day_temp",
     [](DriverSession* session, const std::string&, std::string* list) {
       if (!OpenAllCompanies(session, list)) return false;
       const std::string guide = session->Ask("usr_data=INITIAL");
       EXPECT_NE(guide.find("SGuide_table"), std::string::npos) << guide;
       return guide.find("SGuide_table") != std::string::npos;
     },
     [](const std::string&) {
       return std::vector<std::string>{"usr_data=SGd_add_KWd&gdKWFld=d.d%5D00000014&gdKWFld_text=steel",
                                       "usr_data=INITIAL"};
     }},
    // The questionnaire of a new company is kept in the user's folder when it is sent; the form's
    // first view has made it.
    {"questionnaire", "users",
     [](DriverSession* session, const std::string&, std::string* list) {
       if (!OpenAllCompanies(session, list)) return false;
       const std::string form = session->Ask("usr_data=cF_applyAsIs");
       EXPECT_NE(form.find("cF_send_form"), std::string::npos) << form;
       return form.find("cF_send_form") != std::string::npos;
     },
     [](const std::string&) {
       return std::vector<std::string>{
           "usr_data=cF_send_form&cF_co_process=1&cmp_region=RU:48&cmp_name=Steel+Ltd&cmp_adr_local=Main+street+1"
           "&cF_ccPh_number=1234&cF_nat_of_bus=steel+pipes"};
     }},
    // The questionnaire's first view makes the user's store of it from his own data, before the
    // page shows it: the menu's link and the static page's address.
    {"questionnaire first view", "users",
     [](DriverSession* session, const std::string&, std::string* list) { return OpenAllCompanies(session, list); },
     [](const std::string&) {
       return std::vector<std::string>{"usr_data=cF_applyAsIs", "usr_data=view_SttPage(pub_ank_ex,B,1)"};
     }},
    // The user's own data, edited on the personal-data form, go into his user.ini.
    {"personal data", "users",
     [](DriverSession* session, const std::string&, std::string* list) { return OpenAllCompanies(session, list); },
     [](const std::string&) {
       return std::vector<std::string>{
           "usr_data=UPDATEUDATA&u_Company=Ann+Ltd&u_Person=Ann+Smith&u_Region=RU:48&u_Phone=999"
           "&u_EMail=ann@example.org"};
     }},
    // Each request's record goes into the day's log once its page is written.
    {"day log", "day_log",
     [](DriverSession* session, const std::string&, std::string* list) { return OpenAllCompanies(session, list); },
     [](const std::string& list) {
       return std::vector<std::string>{"usr_data=ALL_Cmp", "usr_data=HOME", "usr_data=ALL_Cmp&CHFL=" + list};
     },
     true},
    // The first print makes the user's default layouts (an envelope, labels, an address sheet and
    // a form for each language) in his folder; the settings themselves are saved only by the
    // set-up dialogs of the window. The print has no page: the home page after it, which writes
    // nothing in the user's folder, tells.
    {"report layouts", "users",
     [](DriverSession* session, const std::string&, std::string* list) { return OpenAllCompanies(session, list); },
     [](const std::string& list) {
       return std::vector<std::string>{"usr_data=PRINT2&CHFL=" + list + "&CLPg0=0&SSr=S", "usr_data=HOME"};
     },
     false, true},
};

class FullDiscTest : public ::testing::TestWithParam<Writer> {
 protected:
  void SetUp() override {
    if (!brz::RunsAsSuperUser()) GTEST_SKIP() << "mounting a small tmpfs needs the super-user: the full-disc test is skipped";
    ProgramOptions demo;
    demo.demo = true;
    ASSERT_TRUE(AssembleProgram(program_, demo));
  }
  TestFolder folder_{"full_disc"};
  std::string program_ = folder_ / "program";
};

TEST_P(FullDiscTest, EveryRefusedWriteIsToldAndNoFileIsHalfWritten) {
  const Writer& writer = GetParam();
  const std::string folder = program_ + "/" + writer.folder;
  stdfs::remove_all(folder);
  SmallDisc disc(folder_.path(), folder);
  ASSERT_TRUE(disc.mounted()) << "the tmpfs cannot be mounted on " << folder << ": " << disc.output();
  if (std::string(writer.folder) == "users") {
    for (const char* sub : {"admin", "reg", "temp", "archive"}) stdfs::create_directories(folder + "/" + sub);
  }
  {
    DriverSession session(folder_.path(), program_, writer.reports);
    ASSERT_TRUE(session.running());
    std::string state;
    ASSERT_TRUE(writer.before(&session, folder, &state));
    const std::map<std::string, std::string> before = FolderFiles(folder);
    ASSERT_TRUE(disc.Fill());
    if (writer.records_after_page) {
      const std::vector<std::string> requests = writer.after(state);
      std::map<std::string, std::string> last_before = before;
      std::map<std::string, std::string> last_after = before;
      int told_at = -1;
      for (int n = 0; n < 400 && told_at < 0; ++n) {
        const std::string& request = requests[n % requests.size()];
        std::map<std::string, std::string> now = FolderFiles(folder);
        const std::string page = session.Ask(request);
        ASSERT_FALSE(page.empty()) << request;
        if (page.find(kRefused) != std::string::npos) {
          told_at = n;
          EXPECT_TRUE(last_before == last_after) << "page " << n << " tells, but the record before it was taken";
          EXPECT_NE(page.find(kNoSpace), std::string::npos) << request;
        }
        last_before = std::move(now);
        last_after = FolderFiles(folder);
      }
      ASSERT_GE(told_at, 1) << "no page told of a refused record";
      const std::string again = session.Ask(requests[0]);
      EXPECT_NE(again.find(kRefused), std::string::npos) << again;
    }
    for (const std::string& request : writer.records_after_page ? std::vector<std::string>{} : writer.after(state)) {
      const std::string page = session.Ask(request);
      ASSERT_FALSE(page.empty()) << request;
      // A report's refusal is told by the page after it.
      if (page == kReportRun) continue;
      EXPECT_NE(page.find(kRefused), std::string::npos) << request << "\n" << page;
      EXPECT_NE(page.find(kNoSpace), std::string::npos) << request;
    }
    const std::map<std::string, std::string> after = FolderFiles(folder);
    for (const auto& [name, bytes] : before) {
      auto found = after.find(name);
      if (found == after.end()) {
        ADD_FAILURE() << name << " is gone";
      } else if (found->second != bytes) {
        // A log the disc still took a record into grew by whole lines; nothing else changes.
        const std::string& now = found->second;
        EXPECT_TRUE(now.size() > bytes.size() && now.compare(0, bytes.size(), bytes) == 0 && now.back() == '\n')
            << name << " changed:\n" << bytes << "\n---\n" << now;
      }
    }
    for (const auto& [name, bytes] : after) {
      EXPECT_TRUE(before.count(name) != 0 || bytes == "(folder)") << name << " is new: " << bytes;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDiscTest, ::testing::ValuesIn(kWriters),
                         [](const ::testing::TestParamInfo<Writer>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace brz_test
