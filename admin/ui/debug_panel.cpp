/*
 * Builds the Debugging and Security tabs. On Debugging, four toggle buttons act as a single
 * choice: a click tells the model the level, and Activated then sets every button from Level and
 * shows only the description frame that matches ShownLevel; all four frames share one place. On
 * Security, a check box is made from each entry of kPlaces and tied to page.Allowed for its
 * switch. A click runs the model's MasterClicked, which fills the Enabled and GroupEnabled arrays,
 * and ShowEnabling copies those arrays onto the boxes and group frames.
 */
#include "admin/ui/debug_panel.h"

#include "admin/ui/validators.h"

namespace tsqadmin::ui {

DebugPanel::DebugPanel(wxWindow* parent, DebugPage& page) : PagePanel(parent), page_(page) {
  SizePage(this, 234, 154);
  AddGroup(this, "Debug Level", 13, 14, 209, 54);
  // Left edges of the four level buttons, 53 dialog units apart.
  const int xs[] = {17, 70, 123, 176};
  for (int i = 0; i < 4; ++i) {
    wxRect r = Dlu(this, xs[i], 25, 39, 10);
    levels_[i] = new wxToggleButton(this, wxID_ANY, wxString::Format("Level %d", i + 1),
                                    r.GetPosition(), r.GetSize());
    // i is captured by value; the levels are numbered from 1, so button i means level i + 1.
    levels_[i]->Bind(wxEVT_TOGGLEBUTTON, [this, i](wxCommandEvent&) {
      // The check boxes are taken in first, because Activated shows the model again and would
      // otherwise wipe ticks not yet taken in.
      TransferDataFromWindow();
      page_.SelectLevel(i + 1);
      Activated();
    });
  }
  for (int i = 0; i < 4; ++i) {
    descriptions_[i] =
        AddFramedLabel(this, DebugLevelDescription(i + 1), 17, 45, 198, 19, wxBORDER_SUNKEN)
            ->GetParent();
    descriptions_[i]->Hide();
  }
  AddGroup(this, "Display To Screen", 14, 76, 209, 71);
  Attach(AddCheck(this, "Macro Values", 24, 98, 59, 10), page.DebugMacroValues);
  Attach(AddCheck(this, "Processing Time", 24, 124, 68, 10), page.DebugProcessTime);
  wxStaticText* explanation = AddLabel(this, kDebugExplanation, 113, 98, 102, 36);
  explanation->Wrap(explanation->GetSize().GetWidth());
  Activated();
}

void DebugPanel::Activated() {
  TransferDataToWindow();
  for (int i = 0; i < 4; ++i) {
    // A click flips only the clicked button, so all four are reset from Level to keep exactly the
    // chosen one pressed.
    levels_[i]->SetValue(page_.Level == i + 1);
    descriptions_[i]->Show(page_.ShownLevel() == i + 1);
  }
}

namespace {

// One Security check box: the switch it sets, its label and its rectangle in dialog units.
struct BoxPlace {
  SecuritySwitch box;
  const char* label;
  int x, y, w, h;
};

// In the order of the tab stops.
constexpr BoxPlace kPlaces[] = {
    {kAction, "Action", 10, 14, 36, 10},      {kActionFile, "A:FILE", 47, 14, 37, 10},
    {kSet, "Set", 85, 14, 27, 10},            {kDbase, "Dbase", 113, 14, 37, 10},
    {kGetData, "GetData", 151, 14, 43, 10},   {kEval, "Eval", 195, 14, 30, 10},
    {kActionApp, "App", 13, 49, 29, 10},      {kActionScript, "Script", 13, 64, 34, 10},
    {kFileRead, "Read", 53, 49, 33, 10},      {kActionCopy, "Copy", 53, 64, 32, 10},
    {kFileWrite, "Write", 53, 78, 33, 10},    {kFileAppend, "Append", 53, 92, 41, 10},
    {kFileDelete, "Delete", 53, 106, 37, 10}, {kDbaseSelect, "Select", 131, 49, 36, 10},
    {kDbaseAdd, "Add", 131, 64, 29, 10},      {kDbaseRemove, "Remove", 131, 78, 43, 10},
    {kDbaseMod, "Mod", 131, 92, 30, 10},      {kDbaseDelete, "Del", 185, 49, 27, 10},
    {kDbaseCreate, "Create", 185, 64, 37, 10}, {kDbaseSql, "SQL", 185, 79, 30, 10},
    {kEvalMath, "Math", 13, 134, 32, 10},     {kEvalWhile, "While", 53, 134, 34, 10},
    {kSetCookie, "Cookie", 129, 134, 38, 10}, {kSetVariable, "Variable", 183, 134, 41, 10},
};

}  // namespace

SecurityPanel::SecurityPanel(wxWindow* parent, SecurityPage& page) : PagePanel(parent), page_(page) {
  SizePage(this, 240, 157);
  // The group boxes first, so that the check boxes lie above them.
  groups_[kActionGroup] = AddGroup(this, "Action    ", 7, 32, 108, 92);
  groups_[kFileGroup] = AddGroup(this, "File", 48, 41, 59, 77);
  groups_[kDbaseGroup] = AddGroup(this, "Dbase", 119, 32, 114, 92);
  groups_[kEvalGroup] = AddGroup(this, "Eval", 7, 126, 108, 24);
  groups_[kSetGroup] = AddGroup(this, "Set", 119, 127, 114, 23);
  // boxes_ is indexed by switch value, and ShowEnabling reads every index below
  // kSecuritySwitchCount, so each switch needs an entry in kPlaces.
  for (const BoxPlace& place : kPlaces) {
    wxCheckBox* box = AddCheck(this, place.label, place.x, place.y, place.w, place.h);
    Attach(box, page.Allowed[place.box]);
    SecuritySwitch which = place.box;
    box->Bind(wxEVT_CHECKBOX, [this, which](wxCommandEvent&) {
      // Each rule takes the boxes in, enables, and takes them in again.
      TransferDataFromWindow();
      page_.MasterClicked(which);
      ShowEnabling();
      TransferDataFromWindow();
    });
    boxes_[place.box] = box;
  }
  Activated();
}

void SecurityPanel::Activated() {
  TransferDataToWindow();
  // The values just shown decide the enabling, so the rules run after the transfer and before
  // ShowEnabling.
  page_.ApplyAllRules();
  ShowEnabling();
}

void SecurityPanel::ShowEnabling() {
  // The enabled state is only copied from the model here; the panel has no rules of its own.
  for (int i = 0; i < kSecuritySwitchCount; ++i) boxes_[i]->Enable(page_.Enabled[i]);
  for (int i = 0; i < kSecurityGroupCount; ++i) groups_[i]->Enable(page_.GroupEnabled[i]);
}

}  // namespace tsqadmin::ui
