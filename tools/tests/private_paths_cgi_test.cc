// The web server with the project's own configuration (deploy/nginx-brazenhall.conf), after a
// session on the CGI road has made the files of users and sessions (a registered user who logged
// in, searched and saved a list; a remote call's public answer): every file outside lib/, pic/,
// patrns/ and answers/, asked for straight, through "..", percent-encoded or with a dot name,
// answers 403 or 404, while the public files answer 200.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tools/tests/cgi_session.h"

namespace brz_test {
namespace {

// Every byte of the path but "/" as %XX.
std::string EncodedPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (c == '/') {
      out += '/';
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += hex;
  }
  return out;
}

class PrivatePathsCgiTest : public CgiSessionTest {};

TEST_F(PrivatePathsCgiTest, OnlyThePublicFoldersAreServed) {
  StartServer(30);
  ASSERT_FALSE(IsPanelPage(OpenSession()));
  Post("usr_data=TRYNEWREG&Cpage=UTF8&u_Company=Ann+Ltd&u_Person=Ann&u_Region=XX:XX&u_FullAddress=Main+st.+1"
       "&u_Phone=123&u_EMail=ann@example.org&u_UName=anna&u_PWord=pw-1&u_PWord_rpt=pw-1&chk_acc_udata=on");
  Post("UName=anna&PWord=pw-1&usr_data=HOME");
  const std::string found = Post("usr_data=SEARCHNOW&SearchZone=co_Full&SearchText=" + EncodeAll("Краснопартизанская"));
  std::smatch list;
  if (std::regex_search(found, list, std::regex("NAME=\"CHFL\" VALUE=\"([0-9a-f]+)\""))) {
    Post("usr_data=" + EncodeAll("SAVELIST(kept,by_mnu)") + "&CHFL=" + list[1].str());
  }
  const HttpAnswer release = web_.Fetch(kCgiScript, "brzRemCall01=1&SSr=&rnd=0000ABCD&usr_data=GET_RELEASE", true);
  std::smatch file;
  ASSERT_TRUE(std::regex_search(release.body, file, std::regex("file=http://[^/]+(/answers/[^;]+);"))) << release.body;

  // The private files the session made, and the folders that hold them.
  std::vector<std::string> private_paths = {"/brz9x.ini", "/users/", "/day_temp/", "/log/", "/fatal/", "/db/", "/talk/"};
  size_t user_files = 0;
  std::vector<std::string> public_pictures;
  for (const auto& entry : stdfs::recursive_directory_iterator(program_)) {
    const std::string relative = stdfs::relative(entry.path(), program_).string();
    const std::string top = relative.substr(0, relative.find('/'));
    if (top == "lib" || top == "pic" || top == "patrns" || top == "answers" || !entry.is_regular_file()) continue;
    // The pictures of the paid entries are shown on the pages: public.
    if (std::regex_match(relative, std::regex("db/[^/]+/pe/[^/]+\\.(gif|png|jpg|jpeg)"))) {
      public_pictures.push_back("/" + relative);
      continue;
    }
    private_paths.push_back("/" + relative);
    if (top == "users" || top == "day_temp") ++user_files;
  }
  EXPECT_GT(user_files, 4u) << "the session made too few files to show anything";
  for (const char* name : {"session.key", "session.bin", "user.ini"}) {
    bool made = false;
    const std::string tail = std::string("/") + name;
    for (const std::string& path : private_paths) {
      made = made || (path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0);
    }
    EXPECT_TRUE(made) << name;
  }
  std::vector<std::string> requests;
  for (const std::string& path : private_paths) {
    requests.push_back(path);
    requests.push_back("/lib/.." + path);
    requests.push_back("/pic/%2e%2e" + path);
    requests.push_back("/patrns/x/..%2f.." + path);
    requests.push_back("/answers/%2E%2E" + EncodedPath(path));
    requests.push_back(EncodedPath(path));
  }
  for (const char* hidden : {"/lib/.hidden", "/patrns/.htaccess", "/answers/.x"}) requests.push_back(hidden);
  const std::vector<HttpAnswer> answers = web_.FetchAll(requests, {}, false, {"--path-as-is", "--globoff"});
  for (size_t i = 0; i < requests.size(); ++i) {
    EXPECT_TRUE(answers[i].status == 403 || answers[i].status == 404) << requests[i] << " answered " << answers[i].status;
  }
  // The public files are served.
  EXPECT_EQ(web_.Fetch(file[1].str()).status, 200) << file[1].str();
  EXPECT_EQ(web_.Fetch("/lib/brz9_2007.js").status, 200);
  ASSERT_FALSE(public_pictures.empty());
  for (const std::string& picture : public_pictures) EXPECT_EQ(web_.Fetch(picture).status, 200) << picture;
  // Beside them in the paid entries' folder, what is no picture stays private.
  const std::string pe_folder = public_pictures.front().substr(0, public_pictures.front().rfind('/'));
  EXPECT_EQ(web_.Fetch(pe_folder + "/pe_2006.bin").status, 404);
  EXPECT_EQ(web_.Fetch(pe_folder + "/").status, 404);
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

}  // namespace
}  // namespace brz_test
