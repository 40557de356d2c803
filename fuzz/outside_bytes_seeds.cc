// The seeds of the readers of outside bytes, each written by the system's own writer where it has
// one: HTTP answers (the server side's own answers to the remote calls among them), portal pages,
// settings files, key-value stores, reporter settings and layouts, a questionnaire store, kept
// mail, printer settings, keyword dictionaries and phrase records, a description record, a packed
// install source, files of missing texts, talk sources, tagged texts and the fields of the account
// forms and requests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/database_info.h"
#include "engine/decod_input.h"
#include "fuzz/fuzz_module.h"
#include "fuzz/fuzz_users.h"
#include "fuzz/seeds.h"
#include "lexicon/dict2.h"
#include "lexicon/keyword_user.h"
#include "online/mail_lines.h"
#include "online/remote_answer.h"
#include "reports/rep_params_container.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/file_functions.h"
#include "storage/file_set_array.h"
#include "storage/key_value_store.h"
#include "storage/priv_ini_file.h"
#include "text/lang_table.h"
#include "users/brz9_2007_user.h"
#include "users/form_2008_data.h"

namespace brz_fuzz {
namespace {

namespace stdfs = std::filesystem;

// The head comes without a line end after its last header, so a caller can pass further headers
// inside it, as with Content-Type below. The length is counted in bytes from the body itself, and
// an empty body announces 0.
std::string Answer(const std::string& head, const std::string& body) {
  return head + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Cuts the body into two halves and sends each as a chunk with its size in hexadecimal: 19 bytes
// go out as chunks of "9" and "a". The body needs at least two bytes, because with fewer the first
// half is empty and a chunk of size 0 ends the whole body.
std::string Chunked(const std::string& head, const std::string& body) {
  char size[16];
  const std::string first = body.substr(0, body.size() / 2);
  std::snprintf(size, sizeof size, "%zx", first.size());
  std::string text = head + "\r\nTransfer-Encoding: chunked\r\n\r\n" + size + "\r\n" + first + "\r\n";
  const std::string second = body.substr(first.size());
  std::snprintf(size, sizeof size, "%zx", second.size());
  // The second size line carries a chunk extension after a semicolon, which HTTP allows, so a
  // reader meets more than bare digits there. The zero chunk and its blank line close the body.
  return text + size + ";ext=1\r\n" + second + "\r\n0\r\n\r\n";
}

// The server side's own answer to a remote call of the request text.
class SeedSite : public remote_call_site_abs {
 public:
  explicit SeedSite(std::string folder) : folder_(std::move(folder)) {}
  // Each call gives the same path and address, so every dialog of one folder shares a single file.
  // The file itself is not created here.
  bool new_dialog_file(std::string* path, std::string* address) override {
    *path = folder_ + "/dialog.txt";
    *address = "/dialogs/dialog.txt";
    return true;
  }
  // Any session code passes, so the made-up code "t" in the export request below counts as a valid
  // session.
  bool session_valid(const char*) override { return true; }
  // Gives an address without writing a list behind it, since a seed keeps the text of the answer
  // and not the exported data.
  bool export_list(const remote_export_call&, std::string* address) override {
    *address = "/dialogs/export.txt";
    return true;
  }
  std::string support_email() override { return "support@example.org"; }
  // Nothing is sent. Success is reported at once, so that the mail request is answered as one
  // whose sending worked.
  bool send_mail(const char*, const char*, const char*, const char*, const char*) override { return true; }
  std::string day_log_folder() override { return folder_; }
  std::string remote_address() override { return "127.0.0.1"; }

 private:
  std::string folder_;
};

// Runs the request text through the server's own call handling, with SeedSite in the place of the
// real site, and collects the answer in a string. The folder is made first because the site builds
// its paths inside it.
std::string ServerAnswer(const stdfs::path& work, const std::string& request_text) {
  stdfs::create_directories(work / "remote");
  SeedSite site((work / "remote").string());
  std::string report;
  brz9_2007_online2 online(&site, &report, nullptr);
  DecodInput request;
  request.ReadEnviroment(0, nullptr, request_text.c_str());
  std::string out;
  answer_remote_call(&online, request, &out);
  // The CGI head of the answer becomes the body of an HTTP answer.
  const size_t body = out.find("\n\n");
  // The blank line is two bytes long, so the body starts two past the match: a match at 40 gives a
  // body from 42. An answer without a blank line is kept whole.
  return body == std::string::npos ? out : out.substr(body + 2);
}

void NetworkSeeds(const stdfs::path& work, Seeds* seeds) {
  const std::string page = "<html><head><title>News</title></head><body><p>Text</p></body></html>\r\n";
  seeds->add("http_reply", "counted", "\x10" + Answer("HTTP/1.1 200 OK\r\nContent-Type: text/html", page));
  seeds->add("http_reply", "chunked", "\x03" + Chunked("HTTP/1.1 200 OK\r\nServer: x", page));
  seeds->add("http_reply", "moved", "\x3f" + Answer("HTTP/1.0 302 Found\r\nLocation: http://example.org/new/", ""));
  // There is neither a length nor chunking, so only the end of the connection ends this body. The
  // lines also end in a bare line feed, unlike those of the other answers.
  seeds->add("http_reply", "closed", "\x20HTTP/1.0 200 OK\nContent-Type: text/plain\n\nuntil the close");
  const std::string marker = std::string(kRemoteCallMarker) + "=1&";
  // These bodies come from the server's code and not from literals, so generating the seeds again
  // picks up a change in its answer format.
  const std::string release = ServerAnswer(work, marker + "usr_data=GET_RELEASE");
  const std::string exported = ServerAnswer(work, marker + "usr_data=EXPORT_e2007&SSr=t&CHFL=fz&setup=tp(30)&diap=d(31)");
  const std::string mailed = ServerAnswer(work, marker + "usr_data=EMAIL_e2007&to=office@example.org&back=ivan@example.org&"
                                                  "ssb=Subject&body=Text");
  seeds->add("remote_call", "release", std::string(1, '\x10') + Answer("HTTP/1.1 200 OK", release));
  seeds->add("remote_call", "export", std::string(1, '\x21') + Chunked("HTTP/1.1 200 OK", exported));
  seeds->add("remote_call", "mail", std::string(1, '\x42') + Answer("HTTP/1.1 200 OK", mailed));
  seeds->add("remote_call", "call", std::string(1, '\x03') + Answer("HTTP/1.1 200 OK", release));
  // A zero byte has to be built with std::string(1, ...). Written as a literal and added like the
  // others, it would be taken for an empty C string and the leading byte would be lost.
  seeds->add("remote_call", "proxy", std::string(1, '\x00') + Answer("HTTP/1.1 407 Proxy Authentication Required", ""));
  // The three "server-" seeds hold a request text behind the byte 0x80, where the seeds above hold
  // an HTTP answer.
  seeds->add("remote_call", "server-release", "\x80" + marker + "usr_data=GET_RELEASE");
  seeds->add("remote_call", "server-export", "\x80" + marker + "usr_data=EXPORT_e2007&SSr=tok&CHFL=fz&LORD=def&CLPg=2&"
                                                      "cpgch=1,2&setup=tp(30)&diap=d(31)");
  seeds->add("remote_call", "server-mail", "\x80" + marker + "usr_data=EMAIL_e2007&to=office@example.org&"
                                                    "back=ivan@example.org&ssb=Subject&body=Text");
  const std::string file = "PK\x03\x04 a packed file of the update\r\n";
  seeds->add("file_download", "counted", "\x3f" + Answer("HTTP/1.1 200 OK\r\nContent-Type: application/zip", file));
  seeds->add("file_download", "chunked", "\x07" + Chunked("HTTP/1.1 200 OK", file));
  seeds->add("file_download", "missing", "\x3f" + Answer("HTTP/1.1 404 Not Found", "<html>no</html>"));
  // Announces 100 bytes but brings only the five of "short", as when a connection ends in the
  // middle of a file.
  seeds->add("file_download", "cut", "\x3f" "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
  // Gathers the cases a link rewriter has to tell apart: a base address, a link inside a script
  // string, relative, rooted and foreign addresses, both kinds of quotes, a form with a hidden
  // field, and the zeq names in an href, a text and a script.
  const std::string portal =
      "<html><head><base href=\"http://portal.example.org/news/\"><script>var a='<a href=x>';</script></head>\r\n"
      "<body><a href=\"page2.htm?x=1\">next</a> <a href='http://other.example.org/'>other</a>\r\n"
      "<a href=\"zeqUsr_HREF\">me</a><div id=\"zeqUsr_div\" style=\"display:none\">zeqUsr_Name</div>\r\n"
      "<form action=\"/search\"><input type=\"hidden\" name=\"SSr\" value=\"\"><img src=\"/i/logo.gif\"></form>\r\n"
      "<script>zeqFBBanner('');</script></body></html>\r\n";
  seeds->add("portal_page", "page", std::string(1, '\x00') + portal);
  seeds->add("portal_page", "guest-page", std::string(1, '\x01') + portal);
  // The portal reader takes bit 0 as the guest flag, bit 1 as the choice of the cache, and the
  // rest as a number for the fake peer. 0x42 therefore means no guest, the cache and 16; 0x0e
  // below means the same with 3.
  seeds->add("portal_page", "stamp", std::string(1, '\x42') + Answer("HTTP/1.0 200 OK", "20261224-1"));
  seeds->add("portal_page", "chunked-stamp", std::string(1, '\x0e') + Chunked("HTTP/1.1 200 OK", "stamp of the portal"));
}

// Writes the settings files and the key-value store with the system's own classes and then reads
// them back as raw bytes. Each file must be saved or closed before ReadAll, since the seed is
// whatever is on the disk at that moment.
void SettingsSeeds(const stdfs::path& work, Seeds* seeds) {
  ExDataBlock block;
  block.Create(nullptr, 32768, (work / "fast.$$$").string().c_str());
  const std::string path = (work / "brz9.ini").string();
  PrivIniFile ini(&block);
  ini.Load(path.c_str());
  ini.SetString("DEFAULTS", "home_URL", "brazenhall.invalid");
  ini.SetString("DEFAULTS", "mount_pt_users", "/srv/brz9/users");
  ini.SetLong("DEFAULTS", "port", 8080);
  ini.SetString("DATABASE", "folder", "demo");
  ini.SetString("DATABASE", "portals_hosts", "portal.example.org,news.example.org");
  ini.SetString("Online", "AccessType", "DIRECT");
  ini.Save(0);
  // The ini object works on the block, so it is freed before the block is closed at the end of
  // this part.
  ini.Free();
  seeds->add("fast_settings", "brz9.ini", std::string(1, '\x00') + ReadAll(path));
  seeds->add("fast_settings", "limited", std::string(1, '\x81') + ReadAll(path));
  // Written by hand for lines the writer above does not produce: a key before any section, an
  // indented section, lines led by other signs, a value with a second equals sign, repeated keys,
  // an unclosed section, an empty key and a line without a value.
  seeds->add("fast_settings", "lines", std::string(1, '\x00') + "key=before\r\n  \t[S1]\r\n;c\r\n$d\r\n#e\r\nk=v=w\r\nk=2\r\n"
                                                                  "[S1]\r\nk=3\r\n[no end\r\n=empty\r\nnothing\r\n");
  block.FreeAndCloseAll(1);

  stdfs::create_directories(work / "stores");
  udb_control_easy control("views", (work / "stores").string().c_str(), "");
  udb_DataContainer_easy store(0, 0);
  // Only the result 1 counts as an opened store. On any other result this seed is left out and the
  // remaining ones are still made.
  if (store.open_store(&control, "views") == 1) {
    store.set_value("last", "AB:5");
    store.set_value("count", "12");
    store.set_value("title", "Мой список");
    store.close_store();
    seeds->add("key_value_store", "views.edb", ReadAll(work / "stores" / "views.edb"));
  }

  // The printer file gets its own folder and its own block, so its working file does not meet the
  // one used for brz9.ini.
  stdfs::create_directories(work / "printer");
  ExDataBlock printer_block;
  printer_block.Create(nullptr, 32768, (work / "printer" / "ini.$$$").string().c_str());
  const std::string printer = (work / "printer" / "printer.ini").string();
  PrivIniFile printer_ini(&printer_block);
  printer_ini.Load(printer.c_str());
  printer_ini.SetString("printer", "pdf_folder", "/home/u/prints");
  printer_ini.Save(0);
  printer_ini.Free();
  seeds->add("printer_ini", "printer.ini", ReadAll(printer));
  printer_block.FreeAndCloseAll(1);
}

// reporter.ini and a layout file of each kind, written by the reporter's own container.
void ReportSeeds(const stdfs::path& work, Seeds* seeds) {
  const stdfs::path folder = work / "reports";
  stdfs::create_directories(folder);
  ExDBSet blocks(folder.string().c_str());
  // Each entry pairs a file name with the byte that goes in front of its seed and with the keys to
  // set. The byte must fit the kind of file: a layout added here needs the choice its reader
  // expects for that extension.
  const struct {
    const char* file;
    char choice;
    std::vector<std::pair<const char*, const char*>> keys;
  } files[] = {
      {"reporter.ini", '\x01', {{"form_file", "default_ru.frm"}, {"exp_setup", "tp(30)ef(6E616D65)mfs(2D31)tc(31)"}}},
      {"fz.lbl", '\x00', {{"brz9_reporter", "1"}, {"labl_cols", "3"}, {"labl_rows", "8"}, {"labl_wdt", "70.00"},
                          {"labl_hor_step", "70.00"}, {"font", "-11,0,0,0,400,0,0,0,204,0,0,0,0,Arial"}}},
      {"fz.frm", '\x02', {{"brz9_reporter", "1"}, {"lines", "40"}, {"vdist_ln", "4.50"},
                          {"font_hdr", "-14,0,0,0,700,0,0,0,204,0,0,0,0,Times New Roman"}}},
      {"fz.adr", '\x04', {{"brz9_reporter", "1"}, {"sndr_left", "10.00"}, {"rcp_top", "60.00"}, {"rcp_wdt", "90.00"}}},
  };
  for (const auto& f : files) {
    rep_params_container container(&blocks, folder.string().c_str());
    // A file that cannot be opened is skipped alone, and the loop goes on with the next kind.
    if (!container.open(f.file)) continue;
    for (const auto& [key, value] : f.keys) container.set_text(key, value);
    // The file is read only after close(true) has reported success, so a failed write adds no
    // seed.
    if (container.close(true)) seeds->add("report_settings", f.file, std::string(1, f.choice) + ReadAll(folder / f.file));
  }
}

// Fills a questionnaire and lets form_2008_data store it for a temporary user, whose folder then
// holds the file to read. If the user cannot be created there is no folder to write to, and the
// seed is dropped.
void QuestionnaireSeeds(const stdfs::path& work, Seeds* seeds) {
  UsersModule module((work / "questionnaire").string());
  brz9_2007_user user(&module);
  int32_t code = 0;
  if (!user.new_temp_user(&code)) return;
  form_2008_data list;
  list.set_line("Language", "ru");
  list.set_line("cF_name", "ООО \"Ромашка\"");
  // The line break inside the value is deliberate: the store has to keep a value of two lines
  // within its line-based file.
  list.set_line("cF_address", "ул. Ленина, 1\r\nофис 2");
  list.set_line("cF_Sign_SrcBase", "AB");
  list.set_line("cF_Sign_ID", "5");
  list.add_product("Мёд", "1", "E", "");
  list.add_product("Окна", "", "", "I");
  std::string path = std::string(user.user_folder()) + "/" + kFormStoreName;
  ExDataBlock block;
  block.Create(nullptr, 32768, (work / "questionnaire" / "ini.$$$").string().c_str());
  {
    // An ini file with no keys set is saved under the store's name first, and save_form_store then
    // works on the same path. The inner scope ends the ini object before its block is closed.
    PrivIniFile ini(&block);
    ini.Load(path.c_str());
    ini.Save(0);
    ini.Free();
  }
  block.FreeAndCloseAll(1);
  if (form_2008_data::save_form_store(list, &user)) seeds->add("questionnaire", "form.dat", ReadAll(path));
}

// A kept mail is laid out here as sender, recipient, error text and message, with a zero byte
// between them and none after the message. The zeros are added as characters, because inside a
// literal they would cut the text short.
void MailSeeds(Seeds* seeds) {
  const std::string message = "From: support@example.org\r\nTo: office@example.org\r\nSubject: ZEQ rg! (std/77)\r\n"
                              "Content-Type: text/plain; charset=windows-1251\r\n\r\n" +
                              mail_data_lines("Новый пользователь\r\n.point\r\nend");
  seeds->add("unsent_mail", "message", std::string("support@example.org") + '\0' + "office@example.org" + '\0' +
                                           "550 5.1.1 Recipient address rejected" + '\0' + message);
  // Puts control characters where plain text is expected: a line break with a second header in the
  // sender, a tab in the recipient, a lone 0x7f as the error, and a message that is only a dot
  // line.
  seeds->add("unsent_mail", "control", std::string("a@b\r\nBcc: c@d") + '\0' + "\tx@y" + '\0' + "\x7f" + '\0' + "\r\n.\r\n");
}

class DictionaryWriter : public FileSet_array {
 public:
  // fsa_Append receives a bare pointer, so the record length comes from here. It has to match the
  // item buffer filled in KeywordSeeds.
  int32_t item_size() override { return DICT2::kItemSize; }
};

// Makes three kinds of input told apart by their first byte: 0 for a dictionary of word pairs, 1
// for a word list separated by commas, and 2 for saved phrase records.
void KeywordSeeds(const stdfs::path& work, Seeds* seeds) {
  const stdfs::path folder = work / "dictionaries";
  stdfs::create_directories(folder);
  DictionaryWriter writer;
  if (writer.fsa_Create(folder.string().c_str(), "dict2_ru", "bin")) {
    const std::pair<std::string, std::string> pairs[] = {{"\xe0\xe2\xf2\xee\xec\xee\xe1\xe8\xeb\xe8", "\xe0\xe2\xf2\xee"},
                                                         {"\xe4\xee\xec\xe0", "\xe4\xee\xec"},
                                                         {"\xec\xe5\xe4\xe0", "\xec\xe5\xe4"},
                                                         {std::string(48, 'k'), "long"}};
    for (const auto& [key, form] : pairs) {
      char item[DICT2::kItemSize] = {};
      // The copy stops at the field size, so a key that long or longer fills its field with no
      // closing zero. Shorter keys are padded by the zeros the item starts with.
      std::memcpy(item, key.data(), std::min(key.size(), DICT2::kFieldSize));
      std::memcpy(item + DICT2::kFieldSize, form.data(), std::min(form.size(), DICT2::kFieldSize));
      writer.fsa_Append(item);
    }
    writer.fsa_Close();
    for (const auto& entry : stdfs::directory_iterator(folder)) {
      // The file set forms its own file names, so they are found by prefix: rfind from position 0
      // can match only at the start of the name.
      if (entry.path().filename().string().rfind("dict2_ru", 0) == 0) {
        seeds->add("keyword_dictionary", entry.path().filename().string(), std::string(1, '\x00') + ReadAll(entry.path()));
      }
    }
  }
  seeds->add("keyword_dictionary", "cwrds_ru.bin", "\x01\xe8,\xe2,\xed\xe0,\xef\xee,\xee\xee\xee,");
  const std::string phrases = (folder / "phrases.bin").string();
  FileHandle file = FileCreate(phrases.c_str());
  if (file != kNoFile) {
    KeyWord_user user(kLangRussian, folder.string().c_str());
    for (const char* phrase : {"\xec\xe5\xe4 \xe8 \xee\xea\xed\xe0", "+7 (495) 123-45-67", "A.B. Smith-Jones"}) {
      // A phrase that yields no keywords is left out of the file, so the seed can hold fewer
      // records than there are phrases.
      if (user.build_keywords(phrase)) user.save_phrase(file);
    }
    FileClose(file);
    seeds->add("keyword_dictionary", "phrases", "\x02" + ReadAll(phrases));
  }
}

void DatabaseInfoSeeds(const stdfs::path& work, Seeds* seeds) {
  const stdfs::path folder = work / "info";
  stdfs::create_directories(folder);
  database_info_fields fields;
  // strcpy checks no bounds, so a longer name has to be measured against the field first; this one
  // takes 22 bytes with its closing zero.
  std::strcpy(fields.name, "Demonstration edition");
  std::strcpy(fields.code, "_DEMO");
  fields.first_value = 3;
  fields.second_value = -1;
  fields.variant_flag = 1;
  fields.first_flag = 1;
  fields.number = 2026;
  // Gives every slot a different value, 0, 1000, 2000 and so on, so that a shifted read shows in
  // the numbers.
  for (int32_t i = 0; i < kInfoValueCount; ++i) fields.values[i] = i * 1000;
  DATABASE_INFO_abs info;
  if (info.write_info(folder.string().c_str(), fields)) {
    seeds->add("database_info", "db_info.bin", ReadAll(folder / kDatabaseInfoFileName));
  }
}

// A file packed in the SZDD form: its literals in groups of eight behind a flag byte of ones, and
// one group that repeats a piece of the window.
void PackedSeeds(Seeds* seeds) {
  const std::string text = "Brazenhall setup file, Brazenhall setup file.\r\n";
  // The signature, a mode byte and one more character make ten bytes, and the length below brings
  // the header to 14. "A" stands in a string of its own because a hex escape takes in every hex
  // digit after it, and \x33A would be read as one escape.
  std::string packed = std::string("SZDD\x88\xf0\x27\x33", 8) + "A" + "e";
  std::string length(4, '\0');
  const uint32_t expanded = static_cast<uint32_t>(text.size() + 12);
  // Stores the length with its lowest byte first. The text has 47 bytes, so 59 is announced, as 3b
  // 00 00 00.
  for (int i = 0; i < 4; ++i) length[i] = static_cast<char>((expanded >> (8 * i)) & 0xff);
  packed += length;
  for (size_t at = 0; at < text.size(); at += 8) {
    const std::string group = text.substr(at, 8);
    packed += static_cast<char>((1u << group.size()) - 1);
    packed += group;
  }
  // A back reference of 12 bytes at window position 4096 - 16 (where the data began).
  packed += '\0';
  packed += static_cast<char>(0xf0);
  packed += static_cast<char>(0xf0 | (12 - 3));
  seeds->add("lz_expand", "packed", packed);
  seeds->add("lz_expand", "plain", text);
  // Stops after 9 of the 14 header bytes: the signature is complete, but the announced length is
  // absent.
  seeds->add("lz_expand", "short", std::string("SZDD\x88\xf0\x27\x33" "A", 9));
}

// The file of missing texts as the module writes it.
void TalkTextSeeds(const stdfs::path& work, Seeds* seeds) {
  const std::string folder = (work / "module").string();
  WriteModuleSetup(folder);
  {
    // The module lives only in this scope, so it is gone before the file it wrote is read.
    FuzzModule module(folder);
    module.log_missing_talk("oper_canc", kLangRussian, "Операция отменена");
    module.log_missing_talk("other", kLangRussian, nullptr);
    // This id begins with "search_canc", the id that the missing_talk target asks for, so the file
    // holds a line that agrees with it only in its first letters.
    module.log_missing_talk("search_canc_more", kLangRussian, "x");
  }
  seeds->add("missing_talk", "brz9_ru.txt", ReadAll(folder + "/talk/brz9_ru.txt"));
  seeds->add("talk_import", "source",
             "// a talk source\r\nT_A [ru] \xd0\xf3\xf1\xf1\xea\xe8\xe9 \xf2\xe5\xea\xf1\xf2\r\n"
             "T_A [en] English text\r\n  oper_canc\t[ru]   \xce\xef\xe5\xf0\xe0\xf6\xe8\xff \\\r\n"
             "\xee\xf2\xec\xe5\xed\xe5\xed\xe0 // comment\r\nT_B [DELETE]\r\nno language here\r\n");
  // Faulty entries only: a language code that is not a known one, a bracket left open, and a text
  // with no id before it.
  seeds->add("talk_import", "faults", "T_C [zz] unknown language\r\nT_D [ru text\r\n [ru] no id\r\n");
  // The explicit length of 2 keeps the zero byte, which would otherwise end the prefix after 0x12.
  seeds->add("unicode_text", "plain", std::string("\x12\x00", 2) + "\xcc\xe5\xe4 and <b>");
  seeds->add("unicode_text", "tagged", std::string("\x12\x01", 2) + "\xcc\xe5\xe4 <[en]honey> <U+8364> <U+99999> <[de]\xfc>");
}

// The fields of the account forms and the requests, as their pages post them (the first byte
// chooses the command).
void AccountSeeds(Seeds* seeds) {
  // The fields are encoded as a browser posts a form: a plus sign is a space, so the plus of the
  // phone number has to be written %2B. The Cyrillic letters are escaped as single bytes, not as
  // UTF-8.
  const std::string account = "u_Company=%CE%CE%CE+%D0%EE%EC%E0%F8%EA%E0&u_Person=Ivan+Petrov&u_Titul=director&"
                              "u_Region=RU%3A77&u_FullAddress=Moscow%2C+Lenina+1&u_Phone=%2B7+495+123-45-67&"
                              "u_Fax=&u_EMail=ivan%40example.org&u_URL=http%3A%2F%2Fexample.org%2F&chk_acc_udata=on";
  seeds->add("account_data", "update", std::string(1, '\x00') + account + "&u_PWord=secret1&u_PWord_rpt=secret1");
  seeds->add("account_data", "register", std::string(1, '\x01') + account + "&u_UName=ivan_petrov&u_PWord=secret1&"
                                                                          "u_PWord_rpt=secret1");
  // Shared by the three requests below, each of which adds its own fields after it.
  const std::string contact = "cont_Name=Ivan+Petrov&cont_Region=RU%3A77&cont_Phone=%2B7+495+1234567&"
                              "cont_Email=ivan%40example.org";
  seeds->add("account_data", "pub_use", std::string(1, '\x02') + contact);
  seeds->add("account_data", "consult", std::string(1, '\x04') + contact + "&Note=%EC%E5%E4+%E2+%CC%EE%F1%EA%E2%E5");
  // The %0D%0A in cmp_nat_of_bus decodes to a line break, so one field arrives with two lines.
  seeds->add("account_data", "pub_ank", std::string(1, '\x06') + contact +
                                           "&cmp_name=ACME&cmp_region=RU%3A77&cmp_adr_local=Lenina+1&cmp_phone=1234567&"
                                           "cmp_fax=&cmp_email=a%40b.org&cmp_www=b.org&cmp_nat_of_bus=honey%0D%0Awax&"
                                           "per_name=Ivan&per_titul=director");
}

}  // namespace

// NetworkSeeds runs before SettingsSeeds for a reason: creating its "remote" folder also creates
// the work folder, into which SettingsSeeds writes brz9.ini without making it. The other steps
// that use files create folders of their own.
void OutsideBytesSeeds(const std::filesystem::path& work, Seeds* seeds) {
  NetworkSeeds(work, seeds);
  SettingsSeeds(work, seeds);
  ReportSeeds(work, seeds);
  QuestionnaireSeeds(work, seeds);
  MailSeeds(seeds);
  KeywordSeeds(work, seeds);
  DatabaseInfoSeeds(work, seeds);
  PackedSeeds(seeds);
  TalkTextSeeds(work, seeds);
  AccountSeeds(seeds);
}

}  // namespace brz_fuzz
