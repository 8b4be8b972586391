/*
 * Holds the insulation and heat-tracing design data as constant tables of text pairs, returns each
 * table as a span, and builds the generated number lists the windows show. Each column function
 * takes one field from every row through ColumnTexts, in row order. Lists built from the same
 * table therefore share indexes, and a window can look up a row's value by the index of its
 * visible list. The generated lists (thickness candidates, wall conductivities, temperatures) are
 * built from counted integer or stepped ranges, so every text prints in a fixed, readable form.
 */
#include "insulation/insulation_data.h"

#include "common/number_format.h"
#include "common/table_texts.h"

namespace qm::insulation {

namespace {

// Row order is the case index that insulationThickness dispatches on: below 2 goes to pipe heat
// loss, 2 and 3 to equipment heat loss, 4 to pipe anti-condensation, and higher values to
// equipment anti-condensation.
constexpr InsulationCase kCases[] = {
    {"室内管道绝热保温", "11.63"},
    {"室外管道绝热保温", "23.26"},
    {"室内设备绝热保温", "11.63"},
    {"室外设备绝热保温", "23.26"},
    {"管道防结露保温", "8.141"},
    {"设备防结露保温", "8.141"},
};

// Row order must match the material list the windows show; the tracing window selects row 12 by
// default.
constexpr InsulationMaterial kMaterials[] = {
    {"岩棉", "0.036", "0.00018", "1"},
    {"玻璃棉", "0.031", "0.00017", "1"},
    {"硅酸铝", "0.032", "0.0002", "1"},
    {"泡沫玻璃", "0.061", "0.00011", "1.1"},
    {"超细玻璃棉", "0.025", "0.00023", "1"},
    {"复合硅酸盐", "0.048", "0.00015", "1"},
    {"聚氨酯泡沫", "0.0275", "0.00009", "1.4"},
    {"微孔硅酸钙", "0.054", "0.00011", "1"},
    {"憎水珍珠岩", "0.057", "0.00012", "1"},
    {"聚苯乙烯泡沫", "0.039", "0.000093", "1.4"},
    {"酚醛泡沫（PF）", "0.0265", "0.0000839", "1"},
    {"聚乙烯泡沫（PEF）", "0.034", "0.00012", "1"},
    {"泡沫橡塑（PVC/NBR）", "0.038", "0.00012", "1"},
};

// Medium temperatures run from 5 to 150 ℃ in steps of 5, which gives thirty rows, each paired with
// its allowed loss.
constexpr MaxHeatLoss kMaxHeatLoss[] = {
    {"5", "0"},
    {"10", "6.4"},
    {"15", "12.9"},
    {"20", "19.3"},
    {"25", "25.8"},
    {"30", "32.2"},
    {"35", "38.7"},
    {"40", "45.1"},
    {"45", "51.6"},
    {"50", "58"},
    {"55", "61.5"},
    {"60", "65"},
    {"65", "68.5"},
    {"70", "72"},
    {"75", "75.5"},
    {"80", "79"},
    {"85", "82.5"},
    {"90", "86"},
    {"95", "89.5"},
    {"100", "93"},
    {"105", "95.3"},
    {"110", "97.6"},
    {"115", "99.9"},
    {"120", "102.2"},
    {"125", "104.5"},
    {"130", "106.8"},
    {"135", "109.1"},
    {"140", "111.4"},
    {"145", "113.7"},
    {"150", "116"},
};

// The steel-mesh polyethylene composite pipes carry no preset.
constexpr WallConductivityPreset kWallPresets[] = {
    {"衬塑钢管", "30"},
    {"涂塑钢管", "50"},
    {"普通钢管", "50"},
    {"不锈钢管", "16"},
    {"铝塑复合管", "0.45"},
    {"建筑给水铜管", "377"},
    {"球墨给水铸铁管", "48"},
    {"PP-R给水管S5", "0.24"},
    {"PP-R给水管S4", "0.24"},
    {"PP-R给水管S3.2", "0.24"},
    {"PP-R给水管S2.5", "0.24"},
    {"PP-R给水管S2", "0.24"},
    {"PE-X给水管S6.3", "0.46"},
    {"PE-X给水管S5", "0.46"},
    {"PE-X给水管S4", "0.46"},
    {"PE-X给水管S3.2", "0.46"},
    {"PVC-C给水管SDR9", "0.16"},
    {"PVC-C给水管SDR11", "0.16"},
    {"PVC-C给水管SDR13.5", "0.16"},
    {"PE给水管PN0.6MPa", "0.41"},
    {"PE给水管PN0.8MPa", "0.41"},
    {"PE给水管PN1.0MPa", "0.41"},
    {"PE给水管PN1.25MPa", "0.41"},
    {"PE给水管PN1.6MPa", "0.41"},
    {"ABS给水管PN0.6MPa", "0.25"},
    {"ABS给水管PN1.0MPa", "0.25"},
    {"ABS给水管PN1.6MPa", "0.25"},
    {"PVC-U给水管PN0.6MPa", "0.29"},
    {"PVC-U给水管PN1.0MPa", "0.29"},
    {"PVC-U给水管PN1.6MPa", "0.29"},
};

// Row order matches the tracing window's surroundings list, whose index Combo11 copies to find αs.
constexpr TracingEnvironment kEnvironments[] = {
    {"室外", "23.26"},
    {"地沟、室内", "11.63"},
};

// Outside diameters of ordinary steel pipe, with 159 mm at DN150.
constexpr TracingPipeSize kTracingSizes[] = {
    {"DN15", "21.25"},
    {"DN20", "26.75"},
    {"DN25", "33.5"},
    {"DN32", "42.25"},
    {"DN40", "48"},
    {"DN50", "60"},
    {"DN65", "75.5"},
    {"DN80", "88.5"},
    {"DN100", "114"},
    {"DN125", "140"},
    {"DN150", "159"},
    {"DN200", "219"},
    {"DN250", "273"},
    {"DN300", "325"},
    {"DN350", "377"},
    {"DN400", "426"},
    {"DN450", "478"},
    {"DN500", "529"},
    {"DN600", "630"},
    {"DN700", "720"},
    {"DN800", "820"},
    {"DN900", "920"},
    {"DN1000", "1020"},
    {"DN1200", "1220"},
    {"DN1300", "1320"},
    {"DN1400", "1420"},
    {"DN1500", "1520"},
    {"DN1600", "1620"},
    {"DN1800", "1820"},
    {"DN2000", "2020"},
};

// Counts up from first while the value is not past last, so last is included only when a step
// lands on it. For example, (5, 100, 5) gives twenty texts ending at "100", and first > last gives
// an empty list.
QStringList wholeNumbers(int first, int last, int step) {
    QStringList texts;
    for (int value = first; value <= last; value += step)
        texts << QString::number(value);
    return texts;
}

} // namespace

std::span<const InsulationCase> InsulationCaseTable() { return kCases; }
std::span<const InsulationMaterial> InsulationMaterialTable() { return kMaterials; }
std::span<const MaxHeatLoss> MaxHeatLossTable() { return kMaxHeatLoss; }
std::span<const WallConductivityPreset> PipeWallConductivityPresets() { return kWallPresets; }
std::span<const TracingEnvironment> TracingEnvironmentTable() { return kEnvironments; }
std::span<const TracingPipeSize> TracingPipeSizeTable() { return kTracingSizes; }

QStringList ThicknessCandidateList() {
    // Gives 21 texts from 0 to 100 and then 10 from 110 to 200, all ascending. A search that takes
    // the first fit therefore finds the thinnest layer.
    return wholeNumbers(0, 100, 5) + wholeNumbers(110, 200, 10);
}

QStringList PipeWallConductivityList() {
    QStringList texts;
    // Hundredths 10 to 99 become "0.10" to "0.99", ninety texts in all.
    for (int hundredths = 10; hundredths <= 99; ++hundredths)
        texts << QStringLiteral("0.%1").arg(hundredths, 2, 10, QLatin1Char('0'));
    // Appends 100 + 4 + 280 whole numbers, for 474 texts in total.
    return texts + wholeNumbers(1, 100, 1) + wholeNumbers(105, 120, 5) + wholeNumbers(121, 400, 1);
}

// A linear search by exact name; a material with no row, such as the composite pipes, returns an
// empty string.
QString wallConductivityPreset(const QString& material) {
    for (const WallConductivityPreset& preset : kWallPresets) {
        if (material == QString::fromUtf8(preset.material))
            return QString::fromUtf8(preset.conductivity);
    }
    return {};
}

QStringList temperatureRange(double first, double last, double step) {
    QStringList texts;
    // Rounds the step count instead of truncating it, so a quotient such as 174.9999 still counts
    // 175 steps. For (-25, 150, 1) that gives 176 texts.
    const int count = static_cast<int>((last - first) / step + 0.5) + 1;
    for (int i = 0; i < count; ++i) {
        // Each value is computed from first and i rather than added step by step, so rounding
        // errors do not build up along the list.
        const double value = first + step * i;
        // 0 + 0 is +0, but -50 + 0.5·100 must print as "0", never "-0".
        texts << FullPrecision(value == 0 ? 0.0 : value);
    }
    return texts;
}

QStringList TracingThicknessList() {
    return wholeNumbers(5, 100, 5);
}

// Every column function below returns its table's rows in order, one text per row.
QStringList caseNames() { return ColumnTexts(InsulationCaseTable(), &InsulationCase::name); }
QStringList caseSurfaceCoefficients() { return ColumnTexts(InsulationCaseTable(), &InsulationCase::surfaceCoefficient); }
QStringList materialNames() { return ColumnTexts(InsulationMaterialTable(), &InsulationMaterial::name); }
QStringList materialConductivitiesAtZero() {
    return ColumnTexts(InsulationMaterialTable(), &InsulationMaterial::conductivityAtZero);
}
QStringList materialConductivityRises() {
    return ColumnTexts(InsulationMaterialTable(), &InsulationMaterial::conductivityRise);
}
QStringList materialCondensationFactors() {
    return ColumnTexts(InsulationMaterialTable(), &InsulationMaterial::condensationFactor);
}
QStringList mediumTemperatures() { return ColumnTexts(MaxHeatLossTable(), &MaxHeatLoss::mediumTemperature); }
QStringList allowedHeatLosses() { return ColumnTexts(MaxHeatLossTable(), &MaxHeatLoss::allowedLoss); }
QStringList environmentNames() { return ColumnTexts(TracingEnvironmentTable(), &TracingEnvironment::name); }
QStringList environmentSurfaceCoefficients() {
    return ColumnTexts(TracingEnvironmentTable(), &TracingEnvironment::surfaceCoefficient);
}
QStringList tracingPipeSizes() { return ColumnTexts(TracingPipeSizeTable(), &TracingPipeSize::size); }
QStringList tracingOutsideDiameters() { return ColumnTexts(TracingPipeSizeTable(), &TracingPipeSize::outsideDiameter); }

} // namespace qm::insulation
