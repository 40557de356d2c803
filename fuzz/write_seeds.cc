// brz_fuzz_seeds SOURCE_DIR CORPUS_DIR: writes the seed corpus of every fuzz target, one folder a
// target, with the system's own writers (a small demonstration edition, settings, templates, talk
// tables, trees, tokens, lists, sessions, the day log and its statistics, the super guide's file,
// the registry, long lists and view stores, and the files and answers of outside_bytes_seeds.cc)
// and a few request texts of the form the pages post and answers of the form mail servers give.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_users.h"
#include "fuzz/seeds.h"
#include "html/htm_bin_processor.h"
#include "lexicon/talk_compiler.h"
#include "model/bracketed_tree.h"
#include "model/demo_edition_builder.h"
#include "pages/guide_line.h"
#include "pages/htm_list.h"
#include "pages/super_guide_base.h"
#include "platform/clock.h"
#include "platform/process.h"
#include "shell/t_registry.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/priv_ini_file.h"
#include "users/brz9_2007_user.h"
#include "users/lg2_events.h"
#include "users/lg2_producer.h"
#include "users/list_items.h"
#include "users/session_data.h"
#include "users/session_folders.h"
#include "users/session_token.h"
#include "users/temp_list.h"
#include "users/user_ini.h"
#include "users/user_list.h"

namespace {

namespace stdfs = std::filesystem;

using brz_fuzz::ReadAll;
using brz_fuzz::Seeds;
using brz_fuzz::StringOut;

// Adds fixed texts and needs no work folder. The request_text seeds go in as they stand, while
// each cgi_body seed begins with one extra byte, 1 before the multipart body and 0 before the form
// body.
void RequestSeeds(Seeds* seeds) {
  seeds->add("request_text", "search", "cmd=SEARCH&SearchText=%D0%BC%D0%B5%D0%B4%D1%8C&SearchZone=all&SSr=x");
  // The list in usr_data has an empty piece between two commas, and btn.x with btn.y is the pair a
  // browser sends for a click on an image button.
  seeds->add("request_text", "usr_data", "cmd=VCo&usr_data=12,3,,def_Sticker&CHFL=1&btn.x=4&btn.y=5");
  // Edge cases in one text: a repeated name, a name without "=", an empty name, an empty value, an
  // escape without hex digits (%zz) and one cut short at the end (%4).
  seeds->add("request_text", "repeated", "a=1&a=2&b&=c&referrer=x&upl_file_Tag1=&%zz=%41%4");
  const std::string boundary = "------brzfuzz";
  // The string in boundary is used as the whole delimiter line, so the two dashes that multipart
  // puts before a boundary are already part of it; the closing line adds two more after it.
  std::string multipart = boundary + "\r\nContent-Disposition: form-data; name=\"cmd\"\r\n\r\nUPLOAD\r\n" + boundary +
                          "\r\nContent-Disposition: form-data; name=\"upl_file_Tag1\"; filename=\"C:\\docs\\Logo.PNG\"\r\n"
                          "Content-Type: image/png\r\n\r\n\x89PNG\r\n\x1a\n" + boundary + "--\r\n";
  seeds->add("cgi_body", "multipart", "\x01" + multipart);
  // The length 1 is needed: built from "\x00" alone, the string would end at the zero byte and be
  // empty.
  seeds->add("cgi_body", "form", std::string("\x00", 1) + "cmd=SAVELIST&title=%D0%9C%D0%BE%D0%B9&usr_data=1");
}

// Builds one small tree in memory and writes it twice, so the text seed and the binary seed hold
// the same nodes and values.
void TreeSeeds(Seeds* seeds) {
  bbe_out root("Cmp", nullptr);
  root.add_node("Sign")->add_value("Country", "RU");
  // The value carries brackets, angle marks, a backslash and a colon, so both seeds show how the
  // writer stores such characters.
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
  // Each form gets its own database folder under work, so the second build does not touch the
  // files of the first.
  for (bool text_form : {true, false}) {
    demo_edition_options options;
    options.sources = (source / "demo").string();
    options.database = (work / (text_form ? "text" : "binary")).string();
    options.companies = 4;
    options.text_form = text_form;
    demo_edition_summary summary;
    std::string error;
    // A failed build ends only this step: main goes on with the other seeds and reports the
    // failure through its exit status. Seeds already added from the text form stay.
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
      // A directory walk has no fixed order, and the position in this list becomes the first byte
      // of the seed, so the sort is what keeps a file's number the same from run to run.
      std::sort(files.begin(), files.end());
      for (size_t i = 0; i < files.size(); ++i) {
        const std::string bytes = ReadAll(files[i]);
        // A file over the limit is skipped but keeps its number: if the third file is too long, no
        // seed starts with 2 and the fourth still starts with 3. The number is a single byte, so
        // it tells at most 256 files apart.
        if (bytes.size() <= 600000) seeds->add("edition_file", files[i].filename().string(), std::string(1, char(i)) + bytes);
      }
    }
    for (const auto& entry : stdfs::recursive_directory_iterator(options.database)) {
      // Searching backwards from position 0 can match only at the start, so this keeps regular
      // files whose names begin with "cnt".
      if (!entry.is_regular_file() || entry.path().filename().string().rfind("cnt", 0) != 0) continue;
      const std::string bytes = ReadAll(entry.path());
      const std::string form = text_form ? "text" : "binary";
      seeds->add("company_record", form + "-head", bytes.substr(0, 6000));
      // Half the size is never past the end, so substr cannot throw, even on an empty file. For
      // 10,000 bytes the head is bytes 0 to 5,999 and the middle is bytes 5,000 to 9,999, so the
      // two may overlap.
      seeds->add("company_record", form + "-middle", bytes.substr(bytes.size() / 2, 6000));
      seeds->add("bracketed_tree", form + "-container", bytes.substr(0, 3000));
      // One container for each form is enough; which one it is depends on the order of the
      // directory walk.
      break;
    }
  }
  return true;
}

