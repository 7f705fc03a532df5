/*
 * Answers tooltip events on a list's viewport with HTML tips built on a worker thread. showTip
 * displays what tips_ holds, or a waiting text, and then requests the facts; start runs factsTip
 * in the pool, and arrived stores the result and redraws the tip. One read runs at a time, with at
 * most one more waiting in next_. The maps and queues stay on the object's own thread; the worker
 * gets copies of the strings and shares only the stop flag.
 */
#include "ui/PictureTips.h"

#include "desktop/PictureFacts.h"
#include "framework/ListItems.h"
#include "platform/Text.h"

#include <QBuffer>
#include <QCursor>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QToolTip>
#include <QtConcurrent/QtConcurrentRun>

namespace ui {
namespace {

// Tips kept for entries looked at before; each holds a small PNG.
constexpr std::size_t kTipsKept = 64;

QString pathLine(const std::string& path) { return platform::toQString(path).toHtmlEscaped(); }

QString waitingTip(const std::string& path) {
    return "<p style='white-space:pre'>" + pathLine(path) + "<br><i>Reading the picture...</i></p>";
}

QString thumbnailTag(const imaging::Image& image) {
    if (image.width <= 0 || image.height <= 0) return {};
    // Wraps the pixels without copying them, so image must outlive picture. Rows are width * 3
    // bytes with no padding: 100 pixels take 300 bytes.
    const QImage picture(image.bgr.data(), image.width, image.height, image.width * 3, QImage::Format_BGR888);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG")) return {};
    return QString("<img src='data:image/png;base64,%1' width='%2' height='%3'><br>")
        .arg(QString::fromLatin1(png.toBase64()))
        .arg(image.width)
        .arg(image.height);
}

// On a worker thread: the whole tip of the entry `path`, whose picture is at `location`. Empty when stopped.
QString factsTip(const std::string& path, const std::string& location, std::shared_ptr<std::atomic<bool>> stop) {
    const desktop::PictureFacts facts = desktop::describePicture(location, stop.get());
    if (facts.stopped) return {};
    QString tip = "<p style='white-space:pre'>" + pathLine(path) + "<br>";
    if (!facts.readable()) return tip + platform::toQString(facts.problem).toHtmlEscaped() + "</p>";
    tip += thumbnailTag(facts.thumbnail);
    if (facts.width > 0) tip += QString("%1 x %2 pixels, ").arg(facts.width).arg(facts.height);
    return tip + QString::fromLatin1(facts.format.c_str()).toHtmlEscaped() + "</p>";
}

}  // namespace

PictureTips::PictureTips() {
    // One picture at a time: a pointer run down a long list must not start a decode per entry.
    pool_.setMaxThreadCount(1);
    connect(&watcher_, &QFutureWatcherBase::finished, this, &PictureTips::arrived);
}

PictureTips::~PictureTips() {
    if (stop_) stop_->store(true);
    pool_.waitForDone();
}

void PictureTips::attach(QListWidget* list, Locator locate) {
    // Tooltip events go to the viewport, not to the list widget itself, so the filter sits there.
    if (list_) list_->viewport()->removeEventFilter(this);
    list_ = list;
    locate_ = std::move(locate);
    if (list_) list_->viewport()->installEventFilter(this);
}

QString PictureTips::tipFor(const std::string& path) const {
    const auto known = tips_.find(path);
    return known != tips_.end() ? known->second : waitingTip(path);
}

bool PictureTips::eventFilter(QObject* watched, QEvent* event) {
    if (!list_ || watched != list_->viewport() || event->type() != QEvent::ToolTip) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = list_->indexAt(help->pos());
    if (!index.isValid()) {
        QToolTip::hideText();
        shownRow_ = -1;
        event->ignore();
        return true;
    }
    showTip(index.row(), help->globalPos());
    return true;
}

void PictureTips::showTip(int row, const QPoint& globalPos) {
    const std::string path = framework::listItemBytes(list_->item(row));
    shownPath_ = path;
    shownRow_ = row;
    shownAt_ = globalPos;
    QToolTip::showText(globalPos, tipFor(path), list_->viewport(), list_->visualItemRect(list_->item(row)));
    // A tip already known is checked again (the file may have changed); the cache makes that cheap.
    request(path);
}

void PictureTips::request(const std::string& path) {
    // The pointer coming back to the entry being read needs no second read; next_ stays as it is.
    if (inFlight_ == path) return;
    if (inFlight_) {
        // The newest request replaces the one waiting: with A being read and B, then C asked for,
        // B is dropped and C follows A.
        next_ = path;
        return;
    }
    start(path);
}

void PictureTips::start(const std::string& path) {
    inFlight_ = path;
    // A new flag for each run; the worker's shared_ptr keeps its own flag alive after stop_ moves
    // on.
    stop_ = std::make_shared<std::atomic<bool>>(false);
    // locate_ is called here, before the task is queued, so it runs on this thread and not on the
    // worker's.
    watcher_.setFuture(QtConcurrent::run(&pool_, factsTip, path, locate_ ? locate_(path) : path, stop_));
}

void PictureTips::arrived() {
    const std::string path = *inFlight_;
    const QString tip = watcher_.result();
    inFlight_.reset();
    // For a path not yet kept, tipFor gives the waiting text, so its first result counts as a
    // change. An unchanged tip is not redrawn.
    if (!tip.isEmpty() && tipFor(path) != tip) {
        remember(path, tip);
        refresh(path);
    }
    if (next_) {
        const std::string then = *next_;
        next_.reset();
        start(then);
    }
}

void PictureTips::refresh(const std::string& path) {
    if (!list_ || shownRow_ < 0 || shownPath_ != path || shownRow_ >= list_->count()) return;
    // Only while the pointer still rests on that entry.
    const QPoint at = list_->viewport()->mapFromGlobal(QCursor::pos());
    const bool resting = QToolTip::isVisible() || list_->indexAt(at).row() == shownRow_;
    if (!resting) return;
    QToolTip::showText(shownAt_, tipFor(path), list_->viewport(), list_->visualItemRect(list_->item(shownRow_)));
}

void PictureTips::remember(const std::string& path, QString tip) {
    // A path joins order_ once, so a rewritten tip keeps its old age and each key popped frees one
    // tip. The 65th path pushes out the first.
    if (tips_.find(path) == tips_.end()) order_.push_back(path);
    tips_[path] = std::move(tip);
    while (order_.size() > kTipsKept) {
        tips_.erase(order_.front());
        order_.pop_front();
    }
}

}  // namespace ui
