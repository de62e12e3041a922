// The grammar of the program's command line.
#include "komut/gramer.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "kmq/temel/metin.h"
#include "komut/konsol.h"
#include "komut/okuyucular.h"

namespace orvik_merivo {

namespace {

// Stores a value read into its field: appended when the field is a list of such values,
// assigned otherwise.
template <class K, class A, class V>
void ata(Secenekler& s, A K::*alan, V v) {
  // Selection by type needs K to occur exactly once in Secenekler. The member pointer alan belongs
  // to the same K, so a declaration made for one record cannot write into another.
  A& hedef = std::get<K>(s).*alan;
  // The comparison is exact, without conversions: the field must be a vector of precisely the type
  // the reader returns. The --yercekimi reader returns std::vector<double> and its field is an
  // optional of that, so the value is assigned and a later one replaces it. A reader changed to
  // return a slightly different type moves to the assignment branch.
  if constexpr (std::is_same_v<A, std::vector<V>>)
    hedef.push_back(std::move(v));
  else
    hedef = std::move(v);
}

// An option read by f (ArgumanHatasi or DegerHatasi refuse the text) into its field.
template <class K, class A, class F>
Bildirim okuyuculu(std::string ad, A K::*alan, F f, std::string yardim, std::string yer_tutucu = "",
                   std::string okuyucu_adi = "") {
  // The lambda holds alan and f by value because it runs during parsing, long after this function
  // has returned. f(m) is evaluated before ata is entered, so a refused text leaves the field as
  // it was.
  return Bildirim{.ad = std::move(ad),
                  .koy = [alan, f](Secenekler& s, const std::string& m) { ata(s, alan, f(m)); },
                  .okuyucu_adi = std::move(okuyucu_adi),
                  .yer_tutucu = std::move(yer_tutucu),
                  .yardim = std::move(yardim)};
}

// Text goes in unchanged, and the reader returns a std::string by value so that ata deduces
// std::string for string, optional string and string list fields alike. A caller that accepts only
// certain words fills secenekler on the returned declaration.
template <class K, class A>
Bildirim metin_secenegi(std::string ad, A K::*alan, std::string yardim = "", std::string yer_tutucu = "") {
  return okuyuculu(
      std::move(ad), alan, [](const std::string& m) { return m; }, std::move(yardim), std::move(yer_tutucu));
}

// A flag can only set its field to true, so the record must start it at false. Switches that turn
// something off, such as --incelt-yok, store the negative, and the code that builds the analysis
// input inverts it.
template <class K>
Bildirim bayrak(std::string ad, bool K::*alan, std::string yardim) {
  return Bildirim{.ad = std::move(ad),
                  .adet = Adet::BAYRAK,
                  .degersiz = [alan](Secenekler& s) { std::get<K>(s).*alan = true; },
                  .yardim = std::move(yardim)};
}

// No range is tested by the declaration itself. A limit belongs to the command that uses the
// number: hareket_komutu, for example, passes --adim to adim_denetle before it does anything else.
template <class K, class A>
Bildirim tam_secenek(std::string ad, A K::*alan, std::string yardim) {
  return okuyuculu(
      std::move(ad), alan, [](const std::string& m) { return tam_sayi(m); }, std::move(yardim), "", "int");
}

// Unlike tam_secenek this takes a placeholder, through which the help can show the unit: --eksenel
// passes "N" and --burulma "N·m".
template <class K, class A>
Bildirim ondalik_secenek(std::string ad, A K::*alan, std::string yardim, std::string yer_tutucu = "") {
  return okuyuculu(
      std::move(ad), alan, [](const std::string& m) { return ondalik(m); }, std::move(yardim), std::move(yer_tutucu),
      "float");
}

// adet is copied into the reader and handed to sayi_dizisi as the expected count, so --konum with
// 2 takes a text of the form u,v as a single value.
template <class K, class A>
Bildirim sayilar_secenegi(std::string ad, A K::*alan, int adet, std::string yardim, std::string yer_tutucu = "") {
  return okuyuculu(
      std::move(ad), alan, [adet](const std::string& m) { return sayi_dizisi(m, adet); }, std::move(yardim),
      std::move(yer_tutucu), "_sayilar");
}

// The sub-commands, one declaring step each, in the order of the help text.
void pencere_komutunu_bildir(Ayristirici& a) {
  // p must stay a reference: options added to a copy would never reach the grammar. The record
  // named in alt_komut has to be the one whose member pointers are used below, because the stored
  // lambdas look it up by that type.
  Ayristirici& p =
      a.alt_komut<PencereSecenekleri>("pencere", "pencereyi açar (STEP ya da hesap dosyası verilirse onu açar)");
  // zorunlu is left alone here, unlike the step of the other commands, since the window may also
  // open without a file.
  p.ekle(metin_secenegi("step", &PencereSecenekleri::step, "STEP ya da hesap dosyası (.velk)"));
  p.ekle(metin_secenegi("--proje", &PencereSecenekleri::proje,
                        "fikrin klasörü (ORVIK BRELO): ihtiyaç notları, kayıt merivo/"));
  p.ekle(bayrak("--ekran-disi", &PencereSecenekleri::ekran_disi, "sınama: pencere ekran dışında"));
}

void yuzler_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut<YuzlerSecenekleri>("yuzler", "STEP'teki katıları ve yüzleri numaralarıyla listeler");
  Bildirim step = metin_secenegi("step", &YuzlerSecenekleri::step);
  // The declaration is held in a local so that zorunlu can be set before ekle receives it; the
  // helper functions have no parameter for it.
  step.zorunlu = true;
  p.ekle(step);
  p.ekle(tam_secenek("--kati", &YuzlerSecenekleri::kati, "yalnız bu katı (0 = hepsi)"));
}

void malzemeler_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut<MalzemelerSecenekleri>("malzemeler", "QUOREL malzeme tablosundaki malzemeleri listeler");
  // The search text is optional, so the command can be given without it.
  Bildirim arama = metin_secenegi("arama", &MalzemelerSecenekleri::arama);
  p.ekle(arama);
}

