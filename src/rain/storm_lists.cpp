/*
 * Free functions that keep a window's province and city combo boxes in step with the shared Form13
 * service. copyStormProvinces fills the province list. mirrorStormProvince and mirrorStormCity
 * pass each choice on to the service, and holdStormCity reselects the window's own choice before a
 * computation.
 */
#include "rain/storm_lists.h"

#include "common/form_registry.h"
#include "common/list_control.h"
#include "storm/storm_service_window.h"

#include <QComboBox>

namespace qm::rain {

void copyStormProvinces(QComboBox* provinces) {
    Clear(provinces);
    for (const QString& province : form<Form13>()->provinceList())
        AddItem(provinces, province);
}

void mirrorStormProvince(const QComboBox* provinces, QComboBox* cities) {
    // A negative index, such as a list with no selection, changes nothing.
    if (ListIndex(provinces) < 0)
        return;
    Clear(cities);
    Form13* storm = form<Form13>();
    storm->selectProvince(ListIndex(provinces));
    for (const QString& city : storm->cityList())
        AddItem(cities, city);
    setListIndex(cities, 0);
}

void mirrorStormCity(const QComboBox* cities) {
    if (ListIndex(cities) < 0)
        return;
    // Guarded like the province list: a negative index leaves the service's city as it was.
    form<Form13>()->selectCity(ListIndex(cities));
}

void holdStormCity(const QComboBox* provinces, const QComboBox* cities) {
    const int province = ListIndex(provinces);
    const int city = ListIndex(cities);
    // Nothing is done while either list has no selection.
    if (province < 0 || city < 0)
        return;
    Form13* storm = form<Form13>();
    // A province selection loads its first city; any other city of the window is selected after it.
    if (storm->provinceIndex() != province)
        storm->selectProvince(province);
    if (storm->cityIndex() != city)
        storm->selectCity(city);
}

} // namespace qm::rain
