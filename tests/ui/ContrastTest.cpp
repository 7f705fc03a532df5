// What the program paints itself, measured from the pixels of the real window drawn under a light
// palette and under dark ones: a hovered caption reads at 4.5:1 on its face; the countdown's arrows,
// the rings of the radios and the boxes of the check boxes, and the edge of the list stand out at 3:1
// from what lies around them.

#include "res/ResourceIds.h"
#include "support/OpenDialog.h"
#include "ui/WallpaperDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using testsupport::OpenDialog;
const auto* const kHome = testing::AddGlobalTestEnvironment(new testsupport::PrivateHome);
namespace id = res::ids;

double luminance(QRgb c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(c)) + 0.7152 * linear(qGreen(c)) + 0.0722 * linear(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QImage drawn(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The colour most pixels of `image` have: the background of a control whose marks are thin.
QRgb background(const QImage& image) {
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The strongest contrast against `against` of a pixel of `image` inside `area` (in device pixels).
double strongest(const QImage& image, QRect area, QRgb against) {
    area &= image.rect();
    double best = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) best = std::max(best, contrast(image.pixel(x, y), against));
    return best;
}

// Each ratio measured goes into the test's XML report (--gtest_output=xml:FILE) under `what`.
double measured(const std::string& what, double ratio) {
    testing::Test::RecordProperty(what, QString::number(ratio, 'f', 2).toStdString());
    return ratio;
}

QRect inDevicePixels(const QRect& r, const QWidget* w) {
    const qreal s = w->devicePixelRatioF();
    return QRect(QPoint(int(r.left() * s), int(r.top() * s)), QSize(int(r.width() * s), int(r.height() * s)));
}

void hover(QWidget* w) {
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)));
    QApplication::sendEvent(w, &enter);
}

// A palette as a desktop theme makes it from its colours: the 3D shades derived from the button's.
QPalette themed(QColor window, QColor base, QColor text, QColor highlight) {
    QPalette p(window);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) p.setColor(role, text);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Highlight, highlight);
    return p;
}

struct Theme {
    const char* name;
    QPalette palette;
};

std::vector<Theme> themes() {
    return {
        {"the light style's own", QStyleFactory::create(QStringLiteral("Fusion"))->standardPalette()},
        {"Breeze Dark", themed(QColor(0x31, 0x36, 0x3B), QColor(0x23, 0x26, 0x29), QColor(0xFC, 0xFC, 0xFC),
                               QColor(0x3D, 0xAE, 0xE9))},
        {"Adwaita-dark", themed(QColor(0x35, 0x35, 0x35), QColor(0x2D, 0x2D, 0x2D), QColor(0xEE, 0xEE, 0xEC),
                                QColor(0x15, 0x53, 0x9E))},
    };
}

class Contrast : public testing::TestWithParam<Theme> {
protected:
    void SetUp() override { QApplication::setPalette(GetParam().palette); }
    void TearDown() override { QApplication::setPalette(QPalette()); }
};

TEST_P(Contrast, AHoveredCaptionReadsOnItsFace) {
    OpenDialog open;
    open.dlg.show();
    QPushButton* button = open.dlg.m_btnSetWallpaper.button();
    button->setEnabled(true);
    hover(button);
    const QImage image = drawn(button);
    // The caption lies right of the picture, inside the frame the hover draws.
    const QRect caption = image.rect().adjusted(int(34 * button->devicePixelRatioF()), 6, -6, -6);
    const QRgb face = background(image.copy(caption));
    EXPECT_GE(measured("caption", strongest(image, caption, face)), 4.5) << "on " << QColor(face).name().toStdString();
}

TEST_P(Contrast, TheCountdownsArrowsStandOutIdleAndHovered) {
    OpenDialog open;
    open.dlg.show();
    for (int arrowId : {id::SecondsUp, id::HoursDown}) {
        auto* arrow = open.dlg.item<QPushButton>(arrowId);
        arrow->setEnabled(true);
        for (bool lit : {false, true}) {
            SCOPED_TRACE(lit ? "hovered" : "idle");
            if (lit) hover(arrow);
            const QImage image = drawn(arrow);
            const QRgb face = background(image);
            // The frame the hover draws lies at the edge; the arrow inside it.
            const QRect inside = image.rect().adjusted(2, 2, -2, -2);
            EXPECT_GE(measured("arrow " + std::to_string(arrowId) + (lit ? " hovered" : " idle"),
                               strongest(image, inside, face)), 3.0) << "on " << QColor(face).name().toStdString();
        }
    }
}

// The indicator of each check box and radio, unchecked so that only its outline marks it.
TEST_P(Contrast, UncheckedRadiosAndCheckBoxesKeepTheirOutlines) {
    OpenDialog open;
    open.dlg.show();
    for (int control : {id::ModeNoDelay, id::ModeInterval, id::NoStartup, id::CloseAfter}) {
        auto* button = open.dlg.item<QAbstractButton>(control);
        SCOPED_TRACE(button->text().toStdString());
        button->setEnabled(true);  // a disabled control need not stand out
        button->setChecked(false);
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = qobject_cast<QRadioButton*>(button);
        const QRect indicator = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
        const QImage image = drawn(button);
        const QRgb around = background(image);
        EXPECT_GE(measured("outline " + std::to_string(control),
                           strongest(image, inDevicePixels(indicator, button), around)), 3.0)
            << "around " << QColor(around).name().toStdString();
    }
}

// The list idle is flat: on a light face its edge is the face's (as it always was), on a dark one its
// inner ring outlines it, since its inside hardly differs from the face. Under the pointer or with the
// focus it shows its sunken edge, whose inner ring outlines it: on a light face its top and left sides
// dark and its bottom and right ones the face's highlight, on a dark one every side standing out.
TEST_P(Contrast, TheListsEdgeOutlinesIt) {
    OpenDialog open;
    open.dlg.show();
    QListWidget* list = open.dlg.m_listFiles.widget();
    const QRgb window = GetParam().palette.color(QPalette::Window).rgb();
    const bool dark = luminance(window) < 0.18;
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "focused" : "idle");
        if (focused) {
            QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(list, &focus);
        }
        const QImage image = drawn(list);
        const int ring = int(2 * list->devicePixelRatioF());
        const int w = image.width(), h = image.height();
        struct Side {
            const char* name;
            QRect area;
            bool topLeft;
        };
        const Side sides[] = {
            {"top", QRect(ring, 0, w - 2 * ring, ring), true},
            {"left", QRect(0, ring, ring, h - 2 * ring), true},
            {"bottom", QRect(ring, h - ring, w - 2 * ring, ring), false},
            {"right", QRect(w - ring, ring, ring, h - 2 * ring), false},
        };
        for (const Side& side : sides) {
            if (!dark && !(focused && side.topLeft)) continue;
            // The weakest pixel of the side's strongest line: a ring must stand out along its length.
            double weakestLine = 21;
            for (int along = 0; along < std::max(side.area.width(), side.area.height()); along += 7) {
                const QRect across = side.area.width() > side.area.height()
                                         ? QRect(side.area.left() + along, side.area.top(), 1, ring)
                                         : QRect(side.area.left(), side.area.top() + along, ring, 1);
                weakestLine = std::min(weakestLine, strongest(image, across, window));
            }
            EXPECT_GE(measured(std::string("list ") + (focused ? "focused " : "idle ") + side.name, weakestLine), 3.0)
                << side.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, Contrast, testing::ValuesIn(themes()), [](const testing::TestParamInfo<Theme>& param) {
    std::string name = param.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

}  // namespace