// Model, supports, loads, mesh and the stages to run.
void hesap_model_secenekleri(Ayristirici& p) {
  Bildirim step = metin_secenegi("step", &HesapSecenekleri::step);
  step.zorunlu = true;
  p.ekle(step);
  // --malzeme is written with dashes and is still required. In an assembly it also serves as the
  // material of the solids that --kati-malzeme does not name.
  Bildirim malzeme = metin_secenegi("--malzeme", &HesapSecenekleri::malzeme);
  malzeme.zorunlu = true;
  p.ekle(malzeme);
  p.ekle(tam_secenek("--kati", &HesapSecenekleri::kati, "hesaplanan katı (0 = bütün katılar: montaj)"));
  p.ekle(bayrak("--montaj", &HesapSecenekleri::montaj,
                "bütün katılar, değdikleri yüzlerde yapışık bağlı (yüzler katı.yüz)"));
  // Each value is a solid number with a material name. hesap_girdisi puts the pairs into a map, so
  // for 3:A followed by 3:B the second one counts. Outside an assembly kati_malzemesi_denetle
  // refuses the option.
  p.ekle(okuyuculu("--kati-malzeme", &HesapSecenekleri::kati_malzeme, kati_malzeme_cifti,
                   "montajda katının malzemesi, ör. 3:1.0503+QT (verilmeyen katı --malzeme)"));
  p.ekle(okuyuculu("--sabit", &HesapSecenekleri::sabit, yuz_simgeleri, "sabit yüzler, ör. 1 ya da 1,3"));
  // The second argument of yuk_metni is the number of load components. It has to match the code
  // that builds the loads: ucluk reads three values and the pressure and normal force read
  // degerler[0], all without checking the size again.
  const auto yuk3 = [](const std::string& s) { return yuk_metni(s, 3); };
  const auto yuk1 = [](const std::string& s) { return yuk_metni(s, 1); };
  p.ekle(okuyuculu("--kuvvet", &HesapSecenekleri::kuvvet, yuk3, "yüz:Fx,Fy,Fz (N)"));
  p.ekle(okuyuculu("--dik-kuvvet", &HesapSecenekleri::dik_kuvvet, yuk1, "düzlem yüz:F (N, yüze dik; artı = içeri)"));
  p.ekle(okuyuculu("--basinc", &HesapSecenekleri::basinc, yuk1, "yüz:p (MPa)"));
  p.ekle(okuyuculu("--yatak-yuku", &HesapSecenekleri::yatak_yuku, yuk3,
                   "silindir (delik / mil) yüz:Fx,Fy,Fz (N, toplam; eksene dik kısmı yükün "
                   "baktığı yarıya kosinüs dağılımlı)"));
  // Here gravity is a plain flag with a fixed direction and size. The option of the same name in
  // the hareket command takes a vector, so the two declarations are not interchangeable.
  p.ekle(bayrak("--yercekimi", &HesapSecenekleri::yercekimi, "kendi ağırlığı (−z, 9,81 m/s²)"));
  p.ekle(ondalik_secenek("--kenar", &HesapSecenekleri::kenar, "ağ kenar boyu, mm (boş = otomatik)"));
  p.ekle(tam_secenek("--frekans", &HesapSecenekleri::frekans, "doğal frekans adedi (0 = hesaplanmaz)"));
  p.ekle(tam_secenek("--burkulma", &HesapSecenekleri::burkulma, "doğrusal burkulma kipi adedi (0 = hesaplanmaz)"));
  p.ekle(bayrak("--incelt-yok", &HesapSecenekleri::incelt_yok,
                "delik ve iç yuvarlatmalarda yerel ağ inceltmeyi kapat (varsayılan açık)"));
}

