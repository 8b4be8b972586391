#pragma once

#include <QString>

#include <optional>

class QComboBox;
class QWidget;

// Steps the two septic tank windows take alike on their lists.
namespace qm::drainage {

struct SepticInputs {
    double alpha;        // usage coefficient α
    double sewageQuota;  // L per person and day
    double stayHours;    // sewage stay time, h
    double cleaningDays; // cleaning period, days
};

// α, the sewage quota, the stay time and the cleaning period from their editable lists, in that order;
// the first that holds no number is refused with its message and gets the focus, and nothing is returned.
std::optional<SepticInputs> readSepticInputs(QWidget* window, QComboBox* alpha, QComboBox* sewageQuota,
                                             QComboBox* stayHours, QComboBox* cleaningDays);

// Fills the standard tank types: their numbers, their effective volumes (parallel), and the type choice
// (a blank item, then "number-volume"), which is left on the blank item.
void fillTankTypes(QComboBox* choice, QComboBox* numbers, QComboBox* volumes);

// A text typed into the type choice that names a type chooses it (true); one that names none leaves no
// type chosen in the parallel lists (false).
bool followTypedType(QComboBox* choice, QComboBox* numbers, QComboBox* volumes, const QString& text);

} // namespace qm::drainage
