// How the configuration manager turns stored texts into what its controls
// show, and back. Every rule here is the engine's own (settings_table.h and
// text_util.h), so that a page shows what is in effect and OK leaves the
// effect of an untouched value as it was:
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
#include "engine/core/text_util.h"

namespace tsqadmin {

using tsq::EqualsNoCase;

inline bool MacroSwitchAllows(std::string_view text) { return !tsq::SwitchDisables(text); }
inline bool SettingIsOn(std::string_view text) { return tsq::SwitchIsOn(text); }
inline const char* OnOff(bool on) { return on ? "on" : "off"; }

// The engine's reading of a number setting; saturates instead of
// overflowing.
inline long long LeadingNumber(std::string_view text) { return tsq::LeadingInteger(text); }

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