// Lets the settings writer produce two files in the work folder and reads each back from disk as a
// seed. One block and one PrivIniFile serve both files in turn.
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
  // The seed is taken from the file and not from memory, so it has to come after Save.
  seeds->add("settings_file", "user.ini", ReadAll(path));
  // Written by hand for shapes the calls above do not ask for: lines starting with ";", "$" and
  // "#", a key on the section's own line, a line without "=", an empty name, a section name broken
  // across lines and a last section left open.
  seeds->add("settings_file", "comments", "; note\r\n[A] k=v\r\n$x=1\r\n#y=2\r\nq\r\n=e\r\n[B\nC]\nk=1\n[D");
  // A setup file of several sections, longer than a user's.
  const std::string setup = (work / "brz9x.ini").string();
  ini.Load(setup.c_str());
  ini.SetString("DEFAULTS", "home_URL", "brazenhall.invalid");
  ini.SetString("DEFAULTS", "home_URL_with_protocol", "http://brazenhall.invalid");
  ini.SetString("DEFAULTS", "mount_pt_users", "/srv/brz9/users");
  ini.SetString("DEFAULTS", "mount_pt_talk", "/srv/brz9");
  ini.SetString("DATABASE", "folder", "demo");
  ini.SetString("DATABASE", "portals_hosts", "portal.example.org,news.example.org");
  ini.SetString("Online", "ServiceHost", "service.example.org:8080");
  ini.SetLong("Online", "MailsPerHour", 20);
  ini.SetString("REGIONS", "77", "Москва");
  ini.Save(0);
  ini.Free();
  seeds->add("settings_file", "setup.ini", ReadAll(setup));
  // The block is released last because ini was constructed over it and uses it for both files.
  block.FreeAndCloseAll(1);
}

void TokenSeeds(Seeds* seeds) {
  session_data_sys start;
  // The secret is a fixed run of test bytes. The list compiles only while kSessionSecretSize is at
  // least 16; with a larger size the remaining bytes would be zero.
  const uint8_t secret[kSessionSecretSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  char token[kSessionTokenSize];
  // The same buffer serves both tokens, so each is added before the next is made, and a token that
  // could not be made adds nothing.
  if (make_session_token(token, sizeof token, start, 0x1234abcdu, 1000, "secret", secret, "ivan")) {
    seeds->add("session_token", "user", token);
  }
  if (make_session_token(token, sizeof token, start, 7u, 100, "", secret, "guest")) {
    seeds->add("session_token", "guest", token);
  }
}

// Turns each small template into up to three seeds: its raw text for the tokenizer, the text
// behind a byte 1, and its compiled form behind a byte 0. The compiled form comes from running the
// template engine on a copy in the work folder, so the source tree is only read.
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
  // The names t0, t1 and so on are given out in list order, so without the sort the same template
  // could get another name on the next run.
  std::sort(files.begin(), files.end());
  int n = 0;
  for (const stdfs::path& file : files) {
    const std::string text = ReadAll(file);
    const std::string name = "t" + std::to_string(n++);
    seeds->add("html_tokenizer", file.filename().string(), text);
    seeds->add("template", name + "-source", "\x01" + text);
    // The stream is a temporary that is destroyed at the end of this statement, which flushes and
    // closes the file before the engine opens it below.
    std::ofstream(patterns / (name + ".htm"), std::ios::binary) << text;
    htm_bin_processor engine(&pool, 0);
    engine.set_cache_folder((work / "cache").string().c_str());
    if (engine.open(patterns.string().c_str(), name.c_str(), "htm", nullptr, false)) {
      engine.close();
      // The .bin file is looked for beside the copied template, and only after open succeeded and
      // the engine was closed.
      seeds->add("template", name + "-compiled", std::string("\x00", 1) + ReadAll(patterns / (name + ".bin")));
    }
  }
}

