#!/usr/bin/env python3
"""Seeded damage of STEP text, mesh caches, calculation files and option values, run through one or
more builds of the program; every run is sorted by how it ends and counted per kind of input.

  araclar/bozuk_girdi_taramasi.py --program eski=/yol/OrvikMerivo --program yeni=build/OrvikMerivo \
      --fikstur build/tests/fikstur --velk-uret build/kmq_velk_uret [--tur step,ag,velk,secenek] \
      [--bozuk KLASOR] [--sure 60] [-P 4] [--kayit sonuc.tsv]

The same cases (same seed, same bytes) go to every program of one run. Mesh-cache and
calculation-file seeds are written once per run by the last program given (and kmq_velk_uret, built
with `ninja kmq_velk_uret`); the mesher's threads make their bytes differ from run to run, so those
cases compare programs within one run, not across runs.
Option values are the cases of araclar/secenek_taramasi.sh. Each run works in a folder of its
own with a time limit (SIGKILL) and an address-space limit.

Classes: "HATA tek satır" (status 2, stderr ends in one "HATA: " line or a usage line, nothing
unreadable in it), "başarı" (status 0), "çöküş" (signal, status 1, "Beklenmeyen hata"),
"zaman aşımı", "çok satır / okunamaz" (stderr of several lines, English library text, internal
names, "inf"/"nan" or numbers of more than 30 digits; also such numbers in a successful run's output).
"""
import argparse
import ast
import concurrent.futures as cf
import io
import json
import os
import random
import re
import resource
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import warnings
import zipfile

warnings.filterwarnings("ignore", "Duplicate name")

SINIFLAR = ["HATA tek satır", "başarı", "çöküş", "zaman aşımı", "çok satır / okunamaz"]
TURLER = {"step": "STEP metni", "ag": "ağ önbelleği", "velk": "hesap dosyası", "secenek": "seçenek değeri"}
MALZEME = "1.0038+AR"
KOK_DIZIN = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------- STEP text

SAYI = re.compile(r"(?<![#\w.])[-+]?(?:\d+\.\d*|\d+\.?)(?:[Ee][-+]?\d+)?(?![\w#])")
REF = re.compile(r"#(\d+)")
VARLIK = re.compile(r"^(#\d+)\s*=\s*([A-Z_0-9]+)\s*\(", re.M)
ASIRI = ["1.E9", "1000000000.", "-1.E9", "1.000000001E9", "2.E9", "1.E102", "1.E308", "1.E400", "-1.E400",
         "1.E-320", "0.", "-0.", "NaN", "nan", "INF", "-INF", "1.#INF", "123456789012345678901234567890.",
         "1.E-12", "-1."]


