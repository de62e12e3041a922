#!/usr/bin/env python3
"""Mesh caches edited so that they stay well-formed but describe another mesh than the part's own
(or the same mesh written otherwise), given to one or more builds of the program (`hesap --ag`).

  araclar/ag_celiski_taramasi.py --program eski=/yol/OrvikMerivo --program yeni=build/OrvikMerivo \
      --fikstur build/tests/fikstur [--sure 120] [-P 4] [--tohum 1] [--kayit sonuc.tsv]

Seeds (written once per run by the last program): the bar 200 x 20 x 20 at 6 mm, the plate with a
refined hole at 8 mm, and the archive of the two touching blocks at 10 mm. Edits: a boundary node
moved off its face (the stored volume made the mesh's own), the whole mesh or one solid moved,
nodes, elements, boundary rows or an element's corners renumbered (the same mesh), face tags
swapped, a stored volume, projection report, refinement list, edge or fingerprint edited, arrays
cut short, another part's cache or the assembly's solids swapped.

Classes: "ret" (status 2, "HATA: "), "yeniden" (status 0, meshed again), "kullanildi" (status 0,
the cache used), "diger". An edit is "ayni" (the same mesh: it should be used), "baska" (another
mesh or a claim the mesh does not hold: it must not be used as it stands) or "serbest" (another
sound mesh of the part that claims nothing false: either). The last table counts per program.
"""
import argparse
import concurrent.futures as cf
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
from collections import Counter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bozuk_girdi_taramasi import metin_uye, npy_oku, npy_yaz, zip_oku, zip_yaz  # noqa: E402

MALZEME = "1.0038+AR"
KENARLAR = [(0, 1), (1, 2), (0, 2), (0, 3), (1, 3), (2, 3)]


# ---------------------------------------------------------------- arrays of an archive

class Arsiv:
    def __init__(self, veri):
        self.uyeler = zip_oku(veri)

    def ham(self, ad):
        for a, v, _ in self.uyeler:
            if a == ad + ".npy":
                return v
        raise KeyError(ad)

    def var(self, ad):
        return any(a == ad + ".npy" for a, _, _ in self.uyeler)

    def dizi(self, ad):
        baslik, govde = npy_oku(self.ham(ad))
        bicim = {"<f8": "d", "<i8": "q"}[baslik["descr"]]
        n = len(govde) // 8
        v = list(struct.unpack("<%d%s" % (n, bicim), govde[:8 * n]))
        sekil = baslik["shape"]
        if len(sekil) == 2:
            return [v[i * sekil[1]:(i + 1) * sekil[1]] for i in range(sekil[0])]
        return v if sekil else v[0]

    def metin(self, ad):
        baslik, govde = npy_oku(self.ham(ad))
        return govde.decode("utf-32-le").rstrip("\0")

    def koy(self, ad, deger, tur=None):
        if isinstance(deger, str):
            y = metin_uye(deger)
        else:
            if isinstance(deger, list) and deger and isinstance(deger[0], list):
                sekil, duz = (len(deger), len(deger[0])), [x for s in deger for x in s]
            elif isinstance(deger, list):
                sekil, duz = (len(deger),), deger
            else:
                sekil, duz = (), [deger]
            tur = tur or ("<f8" if any(isinstance(x, float) for x in duz) else "<i8")
            y = npy_yaz({"descr": tur, "fortran_order": False, "shape": sekil},
                        struct.pack("<%d%s" % (len(duz), "d" if tur == "<f8" else "q"), *duz))
        self.uyeler = [(a, y if a == ad + ".npy" else v, t) for a, v, t in self.uyeler]
        return self

    def sil(self, ad):
        self.uyeler = [u for u in self.uyeler if u[0] != ad + ".npy"]
        return self

    def kopya(self):
        b = Arsiv.__new__(Arsiv)
        b.uyeler = list(self.uyeler)
        return b

    def bayt(self):
        return zip_yaz(self.uyeler)


# ---------------------------------------------------------------- TET10 volume (det J is cubic: a degree-3 rule)