// A table compiler with no entries of its own: next_entry reports the end at once, so the texts of
// the table come from the collector that TalkSeeds hands to write_table.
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
  // Only a result of 1 counts as a written table; on anything else there is no talk_table seed.
  if (compiler.write_table(18, table.c_str(), nullptr, &texts) == 1) seeds->add("talk_table", "ru", ReadAll(table));
}

// A temporary list, a user list and the order file of the temporary list, saved in a session.
void ListSeeds(const stdfs::path& work, Seeds* seeds) {
  brz_fuzz::UsersModule module((work / "lists").string());
  brz9_2007_user user(&module);
  int32_t code = 0;
  // Without a user there is no folder to save into, so all three list seeds are left out.
  if (!user.new_temp_user(&code)) return;
  const std::string folder = user.user_folder();
  brz9_temp_list temp(nullptr, &user, nullptr, "def");
  temp.begin_new();
  for (int32_t n : {4, 1, 9, 2}) temp.add_number(n);
  temp.add_title(18, "Мой список");
  temp.add_note(2, "a note");
  temp.set_flag(true);
  // The order of calls matters from here: the list is saved as fz._ux, that file is opened again,
  // and the order file is written from the opened list.
  temp.save_new_file(folder.c_str(), nullptr, nullptr, 7, "fz");
  temp.open_file((folder + "/fz._ux").c_str(), nullptr);
  temp.write_order_file();
  // The qualified name calls set_mark of list_master_abs itself, even where a derived class hides
  // or overrides it.
  temp.list_master_abs::set_mark(1, 1);
  temp.close_blocks();
  temp.close_file();
  // Blocks and file are closed before this read. The first byte tells the kinds of list_file seed
  // apart: 0 for the temporary list, 1 for the user list and 2 for the order file.
  seeds->add("list_file", "temp", std::string(1, '\0') + ReadAll(folder + "/fz._ux"));
  seeds->add("list_file", "order", "\x02" + ReadAll(folder + "/fz.ord"));
  brz9_user_list kept(nullptr, &user, nullptr);
  kept.begin_new();
  brz9_ext_id id;
  for (const char* text : {"AB:1", "AB:5", "CD:2"}) {
    id.from_text(text);
    kept.append(&id);
  }
  kept.add_title(2, "Suppliers");
  char name[kListNameSize] = {};
  char path[kListPathSize] = {};
  // The file name is chosen by save_new_file and handed back in path, so path may be read only
  // after the result 1.
  if (kept.save_new_file(folder.c_str(), name, path, 0, nullptr) == 1) seeds->add("list_file", "user", "\x01" + ReadAll(path));
}

// The files of a saved session of the desktop program's user, and its user.ini with the backup.
void SessionSeeds(const stdfs::path& work, Seeds* seeds) {
  brz_fuzz::UsersModule module((work / "session").string());
  brz9_2007_user user(&module);
  int32_t code = 0;
  if (!user.new_temp_user(&code)) return;
  user.set_database_name("demo");
  user.set_portal_origin("portal");
  // Both paths are copied into strings while the session is open, because the files are read only
  // after close_session.
  const std::string session = user.tmp_folder();
  const std::string ini = std::string(user.user_folder()) + "/" + kUserIniName;
  user.close_session();
  seeds->add("session_file", "session.bin", std::string(1, '\0') + ReadAll(session + "/" + kSessionBinName));
  seeds->add("session_file", "session.key", "\x01" + ReadAll(session + "/" + kSessionKeyName));
  seeds->add("session_file", "user.ini", "\x02" + ReadAll(ini));
  // The same bytes serve two targets, session_file and user_ini, behind the byte 2 in both.
  seeds->add("user_ini", "saved", "\x02" + ReadAll(ini));
  // The backup lies in the same folder, under the settings file's name with "$-bak" added.
  seeds->add("user_ini", "backup", "\x01" + ReadAll(ini + "$-bak"));
  std::string record;
  std::string text;
  // The order of the two calls matters: record.c_str() is taken only after make_password_record
  // has succeeded and filled record.
  if (make_password_record("secret", &record) && format_user_ini("ivan", record.c_str(), kDefaultRegion, kStatusConfirm, &text)) {
    seeds->add("user_ini", "new", "\x02" + text);
  }
}

