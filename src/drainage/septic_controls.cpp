/*
 * Reads the four numeric inputs the septic tank windows share, and fills and follows their tank
 * type lists. The type choice runs one item ahead of the hidden number and volume lists because
 * its first item is blank, so choice item i+1 stands for row i of SepticTankTypeTable.
 * fillTankTypes must run before followTypedType, which only finds texts the choice already holds.
 */
#include "drainage/septic_controls.h"

#include "common/list_control.h"
#include "common/input_checks.h"
#include "drainage/septic_tank.h"

#include <QComboBox>

namespace qm::drainage {

std::optional<SepticInputs> readSepticInputs(QWidget* window, QComboBox* alpha, QComboBox* sewageQuota,
                                             QComboBox* stayHours, QComboBox* cleaningDays) {
    // Each read returns at once on failure, so later lists are not read and only the first bad
    // input gets a message.
    const auto a = numberOrRefuse(window, alpha, QStringLiteral("请输入正确的使用系数α！"));
    if (!a)
        return std::nullopt;
    const auto quota = numberOrRefuse(window, sewageQuota, QStringLiteral("请输入正确的污水定额！"));
    if (!quota)
        return std::nullopt;
    const auto hours = numberOrRefuse(window, stayHours, QStringLiteral("请输入正确的污水停留时间！"));
    if (!hours)
        return std::nullopt;
    const auto days = numberOrRefuse(window, cleaningDays, QStringLiteral("请输入正确的清掏周期！"));
    if (!days)
        return std::nullopt;
    return SepticInputs{*a, *quota, *hours, *days};
}

void fillTankTypes(QComboBox* choice, QComboBox* numbers, QComboBox* volumes) {
    for (const SepticTankType& type : SepticTankTypeTable) {
        AddItem(numbers, QString::number(type.number));
        AddItem(volumes, QString::number(type.volume));
    }
    AddItem(choice, QStringLiteral(" "));
    for (int i = 0; i < ListCount(numbers); ++i)
        AddItem(choice, List(numbers, i) + QStringLiteral("-") + List(volumes, i));
    setListIndex(choice, 0);
}

bool followTypedType(QComboBox* choice, QComboBox* numbers, QComboBox* volumes, const QString& text) {
    // Only an exact, case-sensitive match counts: typing "6-16" selects item 6 (type 6), while
    // "6-16 " or "6" matches nothing.
    const int named = choice->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (named >= 0) {
        setListIndex(choice, named);
        return true;
    }
    setListIndex(numbers, -1);
    setListIndex(volumes, -1);
    return false;
}

} // namespace qm::drainage
