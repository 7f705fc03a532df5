#include "framework/IndicatorStyle.h"

#include "platform/SystemColors.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace framework {
namespace {

// The outline aims above the 3:1 a shape needs: the smoothing of a ring one pixel wide leaves no
// pixel of it wholly covered.
constexpr double kOutlineContrast = platform::kShapeContrast + 0.5;

struct IndicatorColours {
    QColor fill;
    QColor outline;
    QColor mark;
};

IndicatorColours coloursOf(const QStyleOption& option) {
    const QPalette& p = option.palette;
    const QStyle::State state = option.state;
    const QColor window = p.color(QPalette::Window);
    if (!(state & QStyle::State_Enabled))
        return {window, p.color(QPalette::Disabled, QPalette::Dark), p.color(QPalette::Disabled, QPalette::Text)};
    QColor fill = p.color(QPalette::Base);
    if (state & QStyle::State_Sunken) fill = platform::isDark(fill) ? fill.lighter(130) : fill.darker(110);
    // The outline stands out from the dialog around the box and from the box's own inside; the
    // keyboard's focus shows in the highlight colour, as the desktop's styles show it.
    const bool keyboardFocus = (state & QStyle::State_HasFocus) && (state & QStyle::State_KeyboardFocusChange);
    QColor outline = p.color(keyboardFocus ? QPalette::Highlight : QPalette::Dark);
    outline = platform::readableOn(platform::readableOn(outline, window, kOutlineContrast), fill, kOutlineContrast);
    const QColor mark = platform::readableOn(p.color(QPalette::Text), fill, platform::kShapeContrast);
    return {fill, outline, mark};
}

// The largest square in `rect`, its edges on the middles of pixels, where a line one pixel wide
// covers whole pixels.
QRectF squareIn(const QRect& rect) {
    const int side = std::min(rect.width(), rect.height());
    const QRect square(rect.left() + (rect.width() - side) / 2, rect.top() + (rect.height() - side) / 2, side, side);
    return QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5);
}

void drawRadio(const QStyleOption& option, QPainter& painter, const IndicatorColours& colours) {
    const QRectF ring = squareIn(option.rect);
    const qreal side = ring.width();
    painter.setPen(QPen(colours.outline, 1));
    painter.setBrush(colours.fill);
    painter.drawEllipse(ring);
    if (option.state & QStyle::State_On) {
        const qreal dot = side * 0.4;
        QRectF centre(0, 0, dot, dot);
        centre.moveCenter(ring.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(colours.mark);
        painter.drawEllipse(centre);
    }
}

void drawCheckBox(const QStyleOption& option, QPainter& painter, const IndicatorColours& colours) {
    const QRectF box = squareIn(option.rect);
    const qreal side = box.width();
    painter.setPen(QPen(colours.outline, 1));
    painter.setBrush(colours.fill);
    painter.drawRect(box);
    const QRectF in = box.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22);
    painter.setPen(QPen(colours.mark, std::max<qreal>(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (option.state & QStyle::State_NoChange) {
        painter.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
    } else if (option.state & QStyle::State_On) {
        QPainterPath tick;
        tick.moveTo(in.left(), in.center().y());
        tick.lineTo(in.left() + in.width() * 0.4, in.bottom());
        tick.lineTo(in.right(), in.top());
        painter.drawPath(tick);
    }
}

}  // namespace

IndicatorStyle::IndicatorStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void IndicatorStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const {
    if (element != PE_IndicatorRadioButton && element != PE_IndicatorCheckBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const IndicatorColours colours = coloursOf(*option);
    if (element == PE_IndicatorRadioButton) drawRadio(*option, *painter, colours);
    else drawCheckBox(*option, *painter, colours);
    painter->restore();
}

QStyle* indicatorStyle() {
    static QPointer<IndicatorStyle> style;
    if (!style) {
        style = new IndicatorStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace framework
