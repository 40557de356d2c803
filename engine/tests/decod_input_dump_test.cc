// Tests of the DecodInput writers: the rebuilt query text, the HTML dumps and the error box.
#include "engine/decod_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sys_message.h"

namespace {

// Each field is written with "=", also "b", which had none, and the empty field between "&&".
// Values stay decoded, so %26+d comes out as "& d".
TEST(DecodInputDumpTest, RestoresTheQueryTextWithDecodedValues) {
  DecodInput input;
  char out[64];
  input.RestorCmdLine(out, sizeof(out));
  EXPECT_STREQ(out, "");
  input.ReadEnviroment(-1, nullptr, "a=1&b&c=%26+d&&e=");
  input.RestorCmdLine(out, sizeof(out));
  EXPECT_STREQ(out, "a=1&b=&c=& d&=&e=");
}

// Names holding a password print as "***" whatever the value, and SSr shows only its first four
// characters. Other values are escaped for HTML.
TEST(DecodInputDumpTest, FieldDumpEscapesAndLeavesSecretsOut) {
  DecodInput input;
  input.ReadEnviroment(-1, nullptr,
                       "a=%3Cb%3E%26&PWord=secret1&new_Pass=secret2&_password=secret3&SSr=abcdefgh&e=");
  char out[512];
  input.HtmlDump(out, sizeof(out));
  EXPECT_STREQ(out,
               "<BR><B>a = </B><I>&lt;b&gt;&amp;</I>"
               "<BR><B>PWord = </B><I>***</I>"
               "<BR><B>new_Pass = </B><I>***</I>"
               "<BR><B>_password = </B><I>***</I>"
               "<BR><B>SSr = </B><I>abcd...</I>"
               "<BR><B>e = </B><I></I>");
  // A decoder without fields must still end the buffer, which here holds the dump from above.
  DecodInput none;
  none.HtmlDump(out, sizeof(out));
  EXPECT_STREQ(out, "");
}

// This form appends: "start" stays and each call adds one entry. An unset variable prints NULL and
// an empty one <empty>, so the two can be told apart, and the authorization value is masked.
TEST(DecodInputDumpTest, EnvironmentDumpOfOneVariable) {
  DecodInput input;
  char out[256] = "start";
  unsetenv("BRZ_TEST_VAR");
  input.HtmlDump_Env(out, sizeof(out), "BRZ_TEST_VAR");
  setenv("BRZ_TEST_VAR", "", 1);
  input.HtmlDump_Env(out, sizeof(out), "BRZ_TEST_VAR");
  setenv("BRZ_TEST_VAR", "<x>", 1);
  input.HtmlDump_Env(out, sizeof(out), "BRZ_TEST_VAR");
  setenv("HTTP_AUTHORIZATION", "Basic dXNlcjpwYXNz", 1);
  input.HtmlDump_Env(out, sizeof(out), "HTTP_AUTHORIZATION");
  EXPECT_STREQ(out,
               "start<BR><B>BRZ_TEST_VAR</B>=NULL<BR><B>BRZ_TEST_VAR</B>=<empty>"
               "<BR><B>BRZ_TEST_VAR</B>=&lt;x&gt;<BR><B>HTTP_AUTHORIZATION</B>=***");
  unsetenv("BRZ_TEST_VAR");
  unsetenv("HTTP_AUTHORIZATION");
}

TEST(DecodInputDumpTest, EnvironmentDumpListsTheCgiVariablesInOrder) {
  DecodInput input;
  setenv("REQUEST_METHOD", "GET", 1);
  setenv("HTTP_AUTHORIZATION", "Bearer token", 1);
  // Filled with 'x' and without a NUL, so the form that lists all variables has to begin at the
  // start of the buffer and not append.
  std::vector<char> out(8192, 'x');
  input.HtmlDump_Env(out.data(), static_cast<int32_t>(out.size()));
  std::string text = out.data();
  unsetenv("REQUEST_METHOD");
  unsetenv("HTTP_AUTHORIZATION");
  size_t entries = 0;
  // Each entry opens with the same tags, so counting them counts the variables, set or not.
  for (size_t at = text.find("<BR><B>"); at != std::string::npos; at = text.find("<BR><B>", at + 1)) ++entries;
  EXPECT_EQ(entries, 32u);
  // A match at position 0 tests for a prefix, so AUTH_TYPE is the first entry; the last check
  // below shows that UNIQUE_ID is the final one.
  EXPECT_EQ(text.rfind("<BR><B>AUTH_TYPE</B>=", 0), 0u);
  EXPECT_NE(text.find("<BR><B>REQUEST_METHOD</B>=GET<BR><B>SCRIPT_NAME</B>="), std::string::npos);
  EXPECT_NE(text.find("<BR><B>HTTP_AUTHORIZATION</B>=***<BR><B>HTTP_FORM</B>="), std::string::npos);
  EXPECT_EQ(text.find("token"), std::string::npos);
  EXPECT_NE(text.find("<BR><B>UNIQUE_ID</B>="), std::string::npos);
  EXPECT_EQ(text.find("<BR><B>", text.find("UNIQUE_ID")), std::string::npos);
}

// Each of the three writers is run with every size from 0 to one past its full text, and each cut
// result is held against the uncut one.
TEST(DecodInputDumpTest, WritersCutToTheirBufferSize) {
  DecodInput input;
  input.ReadEnviroment(-1, nullptr, "a=%3C%3C%3C&SSr=abcdefgh&b=22");
  // Gives the environment dump something to escape, so that cuts fall inside escapes there too.
  setenv("HTTP_ACCEPT", "<<a>>", 1);
  for (int writer = 0; writer < 3; ++writer) {
    std::vector<char> whole(4096);
    auto write = [&](char* out, int32_t size) {
      if (writer == 0) input.RestorCmdLine(out, size);
      if (writer == 1) input.HtmlDump(out, size);
      if (writer == 2) input.HtmlDump_Env(out, size);
    };
    write(whole.data(), static_cast<int32_t>(whole.size()));
    const std::string full = whole.data();
    for (int32_t size = 0; size <= static_cast<int32_t>(full.size()) + 1; ++size) {
      // The eight extra bytes are a guard: a '#' changed at or beyond size is a write outside the
      // buffer. For size 0 that covers the whole vector.
      std::vector<char> out(size + 8, '#');
      write(out.data(), size);
      for (size_t i = size; i < out.size(); ++i) ASSERT_EQ(out[i], '#') << "writer " << writer << " size " << size;
      // A buffer of size 0 has no room even for the NUL, so the checks below do not apply.
      if (size == 0) continue;
      ASSERT_NE(std::memchr(out.data(), '\0', size), nullptr) << "writer " << writer << " size " << size;
      std::string cut = out.data();
      ASSERT_EQ(full.compare(0, cut.size(), cut), 0) << "writer " << writer << " size " << size;
      if (writer > 0) {  // an escape is written whole or not at all
        // Only the last '&' can have been cut. Text ending in "&lt" has no ';' after it and fails.
        // The query writer is left out because it writes '&' unescaped.
        size_t amp = cut.rfind('&');
        ASSERT_TRUE(amp == std::string::npos || cut.find(';', amp) != std::string::npos) << cut;
      }
    }
  }
  unsetenv("HTTP_ACCEPT");
}

struct Shown {
  std::string text;
  std::string caption;
  unsigned type = 0;
  bool called = false;
};
// The message box hook is a plain function without a context argument, so what it saw has to be
// kept in a global.
Shown g_shown;

int RecordBox(WindowHandle owner, const char* text, const char* caption, unsigned type) {
  // Null texts are recorded as "(null)" to differ from empty ones, and called becomes true only
  // for a box without an owner window.
  g_shown = {text != nullptr ? text : "(null)", caption != nullptr ? caption : "(null)", type, owner == nullptr};
  return IDOK;
}

TEST(DecodInputDumpTest, ProcessErrorShowsATaskModalWarning) {
  MessageBoxHook previous = SetMessageBoxHook(RecordBox);
  DecodInput input;
  EXPECT_EQ(input.ProcessError("bad request"), 0);
  // The hook is put back before the checks, so a failure cannot leave it set for later tests.
  SetMessageBoxHook(previous);
  EXPECT_TRUE(g_shown.called);
  EXPECT_EQ(g_shown.text, "bad request");
  EXPECT_EQ(g_shown.caption, "");
  // The icon is a number within these four bits and not a single flag: the warning is 0x30, which
  // shares bits with the error and question icons. So the masked value is compared whole.
  EXPECT_EQ(g_shown.type & 0xF0u, static_cast<unsigned>(MB_ICONWARNING));
  EXPECT_NE(g_shown.type & MB_TASKMODAL, 0u);
}

}  // namespace
