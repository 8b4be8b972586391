/*
 * A proxy style that lays out and paints group-box frames without a check box itself; every other
 * control, and any checkable frame, is left to the base style. subControlRect derives the caption,
 * frame and contents rectangles from captionHeight. drawComplexControl asks subControlRect for the
 * same rectangles, so painting matches layout.
 */
#include "common/interface_style.h"

#include <QFontInfo>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyleOption>

namespace qm {

namespace {
// Space left and right of a caption where the frame line is broken.
constexpr int kCaptionGap = 2;
// Where a left-aligned caption starts, as the design's frames draw it.
constexpr int kCaptionIndent = 6;

// True only for a group-box option whose sub-controls include no check box.
bool plainFrame(const QStyleOptionComplex* option) {
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return frame && !(frame->subControls & QStyle::SC_GroupBoxCheckBox);
}
} // namespace

InterfaceStyle::InterfaceStyle() = default;

int InterfaceStyle::captionHeight(const QFont& font) {
    // The font's pixel size plus one, e.g. a 12 px face gives a 13 px caption.
    return QFontInfo(font).pixelSize() + 1;
}

QRect InterfaceStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                     SubControl subControl, const QWidget* widget) const {
    if (control != CC_GroupBox || !plainFrame(option))
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QRect whole = frame->rect;
    const int height = captionHeight(widget ? widget->font() : QFont());
    switch (subControl) {
    case SC_GroupBoxLabel: {
        if (frame->text.isEmpty())
            return {};
        // Text width plus a 2 px gap on each side, capped at the frame width less the indents plus
        // the gaps: a 100 px frame caps it at 92.
        const int width = qMin(frame->fontMetrics.horizontalAdvance(frame->text) + 2 * kCaptionGap,
                               whole.width() - 2 * kCaptionIndent + 2 * kCaptionGap);
        int left = kCaptionIndent - kCaptionGap;
        if (frame->textAlignment & Qt::AlignHCenter)
            left = (whole.width() - width) / 2;
        else if (frame->textAlignment & Qt::AlignRight)
            left = whole.width() - kCaptionIndent + kCaptionGap - width;
        return {whole.left() + left, whole.top(), width, height};
    }
    case SC_GroupBoxFrame:
        // The top line starts half a caption height down, e.g. 6 px for a 13 px caption, so it
        // runs through the caption's middle.
        return whole.adjusted(0, height / 2, 0, 0);
    case SC_GroupBoxContents:
        // Contents begin below the whole caption and are inset 2 px at the sides and bottom.
        return whole.adjusted(2, height, -2, -2);
    default:
        return QProxyStyle::subControlRect(control, option, subControl, widget);
    }
}

void InterfaceStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                        QPainter* painter, const QWidget* widget) const {
    if (control != CC_GroupBox || !plainFrame(option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* frame = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    if (frame->subControls & SC_GroupBoxFrame) {
        // An etched line; the style's own frame panel starts a whole line height below the caption.
        painter->save();
        if (!caption.isEmpty())
            painter->setClipRegion(QRegion(frame->rect).subtracted(QRegion(caption)));
        qDrawShadeRect(painter, subControlRect(control, option, SC_GroupBoxFrame, widget), frame->palette, true, 1, 0);
        painter->restore();
    }
    if ((frame->subControls & SC_GroupBoxLabel) && !caption.isEmpty()) {
        painter->save();
        // The line box of the face is taller than the caption; centred, its characters fill the caption.
        painter->setClipRect(frame->rect);
        // The text is drawn inside the caption less its gaps, left-aligned, so the gaps stay clear
        // on both sides.
        const QRect line = caption.adjusted(kCaptionGap, 0, -kCaptionGap, 0);
        proxy()->drawItemText(painter, line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                              frame->palette, frame->state & State_Enabled, frame->text, QPalette::WindowText);
        painter->restore();
    }
}

} // namespace qm
