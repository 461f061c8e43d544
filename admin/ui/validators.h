// Dialog data exchange for the configuration manager: validators that copy
// a page model's member into its control (TransferToWindow) and back
// (TransferFromWindow). Texts are UTF-8 in the models.
#ifndef TSQ_ADMIN_UI_VALIDATORS_H
#define TSQ_ADMIN_UI_VALIDATORS_H

#include <wx/wx.h>

#include <string>

#include "admin/model/config_values.h"

namespace tsqadmin::ui {

// A wxTextCtrl bound to a text member. A text the administrator left as it
// was shown goes back byte for byte, also when it is not valid UTF-8.
class TextValidator : public wxValidator {
 public:
  explicit TextValidator(std::string* text) : text_(text) {}
  TextValidator(const TextValidator& other)
      : wxValidator(other), text_(other.text_), shown_(other.shown_) {}
  wxObject* Clone() const override { return new TextValidator(*this); }
  bool Validate(wxWindow*) override { return true; }
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  std::string* text_;
  wxString shown_;
};

// A wxCheckBox bound to a check mark.
class CheckValidator : public wxValidator {
 public:
  explicit CheckValidator(bool* checked) : checked_(checked) {}
  wxObject* Clone() const override { return new CheckValidator(*this); }
  bool Validate(wxWindow*) override { return true; }
  bool TransferToWindow() override;
  bool TransferFromWindow() override;

 private:
  bool* checked_;
};

inline void Attach(wxTextCtrl* box, EditText& text) { box->SetValidator(TextValidator(&text.text)); }
inline void Attach(wxTextCtrl* box, std::string& text) { box->SetValidator(TextValidator(&text)); }
inline void Attach(wxCheckBox* box, bool& checked) { box->SetValidator(CheckValidator(&checked)); }

}  // namespace tsqadmin::ui

#endif
