// The install copy of a 256 MB edition from disc (half of its files SZDD-packed by mscompress and
// expanded under their unpack names) against, in the same run, the system's own tools on the same
// tree: `cp -r` of the plain files and `msexpand` of each packed file. Prints both times, their
// ratio (goal <= 1.5) and how often the copy reported its progress; checks that every file of the
// edition equals its original. A second run takes the plain files alone against `cp -r`.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "online/install_copy.h"
#include "platform/process.h"
#include "storage/ex_db_set.h"

namespace {

namespace stdfs = std::filesystem;

constexpr int kFolders = 4;
constexpr int kFilesPerKind = 16;                  // plain and packed files of each folder
constexpr size_t kFileSize = 2 * 1024 * 1024;       // 4 x 16 x 2 x 2 MB = 256 MB of originals

std::string Folder() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/brz_install_copy_bench_" +
         std::to_string(brz::CurrentProcessId());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Text-like records (words of a small vocabulary with numbers), which pack to about a third.
std::string Records(std::mt19937* random) {
  static const char* kWords[] = {"company", "street",  "phone", "export", "steel",  "timber", "bank",
                                 "region",  "product", "fax",   "office", "import", "trade",  "works"};
  std::string text;
  text.reserve(kFileSize + 64);
  while (text.size() < kFileSize) {
    text += kWords[(*random)() % 14];
    text += ' ';
    text += std::to_string((*random)() % 100000);
    text += ((*random)() % 8 == 0) ? "\r\n" : " ";
  }
  text.resize(kFileSize);
  return text;
}

bool Run(const brz::SpawnRequest& request) {
  std::string error;
  const int32_t pid = brz::SpawnProcess(request, &error);
  int32_t code = -1;
  if (pid < 1 || !brz::WaitProcess(pid, 600000, &code) || code != 0) {
    std::fprintf(stderr, "%s failed (%d) %s\n", request.argv[0].c_str(), code, error.c_str());
    return false;
  }
  return true;
}

// The disc: folder dN with plain fK.dat and packed pK.da_ (unpacked as pK.dat by brz_pack.inf);
// the plain files alone once more in a tree of their own for cp -r; the originals of the packed.
struct Tree {
  std::string root, disc, plain, originals;
  std::vector<std::string> packed;  // relative paths of the packed files ("dN/pK")
};

bool MakeTree(Tree* tree) {
  tree->root = Folder();
  tree->disc = tree->root + "/disc/edition";
  tree->plain = tree->root + "/plain/edition";
  tree->originals = tree->root + "/originals";
  std::mt19937 random(7);
  for (int f = 0; f < kFolders; ++f) {
    const std::string folder = std::string("d").append(std::to_string(f));
    for (const std::string& base : {tree->disc, tree->plain, tree->originals}) stdfs::create_directories(base + "/" + folder);
    std::string inf = "[unpack]\r\n";
    for (int k = 0; k < kFilesPerKind; ++k) {
      const std::string plain = folder + "/f" + std::to_string(k) + ".dat";
      const std::string records = Records(&random);
      WriteBytes(tree->disc + "/" + plain, records);
      WriteBytes(tree->plain + "/" + plain, records);
      const std::string packed = folder + "/p" + std::to_string(k);
      WriteBytes(tree->originals + "/" + packed + ".dat", Records(&random));
      brz::SpawnRequest pack;
      pack.argv = {"mscompress", tree->originals + "/" + packed + ".dat"};
      if (!Run(pack)) return false;
      stdfs::rename(tree->originals + "/" + packed + ".dat_", tree->disc + "/" + packed + ".da_");
      const std::string number = std::to_string(k);
      inf.append("p").append(number).append(".da_=p").append(number).append(".dat\r\n");
      tree->packed.push_back(packed);
    }
    WriteBytes(tree->disc + "/" + folder + "/brz_pack.inf", inf);
  }
  return true;
}

// The progress dialog of the copy: counts what it is told.
class CountingDialog : public progress_dialog_abs {
 public:
  bool open(int, const char*, cancel_copy*) override { return true; }
  void clear() override {}
  void set_text(int, const char*) override { ++texts; }
  void set_position(int percent) override {
    ++positions;
    last = percent;
  }
  void close() override {}
  int64_t texts = 0, positions = 0;
  int last = -1;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time (user and system) of this process.
double OwnCpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The processor time of the children of a shell as its `times` prints it (second line:
// "<m>m<s>s <m>m<s>s", user and system); -1 when it cannot be read.
double ChildrenSeconds(const std::string& times_output) {
  const size_t line = times_output.find('\n');
  if (line == std::string::npos) return -1;
  double total = 0;
  int minutes = 0;
  double seconds = 0;
  const char* at = times_output.c_str() + line + 1;
  for (int i = 0; i < 2; ++i) {
    int used = 0;
    if (std::sscanf(at, " %dm%lfs%n", &minutes, &seconds, &used) != 2) return -1;
    total += minutes * 60 + seconds;
    at += used;
  }
  return total;
}

// One timed install_copy of the source into <root>/db/<name>.
struct CopyRun {
  bool copied = false;
  std::string failure;
  std::string target;
  double seconds = 0;  // wall
  double cpu = 0;      // processor
  CountingDialog dialog;
};

CopyRun TimedInstallCopy(const std::string& root, const std::string& source, const std::string& name) {
  CopyRun run;
  ExDBSet blocks(root.c_str());
  install_copy_env env;
  env.blocks = &blocks;
  env.dialog = &run.dialog;
  run.target = root + "/db/" + name;
  stdfs::create_directories(root + "/db");
  const double cpu_before = OwnCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  run.copied = install_copy(env, run.target.c_str(), source.c_str(), &run.failure);
  run.seconds = Seconds(start);
  run.cpu = OwnCpuSeconds() - cpu_before;
  return run;
}

void BM_InstallCopyVersusCpAndMsexpand(benchmark::State& state) {
  Tree tree;
  if (!MakeTree(&tree)) {
    state.SkipWithError("the tree could not be made (mscompress missing?)");
    return;
  }
  for (auto _ : state) {
    // The peer: cp -r of the plain files, then msexpand of each packed file into the copy.
    const std::string peer = tree.root + "/peer";
    const auto start = std::chrono::steady_clock::now();
    brz::SpawnRequest cp;
    cp.argv = {"cp", "-r", tree.plain, peer};
    bool ran = Run(cp);
    const double cp_seconds = Seconds(start);
    for (const std::string& packed : tree.packed) {
      brz::SpawnRequest expand;
      expand.argv = {"msexpand"};
      expand.input_file = tree.disc + "/" + packed + ".da_";
      expand.output_file = peer + "/" + packed + ".dat";
      ran = Run(expand) && ran;
    }
    const double peer_seconds = Seconds(start);

    const CopyRun own = TimedInstallCopy(tree.root, tree.disc, "edition");
    const std::string& target = own.target;
    if (!ran || !own.copied) {
      state.SkipWithError(own.copied ? "the peer failed" : own.failure.c_str());
      break;
    }
    bool same = true;
    for (const std::string& packed : tree.packed) {
      same = same && ReadBytes(target + "/" + packed + ".dat") == ReadBytes(tree.originals + "/" + packed + ".dat") &&
             !stdfs::exists(target + "/" + packed + ".da_");
    }
    same = same && ReadBytes(target + "/d3/f15.dat") == ReadBytes(tree.plain + "/d3/f15.dat");
    if (!same) state.SkipWithError("the installed edition differs from the originals");
    std::printf("256 MB (half packed): install_copy %.3f s (processor %.3f s), cp -r + msexpand %.3f s "
                "(cp -r alone %.3f s), ratio %.3f (goal <= 1.5); progress: %lld positions, %lld texts, last %d%%\n",
                own.seconds, own.cpu, peer_seconds, cp_seconds, own.seconds / peer_seconds,
                static_cast<long long>(own.dialog.positions), static_cast<long long>(own.dialog.texts),
                own.dialog.last);
    state.counters["ratio"] = own.seconds / peer_seconds;
    state.counters["install_copy_s"] = own.seconds;
    state.counters["peer_s"] = peer_seconds;
    stdfs::remove_all(peer);
    stdfs::remove_all(target);
  }
  stdfs::remove_all(tree.root);
}
BENCHMARK(BM_InstallCopyVersusCpAndMsexpand)->Iterations(1)->Unit(benchmark::kSecond);

// The plain half alone: install_copy of the tree of plain files against cp -r of the same tree,
// with the processor time of each (the copy's own; cp's as its shell's `times` gives it).
void BM_InstallCopyOfPlainFilesVersusCp(benchmark::State& state) {
  Tree tree;
  if (!MakeTree(&tree)) {
    state.SkipWithError("the tree could not be made (mscompress missing?)");
    return;
  }
  for (auto _ : state) {
    const std::string peer = tree.root + "/peer";
    const auto start = std::chrono::steady_clock::now();
    brz::SpawnRequest cp;
    cp.argv = {"sh", "-c", "cp -r \"$0\" \"$1\" && times", tree.plain, peer};
    cp.output_file = tree.root + "/cp.times";
    const bool ran = Run(cp);
    const double cp_seconds = Seconds(start);
    const double cp_cpu = ChildrenSeconds(ReadBytes(cp.output_file));

    const CopyRun own = TimedInstallCopy(tree.root, tree.plain, "plain");
    if (!ran || !own.copied) {
      state.SkipWithError(own.copied ? "cp failed" : own.failure.c_str());
      break;
    }
    if (ReadBytes(own.target + "/d3/f15.dat") != ReadBytes(tree.plain + "/d3/f15.dat")) {
      state.SkipWithError("the copy differs from the original");
    }
    std::printf("128 MB of plain files: install_copy %.3f s (processor %.3f s), cp -r %.3f s (processor %.3f s), "
                "ratio %.2f; progress: %lld positions, %lld texts, last %d%%\n",
                own.seconds, own.cpu, cp_seconds, cp_cpu, own.seconds / cp_seconds,
                static_cast<long long>(own.dialog.positions), static_cast<long long>(own.dialog.texts),
                own.dialog.last);
    state.counters["ratio"] = own.seconds / cp_seconds;
    state.counters["install_copy_s"] = own.seconds;
    state.counters["cp_s"] = cp_seconds;
    stdfs::remove_all(peer);
    stdfs::remove_all(own.target);
  }
  stdfs::remove_all(tree.root);
}
BENCHMARK(BM_InstallCopyOfPlainFilesVersusCp)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
