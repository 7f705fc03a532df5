#include "platform/FileDialogs.h"

#include "platform/PortalFileChooser.h"
#include "platform/Text.h"

#include <QFileDialog>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
namespace {

// Qt reads the patterns from the parentheses of the text, so the text carries them.
QStringList nameFilters(const std::vector<FileFilter>& filters) {
    QStringList out;
    for (const auto& f : filters) {
        QString patterns = toQString(f.patterns);
        patterns.replace(';', ' ');
        const QString text = toQString(f.text);
        const qsizetype open = text.lastIndexOf('(');
        out << (open >= 0 ? text.left(open) : text + ' ').trimmed() + " (" + patterns.toLower() + ")";
    }
    return out;
}

// Keeps the text the user sees exactly as given while Qt matches on the patterns.
void applyFilters(QFileDialog& dialog, const std::vector<FileFilter>& filters) {
    const QStringList qtFilters = nameFilters(filters);
    dialog.setNameFilters(qtFilters);
    if (!qtFilters.isEmpty()) dialog.selectNameFilter(qtFilters.front());
}

// A platform theme the user chose (QT_QPA_PLATFORMTHEME) brings its own dialogs, as it does to every
// Qt program; without one the desktop's portal is asked, and Qt's own dialog stands in where none runs.
bool userChoseTheme() { return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORMTHEME"); }

bool usePortal() { return !userChoseTheme() && portal::fileChooserAvailable(); }

// The portal's answer: the paths chosen, none when cancelled; nothing when the portal refused
// the call and Qt's dialog must be shown instead.
std::optional<std::vector<std::string>> askPortal(QWidget* parent, portal::ChooserRequest::Kind kind,
                                                  const std::string& title, const std::vector<FileFilter>& filters,
                                                  const std::string& directory, bool multiple) {
    if (!usePortal()) return std::nullopt;
    portal::ChooserAnswer answer = portal::choose(parent, {kind, title, filters, directory, multiple});
    if (answer.outcome == portal::ChooserAnswer::Outcome::Failed) return std::nullopt;
    return std::move(answer.paths);
}

QFileDialog* makeDialog(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                        const std::string& directory) {
    auto* dialog = new QFileDialog(parent, toQString(title), toQString(directory));
    dialog->setOption(QFileDialog::DontUseNativeDialog, !userChoseTheme());
    dialog->setOption(QFileDialog::ReadOnly, false);
    applyFilters(*dialog, filters);
    return dialog;
}

// One name, which need not exist; a save asks before replacing a file of that name.
std::string pickOne(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                    const std::string& directory, QFileDialog::AcceptMode mode) {
    const auto kind = mode == QFileDialog::AcceptSave ? portal::ChooserRequest::Kind::Save
                                                      : portal::ChooserRequest::Kind::Open;
    if (const auto chosen = askPortal(parent, kind, title, filters, directory, false))
        return chosen->empty() ? std::string() : chosen->front();
    std::unique_ptr<QFileDialog> dialog(makeDialog(parent, title, filters, directory));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(mode);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return fromQString(dialog->selectedFiles().front());
}

}  // namespace

std::size_t nameBufferSize(const std::vector<std::string>& paths) {
    if (paths.empty()) return 1;
    if (paths.size() == 1) return paths.front().size() + 2;
    const std::string& first = paths.front();
    const std::size_t slash = first.rfind('/');
    std::size_t size = (slash == std::string::npos ? 0 : slash) + 1;
    for (const auto& p : paths) size += p.size() - (p.rfind('/') + 1) + 1;
    return size + 1;
}

OpenFilesResult openFiles(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                          const std::string& directory, std::size_t bufferChars) {
    OpenFilesResult result;
    std::optional<std::vector<std::string>> picked =
        askPortal(parent, portal::ChooserRequest::Kind::Open, title, filters, directory, true);
    if (!picked) {
        std::unique_ptr<QFileDialog> dialog(makeDialog(parent, title, filters, directory));
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        if (dialog->exec() != QDialog::Accepted) return result;
        picked.emplace();
        for (const QString& file : dialog->selectedFiles()) picked->push_back(fromQString(file));
    }
    if (picked->empty()) return result;
    result.paths = std::move(*picked);
    if (nameBufferSize(result.paths) > bufferChars) {
        result.paths.clear();
        result.outcome = OpenFilesResult::Outcome::TooManyFiles;
        return result;
    }
    result.outcome = OpenFilesResult::Outcome::Picked;
    return result;
}

std::string openFile(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                     const std::string& directory) {
    return pickOne(parent, title, filters, directory, QFileDialog::AcceptOpen);
}

std::string saveFile(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                     const std::string& directory) {
    return pickOne(parent, title, filters, directory, QFileDialog::AcceptSave);
}

}  // namespace platform
