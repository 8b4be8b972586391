/*
 * Joins the seven texts unchanged between fixed labels and units into one sentence; nothing is
 * formatted or checked, so an empty text, such as an empty tank volume, leaves a gap in the
 * sentence.
 */
#include "drainage/septic_report.h"

namespace qm::drainage {

QString septicTankReport(const QString& buildingType, const QString& sewageQuota, const QString& drainageForm,
                         const QString& stayHours, const QString& cleaningDays, const QString& users,
                         const QString& tankVolume) {
    return QStringLiteral("建筑类别：") + buildingType + QStringLiteral("，污水定额") + sewageQuota +
           QStringLiteral("L/d，排水形式为") + drainageForm + QStringLiteral("，污水停留时间") + stayHours +
           QStringLiteral("小时，清掏周期") + cleaningDays + QStringLiteral("天，使用人数为") + users +
           QStringLiteral("人，化粪池容积") + tankVolume + QStringLiteral("m3。");
}

} // namespace qm::drainage
