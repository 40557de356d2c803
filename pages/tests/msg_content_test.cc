// Tests of the message boxes: one copy of the message element per queued message in queue order,
// the headline, the hidden box without messages, and the suspended messages alike.
#include "pages/msg_content.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/xmodule_abs.h"
#include "pages/brz9j_scheme.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::CheckPages;
using pages_test::SchemeTest;
using pages_test::WriteFile;

// Renders the error and suspended message blocks from a module's queued messages and checks the
// resulting markup. A test first clears the module's messages, queues its own, then calls Blocks,
// which writes both blocks into one sink, errors before suspended ones. Because the two share one
// output, a test can also check that the block without messages is absent.
class MsgContentTest : public SchemeTest {
 protected:
  std::string Blocks() {
    brz_page_abs page((root_ + "/p.htm").c_str(), nullptr, nullptr, scheme_site_.get(), project_.get());
    brz9j_scheme scheme(&page, scheme_site_.get(), false);
    RecordingSink out;
    write_error_block(&scheme, module_.get(), &out);
    write_suspended_block(&scheme, module_.get(), &out);
    return out.text();
  }
  static size_t Count(const std::string& text, const std::string& piece) {
    size_t n = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};

TEST_F(MsgContentTest, ThreeErrorsGiveThreeCopiesInQueueOrder) {
  module_->clear_messages(true);
  module_->set_error_message(2, "Headline");
  module_->add_error_message(2, "first");
  module_->add_error_message(18, site_test::Russian("второе").c_str());
  module_->add_error_message(2, "third <b>bold</b>");
  const std::string text = Blocks();
  // The closing quote belongs to the pattern, so longer ids such as err_msg_hdr are not counted.
  EXPECT_EQ(Count(text, "id=\"err_msg\""), 3u) << text;
  const size_t first = text.find(">first<");
  const size_t second = text.find(">второе<");
  // The bold tags are expected unchanged: message text is written as markup, not escaped.
  const size_t third = text.find(">third <b>bold</b><");
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
  EXPECT_NE(text.find("<span id=\"err_msg_hdr\" class=\"err_msg_hdr\">Headline</span>"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("no errors!"), std::string::npos) << "the reset's note is no message";
  EXPECT_EQ(text.find("id=\"ssp_msg_block\""), std::string::npos);
  // The blocks are a fragment, so they are wrapped in a minimal document before CheckPages reads
  // the file.
  const std::string page = "<html><head><title>t</title></head><body>" + text + "</body></html>";
  WriteFile(root_ + "/msgs.htm", page);
  EXPECT_EQ(CheckPages({root_ + "/msgs.htm"}), "");
}

TEST_F(MsgContentTest, WithoutMessagesTheBoxIsHiddenOrLeftOut) {
  module_->clear_messages(true);
  EXPECT_EQ(Blocks(), "");
  // A headline alone writes the block with the content hidden.
  module_->set_error_message(2, "Only a headline");
  const std::string text = Blocks();
  EXPECT_NE(text.find("<div style=\"display:none;\" id=\"err_msg_content\""), std::string::npos) << text;
  // The message element is still written once although no message is queued.
  EXPECT_EQ(Count(text, "id=\"err_msg\""), 1u);
}

TEST_F(MsgContentTest, SuspendedMessagesAlike) {
  module_->clear_messages(false);
  module_->add_suspended_message(2, "one");
  module_->add_suspended_message(2, "two");
  const std::string text = Blocks();
  EXPECT_EQ(Count(text, "id=\"ssp_msg\""), 2u) << text;
  EXPECT_LT(text.find(">one<"), text.find(">two<"));
  // Suspended messages do not bring up the error block, just as errors alone leave out the
  // suspended one.
  EXPECT_EQ(text.find("id=\"err_msg_block\""), std::string::npos);
}

}  // namespace