// A day of records written by the day log's writer and the statistics files made of it.
void DayLogSeeds(const stdfs::path& work, Seeds* seeds) {
  brz_fuzz::UsersModule module((work / "day_log").string());
  brz9_Events names;
  brz_fuzz::WriteDayOfRecords(module.day_log(), &names);
  SystemTime now;
  GetSystemTime(&now);
  ExDBSet pool((work / "day_log").string().c_str());
  // The producer reads the folder the records were just written to and is given the current year,
  // taken from the clock after the writing.
  lg2_producer producer(module.day_log().c_str(), now.year, &pool);
  if (!producer.run()) return;
  // The position in this array becomes the first byte of the seed, 0 for .lg2 up to 3 for
  // .lg2_cnds, so reordering it changes what existing seeds mean to their target.
  const char* suffixes[] = {".lg2", ".lgx", ".lgy", ".lg2_cnds"};
  for (const auto& entry : stdfs::recursive_directory_iterator(module.day_log())) {
    const std::string name = entry.path().string();
    for (char i = 0; i < 4; ++i) {
      const std::string suffix = suffixes[static_cast<int>(i)];
      // The size test comes first so that the subtraction in compare cannot wrap below zero. Only
      // the end of the name is compared, so "x.lg2_cnds" matches the last suffix and not ".lg2".
      if (entry.is_regular_file() && name.size() > suffix.size() &&
          name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
        seeds->add("day_log", suffix.substr(1), std::string(1, i) + ReadAll(entry.path()));
      }
    }
  }
}

// Builds a small guide whose position names nest, "b" being the start of the two names that follow
// it, and adds a seed only when save_file succeeds.
void SuperGuideSeeds(const stdfs::path& work, Seeds* seeds) {
  stdfs::create_directories(work / "sgd");
  ExDBSet pool((work / "sgd").string().c_str());
  brz9_2007_super_guide_base guide;
  guide.begin(&pool);
  guide.add_position("b", 18, "Товары");
  guide.add_position("b.b]00000000", 2, "chosen");
  guide.add_position("b.b]00000000.00000001", 2, "12.345");
  guide.add_position("d", 18, "Поиск");
  if (guide.save_file((work / "sgd").string().c_str(), kSuperGuideFileName)) {
    seeds->add("super_guide_file", "default.sgd", ReadAll(work / "sgd" / kSuperGuideFileName));
  }
}

void RegistrySeeds(const stdfs::path& work, Seeds* seeds) {
  stdfs::create_directories(work / "config" / "brazenhall");
  // Set before the registry object is made, so that its file lands under the work folder and not
  // among the settings of whoever runs the program.
  setenv("XDG_CONFIG_HOME", (work / "config").string().c_str(), 1);
  TRegistry registry(HKEY_CURRENT_USER, nullptr);
  registry.NewKey("\\Software\\brz9");
  registry.NewKey("\\Software\\brz9\\Window");
  const char path[] = "/home/u/brz9";
  const uint32_t number = 1200;
  // For text values sizeof counts the closing zero too: "/home/u/brz9" has 12 characters and is
  // stored as 13 bytes.
  registry.PutValue("Path", REG_SZ, path, sizeof path, "\\Software\\brz9");
  registry.PutValue("Width", REG_DWORD, &number, sizeof number, "\\Software\\brz9\\Window");
  // Four bytes without the closing zero: a line break, "=" and a control byte, which would upset a
  // file of name=value lines if they were stored unescaped.
  registry.PutValue("Language", REG_BINARY, "\r\n=\x01", 4, "\\Software\\brz9\\Window");
  // Read while registry is still in use; the same file is read again below, after further values
  // were added, which gives a second seed.
  seeds->add("registry_file", "registry.ini", ReadAll(work / "config" / "brazenhall" / "registry.ini"));
  const uint32_t height = 900;
  const char start[] = "https://brazenhall.invalid/";
  const char database[] = "/srv/brz9/databases/demo";
  registry.PutValue("Height", REG_DWORD, &height, sizeof height, "\\Software\\brz9\\Window");
  registry.PutValue("Start", REG_SZ, start, sizeof start, "\\Software\\brz9");
  registry.PutValue("Database", REG_SZ, database, sizeof database, "\\Software\\brz9");
  // The 9 bytes are the 8 characters and the closing zero, and the text has a line break in its
  // middle.
  registry.PutValue("Lines", REG_SZ, "one\r\ntwo", 9, "\\Software\\brz9");
  seeds->add("registry_file", "registry-values.ini", ReadAll(work / "config" / "brazenhall" / "registry.ini"));
  unsetenv("XDG_CONFIG_HOME");
}

