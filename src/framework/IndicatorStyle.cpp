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

// The ring in `square`, painter's pen and brush the outline's and the fill's, and its dot when checked.
void drawRadio(QStyle::State state, const QRectF& square, QPainter& painter, const QColor& mark) {
    painter.drawEllipse(square);
    if (state & QStyle::State_On) {
        const qreal dot = square.width() * 0.4;
        QRectF centre(0, 0, dot, dot);
        centre.moveCenter(square.center());
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark);
        painter.drawEllipse(centre);
    }
}

// The box, and its tick when checked or its dash when partly so.
void drawCheckBox(QStyle::State state, const QRectF& square, QPainter& painter, const QColor& mark) {
    painter.drawRect(square);
    const qreal side = square.width();
    const QRectF in = square.adjusted(side * 0.22, side * 0.22, -side * 0.22, -side * 0.22);
    painter.setPen(QPen(mark, std::max<qreal>(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    if (state & QStyle::State_NoChange) {
        painter.drawLine(QPointF(in.left(), in.center().y()), QPointF(in.right(), in.center().y()));
    } else if (state & QStyle::State_On) {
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
    const QRectF square = squareIn(option->rect);
    painter->setPen(QPen(colours.outline, 1));
    painter->setBrush(colours.fill);
    if (element == PE_IndicatorRadioButton) drawRadio(option->state, square, *painter, colours.mark);
    else drawCheckBox(option->state, square, *painter, colours.mark);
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
