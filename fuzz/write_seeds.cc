// brz_fuzz_seeds SOURCE_DIR CORPUS_DIR: writes the seed corpus of every fuzz target, one folder a
// target, with the system's own writers (a small demonstration edition, settings, templates, talk
// tables, trees, tokens) and a few request texts of the form the pages post.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "html/htm_bin_processor.h"
#include "lexicon/talk_compiler.h"
#include "model/bracketed_tree.h"
#include "model/demo_edition_builder.h"
#include "platform/process.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/priv_ini_file.h"
#include "users/session_data.h"
#include "users/session_token.h"

namespace {

namespace stdfs = std::filesystem;

std::string ReadAll(const stdfs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Seeds {
 public:
  explicit Seeds(stdfs::path corpus) : corpus_(std::move(corpus)) {}
  void add(const std::string& target, const std::string& name, const std::string& bytes) {
    stdfs::create_directories(corpus_ / target);
    std::ofstream out(corpus_ / target / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    ++count_;
  }
  int count() const { return count_; }

 private:
  stdfs::path corpus_;
  int count_ = 0;
};

using brz_fuzz::StringOut;

void RequestSeeds(Seeds* seeds) {
  seeds->add("request_text", "search", "cmd=SEARCH&SearchText=%D0%BC%D0%B5%D0%B4%D1%8C&SearchZone=all&SSr=x");
  seeds->add("request_text", "usr_data", "cmd=VCo&usr_data=12,3,,def_Sticker&CHFL=1&btn.x=4&btn.y=5");
  seeds->add("request_text", "repeated", "a=1&a=2&b&=c&referrer=x&upl_file_Tag1=&%zz=%41%4");
  const std::string boundary = "------brzfuzz";
  std::string multipart = boundary + "\r\nContent-Disposition: form-data; name=\"cmd\"\r\n\r\nUPLOAD\r\n" + boundary +
                          "\r\nContent-Disposition: form-data; name=\"upl_file_Tag1\"; filename=\"C:\\docs\\Logo.PNG\"\r\n"
                          "Content-Type: image/png\r\n\r\n\x89PNG\r\n\x1a\n" + boundary + "--\r\n";
  seeds->add("cgi_body", "multipart", "\x01" + multipart);
  seeds->add("cgi_body", "form", std::string("\x00", 1) + "cmd=SAVELIST&title=%D0%9C%D0%BE%D0%B9&usr_data=1");
}

void TreeSeeds(Seeds* seeds) {
  bbe_out root("Cmp", nullptr);
  root.add_node("Sign")->add_value("Country", "RU");
  root.add_lang_value("Name", "en", "A (B) <c> \\ :");
  root.add_node("Contacts")->add_node("Phone")->add_value("Number", "+7 495 123-45-67");
  for (bool text_form : {true, false}) {
    StringOut out;
    bbe_out::write_tree(&root, &out, "fuzz seed", text_form);
    seeds->add("bracketed_tree", text_form ? "text" : "binary", out.bytes);
  }
}

// Pieces of the company containers of a small demonstration edition, in both forms.
bool EditionSeeds(const stdfs::path& source, const stdfs::path& work, Seeds* seeds) {
  for (bool text_form : {true, false}) {
    demo_edition_options options;
    options.sources = (source / "demo").string();
    options.database = (work / (text_form ? "text" : "binary")).string();
    options.companies = 4;
    options.text_form = text_form;
    demo_edition_summary summary;
    std::string error;
    if (!build_demo_edition(options, &summary, &error)) {
      std::fprintf(stderr, "the demonstration edition was not built: %s\n", error.c_str());
      return false;
    }
    if (!text_form) {
      // The edition's files in name order, each behind the byte that chooses it.
      std::vector<stdfs::path> files;
      for (const auto& entry : stdfs::recursive_directory_iterator(stdfs::path(options.database) / kDemoEditionFolder)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (size_t i = 0; i < files.size(); ++i) {
        const std::string bytes = ReadAll(files[i]);
        if (bytes.size() <= 600000) seeds->add("edition_file", files[i].filename().string(), std::string(1, char(i)) + bytes);
      }
    }
    for (const auto& entry : stdfs::recursive_directory_iterator(options.database)) {
      if (!entry.is_regular_file() || entry.path().filename().string().rfind("cnt", 0) != 0) continue;
      const std::string bytes = ReadAll(entry.path());
      const std::string form = text_form ? "text" : "binary";
      seeds->add("company_record", form + "-head", bytes.substr(0, 6000));
      seeds->add("company_record", form + "-middle", bytes.substr(bytes.size() / 2, 6000));
      seeds->add("bracketed_tree", form + "-container", bytes.substr(0, 3000));
      break;
    }
  }
  return true;
}

void SettingsSeeds(const stdfs::path& work, Seeds* seeds) {
  ExDataBlock block;
  block.Create(nullptr, 32768, (work / "ini.$$$").string().c_str());
  const std::string path = (work / "user.ini").string();
  PrivIniFile ini(&block);
  ini.Load(path.c_str());
  ini.SetString("user", "Name", "Иван");
  ini.SetString("user", "Lang", "18");
  ini.SetLong("editions", "1", 1);
  ini.SetString("RTM", "Online", "0");
  ini.Save(0);
  ini.Free();
  seeds->add("settings_file", "user.ini", ReadAll(path));
  seeds->add("settings_file", "comments", "; note\r\n[A] k=v\r\n$x=1\r\n#y=2\r\nq\r\n=e\r\n[B\nC]\nk=1\n[D");
  block.FreeAndCloseAll(1);
}

void TokenSeeds(Seeds* seeds) {
  session_data_sys start;
  const uint8_t secret[kSessionSecretSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  char token[kSessionTokenSize];
  if (make_session_token(token, sizeof token, start, 0x1234abcdu, 1000, "secret", secret, "ivan")) {
    seeds->add("session_token", "user", token);
  }
  if (make_session_token(token, sizeof token, start, 7u, 100, "", secret, "guest")) {
    seeds->add("session_token", "guest", token);
  }
}

void TemplateSeeds(const stdfs::path& source, const stdfs::path& work, Seeds* seeds) {
  const stdfs::path templates = source / "pages" / "templates" / "patrns";
  seeds->add("menu_scheme", "zeq_site.mnu", ReadAll(templates / "zeq_site.mnu"));
  const stdfs::path patterns = work / "patterns";
  stdfs::create_directories(patterns);
  stdfs::create_directories(work / "pool");
  ExDBSet pool((work / "pool").string().c_str());
  // The small templates of the set, in name order.
  std::vector<stdfs::path> files;
  for (const auto& entry : stdfs::directory_iterator(templates)) {
    if (entry.path().extension() == ".htm" && entry.file_size() <= 4000) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int n = 0;
  for (const stdfs::path& file : files) {
    const std::string text = ReadAll(file);
    const std::string name = "t" + std::to_string(n++);
    seeds->add("html_tokenizer", file.filename().string(), text);
    seeds->add("template", name + "-source", "\x01" + text);
    std::ofstream(patterns / (name + ".htm"), std::ios::binary) << text;
    htm_bin_processor engine(&pool, 0);
    engine.set_cache_folder((work / "cache").string().c_str());
    if (engine.open(patterns.string().c_str(), name.c_str(), "htm", nullptr, false)) {
      engine.close();
      seeds->add("template", name + "-compiled", std::string("\x00", 1) + ReadAll(patterns / (name + ".bin")));
    }
  }
}

class NoSource : public talk3_edit {
 public:
  using talk3_edit::talk3_edit;
  void rewind() override {}
  bool next_entry(char*, char*, uint8_t*, uint8_t*) override { return false; }
};

void TalkSeeds(const stdfs::path& work, Seeds* seeds) {
  stdfs::create_directories(work / "talk-pool");
  stdfs::create_directories(work / "talk");
  ExDBSet pool((work / "talk-pool").string().c_str());
  talk3_TextIDs_Collector texts(&pool);
  texts.add("T_A", "Русский текст", 0);
  texts.add("T_B", "second", 0);
  texts.add("oper_canc", "Операция отменена", 0);
  NoSource compiler(&pool, (work / "talk").string().c_str(), "mod", "");
  const std::string table = (work / "talk" / "mod_ru.tlk").string();
  if (compiler.write_table(18, table.c_str(), nullptr, &texts) == 1) seeds->add("talk_table", "ru", ReadAll(table));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brz_fuzz_seeds SOURCE_DIR CORPUS_DIR\n");
    return 2;
  }
  const stdfs::path source = argv[1];
  const stdfs::path work = stdfs::temp_directory_path() / ("brz-fuzz-seeds-" + std::to_string(brz::CurrentProcessId()));
  stdfs::remove_all(work);
  stdfs::create_directories(work);
  Seeds seeds(argv[2]);
  RequestSeeds(&seeds);
  TreeSeeds(&seeds);
  const bool edition = EditionSeeds(source, work, &seeds);
  SettingsSeeds(work, &seeds);
  TokenSeeds(&seeds);
  TemplateSeeds(source, work, &seeds);
  TalkSeeds(work, &seeds);
  stdfs::remove_all(work);
  std::printf("%d seed files written into %s\n", seeds.count(), argv[2]);
  return edition ? 0 : 1;
}