// Fatigue: ratio and life, load spectrum, weld seams, safety.
void hesap_yorulma_secenekleri(Ayristirici& p) {
  // From --yorulma=0:2000000 come R = 0 and N = 2000000, while --yorulma=-1 leaves N empty, which
  // means unlimited life. This option switches the whole fatigue part on: yorulmayi_kur builds no
  // settings without it and refuses --kollektif and --dikis.
  p.ekle(okuyuculu("--yorulma", &HesapSecenekleri::yorulma, yorulma_cifti,
                   "yorulma (FKM yöntemine dayalı yaklaşık, yalnız çelik): R = alt yük / üst "
                   "yük (−1 tam değişken, 0 titreşimli), N = çevrim sayısı (boş = sonsuz); ör. "
                   "--yorulma=-1 ya da --yorulma=0:2000000",
                   "R[:N]"));
  p.ekle(okuyuculu("--kollektif", &HesapSecenekleri::kollektif, kollektif_girdisi,
                   "yorulmada değişken genlik (yük kollektifi): bloklar genlik oranı:çevrim "
                   "(genlik oranı hesaplanan yükün genliğine göre), ör. "
                   "1:1000,0.6:100000,0.3:1e7; verilince --yorulma'daki N kullanılmaz",
                   "p:n,…"));
  // The order in which seams are given matters, because dikis_satirlari_yaz numbers its output
  // lines by it.
  p.ekle(okuyuculu("--dikis", &HesapSecenekleri::dikis, dikis_metni,
                   "yorulmada kaynak dikişi (IIW sıcak nokta yöntemine dayalı yaklaşık): d = "
                   "dikiş yüzü (iç köşe dikişinin dış yüzü), l = levha yüzü (dikiş ucu iki "
                   "yüzün ortak kenarı), t = levha kalınlığı mm (boş = CAD'den), FAT = sınıf "
                   "MPa (varsayılan 100; yük taşıyan iç köşe dikişinde 90); birden çok kez "
                   "verilebilir",
                   "d:l[:t][:FAT]"));
  Bildirim miner = metin_secenegi("--miner", &HesapSecenekleri::miner,
                                  "kollektifte hasar toplama: haibach (dayanım sınırının "
                                  "altında eğim 2k − 1; varsayılan) ya da temel (her yerde eğim "
                                  "k, en güvenli yan)");
  // The chosen word travels on as plain text into the fatigue settings, so this list has to agree
  // with the words the fatigue calculation understands. A new method needs an entry here as well.
  miner.secenekler = {"haibach", "temel"};
  p.ekle(miner);
  p.ekle(ondalik_secenek("--hasar-izin", &HesapSecenekleri::hasar_izin,
                         "kollektifte izin verilen hasar toplamı (varsayılan 1,0)", "D"));
  p.ekle(ondalik_secenek("--yuzey", &HesapSecenekleri::yuzey, "yorulmada yüzey pürüzlülüğü Rz, µm (varsayılan 25)"));
  Bildirim hasar = metin_secenegi("--hasar", &HesapSecenekleri::hasar,
                                  "yorulmada hasarın sonucu (emniyet katsayısı için; varsayılan yuksek)");
  // The list only limits what may be typed. The default named in the help text comes from the
  // record's initial value, so a change of default has to be made in both places.
  hasar.secenekler = {"yuksek", "orta", "dusuk"};
  p.ekle(hasar);
  p.ekle(bayrak("--muayene", &HesapSecenekleri::muayene, "yorulmada düzenli muayene var (emniyet katsayısı küçülür)"));
  // yorulmayi_kur stores the opposite of this flag as yakinsama, so leaving it out keeps the
  // convergence check on.
  p.ekle(bayrak("--yakinsama-yok", &HesapSecenekleri::yakinsama_yok,
                "yorulmada sıcak noktadaki yakınsama denetimini kapat (varsayılan açık; süre ≈ "
                "2 kat)"));
}

