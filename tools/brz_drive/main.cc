// brz_drive: the headless driver of the engine.
//
//   brz_drive [--drive=fixed|cdrom|ram|remote|unknown] [--start-request TEXT] [--cat] [--reports]
//             PROGRAM_FOLDER [REQUEST ...]
//   brz_drive --check-database FOLDER
//
// Starts the engine on the program folder, answers each request (URL-encoded fields; "-" reads
// one request a line from standard input) and prints the path of the first page and of each
// answer, one a line; with --cat it writes the bytes of the last page instead. Then it stops the
// engine. --drive makes the program folder count as that kind of drive (default: as the system
// reports it). --reports takes print and export requests (PRINT2, EXPORT2) as the window does and
// runs them with the choices of the user's "reporter.ini" (site/headless_reports.h); their answer
// line is "report". Exits 1, with the reason on standard error, when the engine cannot start or a
// request gets no answer; 2 on a usage error. What the engine itself prints on standard output
// goes into the log. --check-database checks every file of an edition instead, without the engine
// (tools/brz_drive/check_database.h).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/after_answer.h"
#include "platform/output_detour.h"
#include "platform/removed_files.h"
#include "engine/decod_input.h"
#include "site/brz9_2007_main.h"
#include "site/engine_front.h"
#include "site/headless_reports.h"
#include "tools/brz_drive/check_database.h"
#include "tools/stray_output.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: brz_drive [--drive=fixed|cdrom|ram|remote|unknown] [--start-request TEXT] "
               "[--cat] [--reports] PROGRAM_FOLDER [REQUEST ...]\n"
               "       brz_drive --check-database FOLDER\n"
               "  REQUEST \"-\" reads one request a line from standard input\n");
  return 2;
}

bool parse_drive(const char* name, brz::DriveKind* kind) {
  static const struct {
    const char* name;
    brz::DriveKind kind;
  } kKinds[] = {{"fixed", brz::DriveKind::kFixed},     {"cdrom", brz::DriveKind::kCdRom},
                {"ram", brz::DriveKind::kRamDisk},     {"remote", brz::DriveKind::kRemote},
                {"unknown", brz::DriveKind::kUnknown}};
  for (const auto& k : kKinds) {
    if (std::strcmp(name, k.name) == 0) {
      *kind = k.kind;
      return true;
    }
  }
  return false;
}

// The folder as an absolute path without a trailing '/'.
std::string absolute_folder(const std::string& folder) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(folder, error).lexically_normal();
  std::string text = error ? folder : path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs engine calls with standard output caught, so that stray prints of the engine never mix
// with the driver's own output; what was caught goes into the log, line by line.
class quiet_engine {
 public:
  template <typename Call>
  auto run(Call call) {
    const bool caught = detour_.begin();
    auto result = call();
    if (caught) stray_ += detour_.end();
    return result;
  }
  // Writes what was caught so far into the log; gives it.
  std::string log_stray() {
    std::string text;
    text.swap(stray_);
    LogStrayOutput(text);
    return text;
  }

 private:
  brz::OutputDetour detour_;
  std::string stray_;
};

}  // namespace

int main(int argc, char** argv) {
  engine_start_options options;
  bool cat = false;
  bool reports = false;
  headless_report_window report_window;
  std::string folder;
  std::vector<std::string> requests;
  if (argc >= 2 && std::strcmp(argv[1], "--check-database") == 0) {
    return argc == 3 ? check_database_command(argv[2]) : usage();
  }
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "--drive=", 8) == 0) {
      if (!parse_drive(a + 8, &options.drive)) return usage();
      options.probe_drive = false;
    } else if (std::strcmp(a, "--start-request") == 0 && i + 1 < argc) {
      options.start_request = argv[++i];
    } else if (std::strcmp(a, "--cat") == 0) {
      cat = true;
    } else if (std::strcmp(a, "--reports") == 0) {
      reports = true;
    } else if (a[0] == '-' && a[1] == '-') {
      return usage();
    } else if (folder.empty()) {
      folder = a;
    } else {
      requests.push_back(a);
    }
  }
  if (folder.empty()) return usage();
  options.program_folder = absolute_folder(folder);
  if (reports) options.window = &report_window;

  quiet_engine quiet;
  engine_front engine;
  if (!quiet.run([&] { return engine.start(options); })) {
    const std::string printed = quiet.log_stray();
    std::fprintf(stderr, "brz_drive: the engine cannot start: %s\n", engine.reason().c_str());
    if (!printed.empty()) std::fprintf(stderr, "%s\n", printed.c_str());
    return 1;
  }
  int status = 0;
  std::string last = engine.first_page();
  auto show = [&](const std::string& path, const std::string& request) {
    if (path.empty()) {
      std::fprintf(stderr, "brz_drive: no answer to the request: %s\n", request.c_str());
      status = 1;
      return;
    }
    last = path;
    if (!cat) std::printf("%s\n", path.c_str());
    std::fflush(stdout);
  };
  show(engine.first_page(), "(start)");
  report_window.set_application(engine.application());
  auto answer = [&](const std::string& request) {
    if (reports) {
      DecodInput fields;
      fields.ReadEnviroment(0, nullptr, request.c_str());
      bool cancel = false;
      if (quiet.run([&] { return engine.application()->intercept_request(&fields, request.c_str(), true, &cancel); })) {
        quiet.log_stray();
        if (!cat) std::printf("report\n");
        std::fflush(stdout);
        return;
      }
    }
    std::string path = quiet.run([&] { return engine.answer(request); });
    quiet.log_stray();
    show(path, request);
    // The page is named: the answer's housekeeping is done and the space of the files it removed
    // is freed now, as the window does while its view lays the page out.
    brz::DoWorkLeftAfterAnswer();
    brz::fs::LetRemovedFilesGo();
  };
  for (const std::string& request : requests) {
    if (request == "-") {
      for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        answer(line);
      }
    } else {
      answer(request);
    }
  }
  // The page files go when the engine stops: read the last one first.
  const std::string page = cat ? read_file(last) : std::string();
  quiet.run([&] {
    engine.stop();
    return 0;
  });
  quiet.log_stray();
  if (cat) std::fwrite(page.data(), 1, page.size(), stdout);
  return status;
}
