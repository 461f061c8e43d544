/*
 * Replays a semicolon-separated script of UI steps against the property sheet, one step per timer
 * tick. Each step sends the wx event that a person's action would produce, so the pages' own
 * handlers run. RecordingDialogs writes messages to a file instead of showing them.
 */
#include "admin/ui/test_script.h"

#include <wx/tglbtn.h>

#include <cstdio>

#include "platform/child_process.h"

namespace tsqadmin::ui {

void RecordingDialogs::ShowMessage(const std::string& text) {
  // The file is opened in append mode and closed for each message, so lines accumulate. If the
  // file cannot be opened, the message is dropped.
  if (FILE* file = std::fopen(file_.c_str(), "a")) {
    std::fprintf(file, "%s\n", text.c_str());
    std::fclose(file);
  }
}

TestScript::TestScript(ConfigPropSheet& sheet, const std::string& steps) : sheet_(sheet) {
  size_t start = 0;
  // The `<=` lets a last piece without a ';' be taken, and empty pieces are skipped: "tab:1;;ok;"
  // yields only "tab:1" and "ok".
  while (start <= steps.size()) {
    size_t end = steps.find(';', start);
    if (end == std::string::npos) end = steps.size();
    if (end > start) steps_.push_back(steps.substr(start, end - start));
    start = end + 1;
  }
  timer_.SetOwner(this);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunNext(); });
}

// The first step runs 700 ms after Start. Each later step runs 500 ms after the previous one
// returns (see RunNext).
void TestScript::Start() { timer_.StartOnce(700); }

void TestScript::RunNext() {
  if (next_ >= steps_.size()) return;
  Step(steps_[next_++]);
  // The timer is re-armed only after the step returns, so steps never overlap, and nothing stays
  // pending after the last step.
  if (next_ < steps_.size()) timer_.StartOnce(500);
}

namespace {

// The check box, toggle or button labelled `label` (group boxes and labels
// may carry the same word).
wxWindow* FindByLabel(wxWindow* parent, const wxString& label) {
  for (wxWindow* child : parent->GetChildren()) {
    if (child->GetLabel() != label) continue;
    if (dynamic_cast<wxStaticBox*>(child) || dynamic_cast<wxStaticText*>(child)) continue;
    return child;
  }
  return nullptr;
}

}  // namespace

void TestScript::Step(const std::string& step) {
  size_t colon = step.find(':');
  std::string verb = step.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : step.substr(colon + 1);
  // The panel is taken before the verb runs, so a tab chosen by "tab:N" is used only from the next
  // step on.
  PagePanel* panel = sheet_.CurrentPanel();
  if (verb == "tab") {
    sheet_.SelectTab(std::stoul(arg));
  } else if (verb == "shot") {
    sheet_.Raise();
    sheet_.Update();
    wxYield();
    wxRect r = sheet_.GetScreenRect();
    // Builds a crop in import's WxH+X+Y form: a 600x400 sheet at (10,20) gives "600x400+10+20",
    // cut from a whole-screen grab.
    std::string crop = std::to_string(r.width) + "x" + std::to_string(r.height) + "+" +
                       std::to_string(r.x) + "+" + std::to_string(r.y);
    platform::RunChildAndWait("/usr/bin/import", {"-window", "root", "-crop", crop, arg});
  } else if (verb == "text") {
    size_t equals = arg.find('=');
    // Finds the control by window name, not label. Without '=', equals+1 wraps to 0, so the whole
    // argument is both the name and the text.
    wxWindow* box = wxWindow::FindWindowByName(arg.substr(0, equals), panel);
    if (auto* text = dynamic_cast<wxTextCtrl*>(box))
      text->SetValue(wxString::FromUTF8(arg.substr(equals + 1).c_str()));
  } else if (verb == "click") {
    wxWindow* control = FindByLabel(panel, wxString::FromUTF8(arg.c_str()));
    if (auto* check = dynamic_cast<wxCheckBox*>(control)) {
      // The box is flipped first, so the event carries the new state, as a real click would.
      check->SetValue(!check->GetValue());
      wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
      event.SetEventObject(check);
      event.SetInt(check->GetValue());
      check->ProcessWindowEvent(event);
    } else if (auto* toggle = dynamic_cast<wxToggleButton*>(control)) {
      toggle->SetValue(true);
      wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
      event.SetEventObject(toggle);
      toggle->ProcessWindowEvent(event);
    } else if (auto* button = dynamic_cast<wxButton*>(control)) {
      wxCommandEvent event(wxEVT_BUTTON, button->GetId());
      event.SetEventObject(button);
      button->ProcessWindowEvent(event);
    }
  } else if (verb == "pick") {
    for (wxWindow* child : panel->GetChildren()) {
      auto* list = dynamic_cast<wxListBox*>(child);
      if (!list) continue;
      // The match is exact and case-sensitive. Only the first list holding the text is selected.
      int index = list->FindString(wxString::FromUTF8(arg.c_str()), true);
      if (index == wxNOT_FOUND) continue;
      list->SetFocus();
      list->SetSelection(index);
      wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
      event.SetEventObject(list);
      event.SetInt(index);
      list->ProcessWindowEvent(event);
      break;
    }
  } else if (verb == "ok" || verb == "cancel") {
    wxWindow* button = sheet_.FindWindow(verb == "ok" ? wxID_OK : wxID_CANCEL);
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
}

}  // namespace tsqadmin::ui
