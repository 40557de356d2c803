// The server road against a minimal C CGI program, through the same nginx and fcgiwrap on loopback.
//
//   cgi_road_bench [--rounds=N] [--requests=N] [--connections=N] [--cold=N] [--cgi=PROGRAM]
//                  [--few=LABEL:PHRASE ...] LABEL=DATABASE ...
//
// --cgi runs another build of brz9_cgi (an earlier one, to compare) in place of this build's.
// Each DATABASE is a database folder as the program folder's db/ holds it (its editions with the
// template set's edition patterns, as tools/assemble-program.cmake makes them); it is only read. For
// each one the benchmark assembles a program folder over it (db/ a link to it), starts fcgiwrap for
// brz9_cgi and for the peer (cgi_road_peer, a fixed page of 12 KB) and nginx with the shipped
// configuration, and times, at one connection and at --connections at once (keep-alive), in
// alternated rounds (the peer's batch and the case's, the order turned each round):
//   home_fresh   HOME of a new session (no session field)
//   home         HOME of a resumed session
//   rare         a search for a rare word, common: for a very common word (resumed session)
//   few          with --few for the database's label: a search for its phrase (form-encoded here),
//                meant to find about as few companies in each database. The demonstration editions
//                repeat their 5,000 source companies, so a word's hits grow with the edition
//                ("511893" from 2 at 10k to 200 at 1M), but the names of later copies end in the
//                copy's number and the words of a phrase are looked for in one field:
//                --few=10k:АгачСнаб --few="1m:АгачСнаб 22" find 2 and 1
//   profile      a company's profile page, list: the second page of the common word's result list
// A row gives the wall time of a request (median of the rounds' medians, and the spread of those
// medians) and, at one connection, the CPU time of the CGI process (user and system, the median of
// the same request spawned as a process of its own, alternated with the peer), the same for the
// peer, and the ratios: of the medians, and the median and spread of each round's own ratio of its
// two batches. Many connections also give requests a second.
// Then the cold process: brz9_cgi answering HOME over a program folder without a database, and the
// peer, as whole processes spawned in turn (wall and CPU of each process, --cold of each a round).
// The machine's load is printed before and after.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pwd.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/cgi_spawn.h"
#include "bench/paired_rounds.h"

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;

int g_rounds = 7;
int g_requests = 30;
int g_connections = 16;
int g_cold = 40;
std::string g_cgi = BRZ_CGI_PROGRAM;

// The bytes of a file; what could be read of it (a process's /proc file may vanish meanwhile).
std::string ReadFile(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  std::fclose(file);
  return bytes;
}
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
void Replace(std::string* text, const std::string& name, const std::string& value) {
  for (size_t at = text->find(name); at != std::string::npos; at = text->find(name, at + value.size())) {
    text->replace(at, name.size(), value);
  }
}

double LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

// Starts a program (its output into a file); the pid, or -1.
pid_t Start(const std::vector<std::string>& argv, const std::string& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out >= 0) {
    dup2(out, 1);
    dup2(out, 2);
  }
  setpgid(0, 0);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}
// Stops a program started by Start with every process of its group: fcgiwrap's workers outlive
// their parent unless they are told too.
void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = waitpid(pid, nullptr, WNOHANG) == pid;
    if (!ended) usleep(10000);
  }
  kill(-pid, SIGKILL);
  if (!ended) waitpid(pid, nullptr, 0);
}

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

// One keep-alive HTTP/1.1 connection to nginx on loopback.
class Connection {
 public:
  explicit Connection(int port) : port_(port) {}
  ~Connection() { Close(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // POSTs the body to the path; the status (0 when the exchange failed) and the body in *page.
  int Post(const std::string& path, const std::string& body, std::string* page) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (fd_ < 0 && !Open()) return 0;
      const std::string request = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
                                  "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
      if (SendAll(request)) {
        const int status = Receive(page);
        if (status != 0) return status;
      }
      Close();
    }
    return 0;
  }

