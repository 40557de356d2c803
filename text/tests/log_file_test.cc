// Tests of the log file: header and line bytes, rotation, the switch, redirection, bad names, the
// file changed under a writer (also by another process), several processes making, appending to
// and rotating one log, a writer killed, and the calls a line costs.
#include "text/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"

namespace {

// The file's name stands between the opening words and this tail, so an expected header depends on
// the path.
constexpr char kHeaderTail[] = "\r\nO.K.\r\n----------------------------\r\n\r\n";
// The stamp of the time that SetUp fixes, day before month; tests that leave the clock alone can
// expect it on each line.
constexpr char kStamp[] = "05/03/2024 (07:08:09) - ";

// The name is the full path as it was given to Brz_SetLogFile, not the short name inside the test
// folder.
std::string Header(const std::string& name) { return "New log. file created:\r\n" + name + kHeaderTail; }

// Gives each test an empty folder and a standing clock. The log file and the clock are state of
// the whole process, so TearDown resets both; otherwise the next test would start with this one's
// log and time.
class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes that run at the same time out of each
    // other's folders.
    dir_ = ::testing::TempDir() + "brz_log_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Logs left by an earlier run would be rotated and would show up in Names().
    RemoveTree(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
    // The day is the fourth value and the third does not reach the stamp: 2024, 3, 2, 5 is printed
    // as 05/03/2024.
    SystemTime fixed{2024, 3, 2, 5, 7, 8, 9, 0};
    SetFixedSystemTime(&fixed);
  }
  void TearDown() override {
    Brz_SetLogFile(nullptr);
    SetFixedSystemTime(nullptr);
    RemoveTree(dir_);
  }

  // Works from the inside out, since the folder itself is removed only after its entries. A folder
  // that can't be listed ends the call quietly, so it may be called for one that does not exist.
  static void RemoveTree(const std::string& folder) {
    std::vector<brz::fs::FolderEntry> entries;
    if (!brz::fs::ListFolder(folder.c_str(), &entries)) return;
    for (const auto& e : entries) {
      std::string path = brz::fs::JoinPath(folder, e.name);
      if (e.is_folder) {
        RemoveTree(path);
      } else {
        brz::fs::Delete(path.c_str());
      }
    }
    brz::fs::RemoveFolder(folder.c_str());
  }

  std::string Path(const std::string& name) const { return brz::fs::JoinPath(dir_, name); }

  // A failed ASSERT here leaves only this helper, not the test that called it; the test is still
  // marked as failed.
  void Put(const std::string& name, const std::string& bytes) const {
    int fd = brz::fs::Create(Path(name).c_str());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(brz::fs::Write(fd, bytes.data(), bytes.size()), static_cast<int64_t>(bytes.size()));
    brz::fs::Close(fd);
  }

  // The file's bytes, or "<none>" when it does not exist.
  std::string Get(const std::string& name) const {
    int fd = brz::fs::OpenExisting(Path(name).c_str(), true, true);
    if (fd < 0) return "<none>";
    std::string bytes(static_cast<size_t>(brz::fs::Size(fd)), '\0');
    brz::fs::Read(fd, bytes.data(), bytes.size());
    brz::fs::Close(fd);
    return bytes;
  }

  // The names come in the order of the listing, so tests compare their number, or the list when a
  // single name is left.
  std::vector<std::string> Names() const {
    std::vector<brz::fs::FolderEntry> entries;
    brz::fs::ListFolder(dir_.c_str(), &entries);
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    return names;
  }

  std::string dir_;
};

}  // namespace

// An empty and a null text each still make a line, with the stamp and nothing after it.
TEST_F(LogFileTest, NewFileGetsHeaderThenStampedLines) {
  std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  EXPECT_EQ(Get("run.log"), "<none>");  // the first line makes the file
  Brz_WriteToLogFile("hello");
  Brz_WriteToLogFile("");
  Brz_WriteToLogFile(nullptr);
  EXPECT_EQ(Get("run.log"), Header(log) + kStamp + "hello\r\n" + kStamp + "\r\n" + kStamp + "\r\n");
}

TEST_F(LogFileTest, StampsKeepTheirWidthsAndLongLinesStayWhole) {
  const std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  // The widths are minimums: year 987 is padded to 0987, while 12345 takes five digits and is not
  // cut. Second 60 is printed as it stands.
  const struct {
    SystemTime time;
    const char* stamp;
  } cases[] = {
      {{987, 1, 0, 2, 0, 0, 0, 0}, "02/01/0987 (00:00:00) - "},
      {{2024, 12, 0, 31, 23, 59, 60, 999}, "31/12/2024 (23:59:60) - "},
      {{12345, 10, 0, 9, 8, 7, 6, 0}, "09/10/12345 (08:07:06) - "},
  };
  std::string expected = Header(log);
  for (const auto& c : cases) {
    SetFixedSystemTime(&c.time);
    Brz_WriteToLogFile("t");
    expected += std::string(c.stamp) + "t\r\n";
  }
  // Lines longer than any buffer of the writer.
  for (size_t length : {469u, 470u, 471u, 5000u}) {
    const std::string text(length, 'y');
    Brz_WriteToLogFile(text.c_str());
    // The clock still shows the last case's time, hence its stamp on these lines.
    expected += std::string(cases[2].stamp) + text + "\r\n";
  }
  EXPECT_EQ(Get("run.log"), expected);
}

