#pragma once

// The choices of the two septic tank calculators and the defaults each choice writes, as the texts
// the windows show.
namespace qm::drainage {

// Design-code calculator: building type, usage coefficient α, how long people stay and the sewage
// quota with combined drainage (with separate drainage the quota is kSeparateSewageQuota).
struct CodeBuildingType {
    const char* name;
    const char* alpha;
    const char* stayTime;
    const char* combinedQuota;
};

inline constexpr CodeBuildingType CodeBuildingTypes[] = {
    {"办公楼,教学楼,工业企业生活间", "0.40", "4~10h", "50"},
    {"医院,疗养院,幼儿园（有住宿）", "1.00", "有住宿", "150"},
    {"住宅,集体宿舍,旅馆,宾馆", "0.70", "有住宿", "150"},
    {"餐饮,影院,体育馆,商场及座位场所", "0.10", "≤4h", "5"},
};

inline constexpr const char* kSeparateSewageQuota = "15";

// Sludge quota qn (L per person and day) by how long people stay, with combined and separate drainage.
struct SludgeQuotaRow {
    const char* stayTime;
    const char* combined;
    const char* separate;
};

inline constexpr SludgeQuotaRow SludgeQuotaTable[] = {
    {"有住宿", "0.7", "0.4"},
    {"4~10h", "0.3", "0.2"},
    {"≤4h", "0.1", "0.07"},
};

inline constexpr const char* DrainageForms[] = {"污、废合流", "污、废分流"};
inline constexpr const char* UsageCoefficients[] = {"0.10", "0.40", "0.70", "1.00"};
inline constexpr const char* SewageStayHours[] = {"12", "24"};
inline constexpr const char* CleaningPeriods[] = {"90", "180", "360"};

// Standard-atlas calculator: building type and its usage coefficient α.
struct AtlasBuildingType {
    const char* name;
    const char* alpha;
};

inline constexpr AtlasBuildingType AtlasBuildingTypes[] = {
    {"办公楼、教学楼、工业企业生活间", "0.40"},
    {"医院、疗养院、幼儿园（有住宿）", "1.00"},
    {"住宅、集体宿舍、旅馆、宾馆", "0.70"},
    {"公共食堂、影剧院、体育馆（场）、其他类似公共场所", "0.10"},
};

// Sludge factor s (m³ per person and day) of the atlas with combined and with separate drainage.
inline constexpr double kAtlasSludgeFactorCombined = 0.00028;
inline constexpr double kAtlasSludgeFactorSeparate = 0.00016;

} // namespace qm::drainage
