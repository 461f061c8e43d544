// The Security page: one check box per macro switch; a check mark means the
// macro or operation is allowed. A box shows what the engine does with the
// stored text: only "off" (any case) disables, so an absent switch, or any
// other text, shows checked.
//
// Enabling: five master boxes (Set, Action, A:FILE, Dbase, Eval) enable the
// boxes of their groups. Disabling never changes a check mark; a disabled
// box is saved with the state it shows.
#ifndef TSQ_ADMIN_MODEL_SECURITY_PAGE_H
#define TSQ_ADMIN_MODEL_SECURITY_PAGE_H

#include <array>

#include "admin/model/config_page.h"
#include "admin/model/config_values.h"

namespace tsqadmin {

// The switches, in the order SaveValues writes them (names::kMacroSwitches).
enum SecuritySwitch : int {
  kAction, kActionFile, kActionScript, kActionApp, kFileRead, kFileWrite, kFileAppend,
  kFileDelete, kActionCopy, kDbase, kDbaseAdd, kDbaseSelect, kDbaseSql, kDbaseCreate,
  kDbaseDelete, kDbaseRemove, kEval, kEvalWhile, kEvalMath, kGetData, kSetVariable,
  kSetCookie, kSet, kDbaseMod, kSecuritySwitchCount
};
static_assert(kSecuritySwitchCount == names::kMacroSwitchCount);

// The group boxes the rules enable and disable.
enum SecurityGroup : int { kActionGroup, kFileGroup, kDbaseGroup, kEvalGroup, kSetGroup,
                           kSecurityGroupCount };

class SecurityPage : public ConfigPage {
 public:
  explicit SecurityPage(ConfigContext& context);

  void ApplyValue(std::string_view name, std::string_view text) override;
  // Every switch as "on" or "off", in the order of SecuritySwitch.
  void SaveValues() override;

  // The rules; each master box's click applies its own.
  void ApplySetRule();
  void ApplyActionRule();
  void ApplyFileRule();
  void ApplyDbaseRule();
  void ApplyEvalRule();
  // When the page becomes the active tab: Set, Action, A:FILE, Dbase, Eval.
  void ApplyAllRules();
  // Applies the rule of `box` when it is a master box.
  void MasterClicked(SecuritySwitch box);

  std::array<bool, kSecuritySwitchCount> Allowed;  // the check marks
  std::array<bool, kSecuritySwitchCount> Enabled;
  std::array<bool, kSecurityGroupCount> GroupEnabled;
};

}  // namespace tsqadmin

#endif
