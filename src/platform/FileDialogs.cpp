#include "platform/FileDialogs.h"

#include "platform/Text.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <array>
#include <cstdlib>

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

QFileDialog* makeDialog(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                        const std::string& directory) {
    auto* dialog = new QFileDialog(parent, toQString(title), toQString(directory));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::ReadOnly, false);
    applyFilters(*dialog, filters);
    return dialog;
}

// One name, which need not exist; a save asks before replacing a file of that name.
std::string pickOne(QWidget* parent, const std::string& title, const std::vector<FileFilter>& filters,
                    const std::string& directory, QFileDialog::AcceptMode mode) {
    std::unique_ptr<QFileDialog> dialog(makeDialog(parent, title, filters, directory));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(mode);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return fromQString(dialog->selectedFiles().front());
}

// One per DialogFolder kind; empty until a file of that kind is picked.
std::array<std::string, 2> g_lastFolders;

}  // namespace

std::string dialogFolder(DialogFolder kind, const std::string& first) {
    const std::string& last = g_lastFolders[static_cast<std::size_t>(kind)];
    return last.empty() ? first : last;
}

void rememberDialogFolder(DialogFolder kind, const std::string& pickedPath) {
    const std::string::size_type slash = pickedPath.rfind('/');
    if (slash == std::string::npos) return;
    g_lastFolders[static_cast<std::size_t>(kind)] = slash == 0 ? "/" : pickedPath.substr(0, slash);
}

std::string picturesFolder() {
    const char* named = std::getenv("XDG_PICTURES_DIR");
    for (const QString& folder : {named ? QString::fromLocal8Bit(named) : QString(),
                                  QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return fromQString(folder);
    return fromQString(QDir::homePath());
}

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
    std::unique_ptr<QFileDialog> dialog(makeDialog(parent, title, filters, directory));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    OpenFilesResult result;
    if (dialog->exec() != QDialog::Accepted) return result;
    for (const QString& file : dialog->selectedFiles()) result.paths.push_back(fromQString(file));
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
