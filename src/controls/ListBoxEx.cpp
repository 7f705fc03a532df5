#include "controls/ListBoxEx.h"

#include "framework/ListItems.h"
#include "platform/Text.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace controls {

namespace {
// Measuring waiting items yields to the event loop after this long.
constexpr qint64 kMeasureSliceNs = 4'000'000;
// Fewer items than this take a slice or so: not worth a thread.
constexpr int kWorkerMeasuresFrom = 2048;

// The range's rule: the text's width plus one average character.
int ruleWidth(const QFontMetrics& metrics, const QString& text) {
    return metrics.horizontalAdvance(text) + metrics.averageCharWidth();
}

// On a worker thread: the width of each text by the range's rule, 0 for an empty one.
// Measuring text is reentrant (each thread keeps its own font cache).
std::vector<int> measureTexts(const QStringList& texts, const QFont& font, std::shared_ptr<std::atomic<bool>> stop) {
    const QFontMetrics metrics(font);
    std::vector<int> widths;
    widths.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& text : texts) {
        if ((widths.size() & 255) == 0 && stop->load(std::memory_order_relaxed)) break;
        widths.push_back(text.isEmpty() ? 0 : ruleWidth(metrics, text));
    }
    return widths;
}
}  // namespace

CListBoxEx::CListBoxEx() {
    measureTimer_.setInterval(0);
    QObject::connect(&measureTimer_, &QTimer::timeout, [this] { measureWaiting(false); });
}

CListBoxEx::~CListBoxEx() { abandonBackground(); }

void CListBoxEx::attach(QListWidget* list) {
    list_ = list;
    SetHorizontalExtent(extent_);
}

void CListBoxEx::ResetContent() {
    abandonBackground();
    SetHorizontalExtent(0);
    widths_.clear();
    widthCounts_.clear();
    unmeasured_ = 0;
    measureTimer_.stop();
    if (list_) list_->clear();
}

int CListBoxEx::InsertString(int index, std::string_view text) {
    if (!list_ || index < -1 || index > list_->count()) return -1;
    const int at = index == -1 ? list_->count() : index;
    if (at < list_->count()) abandonBackground();
    QListWidgetItem* item = framework::makeListItem(text);
    const int width = item->text().isEmpty() ? 0 : widthOf(item->text());
    list_->insertItem(at, item);
    widths_.insert(widths_.begin() + at, width);
    remember(width);
    widenTo(GetTextWidth(text));
    return at;
}

void CListBoxEx::AppendStrings(const framework::ListItemBatch& batch) {
    if (!list_) return;
    const int before = list_->count();
    framework::insertListItems(*list_, before, batch);
    const int added = list_->count() - before;
    widths_.insert(widths_.end(), static_cast<std::size_t>(added), kUnmeasured);
    unmeasured_ += added;
    if (added >= kWorkerMeasuresFrom) measureInBackground(batch.texts());
    else if (added > 0) measureTimer_.start();
}

int CListBoxEx::DeleteString(int index) {
    if (!list_ || index < 0 || index >= list_->count()) return -1;
    abandonBackground();
    delete list_->takeItem(index);
    const auto at = widths_.begin() + index;
    if (*at == kUnmeasured)
        --unmeasured_;
    else
        forget(*at);
    widths_.erase(at);
    SetHorizontalExtent(widestMeasured());
    return list_->count();
}

int CListBoxEx::GetCount() const { return list_ ? list_->count() : 0; }

int CListBoxEx::GetCurSel() const { return list_ ? framework::selectedRow(*list_) : -1; }

void CListBoxEx::SetCurSel(int index) {
    if (list_) framework::selectRow(*list_, index);
}

std::string CListBoxEx::GetText(int index) const {
    if (!list_ || index < 0 || index >= list_->count()) return {};
    return framework::listItemBytes(list_->item(index));
}

int CListBoxEx::GetTextWidth(std::string_view text) const { return list_ ? widthOf(platform::toQString(text)) : 0; }

int CListBoxEx::GetMaxTextWidth() {
    measureWaiting(true);
    return widestMeasured();
}

int CListBoxEx::widthOf(const QString& text) const { return ruleWidth(QFontMetrics(list_->font()), text); }

