// The System page: the default content type, the loop limit and the password
// of the web administration pages. The password box starts empty: a typed
// password is stored as its salted hash (platform/password_hash.h), and an
// empty box keeps whatever hash is stored.
#ifndef TSQ_ADMIN_MODEL_SYSTEM_PAGE_H
#define TSQ_ADMIN_MODEL_SYSTEM_PAGE_H

#include "admin/model/config_page.h"
#include "admin/model/config_values.h"

namespace tsqadmin {

inline constexpr const char* kPasswordHashFailedMessage =
    "Unable to store the web based password; the stored password is unchanged.";

class SystemPage : public ConfigPage {
 public:
  explicit SystemPage(ConfigContext& context);

  void ApplyValue(std::string_view name, std::string_view text) override;
  // DefaultType, MaxLoop, then AdminPassword when a new one was typed.
  void SaveValues() override;
  std::string TooLongValue() const override;

  EditText DefaultType;
  EditText MaxLoop;           // held and written as text
  std::string AdminPassword;  // a newly typed password; empty keeps the stored one
};

}  // namespace tsqadmin

#endif
