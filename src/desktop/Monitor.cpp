#include "desktop/Monitor.h"

#include <algorithm>

namespace desktop {

std::vector<ScreenRect> areasOf(const std::vector<Monitor>& monitors) {
    std::vector<ScreenRect> areas;
    for (const Monitor& m : monitors) areas.push_back(m.area);
    return areas;
}

std::vector<Monitor> inReadingOrder(std::vector<Monitor> monitors) {
    auto byTop = [](const Monitor& a, const Monitor& b) {
        return a.area.y != b.area.y ? a.area.y < b.area.y : a.area.x < b.area.x;
    };
    std::stable_sort(monitors.begin(), monitors.end(), byTop);
    auto byLeft = [](const Monitor& a, const Monitor& b) { return a.area.x < b.area.x; };
    // Rows: each begins at the highest monitor not yet placed and takes those that start above its bottom.
    for (auto row = monitors.begin(); row != monitors.end();) {
        const int bottom = row->area.y + row->area.height;
        auto end = std::find_if(row, monitors.end(), [bottom](const Monitor& m) { return m.area.y >= bottom; });
        std::stable_sort(row, end, byLeft);
        row = end;
    }
    return monitors;
}

}  // namespace desktop