class Step:
    def __init__(self, metin):
        self.metin = metin

    def sayi_degistir(self, r, secilen=None, adet=1):
        m = list(SAYI.finditer(self.metin))
        if not m:
            return self.metin
        t = self.metin
        for s in sorted(r.sample(m, min(adet, len(m))), key=lambda x: -x.start()):
            t = t[:s.start()] + (secilen or r.choice(ASIRI)) + t[s.end():]
        return t

    def varlikta_sayi(self, r, tur, deger):
        """A literal of one entity kind (first match after a random start) replaced."""
        ler = [m for m in VARLIK.finditer(self.metin) if m.group(2) == tur]
        if not ler:
            return None
        v = r.choice(ler)
        son = self.metin.find(";", v.end())
        parca = self.metin[v.end():son]
        sayilar = list(SAYI.finditer(parca))
        if not sayilar:
            return None
        s = r.choice(sayilar)
        parca = parca[:s.start()] + deger + parca[s.end():]
        return self.metin[:v.end()] + parca + self.metin[son:]

    def anahtar(self, r):
        ler = list(VARLIK.finditer(self.metin))
        turler = sorted({m.group(2) for m in ler})
        v = r.choice(ler)
        yeni = r.choice(turler + ["CARTESIAN_POINTX", "", "B_SPLINE_CURVE_WITH_KNOTS", "ÇOKGEN"])
        return self.metin[:v.start(2)] + yeni + self.metin[v.end(2):]

    def referans(self, r):
        m = list(REF.finditer(self.metin))
        s = r.choice(m)
        enb = max(int(x.group(1)) for x in m)
        yeni = r.choice([0, 1, enb + 1, enb * 10, 99999999999999, 18446744073709551616, int(s.group(1)) + 1,
                         r.randint(1, enb)])
        return self.metin[:s.start(1)] + str(yeni) + self.metin[s.end(1):]

    def yon(self, r):
        m = [x for x in re.finditer(r"\.[TF]\.", self.metin)]
        t = self.metin
        for s in sorted(r.sample(m, min(len(m), r.choice([1, 3, 20]))), key=lambda x: -x.start()):
            t = t[:s.start()] + (".F." if s.group() == ".T." else ".T.") + t[s.end():]
        return t

    def kes(self, r):
        return self.metin[:r.randint(0, len(self.metin))]

    def satir_sil(self, r):
        ler = list(VARLIK.finditer(self.metin))
        t = self.metin
        for v in sorted(r.sample(ler, min(len(ler), r.choice([1, 1, 5]))), key=lambda x: -x.start()):
            son = t.find(";", v.end())
            t = t[:v.start()] + t[son + 1:]
        return t

    def derin(self, r):
        derinlik = r.choice([200, 5000, 100000, 1000000])
        ler = list(VARLIK.finditer(self.metin))
        v = r.choice(ler)
        return self.metin[:v.end()] + "(" * derinlik + "1." + ")" * derinlik + "," + self.metin[v.end():]

    def cop(self, r):
        b = bytearray(self.metin.encode("latin-1", "replace"))
        for _ in range(r.choice([1, 8, 64])):
            b[r.randrange(len(b))] = r.randrange(256)
        return bytes(b)


def step_durumlari(r, tohumlar, hesap_step):
    """(ad, bytes, komut) cases; komut is "yuzler" or "hesap"."""
    d = []
    for ad, metin in tohumlar:
        s = Step(metin)
        islemler = [("sayi", lambda: s.sayi_degistir(r)), ("sayi5", lambda: s.sayi_degistir(r, adet=5)),
                    ("anahtar", lambda: s.anahtar(r)), ("referans", lambda: s.referans(r)),
                    ("yon", lambda: s.yon(r)), ("kes", lambda: s.kes(r)), ("sil", lambda: s.satir_sil(r)),
                    ("derin", lambda: s.derin(r)), ("cop", lambda: s.cop(r))]
        for _ in range(2 if ad == "kosebent" else 1):
            for isim, f in islemler:
                d.append((f"{ad}:{isim}", f(), "yuzler"))
        for tur, degerler in [("CARTESIAN_POINT", ["1.E9", "1000000000.", "NaN", "INF", "1.E400", "1.E102"]),
                              ("DIRECTION", ["1.E102", "NaN", "0.", "1.E-320"]),
                              ("CIRCLE", ["2.E9", "1.E9", "NaN", "0.", "-5.", "1.E-320"]),
                              ("VECTOR", ["1.E308", "NaN", "0."])]:
            for deg in degerler if ad in hesap_step or ad == "levha_delikli" else []:
                t = s.varlikta_sayi(r, tur, deg)
                if t is not None:
                    d.append((f"{ad}:{tur}={deg}", t, "yuzler"))
                    if ad in hesap_step:
                        d.append((f"{ad}:{tur}={deg}", t, "hesap"))
        for isim, f in [("sayi", lambda: s.sayi_degistir(r)), ("yon", lambda: s.yon(r))]:
            if ad in hesap_step:
                d.append((f"{ad}:{isim}", f(), "hesap"))
    return d


# ---------------------------------------------------------------- NPY / NPZ / ZIP

