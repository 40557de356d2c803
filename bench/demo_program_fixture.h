// The engine started on a program folder over the demonstration database of a benchmark: the
// setup file of the template, the template set, the working folders and the database (linked in),
// with the edition open. The benchmarks send request texts to it and read the answer files.
#ifndef BRZ_BENCH_DEMO_PROGRAM_FIXTURE_H_
#define BRZ_BENCH_DEMO_PROGRAM_FIXTURE_H_

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "bench/demo_edition_fixture.h"
#include "model/demo_edition_builder.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/engine_front.h"

namespace demo_bench {

// The repository root: BRZ_SOURCE_DIR, or the folder above this file's.
inline std::string SourceRoot() {
  if (const char* root = std::getenv("BRZ_SOURCE_DIR")) return root;
  return stdfs::path(__FILE__).parent_path().parent_path().string();
}

// The file's bytes in one read of its size (a page is read as the window reads it, not a byte a
// step through a stream iterator, which cost a search page some tenth of a millisecond).
inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::string();
  std::string bytes(static_cast<size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The program folder "program" inside the database's temporary folder, and the engine on it.
struct DemoProgram {
  engine_front front;
  std::string error;
  bool ready = false;

  // Starts the engine and opens the edition; ready tells whether it did (else error says why).
  // Without day_log the setup turns the requests' day log off.
  explicit DemoProgram(const DemoDatabase& data, bool day_log = true) {
    if (!data.ready) {
      error = "the database could not be built: " + data.error;
      return;
    }
    const stdfs::path folder = data.folder / "program";
    folder_ = folder;
    const std::string program = folder.string();
    std::string setup = ReadWholeFile(SourceRoot() + "/site/program/brz9x.ini.in");
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"@PROGRAM_FOLDER@", program},
                                     std::pair<std::string, std::string>{"@HOME_URL@", "brazenhall.invalid"}}) {
      for (size_t at = setup.find(key); at != std::string::npos; at = setup.find(key, at + value.size())) {
        setup.replace(at, key.size(), value);
      }
    }
    for (const char* sub : {"temp", "users/admin", "users/reg", "users/temp", "users/archive", "day_temp",
                            "day_log", "log", "fatal", "talk", "run"}) {
      stdfs::create_directories(folder / sub);
    }
    stdfs::permissions(folder / "run", stdfs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (folder / "run").c_str(), 1);
    if (!day_log) {
      const std::string key = "mount_pt_day_log=" + program;
      const size_t at = setup.find(key);
      if (at != std::string::npos) setup.replace(at, key.size(), "mount_pt_day_log=#");
    }
    std::ofstream(folder / "brz9x.ini", std::ios::binary) << setup;
    const stdfs::path templates = SourceRoot() + "/pages/templates";
    for (const auto& entry : stdfs::recursive_directory_iterator(templates)) {
      if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
      const stdfs::path target = folder / stdfs::relative(entry.path(), templates);
      stdfs::create_directories(target.parent_path());
      stdfs::copy_file(entry.path(), target, stdfs::copy_options::overwrite_existing);
      // With the times of the source, as an installed program's templates have: settled, not just
      // written, so that the pages take the template sets kept from the first one as a desktop does.
      stdfs::last_write_time(target, stdfs::last_write_time(entry.path()));
    }
    stdfs::create_directory_symlink(data.database, folder / "db");
    engine_start_options start;
    start.program_folder = program;
    start.probe_drive = false;
    start.drive = brz::DriveKind::kFixed;
    if (!front.start(start)) {
      error = "the engine did not start: " + front.reason();
      return;
    }
    front.answer(std::string("usr_data=OPENDB(disk,") + kDemoEditionFolder + ")");
    if (!site()->is_db_open()) {
      error = "the edition did not open";
      return;
    }
    ready = true;
  }
  ~DemoProgram() { front.stop(); }

  // Dates the templates the pages have compiled so far (the .bin files of the program's template
  // folder) and the users' list catalogues ten seconds back: an installed desktop compiled the
  // templates at its first pages and wrote its user's catalogue at the first run, long before, and
  // a file changed in the last seconds is not trusted by its identity. A benchmark asks for each of
  // its pages once, then settles these files, then times its rounds.
  void settle_installed_files() const {
    const auto then = stdfs::file_time_type::clock::now() - std::chrono::seconds(10);
    std::error_code ignored;
    auto settle = [&](const stdfs::directory_entry& entry) {
      if (entry.is_regular_file(ignored) && entry.last_write_time(ignored) > then) {
        stdfs::last_write_time(entry.path(), then, ignored);
      }
    };
    for (const auto& entry : stdfs::directory_iterator(folder_ / "patrns", ignored)) {
      if (entry.path().extension() == ".bin") settle(entry);
    }
    for (const auto& entry : stdfs::recursive_directory_iterator(folder_ / "users", ignored)) {
      if (entry.path().filename() == "_ulist.all") settle(entry);
    }
  }

  brz9_2007* site() { return front.application()->site_object(); }

 private:
  stdfs::path folder_;
};

}  // namespace demo_bench

#endif  // BRZ_BENCH_DEMO_PROGRAM_FIXTURE_H_
