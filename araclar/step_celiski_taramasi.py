#!/usr/bin/env python3
"""STEP files edited so that they stay well-formed but contradict themselves, read by one or more
builds of the program (`yuzler`) and compared with the program's reading of the file as it was.

  araclar/step_celiski_taramasi.py --program eski=/yol/OrvikMerivo --program yeni=build/OrvikMerivo \
      [--dosya build/tests/fikstur/*.step ornekler/kosebent.step] [--sure 60] [-P 6] [--tohum 1] \
      [--kayit sonuc.tsv]

Edits (a few of each kind per file, chosen with the seed): a face's, an oriented edge's or an
edge curve's sense flipped; a circle's radius set to 0, -0, 1e-320, 1e308 or scaled x1.1; a
vertex moved 1e-4 mm or 1 mm; a face taken out of its shell, listed twice or replaced by an entity
of another kind; a shell split into two solids; a reference to an entity that is not there; a knot
vector reversed.

Classes, against the same program's reading of the unedited file: "ret" (status 2, "HATA: "),
"ayni" (status 0, the same solids, each volume within 0.1 %, the same faces in the same order with
areas and centres alike), "notlu" (status 0, changed, with an "Okunurken onarıldı" line),
"sessiz" (status 0, changed, no note), "diger" (time limit, signal, other status). A silent change
is named by what changed: "kati" (solid count), "sira" (the same faces, numbered otherwise),
"geometri" (volumes, face count, areas or centres).
"""
import argparse
import concurrent.futures as cf
import os
import random
import re
import subprocess
import sys
import tempfile
from collections import Counter, defaultdict

KAYIT = re.compile(r"#(\d+)\s*=\s*([A-Z0-9_]+)\s*\((.*?)\)\s*;", re.S)


def kayitlar(metin):
    """{number: (keyword, body, start, end)} of the simple records of the text."""
    k = {}
    for m in KAYIT.finditer(metin):
        k[int(m.group(1))] = (m.group(2), m.group(3), m.start(), m.end())
    return k


def yerine(metin, bas, son, yeni):
    return metin[:bas] + yeni + metin[son:]


def kayit_yaz(no, tur, govde):
    return "#%d = %s(%s);" % (no, tur, govde)


def son_bayrak_cevir(govde):
    i = max(govde.rfind(".T."), govde.rfind(".F."))
    if i < 0:
        return None
    return govde[:i] + (".F." if govde[i:i + 3] == ".T." else ".T.") + govde[i + 3:]


def liste_araligi(govde):
    """Start and end of the first parenthesised list of references in a body."""
    i = govde.find("(")
    j = govde.find(")", i)
    return (i, j) if i >= 0 and j > i else (None, None)


