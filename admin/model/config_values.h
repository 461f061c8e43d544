// How the configuration manager turns stored texts into what its controls
// show, and back. Every rule here matches what the engine does with the same
// text, so that a page shows what is in effect and OK leaves the effect of an
// untouched value as it was:
//  - a macro switch disables its macro only when its text is "off" (any
//    case); absent or any other text, the macro is allowed;
//  - an on/off setting is on only when its text is "on" (any case);
//  - a number is read from the start of the text (leading blanks and a sign
//    allowed; no digits give 0).
#ifndef TSQ_ADMIN_MODEL_CONFIG_VALUES_H
#define TSQ_ADMIN_MODEL_CONFIG_VALUES_H

#include <string>
#include <string_view>

#include "admin/model/config_names.h"

namespace tsqadmin {

bool EqualsNoCase(std::string_view a, std::string_view b);

inline bool MacroSwitchAllows(std::string_view text) { return !EqualsNoCase(text, "off"); }
inline bool SettingIsOn(std::string_view text) { return EqualsNoCase(text, "on"); }
inline const char* OnOff(bool on) { return on ? "on" : "off"; }

// The engine's reading of a number setting; saturates instead of
// overflowing.
long long LeadingNumber(std::string_view text);

// An edit box's text together with the text it was loaded with. A text the
// administrator did not change is written back as it was loaded, whatever
// its length; an edited one must fit what a written value holds.
struct EditText {
  std::string text;
  std::string loaded;

  void Load(std::string_view value) { text = loaded = std::string(value); }
  bool Edited() const { return text != loaded; }
  bool Writable() const { return !Edited() || text.size() <= names::kMaxWrittenChars; }
};

}  // namespace tsqadmin

#endif
