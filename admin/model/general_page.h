// The General page: where the engine finds and keeps its files, and two
// file-related on/off settings. The browse buttons fill the folder boxes from
// a folder browser (a path always ending in "/") and the check file box from
// a file dialog.
#ifndef TSQ_ADMIN_MODEL_GENERAL_PAGE_H
#define TSQ_ADMIN_MODEL_GENERAL_PAGE_H

#include "admin/model/config_page.h"
#include "admin/model/config_values.h"

namespace tsqadmin {

inline constexpr const char* kLogDirBrowseTitle =
    "Choose the directory where your Log Files are to be stored";
inline constexpr const char* kRootDirBrowseTitle = "Choose the root directory of your templates";
inline constexpr const char* kTempDirBrowseTitle =
    "Choose the directory where temporary files are to be written";
inline constexpr const char* kCheckFileFilter =
    "Tsq Files (*.tsq)|*.tsq|Text Files (*.txt)|*.txt|Html Files (*.html)|*.html|All Files "
    "(*.*)|*.*||";

class GeneralPage : public ConfigPage {
 public:
  explicit GeneralPage(ConfigContext& context);

  void ApplyValue(std::string_view name, std::string_view text) override;
  // CheckFile, LogDir, TempDir, RootDir, AbsoluteFileRefs, MacroLog.
  void SaveValues() override;
  std::string TooLongValue() const override;

  void BrowseRootDir() { BrowseFolder(kRootDirBrowseTitle, &RootDir); }
  void BrowseLogDir() { BrowseFolder(kLogDirBrowseTitle, &LogDir); }
  void BrowseTempDir() { BrowseFolder(kTempDirBrowseTitle, &TempDir); }
  void BrowseCheckFile();

  EditText RootDir;
  EditText LogDir;
  EditText TempDir;
  EditText CheckFile;
  // On only for the text "on", as the engine reads them; absent means off.
  bool AbsoluteFileRefs = false;
  bool MacroLog = false;

 private:
  void BrowseFolder(const char* title, EditText* box);
};

}  // namespace tsqadmin

#endif