def degisiklikler(metin, rnd, adet):
    """[(kind, text)] of the edits of one file."""
    k = kayitlar(metin)
    bas_yeni = max(k) + 1 if k else 1
    sonuc = []

    def sec(turler, n=adet):
        nolar = sorted(no for no, r in k.items() if r[0] in turler)
        return rnd.sample(nolar, min(n, len(nolar)))

    def degistir(no, govde):
        tur, _, b, s = k[no]
        return yerine(metin, b, s, kayit_yaz(no, tur, govde))

    for tur, ad in (("ADVANCED_FACE", "yuz_yonu"), ("ORIENTED_EDGE", "kenar_yonu")):
        for no in sec({tur}):
            g = son_bayrak_cevir(k[no][1])
            if g:
                sonuc.append((ad, degistir(no, g)))
    # Edge curves: one closed (a full circle) when there is one, and others.
    egriler = sorted(no for no, r in k.items() if r[0] == "EDGE_CURVE")
    kapali = [no for no in egriler if len(re.findall(r"#\d+", k[no][1])) >= 2
              and re.findall(r"#\d+", k[no][1])[0] == re.findall(r"#\d+", k[no][1])[1]]
    secilen = rnd.sample(kapali, min(1, len(kapali)))
    secilen += rnd.sample([n for n in egriler if n not in secilen], min(adet, len(egriler) - len(secilen)))
    for no in secilen:
        g = son_bayrak_cevir(k[no][1])
        if g:
            sonuc.append(("egri_yonu", degistir(no, g)))
    for no in sec({"CIRCLE"}, 1):
        govde = k[no][1]
        i = govde.rfind(",")
        r = float(govde[i + 1:])
        for yeni in ("0.", "-0.", "1e-320", "1e+308", repr(r * 1.1)):
            sonuc.append(("yaricap", degistir(no, govde[:i + 1] + yeni)))
    for no in sec({"VERTEX_POINT"}):
        p = int(re.findall(r"#(\d+)", k[no][1])[0])
        if p not in k or k[p][0] != "CARTESIAN_POINT":
            continue
        govde = k[p][1]
        m = re.search(r"\(\s*([-+0-9.Ee]+)", govde)
        x = float(m.group(1))
        for d in (1e-4, 1.0):
            sonuc.append(("kose", yerine(metin, k[p][2], k[p][3],
                                         kayit_yaz(p, "CARTESIAN_POINT", govde[:m.start(1)] + repr(x + d) + govde[m.end(1):]))))
    kabuklar = sorted(no for no, r in k.items() if r[0] == "CLOSED_SHELL")
    for no in rnd.sample(kabuklar, min(1, len(kabuklar))):
        govde = k[no][1]
        i, j = liste_araligi(govde)
        if i is None:
            continue
        yuzler = [s.strip() for s in govde[i + 1:j].split(",")]
        if len(yuzler) < 2:
            continue

        def liste(ys):
            return govde[:i + 1] + ",".join(ys) + govde[j:]

        for y in rnd.sample(range(len(yuzler)), min(adet, len(yuzler))):
            sonuc.append(("yuz_eksik", degistir(no, liste(yuzler[:y] + yuzler[y + 1:]))))
        y = rnd.randrange(len(yuzler))
        sonuc.append(("yuz_cift", degistir(no, liste(yuzler[:y + 1] + yuzler[y:]))))
        baska = sorted(n for n, r in k.items() if r[0] in ("EDGE_LOOP", "FACE_BOUND", "FACE_OUTER_BOUND"))
        if baska:
            y = rnd.randrange(len(yuzler))
            sonuc.append(("yanlis_tur", degistir(no, liste(yuzler[:y] + ["#%d" % rnd.choice(baska)] + yuzler[y + 1:]))))
        # The shell split: its second half a solid of its own in the same representation.
        breps = [n for n, r in k.items() if r[0] == "MANIFOLD_SOLID_BREP" and re.search(r"#%d\b" % no, r[1])]
        temsil = [n for n, r in k.items() if r[0].endswith("SHAPE_REPRESENTATION") and breps
                  and re.search(r"#%d\b" % breps[0], r[1])]
        if breps and temsil:
            yarim = len(yuzler) // 2
            t = degistir(no, liste(yuzler[:yarim]))
            tk = kayitlar(t)
            tur, tg, b, s = tk[temsil[0]]
            tg = re.sub(r"#%d\b" % breps[0], "#%d,#%d" % (breps[0], bas_yeni + 1), tg, count=1)
            t = yerine(t, b, s, kayit_yaz(temsil[0], tur, tg))
            ek = "\n%s\n%s\n" % (kayit_yaz(bas_yeni, "CLOSED_SHELL", "'',(" + ",".join(yuzler[yarim:]) + ")"),
                                 kayit_yaz(bas_yeni + 1, "MANIFOLD_SOLID_BREP", "'',#%d" % bas_yeni))
            son = t.rfind("ENDSEC;", 0, t.find("END-ISO"))
            sonuc.append(("kabuk_bol", t[:son] + ek.lstrip("\n") + t[son:]))
    for no in sec({"EDGE_CURVE", "FACE_BOUND", "FACE_OUTER_BOUND"}, adet):
        govde = k[no][1]
        m = re.search(r"#\d+", govde)
        sonuc.append(("kopuk", degistir(no, govde[:m.start()] + "#9999999" + govde[m.end():])))
    for no in sec({"B_SPLINE_CURVE_WITH_KNOTS", "B_SPLINE_SURFACE_WITH_KNOTS"}, adet):
        govde = k[no][1]
        # The last list of plain numbers before the knot kind: the knots.
        listeler = list(re.finditer(r"\(([-+0-9.Ee,\s]+)\)", govde))
        if not listeler:
            continue
        m = listeler[-1]
        dugum = [s.strip() for s in m.group(1).split(",")]
        if len(dugum) < 2 or len(set(dugum)) < 2:
            continue
        sonuc.append(("dugum", degistir(no, govde[:m.start(1)] + ",".join(reversed(dugum)) + govde[m.end(1):])))
    return sonuc


SAYI = r"(-?[0-9.]+(?:,[0-9]+)?)"


def sayi(s):
    return float(s.replace(".", "").replace(",", "."))


def ondalik(s):
    return float(s.replace(",", "."))


def okunus(cikti):
    """[(volume, [(area, (x, y, z))])] of the solids of a `yuzler` output; notes as the second."""
    katilar, not_var = [], False
    for satir in cikti.splitlines():
        m = re.match(r"Katı \d+: hacim ([0-9.,]+) mm³", satir)
        if m:
            katilar.append((sayi(m.group(1)), []))
            continue
        if "Okunurken onarıldı" in satir:
            not_var = True
            continue
        m = re.match(r"\s+\d+\s+\S+\s+alan\s+(-?[0-9,]+) mm²\s+merkez \((-?[0-9,]+); (-?[0-9,]+); (-?[0-9,]+)\)", satir)
        if m and katilar:
            katilar[-1][1].append((ondalik(m.group(1)), tuple(ondalik(m.group(i)) for i in (2, 3, 4))))
    return katilar, not_var