// A text from outside cannot end its line or forge the next one: its control characters (CR, LF,
// TAB, ESC, DEL, ...) are written as \xNN, and every other byte as it is.
TEST_F(LogFileTest, ControlCharactersAreWrittenEscapedSoALineStaysOneLine) {
  const std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  Brz_WriteToLogFile("SearchText=x\r\n01/01/2000 (00:00:00) - forged\tline\x1b[2J\x7f \xd0\x9a\\x41");
  // Each line feed becomes four characters, so this text of 600 grows to 2400 in the log.
  const std::string text(600, '\n');
  Brz_WriteToLogFile(text.c_str());
  std::string escaped;
  for (size_t i = 0; i < text.size(); ++i) escaped += "\\x0a";
  EXPECT_EQ(Get("run.log"), Header(log) + kStamp +
                                "SearchText=x\\x0d\\x0a01/01/2000 (00:00:00) - forged\\x09line\\x1b[2J\\x7f \xd0\x9a\\x41\r\n" +
                                kStamp + escaped + "\r\n");
}

TEST_F(LogFileTest, ExistingFileIsAppendedWithoutHeader) {
  std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  // The file is put in place after Brz_SetLogFile, because that call would have moved it away as
  // an older log.
  Put("run.log", "earlier\r\n");
  Brz_WriteToLogFile("more");
  EXPECT_EQ(Get("run.log"), std::string("earlier\r\n") + kStamp + "more\r\n");
}

TEST_F(LogFileTest, NothingIsWrittenWithoutLogFileOrWithSwitchOff) {
  Brz_SetLogFile(nullptr);
  Brz_WriteToLogFile("lost");
  EXPECT_TRUE(Names().empty());

  std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  // The switch gives back the value it was set to, and 7 turns logging on as well as 1 does. A
  // line written while it is off is dropped, not kept for later.
  EXPECT_EQ(Brz_SetLogFileON(0), 0);
  Brz_WriteToLogFile("off");
  EXPECT_EQ(Get("run.log"), "<none>");
  EXPECT_EQ(Brz_SetLogFileON(7), 7);
  Brz_WriteToLogFile("on");
  EXPECT_EQ(Get("run.log"), Header(log) + kStamp + "on\r\n");
}

// Setting the log shifts each file one number up: L0 goes to .lo1, L1 to .lo2, L2 to .lo3 and L3
// to .lo4, and L4, the oldest, is dropped.
TEST_F(LogFileTest, SettingTheLogKeepsFourPreviousLogs) {
  Put("run.log", "L0");
  for (int n = 1; n <= 4; ++n) Put("run.lo" + std::to_string(n), "L" + std::to_string(n));
  std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  EXPECT_EQ(Get("run.log"), "<none>");
  EXPECT_EQ(Get("run.lo1"), "L0");
  EXPECT_EQ(Get("run.lo2"), "L1");
  EXPECT_EQ(Get("run.lo3"), "L2");
  EXPECT_EQ(Get("run.lo4"), "L3");
  Brz_WriteToLogFile("x");
  EXPECT_EQ(Get("run.log"), Header(log) + kStamp + "x\r\n");

  Brz_SetLogFile(log.c_str());  // with gaps: only what exists moves
  EXPECT_EQ(Get("run.lo1"), Header(log) + kStamp + "x\r\n");
  EXPECT_EQ(Get("run.lo2"), "L0");
  EXPECT_EQ(Get("run.lo4"), "L2");
  // The four older logs are all there is: run.log was moved away and no line has made a new one.
  EXPECT_EQ(Names().size(), 4u);

  // The oldest goes also when there is no third log to take its place.
  for (const char* name : {"run.lo1", "run.lo2", "run.lo3"}) brz::fs::Delete(Path(name).c_str());
  Put("run.log", "N0");
  Brz_SetLogFile(log.c_str());
  EXPECT_EQ(Get("run.lo4"), "<none>");
  EXPECT_EQ(Get("run.lo1"), "N0");
  EXPECT_EQ(Names(), std::vector<std::string>{"run.lo1"});
}

// The extension is looked for after the last slash, and a dot that opens the name does not start
// one: a.b.log becomes a.b.lo1, but .hidden becomes .hidden.lo1.
TEST_F(LogFileTest, RotatedNamesCutOnlyTheLastComponentsExtension) {
  ASSERT_TRUE(brz::fs::MakeFolder(Path(".brz").c_str()));
  struct Case {
    const char* log;
    const char* first_older;
  } cases[] = {
      {"runlog", "runlog.lo1"},
      {"a.b.log", "a.b.lo1"},
      {".brz/run", ".brz/run.lo1"},  // the dot of a folder is not an extension
      {".hidden", ".hidden.lo1"},
  };
  for (const Case& c : cases) {
    Put(c.log, "old");
    Brz_SetLogFile(Path(c.log).c_str());
    EXPECT_EQ(Get(c.first_older), "old") << c.log;
    EXPECT_EQ(Get(c.log), "<none>") << c.log;
  }
  // This name would appear if .brz/run were cut at its folder's dot or .hidden at its first
  // character.
  EXPECT_EQ(Get(".lo1"), "<none>");
}

