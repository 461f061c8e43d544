// The load and save protocol the five configuration pages share.
//
// Loading (each page's constructor calls Load): every value of
// SOFTWARE\Tessarine\Config is handed to the page's ApplyValue, which takes
// the names it knows (compared without regard to case) and ignores the rest.
// A page that cannot open the key says "Unable To Open Registry To Read
// Configuration" and keeps its starting values.
//
// Saving (after OK): SaveValues writes the page's values one after another
// through WriteConfigValue; a value that cannot be written gives "Unable To
// Open Registry For Writing Confinguration" and the next value tries again.
// Before saving, the sheet asks every page for TooLongValue: an edited text
// longer than a written value holds is refused, not cut.
#ifndef TSQ_ADMIN_MODEL_CONFIG_PAGE_H
#define TSQ_ADMIN_MODEL_CONFIG_PAGE_H

#include <set>
#include <string>
#include <string_view>

#include "admin/model/user_dialogs.h"
#include "engine/core/settings_table.h"
#include "platform/store.h"

namespace tsqadmin {

inline constexpr const char* kReadFailedMessage = "Unable To Open Registry To Read Configuration";
inline constexpr const char* kWriteFailedMessage =
    "Unable To Open Registry For Writing Confinguration";

// The store and the dialogs the pages of one sheet share.
class ConfigContext {
 public:
  ConfigContext(platform::Store& store, UserDialogs& dialogs) : store_(store), dialogs_(dialogs) {}
  platform::Store& store() { return store_; }
  UserDialogs& dialogs() { return dialogs_; }
  // Says once per value name that a stored value is too long for the engine.
  void WarnTooLong(const std::string& name);

 private:
  platform::Store& store_;
  UserDialogs& dialogs_;
  std::set<std::string> warned_;
};

// The message about a value whose name or text is longer than the engine
// reads.
std::string TooLongToReadMessage(std::string_view name);
// The message that refuses an edited text too long to be written.
std::string TooLongToWriteMessage(std::string_view name);

class ConfigPage {
 public:
  explicit ConfigPage(ConfigContext& context) : context_(context) {}
  virtual ~ConfigPage() = default;
  ConfigPage(const ConfigPage&) = delete;
  ConfigPage& operator=(const ConfigPage&) = delete;

  // Takes one stored value.
  virtual void ApplyValue(std::string_view name, std::string_view text) = 0;
  // Writes every value of the page, in the page's order.
  virtual void SaveValues() = 0;
  // The name of the first edited text that is too long to be written, or
  // empty when all fit.
  virtual std::string TooLongValue() const { return {}; }

  // Writes one value; false (after the message) when it cannot.
  bool WriteConfigValue(std::string_view name, std::string_view text);
  // Writes a setting under its name in the settings table.
  bool WriteConfigValue(tsq::SettingId setting, std::string_view text) {
    return WriteConfigValue(tsq::SettingName(setting), text);
  }

 protected:
  // Reads the whole key into ApplyValue; false when it cannot be opened.
  // A value whose name or text is longer than the engine reads is still
  // taken whole, so that OK writes it back untouched, and the administrator
  // is told about it once.
  bool Load();
  UserDialogs& dialogs() { return context_.dialogs(); }
  ConfigContext& context() { return context_; }

 private:
  ConfigContext& context_;
};

}  // namespace tsqadmin

#endif
