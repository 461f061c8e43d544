// What the configuration manager's pages ask of the person at the screen:
// message boxes and the pickers for folders, files and data sources. The
// pages talk only to this interface, so that the desktop program answers
// with real dialogs and tests answer with scripted ones.
#ifndef TSQ_ADMIN_MODEL_USER_DIALOGS_H
#define TSQ_ADMIN_MODEL_USER_DIALOGS_H

#include <string>
#include <vector>

namespace tsqadmin {

// An "open file" dialog. `filter` is in the "Label|pattern|Label|pattern||"
// form; the read-only box is never shown.
struct FileRequest {
  std::string title;             // empty: the dialog's standard title
  std::string filter;
  std::string defaultExtension;  // without the dot; empty for none
};

class UserDialogs {
 public:
  virtual ~UserDialogs() = default;
  // A message box with a single OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A folder browser; true with the chosen folder's path, false when
  // cancelled.
  virtual bool ChooseFolder(const std::string& title, std::string* path) = 0;
  // True with the full path of the chosen file, false when cancelled.
  virtual bool ChooseFile(const FileRequest& request, std::string* path) = 0;
  // The data source list; true with the picked name, false when closed
  // without one.
  virtual bool ChooseDataSource(const std::vector<std::string>& names, std::string* name) = 0;
};

}  // namespace tsqadmin

#endif
