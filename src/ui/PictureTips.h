#pragma once
// Tooltips on the image list's entries that show the picture: a thumbnail, its size in pixels
// and its format, or why it cannot be shown. The facts are gathered on a worker thread; until
// they arrive the tip says it is reading the picture, and it is shown again when they do, as long
// as the pointer still rests on the entry.

#include <QFutureWatcher>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QListWidget;

namespace ui {

class PictureTips : public QObject {
    Q_OBJECT
public:
    PictureTips();
    /// Stops a decode under way and waits for it to give up.
    ~PictureTips() override;

    /// Where an entry's picture is found (a relative entry is not in the current folder).
    using Locator = std::function<std::string(const std::string& entry)>;
    /// Shows the tips of `list`'s entries from now on, each of the picture `locate` finds for it.
    void attach(QListWidget* list, Locator locate);

    /// The tip of `path` as it stands: the full one once its facts arrived, else the waiting one.
    QString tipFor(const std::string& path) const;
    /// Whether the facts of some picture are being gathered.
    bool busy() const { return inFlight_.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// The pointer rests on row `row` at `globalPos`: the tip as known now, and the facts asked for.
    void showTip(int row, const QPoint& globalPos);
    void request(const std::string& path);
    void start(const std::string& path);
    void arrived();
    /// Shows the tip of the entry the pointer rests on again, if it is `path`'s.
    void refresh(const std::string& path);
    void remember(const std::string& path, QString tip);

    QPointer<QListWidget> list_;
    Locator locate_;
    QThreadPool pool_;
    QFutureWatcher<QString> watcher_;
    std::shared_ptr<std::atomic<bool>> stop_;
    std::optional<std::string> inFlight_;
    /// The last picture asked for while another was being read: the one the pointer went on to.
    std::optional<std::string> next_;
    std::map<std::string, QString> tips_;
    std::deque<std::string> order_;  ///< tips_'s keys, oldest first
    /// The entry whose tip shows, and where.
    std::string shownPath_;
    int shownRow_ = -1;
    QPoint shownAt_;
};

}  // namespace ui