def npy_oku(b):
    if b[:6] != b"\x93NUMPY":
        raise ValueError("npy değil")
    if b[6] == 1:
        n = struct.unpack("<H", b[8:10])[0]
        bas = 10
    else:
        n = struct.unpack("<I", b[8:12])[0]
        bas = 12
    return ast.literal_eval(b[bas:bas + n].decode("latin-1")), b[bas + n:]


def npy_yaz(baslik, veri):
    s = "{" + ", ".join(f"'{k}': {v!r}" for k, v in baslik.items()) + ", }"
    toplam = 10 + len(s) + 1
    s += " " * ((64 - toplam % 64) % 64) + "\n"
    return b"\x93NUMPY\x01\x00" + struct.pack("<H", len(s)) + s.encode("latin-1") + veri


def zip_oku(b):
    z = zipfile.ZipFile(io.BytesIO(b))
    return [(i.filename, z.read(i.filename), i.compress_type) for i in z.infolist()]


def zip_yaz(uyeler):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for ad, veri, tur in uyeler:
            z.writestr(zipfile.ZipInfo(ad, date_time=(2026, 1, 1, 0, 0, 0)), veri, compress_type=tur)
    return out.getvalue()


def degerler_degistir(b, r, secenekler):
    """Some elements of an npy member replaced (f8 by floats, i8 by integers)."""
    baslik, veri = npy_oku(b)
    tur = baslik["descr"]
    boy = {"<f8": 8, "<i8": 8, "|b1": 1}.get(tur)
    if not boy or len(veri) < boy:
        return None
    v = bytearray(veri)
    n = len(v) // boy
    for _ in range(r.choice([1, 1, 10])):
        i = r.randrange(n)
        x = r.choice(secenekler)
        if tur == "<f8":
            v[i * 8:i * 8 + 8] = struct.pack("<d", float(x))
        elif tur == "<i8":
            n_ = int(x) if x == x and abs(x) != float("inf") else -2**63
            v[i * 8:i * 8 + 8] = struct.pack("<q", max(-2**63, min(2**63 - 1, n_)))
        else:
            v[i] = (int(x) if x == x and abs(x) != float("inf") else 7) & 0xFF
    return npy_yaz(baslik, bytes(v))


def bayt_bozuklari(r, veri, etiket):
    """Six copies with flipped bits and four cut short: (ad, bytes)."""
    d = []
    for i in range(6):
        b = bytearray(veri)
        for _ in range(r.choice([1, 4, 32])):
            b[r.randrange(len(b))] ^= 1 << r.randrange(8)
        d.append((f"{etiket}:bayt{i}", bytes(b)))
    for i in range(4):
        d.append((f"{etiket}:kes{i}", veri[:r.randrange(len(veri))]))
    return d


def npz_durumlari(r, npz, etiket):
    """Damaged copies of an NPZ archive's bytes: (ad, bytes)."""
    d = []
    uyeler = zip_oku(npz)
    adlar = [u[0] for u in uyeler]
    d += bayt_bozuklari(r, npz, etiket)
    for ad in adlar:
        d.append((f"{etiket}:eksik={ad}", zip_yaz([u for u in uyeler if u[0] != ad])))
    d.append((f"{etiket}:cift_uye", zip_yaz(uyeler + [uyeler[0]])))
    d.append((f"{etiket}:yabanci_uye", zip_yaz(uyeler + [("fazla.npy", npy_yaz({"descr": "<f8", "fortran_order": False,
                                                                                  "shape": (1,)}, bytes(8)), 0)])))
    for ad, veri, tur in r.sample(uyeler, min(len(uyeler), 4)):
        baslik, govde = npy_oku(veri)
        sekil = tuple(baslik["shape"])
        for isim, b2 in [("dtype", dict(baslik, descr=r.choice(["<f4", ">f8", "<i4", "|b1", "<U8", "|O", "<c16"]))),
                         ("sekil", dict(baslik, shape=tuple(s + 1 for s in sekil) if sekil else (1,))),
                         ("sekil_sutun", dict(baslik, shape=(sekil[0], sekil[1] + 1) if len(sekil) == 2 else (2, 2))),
                         ("dev", dict(baslik, shape=(10**12,) + sekil[1:] if sekil else (10**12,))),
                         ("asiri_dev", dict(baslik, shape=(2**62, 2**62))),
                         ("fortran", dict(baslik, fortran_order=True))]:
            d.append((f"{etiket}:{ad}:{isim}", zip_yaz([(a, npy_yaz(b2, govde) if a == ad else v, t)
                                                         for a, v, t in uyeler])))
    sayisal = [u for u in uyeler if npy_oku(u[1])[0]["descr"] in ("<f8", "<i8", "|b1") and len(npy_oku(u[1])[1]) >= 8]
    for ad, veri, tur in r.sample(sayisal, min(len(sayisal), 4)):
        for isim, sec in [("nan", [float("nan"), float("inf"), -float("inf")]), ("asiri", [1e300, -1e300, 2**62, -2**62]),
                          ("sinir", [-1, 0, 10**9, 2**31, 99])]:
            yeni = degerler_degistir(veri, r, sec)
            if yeni is not None:
                d.append((f"{etiket}:{ad}:{isim}", zip_yaz([(a, yeni if a == ad else v, t) for a, v, t in uyeler])))
    return d


