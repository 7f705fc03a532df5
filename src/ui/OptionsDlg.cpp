#include "ui/OptionsDlg.h"

#include "engine/Placement.h"
#include "platform/DesktopStyle.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <iterator>
#include <string>

namespace ui {
namespace {

// By the index of the combo's items: "Center", "Tile", "Strech".
constexpr engine::Placement kComboPlacements[] = {engine::Placement::Centered, engine::Placement::Tiled,
                                                  engine::Placement::Stretched};

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : Dialog(res::dialog(res::ids::OptionsDialog), parent) {}

COptionsDlg::~COptionsDlg() = default;

void COptionsDlg::DoDataExchange(framework::DataExchange& dx) {
    Dialog::DoDataExchange(dx);
    dx.control(res::ids::StyleCombo, m_cboStyle);
    dx.comboSelection(res::ids::StyleCombo, m_nStyle);
}

bool COptionsDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    setUpDialogButton(m_btnOK, m_themeHelper, framework::IDOK, *this, "Save Settings");
    setUpDialogButton(m_btnCancel, m_themeHelper, framework::IDCANCEL, *this, "Close without changing the style");
    // Enter chooses OK; Esc chooses Cancel.
    if (QPushButton* ok = m_btnOK.button()) ok->setDefault(true);
    SelectStoredStyle();
    return true;
}

void COptionsDlg::SelectStoredStyle() {
    // Read as every wallpaper change reads it: no key at all shows "Strech".
    const engine::Placement stored = platform::readDesktopPlacement();
    const auto* at = std::find(std::begin(kComboPlacements), std::end(kComboPlacements), stored);
    if (m_cboStyle) m_cboStyle->setCurrentIndex(static_cast<int>(at - std::begin(kComboPlacements)));
}

void COptionsDlg::OnOK() {
    UpdateData(true);
    if (m_nStyle >= 0 && m_nStyle < static_cast<int>(std::size(kComboPlacements))) WriteStyle(m_nStyle);
    Dialog::OnOK();
}

void COptionsDlg::WriteStyle(int style) {
    const platform::RegStatus status = platform::writeDesktopPlacement(kComboPlacements[style]);
    // The wallpaper is set again all the same; it then keeps the style that was stored before.
    if (status != platform::RegStatus::Success)
        platform::messageBox(this,
                             std::string("The new wallpaper style was not stored: ") + platform::toString(status) +
                                 ". The wallpaper keeps the style it had.",
                             platform::MessageIcon::Warning);
}

}  // namespace ui
