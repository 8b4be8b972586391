#pragma once

#include <QString>

// The reference texts of the shelter water window: war-time water quotas and storage periods,
// decontamination water, and protection times. Lines are joined by CR LF; an empty line separates
// items and two empty lines go before a numbered section.
namespace qm::airdefence {

QString DrinkingWaterReferenceText();
QString DeconWaterReferenceText();
QString ProtectionTimeReferenceText();

} // namespace qm::airdefence
