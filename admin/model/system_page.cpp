#include "admin/model/system_page.h"

#include <optional>

#include "platform/password_hash.h"

namespace tsqadmin {

using namespace names;

SystemPage::SystemPage(ConfigContext& context) : ConfigPage(context) { Load(); }

void SystemPage::ApplyValue(std::string_view name, std::string_view text) {
  if (Is(name, SettingId::MaxLoop)) {
    MaxLoop.Load(text);
  } else if (Is(name, SettingId::DefaultType)) {
    DefaultType.Load(text);
  }
  // AdminPassword is not taken: the stored hash is never shown nor held by a
  // control, and stays as it is unless a new password is typed.
}

void SystemPage::SaveValues() {
  WriteConfigValue(SettingId::DefaultType, DefaultType.text);
  WriteConfigValue(SettingId::MaxLoop, MaxLoop.text);
  if (AdminPassword.empty()) return;
  std::optional<std::string> hash = platform::HashPassword(AdminPassword);
  if (!hash) {
    dialogs().ShowMessage(kPasswordHashFailedMessage);
    return;
  }
  WriteConfigValue(SettingId::AdminPassword, *hash);
}

std::string SystemPage::TooLongValue() const {
  if (!DefaultType.Writable()) return Name(SettingId::DefaultType);
  if (!MaxLoop.Writable()) return Name(SettingId::MaxLoop);
  return {};
}

}  // namespace tsqadmin