TEST_F(LogFileTest, NullEmptyAndTooLongNamesTurnLoggingOffAndMoveNothing) {
  std::string log = Path("run.log");
  Put("run.log", "L0");
  Brz_SetLogFile(log.c_str());
  // The call above moved the first file to run.lo1. With a second one in place, a rotation or a
  // line by any of the bad names would change one of the two.
  Put("run.log", "L0");
  // The folder, the slash and the filler add up to 262 characters whatever the folder's length.
  std::string too_long = dir_ + "/" + std::string(261 - dir_.size(), 'n');
  ASSERT_EQ(too_long.size(), 262u);
  const char* names[] = {nullptr, "", too_long.c_str()};
  for (const char* name : names) {
    Brz_SetLogFile(name);
    // This line would land in run.log if a refused name left the earlier log set.
    Brz_WriteToLogFile("lost");
    EXPECT_EQ(Get("run.log"), "L0");
    EXPECT_EQ(Get("run.lo1"), "L0");
    EXPECT_EQ(Names().size(), 2u);
  }
}

// Brz_NewLogFile keeps the current log in mind and Brz_RestoreLogFile returns to it. The main log
// gets notes of both steps, and the module's log gets its closing notes before it is left. The
// empty texts between the notes are lines of their own, each with a stamp.
TEST_F(LogFileTest, RedirectionNotesBothWaysInBothLogs) {
  std::string main_log = Path("main.log");
  std::string module_log = Path("module.log");
  Brz_SetLogFile(main_log.c_str());
  Brz_WriteToLogFile("before");
  // Both sides are pointers, so this compares addresses: the call returns the very pointer it was
  // given.
  EXPECT_EQ(Brz_NewLogFile(module_log.c_str()), module_log.c_str());
  Brz_WriteToLogFile("inside");
  Brz_RestoreLogFile();
  Brz_WriteToLogFile("after");
  std::string s = kStamp;
  EXPECT_EQ(Get("main.log"), Header(main_log) + s + "before\r\n" + s + "\r\n" + s + "log file redirected to:\r\n" +
                                 s + "\r\n" + s + module_log + "\r\n" + s + module_log + "\r\n" + s + "\r\n" + s +
                                 "log file restored...\r\n" + s + "\r\n" + s + "after\r\n");
  EXPECT_EQ(Get("module.log"), Header(module_log) + s + "inside\r\n" + s + "\r\n" + s + "log file off!\r\n" + s +
                                   "GO BACK to saved log file!\r\n");
}

// The result tells whether a file was deleted: it is 0 with no log set, and 0 again once the file
// is gone, although its name is still set.
TEST_F(LogFileTest, KillDeletesTheCurrentLog) {
  Brz_SetLogFile(nullptr);
  EXPECT_EQ(Brz_KillLogFile(), 0);
  Brz_SetLogFile(Path("run.log").c_str());
  Brz_WriteToLogFile("x");
  EXPECT_NE(Brz_KillLogFile(), 0);
  EXPECT_EQ(Get("run.log"), "<none>");
  EXPECT_EQ(Brz_KillLogFile(), 0);
}

TEST_F(LogFileTest, UnwritableLogLosesTheLineQuietly) {
  // The folder "missing" is not made for the log, so the line has nowhere to go and no error
  // reaches the caller.
  Brz_SetLogFile(Path("missing/run.log").c_str());
  Brz_WriteToLogFile("lost");
  EXPECT_TRUE(Names().empty());
}

TEST_F(LogFileTest, CurrentDateAndTimeIsTheUtcClock) {
  uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  Brz_GetCurDateAndTime(&year, &month, &day, &hour, &minute, &second);
  EXPECT_EQ(std::vector<int>({year, month, day, hour, minute, second}), std::vector<int>({2024, 3, 5, 7, 8, 9}));
  // Null pointers are skipped, so a caller can ask for just the parts it needs.
  Brz_GetCurDateAndTime(nullptr, nullptr, &day, nullptr, nullptr, nullptr);
  EXPECT_EQ(day, 5);
}

// The changes are made past the log's own functions, so the writer has to find out by itself that
// the name no longer leads to the file it wrote to.
TEST_F(LogFileTest, ALogDeletedOrRenamedUnderTheWriterStartsAgainUnderItsName) {
  const std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  Brz_WriteToLogFile("one");
  Brz_WriteToLogFile("two");
  // Another process rotates the log away, then one deletes it: each next line makes a new file
  // of the name, and the file moved away gets nothing more.
  ASSERT_TRUE(brz::fs::Rename(log.c_str(), Path("run.lo1").c_str()));
  Brz_WriteToLogFile("three");
  EXPECT_EQ(Get("run.lo1"), Header(log) + kStamp + "one\r\n" + kStamp + "two\r\n");
  EXPECT_EQ(Get("run.log"), Header(log) + kStamp + "three\r\n");
  ASSERT_TRUE(brz::fs::Delete(log.c_str()));
  Brz_WriteToLogFile("four");
  Brz_WriteToLogFile("five");
  EXPECT_EQ(Get("run.log"), Header(log) + kStamp + "four\r\n" + kStamp + "five\r\n");
  // Another file put in its place is appended to, not the one written before.
  ASSERT_TRUE(brz::fs::Delete(log.c_str()));
  Put("run.log", "other\r\n");
  Brz_WriteToLogFile("six");
  // The file was already there, so it gets no header.
  EXPECT_EQ(Get("run.log"), std::string("other\r\n") + kStamp + "six\r\n");
}

