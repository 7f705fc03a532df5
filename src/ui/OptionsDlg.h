#pragma once
// The Options dialog: how the wallpaper is placed (centred, tiled or stretched),
// kept as the user's desktop style values and read by every wallpaper change.

#include "framework/Dialog.h"
#include "ui/ButtonTheme.h"
#include "ui/HoverButton.h"


class QComboBox;

namespace ui {

class COptionsDlg : public framework::Dialog {
    Q_OBJECT
public:
    explicit COptionsDlg(QWidget* parent = nullptr);
    ~COptionsDlg() override;

    QComboBox* m_cboStyle = nullptr;
    int m_nStyle = -1;  ///< 0 "Center", 1 "Tile", 2 "Strech"; -1 for none
    ButtonTheme m_themeHelper;  ///< outlives the buttons, which are declared after it
    HoverButton m_btnOK, m_btnCancel;

protected:
    void DoDataExchange(framework::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SelectStoredStyle();
    void WriteStyle(int style);
};

}  // namespace ui
