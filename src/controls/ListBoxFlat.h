#pragma once
// The image list with a flat look: its border is painted in the dialog's face colour,
// and becomes the ordinary sunken edge only while the pointer is over the list, while
// it has the keyboard focus, or while it is disabled. Files and folders dropped on it from a file
// manager are handed to its owner.

#include "controls/FlatBorder.h"
#include "controls/ListBoxEx.h"

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QDropEvent;

namespace controls {

class CListBoxFlat : public QObject, public CListBoxEx {
    Q_OBJECT
public:
    CListBoxFlat();
    ~CListBoxFlat() override;

    /// Takes over the dialog's list control, whose border in a dialog is the client edge.
    void attach(QListWidget* list) override;

    const FlatBorder& border() const { return border_; }

    /// Receives the paths of the local files and folders dropped (text/uri-list), in the order
    /// dropped, and how many dropped items were not local files.
    using DropHandler = std::function<void(const std::vector<std::string>& paths, int others)>;
    /// Takes drops from now on, while the list is enabled; a disabled list refuses them.
    void acceptDroppedFiles(DropHandler onDrop);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// A drag over the viewport or a drop on it; true when it is ours.
    bool dragEvent(QListWidget& list, QEvent& event);

    FlatBorder border_{ClientEdge};
    DropHandler onDrop_;
};

}  // namespace controls
