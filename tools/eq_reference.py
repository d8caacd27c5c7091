#!/usr/bin/python3
"""Writes tests/data/eq_reference.txt: equaliser responses on the 241-point grid.

Run once with Debian's python3-numpy and python3-scipy:
    /usr/bin/python3 tools/eq_reference.py > tests/data/eq_reference.txt

Each line is "<case> <parameters...> : <241 values in dB>".
  band f gain width            peaking section, scipy.signal.freqz of its coefficients
  hp|lp f type slope           one crossover side, scipy.signal.sosfreqz of its sections
  channel hpF hpT hpS lpF lpT lpS (f gain width) x 31
                               the total of a whole output channel
  tb-hp|tb-lp f type slope tol textbook prototype from scipy.signal.butter / bessel,
                               with the tolerance (dB) the engine must meet
The coefficients follow the unit's own constants; the freqz evaluation and the textbook
designs are scipy's.
"""
import math
import sys

import numpy as np
from scipy import signal

GRID = [
    19.7, 20.3, 20.9, 21.5, 22.1, 22.7, 23.4, 24.1, 24.8, 25.5, 26.3, 27, 27.8, 28.7, 29.5, 30.4,
    31.3, 32.2, 33.1, 34.1, 35.1, 36.1, 37.2, 38.3, 39.4, 40.5, 41.7, 42.9, 44.2, 45.5, 46.8, 48.2,
    49.6, 51.1, 52.6, 54.1, 55.7, 57.3, 59, 60.7, 62.5, 64.3, 66.2, 68.2, 70.2, 72.2, 74.3, 76.5,
    78.7, 81.1, 83.4, 85.9, 88.4, 91, 93.6, 96.4, 99.2, 102, 105, 108, 111, 115, 118, 121,
    125, 129, 132, 136, 140, 144, 149, 153, 158, 162, 167, 172, 179, 182, 187, 193,
    198, 204, 210, 216, 223, 229, 236, 243, 250, 257, 265, 273, 281, 289, 297, 306,
    315, 324, 334, 344, 354, 364, 375, 386, 397, 409, 420, 433, 445, 459, 472, 486,
    500, 515, 530, 545, 561, 578, 595, 612, 630, 648, 667, 687, 707, 728, 749, 771,
    794, 817, 841, 866, 891, 917, 944, 972, 1000, 1030, 1060, 1090, 1123, 1155, 1190, 1224,
    1260, 1297, 1335, 1374, 1414, 1456, 1498, 1542, 1587, 1634, 1682, 1731, 1782, 1834, 1888, 1943,
    2000, 2059, 2119, 2181, 2245, 2311, 2378, 2448, 2520, 2594, 2670, 2748, 2828, 2911, 2997, 3084,
    3175, 3268, 3364, 3462, 3564, 3668, 3776, 3886, 4000, 4117, 4238, 4362, 4490, 4621, 4757, 4896,
    5000, 5187, 5339, 5496, 5657, 5823, 5993, 6169, 6350, 6536, 6727, 6924, 7127, 7336, 7551, 7772,
    8000, 8234, 8476, 8724, 8980, 9243, 9514, 9792, 10079, 10374, 10679, 10992, 11314, 11645, 11987, 12338,
    12699, 13071, 13454, 13849, 14254, 14672, 15102, 15545, 16000, 16469, 16951, 17448, 17959, 18486, 19027, 19585,
    20000,
]
assert len(GRID) == 241

FS = 96000.0
W = np.array([6.2831852 * f / FS for f in GRID])  # grid angles, rad/sample
DESIGN = 6.544985e-05                              # design angle per Hz

# High-pass rows: (first-order factor or None, damping values, divisor), by type then slope.
HP_ROWS = [
    [(1, [], 1), (None, [1], 1), (1, [0.70422535211], 1), (None, [0.70422535211] * 2, 1),
     (1, [0.62, 0.62], 1), (None, [1, 0.5, 0.5], 1),
     (1, [0.453134315, 0.92592592593, 0.453134315], 1),
     (None, [0.92592592593, 0.373134315, 0.92592592593, 0.373134315], 1)],
    [(0.70422535, [], 1), (None, [0.70422535], 1), (1, [0.5], 1),
     (None, [0.92592593, 0.38167939], 1), (1, [0.8064616129, 0.3086417953], 1),
     (None, [0.96153846, 0.70422535211, 0.2590673575], 1),
     (1, [0.90909090909, 0.625, 0.2222222222], 1),
     (None, [0.98039126, 0.83333333, 0.55555556, 0.1953125], 1)],
    [(0.70422535, [], 1.2683112435), (None, [0.70422535], 1.2683112435),
     (0.756, [0.72463768], 1.2854981442), (None, [0.96153846, 0.61728395], 1.5006420029),
     (0.6656, [0.8928571428, 0.54347826], 1.3854981442),
     (None, [0.980392156, 0.819672131, 0.490196], 1.5554981442),
     (0.5937, [0.943396226415, 0.757575757576, 0.4424778761], 1.5554981442),
     (None, [0.98039216, 0.89285714, 0.70422535, 0.40650406], 1.679120141)],
]