// Report, idea folder and mesh file.
void hesap_cikti_secenekleri(Ayristirici& p) {
  p.ekle(metin_secenegi("--pdf", &HesapSecenekleri::pdf,
                        "rapor dosyası (boş = STEP'in yanına; --proje ile fikrin merivo/'una)"));
  p.ekle(metin_secenegi("--proje", &HesapSecenekleri::proje,
                        "fikrin klasörü (ORVIK BRELO): notlar raporda, rapor merivo/"));
  // The name may be given without its ending: ag_onbellek_yolu adds .npz for the checks made
  // before the run, so "parca" and "parca.npz" mean the same file.
  p.ekle(metin_secenegi("--ag", &HesapSecenekleri::ag,
                        "ağ dosyası (.npz): varsa okunur, yoksa yazılır — aynı ağ = aynı sonuç"));
}

void hesap_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut<HesapSecenekleri>("hesap", "statik + doğal frekans hesabı, PDF rapor");
  // All three helpers fill the same parser and bind to the same record. The split is only for
  // reading, so an option name must be unique across the three together.
  hesap_model_secenekleri(p);
  hesap_yorulma_secenekleri(p);
  hesap_cikti_secenekleri(p);
}

void mafsallar_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut<MafsallarSecenekleri>("mafsallar", "eş eksenli deliklerden döner mafsal önerileri");
  Bildirim step = metin_secenegi("step", &MafsallarSecenekleri::step);
  step.zorunlu = true;
  p.ekle(step);
}

