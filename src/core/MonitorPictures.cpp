#include "core/MonitorPictures.h"

#include "base/Paths.h"
#include "base/TemporaryFile.h"
#include "engine/StatusLine.h"

#include <algorithm>
#include <deque>
#include <unistd.h>

namespace core {
namespace {

std::string monitorName(const std::vector<desktop::Monitor>& monitors, std::size_t i) {
    return monitors[i].name.empty() ? "monitor " + std::to_string(i + 1) : monitors[i].name;
}

std::size_t windowMonitorIndex(const MonitorsRequest& request) {
    for (std::size_t i = 0; i < request.monitors.size(); ++i)
        if (request.monitors[i].name == request.windowMonitor) return i;
    return 0;
}

// The bitmaps of one change: each picture converted once, beside wallpaper.bmp under a name of its
// own; all but the one kept as wallpaper.bmp are removed when the change ends.
class PendingBitmaps {
public:
    explicit PendingBitmaps(const MonitorsRequest& request) : request_(request) {}
    ~PendingBitmaps() {
        for (const Converted& c : converted_)
            if (c.change.shown()) ::unlink(c.change.bitmapPath.c_str());
    }
    PendingBitmaps(const PendingBitmaps&) = delete;
    PendingBitmaps& operator=(const PendingBitmaps&) = delete;

    /// `image` converted, or why it cannot be.
    const WallpaperChange& convert(const std::string& image) {
        if (Converted* done = find(image)) return done->change;
        const std::string name = "wallpaper-" + std::to_string(converted_.size()) + ".bmp";
        const std::string pending = base::pendingNameBeside(request_.programDir + "/" + name);
        converted_.push_back({image, convertPicture(image, pending, request_.relativeTo)});
        return converted_.back().change;
    }
    /// The bitmap of `image`, now the caller's to keep or remove.
    std::string release(const std::string& image) {
        Converted* done = find(image);
        std::string path = std::move(done->change.bitmapPath);
        done->change.outcome = ChangeOutcome::NotConverted;
        return path;
    }

private:
    struct Converted {
        std::string image;
        WallpaperChange change;
    };
    Converted* find(const std::string& image) {
        const auto at = std::find_if(converted_.begin(), converted_.end(), [&](const Converted& c) { return c.image == image; });
        return at == converted_.end() ? nullptr : &*at;
    }

    const MonitorsRequest& request_;
    std::deque<Converted> converted_;  // a deque: the references convert() gives stay valid
};

// The change the picks make: `picks[i]` for monitor i, wallpaper.bmp from `selected`; a monitor logs
// a line when it shows another picture than `kept` says it did.
MonitorsChange showPicks(const std::vector<std::string>& picks, const std::string& selected,
                         const std::vector<MonitorShown>& kept, std::vector<std::string> skipped,
                         PendingBitmaps& bitmaps, const MonitorsRequest& request) {
    const std::vector<desktop::Monitor>& monitors = request.monitors;
    std::vector<desktop::MonitorPicture> pictures;
    std::vector<MonitorShown> shown;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        pictures.push_back({monitors[i], bitmaps.convert(picks[i]).bitmapPath});
        shown.push_back({monitorName(monitors, i), picks[i]});
    }
    // The selected picture first: a desktop whose monitors cannot be read shows the first on all.
    const auto selectedAt = std::find(picks.begin(), picks.end(), selected) - picks.begin();
    std::rotate(pictures.begin(), pictures.begin() + selectedAt, pictures.begin() + selectedAt + 1);

    MonitorsChange result;
    result.logLines = std::move(skipped);
    if (const base::Status refused = request.show(pictures, request.placement); !refused.ok()) {
        result.change = {ChangeOutcome::NotShown, engine::status::notShown(selected, refused.message()), {}};
        result.logLines.push_back(result.change.statusLine);
        return result;
    }
    result.change = keepAsWallpaperBitmap(selected, bitmaps.release(selected), request.programDir);
    if (!result.change.shown()) {
        result.logLines.push_back(result.change.statusLine);
        return result;
    }
    // The status line names what the user must act on first: a picture skipped.
    result.windowImage = picks[windowMonitorIndex(request)];
    result.change.statusLine = result.logLines.empty() ? engine::status::success(result.windowImage) : result.logLines.front();
    for (const MonitorShown& now : shown)
        if (std::find(kept.begin(), kept.end(), now) == kept.end())
            result.logLines.push_back(engine::status::onMonitor(engine::status::success(now.image), now.monitor));
    result.shown = std::move(shown);
    return result;
}

MonitorsChange failed(WallpaperChange change, std::vector<std::string> lines, int taken) {
    if (lines.empty()) lines.push_back(change.statusLine);
    MonitorsChange result;
    result.change = std::move(change);
    result.logLines = std::move(lines);
    result.taken = taken;
    return result;
}

}  // namespace

