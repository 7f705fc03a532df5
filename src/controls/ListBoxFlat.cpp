#include "controls/ListBoxFlat.h"

#include <QDropEvent>
#include <QEvent>
#include <QMimeData>
#include <QUrl>

namespace controls {
namespace {

// The path's bytes exactly as the URI encodes them, names that are not UTF-8 included.
std::string localPath(const QUrl& url) {
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

bool holdsFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return false;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile()) return true;
    return false;
}

}  // namespace

CListBoxFlat::CListBoxFlat() = default;

CListBoxFlat::~CListBoxFlat() {
    if (QListWidget* list = widget()) {
        list->removeEventFilter(this);
        list->viewport()->removeEventFilter(this);
    }
}

void CListBoxFlat::attach(QListWidget* list) {
    if (QListWidget* old = widget()) {
        old->removeEventFilter(this);
        old->viewport()->removeEventFilter(this);
    }
    CListBoxEx::attach(list);
    if (!list) return;
    // The list's own frame is exactly as wide as our border, which is painted over it.
    list->setFrameStyle(QFrame::Panel | QFrame::Plain);
    list->setLineWidth(border_.width());
    border_.readColors(list->palette());
    // Moves over the items reach the viewport; the list itself sees the pointer
    // arrive and leave, the focus and the colours.
    list->viewport()->setMouseTracking(true);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    if (onDrop_) acceptDroppedFiles(DropHandler(onDrop_));
    list->update();
}

bool CListBoxFlat::eventFilter(QObject* watched, QEvent* event) {
    QListWidget* list = widget();
    if (!list) return QObject::eventFilter(watched, event);
    if (watched == list->viewport()) {
        if (event->type() == QEvent::MouseMove) border_.observe(*list, *event);
        return dragEvent(*list, *event);
    }
    if (watched != list) return false;
    if (event->type() == QEvent::Paint) {
        // The list paints its frame first; the border goes over it.
        static_cast<QObject*>(list)->event(event);
        border_.paint(*list);
        return true;
    }
    border_.observe(*list, *event);
    return false;
}

void CListBoxFlat::acceptDroppedFiles(DropHandler onDrop) {
    onDrop_ = std::move(onDrop);
    if (QListWidget* list = widget()) {
        list->setAcceptDrops(true);
        list->viewport()->setAcceptDrops(true);
        list->setDragDropMode(QAbstractItemView::DropOnly);
    }
}

bool CListBoxFlat::dragEvent(QListWidget& list, QEvent& event) {
    const QEvent::Type type = event.type();
    if (!onDrop_ || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)) return false;
    auto& drop = static_cast<QDropEvent&>(event);
    // The list's own drop handling would take the URIs as items of text: none of it runs. Qt
    // delivers no drag to a disabled list; the check says so here too.
    if (!list.isEnabled() || !holdsFiles(drop.mimeData())) {
        drop.ignore();
        return true;
    }
    drop.setDropAction(Qt::CopyAction);
    drop.accept();
    if (type != QEvent::Drop) return true;
    std::vector<std::string> paths;
    int others = 0;
    for (const QUrl& url : drop.mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(localPath(url));
        else ++others;
    }
    onDrop_(paths, others);
    return true;
}

}  // namespace controls
