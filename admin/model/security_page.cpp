/*
 * Keeps a check mark per macro switch, paired by position with names::kMacroSwitches, loads and
 * saves the marks as on/off, and derives which boxes and groups are enabled from the five master
 * marks. The constructor leaves everything enabled, and nothing changes that until ApplyAllRules
 * or MasterClicked runs.
 */
#include "admin/model/security_page.h"

#include <initializer_list>

namespace tsqadmin {

using names::kMacroSwitches;

SecurityPage::SecurityPage(ConfigContext& context) : ConfigPage(context) {
  // With no switch stored, what its default in the settings table says:
  // every macro allowed.
  for (int i = 0; i < kSecuritySwitchCount; ++i)
    Allowed[i] = MacroSwitchAllows(tsq::Setting(kMacroSwitches[i]).defaultValue);
  Enabled.fill(true);
  GroupEnabled.fill(true);
  Load();
}

void SecurityPage::ApplyValue(std::string_view name, std::string_view text) {
  for (int i = 0; i < kSecuritySwitchCount; ++i) {
    if (names::Is(name, kMacroSwitches[i])) {
      // A later stored value with the same name overwrites an earlier one.
      Allowed[i] = MacroSwitchAllows(text);
      return;
    }
  }
}

void SecurityPage::SaveValues() {
  for (int i = 0; i < kSecuritySwitchCount; ++i)
    WriteConfigValue(kMacroSwitches[i], OnOff(Allowed[i]));
}

namespace {
// The boxes inside the A:FILE group, Copy among them.
constexpr SecuritySwitch kFileBoxes[] = {kFileRead, kActionCopy, kFileWrite, kFileAppend,
                                         kFileDelete};
}  // namespace

void SecurityPage::ApplySetRule() {
  bool on = Allowed[kSet];
  GroupEnabled[kSetGroup] = on;
  Enabled[kSetCookie] = Enabled[kSetVariable] = on;
}

void SecurityPage::ApplyActionRule() {
  if (Allowed[kAction]) {
    GroupEnabled[kActionGroup] = true;
    Enabled[kActionApp] = Enabled[kActionScript] = Enabled[kActionFile] = true;
    // With Action allowed, the file boxes still follow A:FILE; the file group is only turned on
    // here, and ApplyAllRules then runs ApplyFileRule, which sets it either way.
    for (SecuritySwitch box : kFileBoxes) Enabled[box] = Allowed[kActionFile];
    if (Allowed[kActionFile]) GroupEnabled[kFileGroup] = true;
  } else {
    // With Action off, the whole action area is disabled, whatever A:FILE shows.
    GroupEnabled[kActionGroup] = GroupEnabled[kFileGroup] = false;
    Enabled[kActionApp] = Enabled[kActionScript] = Enabled[kActionFile] = false;
    for (SecuritySwitch box : kFileBoxes) Enabled[box] = false;
  }
}

void SecurityPage::ApplyFileRule() {
  bool on = Allowed[kActionFile];
  GroupEnabled[kFileGroup] = on;
  for (SecuritySwitch box : kFileBoxes) Enabled[box] = on;
}

void SecurityPage::ApplyDbaseRule() {
  bool on = Allowed[kDbase];
  GroupEnabled[kDbaseGroup] = on;
  // Every Dbase box except the master follows it.
  for (SecuritySwitch box : {kDbaseSelect, kDbaseAdd, kDbaseRemove, kDbaseMod, kDbaseDelete,
                             kDbaseCreate, kDbaseSql})
    Enabled[box] = on;
}

void SecurityPage::ApplyEvalRule() {
  bool on = Allowed[kEval];
  GroupEnabled[kEvalGroup] = on;
  Enabled[kEvalMath] = Enabled[kEvalWhile] = on;
}

void SecurityPage::ApplyAllRules() {
  ApplySetRule();
  ApplyActionRule();
  ApplyFileRule();
  ApplyDbaseRule();
  ApplyEvalRule();
}

void SecurityPage::MasterClicked(SecuritySwitch box) {
  switch (box) {
    case kSet: ApplySetRule(); break;
    case kAction: ApplyActionRule(); break;
    case kActionFile: ApplyFileRule(); break;
    case kDbase: ApplyDbaseRule(); break;
    case kEval: ApplyEvalRule(); break;
    // Other boxes, GetData included, change no enabling.
    default: break;
  }
}

}  // namespace tsqadmin
