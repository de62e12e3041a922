// The records of a solid and its faces, and the face numbering.
#include "kmq/ag/cad.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepCheck_ListOfStatus.hxx>
#include <BRepCheck_Wire.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <GeomAbs_SurfaceType.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <exception>
#include <future>
#include <memory>
#include <string>

#include "kmq/ag/cad_ic.h"
#include "kmq/temel/metin.h"

namespace kmq::ag {

using namespace ortak;

const std::array<YuzTuru, 6> YUZ_TURLERI = {{
    {GeomAbs_Plane, "düzlem"},
    {GeomAbs_Cylinder, "silindir"},
    {GeomAbs_Cone, "koni"},
    {GeomAbs_Sphere, "küre"},
    {GeomAbs_Torus, "simit"},
    {GeomAbs_BSplineSurface, "serbest"},
}};

namespace ortak {

double sapma(double kosegen) {
  double b = 0.0002 * kosegen;
  return b > 0.001 ? b : 0.001;
}

double dolanim(const TopoDS_Face& yuz) {
  BRepAdaptor_Surface s(yuz, false);
  double u0, u1, v0, v1;
  BRepTools::UVBounds(yuz, u0, u1, v0, v1);
  double n = 0.0;
  if (s.IsUPeriodic()) n = std::max(n, (u1 - u0) / s.UPeriod());
  if (s.IsVPeriodic()) n = std::max(n, (v1 - v0) / s.VPeriod());
  return n;
}

std::string sinir_kusuru(const TopoDS_Face& yuz) {
  bool acik = false;
  for (TopExp_Explorer t(yuz, TopAbs_WIRE); t.More(); t.Next()) {
    BRepCheck_Wire denetim(TopoDS::Wire(t.Current()));
    denetim.InContext(yuz);
    for (BRepCheck_ListIteratorOfListOfStatus d(denetim.StatusOnShape(yuz)); d.More(); d.Next()) {
      if (d.Value() == BRepCheck_SelfIntersectingWire)
        return "sınırı kendini kesiyor (CAD dosyasında kenarları üst üste binmiş olabilir)";
      acik = acik || d.Value() == BRepCheck_NotClosed;
    }
  }
  if (acik) return "sınırı yüzün üzerinde kapanmıyor (CAD dosyasında kenarları komşu yüzlerinkiyle çelişiyor olabilir)";
  return {};
}

// The volume on a thread of its own while the box and the faces are measured; a failure of the
// volume comes first, then the box's, then the first face's, as one after the other.
Kati kati_olc(int64_t no, const TopoDS_Solid& sekil) {
  const std::string ne = "Katı " + metin::tam(no) + " ölçülemedi";
  std::future<double> hacim = std::async(std::launch::async, [&] {
    return cad_korumali(ne, [&] {
      GProp_GProps g;
      BRepGProp::VolumeProperties(sekil, g);
      return g.Mass();
    });
  });
  Kati k;
  std::exception_ptr hata;
  try {
    cad_korumali(ne, [&] {
      Bnd_Box kutu;
      BRepBndLib::Add(sekil, kutu);
      k.no = no;
      k.sekil = std::make_shared<const TopoDS_Solid>(sekil);
      kutu.Get(k.kutu[0], k.kutu[1], k.kutu[2], k.kutu[3], k.kutu[4], k.kutu[5]);
      TopTools_IndexedMapOfShape harita;
      TopExp::MapShapes(sekil, TopAbs_FACE, harita);
      for (int i = 1; i <= harita.Extent(); ++i) k.yuzler.push_back(yuz_bilgisi(i, TopoDS::Face(harita.FindKey(i))));
    });
  } catch (...) {
    hata = std::current_exception();
  }
  k.hacim = hacim.get();
  if (hata) std::rethrow_exception(hata);
  return k;
}

}  // namespace ortak

double yuzey_sapmasi(const Kati& kati) { return sapma(kati.kosegen()); }

Yuz yuz_bilgisi(int64_t no, const TopoDS_Face& yuz) {
  return cad_korumali("Yüz " + metin::tam(no) + " ölçülemedi", [&] {
    GProp_GProps g;
    BRepGProp::SurfaceProperties(yuz, g);
    gp_Pnt m = g.CentreOfMass();
    BRepAdaptor_Surface s(yuz);
    GeomAbs_SurfaceType tip = s.GetType();
    Yuz y;
    y.no = no;
    y.tur = DIGER_TUR;
    for (const auto& t : YUZ_TURLERI)
      if (t.geomabs == static_cast<int>(tip)) y.tur = t.kelime;
    y.alan = g.Mass();
    y.merkez = {m.X(), m.Y(), m.Z()};
    if (tip == GeomAbs_Plane) {
      gp_Dir d = s.Plane().Axis().Direction();
      if (yuz.Orientation() == TopAbs_REVERSED) d.Reverse();
      y.normal = std::array<double, 3>{d.X(), d.Y(), d.Z()};
    }
    return y;
  });
}

namespace {

// Round-off a measured face area (relative to the box diagonal squared) and a volume (relative to
// the box's) may show.
constexpr double ALAN_GURULTUSU = 1e-9;
constexpr double HACIM_GURULTUSU = 1e-6;

// A measure of a damaged file, short and with a decimal comma ("3e+09", "1,5e+102").
std::string olcu_metni(double x) {
  std::string s = kmq::metin::g(x, 3);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

// Why the measured solid cannot be a part, empty when it can: its box reaching
// STEP_EN_BUYUK_KOORDINAT, a face area not finite or negative, a volume not finite or larger
// than its box (a damaged file can give all of these while every number in it is in range).
std::string olcu_sorunu(const Kati& k) {
  double uzak = 0.0;
  for (double v : k.kutu) uzak = std::isfinite(uzak) && std::isfinite(v) ? std::max(uzak, std::fabs(v)) : INFINITY;
  if (!(uzak < STEP_EN_BUYUK_KOORDINAT))
    return "kutusu olağan dışı büyük (en uzak noktası " + olcu_metni(uzak) + " mm; bir parça ±" +
           olcu_metni(STEP_EN_BUYUK_KOORDINAT) + " mm içinde kalır)";
  const double kosegen = k.kosegen();
  for (const auto& y : k.yuzler)
    if (!std::isfinite(y.alan) || y.alan < -ALAN_GURULTUSU * kosegen * kosegen)
      return "yüz " + metin::tam(y.no) + " alanı olağan dışı (" + olcu_metni(y.alan) + " mm²)";
  const double kutu_hacmi = (k.kutu[3] - k.kutu[0]) * (k.kutu[4] - k.kutu[1]) * (k.kutu[5] - k.kutu[2]);
  if (!(std::fabs(k.hacim) <= (1.0 + HACIM_GURULTUSU) * kutu_hacmi + HACIM_GURULTUSU))
    return "hacmi (" + olcu_metni(k.hacim) + " mm³) kutusuna (" + olcu_metni(kutu_hacmi) + " mm³) sığmıyor";
  return {};
}

}  // namespace

Kati kati_bilgisi(int64_t no, const TopoDS_Solid& sekil) {
  Kati k = kati_olc(no, sekil);
  if (const std::string sorun = olcu_sorunu(k); !sorun.empty())
    throw AgHatasi("Katı " + metin::tam(no) + " ölçülemedi: " + sorun + "; CAD dosyası bozuk olabilir.");
  return k;
}

TopTools_IndexedMapOfShape yuz_haritasi(const Kati& kati) {
  TopTools_IndexedMapOfShape harita;
  TopExp::MapShapes(*kati.sekil, TopAbs_FACE, harita);
  return harita;
}

TopoDS_Face yuz_sekli(const Kati& kati, int64_t no, const TopTools_IndexedMapOfShape* harita) {
  TopTools_IndexedMapOfShape kendi;
  if (!harita) {
    kendi = yuz_haritasi(kati);
    harita = &kendi;
  }
  if (no < 1 || no > harita->Extent())
    throw HareketHatasi("Katı " + metin::tam(kati.no) + "'in " + metin::tam(no) + ". yüzü yok (" +
                        metin::tam(harita->Extent()) + " yüz var).");
  return TopoDS::Face(harita->FindKey(static_cast<int>(no)));
}

}  // namespace kmq::ag
