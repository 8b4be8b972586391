#!/usr/bin/env python3
"""Writes src/solar/daily_solar_climate.cpp: the daily solar irradiance and cold-water temperature of
天津 for the 365 days of a year (no 29 February).

Only some daily irradiances are known: the first and last week of the year, 12 to 18 May and each
month's smallest and largest day. The other days are generated here, once, with a fixed seed, to fit
the monthly statistics: each month's sum rounds to the known sum at three decimals, and every
generated day lies strictly between that month's smallest and largest day. A generated day is also no
clearer than the sun's height that day allows: its clearness index Kt = H / H0 (H0 the extraterrestrial
irradiation on a horizontal surface that day at 天津's latitude) exceeds the largest Kt among its
month's given days by 0.05 at most. They are not measurements.

The output is committed; the build never runs this script. Run it from the repository root:
    python3 scripts/generate_daily_solar_climate.py
"""

import math
import random
import sys
from pathlib import Path

SEED = 20240517
OUTPUT = Path(__file__).resolve().parent.parent / "src" / "solar" / "daily_solar_climate.cpp"

LATITUDE = 39.1           # 天津, degrees north
SOLAR_CONSTANT = 1367.0   # W/m²
KT_ALLOWANCE = 0.05       # how far a generated day's Kt may exceed the clearest given day of its month

MONTHS = ["1月", "2月", "3月", "4月", "5月", "6月", "7月", "8月", "9月", "10月", "11月", "12月"]
DAYS_IN_MONTH = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]

# Per month: cold-water temperature text, irradiance sum in MJ/m², (day, smallest), (day, largest).
MONTHLY = [
    ("5.125", "220.488", (15, "1.63000798873901"), (23, "11.7100079681396")),
    ("3.775", "281.296", (20, "2.29996797981262"), (24, "16.8500160873413")),
    ("5", "446.206", (23, "7.27999202306271"), (31, "21.4899481384277")),
    ("9.3", "527.509", (29, "0.399995999193192"), (11, "23.8400279571533")),
    ("13.525", "632.104", (3, "6.35994001922607"), (14, "32.8955404895782")),
    ("17.225", "553.416", (8, "3.18006000823975"), (24, "30.7076763290405")),
    ("20.125", "506.198", (27, "1.79002800795436"), (9, "25.6599718299866")),
    ("21.575", "496.837", (28, "1.38002400054932"), (11, "26.1899997528076")),
    ("20.4", "451.327", (11, "0.590004007673264"), (5, "22.9300560997009")),
    ("17.375", "345.463", (2, "3.70000796813965"), (5, "18.3099960571289")),
    ("12.65", "203.142", (21, "0.0500040002703667"), (2, "12.319992086792")),
    ("8.2", "211.812", (3, "2.43003600769043"), (6, "9.39002404174805")),
]

# Known days other than the monthly extremes: (month, day, irradiance text).
KNOWN_DAYS = [
    (1, 1, "7.11687601318359"), (1, 2, "4.83998403625488"), (1, 3, "8.24004006042481"),
    (1, 4, "7.63999211425781"), (1, 5, "3.88994393463135"), (1, 6, "8.03786404724121"),
    (1, 7, "7.59002394561768"),
    (5, 12, "20.0500561100006"), (5, 13, "27.9599760166168"), (5, 14, "32.8955404895782"),
    (5, 15, "32.8457516641617"), (5, 16, "32.7948838199615"), (5, 17, "32.742935925293"),
    (5, 18, "32.6902319961548"),
    (11, 21, "0.0500040002703667"),
    (12, 25, "7.80998400878906"), (12, 26, "4.93999197692871"), (12, 27, "4.47004800109863"),
    (12, 28, "6.74999994506836"), (12, 29, "5.65995591430664"), (12, 30, "5.43996000823975"),
    (12, 31, "6.17007599945068"),
]


def significant_digits(text):
    digits = text.replace("-", "").replace(".", "").lstrip("0")
    return len(digits)


def as_text(value):
    """The value as a decimal text of 15 significant digits at most, without exponent."""
    text = f"{value:.15g}"
    assert "e" not in text, text
    return text


def extraterrestrial(n):
    """H0 in MJ/m² on day n of the year (1 = 1 January): the daily extraterrestrial irradiation on a
    horizontal surface at LATITUDE, H0 = (24·3600·Gsc/π)·(1 + 0.033·cos(360·n/365))·(cos φ·cos δ·sin ωs
    + (π·ωs/180)·sin φ·sin δ), with the declination δ = 23.45·sin(360·(284 + n)/365) and the sunset hour
    angle ωs = arccos(−tan φ·tan δ)."""
    phi = math.radians(LATITUDE)
    delta = math.radians(23.45 * math.sin(math.radians(360.0 * (284 + n) / 365)))
    sunset = math.acos(-math.tan(phi) * math.tan(delta))
    eccentricity = 1 + 0.033 * math.cos(math.radians(360.0 * n / 365))
    return (24 * 3600 * SOLAR_CONSTANT / math.pi * eccentricity *
            (math.cos(phi) * math.cos(delta) * math.sin(sunset) + sunset * math.sin(phi) * math.sin(delta)) / 1e6)