# Bessel low-pass rows, slopes 1..7: (divisor, [(p, q), ...]) for 1 / (q s^2 + p s + 1).
BESSEL_LP = {
    1: (1.3616541287, [(1, 0.3333333333)]),
    2: (1.75567236868, [(0.5693712514, 0.154812441), (0.430628846, 0)]),
    3: (2.1139176749, [(0.369, 0.087858766), (0.6278294896, 0.109408)]),
    4: (1, [(0.6656, 0), (1.1402, 0.4128), (0.6216, 0.3245)]),
    5: (1, [(1.2217, 0.3887), (0.9686, 0.3505), (0.5131, 0.2756)]),
    6: (1, [(0.5937, 0), (1.0944, 0.3395), (0.8304, 0.3011), (0.4332, 0.2381)]),
    7: (3.17961723751, [(0.117235677, 0.02064747), (0.226516664, 0.0259273886),
                        (0.3067559, 0.0294683265), (0.3494916166, 0.031272257)]),
}


def nearest_index(x):
    if x <= GRID[0]:
        return 0
    for i in range(1, len(GRID)):
        if GRID[i] >= x:
            return i - 1 if GRID[i] - x > x - GRID[i - 1] else i
    return len(GRID) - 1


def a0_guard(a0):
    return 1e-10 if a0 == 0 else a0


def peaking(f, gain, width):
    f0 = GRID[nearest_index(f)]
    db = (gain - 600) / 10.0
    bw = 0.01 * width + 0.05
    w0 = DESIGN * f0
    a = 10 ** (db / 40)
    alpha = math.sin(w0) * math.sinh(0.34657359 * bw * w0 / math.sin(w0))
    c = math.cos(w0)
    return [1 + alpha * a, -2 * c, 1 - alpha * a], [a0_guard(1 + alpha / a), -2 * c, 1 - alpha / a]


def hp_second(w0, zeta):
    c, alpha = math.cos(w0), zeta * math.sin(w0)
    return [(1 + c) / 2, -(1 + c), (1 + c) / 2], [a0_guard(1 + alpha), -2 * c, 1 - alpha]


def hp_first(w0, m):
    u = math.tan(w0 / 2)
    return [1, -1, 0], [a0_guard(1 + u * m), u * m - 1, 0]


def lp_second(w0, zeta):
    c, alpha = math.cos(w0), zeta * math.sin(w0)
    return [(1 - c) / 2, 1 - c, (1 - c) / 2], [a0_guard(1 + alpha), -2 * c, 1 - alpha]


def lp_first(w0, m):
    u = math.tan(w0 / 2)
    return [u, u, 0], [a0_guard(u + m), u - m, 0]


def bessel_lp(w0, p, q):
    k = math.tan(w0 / 2)
    k2 = k * k
    return [k2, 2 * k2, k2], [a0_guard(k2 + p * k + q), 2 * k2 - 2 * q, k2 - p * k + q]


def row_sections(row, w0, first, second):
    m, zetas, _ = row
    out = [first(w0, m)] if m is not None else []
    return out + [second(w0, z) for z in zetas]


def hp_sections(f, typ, slope):
    if f == 20 or slope >= 8 or typ > 2:
        return []
    row = HP_ROWS[typ][slope]
    return row_sections(row, DESIGN * (f / row[2]), hp_first, hp_second)


def lp_sections(f, typ, slope):
    if f == 20000 or slope >= 8:
        return []
    if slope == 0:
        return [lp_first(DESIGN * f, 1)]
    if typ in (0, 1):
        m, zetas, _ = HP_ROWS[typ][slope]
        if typ == 1 and slope == 7:
            zetas = [0.98039216] + zetas[1:]
        return row_sections((m, zetas, 1), DESIGN * f, lp_first, lp_second)
    if typ != 2:
        return []
    div, slots = BESSEL_LP[slope]
    w0 = DESIGN * (f / div)
    return [bessel_lp(w0, p, q) for p, q in slots if p != 0]


