// STEP reading in a timed child process, and the holder that keeps the last reading.
#include "kmq/ag/cad.h"

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepData_StepModel.hxx>
#include <StepRepr_HArray1OfRepresentationItem.hxx>
#include <StepRepr_MappedItem.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_ProductDefinitionShape.hxx>
#include <StepRepr_PropertyDefinition.hxx>
#include <StepRepr_Representation.hxx>
#include <StepRepr_RepresentationMap.hxx>
#include <StepRepr_RepresentationRelationshipWithTransformation.hxx>
#include <StepRepr_ShapeRepresentationRelationship.hxx>
#include <StepShape_BrepWithVoids.hxx>
#include <StepShape_ClosedShell.hxx>
#include <StepShape_ConnectedFaceSet.hxx>
#include <StepShape_Face.hxx>
#include <StepShape_FaceSurface.hxx>
#include <StepShape_FacetedBrep.hxx>
#include <StepShape_HArray1OfFace.hxx>
#include <StepShape_HArray1OfOrientedClosedShell.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <StepShape_OrientedClosedShell.hxx>
#include <StepShape_ShapeDefinitionRepresentation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_TShape.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "kmq/ag/ag_arizasi.h"
#include "kmq/ag/cad_ic.h"
#include "kmq/ag/cocuk_yaniti_ic.h"
#include "kmq/ag/step_metni_ic.h"
#include "kmq/temel/dosya.h"
#include "kmq/temel/gunluk.h"
#include "kmq/temel/metin.h"
#include "kmq/temel/surec.h"

