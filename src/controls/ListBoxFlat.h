#pragma once
// The image list with a flat look: its border is painted in the dialog's face colour,
// and becomes the ordinary sunken edge only while the pointer is over the list, while
// it has the keyboard focus, or while it is disabled.

#include "controls/FlatBorder.h"
#include "controls/ListBoxEx.h"

#include <QObject>

namespace controls {

class CListBoxFlat : public QObject, public CListBoxEx {
    Q_OBJECT
public:
    CListBoxFlat();
    ~CListBoxFlat() override;

    /// Takes over the dialog's list control, whose border in a dialog is the client edge.
    void attach(QListWidget* list) override;

    const FlatBorder& border() const { return border_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FlatBorder border_{ClientEdge};
};

}  // namespace controls