def metin_uye(deger):
    s = str(deger)
    return npy_yaz({"descr": f"<U{max(1, len(s))}", "fortran_order": False, "shape": ()},
                   s.encode("utf-32-le"))


def ag_durumlari(r, npz):
    d = npz_durumlari(r, npz, "ag")
    uyeler = zip_oku(npz)
    for ad, deg in [("kenar", 5.0), ("kenar", 0.0), ("kenar", -1.0), ("kenar", float("nan")), ("kenar", 1e308),
                    ("hacim", float("nan")), ("hacim", 1.0), ("hacim", 1e308)]:
        y = npy_yaz({"descr": "<f8", "fortran_order": False, "shape": ()}, struct.pack("<d", deg))
        d.append((f"ag:{ad}={deg}", zip_yaz([(a, y if a == ad + ".npy" else v, t) for a, v, t in uyeler])))
    for ad, deg in [("inceltme", '{"99": 1.0}'), ("inceltme", '{"1": -1}'), ("inceltme", "[" * 100000),
                    ("inceltme", '{"1": 1e400}'), ("bicim", "kmq-ag-999"), ("izdusum", "{}"), ("izdusum", "x" * 10),
                    ("geometri", "0" * 20), ("geometri_bicimi", "kmq-geo-0")]:
        d.append((f"ag:{ad}={deg[:16]}", zip_yaz([(a, metin_uye(deg) if a == ad + ".npy" else v, t)
                                                  for a, v, t in uyeler])))
    return d


# ---------------------------------------------------------------- calculation file (.velk)

YAPRAK = ["NaN", "Infinity", "-Infinity", "1e400", "-1e400", "1e-400", "1e308", "-1", "0", "99",
          "9223372036854775807", "9223372036854775808", "123456789012345678901234567890123", "null", "true",
          '""', '"x"', "[]", "{}", "[[[[[[[[[[]]]]]]]]]]"]


def json_yollari(d, yol=()):
    yield yol
    if isinstance(d, dict):
        for k, v in d.items():
            yield from json_yollari(v, yol + (k,))
    elif isinstance(d, list):
        for i, v in enumerate(d[:4]):
            yield from json_yollari(v, yol + (i,))


def json_degistir(belge, yol, ham):
    """The document with the value at yol replaced by the raw JSON text ham (or removed: ham None)."""
    d = json.loads(belge)
    if not yol:
        return ham.encode() if ham is not None else b""
    ust = d
    for k in yol[:-1]:
        ust = ust[k]
    isaret = "@@KMQ_YER@@"
    if ham is None:
        if isinstance(ust, dict):
            del ust[yol[-1]]
        else:
            del ust[yol[-1]]
        return json.dumps(d, ensure_ascii=False).encode()
    ust[yol[-1]] = isaret
    return json.dumps(d, ensure_ascii=False).replace(f'"{isaret}"', ham).encode()


