/*
 * Reads and writes the config key for the pages: Load passes every stored value to the page's
 * ApplyValue, WriteConfigValue stores one value per call, and the shared context warns once per
 * too-long name.
 */
#include "admin/model/config_page.h"

#include <cstdint>

#include "admin/model/config_names.h"

namespace tsqadmin {

std::string TooLongToReadMessage(std::string_view name) {
  std::string shown(name.substr(0, names::kMaxNameChars));
  return "The configuration value " + shown +
         " is longer than Tessarine reads (127 characters of name, 255 of text). "
         "Tessarine ignores it and the values stored after it until it is shortened.";
}

std::string TooLongToWriteMessage(std::string_view name) {
  return "The text for " + std::string(name) +
         " is longer than 127 characters. Please shorten it; nothing has been saved.";
}

void ConfigContext::WarnTooLong(const std::string& name) {
  // insert reports a new name only once; names that differ only in case count as new.
  if (warned_.insert(name).second) dialogs_.ShowMessage(TooLongToReadMessage(name));
}

bool ConfigPage::Load() {
  platform::Store& store = context_.store();
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, names::kConfigKey, &key)) {
    dialogs().ShowMessage(kReadFailedMessage);
    return false;
  }
  std::string name, text;
  // The SIZE_MAX limits read names and texts whole; the loop ends at the first index the store
  // cannot return.
  for (int index = 0; store.EnumValue(key, index, &name, SIZE_MAX, &text, SIZE_MAX); ++index) {
    if (name.size() > names::kMaxNameChars || text.size() > names::kMaxReadChars)
      context_.WarnTooLong(name);
    ApplyValue(name, text);
  }
  return true;
}

bool ConfigPage::WriteConfigValue(std::string_view name, std::string_view text) {
  platform::Store& store = context_.store();
  platform::StoreKey key;
  // The key is opened anew for each value, so a key that cannot be opened gives one message for
  // each value.
  if (!store.OpenKey(platform::Hive::LocalMachine, names::kConfigKey, &key) ||
      !store.SetValue(key, name, text)) {
    dialogs().ShowMessage(kWriteFailedMessage);
    return false;
  }
  return true;
}

}  // namespace tsqadmin
