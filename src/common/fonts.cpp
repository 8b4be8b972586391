#include "common/fonts.h"

#include <QStringList>

namespace qm {

namespace {
QFont make(const QStringList& families, double pointSize, bool bold) {
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setStyleHint(QFont::Serif);
    return f;
}
} // namespace

QFont songti(double pointSize, bool bold) {
    return make({"Noto Serif CJK SC", "SimSun", "Noto Sans CJK SC", "WenQuanYi Micro Hei"}, pointSize, bold);
}

QFont timesNewRoman(double pointSize, bool bold) {
    return make({"Liberation Serif", "Times New Roman", "DejaVu Serif", "Noto Serif CJK SC"}, pointSize, bold);
}

} // namespace qm
