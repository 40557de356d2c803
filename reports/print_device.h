// The default printing device: the PDF folder when the user's setting names one (key "pdf_folder"
// of section [printer] in "printer.ini" of the user's configuration folder), else the CUPS default
// destination, else PDF files in the folder "prints" of the program's data folder. Tests replace
// the finder (to report "no printer", a folder of their own or the recording device).
#ifndef BRZ_REPORTS_PRINT_DEVICE_H_
#define BRZ_REPORTS_PRINT_DEVICE_H_

#include <memory>
#include <string>

#include "reports/print_dc.h"

// The settings file of the printer and its key.
inline constexpr char kPrinterSettingsFile[] = "printer.ini";
inline constexpr char kPrinterSection[] = "printer";
inline constexpr char kPrinterFolderKey[] = "pdf_folder";

enum class print_device_kind { pdf_folder, cups, recording };

struct print_device_info {
  print_device_kind kind = print_device_kind::pdf_folder;
  std::string target;  // the folder, or the CUPS destination's name
  float width_mm = 210.0f;
  float height_mm = 297.0f;
  // The device entry in the original platform's form: device, driver and port separated by ",".
  std::string device_entry() const;
};

// Gives the device, or false when there is no printer.
using print_device_finder = bool (*)(print_device_info* out);

// Replaces the finder (null: the product's).
void set_print_device_finder(print_device_finder finder);

// The default device by the current finder.
bool find_print_device(print_device_info* out);

// The product's finder (the order above).
bool find_default_print_device(print_device_info* out);

// A device context of the device, with no document open.
std::unique_ptr<print_dc> make_print_dc(const print_device_info& device);

#endif  // BRZ_REPORTS_PRINT_DEVICE_H_