def velk_durumlari(r, velk):
    d = []
    uyeler = zip_oku(velk)
    belge = dict((a, v) for a, v, _ in uyeler)["hesap.json"]
    sonuc = dict((a, v) for a, v, _ in uyeler)["sonuc.npz"]

    def yerine(ad, yeni):
        return zip_yaz([(a, yeni if a == ad else v, t) for a, v, t in uyeler])

    d += bayt_bozuklari(r, velk, "velk")
    d.append(("velk:zip_degil", b"PK\x03\x04" + bytes(100)))
    for ad, _, _ in uyeler:
        d.append((f"velk:eksik={ad}", zip_yaz([u for u in uyeler if u[0] != ad])))
    yollar = list(json_yollari(json.loads(belge)))
    for yol in r.sample(yollar, min(len(yollar), 40)):
        ham = r.choice(YAPRAK + [None])
        d.append((f"velk:json:{'/'.join(map(str, yol))}={ham}", yerine("hesap.json", json_degistir(belge, yol, ham))))
    for ham in ["[" * 100000, "{" + '"a":' * 600 + "1" + "}" * 600, "{", "", "\xff\xfe", "[1,2,3]"]:
        d.append((f"velk:json_tum={ham[:10]!r}", yerine("hesap.json", ham.encode("utf-8", "surrogateescape"))))
    for ad, b in npz_durumlari(r, sonuc, "sonuc.npz"):
        d.append((f"velk:{ad}", yerine("sonuc.npz", b)))
    return d


# ---------------------------------------------------------------- option values

def secenek_durumlari():
    """The cases of araclar/secenek_taramasi.sh: (fixed arguments, option, template, value)."""
    betik = os.path.join(KOK_DIZIN, "araclar", "secenek_taramasi.sh")
    metin = open(betik, encoding="utf-8").read()
    tanim = metin[metin.index("DEGERLER=("):metin.index("\nkosu()")]
    cikti = subprocess.run(["bash", "-c", tanim + '\ndurumlar\nprintf "DEG\\t%s\\n" "${DEGERLER[@]}"'],
                           capture_output=True, text=True, check=True).stdout
    sablonlar, degerler = [], []
    for satir in cikti.splitlines():
        p = satir.split("\t")
        if p[0] == "DEG":
            degerler.append(p[1] if len(p) > 1 else "")
        else:
            sablonlar.append(p)
    return [(s, d) for s in sablonlar for d in degerler]


# ---------------------------------------------------------------- running and classes

UZUN_SAYI = re.compile(r"\d[\d.,]{30,}")
INF_NAN = re.compile(r"(?<![\w])-?(inf|nan|infinity)(?![\w])", re.I)
INGILIZCE = re.compile(r"\b(error|failed|failure|invalid|exception|not a|archive|inconsistent|unexpected|"
                       r"corrupt|header|overflow|bad_alloc|std::|Standard_|what\(\)|unknown|expected|"
                       r"cannot|could not|unable|the|of|is|npy|dtype|descr|shape|CRC)\b", re.I)
IC_AD = re.compile(r"\b[a-z]{2,}_[a-z_]{2,}\b(?!\.(step|stp|npz|velk|json|pdf))")


def okunamaz_mi(satir):
    """What a user cannot read in a message line; echoes of typed values (in quotes, after
    "verilen:") are left out."""
    s = re.sub(r"'[^']*'", "''", satir)
    s = re.sub(r"\(verilen: [^)]*\)", "", s)
    s = re.sub(r"sonlu olmayan sayı var \([^)]*\)", "", s)
    # Keys of a calculation file's document in double quotes are the file's own words; stored
    # arrays ("<ad>" dizisi) are not.
    s = re.sub(r'"[^"]*"(?! dizisi)', '""', s)
    s = re.sub(r"\S+\.(step|stp|npz|velk|json|pdf)\b", "", s)
    neden = []
    if UZUN_SAYI.search(s):
        neden.append("uzun sayı")
    if INF_NAN.search(s):
        neden.append("inf/nan")
    m = INGILIZCE.search(s)
    if m:
        neden.append("İngilizce: " + m.group(0))
    m = IC_AD.search(s)
    if m:
        neden.append("iç ad: " + m.group(0))
    return neden