 private:
  bool Open() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      Close();
      return false;
    }
    const int one = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    buffer_.clear();
    return true;
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }
  bool SendAll(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  bool More() {
    char chunk[65536];
    const ssize_t n = recv(fd_, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
    return true;
  }
  // Reads one answer: its head, then its body by Content-Length or by chunks.
  int Receive(std::string* page) {
    size_t head_end;
    while ((head_end = buffer_.find("\r\n\r\n")) == std::string::npos) {
      if (!More()) return 0;
    }
    const std::string head = buffer_.substr(0, head_end + 2);
    buffer_.erase(0, head_end + 4);
    const int status = std::atoi(head.c_str() + head.find(' ') + 1);
    std::string lower = head;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t length_at = lower.find("\r\ncontent-length:");
    page->clear();
    if (length_at != std::string::npos) {
      const size_t length = std::strtoul(head.c_str() + length_at + 17, nullptr, 10);
      while (buffer_.size() < length) {
        if (!More()) return 0;
      }
      page->assign(buffer_, 0, length);
      buffer_.erase(0, length);
      return status;
    }
    if (lower.find("transfer-encoding: chunked") == std::string::npos) return 0;
    for (;;) {
      size_t line_end;
      while ((line_end = buffer_.find("\r\n")) == std::string::npos) {
        if (!More()) return 0;
      }
      const size_t size = std::strtoul(buffer_.c_str(), nullptr, 16);
      while (buffer_.size() < line_end + 2 + size + 2) {
        if (!More()) return 0;
      }
      page->append(buffer_, line_end + 2, size);
      buffer_.erase(0, line_end + 2 + size + 2);
      if (size == 0) return status;
    }
  }

  int port_;
  int fd_ = -1;
  std::string buffer_;
};

// nginx and the two fcgiwrap of one program folder.
struct Server {
  std::string dir;
  int port = -1;
  pid_t nginx = -1, brz_wrap = -1, peer_wrap = -1;

  bool StartFor(const std::string& program, const std::string& cgi, const std::string& peer) {
    dir = program + "/web";
    stdfs::create_directories(dir + "/temp");
    stdfs::create_directories(dir + "/locations.d");
    port = FreePort();
    const std::string stem = "/tmp/brz-road-" + std::to_string(getpid()) + "-" + std::to_string(port);
    const std::string brz_socket = stem + ".sock", peer_socket = stem + "-peer.sock";
    const std::string children = std::to_string(std::max(g_connections, 1));
    brz_wrap = Start({"fcgiwrap", "-c", children, "-s", "unix:" + brz_socket, "-p", cgi}, dir + "/fcgiwrap.log");
    peer_wrap = Start({"fcgiwrap", "-c", children, "-s", "unix:" + peer_socket, "-p", peer}, dir + "/peer.log");
    WriteFile(dir + "/locations.d/peer.conf",
              "location = /Scripts/peer.exe {\n  fastcgi_pass unix:" + peer_socket +
                  ";\n  fastcgi_param REQUEST_METHOD $request_method;\n"
                  "  fastcgi_param CONTENT_TYPE $content_type;\n  fastcgi_param CONTENT_LENGTH $content_length;\n"
                  "  fastcgi_param SCRIPT_FILENAME " + peer + ";\n}\n");
    std::string config = ReadFile(BRZ_SOURCE_ROOT "/deploy/nginx-brazenhall.conf");
    const passwd* account = getpwuid(geteuid());
    const group* group_entry = getgrgid(getegid());
    Replace(&config, "@PORT@", std::to_string(port));
    Replace(&config, "@USER@", account != nullptr ? account->pw_name : "nobody");
    Replace(&config, "@GROUP@", group_entry != nullptr ? group_entry->gr_name : "nogroup");
    Replace(&config, "@RUN@", dir);
    Replace(&config, "@PROGRAM@", program);
    Replace(&config, "@SOCKET@", brz_socket);
    Replace(&config, "@CGI@", cgi);
    // The benchmark's own requests fill no access log.
    Replace(&config, "access_log " + dir + "/access.log;", "access_log off;");
    WriteFile(dir + "/nginx.conf", config);
    for (int i = 0; i < 500 && !(stdfs::exists(brz_socket) && stdfs::exists(peer_socket)); ++i) usleep(10000);
    nginx = Start({"nginx", "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"}, dir + "/nginx.out");
    for (int i = 0; i < 500; ++i) {
      Connection probe(port);
      std::string page;
      if (probe.Post("/Scripts/peer.exe", "", &page) == 200) return true;
      usleep(10000);
    }
    return false;
  }
  void StopAll() {
    Stop(nginx);
    Stop(brz_wrap);
    Stop(peer_wrap);
  }
};

using paired_rounds::Spread;
using paired_rounds::SpreadOf;
double Median(std::vector<double> values) { return SpreadOf(std::move(values)).median; }

// A case: the body of its request (made for a session) and a mark its page must hold.
struct Case {
  std::string name;
  std::string body;
  std::string mark;
  bool fresh = false;
};

// The session of a connection: its token, and the list of the common word's result.
struct Session {
  std::string token;
  std::string list;
};

bool MakeSession(Connection* c, Session* s, const std::string& common) {
  std::string page;
  if (c->Post("/Scripts/brz9.exe", "usr_data=HOME", &page) != 200) return false;
  static const std::regex token("SSr\\.value='([^']+)'");
  std::smatch match;
  if (!std::regex_search(page, match, token)) return false;
  s->token = match[1].str();
  if (c->Post("/Scripts/brz9.exe", "SSr=" + s->token + "&usr_data=OPENDB(disk,e00000001)", &page) != 200) {
    return false;
  }
  if (c->Post("/Scripts/brz9.exe", "SSr=" + s->token + "&CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" + common,
              &page) != 200) {
    return false;
  }
  static const std::regex list("NAME=\"CHFL\" VALUE=\"([0-9a-f]+)\"");
  if (!std::regex_search(page, match, list)) return false;
  s->list = match[1].str();
  return true;
}

// A form field's value as a browser sends it: a blank as '+', bytes other than letters and digits
// as %XX.
std::string FormEncoded(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == ' ') {
      out += '+';
    } else if (std::isalnum(byte) != 0 && byte < 0x80) {
      out += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", byte);
      out += hex;
    }
  }
  return out;
}

