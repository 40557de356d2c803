// The CGI process on its own: brz9_cgi spawned as the web server's CGI gateway spawns it (no
// server in between), against the minimal C CGI program and, when given, an earlier build.
//
//   cgi_process_bench [--rounds=N] [--requests=N] [--word=WORD] [--only=CASE]
//                     PROGRAM_FOLDER [EARLIER_PROGRAM_FOLDER]
//
// Each folder is a program folder as tools/assemble-program.cmake makes it, with its brz9_cgi and
// its db/ (only read, apart from the sessions and logs the program keeps in its own folders). The
// cases: home_fresh (HOME of a new session), home (HOME of a session made before the rounds,
// with its edition opened), search (SEARCHNOW over all data of --word, default "511893", a rare
// word whose page of cards grows with the edition: 2 hits at 10k, 200 at 1M, in that session;
// every process answers the same search anew) and profile (the profile page of one company, VCo, in
// that session); --only keeps the cases whose name begins with CASE.
// In each round every side spawns --requests processes one after another, the sides taking turns
// (the first side changing each round). A row gives per side the median over the rounds of the
// per-process median wall time, the spread of those medians, the same for the process's CPU time
// (user and system, from the kernel's account of the child), and the ratios to the peer; with an
// earlier build also the ratio to it. The load average is printed at the start and at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "bench/cgi_spawn.h"
#include "bench/paired_rounds.h"

namespace {

using Clock = std::chrono::steady_clock;

int g_rounds = 15;
int g_requests = 20;
std::string g_word = "511893";
std::string g_only;

struct Side {
  std::string name;
  std::string program;  // the CGI program
  std::string folder;   // where its request and answer files go
  std::string token = {};  // the session of the resumed case
  std::vector<double> wall = {}, cpu = {};
};

// One process of the side's program with the CGI environment of a POST of `body`; its wall and CPU
// seconds and its answer; false when it could not run or ended badly.
bool Spawn(const Side& side, const std::string& body, double* wall, double* cpu, std::string* answer) {
  return SpawnCgi(side.program, side.folder + "/bench.request", side.folder + "/bench.answer", body, wall, cpu,
                  answer);
}

// A session of the side's program with the first edition open; false when it gave none.
bool MakeSession(Side* side) {
  double wall = 0, cpu = 0;
  std::string page;
  if (!Spawn(*side, "usr_data=HOME", &wall, &cpu, &page)) return false;
  static const std::regex token("SSr\\.value='([^']+)'");
  std::smatch match;
  if (!std::regex_search(page, match, token)) return false;
  side->token = match[1].str();
  return Spawn(*side, "SSr=" + side->token + "&usr_data=OPENDB(disk,e00000001)", &wall, &cpu, &page);
}

// One case: the request of a side's session (`fresh`: of no session) and the mark its page holds.
struct Case {
  std::string name;
  std::string request;
  bool fresh;
  std::string mark;
};

// Runs the case on every side in turn, round after round (the peer answers HOME); false when a
// page lacked its mark.
bool RunCase(const Case& c, std::vector<Side>* sides, Side* peer) {
  const std::string& name = c.name;
  std::vector<Side*> all = {peer};
  for (Side& side : *sides) all.push_back(&side);
  for (Side* side : all) side->wall.clear(), side->cpu.clear();
  for (int round = 0; round < g_rounds; ++round) {
    for (size_t k = 0; k < all.size(); ++k) {
      Side& side = *all[(k + static_cast<size_t>(round)) % all.size()];
      const bool is_peer = &side == peer;
      const std::string body = is_peer ? "usr_data=HOME" : c.fresh ? c.request : "SSr=" + side.token + "&" + c.request;
      std::vector<double> walls, cpus;
      for (int i = 0; i < g_requests; ++i) {
        double wall = 0, cpu = 0;
        std::string page;
        if (!Spawn(side, body, &wall, &cpu, &page) || (!is_peer && page.find(c.mark) == std::string::npos)) {
          std::fprintf(stderr, "%s %s: the answer was wrong\n", name.c_str(), side.name.c_str());
          return false;
        }
        walls.push_back(wall);
        cpus.push_back(cpu);
      }
      side.wall.push_back(paired_rounds::Median(walls));
      side.cpu.push_back(paired_rounds::Median(cpus));
    }
  }
  const double peer_wall = paired_rounds::Median(peer->wall), peer_cpu = paired_rounds::Median(peer->cpu);
  const double first_wall = sides->empty() ? 0 : paired_rounds::Median(sides->back().wall);
  for (Side* side : all) {
    const auto w = paired_rounds::SpreadOf(side->wall), c = paired_rounds::SpreadOf(side->cpu);
    const double wall = paired_rounds::Median(side->wall), cpu = paired_rounds::Median(side->cpu);
    std::printf("%-11s %-8s | %7.3f [%7.3f %7.3f] | %7.3f [%7.3f %7.3f] | %5.2fx %5.2fx", name.c_str(),
                side->name.c_str(), wall * 1e3, w.low * 1e3, w.high * 1e3, cpu * 1e3, c.low * 1e3, c.high * 1e3,
                wall / peer_wall, cpu / peer_cpu);
    if (sides->size() > 1 && side != peer) std::printf(" | %5.3fx", wall / first_wall);
    std::printf("\n");
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--rounds=", 0) == 0) {
      g_rounds = std::atoi(argv[i] + 9);
    } else if (arg.rfind("--requests=", 0) == 0) {
      g_requests = std::atoi(argv[i] + 11);
    } else if (arg.rfind("--word=", 0) == 0) {
      g_word = arg.substr(7);
    } else if (arg.rfind("--only=", 0) == 0) {
      g_only = arg.substr(7);
    } else {
      folders.push_back(arg);
    }
  }
  if (folders.empty() || folders.size() > 2 || g_rounds < 1 || g_requests < 1 || g_word.empty()) {
    std::fprintf(stderr, "usage: %s [--rounds=N] [--requests=N] [--word=WORD] [--only=CASE] PROGRAM_FOLDER [EARLIER_PROGRAM_FOLDER]\n",
                 argv[0]);
    return 2;
  }
  Side peer{"peer", BRZ_PEER_PROGRAM, folders[0]};
  std::vector<Side> sides;
  sides.push_back({"this", folders[0] + "/brz9_cgi", folders[0]});
  if (folders.size() == 2) sides.push_back({"earlier", folders[1] + "/brz9_cgi", folders[1]});
  for (Side& side : sides) {
    if (!MakeSession(&side)) {
      std::fprintf(stderr, "%s: no session\n", side.folder.c_str());
      return 1;
    }
  }
  std::printf("load at the start %s; %d rounds of %d processes a side, sides alternated\n",
              paired_rounds::LoadAverage().c_str(), g_rounds, g_requests);
  std::printf("%-11s %-8s | %7s [%15s] | %7s [%15s] | %6s %6s%s\n", "case", "side", "wall ms", "spread", "cpu ms",
              "spread", "wall/p", "cpu/p", folders.size() == 2 ? " | x earlier" : "");
  const Case cases[] = {{"home_fresh", "usr_data=HOME", true, "</HTML>"},
                        {"home", "usr_data=HOME", false, "</HTML>"},
                        {"search", "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" + g_word, false, "VCo("},
                        {"profile", "usr_data=VCo(DEMO,2330,0)", false, "td_co_Name"}};
  bool ok = true;
  for (const Case& c : cases) {
    if (c.name.rfind(g_only, 0) == 0) ok = ok && RunCase(c, &sides, &peer);
  }
  std::printf("load at the end %s\n", paired_rounds::LoadAverage().c_str());
  return ok ? 0 : 1;
}