TEST_F(LogFileTest, LinesOfSeveralProcessesStayWhole) {
  const std::string log = Path("run.log");
  Brz_SetLogFile(log.c_str());
  // This makes the file and its header before the fork, so the children start on a log that exists
  // and only the appending is tried here.
  Brz_WriteToLogFile("parent");
  constexpr int kWriters = 4;
  constexpr int kLines = 300;
  const std::string body(200, 'x');
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < kLines; ++i) Brz_WriteToLogFile((std::to_string(w) + ":" + body).c_str());
      // _exit ends the child on the spot. Returning would run the rest of the test and TearDown in
      // the child too, and remove the folder under the others.
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string bytes = Get("run.log");
  const std::string head = Header(log) + kStamp + "parent\r\n";
  ASSERT_EQ(bytes.substr(0, head.size()), head);
  std::vector<int> lines(kWriters, 0);
  size_t at = head.size();
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = bytes.substr(at, end - at);
    // 24 characters of stamp, 2 of writer and colon and 200 of body make 226. A torn or mixed line
    // fails here, before its first character is taken for a writer's number.
    ASSERT_EQ(line.size(), std::string(kStamp).size() + 2 + body.size()) << line;
    const int writer = line[std::string(kStamp).size()] - '0';
    ASSERT_TRUE(writer >= 0 && writer < kWriters) << line;
    EXPECT_EQ(line, kStamp + std::to_string(writer) + ":" + body);
    ++lines[static_cast<size_t>(writer)];
    at = end + 2;
  }
  // Exactly 300 lines from each writer means that none was lost and none written twice.
  EXPECT_EQ(lines, std::vector<int>(kWriters, kLines));
}

TEST_F(LogFileTest, ProcessesMakingTheLogAtOnceGiveOneHeaderAndLoseNoLine) {
  constexpr int kWriters = 6;
  constexpr int kLines = 20;
  for (int round = 0; round < 10; ++round) {
    const std::string name = "run" + std::to_string(round) + ".log";
    const std::string log = Path(name);
    // Only the name is set and no line is written, so the file does not exist when the children
    // start.
    Brz_SetLogFile(log.c_str());
    // The writers wait on a pipe, so that they all start at once on a log that does not exist.
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        // A child that kept its own copy of the write end would never see the pipe close, and its
        // read would wait for ever.
        close(start[1]);
        char go;
        // Nothing is ever sent: the start signal is the end of the pipe, which read reports as 0.
        // Another result is a fault.
        if (read(start[0], &go, 1) != 0) _exit(2);
        for (int i = 0; i < kLines; ++i) Brz_WriteToLogFile((std::to_string(w) + ":" + std::to_string(i)).c_str());
        _exit(0);
      }
      children.push_back(pid);
    }
    close(start[0]);
    // With this copy and the children's own closed, no write end is left and the waiting reads all
    // return.
    close(start[1]);
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string bytes = Get(name);
    ASSERT_EQ(bytes.substr(0, Header(log).size()), Header(log)) << name;
    // The search starts at 1 to pass over the header at the start of the file.
    EXPECT_EQ(bytes.find("New log.", 1), std::string::npos) << name << ": a second header";
    // Each writer's lines, in its order.
    std::vector<std::vector<std::string>> lines(kWriters);
    size_t at = Header(log).size();
    while (at < bytes.size()) {
      const size_t end = bytes.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << name;
      const std::string line = bytes.substr(at, end - at);
      const size_t colon = line.find(':', std::string(kStamp).size());
      ASSERT_EQ(line.substr(0, std::string(kStamp).size()), kStamp) << line;
      ASSERT_NE(colon, std::string::npos) << line;
      // stoi stops at the colon, so "3:17" gives writer 3.
      const int writer = std::stoi(line.substr(std::string(kStamp).size()));
      ASSERT_TRUE(writer >= 0 && writer < kWriters) << line;
      lines[static_cast<size_t>(writer)].push_back(line.substr(colon + 1));
      at = end + 2;
    }
    std::vector<std::string> all(kLines);
    for (int i = 0; i < kLines; ++i) all[static_cast<size_t>(i)] = std::to_string(i);
    // The writers may mix in any way, but each one's own lines must all be there, in the order it
    // wrote them.
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(lines[static_cast<size_t>(w)], all) << name << ", writer " << w;
  }
}

