/*
 * Shows the Action Apps model as two single-choice lists, Install and Remove buttons and a
 * read-only box with the selected app. Every click and focus change goes to the ActAppPage first,
 * and the panel then copies the model's lists, selections and selected app back into the controls,
 * so the model holds all of the state. Focusing one list clears the other list's selection and the
 * box. The store's app lists are read on the first activation only; later activations only redraw.
 */
#include "admin/ui/actapp_panel.h"

namespace tsqadmin::ui {

namespace {

wxListBox* AddList(wxWindow* parent, int x, int y, int w, int h) {
  wxRect r = Dlu(parent, x, y, w, h);
  return new wxListBox(parent, wxID_ANY, r.GetPosition(), r.GetSize(), 0, nullptr,
                       wxLB_SINGLE | wxLB_ALWAYS_SB);
}

void Fill(wxListBox* list, const std::vector<AppEntry>& entries,
          const std::optional<size_t>& selection) {
  // The list is emptied and filled again so that it mirrors the model's entries. A selection that
  // is absent or past the end selects nothing: with 3 entries, a selection of 3 is skipped.
  list->Clear();
  for (const AppEntry& entry : entries) list->Append(wxString::FromUTF8(entry.macroName.c_str()));
  if (selection && *selection < entries.size()) list->SetSelection(static_cast<int>(*selection));
}

}  // namespace

ActAppPanel::ActAppPanel(wxWindow* parent, ActAppPage& page) : PagePanel(parent), page_(page) {
  SizePage(this, 235, 157);
  AddFramedLabel(this, "Available", 7, 14, 85, 8, wxBORDER_SIMPLE, wxALIGN_CENTRE_HORIZONTAL);
  available_ = AddList(this, 7, 27, 85, 98);
  AddFramedLabel(this, "Installed", 140, 14, 88, 8, wxBORDER_SIMPLE, wxALIGN_CENTRE_HORIZONTAL);
  installed_ = AddList(this, 140, 27, 88, 98);
  wxButton* install = AddButton(this, "Install ->", 96, 55, 41, 14);
  wxButton* remove = AddButton(this, "<- Remove", 96, 86, 41, 14);
  AddLabel(this, "Selected Action App:", 7, 126, 68, 8);
  selected_ = AddEdit(this, "SelectedApp", 7, 138, 87, 12, wxTE_READONLY);
  selected_->Disable();
  wxStaticText* hint = AddLabel(this, "Double click on an installed app to edit its properties.",
                                141, 132, 87, 18);
  hint->Wrap(hint->GetSize().GetWidth());

  // ChangeValue rather than SetValue, so that writing the read-only box raises no text event.
  available_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    page_.SelectAvailable(e.GetSelection());
    selected_->ChangeValue(wxString::FromUTF8(page_.SelectedApp.c_str()));
  });
  installed_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& e) {
    page_.SelectInstalled(e.GetSelection());
    selected_->ChangeValue(wxString::FromUTF8(page_.SelectedApp.c_str()));
  });
  available_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    page_.AvailableGotFocus();
    installed_->SetSelection(wxNOT_FOUND);
    selected_->ChangeValue(wxEmptyString);
    // Skip lets the default focus handling run as well.
    e.Skip();
  });
  installed_->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    page_.InstalledGotFocus();
    available_->SetSelection(wxNOT_FOUND);
    selected_->ChangeValue(wxEmptyString);
    e.Skip();
  });
  // The model is told first, and then the control's own selection is dropped.
  installed_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    page_.InstalledLostFocus();
    installed_->SetSelection(wxNOT_FOUND);
    e.Skip();
  });
  install->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    page_.InstallApp();
    // Install and Remove change both lists in the model, so the whole panel is redrawn.
    Refresh();
  });
  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    page_.RemoveApp();
    Refresh();
  });
  installed_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& e) {
    // The clicked row is selected in the model first so that EditApp works on it; the refresh
    // shows anything the edit changed.
    page_.SelectInstalled(e.GetSelection());
    page_.EditApp();
    Refresh();
  });
}

void ActAppPanel::Activated() {
  // loaded_ makes the store read happen once for the life of the panel.
  if (!loaded_) {
    loaded_ = true;
    page_.LoadAppLists();
  }
  Refresh();
}

void ActAppPanel::Refresh() {
  Fill(available_, page_.Available, page_.AvailableSelection);
  Fill(installed_, page_.Installed, page_.InstalledSelection);
  selected_->ChangeValue(wxString::FromUTF8(page_.SelectedApp.c_str()));
}

}  // namespace tsqadmin::ui
