/*
 * Holds the storm-intensity table as two constant arrays and answers lookups over it. The first
 * array lists provinces with their entry counts, and the second lays out the entries province
 * after province. Compile-time checks tie the array lengths and the sum of the counts to
 * kProvinceCount and kEntryCount. Adding an entry therefore means adding it to kEntries, raising
 * its province's count and raising the total together. An entry's list position is the sum of the
 * counts of the provinces before it. Name lookups match exact text, through a hash built once for
 * entries and a linear scan for provinces.
 */
#include "storm/storm_cities.h"

#include <QHash>

#include <iterator>

namespace qm::storm {

namespace {

// Province items in list order, with the number of their entries.
constexpr StormProvince kProvinces[] = {
    {"自定义", 1},
    {"天津市", 1},
    {"北京市", 5},
    {"上海市", 1},
    {"重庆市", 5},
    {"河  北", 10},
    {"山  西", 11},
    {"内蒙古", 4},
    {"黑龙江", 14},
    {"吉  林", 9},
    {"辽  宁", 11},
    {"山  东", 14},
    {"江  苏", 12},
    {"安  徽", 5},
    {"浙  江", 16},
    {"江  西", 8},
    {"福  建", 38},
    {"河  南", 11},
    {"湖  北", 8},
    {"湖  南", 6},
    {"广  东", 5},
    {"海  南", 1},
    {"广  西", 12},
    {"陕  西", 11},
    {"宁  夏", 1},
    {"甘  肃", 6},
    {"青  海", 1},
    {"新  疆", 5},
    {"四  川", 8},
    {"贵  州", 7},
    {"云  南", 9},
};

// Entries in list order, province after province: name, unit, A, C, b, n.
// The formulas of the rows without parameters are not carried by the program.
constexpr StormEntry kEntries[] = {
    // 0 自定义
    {"自定义", 0, "167A", "C", "b", "n"},
    // 1 天津市
    {"天津市", 0, "3833.34", "0.85", "17", "0.85"},
    // 2 北京市
    {"I区(T≤180Min)", 0, "3064", "0.74", "11.35", "0.912"},
    {"II区(P≤10，T≤120Min)", 0, "2001", "0.811", "8", "0.711"},
    {"II区(P≤10，120<T≤360Min)", 0, "2313", "1.091", "10", "0.759"},
    {"II区(P>10，T≤120Min)", 0, "1378", "1.047", "8", "0.642"},
    {"II区(P>10，120<T≤360Min)", 0, "1913", "1.321", "10", "0.744"},
    // 3 上海市
    {"上海市", 1, "17.812", "0.82349", "10.472", "0.796"},
    // 4 重庆市
    {"沙坪坝(1≤P≤10)", 0, "1563.609", "0.633", "6.947", "0.624"},
    {"沙坪坝(10<P≤100)", 0, "1467.622", "0.997", "9.671", "0.655"},
    {"巴南", 0, nullptr, nullptr, nullptr, nullptr},
    {"渝北", 0, nullptr, nullptr, nullptr, nullptr},
    {"其它区域", 0, nullptr, nullptr, nullptr, nullptr},
    // 5 河  北
    {"石家庄", 0, nullptr, nullptr, nullptr, nullptr},
    {"承德", 0, "2839", "0.728", "9.6", "0.87"},
    {"秦皇岛", 1, nullptr, nullptr, nullptr, nullptr},
    {"唐山", 0, "935", "0.87", "0", "0.6"},
    {"廊坊", 1, nullptr, nullptr, nullptr, nullptr},
    {"沧州", 1, nullptr, nullptr, nullptr, nullptr},
    {"保定", 1, nullptr, nullptr, nullptr, nullptr},
    {"邢台", 1, nullptr, nullptr, nullptr, nullptr},
    {"邯郸", 1, nullptr, nullptr, nullptr, nullptr},
    {"衡水", 0, nullptr, nullptr, nullptr, nullptr},
    // 6 山  西
    {"太原", 0, nullptr, nullptr, nullptr, nullptr},
    {"大同", 0, nullptr, nullptr, nullptr, nullptr},
    {"朔县", 0, nullptr, nullptr, nullptr, nullptr},
    {"原平", 0, nullptr, nullptr, nullptr, nullptr},
    {"阳泉", 0, nullptr, nullptr, nullptr, nullptr},
    {"榆次", 0, nullptr, nullptr, nullptr, nullptr},
    {"离石", 0, nullptr, nullptr, nullptr, nullptr},
    {"长治", 0, nullptr, nullptr, nullptr, nullptr},
    {"临汾", 0, nullptr, nullptr, nullptr, nullptr},
    {"侯马", 0, nullptr, nullptr, nullptr, nullptr},
    {"运城", 0, nullptr, nullptr, nullptr, nullptr},
    // 7 内蒙古
    {"包头", 1, nullptr, nullptr, nullptr, nullptr},
    {"集宁", 0, "534.47", "1", "0", "0.63"},
    {"赤峰", 0, nullptr, nullptr, nullptr, nullptr},
    {"海拉尔", 0, nullptr, nullptr, nullptr, nullptr},
    // 8 黑龙江
    {"哈尔滨", 0, nullptr, nullptr, nullptr, nullptr},
    {"漠河", 0, nullptr, nullptr, nullptr, nullptr},
    {"呼玛", 0, nullptr, nullptr, nullptr, nullptr},
    {"黑河", 0, nullptr, nullptr, nullptr, nullptr},
    {"嫩江", 0, nullptr, nullptr, nullptr, nullptr},
    {"北安", 0, nullptr, nullptr, nullptr, nullptr},
    {"齐齐哈尔", 0, nullptr, nullptr, nullptr, nullptr},
    {"大庆", 0, nullptr, nullptr, nullptr, nullptr},
    {"佳木斯", 0, nullptr, nullptr, nullptr, nullptr},
    {"同江", 0, nullptr, nullptr, nullptr, nullptr},
    {"抚远", 0, nullptr, nullptr, nullptr, nullptr},
    {"虎林", 0, nullptr, nullptr, nullptr, nullptr},
    {"鸡西", 0, nullptr, nullptr, nullptr, nullptr},
    {"牡丹江", 0, nullptr, nullptr, nullptr, nullptr},
    // 9 吉  林
    {"长春", 0, nullptr, nullptr, nullptr, nullptr},
    {"白城", 0, "662", "0.70", "0", "0.6"},
    {"前郭尔罗斯蒙古族自治区", 0, "696", "0.68", "0", "0.6"},
    {"四平", 0, "937.7", "0.70", "0", "0.6"},
    {"吉林", 0, "860.5", "0.70", "0", "0.6"},
    {"海龙", 1, nullptr, nullptr, nullptr, nullptr},
    {"通化", 0, "1154.3", "0.70", "0", "0.6"},
    {"浑江", 0, "696", "1.05", "0", "0.67"},
    {"延吉", 0, "666.2", "0.70", "0", "0.6"},
    // 10 辽  宁
    {"沈阳", 0, nullptr, nullptr, nullptr, nullptr},
    {"本溪", 0, nullptr, nullptr, nullptr, nullptr},
    {"丹东", 0, nullptr, nullptr, nullptr, nullptr},
    {"大连", 0, nullptr, nullptr, nullptr, nullptr},
    {"营口", 0, nullptr, nullptr, nullptr, nullptr},
    {"鞍山", 0, nullptr, nullptr, nullptr, nullptr},
    {"辽阳", 0, nullptr, nullptr, nullptr, nullptr},
    {"黑山", 0, nullptr, nullptr, nullptr, nullptr},
    {"锦州", 0, nullptr, nullptr, nullptr, nullptr},
    {"锦西", 0, nullptr, nullptr, nullptr, nullptr},
    {"绥中", 0, nullptr, nullptr, nullptr, nullptr},
    // 11 山  东
    {"济南", 0, nullptr, nullptr, nullptr, nullptr},
    {"德州", 0, nullptr, nullptr, nullptr, nullptr},
    {"淄博", 1, nullptr, nullptr, nullptr, nullptr},
    {"潍坊", 0, nullptr, nullptr, nullptr, nullptr},
    {"掖县", 1, nullptr, nullptr, nullptr, nullptr},
    {"龙口", 1, nullptr, nullptr, nullptr, nullptr},
    {"长岛", 1, nullptr, nullptr, nullptr, nullptr},
    {"烟台", 1, nullptr, nullptr, nullptr, nullptr},
    {"莱阳", 1, nullptr, nullptr, nullptr, nullptr},
    {"海阳", 1, nullptr, nullptr, nullptr, nullptr},
    {"青岛", 0, "469.938", "0.70", "0", "0.5"},
    {"莱芜", 0, nullptr, nullptr, nullptr, nullptr},
    {"枣庄", 1, nullptr, nullptr, nullptr, nullptr},
    {"济宁", 0, nullptr, nullptr, nullptr, nullptr},
    // 12 江  苏
    {"南京", 0, nullptr, nullptr, nullptr, nullptr},
    {"徐州", 0, nullptr, nullptr, nullptr, nullptr},
    {"连云港", 0, nullptr, nullptr, nullptr, nullptr},
    {"淮阴", 0, nullptr, nullptr, nullptr, nullptr},
    {"盐城", 0, nullptr, nullptr, nullptr, nullptr},
    {"扬州", 1, nullptr, nullptr, nullptr, nullptr},
    {"南通", 0, nullptr, nullptr, nullptr, nullptr},
    {"镇江", 0, nullptr, nullptr, nullptr, nullptr},
    {"常州", 1, nullptr, nullptr, nullptr, nullptr},
    {"无锡", 0, nullptr, nullptr, nullptr, nullptr},
    {"苏州", 0, nullptr, nullptr, nullptr, nullptr},
    {"常熟", 0, nullptr, nullptr, nullptr, nullptr},
    // 13 安  徽
    {"合肥", 0, nullptr, nullptr, nullptr, nullptr},
    {"蚌埠", 0, nullptr, nullptr, nullptr, nullptr},
    {"淮南", 1, nullptr, nullptr, nullptr, nullptr},
    {"芜湖", 0, nullptr, nullptr, nullptr, nullptr},
    {"安庆", 0, nullptr, nullptr, nullptr, nullptr},
    // 14 浙  江
    {"杭州", 0, nullptr, nullptr, nullptr, nullptr},
    {"诸暨", 1, nullptr, nullptr, nullptr, nullptr},
    {"宁波", 0, nullptr, nullptr, nullptr, nullptr},
    {"温州", 0, nullptr, nullptr, nullptr, nullptr},
    {"台州", 0, nullptr, nullptr, nullptr, nullptr},
    {"衢州", 1, nullptr, nullptr, nullptr, nullptr},
    {"余姚", 1, nullptr, nullptr, nullptr, nullptr},
    {"浒山", 1, nullptr, nullptr, nullptr, nullptr},
    {"镇海", 1, nullptr, nullptr, nullptr, nullptr},
    {"溪口", 1, nullptr, nullptr, nullptr, nullptr},
    {"绍兴", 1, nullptr, nullptr, nullptr, nullptr},
    {"湖州", 1, nullptr, nullptr, nullptr, nullptr},
    {"嘉兴", 1, nullptr, nullptr, nullptr, nullptr},
    {"舟山", 1, nullptr, nullptr, nullptr, nullptr},
    {"丽水", 1, nullptr, nullptr, nullptr, nullptr},
    {"金华", 1, nullptr, nullptr, nullptr, nullptr},
    // 15 江  西
    {"南昌", 0, nullptr, nullptr, nullptr, nullptr},
    {"庐山", 0, nullptr, nullptr, nullptr, nullptr},
    {"修水", 0, nullptr, nullptr, nullptr, nullptr},
    {"波阳", 0, nullptr, nullptr, nullptr, nullptr},
    {"宜春", 0, nullptr, nullptr, nullptr, nullptr},
    {"贵溪", 0, nullptr, nullptr, nullptr, nullptr},
    {"吉安", 0, nullptr, nullptr, nullptr, nullptr},
    {"赣州", 0, nullptr, nullptr, nullptr, nullptr},
    // 16 福  建
    {"福州", 0, nullptr, nullptr, nullptr, nullptr},
    {"福清", 0, nullptr, nullptr, nullptr, nullptr},
    {"长乐", 0, nullptr, nullptr, nullptr, nullptr},
    {"连江", 0, nullptr, nullptr, nullptr, nullptr},
    {"闽侯", 0, nullptr, nullptr, nullptr, nullptr},
    {"罗源", 0, nullptr, nullptr, nullptr, nullptr},
    {"厦门", 0, nullptr, nullptr, nullptr, nullptr},
    {"漳州", 0, nullptr, nullptr, nullptr, nullptr},
    {"龙海", 0, nullptr, nullptr, nullptr, nullptr},
    {"漳浦", 0, nullptr, nullptr, nullptr, nullptr},
    {"云霄", 0, nullptr, nullptr, nullptr, nullptr},
    {"诏安", 0, nullptr, nullptr, nullptr, nullptr},
    {"东山", 0, nullptr, nullptr, nullptr, nullptr},
    {"泉州", 0, nullptr, nullptr, nullptr, nullptr},
    {"晋江", 0, nullptr, nullptr, nullptr, nullptr},
    {"南安", 0, nullptr, nullptr, nullptr, nullptr},
    {"惠安", 0, nullptr, nullptr, nullptr, nullptr},
    {"德化", 0, nullptr, nullptr, nullptr, nullptr},
    {"永春", 0, nullptr, nullptr, nullptr, nullptr},
    {"莆田", 0, nullptr, nullptr, nullptr, nullptr},
    {"仙游", 0, nullptr, nullptr, nullptr, nullptr},
    {"三明", 0, nullptr, nullptr, nullptr, nullptr},
    {"永安", 0, nullptr, nullptr, nullptr, nullptr},
    {"沙县", 0, nullptr, nullptr, nullptr, nullptr},
    {"南平", 0, nullptr, nullptr, nullptr, nullptr},
    {"邵武", 0, nullptr, nullptr, nullptr, nullptr},
    {"建瓯", 0, nullptr, nullptr, nullptr, nullptr},
    {"建阳", 0, nullptr, nullptr, nullptr, nullptr},
    {"武夷山", 0, nullptr, nullptr, nullptr, nullptr},
    {"浦城", 0, nullptr, nullptr, nullptr, nullptr},
    {"龙岩", 0, nullptr, nullptr, nullptr, nullptr},
    {"漳平", 0, nullptr, nullptr, nullptr, nullptr},
    {"连城", 0, nullptr, nullptr, nullptr, nullptr},
    {"长汀", 0, nullptr, nullptr, nullptr, nullptr},
    {"宁德", 0, nullptr, nullptr, nullptr, nullptr},
    {"福安", 0, nullptr, nullptr, nullptr, nullptr},
    {"福鼎", 0, nullptr, nullptr, nullptr, nullptr},
    {"霞浦", 0, nullptr, nullptr, nullptr, nullptr},
    // 17 河  南
    {"郑州", 0, "7650", "1.15", "37.3", "0.99"},
    {"安阳", 0, "3680", "0.4", "16.7", "0.858"},
    {"新乡", 0, nullptr, nullptr, nullptr, nullptr},
    {"济源", 1, nullptr, nullptr, nullptr, nullptr},
    {"洛阳", 0, nullptr, nullptr, nullptr, nullptr},
    {"开封", 0, nullptr, nullptr, nullptr, nullptr},
    {"商丘", 1, nullptr, nullptr, nullptr, nullptr},
    {"许昌", 0, nullptr, nullptr, nullptr, nullptr},
    {"平顶山", 0, "883.8", "0.837", "0", "0.57"},
    {"南阳", 1, nullptr, nullptr, nullptr, nullptr},
    {"信阳", 0, "2058", "0.341", "11.9", "0.723"},
    // 18 湖  北
    {"汉口", 0, nullptr, nullptr, nullptr, nullptr},
    {"老河口", 0, "6400", "0.059", "23.36", "1"},
    {"随州", 0, "1190", "0.90", "0", "0.7"},
    {"恩施", 0, "1108", "0.73", "0", "0.626"},
    {"荆州", 1, nullptr, nullptr, nullptr, nullptr},
    {"沙市", 0, "684.7", "0.854", "0", "0.526"},
    {"武汉", 0, nullptr, nullptr, nullptr, nullptr},
    {"黄石", 0, nullptr, nullptr, nullptr, nullptr},
    // 19 湖  南
    {"长沙(0.25≤P≤10)", 0, "1392.1", "0.55", "12.548", "0.5452"},
    {"长沙(P>10)", 0, "1141.9", "0.54", "8.277", "0.5127"},
    {"常德", 1, nullptr, nullptr, nullptr, nullptr},
    {"益阳", 0, "914", "0.882", "0", "0.584"},
    {"株洲", 0, "1108", "0.95", "0", "0.623"},
    {"衡阳", 0, "892", "0.67", "0", "0.57"},
    // 20 广  东
    {"广州", 0, nullptr, nullptr, nullptr, nullptr},
    {"韶关", 0, "958", "0.63", "0", "0.544"},
    {"汕头", 0, "1042", "0.56", "0", "0.488"},
    {"深圳", 1, nullptr, nullptr, nullptr, nullptr},
    {"佛山", 0, nullptr, nullptr, nullptr, nullptr},
    // 21 海  南
    {"海口", 0, nullptr, nullptr, nullptr, nullptr},
    // 22 广  西
    {"南宁", 1, nullptr, nullptr, nullptr, nullptr},
    {"河池", 0, nullptr, nullptr, nullptr, nullptr},
    {"融水", 0, nullptr, nullptr, nullptr, nullptr},
    {"桂林", 0, nullptr, nullptr, nullptr, nullptr},
    {"柳州", 0, "2415", "0.34", "0", "0.725"},
    {"百色", 0, nullptr, nullptr, nullptr, nullptr},
    {"宁明", 0, nullptr, nullptr, nullptr, nullptr},
    {"东兴", 1, nullptr, nullptr, nullptr, nullptr},
    {"钦州", 0, nullptr, nullptr, nullptr, nullptr},
    {"北海", 0, nullptr, nullptr, nullptr, nullptr},
    {"玉林", 0, nullptr, nullptr, nullptr, nullptr},
    {"梧州", 0, nullptr, nullptr, nullptr, nullptr},
    // 23 陕  西
    {"西安", 1, nullptr, nullptr, nullptr, nullptr},
    {"榆林", 1, nullptr, nullptr, nullptr, nullptr},
    {"子长", 1, nullptr, nullptr, nullptr, nullptr},
    {"延安", 1, nullptr, nullptr, nullptr, nullptr},
    {"宜川", 1, nullptr, nullptr, nullptr, nullptr},
    {"彬县", 1, nullptr, nullptr, nullptr, nullptr},
    {"铜川", 1, nullptr, nullptr, nullptr, nullptr},
    {"宝鸡", 1, nullptr, nullptr, nullptr, nullptr},
    {"商县", 1, nullptr, nullptr, nullptr, nullptr},
    {"汉中", 1, nullptr, nullptr, nullptr, nullptr},
    {"安康", 1, nullptr, nullptr, nullptr, nullptr},
    // 24 宁  夏
    {"银川", 0, "242", "0.83", "0", "0.477"},
    // 25 甘  肃
    {"兰州", 0, nullptr, nullptr, nullptr, nullptr},
    {"张掖", 0, "88.4", "0.623", "0", "0.456"},
    {"临夏", 0, "479", "0.86", "0", "0.621"},
    {"靖远", 0, "284", "1.35", "0", "0.505"},
    {"平凉", 1, nullptr, nullptr, nullptr, nullptr},
    {"天水", 1, nullptr, nullptr, nullptr, nullptr},
    // 26 青  海
    {"西宁", 0, "308", "1.39", "0", "0.58"},
    // 27 新  疆
    {"乌鲁木齐", 0, nullptr, nullptr, nullptr, nullptr},
    {"塔城", 0, "750", "1.10", "0", "0.85"},
    {"乌苏", 0, "1135", "0.583", "4", "1"},
    {"石河子", 0, "198", "1.318", "0", "0"},
    {"奇台", 0, "86.30", "1.16", "0", "0"},
    // 28 四  川
    {"成都", 0, "2806", "0.803", "0", "0.768"},
    {"内江", 0, "1246", "0.705", "0", "0.597"},
    {"自贡", 0, nullptr, nullptr, nullptr, nullptr},
    {"泸州", 0, "10020", "0.56", "36", "1"},
    {"宜宾", 0, "1169", "0.828", "0", "0.561"},
    {"乐山", 0, "13690", "0.695", "0", "0"},
    {"雅安", 1, nullptr, nullptr, nullptr, nullptr},
    {"渡口", 0, nullptr, nullptr, nullptr, nullptr},
    // 29 贵  州
    {"贵阳", 0, "1887", "0.707", "0", "0.695"},
    {"桐梓", 0, "2022", "0.674", "0", "0.733"},
    {"毕节", 0, nullptr, nullptr, nullptr, nullptr},
    {"水城", 1, "42.25", "1.481657", "35", "1"},
    {"安顺", 0, "3756", "0.875", "0", "0.827"},
    {"罗甸", 0, "763", "0.647", "0", "0.51"},
    {"榕江", 0, "2223", "0.767", "0", "0.729"},
    // 30 云  南
    {"昆明", 0, "700", "0.775", "0", "0.496"},
    {"丽江", 0, "317", "0.958", "0", "0.45"},
    {"下关", 0, nullptr, nullptr, nullptr, nullptr},
    {"腾冲", 0, "4342", "0.96", "0", "1"},
    {"思茅", 0, nullptr, nullptr, nullptr, nullptr},
    {"昭通", 0, "4008", "0.667", "0", "1"},
    {"沾益", 0, "2355", "0.654", "0", "0.806"},
    {"开远", 0, "995", "1.15", "0", "0.58"},
    {"广南", 0, "977", "0.641", "0", "0.57"},
};

// Sums every province count at compile time so the static_assert below can compare the sum with
// kEntryCount. With the counts shown the sum is 256.
constexpr int entrySum() {
    int sum = 0;
    for (const StormProvince& p : kProvinces)
        sum += p.entryCount;
    return sum;
}

// These checks fail the build when a province or entry is added or dropped without updating the
// counts. Otherwise every later province's slice of kEntries would silently shift.
static_assert(std::size(kProvinces) == std::size_t{kProvinceCount});
static_assert(std::size(kEntries) == std::size_t{kEntryCount});
static_assert(entrySum() == kEntryCount);

// Returns the index in kEntries of a province's first entry, as the sum of the counts before it.
// Example: province 5 (河  北) starts at 1 + 1 + 5 + 1 + 5 = 13, which is 石家庄. The position is not
// range-checked here; entryNames checks it before calling.
int firstEntryOf(int province) {
    int first = 0;
    // The loop stops before `province`, so province 0 starts at index 0.
    for (int i = 0; i < province; ++i)
        first += kProvinces[i].entryCount;
    return first;
}

// Builds the map from entry name to index on first use and reuses it on every later call. The
// static is initialised only once, even when several threads call at the same time. If a name
// repeated, insert would keep only the later index, so lookups rely on the names being distinct.
const QHash<QString, int>& entryPositions() {
    static const QHash<QString, int> positions = [] {
        QHash<QString, int> map;
        // Indexes run from 0 to kEntryCount - 1 in the order that entryNames and entriesBegin also
        // use. A stored value is therefore a position in the whole table.
        for (int i = 0; i < kEntryCount; ++i)
            map.insert(QString::fromUtf8(kEntries[i].name), i);
        return map;
    }();
    return positions;
}

// A null pointer, which marks a formula the program does not carry, becomes a null QString. Such
// an entry therefore loads empty texts into the parameter boxes.
QString textOf(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

} // namespace

// Returns the province texts in array order, keeping the double spaces inside two-character names.
// provinceIndex matches them exactly.
QStringList provinceNames() {
    QStringList names;
    for (const StormProvince& p : kProvinces)
        names << QString::fromUtf8(p.name);
    return names;
}

// Returns an empty list for a negative or too-large position, before firstEntryOf runs. Example:
// province 2 (北京市) starts at index 2 with 5 entries, giving the five zone names at indexes 2 to 6.
QStringList entryNames(int province) {
    QStringList names;
    if (province < 0 || province >= kProvinceCount)
        return names;
    const int first = firstEntryOf(province);
    // The slice ends at first + count, exclusive; for 河  北 that is indexes 13 to 22.
    for (int i = first; i < first + kProvinces[province].entryCount; ++i)
        names << QString::fromUtf8(kEntries[i].name);
    return names;
}

// Scans linearly, comparing exact text. "河北" without the inner spaces returns -1, as do an empty
// name and any text not in the list.
int provinceIndex(QStringView name) {
    for (int i = 0; i < kProvinceCount; ++i) {
        if (name == QString::fromUtf8(kProvinces[i].name))
            return i;
    }
    return -1;
}

// Looks the name up in the cached hash after copying it to a QString. It returns a pointer into
// kEntries, which stays valid while the program runs. For example, "天津市" gives the entry at index
// 1.
const StormEntry* findEntry(QStringView name) {
    const auto& positions = entryPositions();
    const auto it = positions.constFind(name.toString());
    // Dereferencing the iterator yields the stored index into kEntries.
    return it == positions.constEnd() ? nullptr : &kEntries[*it];
}

// Copies the unit as stored, so an entry with a unit but null parameters still sets the unit. For
// example, 秦皇岛 keeps unit 1 while its four boxes load empty.
CityStormParams paramsOf(const StormEntry& entry) {
    return {entry.unit, textOf(entry.A), textOf(entry.C), textOf(entry.b), textOf(entry.n)};
}

// Returns the start of a pointer range over all 256 entries in list order. The array is constant,
// so the pointers stay valid and the entries cannot be changed through them.
const StormEntry* entriesBegin() {
    return std::begin(kEntries);
}

// Returns one past the last entry, for comparison only.
const StormEntry* entriesEnd() {
    return std::end(kEntries);
}

} // namespace qm::storm