def sinifla(durum, sure, sinir, cikti, hata):
    satirlar = [s for s in hata.splitlines() if s.strip()]
    son = satirlar[-1] if satirlar else ""
    if sure >= sinir - 0.5 and durum in (-9, 137):
        return "zaman aşımı", son
    if durum < 0 or durum > 128 or durum == 1 or "Beklenmeyen hata" in hata or "Beklenmeyen hata" in cikti:
        return "çöküş", son or f"durum {durum}"
    if durum == 0:
        bul = [s for s in cikti.splitlines() if UZUN_SAYI.search(s) or INF_NAN.search(re.sub(r"'[^']*'", "", s))]
        if bul:
            return "çok satır / okunamaz", "çıktıda: " + bul[0][:200]
        return "başarı", ""
    if durum == 2:
        kullanim = bool(re.match(r"^orvik_merivo( \w+)?: error: ", son))
        if kullanim:
            # The usage line's own words (argparse's) are the program's form; only the numbers count.
            neden = [n for n in okunamaz_mi(son.split(": error: ", 1)[1]) if not n.startswith(("İngilizce", "iç ad"))]
            return ("çok satır / okunamaz", son + " [" + "; ".join(neden) + "]") if neden else ("HATA tek satır", son)
        hatali = [s for s in satirlar if s.startswith("HATA: ")]
        if son.startswith("HATA: ") and len(hatali) == 1 and len(satirlar) == 1:
            neden = okunamaz_mi(son)
            return ("çok satır / okunamaz", son + " [" + "; ".join(neden) + "]") if neden else ("HATA tek satır", son)
        if not satirlar:
            cs = [s for s in cikti.splitlines() if s.strip()]
            if cs and cs[-1].startswith("HATA: "):
                return "HATA tek satır", cs[-1]
        return "çok satır / okunamaz", " | ".join(satirlar[-3:])[:300]
    return "çöküş", f"durum {durum}: {son}"


def sinirla(bellek_kb):
    def f():
        resource.setrlimit(resource.RLIMIT_AS, (bellek_kb * 1024, bellek_kb * 1024))
        os.setsid()
    return f


def dosyalari_yaz(k, dosyalar):
    """A case's files into folder k: bytes or text as they are, "@path" copied from path."""
    for ad, icerik in dosyalar.items():
        yol = os.path.join(k, ad)
        if isinstance(icerik, str) and icerik.startswith("@"):
            shutil.copyfile(icerik[1:], yol)
        else:
            with open(yol, "wb") as f:
                f.write(icerik if isinstance(icerik, bytes) else icerik.encode("latin-1", "replace"))