def logistic(x):
    return 1.0 / (1.0 + math.exp(-x))


def fit_month(rng, total, low, highs):
    """One value per entry of `highs`, each strictly between low and its own high, whose sum is `total`.

    Weather-like spread: each day draws a clearness from a beta distribution, then one common shift
    in logit space brings the month's sum to `total` while every day stays inside (low, its high)."""
    logits = []
    for _ in highs:
        u = min(max(rng.betavariate(2.4, 1.8), 1e-6), 1 - 1e-6)
        logits.append(math.log(u / (1 - u)))

    def values(shift):
        result = []
        for x, high in zip(logits, highs):
            span = high - low
            margin = 1e-4 * span
            result.append(low + margin + (span - 2 * margin) * logistic(x + shift))
        return result

    lo, hi = -60.0, 60.0
    for _ in range(200):
        mid = (lo + hi) / 2
        if sum(values(mid)) < total:
            lo = mid
        else:
            hi = mid
    result = values((lo + hi) / 2)
    # The last day takes up the remainder so that the sum is met to the last bit that matters.
    result[-1] += total - sum(result)
    assert low < result[-1] < highs[-1]
    return result


def main():
    rng = random.Random(SEED)
    irradiance = {}  # (month, day) -> text
    for month, day, text in KNOWN_DAYS:
        irradiance[(month, day)] = text
    for m, (_, _, (low_day, low), (high_day, high)) in enumerate(MONTHLY, start=1):
        for day, text in ((low_day, low), (high_day, high)):
            assert irradiance.get((m, day), text) == text
            irradiance[(m, day)] = text

    used = {float(t) for t in irradiance.values()}
    first_day = 0  # days of the year before the month
    for m, (_, total_text, (_, low_text), (_, high_text)) in enumerate(MONTHLY, start=1):
        days = DAYS_IN_MONTH[m - 1]
        low, high, total = float(low_text), float(high_text), float(total_text)
        given = [d for d in range(1, days + 1) if (m, d) in irradiance]
        free = [d for d in range(1, days + 1) if (m, d) not in irradiance]
        known_sum = sum(float(irradiance[(m, d)]) for d in given)
        clearest = max(float(irradiance[(m, d)]) / extraterrestrial(first_day + d) for d in given)
        highs = [min(high, (clearest + KT_ALLOWANCE) * extraterrestrial(first_day + d)) for d in free]
        while True:
            texts = [as_text(v) for v in fit_month(rng, total - known_sum, low, highs)]
            values = [float(t) for t in texts]
            month_sum = known_sum + sum(values)
            if (all(13 <= significant_digits(t) <= 15 for t in texts)
                    and len(set(values)) == len(values) and not used & set(values)
                    and abs(month_sum - total) < 1e-9 and all(low < v < h for v, h in zip(values, highs))):
                break
        first_day += days
        used |= set(values)
        for d, t in zip(free, texts):
            irradiance[(m, d)] = t

    lines = [
        "// Generated by scripts/generate_daily_solar_climate.py; edit the script, not this file.",
        "// Daily solar irradiance (MJ/m²) and cold-water temperature (°C) of 天津, 1 January to 31 December.",
        "// The first and last week, 12 to 18 May and each month's smallest and largest day are the known",
        "// values; the other days are generated to fit the monthly sums and extremes, each no clearer than",
        "// its month's clearest given day by more than 0.05 of clearness index; they are not measured.",
        "",
        '#include "solar/daily_solar_climate.h"',
        "",
        "namespace qm::solar {",
        "",
        "const std::array<DailyClimateRow, kDaysPerYear> kDailySolarClimateTable = {{",
    ]
    for m, (cold, _, _, _) in enumerate(MONTHLY, start=1):
        for d in range(1, DAYS_IN_MONTH[m - 1] + 1):
            lines.append(f'    {{"{irradiance[(m, d)]}", "{cold}"}}, // {MONTHS[m - 1]}{d}日')
    lines += ["}};", "", "} // namespace qm::solar", ""]
    assert sum(DAYS_IN_MONTH) == 365
    OUTPUT.write_text("\n".join(lines), encoding="utf-8")
    print(f"wrote {OUTPUT}", file=sys.stderr)


if __name__ == "__main__":
    main()
