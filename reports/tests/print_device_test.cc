// The choice of the default printing device: the user's PDF folder setting first.
#include "reports/print_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

class PrintDeviceTest : public ReportTest {};

// ReportTest has installed a finder that names the "pdf" folder, yet the expected target is
// "prints": the direct call follows the configuration file, not that finder.
TEST_F(PrintDeviceTest, TheSettingOfTheUsersConfigurationNamesThePdfFolder) {
  std::filesystem::create_directories(Path("config/brazenhall"));
  WriteFile("config/brazenhall/printer.ini", "[printer]\npdf_folder=" + Path("prints") + "\n");
  setenv("XDG_CONFIG_HOME", Path("config").c_str(), 1);
  print_device_info device;
  bool found = find_default_print_device(&device);
  // Unset before the first check, so that a failed ASSERT cannot leave the variable to later
  // tests.
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(found);
  EXPECT_EQ(device.kind, print_device_kind::pdf_folder);
  EXPECT_EQ(device.target, Path("prints"));
  EXPECT_EQ(device.device_entry(), "PDF,pdf," + Path("prints"));
  EXPECT_FLOAT_EQ(device.width_mm, 210);
  EXPECT_FLOAT_EQ(device.height_mm, 297);
}

TEST_F(PrintDeviceTest, NoPrinterLeavesTheJobsPrinterInvalid) {
  // The finder has to be replaced before the job is built. Without a device, starting a page gives
  // null and text measures a fixed 10 mm; TearDown takes the finder out again.
  set_print_device_finder(no_printer_finder);
  report_mission job(blocks_.get(), folder_.c_str());
  EXPECT_FALSE(job.printer().valid());
  EXPECT_EQ(job.printer().page_Start(), nullptr);
  brz_font_record font;
  EXPECT_FLOAT_EQ(job.printer().text_width_mm(font, "text"), 10.0f);
}

}  // namespace
}  // namespace report_test