void hareket_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut<HareketSecenekleri>(
      "hareket", "motorla sürülen mekanizmanın hareketi: mafsal kuvvetleri, motor torku, PDF");
  Bildirim step = metin_secenegi("step", &HareketSecenekleri::step);
  step.zorunlu = true;
  p.ekle(step);
  Bildirim malzeme = metin_secenegi("--malzeme", &HareketSecenekleri::malzeme);
  malzeme.zorunlu = true;
  p.ekle(malzeme);
  p.ekle(okuyuculu("--kati-malzeme", &HareketSecenekleri::kati_malzeme, kati_malzeme_cifti,
                   "katının malzemesi, ör. 3:1.0503+QT (verilmeyen katı --malzeme)"));
  // The order of the --mafsal options defines the joint numbers, counted from 1, that --motor,
  // --surtunme, --sonum and --bag refer to. Inserting a joint in front of others shifts those
  // references.
  Bildirim mafsal = okuyuculu("--mafsal", &HareketSecenekleri::mafsal, mafsal_metni,
                              "tür:katı-katı:katı.yüz[,…][/ex,ey,ez] ya da "
                              "tür:katı-katı@x,y,z[/ex,ey,ez] (katı 0 = zemin)");
  mafsal.zorunlu = true;
  p.ekle(mafsal);
  p.ekle(okuyuculu("--motor", &HareketSecenekleri::motor, motor_metni,
                   "mafsal:yasa:değer[:süre[:hızlanma payı]][:dogrusal]; yasa sabit_hiz, "
                   "sikloid, yamuk (motorsuz ya da serbestliği kalan mekanizma ileri dinamikle "
                   "— serbest hareket, süre gerekir)"));
  p.ekle(okuyuculu("--surtunme", &HareketSecenekleri::surtunme, surtunme_metni,
                   "mafsal:μ[:pim yarıçapı mm[:durgun μs]] — Coulomb, döner ve kayarda "
                   "(yarıçap silindir yüzünden kendiliğinden; yarıçapı boş bırakıp durgun "
                   "verilebilir: 2:0.2::0.3). Durgun μs (≥ μ, verilmezse μ) serbest harekette "
                   "yapışma için"));
  // Damping shares the reader of friction because both start with a joint number and a value.
  // hareket_girdisi takes only those two parts from it.
  p.ekle(okuyuculu("--sonum", &HareketSecenekleri::sonum, surtunme_metni,
                   "mafsal:c — viskoz mafsal sönümü (döner N·mm·s/rad, kayar N·s/mm)"));
  p.ekle(okuyuculu("--bag", &HareketSecenekleri::bag, bag_metni,
                   "disli|kayis:a-b:oran (θ_b = oran·θ_a), kremayer:a-b:yarıçap, "
                   "kam:a-b:strok,çıkış°,bekleme°,dönüş° (sikloid); a, b mafsal numaraları; "
                   "dişli / kremayerde sonuna :basınç açısı° (varsayılan 20); gezegen dişli "
                   "disli:a-b@c:oran (c taşıyıcının mafsalı, oran taşıyıcıya göre)"));
  p.ekle(okuyuculu("--yay", &HareketSecenekleri::yay, yay_metni,
                   "katı@x,y,z-katı@x,y,z:k[:c[:L0]] — yay N/mm, sönüm N·s/mm (katı 0 = zemin)"));
  // One text carries the whole list: "4,5" is split at the comma and becomes the solids 4 and 5.
  // If tam_sayi refuses a piece, the exception leaves the reader before anything is stored.
  Bildirim zemin = okuyuculu(
      "--zemin", &HareketSecenekleri::zemin,
      [](const std::string& s) {
        std::vector<int64_t> v;
        for (const std::string& p : bol(s, ',')) v.push_back(tam_sayi(p));
        return v;
      },
      "hareketsiz (zemine kaynaklı) katılar, ör. 4 ya da 4,5", "", "_zemin");
  p.ekle(zemin);
  Bildirim yercekimi = okuyuculu(
      "--yercekimi", &HareketSecenekleri::yercekimi,
      [](const std::string& m) {
        std::vector<double> v = sayi_dizisi(m, 3);
        // Infinite and NaN components have to stop here, because the size limit in hareket_girdisi
        // looks at finite numbers only and would let them through.
        for (double x : v)
          if (!std::isfinite(x)) throw ArgumanHatasi("yer çekimi sonlu sayı olmalı: " + kmq::metin::repr(m));
        return v;
      },
      "yer çekimi (m/s²; değersiz: 0,0,-9.81)", "", "_sayilar");
  // With SECIMLI the value may be left out, which gives three cases: a typed vector goes through
  // the reader, the bare option through degersiz, and without the option the field stays empty and
  // no gravity is passed on.
  yercekimi.adet = Adet::SECIMLI;
  yercekimi.degersiz = [](Secenekler& s) {
    // The unit is m/s², the same as for a typed value, because hareket_girdisi multiplies both by
    // 1000. Writing -9810 here would make gravity a thousand times too large.
    std::get<HareketSecenekleri>(s).yercekimi = std::vector<double>{0.0, 0.0, -9.81};
  };
  p.ekle(yercekimi);
  p.ekle(okuyuculu(
      "--dis-kuvvet", &HareketSecenekleri::dis_kuvvet, [](const std::string& x) { return dis_metni(x); },
      "katı:Fx,Fy,Fz[@x,y,z] (N, sabit; nokta montaj konumunda, boş = kütle "
      "merkezi)"));
  // Forces and moments share dis_metni, and the field decides the meaning: hareket_girdisi copies
  // the vector to F for one and to M for the other, and uses the optional point only for forces.
  p.ekle(okuyuculu(
      "--dis-moment", &HareketSecenekleri::dis_moment, [](const std::string& x) { return dis_metni(x); },
      "katı:Mx,My,Mz (N·mm, sabit)"));
  p.ekle(ondalik_secenek("--sure", &HareketSecenekleri::sure, "analiz süresi, sn (boş: motor süresi ya da bir tur)"));
  p.ekle(tam_secenek("--adim", &HareketSecenekleri::adim, "zaman adımı sayısı (varsayılan 360)"));
  p.ekle(bayrak("--carpisma-yok", &HareketSecenekleri::carpisma_yok,
                "çarpışma denetimini kapat (varsayılan: her adımda katılar iç içe giriyor mu "
                "denetlenir)"));
  p.ekle(metin_secenegi("--pdf", &HareketSecenekleri::pdf, "rapor dosyası (boş = STEP'in yanına _hareket_raporu.pdf)"));
}

