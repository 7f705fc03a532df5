// Deleting one item from a list of 100 000 paths beside inserting one, in the main
// window's own list, each followed by the repaint it causes. The item deleted is the
// widest, so the range must shrink to the widest left: a delete that measured every
// item again would cost a pass over the list.
#include "Median.h"
#include "ui/WallpaperDlg.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kPaths = 100000;
constexpr int kRounds = 41;

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ui::CWallpaperDlg dlg;
    dlg.Create();
    controls::CListBoxFlat& list = dlg.m_listFiles;
    list.ResetContent();
    framework::ListItemBatch batch;
    for (int i = 0; i < kPaths; ++i)
        batch.add("/home/someone/Pictures/holidays/" + std::to_string(2000 + i % 25) + "/IMG_" + std::to_string(i) + ".jpg");
    list.AppendStrings(batch);
    list.GetMaxTextWidth();  // measures what is still waiting
    QApplication::processEvents();

    const std::string widest = "/home/someone/Pictures/holidays/the widest path of them all, somewhere in the middle.jpg";
    const int at = kPaths / 2;
    std::vector<double> deletes, inserts;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer t;
        t.start();
        list.InsertString(at, widest);
        QApplication::processEvents();
        const double insert = t.nsecsElapsed() / 1e3;

        t.restart();
        list.DeleteString(at);
        QApplication::processEvents();
        const double remove = t.nsecsElapsed() / 1e3;
        if (round == 0) continue;  // warms up
        inserts.push_back(insert);
        deletes.push_back(remove);
    }
    std::printf("delete one of %d %8.1f us   insert one %8.1f us   ratio %.2f (goal: at most 2.0)\n", kPaths,
                median(deletes), median(inserts), median(deletes) / median(inserts));
    return 0;
}
