/*
 * Draws a control's edge as nested one-pixel rings, flat or sunken, and decides which look
 * applies. Palette colours and edge bits become an ordered list of rings, painted in turn so that
 * a later ring covers an earlier one at the same inset. Events update the focus and pointer flags,
 * and each handler reports whether a repaint is due. Painting only reads that state.
 */
#include "controls/FlatBorder.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QWidget>

namespace controls {

using platform::SysColor;

BorderColors BorderColors::from(const QPalette& palette) {
    BorderColors c;
    c.m_clrFace = platform::sysColor(SysColor::ButtonFace, palette);
    c.m_clrLight = platform::sysColor(SysColor::Light3D, palette);
    c.m_clrHilite = platform::sysColor(SysColor::ButtonHighlight, palette);
    c.m_clrShadow = platform::sysColor(SysColor::ButtonShadow, palette);
    c.m_clrDkShadow = platform::sysColor(SysColor::DarkShadow3D, palette);
    // On a light face the sunken edge's inner ring draws the outline (black on the face). A dark
    // face swallows the black and the light grey alike: there that ring is drawn in colours that
    // stand out from the face, on every side.
    const QColor face = platform::toQColor(c.m_clrFace);
    if (platform::isDark(face)) {
        const auto standOut = [&](platform::ColorRef ring) {
            return platform::fromQColor(platform::readableOn(platform::toQColor(ring), face, platform::kShapeContrast));
        };
        c.m_clrDkShadow = standOut(c.m_clrDkShadow);
        c.m_clrLight = standOut(c.m_clrLight);
        // Stays unset on a light face, where the flat border is then the face colour alone.
        c.m_clrFlatOutline = standOut(c.m_clrShadow);
    }
    return c;
}

// ClientEdge with StaticEdge gives 2 + 1 = 3, but DlgModalFrame with StaticEdge is still 3, as the
// frame replaces the static ring. These counts must match the number of add calls per style in
// borderRings, or the insets there would not end at 0.
int borderWidth(unsigned edges) {
    int n = 0;
    if (edges & DlgModalFrame) n += 3;
    if (edges & ClientEdge) n += 2;
    if ((edges & StaticEdge) && !(edges & DlgModalFrame)) n += 1;
    return n;
}

std::vector<Ring> borderRings(unsigned edges, bool hot, const BorderColors& c) {
    const int n = borderWidth(edges);
    std::vector<Ring> rings;
    for (int inset = 0; inset < n; ++inset) rings.push_back({inset, c.m_clrFace, c.m_clrFace});
    if (!hot) {
        // Without edges n is 0, and n - 1 would place the ring outside the control.
        if (c.m_clrFlatOutline && n > 0) rings.push_back({n - 1, *c.m_clrFlatOutline, *c.m_clrFlatOutline});
        return rings;
    }
    // For ClientEdge alone, n is 2: the dark shadow and light ring goes at inset 1, then the
    // shadow and highlight ring at inset 0, both over the face-coloured rings already listed.
    int inset = n - 1;  // from the innermost ring outwards
    auto add = [&](platform::ColorRef topLeft, platform::ColorRef bottomRight) {
        rings.push_back({inset--, topLeft, bottomRight});
    };
    if (edges & ClientEdge) {
        add(c.m_clrDkShadow, c.m_clrLight);
        add(c.m_clrShadow, c.m_clrHilite);
    }
    if ((edges & StaticEdge) && !(edges & DlgModalFrame)) add(c.m_clrShadow, c.m_clrHilite);
    if (edges & DlgModalFrame) {
        add(c.m_clrFace, c.m_clrFace);
        add(c.m_clrHilite, c.m_clrShadow);
        add(c.m_clrLight, c.m_clrDkShadow);
    }
    return rings;
}

void drawRing(QPainter& painter, const QRect& outer, const Ring& ring) {
    const QRect r = outer.adjusted(ring.inset, ring.inset, -ring.inset, -ring.inset);
    // A control too small for this inset has nothing left to outline.
    if (r.width() <= 0 || r.height() <= 0) return;
    const QColor topLeft = platform::toQColor(ring.topLeft);
    const QColor bottomRight = platform::toQColor(ring.bottomRight);
    // The top-right and bottom-left corners belong to the bottom and right sides.
    painter.fillRect(r.x(), r.y(), r.width() - 1, 1, topLeft);
    painter.fillRect(r.x(), r.y(), 1, r.height() - 1, topLeft);
    painter.fillRect(r.x() + r.width() - 1, r.y(), 1, r.height(), bottomRight);
    painter.fillRect(r.x(), r.y() + r.height() - 1, r.width(), 1, bottomRight);
}

bool HotLook::pointerMoved() {
    // With the focus, this returns before marking the pointer as seen, so the first move after the
    // focus goes can still light the border. Once the pointer is marked, further moves change
    // nothing and cost no repaint.
    if (m_bHasFocus || m_bTracking) return false;
    m_bTracking = true;
    lit_ = true;
    return true;
}

bool HotLook::pointerLeft() {
    // Compares only the pointer's light; with the focus held, the repaint shows the same sunken
    // edge.
    const bool changed = lit_;
    m_bTracking = false;
    lit_ = false;
    return changed;
}

bool HotLook::focusIn() {
    const bool changed = !m_bHasFocus;
    m_bHasFocus = true;
    return changed;
}

// The tracking flag is left set on purpose of the rule above: after enter, focus in and focus out,
// a further move returns false, and only pointerLeft makes lighting possible again.
bool HotLook::focusOut() {
    const bool changed = m_bHasFocus || lit_;
    m_bHasFocus = false;
    lit_ = false;
    return changed;
}

void FlatBorder::observe(QWidget& control, const QEvent& event) {
    bool changed = false;
    switch (event.type()) {
        case QEvent::Enter:
        case QEvent::MouseMove: changed = look_.pointerMoved(); break;
        case QEvent::Leave: changed = look_.pointerLeft(); break;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // A popup menu opening over the control leaves the focus where it was.
            const auto& focus = static_cast<const QFocusEvent&>(event);
            if (focus.reason() == Qt::PopupFocusReason) break;
            changed = event.type() == QEvent::FocusIn ? look_.focusIn() : look_.focusOut();
            break;
        }
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
            // The colours are kept between paints, so they must be read again before the repaint
            // is requested.
            readColors(control.palette());
            changed = true;
            break;
        case QEvent::EnabledChange: changed = true; break;
        default: break;
    }
    // update() only schedules a paint event, so the new state is complete by the time the border
    // is drawn.
    if (changed) control.update();
}

void FlatBorder::DrawBorder(QWidget& control, bool bHot) const {
    // Disabled controls look sunken even when a caller passes false.
    if (!control.isEnabled()) bHot = true;
    // Qt allows a painter on a widget only during its paint event, so this must be called from
    // there, after the control's own painting, which would otherwise cover the rings.
    QPainter painter(&control);
    for (const Ring& ring : borderRings(edges_, bHot, colors_)) drawRing(painter, control.rect(), ring);
}

void FlatBorder::paint(QWidget& control) const { DrawBorder(control, look_.hot(control.isEnabled())); }

}  // namespace controls
