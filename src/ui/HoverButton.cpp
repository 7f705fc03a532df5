/*
 * Draws a dialog's existing push button by filtering its events, while the button itself keeps
 * handling clicks, keys and focus. Pointer events set one hover flag and queue a repaint; the
 * Paint event is then answered here in place of the button's own drawing. Background and text
 * colour are worked out afresh at each paint from that flag, the pressed and enabled states and
 * the palette. Icons of one colour are recoloured when they would fade into the background.
 */
#include "ui/HoverButton.h"

#include "framework/Dialog.h"
#include "ui/ButtonTheme.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cstdlib>

namespace ui {
namespace {

// Room around the picture and between picture and caption, in pixels; the small
// arrow buttons are only a few pixels high and get a thinner one.
int marginFor(const QRect& r) { return r.height() < 20 ? 1 : 4; }

constexpr int kIconBesideText = 24;

// The colour of a picture drawn in one colour (the arrows), or an invalid colour for a picture of
// several. Only the nearly opaque pixels count: the smoothed edges' colours stray a little.
QColor singleColour(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QColor found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            // The first counted pixel is the reference for all later ones, so slow drift across a
            // gradient adds up. From black, (8,8,8) differs by 24 and passes; (9,8,8) differs by
            // 25 and makes the picture many-coloured.
            if (!found.isValid()) found = c;
            else if (std::abs(c.red() - found.red()) + std::abs(c.green() - found.green()) +
                         std::abs(c.blue() - found.blue()) > 24)
                return {};
        }
    // Going through rgb() drops the alpha, so a reference pixel of alpha 200 is compared as an
    // opaque colour. With no counted pixel the result is invalid and the caller keeps the picture
    // as it is.
    return found.isValid() ? QColor(found.rgb()) : QColor();
}

// A one-colour picture that would not stand out from `face` is drawn in `text` instead, as the
// style draws its own arrows: the dark arrows vanish on a dark face otherwise.
QPixmap standingOut(const QPixmap& pixmap, const QColor& face, const QColor& text) {
    const QColor own = singleColour(pixmap);
    if (!own.isValid() || platform::contrast(own, face) >= platform::kShapeContrast) return pixmap;
    QPixmap drawn = pixmap;
    QPainter painter(&drawn);
    // SourceIn takes the colour from the fill and the alpha from the picture, so the shape and its
    // smoothed edges survive. Painting detaches the copy, leaving the caller's pixmap untouched.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(drawn.rect(), platform::readableOn(text, face, platform::kShapeContrast));
    return drawn;
}

}  // namespace

bool HoverButton::subclassDlgItem(int id, framework::Dialog& dialog) {
    auto* button = dialog.item<QPushButton>(id);
    if (!button) return false;
    attach(button);
    return true;
}

bool setUpDialogButton(HoverButton& button, const ButtonTheme& theme, int id, framework::Dialog& dialog,
                       const char* tooltip) {
    // Only the pointer is kept, so the theme must outlive the button's painting.
    button.setTheme(&theme);
    if (!button.subclassDlgItem(id, dialog)) return false;
    button.setFlat(true);
    button.setTrackWhenInactive(true);
    button.setHoverColors(platform::hoverBackground(platform::sysColor(platform::SysColor::ButtonFace)),
                          platform::kHoverText);
    // Has to follow the takeover: the text goes straight to the button and is not stored here.
    button.setTooltipText(QString::fromLatin1(tooltip), true);
    return true;
}

void HoverButton::attach(QPushButton* button) {
    // Without this a second takeover would leave the former button still sending its events here.
    if (button_) button_->removeEventFilter(this);
    button_ = button;
    button_->setAttribute(Qt::WA_Hover);
    button_->setMouseTracking(true);
    button_->installEventFilter(this);
    button_->update();
}

void HoverButton::setFlat(bool flat) {
    flat_ = flat;
    if (button_) button_->update();
}

void HoverButton::setIcon(const QIcon& icon) {
    icon_ = icon;
    if (button_) button_->update();
}

void HoverButton::setHoverColors(platform::ColorRef background, platform::ColorRef text) {
    hoverBackground_ = background;
    hoverText_ = text;
    hoverColorsSet_ = true;
    if (button_) button_->update();
}

void HoverButton::setTooltipText(const QString& text, bool activate) {
    if (button_) button_->setToolTip(activate ? text : QString());
}