def calistir(program, durum, kok, sure, bellek_kb):
    no, tur, ad, dosyalar, arg = durum
    k = tempfile.mkdtemp(prefix=f"{no}_", dir=kok)
    dosyalari_yaz(k, dosyalar)
    ortam = dict(os.environ, LOCALAPPDATA=k, OMP_NUM_THREADS="2", KMQ_GUNLUK=os.path.join(k, "gunluk"))
    bas = time.monotonic()
    p = subprocess.run(["timeout", "-s", "KILL", str(sure), program] + arg, cwd=k, env=ortam,
                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, preexec_fn=sinirla(bellek_kb))
    gecen = time.monotonic() - bas
    cikti = p.stdout[-20000:].decode("utf-8", "replace")
    hata = p.stderr[-20000:].decode("utf-8", "replace")
    shutil.rmtree(k, ignore_errors=True)
    sinif, satir = sinifla(p.returncode, gecen, sure, cikti, hata)
    return no, tur, ad, " ".join(arg), p.returncode, round(gecen, 1), sinif, satir


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("--program", action="append", required=True, help="ETİKET=yol (birden çok)")
    a.add_argument("--fikstur", required=True, help="build/tests/fikstur")
    a.add_argument("--velk-uret", required=True, help="build/kmq_velk_uret")
    a.add_argument("--tur", default="step,ag,velk,secenek")
    a.add_argument("--bozuk", default="", help="bozuk STEP parçaları klasörü (olduğu gibi koşulur)")
    a.add_argument("--tohum", type=int, default=60)
    a.add_argument("--sure", type=int, default=60)
    a.add_argument("--bellek-kb", type=int, default=6000000)
    a.add_argument("-P", type=int, default=4)
    a.add_argument("--sec", default="", help="yalnız adı bu düzenli ifadeye uyan durumlar")
    a.add_argument("--kayit", default="", help="her koşunun satırı (TSV) buraya")
    a.add_argument("--say", action="store_true", help="yalnız durumları say")
    a.add_argument("--yaz", default="", help="durumların dosyalarını bu klasöre yaz (koşmadan)")
    o = a.parse_args()
    programlar = [(e, os.path.abspath(y)) for e, y in (p.split("=", 1) for p in o.program)]
    turler = o.tur.split(",")
    r = random.Random(o.tohum)
    kok = tempfile.mkdtemp(prefix="kmq_bozuk_")
    o.velk_uret = os.path.abspath(o.velk_uret)
    try:
        fk = os.path.abspath(o.fikstur)
        kutu = os.path.join(fk, "kutu_200x20x20.step")
        tohum_dizin = os.path.join(kok, "tohum")
        os.mkdir(tohum_dizin)
        durumlar = []

        def ekle(tur, ad, dosyalar, arg):
            durumlar.append((len(durumlar) + 1, tur, ad, dosyalar, arg))

        hesap = ["--malzeme", MALZEME, "--sabit", "1", "--kuvvet", "2:0,0,-100", "--frekans", "0"]
        if "step" in turler:
            tohumlar = [("kosebent", open(os.path.join(KOK_DIZIN, "ornekler", "kosebent.step"), encoding="latin-1").read())]
            for ad in ["kutu_200x20x20", "silindir_r10_h40", "levha_delikli", "iki_blok"]:
                tohumlar.append((ad, open(os.path.join(fk, ad + ".step"), encoding="latin-1").read()))
            for ad in ["yon_asiri", "yigin_tasmasi"]:
                tohumlar.append((ad, open(os.path.join(KOK_DIZIN, "tests", "fixtures", ad + ".step"),
                                          encoding="latin-1").read()))
            for ad, veri, komut in step_durumlari(r, tohumlar, {"kutu_200x20x20", "kosebent"}):
                arg = ["yuzler", "p.step"] if komut == "yuzler" else ["hesap", "p.step"] + hesap + ["--kenar", "8"]
                ekle("step", ad, {"p.step": veri}, arg)
            # The damaged parts kept beside the project, as they are.
            if o.bozuk and os.path.isdir(o.bozuk):
                for ad in sorted(os.listdir(o.bozuk)):
                    if ad.endswith((".step", ".stp")):
                        yol = os.path.join(o.bozuk, ad)
                        ekle("step", f"bozuk:{ad}", {"p.step": "@" + yol}, ["yuzler", "p.step"])
                        ekle("step", f"bozuk:{ad}", {"p.step": "@" + yol},
                             ["hesap", "p.step"] + hesap + ["--kenar", "8"])
        if "ag" in turler:
            ag_tohum = os.path.join(tohum_dizin, "ag.npz")
            shutil.copyfile(kutu, os.path.join(tohum_dizin, "kutu.step"))
            subprocess.run([programlar[-1][1], "hesap", "kutu.step"] + hesap + ["--kenar", "6", "--ag", "ag.npz"],
                           cwd=tohum_dizin, check=True, capture_output=True)
            npz = open(ag_tohum, "rb").read()
            ekle("ag", "ag:saglam", {"p.step": "@" + kutu, "ag.npz": npz},
                 ["hesap", "p.step"] + hesap + ["--kenar", "6", "--ag", "ag.npz"])
            for ad, veri in ag_durumlari(r, npz):
                ekle("ag", ad, {"p.step": "@" + kutu, "ag.npz": veri},
                     ["hesap", "p.step"] + hesap + ["--kenar", "6", "--ag", "ag.npz"])
        if "velk" in turler:
            step = os.path.join(tohum_dizin, "iki_blok_delikli.step")
            shutil.copyfile(os.path.join(fk, "iki_blok_delikli.step"), step)
            velk = os.path.join(tohum_dizin, "iki_blok.velk")
            delik = subprocess.run([o.velk_uret, step, velk], check=True, capture_output=True,
                                   text=True).stdout.strip()
            veri = open(velk, "rb").read()
            arg = ["civata", "M12", "8.8", "--velk", "h.velk", "--delik", delik, "--kume", "2"]
            ekle("velk", "velk:saglam", {"h.velk": veri}, arg)
            for ad, b in velk_durumlari(r, veri):
                ekle("velk", ad, {"h.velk": b}, arg)
        if "secenek" in turler:
            for (sabit, secenek, sablon), deg in secenek_durumlari():
                arg = [("p.step" if x == "STEP" else x) for x in sabit.split()] + secenek.split()
                arg.append(sablon.replace("DEG", deg))
                ekle("secenek", f"{sabit.split()[0]} {secenek} {deg}", {"p.step": "@" + kutu}, arg)
        if o.sec:
            durumlar = [d for d in durumlar if re.search(o.sec, d[2])]
        print(f"{len(durumlar)} durum, {len(programlar)} program", file=sys.stderr)
        if o.yaz:
            for no, tur, ad, dosyalar, arg in durumlar:
                k = os.path.join(o.yaz, str(no))
                os.makedirs(k, exist_ok=True)
                dosyalari_yaz(k, dosyalar)
                with open(os.path.join(k, "komut"), "w", encoding="utf-8") as f:
                    f.write(ad + "\n" + " ".join(arg) + "\n")
            return
        if o.say:
            for tur in turler:
                print(TURLER[tur], sum(1 for d in durumlar if d[1] == tur))
            return

        sonuclar = {}
        kayit = open(o.kayit, "w", encoding="utf-8") if o.kayit else None
        for etiket, yol in programlar:
            pk = os.path.join(kok, etiket)
            os.mkdir(pk)
            with cf.ThreadPoolExecutor(o.P) as h:
                isler = [h.submit(calistir, os.path.abspath(yol), d, pk, o.sure, o.bellek_kb) for d in durumlar]
                for f in cf.as_completed(isler):
                    s = f.result()
                    sonuclar[(etiket, s[0])] = s
                    if kayit:
                        kayit.write(etiket + "\t" + "\t".join(map(str, s)) + "\n")
                        kayit.flush()
        # Counts per kind of input, one block per program.
        genislik = max(len(x) for x in SINIFLAR)
        for etiket, _ in programlar:
            print(f"\n== {etiket}")
            print(f"{'':16}" + "".join(f"{x:>{genislik + 2}}" for x in SINIFLAR) + f"{'toplam':>8}")
            for tur in turler:
                say = [sum(1 for (e, _), s in sonuclar.items() if e == etiket and s[1] == tur and s[6] == x)
                       for x in SINIFLAR]
                print(f"{TURLER[tur]:16}" + "".join(f"{n:>{genislik + 2}}" for n in say) + f"{sum(say):>8}")
        print("\n== kalanlar (son programda HATA tek satır ya da başarı olmayanlar)")
        son = programlar[-1][0]
        for (e, _), s in sorted(sonuclar.items(), key=lambda x: x[0][1]):
            if e == son and s[6] not in ("HATA tek satır", "başarı"):
                print(f"{s[6]}\t{s[1]}\t{s[2]}\t{s[4]}\t{s[5]}s\t{s[7][:240]}")
    finally:
        shutil.rmtree(kok, ignore_errors=True)


if __name__ == "__main__":
    main()
