#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The built-in storm-intensity table: 31 province items, each with its ordered cities and zones.
// The order and the exact texts of both lists are an interface: the rainwater windows copy them and
// pass selections by list position.
namespace qm::storm {

// Formula units, as positions of the unit list.
enum StormUnit {
    UnitLitresPerSecondHectare = 0, // the formula gives q in L/s·ha
    UnitMillimetresPerMinute = 1,   // the formula gives i in mm/min
    UnitMillimetresPerHour = 2,     // the formula gives i in mm/h (only typed or kept by the user)
};

// One city or zone: its unit and the parameters A, C, b, n as texts, exactly as they are loaded
// ("0.80" keeps its zero). A is nullptr for an entry whose formula the program does not carry.
struct StormEntry {
    const char* name;
    int unit;
    const char* A;
    const char* C;
    const char* b;
    const char* n;
    constexpr bool carried() const { return A != nullptr; }
};

struct StormProvince {
    const char* name;
    int entryCount;
};

// CityStormParams: what a selection loads into the unit list and the four parameter boxes.
// Entries not carried give empty texts with their unit.
struct CityStormParams {
    int unit = UnitLitresPerSecondHectare;
    QString A, C, b, n;
};

inline constexpr int kProvinceCount = 31;
inline constexpr int kEntryCount = 256;

// The 31 province items in list order.
QStringList provinceNames();
// The entries of province item `province` in list order; empty for a position outside the list.
QStringList entryNames(int province);
// The position of the province item with exactly this text, or -1.
int provinceIndex(QStringView name);

// The entry with exactly this name (names are distinct across the table), or nullptr.
const StormEntry* findEntry(QStringView name);
CityStormParams paramsOf(const StormEntry& entry);

// Every entry of the table, in list order, for those who walk the whole table.
const StormEntry* entriesBegin();
const StormEntry* entriesEnd();

} // namespace qm::storm
