// Placing controls the way the configuration manager's dialogs were drawn:
// positions and sizes in dialog units (a quarter of the average character
// width across, an eighth of the character height down, of the window's
// font), converted to pixels by wxWidgets.
#ifndef TSQ_ADMIN_UI_DIALOG_LAYOUT_H
#define TSQ_ADMIN_UI_DIALOG_LAYOUT_H

#include <wx/wx.h>

namespace tsqadmin::ui {

// The font every page uses: the desktop's dialog font at 8 points.
wxFont PageFont();

// A rectangle given in dialog units of `parent`, in pixels.
wxRect Dlu(wxWindow* parent, int x, int y, int width, int height);

// Controls at a rectangle in dialog units; created in the order of the tab
// stops.
wxStaticText* AddLabel(wxWindow* parent, const wxString& text, int x, int y, int w, int h,
                       long style = 0);
// A static text inside a border (wxBORDER_SUNKEN, wxBORDER_SIMPLE); the
// text's parent is the bordered frame, which shows and hides with it.
wxStaticText* AddFramedLabel(wxWindow* parent, const wxString& text, int x, int y, int w, int h,
                             long border, long align = 0);
wxTextCtrl* AddEdit(wxWindow* parent, const wxString& name, int x, int y, int w, int h,
                    long style = 0);
wxButton* AddButton(wxWindow* parent, const wxString& label, int x, int y, int w, int h,
                    wxWindowID id = wxID_ANY);
wxCheckBox* AddCheck(wxWindow* parent, const wxString& label, int x, int y, int w, int h);
wxStaticBox* AddGroup(wxWindow* parent, const wxString& label, int x, int y, int w, int h);

// Gives a check box or radio button at least the height its theme
// needs.
void KeepTallEnough(wxWindow* control);

// Makes `panel` the size of a dialog of width by height dialog units.
void SizePage(wxWindow* panel, int width, int height);

}  // namespace tsqadmin::ui

#endif