_NOKTALAR = [((0.25, 0.25, 0.25), -0.8)] + [
    (p, 0.45) for p in [(1 / 6, 1 / 6, 1 / 6), (0.5, 1 / 6, 1 / 6), (1 / 6, 0.5, 1 / 6), (1 / 6, 1 / 6, 0.5)]]


def eleman_hacmi(X):
    """Volume of a TET10 element of nodes X (10 x 3)."""
    t = 0.0
    dL = [(-1, -1, -1), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
    for (x, y, z), w in _NOKTALAR:
        L = [1 - x - y - z, x, y, z]
        dN = [[(4 * L[i] - 1) * dL[i][k] for k in range(3)] for i in range(4)]
        for a, b in KENARLAR:
            dN.append([4 * (L[b] * dL[a][k] + L[a] * dL[b][k]) for k in range(3)])
        J = [[sum(X[n][r] * dN[n][c] for n in range(10)) for c in range(3)] for r in range(3)]
        det = (J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
               J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]))
        t += w * det / 6.0
    return t


# ---------------------------------------------------------------- edits of one mesh (member prefix o)

def dugum_tasi(a, o, dugumler, yer):
    """Nodes moved (node -> new point) with the stored volume made the mesh's own."""
    D = a.dizi(o + "dugum")
    T = a.dizi(o + "tet10")
    etkilenen = [e for e in T if any(n in dugumler for n in e)]
    once = sum(eleman_hacmi([D[n] for n in e]) for e in etkilenen)
    for n in dugumler:
        D[n] = yer(n, D[n])
    sonra = sum(eleman_hacmi([D[n] for n in e]) for e in etkilenen)
    return a.koy(o + "dugum", D).koy(o + "hacim", a.dizi(o + "hacim") + sonra - once)


def dis_yon(a, o, n):
    """Outward direction at boundary node n: the mean of its triangles' normals."""
    D = a.dizi(o + "dugum")
    t = [0.0, 0.0, 0.0]
    for s in a.dizi(o + "sinir"):
        if n in s[:6]:
            p, q, r = D[s[0]], D[s[1]], D[s[2]]
            u = [q[i] - p[i] for i in range(3)]
            v = [r[i] - p[i] for i in range(3)]
            c = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
            t = [t[i] + c[i] for i in range(3)]
    m = sum(x * x for x in t) ** 0.5 or 1.0
    return [x / m for x in t]