namespace kmq::ag {

namespace fs = std::filesystem;
using namespace ortak;

namespace {

std::mutex step_kilidi;  // the STEP reader keeps global state

// What step_oku read last, while an OkumaTutucu lives.
struct SonOkunan {
  std::mutex kilit;
  int tutucu = 0;
  std::optional<std::pair<std::string, std::vector<Kati>>> son;  // the file's bytes, its solids
};
SonOkunan& son_okunan() {
  static SonOkunan s;
  return s;
}

// The shape with each of the solids the kernel made of the file's solid records (`kayitli`, keyed
// without their placement) with its faces in the order the file lists them (`dosya_no`, by the
// face's own shape), and each of `acik` among them (what the kernel made of a solid that does
// not close: a shell, or shells and faces apart) put into a solid of its own in its place, its
// shells and its faces outside them (as one more shell).
TopoDS_Shape katiya_koy(const TopoDS_Shape& s, const TopTools_MapOfShape& kayitli, const TopTools_MapOfShape& acik,
                        const std::unordered_map<const TopoDS_TShape*, int64_t>& dosya_no) {
  const TopoDS_Shape anahtar = s.Located(TopLoc_Location());
  if (kayitli.Contains(anahtar)) {
    const TopoDS_Shape sirali = kaynak_sirasinda(s, [&](const TopoDS_Shape& y) -> std::optional<int64_t> {
      const auto f = dosya_no.find(y.TShape().get());
      if (f == dosya_no.end()) return std::nullopt;
      return f->second;
    });
    if (!acik.Contains(anahtar)) return sirali;
    BRep_Builder b;
    TopoDS_Solid kati;
    b.MakeSolid(kati);
    TopTools_MapOfShape kabukta;
    for (TopExp_Explorer k(sirali, TopAbs_SHELL); k.More(); k.Next()) {
      b.Add(kati, k.Current());
      for (TopExp_Explorer f(k.Current(), TopAbs_FACE); f.More(); f.Next()) kabukta.Add(f.Current());
    }
    TopoDS_Shell kalan;
    b.MakeShell(kalan);
    bool var = false;
    for (TopExp_Explorer f(sirali, TopAbs_FACE); f.More(); f.Next())
      if (!kabukta.Contains(f.Current())) b.Add(kalan, f.Current()), var = true;
    if (var) b.Add(kati, kalan);
    return kati;
  }
  if (s.ShapeType() != TopAbs_COMPOUND) return s;
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (TopoDS_Iterator i(s); i.More(); i.Next()) b.Add(c, katiya_koy(i.Value(), kayitli, acik, dosya_no));
  return c;
}

// A face's sense flag in the file, and which shell of its solid lists it (the outer one 1).
struct DosyaYonu {
  bool ayni = true;
  int kabuk = 0;
};

// The number (from 1) of each face of a solid record in the file's order (its outer shell's
// faces, then its voids'), keyed by what the kernel made of the face, and into `yon` its sense
// flag; returns how many faces the record lists (each once).
int64_t yuz_numaralari(const Handle(StepShape_ManifoldSolidBrep) & k, const Handle(Transfer_TransientProcess) & tp,
                       std::unordered_map<const TopoDS_TShape*, int64_t>& dosya_no,
                       std::unordered_map<const TopoDS_TShape*, DosyaYonu>& yon) {
  int64_t n = 0;
  int kabuk_no = 0;
  std::unordered_set<const Standard_Transient*> ayri;
  auto kabuk = [&](const Handle(StepShape_ConnectedFaceSet) & c) {
    ++kabuk_no;
    if (c.IsNull() || c->CfsFaces().IsNull()) return;
    for (int i = 1; i <= c->NbCfsFaces(); ++i) {
      ++n;
      const Handle(StepShape_Face) y = c->CfsFacesValue(i);
      if (y.IsNull()) continue;
      ayri.insert(y.get());
      const TopoDS_Shape s = TransferBRep::ShapeResult(tp, y);
      if (s.IsNull()) continue;
      const Handle(StepShape_FaceSurface) yuzey = Handle(StepShape_FaceSurface)::DownCast(y);
      for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next()) {
        dosya_no.emplace(f.Current().TShape().get(), n);
        if (!yuzey.IsNull())
          yon.emplace(f.Current().TShape().get(), DosyaYonu{yuzey->SameSense() == Standard_True, kabuk_no});
      }
    }
  };
  kabuk(k->Outer());
  if (const auto v = Handle(StepShape_BrepWithVoids)::DownCast(k); !v.IsNull() && !v->Voids().IsNull())
    for (int i = 1; i <= v->NbVoids(); ++i)
      if (!v->VoidsValue(i).IsNull()) kabuk(v->VoidsValue(i)->ClosedShellElement());
  return static_cast<int64_t>(ayri.size());
}

// Whether each face of the shape has a number of the file's, none shared.
bool tek_tek(const TopoDS_Shape& s, const std::unordered_map<const TopoDS_TShape*, int64_t>& dosya_no) {
  TopTools_IndexedMapOfShape h;
  TopExp::MapShapes(s, TopAbs_FACE, h);
  std::unordered_set<int64_t> gorulen;
  for (int i = 1; i <= h.Extent(); ++i) {
    const auto f = dosya_no.find(h(i).TShape().get());
    if (f == dosya_no.end() || !gorulen.insert(f->second).second) return false;
  }
  return true;
}

// A solid record of the file and the number of times its product structure places it.
struct DosyaKatisi {
  Handle(StepShape_ManifoldSolidBrep) kayit;
  int64_t yerlesim = 0;
};

// The solid records of the file in their order, each with its placements: a product occurs once
// at the top and once for each occurrence of an assembly that uses it; its representations, and
// those related to them without a placement, hold its solids; a mapped item places its
// representation once more for each placement of the one holding it. A solid outside every
// product placed counts none (it is not checked).
std::vector<DosyaKatisi> dosyadaki_katilar(const Handle(Interface_InterfaceModel) & model) {
  using Ptr = const Standard_Transient*;
  std::vector<DosyaKatisi> katilar;
  std::vector<Handle(StepBasic_ProductDefinition)> urunler;
  std::vector<Handle(StepRepr_Representation)> temsiller;
  std::unordered_map<Ptr, std::vector<Handle(StepRepr_Representation)>> urun_temsili, yakin;
  std::unordered_map<Ptr, std::vector<Ptr>> ustler, esleyenler;  // uses of a product; holders of a mapped item
  for (int i = 1; i <= model->NbEntities(); ++i) {
    const Handle(Standard_Transient) e = model->Value(i);
    if (e.IsNull()) continue;
    if (const auto u = Handle(StepBasic_ProductDefinition)::DownCast(e)) urunler.push_back(u);
    if (const auto t = Handle(StepShape_ShapeDefinitionRepresentation)::DownCast(e)) {
      const Handle(StepRepr_PropertyDefinition) p = t->Definition().PropertyDefinition();
      const Handle(StepBasic_ProductDefinition) u =
          p.IsNull() ? Handle(StepBasic_ProductDefinition)() : p->Definition().ProductDefinition();
      if (!u.IsNull() && !t->UsedRepresentation().IsNull()) urun_temsili[u.get()].push_back(t->UsedRepresentation());
    }
    if (const auto k = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(e))
      if (!k->RelatingProductDefinition().IsNull() && !k->RelatedProductDefinition().IsNull())
        ustler[k->RelatedProductDefinition().get()].push_back(k->RelatingProductDefinition().get());
    if (const auto r = Handle(StepRepr_ShapeRepresentationRelationship)::DownCast(e))
      if (!r->IsKind(STANDARD_TYPE(StepRepr_RepresentationRelationshipWithTransformation)) && !r->Rep1().IsNull() &&
          !r->Rep2().IsNull()) {
        yakin[r->Rep1().get()].push_back(r->Rep2());
        yakin[r->Rep2().get()].push_back(r->Rep1());
      }
    if (const auto t = Handle(StepRepr_Representation)::DownCast(e); !t.IsNull() && !t->Items().IsNull()) {
      temsiller.push_back(t);
      for (int j = 1; j <= t->Items()->Length(); ++j)
        if (const auto m = Handle(StepRepr_MappedItem)::DownCast(t->Items()->Value(j)))
          if (!m->MappingSource().IsNull() && !m->MappingSource()->MappedRepresentation().IsNull())
            esleyenler[m->MappingSource()->MappedRepresentation().get()].push_back(t.get());
    }
  }
  // Counted depth first; a use that reaches itself counts none.
  std::unordered_map<Ptr, int64_t> urun_sayisi, temsil_sayisi, dogrudan;
  std::unordered_set<Ptr> yolda;
  std::function<int64_t(Ptr)> urun_kez = [&](Ptr u) -> int64_t {
    if (const auto f = urun_sayisi.find(u); f != urun_sayisi.end()) return f->second;
    if (!yolda.insert(u).second) return 0;
    int64_t n = 0;
    if (const auto f = ustler.find(u); f == ustler.end())
      n = 1;
    else
      for (Ptr ust : f->second) n += urun_kez(ust);
    yolda.erase(u);
    return urun_sayisi[u] = n;
  };
  for (const auto& u : urunler) {
    const auto f = urun_temsili.find(u.get());
    if (f == urun_temsili.end()) continue;
    const int64_t n = urun_kez(u.get());
    std::vector<Handle(StepRepr_Representation)> sira = f->second;
    std::unordered_set<Ptr> gorulen;
    for (size_t i = 0; i < sira.size(); ++i) {
      if (!gorulen.insert(sira[i].get()).second) continue;
      dogrudan[sira[i].get()] += n;
      if (const auto y = yakin.find(sira[i].get()); y != yakin.end())
        sira.insert(sira.end(), y->second.begin(), y->second.end());
    }
  }
  std::function<int64_t(Ptr)> temsil_kez = [&](Ptr t) -> int64_t {
    if (const auto f = temsil_sayisi.find(t); f != temsil_sayisi.end()) return f->second;
    if (!yolda.insert(t).second) return 0;
    int64_t n = dogrudan.count(t) ? dogrudan[t] : 0;
    if (const auto f = esleyenler.find(t); f != esleyenler.end())
      for (Ptr ust : f->second) n += temsil_kez(ust);
    yolda.erase(t);
    return temsil_sayisi[t] = n;
  };
  std::unordered_map<Ptr, size_t> sirasi;
  for (int i = 1; i <= model->NbEntities(); ++i)
    if (const auto k = Handle(StepShape_ManifoldSolidBrep)::DownCast(model->Value(i))) {
      sirasi.emplace(k.get(), katilar.size());
      katilar.push_back({k, 0});
    }
  for (const auto& t : temsiller) {
    const int64_t n = temsil_kez(t.get());
    for (int j = 1; j <= t->Items()->Length(); ++j)
      if (const auto f = sirasi.find(t->Items()->Value(j).get()); f != sirasi.end()) katilar[f->second].yerlesim += n;
  }
  return katilar;
}

// The STEP keyword of a solid record.
const char* kati_turu(const Handle(StepShape_ManifoldSolidBrep) & k) {
  if (k->IsKind(STANDARD_TYPE(StepShape_BrepWithVoids))) return "BREP_WITH_VOIDS";
  if (k->IsKind(STANDARD_TYPE(StepShape_FacetedBrep))) return "FACETED_BREP";
  return "MANIFOLD_SOLID_BREP";
}

// The file's numbers of the faces of a solid read (h) whose sense the reader turned against the
// file's flag, to agree with the faces around them: of each shell, the faces whose sense differs
// from its flag, or the others where those are more (a shell stated inside out, or a closed
// surface whose flag reads reversed, is turned as a whole, which moves no face against another).
std::vector<int64_t> ters_yazilanlar(const TopTools_IndexedMapOfShape& h,
                                     const std::unordered_map<const TopoDS_TShape*, int64_t>& dosya_no,
                                     const std::unordered_map<const TopoDS_TShape*, DosyaYonu>& yon) {
  std::map<int, std::pair<std::vector<int64_t>, std::vector<int64_t>>> kabuklar;  // (turned, kept)
  for (int i = 1; i <= h.Extent(); ++i) {
    const auto y = yon.find(h(i).TShape().get());
    if (y == yon.end()) continue;
    auto& [ters, duz] = kabuklar[y->second.kabuk];
    ((h(i).Orientation() == TopAbs_FORWARD) == y->second.ayni ? duz : ters).push_back(dosya_no.at(h(i).TShape().get()));
  }
  std::vector<int64_t> sonuc;
  for (const auto& [kabuk, k] : kabuklar) {
    const std::vector<int64_t>& az = k.first.size() > k.second.size() ? k.second : k.first;
    sonuc.insert(sonuc.end(), az.begin(), az.end());
  }
  std::sort(sonuc.begin(), sonuc.end());
  return sonuc;
}

// The shape read, with every shell that the file gives as a solid's boundary and the kernel
// handed back alone (it did not close) put into a solid of its own in its place (each placement
// of it): that solid is then mended or refused, never dropped with the others renumbered. The
// solids the file places are counted from its records against those read; `eksik` receives why
// they differ, naming the solid (and the reference to nothing in it or in its placement, of
// `kopuk_metinde`), empty when they agree. yuz_nolari receives, for each solid of the shape
// handed back, its number of faces and the file's number of each, or 0 faces where the file's
// numbers do not fit its faces; cevrilen, the same way, the file's numbers of the faces that the
// reader turned against their sense flag (see ters_yazilanlar).
TopoDS_Shape katilariyla(STEPControl_Reader& okuyucu, const std::vector<KopukBasvuru>& kopuk_metinde,
                         std::string& eksik, std::vector<int64_t>& yuz_nolari, std::vector<int64_t>& cevrilen) {
  const TopoDS_Shape sekil = okuyucu.OneShape();
  const Handle(XSControl_TransferReader) aktarim = okuyucu.WS()->TransferReader();
  const Handle(Interface_InterfaceModel) model = okuyucu.WS()->Model();
  if (aktarim.IsNull() || aktarim->TransientProcess().IsNull() || model.IsNull()) return sekil;
  const Handle(StepData_StepModel) step = Handle(StepData_StepModel)::DownCast(model);
  // A reference to nothing, as the text tells, that the kernel's reading of the file holds after all
  // is none.
  std::vector<KopukBasvuru> kopuk;
  if (!kopuk_metinde.empty() && !step.IsNull()) {
    std::unordered_set<int64_t> var;
    for (int i = 1; i <= model->NbEntities(); ++i) var.insert(step->IdentLabel(model->Value(i)));
    for (const KopukBasvuru& k : kopuk_metinde)
      if (!var.count(static_cast<int64_t>(k.olmayan))) kopuk.push_back(k);
  }
  // A placement that names nothing; a solid (and a placement reaching nothing but through a
  // solid) is named below by its number.
  for (const KopukBasvuru& b : kopuk)
    if (!kati_kaydi(b.tur) && std::none_of(kopuk.begin(), kopuk.end(), [&](const KopukBasvuru& k) {
          return kati_kaydi(k.tur) && k.kayit == b.kayit && k.olmayan == b.olmayan;
        })) {
      eksik = "katıların yerleşimi okunamıyor: #" + metin::tam(static_cast<int64_t>(b.kok)) + " " + b.tur +
              " içinde #" + metin::tam(static_cast<int64_t>(b.kayit)) + " varlığı dosyada olmayan #" +
              metin::tam(static_cast<int64_t>(b.olmayan)) + " varlığına başvuruyor";
      return sekil;
    }
  const std::vector<DosyaKatisi> dosya = dosyadaki_katilar(model);
  std::vector<TopoDS_Shape> okunan(dosya.size());
  TopTools_MapOfShape kayitli, acik;
  std::unordered_map<const TopoDS_TShape*, int64_t> dosya_no;
  std::unordered_map<const TopoDS_TShape*, DosyaYonu> yon;
  for (size_t i = 0; i < dosya.size(); ++i) {
    const TopoDS_Shape s = TransferBRep::ShapeResult(aktarim->TransientProcess(), dosya[i].kayit);
    okunan[i] = s;
    if (s.IsNull()) continue;
    // The file's order is kept where the faces read are the faces the file lists, each one of
    // them: where the kernel split a face, made one anew or left one out, its own order stays (as
    // the numbering has always been).
    std::unordered_map<const TopoDS_TShape*, int64_t> bunun;
    const int64_t listelenen = yuz_numaralari(dosya[i].kayit, aktarim->TransientProcess(), bunun, yon);
    TopTools_IndexedMapOfShape yuzleri;
    TopExp::MapShapes(s, TopAbs_FACE, yuzleri);
    if (yuzleri.Extent() == listelenen && tek_tek(s, bunun)) {
      kayitli.Add(s.Located(TopLoc_Location()));
      dosya_no.insert(bunun.begin(), bunun.end());
    }
    if (s.ShapeType() != TopAbs_SOLID && TopExp_Explorer(s, TopAbs_FACE).More()) {
      kayitli.Add(s.Located(TopLoc_Location()));
      acik.Add(s.Located(TopLoc_Location()));
    }
  }
  // The numbers the solids read take, in the order the reading collects them.
  std::unordered_map<const TopoDS_TShape*, std::vector<int64_t>> yerler;
  int64_t okunan_sayi = 0;
  std::function<void(const TopoDS_Shape&)> gez = [&](const TopoDS_Shape& s) {
    if (s.IsNull()) return;
    if (s.ShapeType() == TopAbs_SOLID || acik.Contains(s.Located(TopLoc_Location()))) {
      yerler[s.TShape().get()].push_back(++okunan_sayi);
    } else if (s.ShapeType() == TopAbs_COMPOUND || s.ShapeType() == TopAbs_COMPSOLID) {
      for (TopoDS_Iterator i(s); i.More(); i.Next()) gez(i.Value());
    }
  };
  gez(sekil);
  // Where the solids read follow the file's records, each placement after the other, a solid
  // is named by the number it takes when the file is whole.
  std::vector<int64_t> sirayla;
  int64_t toplam = 0;
  for (size_t i = 0; i < dosya.size(); ++i) {
    if (dosya[i].yerlesim <= 0 || okunan[i].IsNull()) continue;
    const auto f = yerler.find(okunan[i].TShape().get());
    if (f != yerler.end()) sirayla.insert(sirayla.end(), f->second.begin(), f->second.end());
  }
  bool sirali = static_cast<int64_t>(sirayla.size()) == okunan_sayi;
  for (size_t i = 0; i < sirayla.size(); ++i) sirali = sirali && sirayla[i] == static_cast<int64_t>(i) + 1;
  for (const DosyaKatisi& d : dosya) toplam += std::max<int64_t>(d.yerlesim, 0);
  int64_t no = 1;
  for (size_t i = 0; i < dosya.size() && eksik.empty(); no += std::max<int64_t>(dosya[i].yerlesim, 0), ++i) {
    if (dosya[i].yerlesim <= 0) continue;
    const int64_t kimlik = step.IsNull() ? 0 : step->IdentLabel(dosya[i].kayit);
    const std::string kayit = "#" + metin::tam(kimlik) + " " + kati_turu(dosya[i].kayit);
    const std::string ad = sirali ? "Katı " + metin::tam(no) + " (" + kayit + ")" : kayit + " katısı";
    for (const KopukBasvuru& k : kopuk)
      if (kimlik > 0 && k.kok == static_cast<uint64_t>(kimlik)) {
        eksik = ad + ": #" + metin::tam(static_cast<int64_t>(k.kayit)) + " varlığı dosyada olmayan #" +
                metin::tam(static_cast<int64_t>(k.olmayan)) + " varlığına başvuruyor";
        break;
      }
    if (!eksik.empty()) break;
    const auto f = okunan[i].IsNull() ? yerler.end() : yerler.find(okunan[i].TShape().get());
    const int64_t bulunan = f == yerler.end() ? 0 : static_cast<int64_t>(f->second.size());
    if (bulunan == 0)
      eksik = "dosyadaki " + metin::tam(toplam) + " katıdan " + ad + " okunamadı (CAD çekirdeği onu aktarmadı)";
    else if (bulunan < dosya[i].yerlesim)
      eksik = ad + " dosyada " + metin::tam(dosya[i].yerlesim) + " kez yerleştirilmiş, " + metin::tam(bulunan) +
              " yerleşimi okundu";
  }
  if (sekil.IsNull() || kayitli.IsEmpty()) return sekil;
  const TopoDS_Shape sonuc = katiya_koy(sekil, kayitli, acik, dosya_no);
  for (TopExp_Explorer e(sonuc, TopAbs_SOLID); e.More(); e.Next()) {
    TopTools_IndexedMapOfShape h;
    TopExp::MapShapes(e.Current(), TopAbs_FACE, h);
    if (!tek_tek(e.Current(), dosya_no)) {
      yuz_nolari.push_back(0);
      cevrilen.push_back(0);
      continue;
    }
    yuz_nolari.push_back(h.Extent());
    for (int i = 1; i <= h.Extent(); ++i) yuz_nolari.push_back(dosya_no.at(h(i).TShape().get()));
    const std::vector<int64_t> t = ters_yazilanlar(h, dosya_no, yon);
    cevrilen.push_back(static_cast<int64_t>(t.size()));
    cevrilen.insert(cevrilen.end(), t.begin(), t.end());
  }
  return sonuc;
}

// The reading's refusal of a solid that is still open once its repairs are done: a shell with
// edges of one face only, or a face on a periodic surface whose boundary does not close on it
// (an arc stored against its sense that the file does not tell how to mend). Empty when none.
std::string kapanmayan_kati(const std::vector<Kati>& katilar) {
  for (const Kati& k : katilar) {
    if (!serbest_kenarlar(*k.sekil).empty())
      return "Katı " + metin::tam(k.no) + " kapalı değil: yüzeyinde yalnız bir yüze ait kenarlar var (CAD dosyasında " +
             "katının bir yüzü eksik olabilir)";
  }
  return {};
}

}  // namespace