def ayni_yuz(a, b, olcek):
    return abs(a[0] - b[0]) <= 1e-3 * max(abs(b[0]), 1.0) and all(abs(p - q) <= 1e-3 * olcek + 0.051 for p, q in zip(a[1], b[1]))


def karsilastir(ilk, simdi):
    """'ayni', or what changed: 'kati', 'sira', 'geometri'."""
    if len(ilk) != len(simdi):
        return "kati"
    sira = False
    for (v0, y0), (v1, y1) in zip(ilk, simdi):
        if abs(v1 - v0) > 1e-3 * abs(v0) + 1.0 or len(y0) != len(y1):
            return "geometri"
        olcek = max([max(abs(c) for c in y[1]) for y in y0] + [1.0])
        if all(ayni_yuz(a, b, olcek) for a, b in zip(y1, y0)):
            continue
        kalan = list(y0)
        for a in y1:
            j = next((j for j, b in enumerate(kalan) if ayni_yuz(a, b, olcek)), None)
            if j is None:
                return "geometri"
            kalan.pop(j)
        sira = True
    return "sira" if sira else "ayni"


def calistir(program, yol, sure):
    try:
        p = subprocess.run([program, "yuzler", yol], capture_output=True, text=True, timeout=sure,
                           env=dict(os.environ, KMQ_GUNLUK=os.devnull))
    except subprocess.TimeoutExpired:
        return None, "", ""
    return p.returncode, p.stdout, p.stderr


def sinifla(ilk, sonuc):
    rc, cikti, hata = sonuc
    if rc == 2 and "HATA: " in hata:
        return "ret", ""
    if rc != 0:
        return "diger", "zaman" if rc is None else "durum %s" % rc
    k, not_var = okunus(cikti)
    fark = karsilastir(ilk, k)
    if fark == "ayni":
        return "ayni", ""
    return ("notlu" if not_var else "sessiz"), fark


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--program", action="append", required=True, help="ad=yol")
    a.add_argument("--dosya", nargs="+", required=True)
    a.add_argument("--sure", type=float, default=60.0)
    a.add_argument("-P", type=int, default=6)
    a.add_argument("--tohum", type=int, default=1)
    a.add_argument("--adet", type=int, default=2, help="her türden dosya başına en çok")
    a.add_argument("--kayit")
    s = a.parse_args()
    programlar = [p.split("=", 1) for p in s.program]
    klasor = tempfile.mkdtemp(prefix="kmq_celiski_")
    isler = []  # (file, kind, path)
    for dosya in s.dosya:
        metin = open(dosya, encoding="latin-1").read()
        if "ISO-10303-21" not in metin:
            continue
        rnd = random.Random("%s:%d" % (os.path.basename(dosya), s.tohum))
        for n, (tur, t) in enumerate(degisiklikler(metin, rnd, s.adet)):
            yol = os.path.join(klasor, "%s_%s_%d.step" % (os.path.splitext(os.path.basename(dosya))[0], tur, n))
            with open(yol, "w", encoding="latin-1") as f:
                f.write(t)
            isler.append((dosya, tur, yol))
    print("%d değiştirilmiş dosya, %d kaynak" % (len(isler), len(s.dosya)), file=sys.stderr)
    kayit = open(s.kayit, "w") if s.kayit else None
    for ad, program in programlar:
        with cf.ThreadPoolExecutor(s.P) as h:
            ilk = {d: h.submit(calistir, program, d, s.sure) for d in s.dosya}
            ilk = {d: f.result() for d, f in ilk.items()}
            sonuc = [h.submit(calistir, program, yol, s.sure) for _, _, yol in isler]
            sonuc = [f.result() for f in sonuc]
        say = Counter()
        tur_say = defaultdict(Counter)
        sessiz = Counter()
        for (dosya, tur, yol), r in zip(isler, sonuc):
            rc0, c0, _ = ilk[dosya]
            if rc0 != 0:
                continue
            sinif, fark = sinifla(okunus(c0)[0], r)
            say[sinif] += 1
            tur_say[tur][sinif] += 1
            if sinif == "sessiz":
                sessiz[(tur, fark)] += 1
            if kayit:
                kayit.write("%s\t%s\t%s\t%s\t%s\n" % (ad, os.path.basename(yol), sinif, fark,
                                                      (r[2].strip().splitlines() or [""])[-1][:200]))
        print("== %s: %s" % (ad, ", ".join("%s %d" % (k, say[k]) for k in ("ret", "ayni", "notlu", "sessiz", "diger"))))
        for tur in sorted(tur_say):
            print("   %-11s %s" % (tur, ", ".join("%s %d" % (k, v) for k, v in sorted(tur_say[tur].items()))))
        for (tur, fark), n in sorted(sessiz.items()):
            print("   sessiz: %s / %s: %d" % (tur, fark, n))
    if kayit:
        kayit.close()
    print("değiştirilmiş dosyalar: " + klasor, file=sys.stderr)


if __name__ == "__main__":
    main()
