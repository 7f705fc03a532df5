#pragma once
// The About box: the program's name and version, who made it, and an OK button
// with the same hover look as the main window's buttons.

#include "framework/Dialog.h"
#include "ui/ButtonTheme.h"
#include "ui/HoverButton.h"

namespace ui {

class CAboutDlg : public framework::Dialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    ~CAboutDlg() override;

    ButtonTheme m_themeHelper;  ///< outlives the button, which is declared after it
    HoverButton m_btnOK;

protected:
    void DoDataExchange(framework::DataExchange& dx) override;
    bool OnInitDialog() override;
};

}  // namespace ui
