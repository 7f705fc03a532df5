// A list.ini of 100 000 paths read into the main window at start and written at the
// end, each beside a bare QListWidget taking the same strings (addItems), measured
// in alternation in the same run. Both lists are shown once before the rounds, and
// each round starts with both emptied and their events processed, so each side is
// timed doing the same job: filling a list already on screen. The main window's list
// measures its items a slice at a time while idle; what is left of that is done
// before the bare list is timed, so that none of it is counted on the bare side.
#include "Median.h"
#include "base/AtomicFile.h"
#include "ui/WallpaperDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kPaths = 100000;

std::string makeListIni() {
    std::string bytes;
    for (int i = 0; i < kPaths; ++i)
        bytes += "/home/someone/Pictures/holidays/" + std::to_string(2000 + i % 25) + "/IMG_" + std::to_string(i) + ".jpg\r\n";
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::string dir = std::filesystem::temp_directory_path() / "trevanic-list-bench";
    std::filesystem::create_directories(dir);
    const std::string bytes = makeListIni();
    QStringList strings;
    for (const auto& line : QString::fromStdString(bytes).split("\r\n", Qt::SkipEmptyParts)) strings << line;

    ui::CWallpaperDlg dlg;
    dlg.Create();
    QListWidget widget;
    widget.setUniformItemSizes(true);
    widget.show();
    std::vector<double> ours, bare, writes;
    for (int round = 0; round < 12; ++round) {  // the first round warms up
        QElapsedTimer t;
        dlg.List().clear();
        QApplication::processEvents();
        t.start();
        dlg.ReadListFile(bytes);
        QApplication::processEvents();
        const double read = t.nsecsElapsed() / 1e6;

        t.restart();
        const std::string written = dlg.WriteListFile();
        if (!base::writeFileAtomically(dir + "/list.ini", written).ok()) return 1;
        const double write = t.nsecsElapsed() / 1e6;

        dlg.m_listFiles.GetMaxTextWidth();
        widget.clear();
        QApplication::processEvents();
        t.restart();
        widget.addItems(strings);
        QApplication::processEvents();
        const double yardstick = t.nsecsElapsed() / 1e6;
        if (round == 0) continue;
        ours.push_back(read);
        writes.push_back(write);
        bare.push_back(yardstick);
    }
    std::printf("load  %6.1f ms   bare QListWidget::addItems %6.1f ms   ratio %.2f (goal: at most 1.5)\n",
                median(ours), median(bare), median(ours) / median(bare));
    std::printf("write %6.1f ms   bare QListWidget::addItems %6.1f ms   ratio %.2f (goal: at most 1.5)\n",
                median(writes), median(bare), median(writes) / median(bare));
    std::filesystem::remove_all(dir);
    return 0;
}