namespace {

// The entries that can be read, `wanted` of them, from `first` on round the list; those that cannot
// be read are said in `skipped` (the first's change in `firstFailure`); `taken` counts the entries passed.
struct Taken {
    std::vector<std::string> picks, skipped;
    WallpaperChange firstFailure;
    int taken = 0;
};
Taken takeReadable(const std::vector<std::string>& entries, int first, std::size_t wanted, PendingBitmaps& bitmaps) {
    const int count = static_cast<int>(entries.size());
    first = first < 0 || first >= count ? 0 : first;
    Taken t;
    for (; t.taken < count && t.picks.size() < wanted; ++t.taken) {
        const std::string& image = entries[static_cast<std::size_t>((first + t.taken) % count)];
        const WallpaperChange& converted = bitmaps.convert(image);
        if (converted.shown()) {
            t.picks.push_back(image);
            continue;
        }
        if (t.skipped.empty()) t.firstFailure = converted;
        t.skipped.push_back(converted.statusLine);
    }
    // Fewer pictures than wanted: they are given out again, in the same order.
    for (std::size_t found = t.picks.size(); found > 0 && t.picks.size() < wanted;)
        t.picks.push_back(t.picks[t.picks.size() % found]);
    return t;
}

}  // namespace

std::vector<std::string> monitorNames(const std::vector<desktop::Monitor>& monitors) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < monitors.size(); ++i) names.push_back(monitorName(monitors, i));
    return names;
}

MonitorsChange rotateOverMonitors(const std::vector<std::string>& entries, int first, const MonitorsRequest& request) {
    if (entries.empty() || request.monitors.empty())
        return failed({ChangeOutcome::FileNotFound, engine::status::emptyList(), {}}, {}, 0);
    PendingBitmaps bitmaps(request);
    Taken t = takeReadable(entries, first, request.monitors.size(), bitmaps);
    if (t.picks.empty()) return failed(t.firstFailure, std::move(t.skipped), t.taken);
    MonitorsChange result = showPicks(t.picks, t.picks.front(), {}, std::move(t.skipped), bitmaps, request);
    result.taken = t.taken;
    return result;
}

MonitorsChange shareWithNewMonitors(const std::vector<std::string>& entries, int next,
                                    const std::vector<MonitorShown>& kept, const MonitorsRequest& request) {
    if (entries.empty() || request.monitors.empty())
        return failed({ChangeOutcome::FileNotFound, engine::status::emptyList(), {}}, {}, 0);
    PendingBitmaps bitmaps(request);
    std::vector<std::string> picks(request.monitors.size());
    std::size_t newcomers = 0;
    for (std::size_t i = 0; i < picks.size(); ++i) {
        const std::string name = monitorName(request.monitors, i);
        const auto before = std::find_if(kept.begin(), kept.end(), [&](const MonitorShown& k) { return k.monitor == name; });
        if (before != kept.end() && bitmaps.convert(before->image).shown()) picks[i] = before->image;
        else ++newcomers;
    }
    Taken t = takeReadable(entries, next, newcomers, bitmaps);
    if (newcomers > 0 && t.picks.empty()) return failed(t.firstFailure, std::move(t.skipped), t.taken);
    auto fresh = t.picks.begin();
    for (std::string& pick : picks)
        if (pick.empty()) pick = *fresh++;
    // wallpaper.bmp keeps the first monitor's picture that stays, if one does.
    const auto stays = std::find_if(picks.begin(), picks.end(), [&](const std::string& p) {
        return std::any_of(kept.begin(), kept.end(), [&](const MonitorShown& k) { return k.image == p; });
    });
    MonitorsChange result =
        showPicks(picks, stays != picks.end() ? *stays : picks.front(), kept, std::move(t.skipped), bitmaps, request);
    result.taken = t.taken;
    return result;
}

MonitorsChange placeOnWindowMonitor(const std::string& image, const std::vector<MonitorShown>& kept,
                                    const MonitorsRequest& request) {
    PendingBitmaps bitmaps(request);
    if (const WallpaperChange& converted = bitmaps.convert(image); !converted.shown()) return failed(converted, {}, 0);
    if (request.monitors.empty()) return failed({ChangeOutcome::NotShown, engine::status::notShown(image, "no monitor"), {}}, {}, 0);
    const std::size_t window = windowMonitorIndex(request);
    std::vector<std::string> picks;
    for (std::size_t i = 0; i < request.monitors.size(); ++i) {
        const std::string name = monitorName(request.monitors, i);
        const auto before = std::find_if(kept.begin(), kept.end(), [&](const MonitorShown& k) { return k.monitor == name; });
        const bool keeps = i != window && before != kept.end() && bitmaps.convert(before->image).shown();
        picks.push_back(keeps ? before->image : image);
    }
    return showPicks(picks, image, kept, {}, bitmaps, request);
}

}  // namespace core
