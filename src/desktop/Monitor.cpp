#include "desktop/Monitor.h"

namespace desktop {

std::vector<ScreenRect> areasOf(const std::vector<Monitor>& monitors) {
    std::vector<ScreenRect> areas;
    for (const Monitor& m : monitors) areas.push_back(m.area);
    return areas;
}

}  // namespace desktop