TEST_F(LogFileTest, ALogRotatedOrDeletedByAnotherProcessIsFollowed) {
  const std::string log = Path("run.log");
  const std::string s = kStamp;
  const struct {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and get the name as an argument.
    // They run in the child.
    void (*other)(const char* log);
    std::string log_bytes;
    std::string older_bytes;
  } cases[] = {
      {"rotated",
       [](const char* name) {
         // Setting the same name again in the child moves the file with "one" to run.lo1. The
         // parent's next line must then follow the child's in the new file.
         Brz_SetLogFile(name);
         Brz_WriteToLogFile("other");
       },
       Header(log) + s + "other\r\n" + s + "two\r\n", Header(log) + s + "one\r\n"},
      {"deleted", [](const char*) { Brz_KillLogFile(); }, Header(log) + s + "two\r\n", "<none>"},
  };
  for (const auto& c : cases) {
    Brz_SetLogFile(nullptr);
    RemoveTree(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
    Brz_SetLogFile(log.c_str());
    Brz_WriteToLogFile("one");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      c.other(log.c_str());
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    Brz_WriteToLogFile("two");
    EXPECT_EQ(Get("run.log"), c.log_bytes) << c.what;
    EXPECT_EQ(Get("run.lo1"), c.older_bytes) << c.what;
  }
}

namespace {

// The watches this process holds: its open inotify handles.
int OpenWatches() {
  int watches = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unread;
    // Linux shows an inotify descriptor under this link name. The error codes keep a descriptor
    // that is gone by now, or a system without /proc, from throwing; such entries are just not
    // counted.
    if (std::filesystem::read_symlink(entry.path(), unread).string() == "anon_inode:inotify") ++watches;
  }
  return watches;
}

}  // namespace