def duzenlemeler(r, a, o, h):
    """(name, kind, archive) edits of the mesh under prefix o (edge h)."""
    d = []
    D = a.dizi(o + "dugum")
    T = a.dizi(o + "tet10")
    S = a.dizi(o + "sinir")
    Y = a.dizi(o + "sinir_yuz")
    sinir_kose = sorted({n for s in S for n in s[:3]})
    sinir_orta = sorted({n for s in S for n in s[3:]})
    sinirda = set(sinir_kose) | set(sinir_orta)
    # A boundary corner or mid-edge node moved out of its face.
    for pay in (0.02, 0.1, 0.5):
        n = r.choice(sinir_kose)
        yon = dis_yon(a, o, n)
        d.append((f"kose_disari_{pay}", "baska",
                  dugum_tasi(a.kopya(), o, {n}, lambda _, p: [p[i] + pay * h * yon[i] for i in range(3)])))
    n = r.choice(sinir_orta)
    yon = dis_yon(a, o, n)
    d.append(("orta_disari_0.1", "baska",
              dugum_tasi(a.kopya(), o, {n}, lambda _, p: [p[i] + 0.1 * h * yon[i] for i in range(3)])))
    # An interior corner moved with its mid-edge nodes kept at the middle: another sound mesh.
    ic = [e for e in T if not any(x in sinirda for x in e)]
    if ic:
        e = r.choice(ic)
        k = e[0]
        komsu = {}
        for f in T:
            for i, (p, q) in enumerate(KENARLAR):
                if k in (f[p], f[q]):
                    komsu[f[4 + i]] = f[q] if f[p] == k else f[p]
        adim = [0.05 * h, -0.03 * h, 0.02 * h]
        yeni_k = [D[k][i] + adim[i] for i in range(3)]

        def yer(n, p, k=k, yeni_k=yeni_k):
            if n == k:
                return yeni_k
            return [(yeni_k[i] + D[komsu[n]][i]) / 2 for i in range(3)]
        d.append(("ic_dugum", "serbest", dugum_tasi(a.kopya(), o, {k} | set(komsu), yer)))
    # The whole mesh moved half a millimetre (its volume is unchanged).
    d.append(("tumu_kaydi_0.5", "baska", a.kopya().koy(o + "dugum", [[p[0] + 0.5, p[1], p[2]] for p in D])))
    # The same mesh written otherwise.
    perm = list(range(len(D)))
    r.shuffle(perm)
    yeni = [None] * len(D)
    for i, p in enumerate(perm):
        yeni[p] = D[i]
    d.append(("dugum_numaralari", "ayni",
              a.kopya().koy(o + "dugum", yeni).koy(o + "tet10", [[perm[n] for n in e] for e in T])
              .koy(o + "sinir", [[perm[n] for n in s] for s in S])))
    sira = list(range(len(T)))
    r.shuffle(sira)
    d.append(("eleman_sirasi", "ayni", a.kopya().koy(o + "tet10", [T[i] for i in sira])))
    # Corners (0 1 2 3) -> (1 2 0 3): an even permutation; the mid-edge columns follow.
    def dondur(e):
        c = [e[1], e[2], e[0], e[3]]
        orta = {frozenset(KENARLAR[i]): e[4 + i] for i in range(6)}
        eski = [1, 2, 0, 3]
        return c + [orta[frozenset((eski[p], eski[q]))] for p, q in KENARLAR]
    d.append(("eleman_koseleri", "ayni", a.kopya().koy(o + "tet10", [dondur(e) for e in T])))
    ss = list(range(len(S)))
    r.shuffle(ss)
    d.append(("sinir_sirasi", "ayni", a.kopya().koy(o + "sinir", [S[i] for i in ss]).koy(o + "sinir_yuz",
                                                                                        [Y[i] for i in ss])))
    # Face tags.
    yuzler = sorted(set(Y))
    if len(yuzler) >= 2:
        p, q = r.sample(yuzler, 2)
        d.append((f"yuz_takas_{p}_{q}", "baska",
                  a.kopya().koy(o + "sinir_yuz", [q if y == p else p if y == q else y for y in Y])))
        i = r.randrange(len(Y))
        d.append(("tek_ucgen_yuzu", "baska",
                  a.kopya().koy(o + "sinir_yuz", [r.choice([y for y in yuzler if y != Y[i]]) if j == i else y
                                                   for j, y in enumerate(Y)])))
        d.append(("yuzler_kaydi", "baska",
                  a.kopya().koy(o + "sinir_yuz", [yuzler[(yuzler.index(y) + 1) % len(yuzler)] for y in Y])))
    # Stored scalars and texts.
    V = a.dizi(o + "hacim")
    for f in (1.000001, 1.001, 1.05):
        d.append((f"hacim_x{f}", "baska", a.kopya().koy(o + "hacim", V * f)))
    for k in (2.0 * h, 0.5 * h, h * (1 + 1e-6)):
        d.append((f"kenar={k:g}", "baska", a.kopya().koy(o + "kenar", float(k))))
    iz = a.metin(o + "izdusum")
    rapor = json.loads(iz) if iz.strip() else {}
    if rapor:
        for anahtar, deger in [("kose", rapor.get("kose", 0) * 10 + 7), ("kenar_ortasi", rapor.get("kenar_ortasi", 0) + 1000),
                               ("cad_kenarina", rapor.get("cad_kenarina", 0) + 500), ("atlanan", 9),
                               ("geri_alinan", 3), ("geri_alinan", -1), ("en_buyuk_kose_mm", 7.5)]:
            y = dict(rapor)
            y[anahtar] = deger
            # A stored distance is replaced by the measured one: another claim, not another mesh.
            tur = "serbest" if anahtar.startswith("en_buyuk") else "baska"
            d.append((f"izdusum_{anahtar}={deger}", tur, a.kopya().koy(o + "izdusum", json.dumps(y))))
        d.append(("izdusum_bos", "baska", a.kopya().koy(o + "izdusum", "{}")))
    inc = json.loads(a.metin(o + "inceltme")) if a.var(o + "inceltme") else {}
    if inc:
        d.append(("inceltme_bos", "baska", a.kopya().koy(o + "inceltme", "{}")))
        y = {k: v * 2 for k, v in inc.items()}
        d.append(("inceltme_x2", "baska", a.kopya().koy(o + "inceltme", json.dumps(y))))
    y = dict(inc)
    y[str(r.choice(yuzler))] = 0.3 * h
    d.append(("inceltme_ek_yuz", "baska", a.kopya().koy(o + "inceltme", json.dumps(y))))
    if a.var(o + "geometri"):
        d.append(("geometri_yok", "ayni", a.kopya().sil(o + "geometri").sil(o + "geometri_bicimi")))
        d.append(("geometri_baska", "baska", a.kopya().koy(o + "geometri", "0123456789abcdef0123")))
        d.append(("geometri_bicimi_baska", "ayni", a.kopya().koy(o + "geometri_bicimi", "kmq-geo-0")))
    # Arrays cut short.
    d.append(("tet10_kisa", "baska", a.kopya().koy(o + "tet10", T[:-10])))
    d.append(("dugum_kisa", "baska", a.kopya().koy(o + "dugum", D[:-5])))
    d.append(("sinir_kisa", "baska", a.kopya().koy(o + "sinir", S[:-4]).koy(o + "sinir_yuz", Y[:-4])))
    return d