QColor HoverButton::currentBackground() const {
    // The same test as in currentText(), so hover text is always paired with the hover background.
    const bool lit = (hovered_ || (button_ && button_->isDown())) && hoverColorsSet_;
    if (lit) return platform::toQColor(hoverBackground_);
    return button_ ? button_->palette().color(QPalette::Button) : QColor();
}

QColor HoverButton::currentText() const {
    if (!button_) return {};
    if (!button_->isEnabled()) return button_->palette().color(QPalette::Disabled, QPalette::ButtonText);
    const bool lit = (hovered_ || button_->isDown()) && hoverColorsSet_;
    return lit ? platform::readableOn(platform::toQColor(hoverText_), currentBackground(), platform::kTextContrast)
               : button_->palette().color(QPalette::ButtonText);
}

// Reached only from eventFilter() once the watched object has matched button_, hence no null
// check. HoverMove arrives often; the early return spares a repaint for each.
void HoverButton::setHovered(bool hovered) {
    if (hovered_ == hovered) return;
    hovered_ = hovered;
    button_->update();
}

bool HoverButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched != button_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::HoverEnter:
        // Moves count as well as entry: a button enabled, or a window activated, with the pointer
        // already over it lights at the next move.
        case QEvent::HoverMove:
            if (button_->isEnabled() && (trackWhenInactive_ || button_->window()->isActiveWindow())) setHovered(true);
            break;
        case QEvent::Leave:
        case QEvent::HoverLeave:
        case QEvent::EnabledChange:
        case QEvent::Hide: setHovered(false); break;
        case QEvent::Paint:
            paint();
            // Stops the event, otherwise the button would paint itself over this drawing.
            return true;
        default: break;
    }
    return QObject::eventFilter(watched, event);
}

void HoverButton::paint() {
    QPainter painter(button_);
    const QRect r = button_->rect();
    const bool down = button_->isDown();
    QStyle* style = theme_ && theme_->style() ? theme_->style() : button_->style();

    painter.fillRect(r, currentBackground());
    // Flat: the frame appears only under the pointer or while pressed.
    if (!flat_ || hovered_ || down) {
        QStyleOptionButton frame;
        frame.initFrom(button_);
        frame.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        if (hovered_) frame.state |= QStyle::State_MouseOver;
        // The bevel is drawn over the fill, so it gets the same colour; a style that fills it from
        // the palette would otherwise hide the hover background.
        frame.palette.setColor(QPalette::Button, currentBackground());
        style->drawPrimitive(QStyle::PE_PanelButtonBevel, &frame, &painter, button_);
    }

    const int margin = marginFor(r);
    const QRect content = r.adjusted(margin, margin, -margin, -margin).translated(down ? 1 : 0, down ? 1 : 0);
    const QString text = button_->text();
    QRect textRect = content;
    if (!icon_.isNull()) {
        // Beside a caption the picture keeps to 24 pixels, leaving the words their room.
        const int limit = text.isEmpty() ? content.width() : kIconBesideText;
        // A captioned button 30 pixels high has a margin of 4 and 22 pixels of content, so side is
        // 22; at 40 high the content is 32 and the limit gives 24. A button smaller than its
        // margins gives 0, not a negative size.
        const int side = std::max(0, std::min(content.height(), limit));
        const QIcon::Mode mode = button_->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        QPixmap pixmap = icon_.pixmap(QSize(side, side), button_->devicePixelRatioF(), mode);
        if (button_->isEnabled())
            pixmap = standingOut(pixmap, currentBackground(), button_->palette().color(QPalette::ButtonText));
        QRect iconRect(0, 0, side, side);
        // Centred on the whole button, so the pressed shift is added here; content already
        // includes it for the captioned case.
        if (text.isEmpty()) iconRect.moveCenter(r.center() + QPoint(down ? 1 : 0, down ? 1 : 0));
        else iconRect.moveTopLeft(QPoint(content.left(), content.center().y() - side / 2 + 1));
        painter.drawPixmap(iconRect, pixmap);
        // right() is the last pixel inside the icon: with left 4 and side 22 it is 25, and the
        // caption's area starts at 29.
        textRect.setLeft(iconRect.right() + margin);
    }
    if (!text.isEmpty()) {
        painter.setPen(currentText());
        painter.setFont(button_->font());
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextShowMnemonic, text);
    }
    if (button_->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(button_);
        focus.rect = r.adjusted(3, 3, -3, -3);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, button_);
    }
}

}  // namespace ui
