#pragma once
// The monitors as the window system tells the program about them: one added or removed,
// moved, set to another size, turned or scaled. The changes of one rearrangement come in a
// burst; they are taken together once the monitors have been still for a moment. A compositor
// also announces its outputs again when only their wallpaper was set (sway does at each
// "output bg"): that changes nothing here, or each change of the wallpaper would bring another.

#include <QObject>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

class QScreen;

namespace platform {

class ScreenWatcher : public QObject {
public:
    /// Calls `changed` a moment after the monitors have changed, once for each rearrangement.
    explicit ScreenWatcher(std::function<void()> changed, QObject* parent = nullptr);

    /// What a screen is to the pictures shown on it.
    struct Shape {
        QString name;
        QRect geometry;
        qreal devicePixelRatio = 1;
        Qt::ScreenOrientation orientation = Qt::PrimaryOrientation;
        bool operator==(const Shape&) const = default;
    };

private:
    void watch(QScreen* screen);
    void settle();

    std::function<void()> changed_;
    QTimer settled_;
    std::vector<Shape> shapes_;  // as `changed` last saw them
};

}  // namespace platform