# ---------------------------------------------------------------- runs

def calistir(program, is_, kok, sure):
    no, tohum, ad, tur, veri, dosya, arg, ag_ad = is_
    k = os.path.join(kok, str(no))
    os.makedirs(k)
    shutil.copyfile(dosya, os.path.join(k, "p.step"))
    with open(os.path.join(k, ag_ad), "wb") as f:
        f.write(veri)
    try:
        p = subprocess.run([program] + arg, cwd=k, capture_output=True, text=True, timeout=sure,
                           env=dict(os.environ, OMP_NUM_THREADS="2", KMQ_AG_ONBELLEGI=k))
        cikti, hata, rc = p.stdout, p.stderr, p.returncode
    except subprocess.TimeoutExpired:
        return no, "diger", "zaman aşımı"
    finally:
        shutil.rmtree(k, ignore_errors=True)
    if rc == 2 and "HATA: " in hata:
        return no, "ret", hata.strip().splitlines()[-1][:200]
    if rc == 0 and "Ağ kuruluyor" in cikti:
        return no, "yeniden", next((s for s in cikti.splitlines() if "ayarlarla" in s), "")[:200]
    if rc == 0 and "Ağ dosyadan okunuyor" in cikti:
        return no, "kullanildi", next((s for s in cikti.splitlines() if s.startswith("En büyük")), "")[:200]
    return no, "diger", f"durum {rc}: {(hata or cikti).strip()[-200:]}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", action="append", required=True)
    ap.add_argument("--fikstur", required=True)
    ap.add_argument("--sure", type=float, default=120)
    ap.add_argument("-P", type=int, default=4)
    ap.add_argument("--tohum", type=int, default=1)
    ap.add_argument("--kayit")
    o = ap.parse_args()
    programlar = [p.split("=", 1) for p in o.program]
    r = random.Random(o.tohum)
    fk = o.fikstur
    tohumlar = [
        ("cubuk", os.path.join(fk, "kutu_200x20x20.step"), ["--sabit", "1", "--kuvvet", "2:0,0,-100", "--kenar", "6"], 6.0),
        ("levha", os.path.join(fk, "levha_delikli.step"), ["--sabit", "1", "--kuvvet", "2:100,0,0", "--kenar", "8"], 8.0),
        ("montaj", os.path.join(fk, "iki_blok.step"),
         ["--montaj", "--sabit", "1.5", "--kuvvet", "2.6:0,0,-100", "--kenar", "10"], 10.0),
    ]
    ortak = ["--malzeme", MALZEME, "--frekans", "0"]
    kok = tempfile.mkdtemp(prefix="kmq_ag_celiski_")
    try:
        isler = []
        asil = {}
        for ad, dosya, arg, h in tohumlar:
            t = os.path.join(kok, "tohum_" + ad)
            os.makedirs(t)
            shutil.copyfile(dosya, os.path.join(t, "p.step"))
            subprocess.run([programlar[-1][1], "hesap", "p.step"] + ortak + arg + ["--ag", "ag.npz"], cwd=t,
                           check=True, capture_output=True)
            asil[ad] = open(os.path.join(t, "ag.npz"), "rb").read()
        for ad, dosya, arg, h in tohumlar:
            a = Arsiv(asil[ad])
            komut = ["hesap", "p.step"] + ortak + arg + ["--ag", "ag.npz"]
            d = [("saglam", "ayni", a)]
            if ad == "montaj":
                for kati in ("k1_", "k2_"):
                    d += [(kati + n, t, b) for n, t, b in duzenlemeler(r, a, kati, h)]
                # The solids swapped, the second moved 2 mm along y.
                b = a.kopya()
                for u in ["dugum", "tet10", "sinir", "sinir_yuz", "kenar", "hacim", "izdusum", "inceltme"]:
                    if a.var("k1_" + u):
                        b = b.kopya()
                        b.uyeler = [(x, a.ham("k2_" + u) if x == "k1_" + u + ".npy" else
                                     a.ham("k1_" + u) if x == "k2_" + u + ".npy" else v, tt) for x, v, tt in b.uyeler]
                d.append(("katilar_takas", "baska", b))
                D = a.dizi("k2_dugum")
                d.append(("k2_kaydi_2", "baska", a.kopya().koy("k2_dugum", [[p[0], p[1] + 2.0, p[2]] for p in D])))
                if a.var("k2_kaynak"):
                    d.append(("k2_kaynak=1", "baska", a.kopya().koy("k2_kaynak", 1)))
            else:
                d += duzenlemeler(r, a, "", h)
                baska = "levha" if ad == "cubuk" else "cubuk"
                d.append(("baska_parcanin_agi", "baska", Arsiv(asil[baska])))
            for n, t, b in d:
                isler.append((len(isler) + 1, ad, n, t, b.bayt(), dosya, komut, "ag.npz"))
        print(f"{len(isler)} durum, {len(programlar)} program", file=sys.stderr)
        kayit = open(o.kayit, "w", encoding="utf-8") if o.kayit else None
        tablo = {}
        for etiket, yol in programlar:
            pk = os.path.join(kok, etiket)
            os.makedirs(pk)
            with cf.ThreadPoolExecutor(o.P) as h:
                for no, sinif, ayrinti in h.map(lambda i: calistir(os.path.abspath(yol), i, pk, o.sure), isler):
                    is_ = isler[no - 1]
                    tablo[(etiket, no)] = sinif
                    if kayit:
                        kayit.write(f"{etiket}\t{is_[1]}\t{is_[2]}\t{is_[3]}\t{sinif}\t{ayrinti}\n")
                        kayit.flush()
        for etiket, _ in programlar:
            print(f"\n== {etiket}")
            for tur in ("baska", "ayni", "serbest"):
                say = Counter(tablo[(etiket, i[0])] for i in isler if i[3] == tur)
                print(f"  {tur:8}" + "".join(f"  {s} {say.get(s, 0)}" for s in ("ret", "yeniden", "kullanildi", "diger")))
            print("  başka ağ olduğu gibi kullanılan:")
            for i in isler:
                if i[3] == "baska" and tablo[(etiket, i[0])] == "kullanildi":
                    print(f"    {i[1]}: {i[2]}")
            for i in isler:
                if i[3] == "ayni" and tablo[(etiket, i[0])] != "kullanildi":
                    print(f"    aynı ağ kullanılmadı: {i[1]}: {i[2]} ({tablo[(etiket, i[0])]})")
    finally:
        shutil.rmtree(kok, ignore_errors=True)


if __name__ == "__main__":
    main()