TEST_F(LogFileTest, WithoutTheWatchNoWatchIsHeldAndTheFileOpenedFirstKeepsTheLines) {
  const std::string log = Path("run.log");
  const std::string s = kStamp;
  for (bool watched : {true, false}) {
    Brz_SetLogFile(nullptr);
    RemoveTree(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
    // Counted with logging off, so a difference later comes from this log alone.
    const int before = OpenWatches();
    // The choice is made before the log is set and its file opened.
    Brz_SetLogWatch(watched ? 1 : 0);
    Brz_SetLogFile(log.c_str());
    Brz_WriteToLogFile("one");
    // Ending a watch makes the process wait for the kernel: without the watch there is none to end.
    if (watched) {
      EXPECT_GT(OpenWatches(), before);
    } else {
      EXPECT_EQ(OpenWatches(), before);
    }
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      Brz_SetLogFile(log.c_str());
      Brz_WriteToLogFile("other");
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    Brz_WriteToLogFile("two");
    // Watched, the writer follows the name to the new log; without the watch the process's lines
    // stay together in the file it opened, now rotated away.
    if (watched) {
      EXPECT_EQ(Get("run.log"), Header(log) + s + "other\r\n" + s + "two\r\n");
      EXPECT_EQ(Get("run.lo1"), Header(log) + s + "one\r\n");
    } else {
      EXPECT_EQ(Get("run.log"), Header(log) + s + "other\r\n");
      EXPECT_EQ(Get("run.lo1"), Header(log) + s + "one\r\n" + s + "two\r\n");
    }
  }
  // The switch holds for the whole process, and other tests here need the log to follow its name.
  Brz_SetLogWatch(1);
}

namespace {

// Counts the calls through the file table that the log makes.
struct CallCount {
  // The table holds plain function pointers, which can't carry captures, so the counters and the
  // saved table have to be static.
  static inline brz::fs::SysCalls real;
  static inline int open = 0, stat = 0, lock = 0, seek = 0, write = 0, other = 0;
  // The real table is saved before it is replaced. Each Start needs its Stop: a second Start would
  // save the counting functions as the real ones, and they would then call themselves without end.
  static void Start() {
    real = brz::fs::Calls();
    open = stat = lock = seek = write = other = 0;
    brz::fs::SysCalls& calls = brz::fs::Calls();
    // The comma counts the call first and then returns the real call's result, so the log sees no
    // difference.
    calls.open = [](const char* p, int how) { return ++open, real.open(p, how); };
    calls.stat = [](const char* p, brz::fs::FileStat* st) { return ++stat, real.stat(p, st); };
    calls.lstat = [](const char* p, brz::fs::FileStat* st) { return ++stat, real.lstat(p, st); };
    calls.fstat = [](int fd, brz::fs::FileStat* st) { return ++stat, real.fstat(fd, st); };
    calls.lock = [](int fd, int how) { return ++lock, real.lock(fd, how); };
    calls.seek = [](int fd, int64_t at, int from) { return ++seek, real.seek(fd, at, from); };
    calls.write = [](int fd, const void* b, size_t n) { return ++write, real.write(fd, b, n); };
    calls.read = [](int fd, void* b, size_t n) { return ++other, real.read(fd, b, n); };
    calls.close = [](int fd) { return ++other, real.close(fd); };
    calls.truncate = [](int fd, int64_t n) { return ++other, real.truncate(fd, n); };
  }
  // Only the table is put back. The counters keep their values, so tests read them after this.
  static void Stop() { brz::fs::Calls() = real; }
};

}  // namespace

TEST_F(LogFileTest, ALineCostsOneWriteOnceTheLogIsOpen) {
  const std::string log = Path("run.log");
  // A new log and one found by its name.
  for (bool made : {true, false}) {
    Brz_SetLogFile(log.c_str());
    if (!made) Put("run.log", "earlier\r\n");
    // The first line opens or makes the file and bears those costs, so it is written before the
    // counting starts.
    Brz_WriteToLogFile("first");
    CallCount::Start();
    for (int i = 0; i < 640; ++i) Brz_WriteToLogFile("steady");
    CallCount::Stop();
    EXPECT_EQ(CallCount::write, 640) << made;
    // At most one look in 64 lines: 640 / 64 + 1 allows 11 seeks.
    EXPECT_LE(CallCount::seek, 640 / 64 + 1) << made << ": the size limit's look at the end";
    EXPECT_EQ(CallCount::lock + CallCount::open + CallCount::stat + CallCount::other, 0) << made;
  }
  // Only the second round's file is compared here, the one that began with "earlier"; the first
  // round's was rotated away when the log was set again.
  std::string expected = std::string("earlier\r\n") + kStamp + "first\r\n";
  for (int i = 0; i < 640; ++i) expected += std::string(kStamp) + "steady\r\n";
  EXPECT_EQ(Get("run.log"), expected);
}

namespace {

// A file grown near the size limit (left sparse), from its first line or under the kept descriptor.
class LogFileLimitTest : public LogFileTest {
 protected:
  int64_t SizeOf(const std::string& name) const {
    const int fd = brz::fs::OpenExisting(Path(name).c_str(), true, true);
    if (fd < 0) return -1;
    const int64_t size = brz::fs::Size(fd);
    brz::fs::Close(fd);
    return size;
  }
  // Truncating to a larger size lengthens the file without writing its bytes, so a size near the
  // limit costs little time and space.
  void GrowTo(const std::string& name, int64_t size) const {
    const int fd = brz::fs::OpenExisting(Path(name).c_str(), false, true);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(brz::fs::Truncate(fd, size));
    brz::fs::Close(fd);
  }
  // 24 characters of stamp, one letter and two line-end bytes: 27.
  static constexpr int64_t kLine = sizeof(kStamp) - 1 + 1 + 2;  // the stamp, one letter, CR LF
};

TEST_F(LogFileLimitTest, ALineThatWouldPassTheLimitIsLost) {
  Brz_SetLogFile(Path("run.log").c_str());
  Put("big.log", "");
  // Leaves room for one line of 27 bytes and 5 more. The first line fits; the second would pass
  // the limit and is dropped whole, not cut to the 5 bytes.
  GrowTo("big.log", brz::fs::kMaxFileSize - kLine - 5);
  // Brz_NewLogFile is used because it keeps an existing file in place, where Brz_SetLogFile would
  // rotate it away.
  Brz_NewLogFile(Path("big.log").c_str());
  Brz_WriteToLogFile("a");
  EXPECT_EQ(SizeOf("big.log"), brz::fs::kMaxFileSize - 5);
  Brz_WriteToLogFile("b");
  EXPECT_EQ(SizeOf("big.log"), brz::fs::kMaxFileSize - 5);
}

TEST_F(LogFileLimitTest, AFileGrownByAnotherHandleStopsTheLinesSoon) {
  Brz_SetLogFile(Path("run.log").c_str());
  Brz_WriteToLogFile("a");
  const int64_t grown = brz::fs::kMaxFileSize - 40 * kLine;
  // Room for 40 lines is left and 100 are tried. The size is not looked at for every line, so the
  // test does not ask for an exact stopping point, only that some lines went in and the limit was
  // kept.
  GrowTo("run.log", grown);
  for (int i = 0; i < 100; ++i) Brz_WriteToLogFile("b");
  const int64_t size = SizeOf("run.log");
  EXPECT_LE(size, brz::fs::kMaxFileSize);
  EXPECT_GT(size, grown);
  for (int i = 0; i < 100; ++i) Brz_WriteToLogFile("c");
  // Once the lines have stopped they stay stopped: another hundred add nothing.
  EXPECT_EQ(SizeOf("run.log"), size);
}

}  // namespace

namespace {

// The texts of a log's lines; a fault when the log does not start with its one header or a line
// is not whole (stamp, text, CR LF). A log that does not exist has no lines.
std::vector<std::string> Texts(const std::string& bytes, const std::string& log, const std::string& name) {
  std::vector<std::string> texts;
  if (bytes == "<none>") return texts;
  const std::string header = Header(log);
  if (bytes.compare(0, header.size(), header) != 0 || bytes.find("New log.", 1) != std::string::npos) {
    // ADD_FAILURE marks the test as failed but does not leave the function, so the return below is
    // needed.
    ADD_FAILURE() << name << ": not one header at the start";
    return texts;
  }
  const std::string stamp = kStamp;
  size_t at = header.size();
  while (at < bytes.size()) {
    const size_t end = bytes.find("\r\n", at);
    // A line without an end, or one that does not begin with the stamp, ends the reading; the
    // lines found up to there are still returned.
    if (end == std::string::npos || bytes.compare(at, stamp.size(), stamp) != 0) {
      ADD_FAILURE() << name << ": a broken line at byte " << at;
      break;
    }
    texts.push_back(bytes.substr(at + stamp.size(), end - at - stamp.size()));
    at = end + 2;
  }
  return texts;
}

}  // namespace

TEST_F(LogFileTest, AfterManyRunsTheLastFourStayNewestFirst) {
  const std::string log = Path("run.log");
  for (int run = 1; run <= 7; ++run) {
    Brz_SetLogFile(log.c_str());
    Brz_WriteToLogFile(("run " + std::to_string(run)).c_str());
  }
  // The eighth setting moves the seventh run's log away too, so run.lo1 holds run 7 and run.lo4
  // holds run 4, which is 8 - n. Runs 1 to 3 have been dropped.
  Brz_SetLogFile(log.c_str());
  EXPECT_EQ(Get("run.log"), "<none>");
  for (int n = 1; n <= 4; ++n) {
    const std::string name = "run.lo" + std::to_string(n);
    EXPECT_EQ(Texts(Get(name), log, name), std::vector<std::string>{"run " + std::to_string(8 - n)}) << name;
  }
  EXPECT_EQ(Names().size(), 4u);
}

// Processes append to the log while another rotates it three times. Every line stays whole, each
// file has one header and a writer's lines run on from each file into the next newer one; watched,
// a line written after the last rotation is in the log of the name (without the watch a writer
// keeps to the file it opened).
TEST_F(LogFileTest, WritersKeepEveryLineWholeWhileAnotherProcessRotates) {
  const std::string log = Path("run.log");
  constexpr int kWriters = 4;
  for (bool watched : {true, false}) {
    Brz_SetLogFile(nullptr);
    RemoveTree(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
    Brz_SetLogWatch(watched ? 1 : 0);
    Brz_SetLogFile(log.c_str());
    Brz_WriteToLogFile("parent");
    // The rotator's end of the pipe closes when it is done; the writers see it and stop.
    int done[2];
    ASSERT_EQ(pipe(done), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(done[1]);
        // With a non-blocking read a writer can ask before each line: -1 while the rotator still
        // holds its end, 0 once it has gone.
        fcntl(done[0], F_SETFL, O_NONBLOCK);
        // The bound ends a writer that never sees the pipe close, and exit code 3 then fails the
        // test.
        for (int i = 0; i < 1000000; ++i) {
          char byte;
          if (read(done[0], &byte, 1) == 0) {
            Brz_WriteToLogFile((std::to_string(w) + ":last").c_str());
            _exit(0);
          }
          Brz_WriteToLogFile((std::to_string(w) + ":" + std::to_string(i)).c_str());
          // A pause a line, so that a rotator kept waiting by a busy machine finds the files small.
          usleep(20);
        }
        _exit(3);
      }
      children.push_back(pid);
    }
    const pid_t rotator = fork();
    ASSERT_GE(rotator, 0);
    if (rotator == 0) {
      close(done[0]);
      for (int k = 1; k <= 3; ++k) {
        usleep(3000);
        Brz_SetLogFile(log.c_str());
        Brz_WriteToLogFile(("rotated " + std::to_string(k)).c_str());
      }
      // Gives the writers time to add lines after the last rotation before the closing pipe tells
      // them to stop.
      usleep(3000);
      _exit(0);
    }
    children.push_back(rotator);
    close(done[0]);
    // The parent's copy has to go as well, or the writers would wait for an end that never comes.
    close(done[1]);
    for (pid_t pid : children) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << watched;
    }
    // Three rotations move the first file only as far as run.lo3.
    EXPECT_EQ(Get("run.lo4"), "<none>") << watched;
    // Oldest first: the first line of each file and each writer's lines in turn.
    const char* names[] = {"run.lo3", "run.lo2", "run.lo1", "run.log"};
    const char* first[] = {"parent", "rotated 1", "rotated 2", "rotated 3"};
    std::vector<std::vector<std::string>> lines(kWriters);
    std::vector<std::string> last_in_log;
    for (int f = 0; f < 4; ++f) {
      const std::vector<std::string> texts = Texts(Get(names[f]), log, names[f]);
      bool has_first = false;
      for (const std::string& text : texts) {
        // The marker may stand anywhere in its file, since a writer can get a line in between the
        // rotation and the rotator's own line.
        if (text == first[f]) {
          has_first = true;
          continue;
        }
        const size_t colon = text.find(':');
        ASSERT_TRUE(colon == 1 && text[0] >= '0' && text[0] < '0' + kWriters) << names[f] << ": " << text;
        lines[static_cast<size_t>(text[0] - '0')].push_back(text.substr(2));
        if (f == 3 && text.substr(2) == "last") last_in_log.push_back(text);
      }
      EXPECT_TRUE(has_first) << names[f] << " lacks " << first[f] << ", " << watched;
    }
    for (int w = 0; w < kWriters; ++w) {
      const std::vector<std::string>& got = lines[static_cast<size_t>(w)];
      ASSERT_FALSE(got.empty()) << w;
      std::vector<std::string> expected;
      // Read over the four files from oldest to newest, a writer's numbers must run 0, 1, 2 and so
      // on without a gap, and close with "last".
      for (size_t i = 0; i + 1 < got.size(); ++i) expected.push_back(std::to_string(i));
      expected.push_back("last");
      EXPECT_EQ(got, expected) << "writer " << w << ", " << watched;
    }
    if (watched) {
      EXPECT_EQ(last_in_log.size(), static_cast<size_t>(kWriters));
    }
  }
  Brz_SetLogWatch(1);
}

