// The pictures, style sheets and scripts of the pages a user reaches on the demonstration database
// (home, list, products guide, profile, static page): on the server road every address the page
// names is served by nginx; on the desktop road (a program folder whose path holds '#' and '%')
// every address is the own scheme's address of a file that exists.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/tests/cgi_session.h"

namespace brz_test {
namespace {

// The requests after the opening of the edition, each answered by a page of another kind.
const std::vector<std::string> kPages = {"usr_data=HOME", "usr_data=ALL_Cmp", "usr_data=ps_by_cat(0)",
                                         "usr_data=VCo(DEMO,1)", "usr_data=view_SttPage(index,B)"};

// The addresses of the pictures, style sheets and scripts a page names (src and href of link
// elements, url() of styles), also those inside the page's scripts (written with \").
std::set<std::string> FileAddresses(const std::string& page) {
  std::set<std::string> found;
  static const std::regex kSrc(R"((?:src|SRC)=\\?["']([^"'\\]+)\\?["'])");
  static const std::regex kLink(R"(<link[^>]*href=["']([^"']+)["'])", std::regex::icase);
  static const std::regex kUrl(R"(url\(\s*['"]?([^'")]+)['"]?\s*\))");
  for (const std::regex* pattern : {&kSrc, &kLink, &kUrl}) {
    for (auto it = std::sregex_iterator(page.begin(), page.end(), *pattern); it != std::sregex_iterator(); ++it) {
      // Not the page's swap frame: its file is the session's own.
      const std::string address = (*it)[1].str();
      if (address != "about:blank" && !Holds(address, ".htm")) found.insert(address);
    }
  }
  return found;
}

std::string PercentDecoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

class PagePicturesTest : public CgiSessionTest {};

TEST_F(PagePicturesTest, OnTheServerRoadEveryFileAPageNamesIsServed) {
  StartServer(12);
  std::vector<std::string> pages = {OpenSession()};
  for (const std::string& request : kPages) pages.push_back(Post(request));
  std::set<std::string> paths;
  for (const std::string& page : pages) {
    for (const std::string& address : FileAddresses(page)) {
      // A relative address counts from the script's folder, where the page's address lies.
      const std::string origin = "http://" + web_.Host();
      if (address.rfind(origin, 0) == 0) {
        paths.insert(address.substr(origin.size()));
      } else if (Holds(address, "://")) {
        ADD_FAILURE() << "an address outside the server: " << address;
      } else {
        paths.insert(address[0] == '/' ? address : "/Scripts/" + address);
      }
    }
  }
  EXPECT_TRUE(paths.count("/pic/pix_blank.gif")) << "the guide's spacers";
  bool paid_picture = false;
  for (const std::string& path : paths) {
    paid_picture = paid_picture || Holds(path, "/pe/");
    const HttpAnswer answer = web_.Fetch(path);
    EXPECT_EQ(answer.status, 200) << path;
  }
  EXPECT_TRUE(paid_picture) << "the logo and business cards of the demonstration's paid entries";
  // As a user sees them: a list (its menu's pictures) and the products guide; kept beside the output.
  for (const char* request : {"usr_data=ALL_Cmp", "usr_data=ps_by_cat(0)"}) {
    const std::string png = (stdfs::current_path() / (std::string("page_pictures_") +
                                                        (Holds(request, "ALL") ? "list" : "guide") + ".png"))
                                .string();
    ASSERT_TRUE(web_.Screenshot(Query(request), png, 1280, 1024, 5000));
  }
  EXPECT_EQ(MissingProgramFiles(web_.AccessLog()), "");
}

TEST(PagePicturesDesktopTest, EveryFileAPageNamesIsAnOwnAddressOfAFileThatExists) {
  TestFolder folder("page_pictures_desktop");
  const std::string program = folder / "a #1 100%25 b";
  ProgramOptions options;
  options.demo = true;
  ASSERT_TRUE(AssembleProgram(program, options));
  const std::string own = "brz://brazenhall.invalid";
  int checked = 0;
  for (const std::string& request : kPages) {
    ProgramRun run = Drive(folder.path(), {"--drive=fixed", "--cat", program, "usr_data=OPENDB(disk,e00000001)", request});
    ASSERT_EQ(run.code, 0) << request << ": " << run.err;
    for (const std::string& address : FileAddresses(run.out)) {
      ASSERT_EQ(address.rfind(own + "/", 0), 0u) << request << ": not an own address: " << address;
      const std::string path = PercentDecoded(address.substr(own.size()));
      EXPECT_EQ(path.rfind(program + "/", 0), 0u) << request << ": " << address;
      EXPECT_TRUE(stdfs::is_regular_file(path)) << request << ": no file " << path << " for " << address;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace brz_test
