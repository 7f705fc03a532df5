#include "ui/AboutDlg.h"

#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QPushButton>

namespace ui {

CAboutDlg::CAboutDlg(QWidget* parent) : Dialog(res::dialog(res::ids::AboutDialog), parent) {}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::DoDataExchange(framework::DataExchange& dx) { Dialog::DoDataExchange(dx); }

bool CAboutDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setUpDialogButton(m_btnOK, m_themeHelper, framework::IDOK, *this, "Close Box");
    // Return closes the box, as its one button is the default.
    if (QPushButton* ok = m_btnOK.button()) ok->setDefault(true);
    return true;
}

}  // namespace ui
