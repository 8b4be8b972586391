/*
 * Builds the interface and logo fonts from ordered lists of families, each with a style hint, so
 * that a desktop lacking every named family still falls back to a sans or serif face.
 */
#include "common/fonts.h"

#include <QStringList>

namespace qm {

namespace {
QFont make(const QStringList& families, QFont::StyleHint hint, double pointSize, bool bold) {
    QFont f;
    f.setFamilies(families);
    f.setStyleHint(hint);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}
} // namespace

QFont interfaceFont(double pointSize, bool bold) {
    return make({"Noto Sans CJK SC", "WenQuanYi Micro Hei", "Droid Sans Fallback"}, QFont::SansSerif, pointSize,
                bold);
}

QFont logoFont(double pointSize, bool bold) {
    return make({"Liberation Serif", "Times New Roman", "DejaVu Serif", "Noto Serif CJK SC"}, QFont::Serif,
                pointSize, bold);
}

} // namespace qm
