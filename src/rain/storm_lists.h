#pragma once

class QComboBox;

// The province and city lists of the infiltration and reuse windows, kept as copies of the lists of
// the storm-intensity service Form13 that all rainwater windows share. A province or city chosen in a
// window is mirrored into the service.
namespace qm::rain {

// Copies the service's provinces into `provinces`, in order, with no selection (the first use creates
// the service, hidden).
void copyStormProvinces(QComboBox* provinces);
// Province chosen: the service selects it, and `cities` becomes a copy of its entries with the first
// one selected (which mirrors that entry through the cities' own click handler).
void mirrorStormProvince(const QComboBox* provinces, QComboBox* cities);
// City or zone chosen: the service selects it and loads its formula parameters.
void mirrorStormCity(const QComboBox* cities);
// Makes the service hold the window's province and city before a computation: another rainwater
// window may have chosen another city since. When the service holds them already nothing happens, so
// that parameters given to the service for this city stay in force.
void holdStormCity(const QComboBox* provinces, const QComboBox* cities);

} // namespace qm::rain
