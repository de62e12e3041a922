// STEP reading in a timed child process, and the holder that keeps the last reading.
#include "kmq/ag/ag.h"

#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>

#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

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

// The shape with each of `acik` (what the kernel made of a solid that does not close: a shell,
// or shells and faces apart) put into a solid of its own in its place, its shells and its faces
// outside them (as one more shell).
TopoDS_Shape katiya_koy(const TopoDS_Shape& s, const TopTools_MapOfShape& acik) {
  if (acik.Contains(s)) {
    BRep_Builder b;
    TopoDS_Solid kati;
    b.MakeSolid(kati);
    TopTools_MapOfShape kabukta;
    for (TopExp_Explorer k(s, TopAbs_SHELL); k.More(); k.Next()) {
      b.Add(kati, k.Current());
      for (TopExp_Explorer f(k.Current(), TopAbs_FACE); f.More(); f.Next()) kabukta.Add(f.Current());
    }
    TopoDS_Shell kalan;
    b.MakeShell(kalan);
    bool var = false;
    for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next())
      if (!kabukta.Contains(f.Current())) b.Add(kalan, f.Current()), var = true;
    if (var) b.Add(kati, kalan);
    return kati;
  }
  if (s.ShapeType() != TopAbs_COMPOUND) return s;
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (TopoDS_Iterator i(s); i.More(); i.Next()) b.Add(c, katiya_koy(i.Value(), acik));
  return c;
}

// The shape read, with every shell that the file gives as a solid's boundary and the kernel
// handed back alone (it did not close) put into a solid of its own in its place: that solid is
// then mended or refused, never dropped with the others renumbered.
TopoDS_Shape katilariyla(STEPControl_Reader& okuyucu) {
  const TopoDS_Shape sekil = okuyucu.OneShape();
  const Handle(XSControl_TransferReader) aktarim = okuyucu.WS()->TransferReader();
  const Handle(Interface_InterfaceModel) model = okuyucu.WS()->Model();
  if (sekil.IsNull() || aktarim.IsNull() || aktarim->TransientProcess().IsNull() || model.IsNull()) return sekil;
  TopTools_MapOfShape acik;
  for (int i = 1; i <= model->NbEntities(); ++i) {
    if (!model->Value(i)->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep))) continue;
    const TopoDS_Shape s = TransferBRep::ShapeResult(aktarim->TransientProcess(), model->Value(i));
    if (!s.IsNull() && s.ShapeType() != TopAbs_SOLID && TopExp_Explorer(s, TopAbs_FACE).More()) acik.Add(s);
  }
  return acik.IsEmpty() ? sekil : katiya_koy(sekil, acik);
}

// The reading's refusal of a solid that is still open once its repairs are done: a shell with
// edges of one face only, or a face on a periodic surface whose boundary does not close on it
// (an arc stored against its sense that the file does not tell how to mend). Empty when none.
std::string kapanmayan_kati(const std::vector<Kati>& katilar) {
  for (const Kati& k : katilar) {
    if (!serbest_kenarlar(*k.sekil).empty())
      return "Katı " + tam_metni(k.no) + " kapalı değil: yüzeyinde yalnız bir yüze ait kenarlar var (CAD dosyasında " +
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
  const std::string sorun = step_baglanti_sorunu(metin, dis_baslanti, STEP_EN_DERIN, STEP_EN_BUYUK_KOORDINAT);
  if (!sorun.empty()) throw AgHatasi(okunamadi + " — " + sorun + ".");
  const double boy_mb = static_cast<double>(metin.size()) / 1e6;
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
            buyuk_yiginda(STEP_YIGINI, [&] {
              sekil = cad_korumali(okunamadi, [&] {
                STEPControl_Reader okuyucu;
                IFSelect_ReturnStatus durum;
                try {
                  durum = okuyucu.ReadFile(yol.string().c_str());
                } catch (const Standard_Failure&) {
                  durum = IFSelect_RetFail;
                }
                if (durum != IFSelect_RetDone) throw AgHatasi(okunamadi);
                okuyucu.TransferRoots();
                return katilariyla(okuyucu);
              });
            });
            std::ostringstream o;
            if (!sekil.IsNull())
              BinTools::Write(sekil, o, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
            yanit = YanitYazici(YanitTuru::SEKIL).alan(o.str()).bayt();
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
    if (y && y->tur == YanitTuru::HATA && y->alanlar.size() == 1) throw AgHatasi(std::string(y->alanlar[0]));
    if (!y || y->tur != YanitTuru::SEKIL || y->alanlar.size() != 1) throw AgHatasi(okunamadi);
    // Measurement recurses along the shape as the transfer did.
    try {
      buyuk_yiginda(STEP_YIGINI, [&] {
        k = cad_korumali(okunamadi, [&] {
          TopoDS_Shape sekil;
          if (!y->alanlar[0].empty()) {
            std::istringstream g{std::string(y->alanlar[0])};
            BinTools::Read(sekil, g);
          }
          return sekil.IsNull() ? std::vector<Kati>{} : katilar(sekil);
        });
      });
    } catch (const BelirsizYay& e) {
      throw AgHatasi(okunamadi + " — " + e.what() + ".");
    }
  }
  if (const std::string acik = cad_korumali(okunamadi, [&] { return kapanmayan_kati(k); }); !acik.empty())
    throw AgHatasi(okunamadi + " — " + acik + ".");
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