std::string BodyFor(const Case& c, const Session& s) {
  if (c.fresh) return c.body;
  std::string body = "SSr=" + s.token + "&" + c.body;
  Replace(&body, "@LIST@", s.list);
  return body;
}

// One batch: `connections` threads, each with its connection and session, `requests` requests
// each. Gives the wall time of each request, the batch's wall time, and false when a page failed.
bool Batch(int port, std::vector<Connection*>& connections, const std::vector<Session>& sessions,
           const std::string& path, const Case* c, int requests, std::vector<double>* times, double* wall) {
  const size_t n = connections.size();
  std::vector<std::vector<double>> each(n);
  std::vector<int> failed(n, 0);
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (size_t t = 0; t < n; ++t) {
    threads.emplace_back([&, t] {
      std::string page;
      const std::string body = c != nullptr ? BodyFor(*c, sessions[t]) : "";
      for (int i = 0; i < requests; ++i) {
        const auto begin = Clock::now();
        const int status = connections[t]->Post(path, body, &page);
        each[t].push_back(std::chrono::duration<double>(Clock::now() - begin).count());
        if (status != 200 || (c != nullptr && page.find(c->mark) == std::string::npos)) ++failed[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  *wall = std::chrono::duration<double>(Clock::now() - start).count();
  (void)port;
  for (size_t t = 0; t < n; ++t) times->insert(times->end(), each[t].begin(), each[t].end());
  return std::all_of(failed.begin(), failed.end(), [](int f) { return f == 0; });
}

// One whole process with the CGI environment of a POST; its wall and CPU seconds; false when it
// failed or its page lacks the mark.
bool SpawnOnce(const std::string& program, const std::string& folder, const std::string& body,
               const std::string& mark, double* wall, double* cpu) {
  std::string page;
  return SpawnCgi(program, folder + "/cold.request", folder + "/cold.answer", body, wall, cpu, &page) &&
         page.find(mark) != std::string::npos;
}

// The figures of one side over the rounds.
struct Side {
  std::vector<double> wall_medians, cpu_per_request, rates;
};

void PrintRow(const std::string& label, const std::string& name, int connections, const Side& brz,
              const Side& peer) {
  const Spread bw = SpreadOf(brz.wall_medians), pw = SpreadOf(peer.wall_medians);
  const double br = Median(brz.rates), pr = Median(peer.rates);
  // The CPU columns only where they were measured (one connection).
  char bc[16] = "-", pc[16] = "-", ratio[16] = "-";
  if (!brz.cpu_per_request.empty() && !peer.cpu_per_request.empty()) {
    const double b = Median(brz.cpu_per_request), p = Median(peer.cpu_per_request);
    std::snprintf(bc, sizeof bc, "%.2f", b * 1e3);
    std::snprintf(pc, sizeof pc, "%.2f", p * 1e3);
    std::snprintf(ratio, sizeof ratio, "%.1fx", b / p);
  }
  // Each round's two batches ran one after the other: their ratio does not move with the machine's
  // speed from one round to the next, as the ratio of the medians over all rounds does.
  std::vector<double> paired;
  for (size_t i = 0; i < brz.wall_medians.size() && i < peer.wall_medians.size(); ++i) {
    if (peer.wall_medians[i] > 0) paired.push_back(brz.wall_medians[i] / peer.wall_medians[i]);
  }
  const Spread rr = SpreadOf(paired);
  std::printf("%-5s %-11s %3d | %8.2f [%7.2f %7.2f] %7s | %7.2f [%6.2f %6.2f] %6s | %5.1fx %6s | %5.1fx [%4.1f %4.1f] "
              "| %8.0f %8.0f\n",
              label.c_str(), name.c_str(), connections, bw.median * 1e3, bw.low * 1e3, bw.high * 1e3, bc,
              pw.median * 1e3, pw.low * 1e3, pw.high * 1e3, pc, bw.median / pw.median, ratio, rr.median, rr.low,
              rr.high, br, pr);
  std::fflush(stdout);
}

// The assembled program takes the time of the build it is a copy of, as an installed program
// has its package's: a program changed in the last seconds is not trusted with kept checks, and
// its first seconds would otherwise be timed as no installed program runs.
void SettleProgram(const std::string& program) {
  std::error_code ignored;
  stdfs::last_write_time(program + "/brz9_cgi", stdfs::last_write_time(g_cgi, ignored), ignored);
}

// Runs every case at one connection and at g_connections, alternating with the peer.
bool RunDatabase(const std::string& label, const std::string& database, const std::string& few,
                 const std::string& root) {
  const std::string program = root + "/" + label;
  stdfs::create_directories(program);
  const std::string assemble = std::string(BRZ_CMAKE_COMMAND) + " -DSOURCE_DIR=" BRZ_SOURCE_ROOT " -DPROGRAM=" +
                               program + " -DHOME_URL=127.0.0.1 -DCGI=" + g_cgi + " -DDATABASE=OFF -P " +
                               BRZ_SOURCE_ROOT "/tools/assemble-program.cmake > " + program + "/assemble.out 2>&1";
  if (std::system(assemble.c_str()) != 0) {
    std::fprintf(stderr, "%s: the program folder was not assembled\n", label.c_str());
    return false;
  }
  SettleProgram(program);
  std::error_code ignored;
  stdfs::remove_all(program + "/db", ignored);
  stdfs::create_directory_symlink(stdfs::absolute(database), program + "/db");
  Server server;
  if (!server.StartFor(program, program + "/brz9_cgi", BRZ_PEER_PROGRAM)) {
    std::fprintf(stderr, "%s: nginx and fcgiwrap did not answer\n", label.c_str());
    server.StopAll();
    return false;
  }
  const std::string common = "and";
  std::vector<Case> cases = {
      {"home_fresh", "usr_data=HOME", "</HTML>", true},
      {"home", "usr_data=HOME", "</HTML>", false},
      {"rare", "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=511893", "VCo(", false},
      {"common", "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" + common, "VCo(", false},
      {"profile", "usr_data=VCo(DEMO,2330,0)", "td_co_Name", false},
      {"list", "procX17=brz&fun_id=brz|brz&usr_data=GoToPg&GoToPg=2&ZONE=LIST&CHFL=@LIST@&CLPg0=0", "def_Sticker",
       false},
  };
  if (!few.empty()) {
    cases.insert(cases.begin() + 3,
                 {"few", "CMD=SEARCHNOW&SEARCHTYPE=co_Full&SearchText=" + FormEncoded(few), "VCo(", false});
  }
  bool ok = true;
  for (int connections : {1, g_connections}) {
    std::vector<Connection*> brz_connections, peer_connections;
    std::vector<Session> sessions(static_cast<size_t>(connections));
    for (int t = 0; t < connections; ++t) {
      brz_connections.push_back(new Connection(server.port));
      peer_connections.push_back(new Connection(server.port));
      if (!MakeSession(brz_connections.back(), &sessions[static_cast<size_t>(t)], common)) {
        std::fprintf(stderr, "%s: no session\n", label.c_str());
        ok = false;
      }
    }
    const int requests = connections == 1 ? g_requests : std::max(2, g_requests / 4);
    for (const Case& c : cases) {
      if (!ok) break;
      Side brz, peer;
      for (int round = 0; round < g_rounds && ok; ++round) {
        for (int side = 0; side < 2; ++side) {
          const bool peer_side = (side + round) % 2 == 1;
          std::vector<double> times;
          double wall = 0;
          const bool right = peer_side ? Batch(server.port, peer_connections, sessions, "/Scripts/peer.exe", nullptr,
                                               requests, &times, &wall)
                                       : Batch(server.port, brz_connections, sessions, "/Scripts/brz9.exe", &c,
                                               requests, &times, &wall);
          if (!right) {
            std::fprintf(stderr, "%s %s: a page was wrong\n", label.c_str(), peer_side ? "peer" : c.name.c_str());
            ok = false;
          }
          Side& s = peer_side ? peer : brz;
          s.wall_medians.push_back(Median(times));
          s.rates.push_back(static_cast<double>(times.size()) / wall);
        }
      }
      // fcgiwrap's workers let their children go unwaited (no CPU account): the CPU of a request is
      // that of the same request in a process of its own, alternated with the peer's.
      for (int round = 0; round < g_rounds && ok && connections == 1; ++round) {
        for (int side = 0; side < 2; ++side) {
          const bool peer_side = (side + round) % 2 == 1;
          std::vector<double> cpus;
          for (int i = 0; i < std::max(2, g_cold / 4) && ok; ++i) {
            double wall = 0, cpu = 0;
            ok = peer_side ? SpawnOnce(BRZ_PEER_PROGRAM, program, "", "</HTML>", &wall, &cpu)
                           : SpawnOnce(program + "/brz9_cgi", program, BodyFor(c, sessions[0]), c.mark, &wall, &cpu);
            cpus.push_back(cpu);
          }
          if (!ok) std::fprintf(stderr, "%s %s: a process gave a wrong page\n", label.c_str(), c.name.c_str());
          (peer_side ? peer : brz).cpu_per_request.push_back(Median(cpus));
        }
      }
      if (ok) PrintRow(label, c.name, connections, brz, peer);
    }
    for (Connection* c : brz_connections) delete c;
    for (Connection* c : peer_connections) delete c;
  }
  server.StopAll();
  return ok;
}

bool RunCold(const std::string& root) {
  const std::string program = root + "/cold";
  stdfs::create_directories(program);
  const std::string assemble = std::string(BRZ_CMAKE_COMMAND) + " -DSOURCE_DIR=" BRZ_SOURCE_ROOT " -DPROGRAM=" +
                               program + " -DHOME_URL=127.0.0.1 -DCGI=" + g_cgi + " -DDATABASE=OFF -P " +
                               BRZ_SOURCE_ROOT "/tools/assemble-program.cmake > " + program + "/assemble.out 2>&1";
  if (std::system(assemble.c_str()) != 0) return false;
  SettleProgram(program);
  stdfs::create_directories(program + "/db");
  Side brz, peer;
  for (int round = 0; round < g_rounds; ++round) {
    for (int side = 0; side < 2; ++side) {
      const bool peer_side = (side + round) % 2 == 1;
      std::vector<double> walls, cpus;
      for (int i = 0; i < g_cold; ++i) {
        double wall = 0, cpu = 0;
        if (!SpawnOnce(peer_side ? BRZ_PEER_PROGRAM : program + "/brz9_cgi", program, "usr_data=HOME",
                       "</HTML>", &wall, &cpu)) {
          std::fprintf(stderr, "cold %s: no page\n", peer_side ? "peer" : "brz9_cgi");
          return false;
        }
        walls.push_back(wall);
        cpus.push_back(cpu);
      }
      Side& s = peer_side ? peer : brz;
      s.wall_medians.push_back(Median(walls));
      s.cpu_per_request.push_back(Median(cpus));
      s.rates.push_back(0);
    }
  }
  PrintRow("none", "cold_home", 1, brz, peer);
  return true;
}

int Number(const char* text) {
  const int n = std::atoi(text);
  return n > 0 ? n : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> databases;
  std::map<std::string, std::string> few;  // by label
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--few=", 0) == 0 && arg.find(':') != std::string::npos) {
      few[arg.substr(6, arg.find(':') - 6)] = arg.substr(arg.find(':') + 1);
    } else if (arg.rfind("--rounds=", 0) == 0) {
      g_rounds = Number(argv[i] + 9);
    } else if (arg.rfind("--requests=", 0) == 0) {
      g_requests = Number(argv[i] + 11);
    } else if (arg.rfind("--connections=", 0) == 0) {
      g_connections = Number(argv[i] + 14);
    } else if (arg.rfind("--cold=", 0) == 0) {
      g_cold = Number(argv[i] + 7);
    } else if (arg.rfind("--cgi=", 0) == 0) {
      g_cgi = arg.substr(6);
    } else if (arg.find('=') != std::string::npos && arg[0] != '-') {
      databases.emplace_back(arg.substr(0, arg.find('=')), arg.substr(arg.find('=') + 1));
    } else {
      std::fprintf(stderr, "usage: %s [--rounds=N] [--requests=N] [--connections=N] [--cold=N] [--cgi=PROGRAM] "
                   "[--few=LABEL:PHRASE ...] LABEL=DATABASE ...\n",
                   argv[0]);
      return 2;
    }
  }
  const std::string root = (stdfs::temp_directory_path() / ("cgi_road_bench_" + std::to_string(getpid()))).string();
  stdfs::create_directories(root);
  std::printf("load %.2f; %d rounds, %d requests a round at 1 connection, %d a connection at %d\n", LoadAverage(),
              g_rounds, g_requests, std::max(2, g_requests / 4), g_connections);
  std::printf("%-5s %-11s %3s | %8s [%7s %7s] %7s | %7s [%6s %6s] %6s | %6s %6s | %6s [%4s %4s] | %8s %8s\n", "db",
              "case", "con", "wall ms", "low", "high", "cpu ms", "peer ms", "low", "high", "cpu ms", "wall", "cpu",
              "round", "low", "high", "req/s", "peer/s");
  bool ok = RunCold(root);
  for (const auto& [label, database] : databases) ok = RunDatabase(label, database, few[label], root) && ok;
  std::printf("load %.2f\n", LoadAverage());
  std::error_code ignored;
  stdfs::remove_all(root, ignored);
  return ok ? 0 : 1;
}
