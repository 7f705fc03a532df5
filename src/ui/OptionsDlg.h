#pragma once
// The Options dialog: how the wallpaper is placed (centred, tiled or stretched), and whether
// each monitor shows a picture of its own, kept as the user's desktop style values and read by
// every wallpaper change.

#include "framework/Dialog.h"
#include "ui/ButtonTheme.h"
#include "ui/HoverButton.h"


class QCheckBox;
class QComboBox;

namespace ui {

class COptionsDlg : public framework::Dialog {
    Q_OBJECT
public:
    explicit COptionsDlg(QWidget* parent = nullptr);
    ~COptionsDlg() override;

    QComboBox* m_cboStyle = nullptr;
    int m_nStyle = -1;  ///< 0 "Center", 1 "Tile", 2 "Strech"; -1 for none
    QCheckBox* m_chkPerMonitor = nullptr;
    int m_bPerMonitor = 0;  ///< "A different picture on each monitor"
    ButtonTheme m_themeHelper;  ///< outlives the buttons, which are declared after it
    HoverButton m_btnOK, m_btnCancel;

protected:
    void DoDataExchange(framework::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SelectStoredStyle();
    void WriteStyle(int style);
    void WritePerMonitor(bool perMonitor);
};

}  // namespace ui