void CListBoxEx::SetHorizontalExtent(int extent) {
    extent_ = extent;
    if (!list_) return;
    // The list lays its rows out in cells as wide as the range (and as high as a row
    // is anyway); the view then scrolls over exactly that width. Items of uniform size
    // spare the view measuring every item, but leave the range to us.
    const int rowHeight = list_->count() > 0 ? list_->sizeHintForRow(0) : 0;
    const QSize grid = extent > 0 && rowHeight > 0 ? QSize(extent, rowHeight) : QSize();
    if (list_->gridSize() != grid) list_->setGridSize(grid);
}

void CListBoxEx::widenTo(int width) {
    if (extent_ < width) SetHorizontalExtent(width);
}

void CListBoxEx::remember(int width) {
    if (width > 0) ++widthCounts_[width];
}

void CListBoxEx::forget(int width) {
    if (width <= 0) return;
    const auto it = widthCounts_.find(width);
    if (it != widthCounts_.end() && --it->second == 0) widthCounts_.erase(it);
}

int CListBoxEx::widestMeasured() const { return widthCounts_.empty() ? 0 : widthCounts_.rbegin()->first; }

void CListBoxEx::measureWaiting(bool all) {
    if (!list_ || unmeasured_ == 0 || (background_ && !all)) {
        measureTimer_.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const std::size_t n = widths_.size();
    int widest = 0;
    // Items inserted or deleted meanwhile shift the start; going round once more finds any passed over.
    for (std::size_t seen = 0; seen < 2 * n && unmeasured_ > 0; ++seen) {
        if (measureFrom_ >= n) measureFrom_ = 0;
        if (widths_[measureFrom_] == kUnmeasured) {
            const QString text = list_->item(static_cast<int>(measureFrom_))->text();
            widest = std::max(widest, takeWidth(measureFrom_, text.isEmpty() ? 0 : widthOf(text)));
            if (!all && (unmeasured_ & 63) == 0 && clock.nsecsElapsed() > kMeasureSliceNs) break;
        }
        ++measureFrom_;
    }
    widenTo(widest);
    if (unmeasured_ == 0) measureTimer_.stop();
}

int CListBoxEx::takeWidth(std::size_t row, int width) {
    widths_[row] = width;
    remember(width);
    --unmeasured_;
    // An empty item widens the range as InsertString's does, though it never counts for it.
    return width == 0 ? widthOf(QString()) : width;
}

void CListBoxEx::measureInBackground(const QStringList& appended) {
    abandonBackground();
    const auto firstWaiting = std::find(widths_.begin(), widths_.end(), kUnmeasured);
    backgroundFirst_ = static_cast<std::size_t>(firstWaiting - widths_.begin());
    const std::size_t appendedFirst = widths_.size() - static_cast<std::size_t>(appended.size());
    QStringList texts = appended;
    if (backgroundFirst_ < appendedFirst) {  // items from an earlier step still wait
        texts.clear();
        for (std::size_t row = backgroundFirst_; row < widths_.size(); ++row)
            texts << list_->item(static_cast<int>(row))->text();
    }
    backgroundStop_ = std::make_shared<std::atomic<bool>>(false);
    background_ = std::make_unique<QFutureWatcher<std::vector<int>>>();
    QObject::connect(background_.get(), &QFutureWatcherBase::finished, [this] { takeBackgroundWidths(); });
    background_->setFuture(QtConcurrent::run(measureTexts, texts, list_->font(), backgroundStop_));
}

void CListBoxEx::takeBackgroundWidths() {
    const std::vector<int> widths = background_->result();
    background_.release()->deleteLater();  // it is sending the signal that called us
    backgroundStop_.reset();
    if (!list_) return;
    int widest = 0;
    for (std::size_t i = 0; i < widths.size() && backgroundFirst_ + i < widths_.size(); ++i)
        if (widths_[backgroundFirst_ + i] == kUnmeasured)  // else measured meanwhile
            widest = std::max(widest, takeWidth(backgroundFirst_ + i, widths[i]));
    widenTo(widest);
    if (unmeasured_ > 0) measureTimer_.start();
}

void CListBoxEx::abandonBackground() {
    if (!background_) return;
    backgroundStop_->store(true, std::memory_order_relaxed);
    background_.reset();
    backgroundStop_.reset();
    if (unmeasured_ > 0) measureTimer_.start();
}

}  // namespace controls