// The answers of a mail server that takes the message, one that wants HELO, and one that refuses.
void MailSeeds(Seeds* seeds) {
  // The first byte stands in a literal of its own because a hex escape takes in every hex digit
  // after it: "\x3f220" would be read as one number. In the replies, "250-" means that more lines
  // follow and "250 " ends the answer.
  seeds->add("mail_reply", "accepted",
             "\x3f" "220 mail.example.org ESMTP\r\n250-mail.example.org\r\n250-8BITMIME\r\n250 SIZE 10240000\r\n"
             "250 2.1.0 Ok\r\n250 2.1.5 Ok\r\n354 End data with <CR><LF>.<CR><LF>\r\n250 2.0.0 queued\r\n221 Bye\r\n");
  // The 502 turns down the first greeting, the next 250 accepts HELO, and the remaining replies
  // follow the sending of one message.
  seeds->add("mail_reply", "helo", "\x05" "220 old\r\n502 unknown\r\n250 old\r\n250 ok\r\n250 ok\r\n354 go\r\n250 ok\r\n221 x\r\n");
  seeds->add("mail_reply", "refused", "\x01" "220 x\r\n250 x\r\n550 5.1.1 <office@example.org>: Recipient address rejected\r\n");
}

// A guide's long list of a page and a half, and a view store with its text and pairs.
void LongListSeeds(const stdfs::path& work, Seeds* seeds) {
  const stdfs::path folder = work / "guide";
  stdfs::create_directories(folder);
  ExDBSet pool(folder.string().c_str());
  htm_list list(&pool, folder.string().c_str(), nullptr);
  if (list.create_long_list(folder.string().c_str(), 3, 24, 1)) {
    for (int32_t i = 0; i < 36; ++i) {
      guide_line line;
      line.node = i;
      line.kind = 1 + i % 3;
      line.has_checkbox = i % 2;
      line.can_open = i % 5 == 0;
      line.current = i == 30;
      list.append_line(line);
    }
    const int64_t id = list.finish_long_list();
    char name[32];
    // The file is named by the list's id in eight hex digits: id 26 gives "0000001a.L$$". A
    // negative id also yields a name here, but the test below keeps it from being read.
    std::snprintf(name, sizeof name, "%.8x.L$$", static_cast<unsigned>(id));
    if (id >= 0) seeds->add("long_list", "long_list", std::string(1, '\0') + ReadAll(folder / name));
  }
  htm_list store(&pool, folder.string().c_str(), nullptr);
  store.set_store_id_text("7");
  store.set_search_text(18, "мед окна");
  // The keys go in out of order, 3, 1, 8, with the values 30, 10 and 80.
  for (int32_t key : {3, 1, 8}) store.add_pair(key, key * 10);
  // The 7 in the file name is the store id set above, so the two must change together.
  if (store.close_store()) seeds->add("long_list", "view_store", "\x01" + ReadAll(folder / "vsr_7.$$$"));
}

}  // namespace

// Runs each group of seeds over one private work folder. Exit status 2 means wrong arguments, 1
// that the demonstration edition was not built, and 0 that it was; the other groups do not affect
// it.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brz_fuzz_seeds SOURCE_DIR CORPUS_DIR\n");
    return 2;
  }
  const stdfs::path source = argv[1];
  // The process id keeps two runs at the same time apart. A folder left by an earlier process with
  // the same id is removed next, so no group starts from old files.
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
  ListSeeds(work, &seeds);
  SessionSeeds(work, &seeds);
  DayLogSeeds(work, &seeds);
  SuperGuideSeeds(work, &seeds);
  RegistrySeeds(work, &seeds);
  MailSeeds(&seeds);
  LongListSeeds(work, &seeds);
  brz_fuzz::OutsideBytesSeeds(work, &seeds);
  // Can go only now, since the groups read their files back from this folder.
  stdfs::remove_all(work);
  std::printf("%d seed files written into %s\n", seeds.count(), argv[2]);
  return edition ? 0 : 1;
}