void civata_komutunu_bildir(Ayristirici& a) {
  Ayristirici& p = a.alt_komut<CivataSecenekleri>(
      "civata", "cıvata bağlantısı statik kontrolü (EN 1993-1-8'e dayalı yaklaşık; ZIDOR19)");
  Bildirim boyut = metin_secenegi("boyut", &CivataSecenekleri::boyut, "iri diş metrik boyut, ör. M12");
  boyut.zorunlu = true;
  p.ekle(boyut);
  // The classes are listed only in the help text. No secenekler list is set, so the text is passed
  // on as typed.
  Bildirim sinif = metin_secenegi("sinif", &CivataSecenekleri::sinif, "özellik sınıfı: 4.6, 5.6, 8.8, 10.9, 12.9");
  sinif.zorunlu = true;
  p.ekle(sinif);
  p.ekle(sayilar_secenegi("--konum", &CivataSecenekleri::konum, 2,
                          "cıvata konumu bağlantı düzleminde (mm); her cıvata için bir kez", "u,v"));
  p.ekle(ondalik_secenek("--eksenel", &CivataSecenekleri::eksenel, "bağlantıya eksenel kuvvet F_A (+ çekme)", "N"));
  p.ekle(sayilar_secenegi("--kesme", &CivataSecenekleri::kesme, 2, "bağlantıya kesme kuvveti (N, düzlemde)", "Fu,Fv"));
  // Moments of this command are in N·m, whereas --dis-moment of the hareket command is in N·mm.
  // Keep the placeholder and the help text in step with the unit when one of them changes.
  p.ekle(ondalik_secenek("--burulma", &CivataSecenekleri::burulma, "normal çevresinde burulma momenti", "N·m"));
  p.ekle(sayilar_secenegi("--egilme", &CivataSecenekleri::egilme, 2, "u ve v eksenleri çevresinde eğilme momenti (N·m)",
                          "Mu,Mv"));
  p.ekle(
      ondalik_secenek("--on-yuk", &CivataSecenekleri::on_yuk, "cıvata başına montaj ön yükü (boş = ön yüksüz)", "N"));
  p.ekle(ondalik_secenek("--mu", &CivataSecenekleri::mu, "ara yüz sürtünme katsayısı (kayma kanıtları için)"));
  // The value stays one text here, including an optional head type after the colon; splitting it
  // is left to the code that uses the field.
  p.ekle(metin_secenegi("--tork", &CivataSecenekleri::tork,
                        "ön yükü ORVIK TAVREL'nın sıkma torku tablosundan al: diş / baş "
                        "sürtünmesi μ (0.08 … 0.24), baş alti_kose (varsayılan) / imbus / "
                        "somun; tork da yazılır",
                        "μ[:baş]"));
  p.ekle(metin_secenegi("--velk", &CivataSecenekleri::velk,
                        "yükü kayıtlı MONTAJ hesabından al (.velk): ara yüz bileşkesi; --delik "
                        "ve --kume ile birlikte, konumlar deliklerden",
                        "DOSYA"));
  // This is the reader also used for --sabit, so faces are written the same way in both commands.
  p.ekle(okuyuculu("--delik", &CivataSecenekleri::delik, yuz_simgeleri,
                   "cıvata delikleri (silindir yüzleri, katı.yüz; her cıvata için bir delik): "
                   "eksen, merkez, konumlar",
                   "katı.yüz,…"));
  p.ekle(okuyuculu("--kume", &CivataSecenekleri::kume, kume_listesi,
                   "ara yüzün dışarıdan tutulan tarafı (katı numaraları): yük bu tarafın "
                   "bağlantıya uyguladığı",
                   "k,…"));
  p.ekle(metin_secenegi("--pdf", &CivataSecenekleri::pdf, "cıvata bağlantısı raporunu PDF olarak da yaz", "DOSYA"));
  p.ekle(bayrak("--kesme-govde", &CivataSecenekleri::kesme_govde, "kesme düzlemi gövdede (varsayılan dişli kısımda)"));
  p.ekle(tam_secenek("--kesme-duzlemi", &CivataSecenekleri::kesme_duzlemi, "cıvata başına kesme düzlemi sayısı"));
  p.ekle(tam_secenek("--surtunme-yuzeyi", &CivataSecenekleri::surtunme_yuzeyi, "kayma yüzeyi sayısı"));
  p.ekle(ondalik_secenek("--gamma-m2", &CivataSecenekleri::gamma_m2, "γ_M2 (çekme / kesme direnci)"));
  p.ekle(ondalik_secenek("--gamma-m3", &CivataSecenekleri::gamma_m3, "γ_M3 (kayma direnci)"));
}

}  // namespace

