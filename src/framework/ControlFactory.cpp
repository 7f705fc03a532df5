#include "framework/ControlFactory.h"

#include "framework/IndicatorStyle.h"
#include "res/Resources.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace framework {
namespace {

using res::ControlKind;
namespace style = res::style;

QString captionOf(const res::ControlTemplate& c) { return QString::fromLatin1(c.caption); }

QWidget* makePushButton(const res::ControlTemplate& c, QWidget* parent) {
    auto* button = new QPushButton(captionOf(c), parent);
    // Enter presses the focused button only, never a dialog-wide default.
    button->setAutoDefault(false);
    button->setProperty("defaultStyle", c.kind == ControlKind::DefPushButton);
    return button;
}

QWidget* makeRadio(const res::ControlTemplate& c, QWidget* parent) {
    auto* radio = new QRadioButton(captionOf(c), parent);
    radio->setStyle(indicatorStyle());
    // Each radio starts a group of its own: the dialog never unchecks one for another,
    // and clicking a checked radio leaves it checked.
    radio->setAutoExclusive(false);
    QObject::connect(radio, &QRadioButton::clicked, radio, [radio] { radio->setChecked(true); });
    return radio;
}

QWidget* makeCheckBox(const res::ControlTemplate& c, QWidget* parent) {
    auto* check = new QCheckBox(captionOf(c), parent);
    check->setStyle(indicatorStyle());
    return check;
}

QWidget* makeLabel(const res::ControlTemplate& c, QWidget* parent) {
    auto* label = new QLabel(captionOf(c), parent);
    label->setTextFormat(Qt::PlainText);
    // Text wraps where the label has room for more than one line; a one-line label
    // keeps its text on its line rather than losing the end of it below.
    label->setWordWrap(c.cy >= 12);
    Qt::Alignment align = (c.style & style::StaticCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
    align |= (c.style & style::StaticCenterImage) ? Qt::AlignVCenter : Qt::AlignTop;
    label->setAlignment(align);
    return label;
}

QWidget* makeEdit(const res::ControlTemplate& c, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setAlignment((c.style & style::EditCenter) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    edit->setReadOnly(c.style & style::EditReadOnly);
    edit->setFrame(c.style & style::Border);
    edit->setTextMargins(0, 0, 0, 0);
    return edit;
}

QWidget* makeListBox(const res::ControlTemplate& c, QWidget* parent) {
    auto* list = new QListWidget(parent);
    // Items keep the order they are inserted in, whatever the template says about sorting.
    list->setSortingEnabled(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    list->setVerticalScrollBarPolicy((c.style & style::ListDisableNoScroll) ? Qt::ScrollBarAlwaysOn
                                                                              : Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy((c.style & style::HScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    return list;
}

QWidget* makeGroupBox(const res::ControlTemplate& c, QWidget* parent) {
    auto* group = new QGroupBox(captionOf(c), parent);
    // A group box only frames its neighbours: it takes no clicks and lies beneath them.
    group->setAttribute(Qt::WA_TransparentForMouseEvents);
    return group;
}

QWidget* makeDropDownList(const res::ControlTemplate& c, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    for (const char* item : c.items) combo->addItem(QString::fromLatin1(item));
    combo->setCurrentIndex(-1);
    return combo;
}

QWidget* makeIcon(const res::ControlTemplate& c, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(res::icon(QString::fromLatin1(c.caption).toInt()).pixmap(32, 32));
    return label;
}

QWidget* make(const res::ControlTemplate& c, QWidget* parent, const ControlClasses& classes) {
    if (const auto own = classes.find(c.kind); own != classes.end()) return own->second(c, parent);
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: return makePushButton(c, parent);
        case ControlKind::GroupBox: return makeGroupBox(c, parent);
        case ControlKind::ListBox: return makeListBox(c, parent);
        case ControlKind::Edit:
        case ControlKind::HotEdit: return makeEdit(c, parent);
        case ControlKind::Static: return makeLabel(c, parent);
        case ControlKind::StaticIcon: return makeIcon(c, parent);
        case ControlKind::AutoCheckBox: return makeCheckBox(c, parent);
        case ControlKind::AutoRadioButton: return makeRadio(c, parent);
        case ControlKind::DropDownList: return makeDropDownList(c, parent);
    }
    return new QWidget(parent);
}

Qt::FocusPolicy focusPolicyOf(const res::ControlTemplate& c) {
    if (c.kind == ControlKind::GroupBox || c.kind == ControlKind::Static || c.kind == ControlKind::StaticIcon)
        return Qt::NoFocus;
    return (c.style & style::TabStop) ? Qt::StrongFocus : Qt::ClickFocus;
}

}  // namespace

std::map<int, QWidget*> createControls(const res::DialogTemplate& dialog, const BaseUnits& units, QWidget* parent,
                                       const ControlClasses& classes) {
    std::map<int, QWidget*> byId;
    QWidget* previousTabStop = nullptr;
    int index = 0;
    for (const auto& c : dialog.controls) {
        QWidget* w = make(c, parent, classes);
        QRect geometry = dialogUnitsToPixels(units, c.x, c.y, c.cx, c.cy);
        // A drop-down list's template height includes its open list; closed it is one line.
        if (c.kind == ControlKind::DropDownList) geometry.setHeight(w->sizeHint().height());
        // A one-line label is never narrower than its words: a face of other widths than the layout's
        // would clip its end (the colon of "Time Remaining :").
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && c.kind == ControlKind::Static) {
            const QRect words = label->fontMetrics().boundingRect(QRect(), Qt::TextShowMnemonic, label->text());
            const int extra = words.width() - geometry.width();
            if (extra > 0) {
                if (c.style & style::StaticCenter) geometry.translate(-extra / 2, 0);
                geometry.setWidth(geometry.width() + extra);
            }
        }
        w->setGeometry(geometry);
        w->setFocusPolicy(focusPolicyOf(c));
        w->setProperty("controlId", c.id);
        w->setProperty("controlIndex", index++);
        if (c.kind == ControlKind::GroupBox) w->lower();
        if (w->focusPolicy() == Qt::StrongFocus) {
            if (previousTabStop) QWidget::setTabOrder(previousTabStop, w);
            previousTabStop = w;
        }
        if (c.id > 0) byId[c.id] = w;
    }
    return byId;
}

}  // namespace framework
