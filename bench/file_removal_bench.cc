// What a file's removal costs the request that removes it: a file written and on the disk (a
// session's oldest list, the oldest log) removed by its name alone, against the same removal with
// a handle kept until the answer is out (RemoveEntryFreedLater). Each run removes a batch of
// files made before it, untimed, and written out to the disk as a file some minutes old is; the
// held files of the second side are let go after its run, and that time is shown apart: it is the
// work moved off the answer, not work saved.
//
//   file_removal_bench [--rounds=R] [--files=N] [--bytes=B]
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/demo_bench_args.h"
#include "bench/paired_rounds.h"
#include "platform/file_system.h"
#include "platform/removed_files.h"

int main(int argc, char** argv) {
  const int64_t rounds = demo_bench::ParseCount(demo_bench::TakeArgument(&argc, argv, "--rounds=", "30").c_str());
  const int64_t files = demo_bench::ParseCount(demo_bench::TakeArgument(&argc, argv, "--files=", "20").c_str());
  const int64_t bytes = demo_bench::ParseCount(demo_bench::TakeArgument(&argc, argv, "--bytes=", "24000").c_str());
  if (rounds == 0 || files == 0 || bytes == 0 || argc > 1) {
    std::fprintf(stderr, "usage: file_removal_bench [--rounds=R] [--files=N] [--bytes=B]\n");
    return 1;
  }
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("file_removal_bench." + std::to_string(getpid()))).string();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string content(static_cast<size_t>(bytes), 'x');
  auto name = [&](int i) {
    std::string file = "f";
    file += std::to_string(i);
    return brz::fs::JoinPath(folder, file);
  };
  auto make_files = [&] {
    for (int i = 0; i < files; ++i) {
      const int fd = ::open(name(i).c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
      if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) ||
          ::fsync(fd) != 0) {
        std::fprintf(stderr, "%s cannot be written\n", name(i).c_str());
        if (fd >= 0) ::close(fd);
        return false;
      }
      ::close(fd);
    }
    return true;
  };
  std::vector<double> let_go;
  auto remove_all = [&](bool later) {
    for (int i = 0; i < files; ++i) {
      if (!(later ? brz::fs::RemoveEntryFreedLater(name(i).c_str()) : brz::fs::RemoveEntry(name(i).c_str()))) {
        std::fprintf(stderr, "%s cannot be removed\n", name(i).c_str());
        return false;
      }
    }
    return true;
  };
  std::vector<paired_rounds::Side> sides;
  sides.push_back({"removed by name", [&] { return remove_all(false); }, make_files});
  sides.push_back({"removed, space freed after", [&] { return remove_all(true); }, [&] {
                     const auto start = std::chrono::steady_clock::now();
                     brz::fs::LetRemovedFilesGo();
                     let_go.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                     return make_files();
                   }});
  const std::string title = std::to_string(files) + " files of " + std::to_string(bytes) +
                            " bytes on the disk, removed in each run";
  const bool ok = paired_rounds::Run(title, static_cast<int>(rounds), &sides);
  brz::fs::LetRemovedFilesGo();
  std::filesystem::remove_all(folder);
  if (!ok) return 1;
  // The first entry let go nothing (no run of that side was before it).
  if (let_go.size() > 1) let_go.erase(let_go.begin());
  std::printf("  the held files let go after a run (untimed above): median %.2f ms\n",
              paired_rounds::Median(let_go) * 1e3);
  return 0;
}