std::shared_ptr<const Ayristirici> ayristirici() {
  // The parser is filled through non-const references and becomes pointer-to-const only on return,
  // so callers cannot add options to a finished grammar.
  auto a = std::make_shared<Ayristirici>("orvik_merivo", "ORVIK MERIVO — mukavemet hesabı");

  pencere_komutunu_bildir(*a);
  yuzler_komutunu_bildir(*a);
  malzemeler_komutunu_bildir(*a);
  hesap_komutunu_bildir(*a);
  mafsallar_komutunu_bildir(*a);
  hareket_komutunu_bildir(*a);
  civata_komutunu_bildir(*a);
  return a;
}

Ayrisim ayir(const Ayristirici& a, const std::vector<std::string>& arg) { return a.ayir(arg); }

// An empty komut selects the top level. An unknown name, for which alt gives a null pointer, ends
// in std::out_of_range instead of an empty text.
std::string kullanim(const Ayristirici& a, const std::string& komut) {
  const Ayristirici* p = komut.empty() ? &a : a.alt(komut);
  if (!p) throw std::out_of_range("alt komut yok: " + komut);
  return p->kullanim();
}

std::string yardim(const Ayristirici& a, const std::string& komut) {
  const Ayristirici* p = komut.empty() ? &a : a.alt(komut);
  if (!p) throw std::out_of_range("alt komut yok: " + komut);
  // This calls the member function of the parser, not the free function again; the same holds for
  // kullanim above.
  return p->yardim();
}

}  // namespace orvik_merivo
