/*
 * Copies texts and check marks between page models and controls. For a text it keeps the shown
 * form, so an unedited text goes back unchanged.
 */
#include "admin/ui/validators.h"

namespace tsqadmin::ui {

bool TextValidator::TransferToWindow() {
  auto* box = static_cast<wxTextCtrl*>(GetWindow());
  shown_ = wxString::FromUTF8(text_->data(), text_->size());
  // Bytes that are not valid UTF-8 convert to empty, so they are shown byte by byte instead.
  if (shown_.empty() && !text_->empty()) shown_ = wxString::From8BitData(text_->data(), text_->size());
  box->ChangeValue(shown_);
  return true;
}

bool TextValidator::TransferFromWindow() {
  auto* box = static_cast<wxTextCtrl*>(GetWindow());
  wxString value = box->GetValue();
  if (value == shown_) return true;
  *text_ = std::string(value.utf8_str());
  return true;
}

bool CheckValidator::TransferToWindow() {
  static_cast<wxCheckBox*>(GetWindow())->SetValue(*checked_);
  return true;
}

bool CheckValidator::TransferFromWindow() {
  *checked_ = static_cast<wxCheckBox*>(GetWindow())->GetValue();
  return true;
}

}  // namespace tsqadmin::ui
