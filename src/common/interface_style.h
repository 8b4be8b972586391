#pragma once

#include <QProxyStyle>

namespace qm {

// The desktop's style with frame captions set as the design sets them: the caption is as tall as
// its characters (the CJK face's line spacing is half again as tall), and the frame's top line runs
// through its middle, so controls placed just below a caption stay clear of it.
class InterfaceStyle : public QProxyStyle {
public:
    InterfaceStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;

    // The height of a frame caption drawn in `font`: the font's em, which the characters fill.
    static int captionHeight(const QFont& font);
};

} // namespace qm
