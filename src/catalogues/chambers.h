#pragma once

#include <QString>
#include <QStringList>

// Outdoor water-meter chambers (rectangular, B×L) and water-supply valve chambers (circular, Φ):
// the size proposed for a pipe size and an arrangement or chamber type, and the outer sizes.
namespace qm::catalogues {

// Meter arrangements in option order.
enum class MeterArrangement { NoBypassNoCheck, NoBypassWithCheck, BypassNoCheck, BypassWithCheck };
// Valve chamber types in option order.
enum class ValveChamberType { Straight, Tee, Cross };

QStringList meterChamberPipeSizes();  // "DN50" … "DN400"
QStringList meterChamberSizes();      // "1000×1250" … "2250×5000"
QStringList straightValveSizes();     // "DN80" … "DN400"
QStringList branchValveSizes();       // "DN 80×80" … "DN300×300"
QStringList valveChamberSizes();      // "Φ1200" … "Φ2800"

// The chamber size proposed for a pipe size; empty when the table has no such pipe size.
QString proposedMeterChamber(const QString& pipeSize, MeterArrangement arrangement);

// Wall thickness in mm for a span (the width B or the length L of the effective size) in mm.
int chamberWallThickness(double span);

struct MeterChamberDimensions {
    QString effective;   // the chamber size as listed
    int wallByWidth;     // thickness chosen by B
    int wallByLength;    // thickness chosen by L
    QString outer;       // outer B×L: each wall pair has the thickness chosen by the span it runs along
};
MeterChamberDimensions meterChamberDimensions(const QString& chamberSize);

// The valve chamber proposed for a type and a pipe-size entry; empty when there is no row.
QString proposedValveChamber(ValveChamberType type, const QString& pipeSize);

// The outer diameter text of a valve chamber ("Φ1200" gives "Φ1680").
QString valveChamberOuter(const QString& chamberSize);

} // namespace qm::catalogues
