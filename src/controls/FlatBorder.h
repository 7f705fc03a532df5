#pragma once
// The border shared by the flat list box and the hot-tracking edits: painted in the
// face colour while the control is idle, and as the sunken three-dimensional edge
// while the pointer is over it, while it has the keyboard focus, or while it is
// disabled.

#include "platform/SystemColors.h"

#include <QPalette>
#include <QRect>
#include <optional>
#include <vector>

class QEvent;
class QPainter;
class QWidget;

namespace controls {

/// The edge styles a border can be made of; each adds rings to its width.
enum EdgeStyle : unsigned {
    DlgModalFrame = 0x1,   ///< three rings
    ClientEdge = 0x200,    ///< two rings: the sunken edge of a control in a dialog
    StaticEdge = 0x20000,  ///< one ring, unless there is a modal frame
};

/// The five colours of the rings, read from a palette.
struct BorderColors {
    platform::ColorRef m_clrHilite = 0;
    platform::ColorRef m_clrLight = 0;
    platform::ColorRef m_clrDkShadow = 0;
    platform::ColorRef m_clrShadow = 0;
    platform::ColorRef m_clrFace = 0;
    /// On a dark face, the colour of the innermost ring while the border is flat: there the list's
    /// and the fields' insides hardly differ from the face, and the ring shows where they end.
    std::optional<platform::ColorRef> m_clrFlatOutline;

    static BorderColors from(const QPalette& palette);
};

/// A one-pixel rectangle outline, `inset` pixels inside the control's outer edge:
/// top and left sides in one colour, bottom and right sides in the other.
struct Ring {
    int inset;
    platform::ColorRef topLeft;
    platform::ColorRef bottomRight;
    bool operator==(const Ring&) const = default;
};

/// How many pixels the border of `edges` is wide.
int borderWidth(unsigned edges);

/// The rings to paint, in order: the whole border in the face colour (its innermost ring in the flat
/// outline's colour where there is one), then, when `hot`, the three-dimensional rings from the inside
/// outwards.
std::vector<Ring> borderRings(unsigned edges, bool hot, const BorderColors& colors);

/// Paints `ring` on the rectangle `outer` shrunk by its inset.
void drawRing(QPainter& painter, const QRect& outer, const Ring& ring);

/// Whether the border looks hot, from what the control has been told. The pointer
/// arriving lights it unless the control has the focus (which lights it anyway);
/// losing the focus flattens it at once, even under the pointer, and the pointer
/// lights it again only once it has left and come back, or when it moves over a
/// control that had the focus as the pointer arrived.
class HotLook {
public:
    /// The pointer moved over the control (or entered it). Returns whether the look changed.
    bool pointerMoved();
    bool pointerLeft();
    bool focusIn();
    bool focusOut();

    bool hasFocus() const { return m_bHasFocus; }
    bool hot(bool enabled) const { return !enabled || m_bHasFocus || lit_; }

private:
    bool m_bTracking = false;  ///< the pointer was seen over the control and has not left
    bool m_bHasFocus = false;
    bool lit_ = false;  ///< lit by the pointer
};

/// The flat border of one control: its colours, its look, and the painting.
class FlatBorder {
public:
    explicit FlatBorder(unsigned edges) : edges_(edges) {}

    unsigned edges() const { return edges_; }
    int width() const { return borderWidth(edges_); }
    const BorderColors& colors() const { return colors_; }
    const HotLook& look() const { return look_; }

    /// Reads the five colours again, in the order face, light, highlight, shadow, dark shadow.
    void readColors(const QPalette& palette) { colors_ = BorderColors::from(palette); }
    /// Follows what `event` says about the pointer, the focus and the colours; asks
    /// `control` to repaint when its look changed. Never consumes the event.
    void observe(QWidget& control, const QEvent& event);
    /// Paints the border around the edge of `control`, which has just painted itself.
    void DrawBorder(QWidget& control, bool bHot) const;
    /// Paints the border as the control's state says.
    void paint(QWidget& control) const;

private:
    unsigned edges_;
    BorderColors colors_;
    HotLook look_;
};

}  // namespace controls
