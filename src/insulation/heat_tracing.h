#pragma once

#include <QString>

#include <optional>

// The electric tracing power that holds a medium at its temperature against the extreme ambient
// temperature through an insulation layer: per metre of pipe or per square metre of equipment.
namespace qm::insulation {

struct TracingInputs {
    double medium = 0;             // medium temperature T, ℃
    QString ambient;               // extreme ambient temperature Ta, ℃, as typed
    double conductivityAtZero = 0; // λ0, W/(m·℃)
    double conductivityRise = 0;   // b, W/(m·℃²)
    bool pipe = true;              // pipe (W/m) or equipment surface (W/m²)
    double outsideDiameter = 0;    // D0 of the bare pipe, mm
    double thickness = 0;          // δ, mm
    double surfaceCoefficient = 0; // αs, W/(m²·℃)
};

// The lowest temperature there is, ℃.
inline constexpr double kAbsoluteZeroC = -273.15;

// The texts of the two result boxes; both absent when the calculation is refused and the boxes keep
// what they showed.
struct TracingResult {
    bool ok = false;
    std::optional<QString> conductivity; // λ: "0.0000"
    std::optional<QString> power;        // q: "0.0000"
};

// λ = λ0 + b·(T + Ta)/2; pipe: q = 8.168134·(T − Ta) / (ln(D1/D0)/λ + 2000/(αs·D1)) with D1 = D0 + 2δ;
// equipment: q = 1.3·(T − Ta) / (0.001·δ/λ + 1/αs). An ambient that is no number or below absolute
// zero, a λ at or below zero, a zero divisor or an overflow in the power give nothing.
TracingResult tracingPower(const TracingInputs& in);

} // namespace qm::insulation
