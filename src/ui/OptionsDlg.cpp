#include "ui/OptionsDlg.h"

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QComboBox>
#include <QPushButton>
#include <iterator>
#include <string>

namespace ui {
namespace {

struct StyleValues {
    const char* wallpaperStyle;
    const char* tileWallpaper;
};

// By the index of the combo's items: "Center", "Tile", "Strech".
constexpr StyleValues kStyleValues[] = {{"0", "0"}, {"0", "1"}, {"2", "0"}};

// One digit and its terminating NUL, as the desktop's own settings store them.
std::string_view withTerminator(const char* digit) { return {digit, 2}; }

}  // namespace

COptionsDlg::COptionsDlg(QWidget* parent) : Dialog(res::dialog(res::ids::OptionsDialog), parent) {}

COptionsDlg::~COptionsDlg() = default;

const char* COptionsDlg::StyleTextFor(std::string_view wallpaperStyle, std::string_view tileWallpaper) {
    if (tileWallpaper.starts_with('1')) return "Tile";
    if (wallpaperStyle.starts_with('0')) return "Center";
    return "Strech";
}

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
    // A value that cannot be read counts as empty: no key at all shows "Strech".
    std::string style;
    std::string tile;
    platform::RegKey key;
    if (platform::Registry::instance().openKey(platform::RegRoot::CurrentUser, platform::kDesktopKey,
                                               platform::regaccess::Read, key) == platform::RegStatus::Success) {
        style = key.readString("WallpaperStyle").value_or("");
        tile = key.readString("TileWallpaper").value_or("");
    }
    key.close();
    if (!m_cboStyle) return;
    const int index = m_cboStyle->findText(QString::fromLatin1(StyleTextFor(style, tile)), Qt::MatchStartsWith);
    m_cboStyle->setCurrentIndex(index);
}

void COptionsDlg::OnOK() {
    UpdateData(true);
    if (m_nStyle >= 0 && m_nStyle < static_cast<int>(std::size(kStyleValues))) WriteStyle(m_nStyle);
    Dialog::OnOK();
}

void COptionsDlg::WriteStyle(int style) {
    platform::RegKey key;
    platform::RegStatus status = platform::Registry::instance().openKey(
        platform::RegRoot::CurrentUser, platform::kDesktopKey, platform::regaccess::Write, key);
    if (status == platform::RegStatus::Success)
        status = key.setValue("WallpaperStyle", withTerminator(kStyleValues[style].wallpaperStyle));
    if (status == platform::RegStatus::Success)
        status = key.setValue("TileWallpaper", withTerminator(kStyleValues[style].tileWallpaper));
    key.close();
    // The wallpaper is set again all the same; it then keeps the style that was stored before.
    if (status != platform::RegStatus::Success)
        platform::messageBox(this,
                             std::string("The new wallpaper style was not stored: ") + platform::toString(status) +
                                 ". The wallpaper keeps the style it had.",
                             "Trevanic", platform::MessageIcon::Warning);
}

}  // namespace ui
