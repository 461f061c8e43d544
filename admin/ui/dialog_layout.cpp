/*
 * Creates wx controls at rectangles given in dialog units. Each helper converts its rectangle
 * through Dlu, which uses the parent's own font, so a parent's font has to be set before controls
 * are added to it; PagePanel does this in its constructor. Each control is created with new and
 * given its parent as wx owner, and the caller keeps only a pointer to it.
 */
#include "admin/ui/dialog_layout.h"

#include <algorithm>

namespace tsqadmin::ui {

wxFont PageFont() {
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // A fixed point size keeps the dialog-unit conversion, and so every page's layout, the same
  // whatever size the desktop font has.
  font.SetPointSize(8);
  return font;
}

wxRect Dlu(wxWindow* parent, int x, int y, int width, int height) {
  // The conversion is done through the parent, so a change to the parent's font after this call
  // does not move controls already placed.
  return wxRect(parent->ConvertDialogToPixels(wxPoint(x, y)),
                parent->ConvertDialogToPixels(wxSize(width, height)));
}

wxStaticText* AddLabel(wxWindow* parent, const wxString& text, int x, int y, int w, int h,
                       long style) {
  wxRect r = Dlu(parent, x, y, w, h);
  // wxST_NO_AUTORESIZE keeps the given size when the text is longer or shorter.
  return new wxStaticText(parent, wxID_ANY, text, r.GetPosition(), r.GetSize(),
                          style | wxST_NO_AUTORESIZE);
}

wxStaticText* AddFramedLabel(wxWindow* parent, const wxString& text, int x, int y, int w, int h,
                             long border, long align) {
  // GTK draws no border around a static text: a bordered panel holds it.
  wxRect r = Dlu(parent, x, y, w, h);
  auto* frame = new wxPanel(parent, wxID_ANY, r.GetPosition(), r.GetSize(), border);
  // The frame takes the parent's font so that the text looks the same as an unframed label.
  frame->SetFont(parent->GetFont());
  wxSize inside = frame->GetClientSize();
  return new wxStaticText(frame, wxID_ANY, text, wxPoint(2, 0),
                          wxSize(std::max(inside.GetWidth() - 4, 1), inside.GetHeight()),
                          align | wxST_NO_AUTORESIZE);
}

wxTextCtrl* AddEdit(wxWindow* parent, const wxString& name, int x, int y, int w, int h,
                    long style) {
  wxRect r = Dlu(parent, x, y, w, h);
  // The name given becomes the window's name, so each edit can be told apart by the setting it
  // holds.
  return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, r.GetPosition(), r.GetSize(), style,
                        wxDefaultValidator, name);
}

wxButton* AddButton(wxWindow* parent, const wxString& label, int x, int y, int w, int h,
                    wxWindowID id) {
  wxRect r = Dlu(parent, x, y, w, h);
  return new wxButton(parent, id, label, r.GetPosition(), r.GetSize());
}

wxCheckBox* AddCheck(wxWindow* parent, const wxString& label, int x, int y, int w, int h) {
  wxRect r = Dlu(parent, x, y, w, h);
  auto* box = new wxCheckBox(parent, wxID_ANY, label, r.GetPosition(), r.GetSize());
  KeepTallEnough(box);
  return box;
}

void KeepTallEnough(wxWindow* control) {
  // The toolkit draws a check mark or a radio dot no smaller than its theme
  // asks; a box given less height would have it cut.
  wxSize size = control->GetSize();
  int needed = control->GetBestSize().GetHeight();
  // The height only ever grows and the width is kept: given 16 pixels where the theme wants 18,
  // the control becomes 18 high.
  if (size.GetHeight() < needed) control->SetSize(wxSize(size.GetWidth(), needed));
}

wxStaticBox* AddGroup(wxWindow* parent, const wxString& label, int x, int y, int w, int h) {
  wxRect r = Dlu(parent, x, y, w, h);
  return new wxStaticBox(parent, wxID_ANY, label, r.GetPosition(), r.GetSize());
}

void SizePage(wxWindow* panel, int width, int height) {
  wxSize size = panel->ConvertDialogToPixels(wxSize(width, height));
  // The minimum size is set as well so that the book's layout never squeezes the page below its
  // drawn size.
  panel->SetMinSize(size);
  panel->SetSize(size);
}

}  // namespace tsqadmin::ui