def sos_db(sections):
    if not sections:
        return np.zeros(len(W))
    sos = np.array([[v / a[0] for v in b + a] for b, a in sections], dtype=float)
    _, h = signal.sosfreqz(sos, worN=W)
    return 20 * np.log10(np.abs(h))


def section_db(b, a):
    _, h = signal.freqz(b, a, worN=W)
    return 20 * np.log10(np.abs(h))


def textbook(kind, f, typ, slope):
    """scipy's own designs of the rows that are textbook filters."""
    btype = 'highpass' if kind == 'hp' else 'lowpass'
    if typ == 0 and slope == 0:
        sos = signal.butter(1, f, btype, fs=FS, output='sos')
    elif typ == 0:  # Linkwitz-Riley: a Butterworth squared
        sos = signal.butter((slope + 1) // 2, f, btype, fs=FS, output='sos')
        sos = np.vstack([sos, sos])
    elif typ == 1:
        sos = signal.butter(slope + 1, f, btype, fs=FS, output='sos')
    else:
        sos = signal.bessel(slope + 1, f, btype, norm='mag', fs=FS, output='sos')
    _, h = signal.sosfreqz(sos, worN=W)
    return 20 * np.log10(np.abs(h))


def emit(name, params, values):
    text = ' '.join('%.10g' % v for v in values)
    print('%s %s : %s' % (name, ' '.join(str(p) for p in params), text))


def main():
    print('# Equaliser reference responses on the 241-point grid; made by tools/eq_reference.py')
    for f, gain, width in [(1000, 720, 133), (1001, 720, 133), (1000, 480, 0), (20, 650, 295),
                           (20000, 500, 52), (63, 540, 200), (8000, 700, 10), (3170, 613, 77),
                           (125, 601, 295), (16000, 480, 295)]:
        emit('band', [f, gain, width], section_db(*peaking(f, gain, width)))
    # Every type and slope at 1 kHz, and the flattest, a middle and the steepest slope of
    # each type at a low and a high corner.
    for kind, sections, other in (('hp', hp_sections, 80), ('lp', lp_sections, 5000)):
        for typ in range(3):
            for slope in range(8):
                emit(kind, [1000, typ, slope], sos_db(sections(1000, typ, slope)))
        for typ in range(3):
            for slope in (0, 3, 7):
                emit(kind, [other, typ, slope], sos_db(sections(other, typ, slope)))
    # Textbook rows: Linkwitz-Riley 6, 12 and 36 dB/Oct, Butterworth 18 dB/Oct (both sides),
    # Bessel low-pass 12, 18 and 48 dB/Oct. The Bessel designs differ from the unit's only by
    # where the frequency warping is anchored: at most 0.03 dB, at the top of the grid.
    cases = [('hp', 0, 0, 1e-5), ('hp', 0, 1, 1e-5), ('hp', 0, 5, 1e-5), ('hp', 1, 2, 1e-5),
             ('lp', 0, 0, 1e-5), ('lp', 0, 1, 1e-5), ('lp', 0, 5, 1e-5), ('lp', 1, 2, 1e-5),
             ('lp', 2, 1, 0.03), ('lp', 2, 2, 0.03), ('lp', 2, 7, 0.03)]
    for kind, typ, slope, tol in cases:
        ref = textbook(kind, 1000, typ, slope)
        unit = sos_db((hp_sections if kind == 'hp' else lp_sections)(1000, typ, slope))
        worst = float(np.max(np.abs(ref - unit)))
        assert worst < tol, (kind, typ, slope, worst)
        print('# %s type %d slope %d: unit vs textbook %.3g dB' % (kind, typ, slope, worst))
        emit('tb-' + kind, [1000, typ, slope, tol], ref)
    # Whole channels: 31 bands of varied gain and width plus both crossover sides.
    freqs = [20, 25, 32, 40, 50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000,
             1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000]
    for hp, lp in (((60, 1, 3), (12000, 2, 7)), ((250, 2, 4), (5000, 0, 1)), ((20, 0, 0), (20000, 0, 0))):
        bands = [(f, 480 + (i * 37) % 241, (i * 53) % 296) for i, f in enumerate(freqs)]
        total = sos_db(hp_sections(*hp)) + sos_db(lp_sections(*lp))
        for b in bands:
            total = total + section_db(*peaking(*b))
        params = list(hp) + list(lp) + [v for b in bands for v in b]
        emit('channel', params, total)


if __name__ == '__main__':
    sys.exit(main())