std::vector<Kati> step_oku(const fs::path& yol, const AgArizasi& ariza) {
  // The kernel's reader reports syntax faults on standard output; our own error says it once. Its
  // STEP controller is set up here once, so that the reading children find it ready.
  static std::once_flag hazirlik;
  std::call_once(hazirlik, [] {
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    STEPControl_Controller::Init();
  });
  std::error_code ec;
  if (const std::string tur = kmq::dosya::duzenli_olmayan(yol); !tur.empty())
    throw AgHatasi("STEP dosyası yerinde " + tur + " var: " + yol.string());
  if (!fs::is_regular_file(yol, ec)) throw AgHatasi("STEP dosyası yok: " + yol.string());
  const std::string okunamadi = "STEP dosyası okunamadı: " + yol.string();
  bool dis_baslanti = false;
  std::string metin;
  try {
    metin = kmq::dosya::oku(yol);
  } catch (const std::exception&) {
    throw AgHatasi(okunamadi);
  }
  bool tutulur = false;  // a holder lives: the text is kept for the next reading
  if (!ariza.okuma && !ariza.okuma_suresi_s) {
    SonOkunan& s = son_okunan();
    std::lock_guard kilit(s.kilit);
    if (s.tutucu > 0 && s.son && s.son->first == metin) {
      std::vector<Kati> k = std::move(s.son->second);
      s.son.reset();
      return k;
    }
    tutulur = s.tutucu > 0;
  }
  std::vector<KopukBasvuru> kopuk;
  const std::string sorun = step_baglanti_sorunu(metin, dis_baslanti, STEP_EN_DERIN, STEP_EN_BUYUK_KOORDINAT, &kopuk);
  if (!sorun.empty()) throw AgHatasi(okunamadi + " — " + sorun + ".");
  const double boy_mb = static_cast<double>(metin.size()) / 1e6;
  const double tolerans = step_toleransi(metin);
  std::string celiski;
  if (!tutulur) std::string().swap(metin);  // not held beside the reading child
  const double sinir_s = ariza.okuma_suresi_s ? *ariza.okuma_suresi_s : STEP_SURE_TABANI_S + STEP_MB_SURESI_S * boy_mb;
  std::vector<Kati> k;
  {
    std::lock_guard kilit(step_kilidi);
    const auto t0 = Saat::now();
    // Reading and transfer (with the kernel's healing, which can loop) in a child under the time
    // limit; the shape comes back in the kernel's binary form.
    const surec::CocukSonucu c = surec::cocukta(
        [&](int fd) {
          std::string yanit;  // see YanitTuru
          try {
            if (ariza.okuma) ariza.okuma();
            TopoDS_Shape sekil;
            std::vector<int64_t> yuz_nolari, cevrilen;
            buyuk_yiginda(STEP_YIGINI, [&] {
              sekil = cad_korumali(okunamadi, [&] {
                // Never freed: the child ends without it, and taking the file's model apart
                // costs a quarter of a second on a part of a thousand faces.
                STEPControl_Reader& okuyucu = *new STEPControl_Reader;
                IFSelect_ReturnStatus durum;
                try {
                  durum = okuyucu.ReadFile(yol.string().c_str());
                } catch (const Standard_Failure&) {
                  durum = IFSelect_RetFail;
                }
                if (durum != IFSelect_RetDone) throw AgHatasi(okunamadi);
                okuyucu.TransferRoots();
                std::string eksik;
                TopoDS_Shape s = katilariyla(okuyucu, kopuk, eksik, yuz_nolari, cevrilen);
                if (!eksik.empty()) throw AgHatasi(okunamadi + " — " + eksik + ".");
                return s;
              });
            });
            std::ostringstream o;
            if (!sekil.IsNull())
              BinTools::Write(sekil, o, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
            yanit = YanitYazici(YanitTuru::SEKIL).alan(o.str()).alan(yuz_nolari).alan(cevrilen).bayt();
          } catch (const std::bad_alloc&) {
            yanit = YanitYazici(YanitTuru::BELLEK).bayt();
          } catch (const AgHatasi& e) {
            yanit = YanitYazici(YanitTuru::HATA).alan(e.what()).bayt();
          } catch (...) {
            yanit = YanitYazici(YanitTuru::HATA).alan(okunamadi).bayt();
          }
          surec::hepsini_yaz(fd, yanit.data(), yanit.size());
        },
        sinir_s);
    gunluk::bilgi("STEP okuma", kmq::metin::f(gecen(t0), 2) + " s (süre sınırı " + kmq::metin::f(sinir_s, 0) + " s)");
    if (c.sure_asildi) throw AgHatasi(okunamadi + " — okuma süre sınırı aşıldı (" + kmq::metin::f(sinir_s, 0) + " s).");
    const std::optional<Yanit> y = c.tamam() ? yanit_oku(c.veri) : std::nullopt;
    if (c.bellek_bitti || (y && y->tur == YanitTuru::BELLEK)) throw std::bad_alloc();
    if (c.disaridan())
      throw AgHatasi(okunamadi + " — okuma dışarıdan durduruldu (" + surec::sinyal_adi(c.sinyal) + ").");
    // The reader itself failed, not the file: say so rather than blame the file.
    if (c.sinyal != 0)
      throw AgHatasi("CAD çekirdeğinin STEP okuyucusu çöktü (" + surec::sinyal_adi(c.sinyal) + "): " + yol.string());
    if (!c.tamam())
      throw AgHatasi("CAD çekirdeğinin STEP okuyucusu beklenmedik biçimde sona erdi (çıkış durumu " +
                     kmq::metin::tam(c.cikis) + "): " + yol.string());
    if (y && y->tur == YanitTuru::HATA && y->alanlar.size() == 1) throw AgHatasi(std::string(y->alanlar[0]));
    std::vector<int64_t> v, c_v;
    if (!y || y->tur != YanitTuru::SEKIL || y->alanlar.size() != 3 || !alan_oku(y->alanlar[1], v) ||
        !alan_oku(y->alanlar[2], c_v))
      throw AgHatasi(okunamadi);
    // For each solid its number of faces and the file's number of each; and of the faces the
    // reader turned.
    auto parcala = [&](const std::vector<int64_t>& d) {
      std::vector<std::vector<int64_t>> p;
      for (size_t i = 0; i < d.size();) {
        const int64_t n = d[i++];
        if (n < 0 || static_cast<size_t>(n) > d.size() - i) throw AgHatasi(okunamadi);
        p.emplace_back(d.begin() + static_cast<std::ptrdiff_t>(i), d.begin() + static_cast<std::ptrdiff_t>(i) + n);
        i += static_cast<size_t>(n);
      }
      return p;
    };
    const std::vector<std::vector<int64_t>> yuz_nolari = parcala(v), cevrilen = parcala(c_v);
    // Measurement recurses along the shape as the transfer did.
    try {
      buyuk_yiginda(STEP_YIGINI, [&] {
        k = cad_korumali(okunamadi, [&] {
          TopoDS_Shape sekil;
          if (!y->alanlar[0].empty()) {
            std::istringstream g{std::string(y->alanlar[0])};
            BinTools::Read(sekil, g);
          }
          std::vector<Kati> v = sekil.IsNull() ? std::vector<Kati>{} : katilar(sekil, yuz_nolari, cevrilen);
          celiski = geometri_celiskisi(v, tolerans);
          return v;
        });
      });
    } catch (const BelirsizYay& e) {
      throw AgHatasi(okunamadi + " — " + e.what() + ".");
    }
  }
  if (const std::string acik = cad_korumali(okunamadi, [&] { return kapanmayan_kati(k); }); !acik.empty())
    throw AgHatasi(okunamadi + " — " + acik + ".");
  if (!celiski.empty()) throw AgHatasi(okunamadi + " — " + celiski + ".");
  if (k.empty() && dis_baslanti)
    throw AgHatasi(
        "STEP dosyasında katı yok: montajın parçaları başka dosyalarda (dosya yalnız onlara başvuruyor); "
        "parçaları içeren STEP dosyasını açın.");
  if (k.empty()) throw AgHatasi("STEP dosyasında katı yok (yalnız yüzey ya da tel çizim olabilir).");
  if (tutulur) {
    SonOkunan& s = son_okunan();
    std::lock_guard kilit(s.kilit);
    if (s.tutucu > 0) s.son.emplace(std::move(metin), k);
  }
  return k;
}

OkumaTutucu::OkumaTutucu() {
  SonOkunan& s = son_okunan();
  std::lock_guard kilit(s.kilit);
  ++s.tutucu;
}

OkumaTutucu::~OkumaTutucu() {
  SonOkunan& s = son_okunan();
  std::lock_guard kilit(s.kilit);
  if (--s.tutucu == 0) s.son.reset();
}

}  // namespace kmq::ag