// A process killed while it writes keeps in the log every line it had written, each whole.
TEST_F(LogFileTest, AKilledWriterLeavesEveryLineItWrote) {
  const std::string log = Path("run.log");
  for (bool watched : {true, false}) {
    Brz_SetLogFile(nullptr);
    RemoveTree(dir_);
    ASSERT_TRUE(brz::fs::MakeFolder(dir_.c_str()));
    int written[2];
    ASSERT_EQ(pipe(written), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(written[0]);
      // Set in the child, so the parent's own switch stays as it was.
      Brz_SetLogWatch(watched ? 1 : 0);
      Brz_SetLogFile(log.c_str());
      for (int i = 0;; ++i) {
        Brz_WriteToLogFile(("line " + std::to_string(i)).c_str());
        // The number is reported only after its line was written, so every number the parent reads
        // stands for a line that must be in the log.
        if (write(written[1], &i, sizeof i) != sizeof i) _exit(3);
      }
    }
    // Without this copy open, a child that ends early makes the read below return 0 and fail, not
    // wait for ever.
    close(written[1]);
    int told = -1;
    for (int i = 0; i < 300; ++i) ASSERT_EQ(read(written[0], &told, sizeof told), static_cast<ssize_t>(sizeof told));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(written[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << watched;
    const std::vector<std::string> texts = Texts(Get("run.log"), log, "run.log");
    // The last number read is 299, so at least 300 lines must be there. There may be more, as the
    // child went on until the signal.
    ASSERT_GT(texts.size(), static_cast<size_t>(told)) << watched;
    for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(texts[i], "line " + std::to_string(i)) << watched;
  }
}

TEST_F(LogFileTest, AGroupsLinesGoInOneWriteAsTheLastOpenGroupEnds) {
  const std::string log = Path("run.log");
  // A new log (made with its header by the group's write) and one found by its name.
  for (bool made : {true, false}) {
    Brz_SetLogFile(log.c_str());
    if (!made) Put("run.log", "earlier\r\n");
    CallCount::Start();
    {
      // The group ends with its scope, and groups nest: the inner end writes nothing, and all
      // three lines go out when the outer one closes.
      LogLineGroup outer;
      Brz_WriteToLogFile("one");
      {
        LogLineGroup inner;
        Brz_WriteToLogFile("two\n");
      }
      EXPECT_EQ(CallCount::write, 0) << made << ": held while the outer group is open";
      Brz_WriteToLogFile(nullptr);
    }
    CallCount::Stop();
    // One write in both rounds: for a new log the header goes out together with the lines.
    EXPECT_EQ(CallCount::write, 1) << made;
    Brz_WriteToLogFile("after");
    // Were this end counted below zero, the next line might be held or lost; "last" shows that it
    // still goes straight to the file.
    Brz_EndLogLines();  // an end without a begin holds nothing
    Brz_WriteToLogFile("last");
    const std::string lines = std::string(kStamp) + "one\r\n" + kStamp + "two\\x0a\r\n" + kStamp + "\r\n" + kStamp +
                              "after\r\n" + kStamp + "last\r\n";
    EXPECT_EQ(Get("run.log"), (made ? Header(log) : std::string("earlier\r\n")) + lines) << made;
  }
}

TEST_F(LogFileTest, HeldLinesGoToTheLogTheyWereWrittenForBeforeItChanges) {
  const std::string log = Path("run.log");
  const std::string other = Path("other.log");
  // A redirection and its return.
  Brz_SetLogFile(log.c_str());
  {
    LogLineGroup lines;
    Brz_WriteToLogFile("before");
    // "before" is still held here and belongs to run.log, so it has to be written there before the
    // redirection note.
    Brz_NewLogFile(other.c_str());
    Brz_WriteToLogFile("redirected");
    Brz_RestoreLogFile();
    Brz_WriteToLogFile("back");
  }
  const std::string main_log = Get("run.log");
  EXPECT_LT(main_log.find("before"), main_log.find("log file redirected to:"));
  EXPECT_LT(main_log.find("log file restored..."), main_log.find("back"));
  // The line end in the search keeps the note "log file redirected to:" from matching.
  EXPECT_EQ(main_log.find("redirected\r\n"), std::string::npos);
  const std::string other_log = Get("other.log");
  EXPECT_LT(other_log.find("redirected\r\n"), other_log.find("log file off!"));
  // The switch turned off and on, a new log set and the log deleted, each with lines held.
  {
    LogLineGroup lines;
    Brz_WriteToLogFile("kept before off");
    Brz_SetLogFileON(0);
    Brz_WriteToLogFile("lost while off");
    Brz_SetLogFileON(1);
    Brz_WriteToLogFile("kept before the next log");
    // run.log is left with this call, so the line held for it is written first. The other.log of
    // the first part is moved to an older name.
    Brz_SetLogFile(other.c_str());
    Brz_WriteToLogFile("in the next log");
    // The result 1 shows that the held line was written first: other.log had just been rotated
    // away, so without that write there would be no file to delete.
    EXPECT_EQ(Brz_KillLogFile(), 1);
    Brz_WriteToLogFile("in a new file");
  }
  const std::string last = Get("run.log");
  EXPECT_NE(last.find("kept before off"), std::string::npos);
  EXPECT_NE(last.find("kept before the next log"), std::string::npos);
  EXPECT_EQ(last.find("lost while off"), std::string::npos);
  // The line held for the deleted log went with it, before the kill.
  EXPECT_EQ(Get("other.log"), Header(other) + kStamp + "in a new file\r\n");
}
