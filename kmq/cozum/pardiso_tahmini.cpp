// Factor size from METIS nested dissection and elimination-tree column counts.
#include "kmq/cozum/pardiso_tahmini.h"
#include "kmq/cozum/pardiso_tahmini_ic.h"

#include <metis.h>
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "kmq/temel/kosut.h"

namespace kmq::pardiso {

namespace {
// Matchings before the ordering: the graph METIS orders has about 2^-KABALASTIRMA of the nodes.
constexpr int KABALASTIRMA = 3;

// Marks for the threads of the loops that follow, in one block made and freed here (not left
// behind in the heap of every thread of the team): al gives a thread its own boy of them.
class Isaretler {
 public:
  explicit Isaretler(int64_t boy)
      : boy_(boy), adet_(std::max(1, omp_get_max_threads())), blok_(new int[static_cast<std::size_t>(boy * adet_)]) {}
  // The next thread's marks, the first n of them -1; yeni_dongu before every loop.
  int* al(int64_t n) {
    const int64_t i = sonraki_.fetch_add(1);
    if (i >= adet_ || n > boy_) throw std::logic_error("işaret bloğu döngünün izleklerine yetmiyor");
    int* p = blok_.get() + i * boy_;
    std::fill_n(p, n, -1);
    return p;
  }
  void yeni_dongu() { sonraki_ = 0; }

 private:
  const int64_t boy_;
  const int64_t adet_;
  const std::unique_ptr<int[]> blok_;
  std::atomic<int64_t> sonraki_{0};
};
}  // namespace

std::vector<int64_t> sutun_sayilari(const std::vector<int>& bas, const std::vector<int>& komsu,
                                    const std::vector<int>& sira, const std::vector<int64_t>& agirlik) {
  const int m = static_cast<int>(sira.size());
  std::vector<int> yer(static_cast<std::size_t>(m));
  for (int k = 0; k < m; ++k) yer[static_cast<std::size_t>(sira[static_cast<std::size_t>(k)])] = k;
  // The graph in the new numbering, read twice below: the neighbours of the k-th node in the
  // order, those not after it first (yb[k] .. ya[k]), then those after it (ya[k] .. yb[k + 1]).
  std::vector<int64_t> yb(static_cast<std::size_t>(m) + 1, 0);
  for (int k = 0; k < m; ++k) {
    const int v = sira[static_cast<std::size_t>(k)];
    yb[static_cast<std::size_t>(k) + 1] =
        yb[static_cast<std::size_t>(k)] + bas[static_cast<std::size_t>(v) + 1] - bas[static_cast<std::size_t>(v)];
  }
  std::vector<int64_t> ya(static_cast<std::size_t>(m));
  const std::unique_ptr<int[]> yk(new int[static_cast<std::size_t>(yb[static_cast<std::size_t>(m)])]);
  kosut::dongu(
      m, kosut::ORTA,
      [&](int64_t k) {
        const int v = sira[static_cast<std::size_t>(k)];
        int* alt = yk.get() + yb[static_cast<std::size_t>(k)];
        int* ust = yk.get() + yb[static_cast<std::size_t>(k) + 1];
        for (int p = bas[static_cast<std::size_t>(v)]; p < bas[static_cast<std::size_t>(v) + 1]; ++p) {
          const int i = yer[static_cast<std::size_t>(komsu[static_cast<std::size_t>(p)])];
          if (i <= k)
            *alt++ = i;
          else
            *--ust = i;
        }
        ya[static_cast<std::size_t>(k)] = alt - yk.get();
      },
      4096);
  const auto oncekiler = [&](int k, auto&& f) {
    for (int64_t p = yb[static_cast<std::size_t>(k)]; p < ya[static_cast<std::size_t>(k)]; ++p)
      f(yk[static_cast<std::size_t>(p)]);
  };
  const auto sonrakiler = [&](int k, auto&& f) {
    for (int64_t p = ya[static_cast<std::size_t>(k)]; p < yb[static_cast<std::size_t>(k) + 1]; ++p)
      f(yk[static_cast<std::size_t>(p)]);
  };
  const auto w = [&](int k) { return agirlik[static_cast<std::size_t>(sira[static_cast<std::size_t>(k)])]; };

  // Elimination tree (ancestors compressed on the way).
  std::vector<int> ata(static_cast<std::size_t>(m), -1), ust(static_cast<std::size_t>(m), -1);
  for (int k = 0; k < m; ++k)
    oncekiler(k, [&](int i) {
      while (i != -1 && i < k) {
        const int sonraki = ust[static_cast<std::size_t>(i)];
        ust[static_cast<std::size_t>(i)] = k;
        if (sonraki == -1) ata[static_cast<std::size_t>(i)] = k;
        i = sonraki;
      }
    });

  // Postorder: children listed, then walked depth first from each root.
  std::vector<int> ilk_cocuk(static_cast<std::size_t>(m), -1), kardes(static_cast<std::size_t>(m), -1);
  for (int j = m - 1; j >= 0; --j) {
    const int a = ata[static_cast<std::size_t>(j)];
    if (a == -1) continue;
    kardes[static_cast<std::size_t>(j)] = ilk_cocuk[static_cast<std::size_t>(a)];
    ilk_cocuk[static_cast<std::size_t>(a)] = j;
  }
  std::vector<int> sonra, yigin;
  sonra.reserve(static_cast<std::size_t>(m));
  for (int kok = 0; kok < m; ++kok) {
    if (ata[static_cast<std::size_t>(kok)] != -1) continue;
    yigin.push_back(kok);
    while (!yigin.empty()) {
      const int j = yigin.back();
      const int c = ilk_cocuk[static_cast<std::size_t>(j)];
      if (c == -1) {
        yigin.pop_back();
        sonra.push_back(j);
      } else {
        ilk_cocuk[static_cast<std::size_t>(j)] = kardes[static_cast<std::size_t>(c)];
        yigin.push_back(c);
      }
    }
  }

  // Column counts from the row subtrees: each row adds its weight at the leaves of its subtree
  // and takes it back at the common ancestors of consecutive leaves and above itself.
  std::vector<int> ilk(static_cast<std::size_t>(m), -1), en_ilk(static_cast<std::size_t>(m), -1),
      onceki_yaprak(static_cast<std::size_t>(m), -1), kume(static_cast<std::size_t>(m));
  std::vector<int64_t> fark(static_cast<std::size_t>(m), 0);
  for (int k = 0; k < m; ++k) {
    int j = sonra[static_cast<std::size_t>(k)];
    fark[static_cast<std::size_t>(j)] = ilk[static_cast<std::size_t>(j)] == -1 ? w(j) : 0;
    for (; j != -1 && ilk[static_cast<std::size_t>(j)] == -1; j = ata[static_cast<std::size_t>(j)])
      ilk[static_cast<std::size_t>(j)] = k;
  }
  for (int i = 0; i < m; ++i) kume[static_cast<std::size_t>(i)] = i;
  for (int k = 0; k < m; ++k) {
    const int j = sonra[static_cast<std::size_t>(k)];
    const int a = ata[static_cast<std::size_t>(j)];
    if (a != -1) fark[static_cast<std::size_t>(a)] -= w(j);
    sonrakiler(j, [&](int i) {
      if (ilk[static_cast<std::size_t>(j)] <= en_ilk[static_cast<std::size_t>(i)]) return;
      en_ilk[static_cast<std::size_t>(i)] = ilk[static_cast<std::size_t>(j)];
      const int jonceki = onceki_yaprak[static_cast<std::size_t>(i)];
      onceki_yaprak[static_cast<std::size_t>(i)] = j;
      fark[static_cast<std::size_t>(j)] += w(i);
      if (jonceki == -1) return;
      int q = jonceki;
      while (q != kume[static_cast<std::size_t>(q)]) q = kume[static_cast<std::size_t>(q)];
      for (int s = jonceki; s != q;) {
        const int sonraki = kume[static_cast<std::size_t>(s)];
        kume[static_cast<std::size_t>(s)] = q;
        s = sonraki;
      }
      fark[static_cast<std::size_t>(q)] -= w(i);
    });
    if (a != -1) kume[static_cast<std::size_t>(j)] = a;
  }
  // The parent follows its children in the numbering of the tree.
  for (int j = 0; j < m; ++j)
    if (ata[static_cast<std::size_t>(j)] != -1)
      fark[static_cast<std::size_t>(ata[static_cast<std::size_t>(j)])] += fark[static_cast<std::size_t>(j)];
  // Back to the nodes' own numbering.
  std::vector<int64_t> sayi(static_cast<std::size_t>(m));
  for (int k = 0; k < m; ++k)
    sayi[static_cast<std::size_t>(sira[static_cast<std::size_t>(k)])] = fark[static_cast<std::size_t>(k)];
  return sayi;
}

namespace {
// Node graph, both directions, sorted, from each node's neighbours above it (ustler(g, f): f(h)
// for every h > g in ascending order): those above counted and written in parallel, those below
// gathered from them in order.
struct Cizge {
  std::vector<idx_t> xadj, adj;
};
template <class Ustler>
Cizge cizge_kur(int m, int64_t en_az, const Ustler& ustler) {
  std::vector<int64_t> ust_bas(static_cast<std::size_t>(m) + 1, 0);
  kosut::dongu(
      m, en_az,
      [&](int64_t g) {
        int64_t k = 0;
        ustler(static_cast<int>(g), [&](int) { ++k; });
        ust_bas[static_cast<std::size_t>(g) + 1] = k;
      },
      4096);
  for (int g = 0; g < m; ++g) ust_bas[static_cast<std::size_t>(g) + 1] += ust_bas[static_cast<std::size_t>(g)];
  if (2 * ust_bas[static_cast<std::size_t>(m)] >= std::numeric_limits<idx_t>::max())
    throw std::runtime_error("düğüm çizgesi METIS için fazla büyük");
  std::vector<idx_t> ust_komsu(static_cast<std::size_t>(ust_bas[static_cast<std::size_t>(m)]));
  kosut::dongu(
      m, en_az,
      [&](int64_t g) {
        int64_t k = ust_bas[static_cast<std::size_t>(g)];
        ustler(static_cast<int>(g), [&](int h) { ust_komsu[static_cast<std::size_t>(k++)] = h; });
      },
      4096);
  Cizge c;
  std::vector<idx_t>& xadj = c.xadj;
  std::vector<idx_t>& adj = c.adj;
  xadj.assign(static_cast<std::size_t>(m) + 1, 0);
  for (const idx_t h : ust_komsu) ++xadj[static_cast<std::size_t>(h) + 1];
  std::vector<idx_t> alt_say(xadj.begin() + 1, xadj.end());
  for (int g = 0; g < m; ++g)
    xadj[static_cast<std::size_t>(g) + 1] =
        xadj[static_cast<std::size_t>(g)] + alt_say[static_cast<std::size_t>(g)] +
        static_cast<idx_t>(ust_bas[static_cast<std::size_t>(g) + 1] - ust_bas[static_cast<std::size_t>(g)]);
  adj.resize(static_cast<std::size_t>(xadj[static_cast<std::size_t>(m)]));
  {
    std::vector<idx_t> yaz(xadj.begin(), xadj.end() - 1);
    for (int g = 0; g < m; ++g)
      for (int64_t p = ust_bas[static_cast<std::size_t>(g)]; p < ust_bas[static_cast<std::size_t>(g) + 1]; ++p) {
        const idx_t h = ust_komsu[static_cast<std::size_t>(p)];
        adj[static_cast<std::size_t>(yaz[static_cast<std::size_t>(h)]++)] = g;
      }
    kosut::dongu(
        m, en_az,
        [&](int64_t g) {
          std::copy(ust_komsu.begin() + ust_bas[static_cast<std::size_t>(g)],
                    ust_komsu.begin() + ust_bas[static_cast<std::size_t>(g) + 1],
                    adj.begin() + yaz[static_cast<std::size_t>(g)]);
        },
        4096);
  }
  std::vector<idx_t>().swap(ust_komsu);
  std::vector<int64_t>().swap(ust_bas);

  return c;
}

// The node graph coarsened by matching (KABALASTIRMA times, each halving it at most), its clusters
// weighted by their unknowns: the graph METIS orders, and every fine node's cluster.
struct KabaCizge {
  std::vector<idx_t> kb, ka, kw;
  std::vector<int> kume;
  int km = 0;
};
KabaCizge kabalastir(int m, const std::vector<int64_t>& agirlik, const Cizge& c, int64_t en_az) {
  KabaCizge k;
  std::vector<int>& kume = k.kume;
  kume.resize(static_cast<std::size_t>(m));
  for (int g = 0; g < m; ++g) kume[static_cast<std::size_t>(g)] = g;
  // The level being coarsened: the fine graph itself first (not copied), then the last coarse one.
  const idx_t* kb = c.xadj.data();
  const idx_t* ka = c.adj.data();
  std::vector<idx_t> kw(agirlik.begin(), agirlik.end());
  Isaretler isaretler(m);
  int km = m;
  for (int duzey = 0; duzey < KABALASTIRMA && km > 1; ++duzey) {
    std::vector<int> es(static_cast<std::size_t>(km), -1);
    int yeni = 0;
    for (int v = 0; v < km; ++v) {
      if (es[static_cast<std::size_t>(v)] != -1) continue;
      // The free neighbour of least weight keeps the clusters even.
      int secilen = -1;
      for (idx_t p = kb[v]; p < kb[v + 1]; ++p) {
        const int u = ka[p];
        if (es[static_cast<std::size_t>(u)] == -1 && u != v &&
            (secilen == -1 || kw[static_cast<std::size_t>(u)] < kw[static_cast<std::size_t>(secilen)]))
          secilen = u;
      }
      es[static_cast<std::size_t>(v)] = yeni;
      if (secilen != -1) es[static_cast<std::size_t>(secilen)] = yeni;
      ++yeni;
    }
    std::vector<int> ilk(static_cast<std::size_t>(yeni), -1), ikinci(static_cast<std::size_t>(yeni), -1);
    for (int v = 0; v < km; ++v) {
      const int c = es[static_cast<std::size_t>(v)];
      if (ilk[static_cast<std::size_t>(c)] == -1)
        ilk[static_cast<std::size_t>(c)] = v;
      else
        ikinci[static_cast<std::size_t>(c)] = v;
    }
    // Coarse graph: neighbours of both members, merged in their order, without loops; written once
    // into room for both members' lists, then packed.
    std::vector<idx_t> yb(static_cast<std::size_t>(yeni) + 1, 0), yw(static_cast<std::size_t>(yeni), 0);
    std::vector<int64_t> oda(static_cast<std::size_t>(yeni) + 1, 0);
    for (int c = 0; c < yeni; ++c) {
      int64_t d = 0;
      for (const int v : {ilk[static_cast<std::size_t>(c)], ikinci[static_cast<std::size_t>(c)]})
        if (v != -1) d += kb[v + 1] - kb[v];
      oda[static_cast<std::size_t>(c) + 1] = oda[static_cast<std::size_t>(c)] + d;
    }
    std::vector<idx_t> gecici(static_cast<std::size_t>(oda[static_cast<std::size_t>(yeni)]));
    isaretler.yeni_dongu();
    kosut::dongu_yerel(
        yeni, en_az, [&] { return isaretler.al(yeni); },
        [&](int* isaret, int64_t c) {
          isaret[static_cast<std::size_t>(c)] = static_cast<int>(c);
          idx_t* yaz = gecici.data() + oda[static_cast<std::size_t>(c)];
          idx_t* const bas = yaz;
          for (const int v : {ilk[static_cast<std::size_t>(c)], ikinci[static_cast<std::size_t>(c)]}) {
            if (v == -1) continue;
            yw[static_cast<std::size_t>(c)] += kw[static_cast<std::size_t>(v)];
            for (idx_t p = kb[v]; p < kb[v + 1]; ++p) {
              const int d = es[static_cast<std::size_t>(ka[p])];
              if (isaret[static_cast<std::size_t>(d)] == c) continue;
              isaret[static_cast<std::size_t>(d)] = static_cast<int>(c);
              *yaz++ = d;
            }
          }
          yb[static_cast<std::size_t>(c) + 1] = static_cast<idx_t>(yaz - bas);
        },
        256);
    for (int c = 0; c < yeni; ++c) yb[static_cast<std::size_t>(c) + 1] += yb[static_cast<std::size_t>(c)];
    std::vector<idx_t> ya(static_cast<std::size_t>(yb[static_cast<std::size_t>(yeni)]));
    kosut::dongu(
        yeni, kosut::HAFIF,
        [&](int64_t c) {
          std::copy_n(gecici.begin() + oda[static_cast<std::size_t>(c)],
                      yb[static_cast<std::size_t>(c) + 1] - yb[static_cast<std::size_t>(c)],
                      ya.begin() + yb[static_cast<std::size_t>(c)]);
        },
        4096);
    std::vector<idx_t>().swap(gecici);
    for (int& g : kume) g = es[static_cast<std::size_t>(g)];
    k.kb = std::move(yb);
    k.ka = std::move(ya);
    kb = k.kb.data();
    ka = k.ka.data();
    kw = std::move(yw);
    km = yeni;
  }
  if (kb == c.xadj.data()) {  // no level made: METIS takes the fine graph as it is
    k.kb = c.xadj;
    k.ka = c.adj;
  }
  k.kw = std::move(kw);
  k.km = km;
  return k;
}

// Nested dissection of the coarse graph and the column counts of the fine one (m nodes with
// agirlik unknowns each); every cluster's nodes follow one another in the order of the fine graph.
CarpanTahmini sirala_say(int m, const std::vector<int64_t>& agirlik, const Cizge& c, KabaCizge&& k) {
  const int km = k.km;
  std::vector<idx_t> perm(static_cast<std::size_t>(km)), iperm(static_cast<std::size_t>(km));
  idx_t secenek[METIS_NOPTIONS];
  METIS_SetDefaultOptions(secenek);
  secenek[METIS_OPTION_NUMBERING] = 0;
  idx_t nv = km;
  const int sonuc = METIS_NodeND(&nv, k.kb.data(), k.ka.data(), k.kw.data(), secenek, perm.data(), iperm.data());
  if (sonuc != METIS_OK) throw std::runtime_error("METIS sıralaması başarısız (" + std::to_string(sonuc) + ")");
  std::vector<idx_t>().swap(k.kb);
  std::vector<idx_t>().swap(k.ka);
  const std::vector<int>& kume = k.kume;
  // Fine order: clusters in METIS's order (iperm: a cluster's place), nodes by their cluster's place.
  std::vector<int> sira(static_cast<std::size_t>(m));
  {
    std::vector<int> bas(static_cast<std::size_t>(km) + 1, 0);
    for (int g = 0; g < m; ++g)
      ++bas[static_cast<std::size_t>(iperm[static_cast<std::size_t>(kume[static_cast<std::size_t>(g)])]) + 1];
    for (int i = 0; i < km; ++i) bas[static_cast<std::size_t>(i) + 1] += bas[static_cast<std::size_t>(i)];
    for (int g = 0; g < m; ++g)
      sira[static_cast<std::size_t>(
          bas[static_cast<std::size_t>(iperm[static_cast<std::size_t>(kume[static_cast<std::size_t>(g)])])]++)] = g;
  }

  const std::vector<int64_t> sayi = pardiso::sutun_sayilari(c.xadj, c.adj, sira, agirlik);
  // Unknown by unknown: a node of w unknowns with a weighted count c gives columns c, c-1, ...
  int64_t nnz = 0;
  double islem = 0.0;
  for (int g = 0; g < m; ++g) {
    const int64_t w = agirlik[static_cast<std::size_t>(g)];
    nnz += w * sayi[static_cast<std::size_t>(g)] - w * (w - 1) / 2;
    // Sum of (c - i)^2 over i < w.
    const double c = static_cast<double>(sayi[static_cast<std::size_t>(g)]), v = static_cast<double>(w);
    islem += v * c * c - c * v * (v - 1.0) + (v - 1.0) * v * (2.0 * v - 1.0) / 6.0;
  }
  CarpanTahmini t;
  t.dugum = m;
  t.carpan_nnz = nnz;
  t.islem = islem;
  return t;
}

CarpanTahmini cizgeden(int m, const std::vector<int64_t>& agirlik, const Cizge& c, int64_t en_az) {
  return sirala_say(m, agirlik, c, kabalastir(m, agirlik, c, en_az));
}

}  // namespace

namespace {
// The estimate from the rows of an upper triangle with the diagonal: satir(i, yaz) writes the
// columns of row i, ascending, from yaz on and returns the end. Rows are read into one buffer
// per thread.
template <class Satir>
CarpanTahmini satirlardan(int64_t n, int64_t en_uzun, const Satir& satir) {
  const auto t0 = std::chrono::steady_clock::now();
  CarpanTahmini t;
  if (n == 0) return t;
  if (n >= std::numeric_limits<int>::max()) throw std::invalid_argument("matris 32 bit dizinler için fazla büyük");
  struct Tampon {
    std::vector<int> a, b;
  };
  const auto tamponlar = [en_uzun] {
    return Tampon{std::vector<int>(static_cast<std::size_t>(en_uzun)),
                  std::vector<int>(static_cast<std::size_t>(en_uzun))};
  };
  // Nodes: a row joins the one above when its pattern is that row's without the leading diagonal.
  std::vector<char> ayni(static_cast<std::size_t>(n), 0);
  kosut::dongu_yerel(
      n, kosut::HAFIF, tamponlar,
      [&](Tampon& tp, int64_t i) {
        int* b1 = satir(i, tp.b.data());
        if (b1 == tp.b.data()) throw std::invalid_argument("matrisin boş satırı var");
        if (i == 0) return;
        int* a1 = satir(i - 1, tp.a.data());
        const int* a0 = tp.a.data();
        ayni[static_cast<std::size_t>(i)] =
            a1 > a0 && *a0 == i - 1 && b1 - tp.b.data() == a1 - a0 - 1 && std::equal(tp.b.data(), b1, a0 + 1);
      },
      4096);
  std::vector<int> dugum(static_cast<std::size_t>(n));
  std::vector<int> ilk_satir{0};
  for (int64_t i = 1; i < n; ++i) {
    if (!ayni[static_cast<std::size_t>(i)]) ilk_satir.push_back(static_cast<int>(i));
    dugum[static_cast<std::size_t>(i)] = static_cast<int>(ilk_satir.size()) - 1;
  }
  std::vector<char>().swap(ayni);
  const int m = static_cast<int>(ilk_satir.size());
  ilk_satir.push_back(static_cast<int>(n));
  std::vector<int64_t> agirlik(static_cast<std::size_t>(m));
  for (int g = 0; g < m; ++g)
    agirlik[static_cast<std::size_t>(g)] =
        ilk_satir[static_cast<std::size_t>(g) + 1] - ilk_satir[static_cast<std::size_t>(g)];

  // Node graph from the first row of every node (its later rows hold no more).
  const Cizge c = cizge_kur(m, kosut::HAFIF, [&](int g, auto&& f) {
    thread_local std::vector<int> tp;
    if (tp.size() < static_cast<std::size_t>(en_uzun)) tp.resize(static_cast<std::size_t>(en_uzun));
    const int* son = satir(ilk_satir[static_cast<std::size_t>(g)], tp.data());
    int onceki = g;
    for (const int* p = tp.data(); p != son; ++p) {
      const int h = dugum[static_cast<std::size_t>(*p)];
      if (h != onceki && h > g) f(h);
      onceki = h;
    }
  });
  std::vector<int>().swap(dugum);
  t = cizgeden(m, agirlik, c, kosut::HAFIF);
  t.sure_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return t;
}
}  // namespace

CarpanTahmini carpan_tahmini(const Seyrek& ust) {
  const Eigen::Index n = ust.rows();
  if (ust.cols() != n) throw std::invalid_argument("matris kare değil");
  if (!ust.isCompressed()) throw std::invalid_argument("matris sıkıştırılmış değil");
  const int* ia = ust.outerIndexPtr();
  const int* ja = ust.innerIndexPtr();
  int64_t en_uzun = 0;
  for (Eigen::Index i = 0; i < n; ++i) en_uzun = std::max<int64_t>(en_uzun, ia[i + 1] - ia[i]);
  return satirlardan(n, en_uzun, [&](int64_t i, int* yaz) { return std::copy(ja + ia[i], ja + ia[i + 1], yaz); });
}

CarpanTahmini carpan_tahmini(const Seyrek& K, const TamVektor& serbest, const std::vector<int>& yeni) {
  if (K.rows() != K.cols() || static_cast<Eigen::Index>(yeni.size()) != K.cols())
    throw std::invalid_argument("matris ya da serbestlik numaraları uyuşmuyor");
  const int* bas = K.outerIndexPtr();
  const int* say = K.innerNonZeroPtr();
  const int* sut = K.innerIndexPtr();
  const auto son = [&](int64_t r) { return say ? bas[r] + say[r] : bas[r + 1]; };
  int64_t en_uzun = 0;
  for (Eigen::Index i = 0; i < serbest.size(); ++i) {
    const int64_t r = serbest[i];
    if (r < 0 || r >= K.rows() || yeni[static_cast<std::size_t>(r)] != i)
      throw std::invalid_argument("matris ya da serbestlik numaraları uyuşmuyor");
    en_uzun = std::max<int64_t>(en_uzun, son(r) - bas[r]);
  }
  return satirlardan(serbest.size(), en_uzun, [&](int64_t i, int* yaz) {
    const int64_t r = serbest[i];
    int* const ilk = yaz;
    for (int p = bas[r]; p < son(r); ++p) {
      const int c = yeni[static_cast<std::size_t>(sut[p])];
      if (c >= i) *yaz++ = c;
    }
    if (!std::is_sorted(ilk, yaz)) std::sort(ilk, yaz);
    return yaz;
  });
}

struct AgTahmini::Cizgeler {
  int m = 0;
  std::vector<int64_t> agirlik;
  Cizge ince;
  KabaCizge kaba;
};

namespace {

// The elements' nodes in 32 bits: half the bytes for the neighbour search's scattered reads.
std::unique_ptr<int[]> eleman_dugumleri(int64_t N, const Tet10& tet10) {
  const int64_t ne = tet10.rows();
  std::unique_ptr<int[]> eleman(new int[static_cast<std::size_t>(10 * ne)]);
  const int64_t* t64 = tet10.data();
  std::atomic<bool> disarida{false};
  kosut::dongu(10 * ne, kosut::HAFIF, [&](int64_t r) {
    if (t64[r] < 0 || t64[r] >= N) disarida.store(true, std::memory_order_relaxed);
    eleman[static_cast<std::size_t>(r)] = static_cast<int>(t64[r]);
  });
  if (disarida.load()) throw std::invalid_argument("eleman düğüm numarası ağın dışında");
  return eleman;
}

// The mesh nodes' neighbourhoods: the elements of every node (olay_bas: where its list begins,
// the lists themselves gone once used) and the free neighbours of every free node.
struct Komsuluk {
  std::vector<int64_t> olay_bas;
  std::vector<int64_t> kom_bas;  // node p's neighbours: kom[kom_bas[p]] .. kom[kom_bas[p + 1] - 1]
  std::unique_ptr<int[]> kom;
  int64_t nnz = 0;  // entries of the matrix over all unknowns
};

Komsuluk komsuluk(int64_t N, int64_t ne, const int* t, const std::vector<int>& serbest) {
  Komsuluk k;
  std::vector<int64_t>& olay_bas = k.olay_bas;
  std::vector<int64_t>& kom_bas = k.kom_bas;
  // Elements of every node.
  olay_bas.assign(static_cast<std::size_t>(N) + 1, 0);
  for (int64_t r = 0; r < 10 * ne; ++r) ++olay_bas[static_cast<std::size_t>(t[r]) + 1];
  for (int64_t p = 0; p < N; ++p) olay_bas[static_cast<std::size_t>(p) + 1] += olay_bas[static_cast<std::size_t>(p)];
  std::unique_ptr<int[]> olay(new int[static_cast<std::size_t>(10 * ne)]);
  {
    std::vector<int64_t> yer(olay_bas.begin(), olay_bas.end() - 1);
    for (int64_t r = 0; r < 10 * ne; ++r)
      olay[static_cast<std::size_t>(yer[static_cast<std::size_t>(t[r])]++)] = static_cast<int>(r / 10);
  }
  // The free neighbours of every free node, both directions, sorted (a fixed node's unknowns leave
  // no entry in the restricted matrix), written at once into room for nine per element of the
  // node, then packed; all neighbours above counted for the matrix's entries. Each thread with its
  // own marks.
  std::unique_ptr<int[]> gecici(new int[static_cast<std::size_t>(9 * olay_bas[static_cast<std::size_t>(N)])]);
  kom_bas.assign(static_cast<std::size_t>(N) + 1, 0);
  std::vector<int64_t> cift_say(static_cast<std::size_t>(N), 0);
  {
    Isaretler isaretler(N);
    kosut::dongu_yerel(
        N, kosut::ORTA, [&] { return isaretler.al(N); },
        [&](int* isaret, int64_t p) {
          const bool bos = serbest[static_cast<std::size_t>(p)] == 0;
          int* const bas = gecici.get() + 9 * olay_bas[static_cast<std::size_t>(p)];
          int* yaz = bas;
          int64_t c = 0;
          isaret[static_cast<std::size_t>(p)] = static_cast<int>(p);
          for (int64_t o = olay_bas[static_cast<std::size_t>(p)]; o < olay_bas[static_cast<std::size_t>(p) + 1]; ++o) {
            const int* e = t + 10 * static_cast<int64_t>(olay[static_cast<std::size_t>(o)]);
            for (int b = 0; b < 10; ++b) {
              const int u = static_cast<int>(e[b]);
              if (isaret[static_cast<std::size_t>(u)] == p) continue;
              isaret[static_cast<std::size_t>(u)] = static_cast<int>(p);
              c += u > p;
              if (!bos && serbest[static_cast<std::size_t>(u)] > 0) *yaz++ = u;
            }
          }
          std::sort(bas, yaz);
          kom_bas[static_cast<std::size_t>(p) + 1] = yaz - bas;
          cift_say[static_cast<std::size_t>(p)] = c;
        },
        1024);
  }
  int64_t cift = 0, olayli = 0;  // node pairs above the diagonal; nodes in some element
  for (int64_t p = 0; p < N; ++p) {
    kom_bas[static_cast<std::size_t>(p) + 1] += kom_bas[static_cast<std::size_t>(p)];
    cift += cift_say[static_cast<std::size_t>(p)];
    if (olay_bas[static_cast<std::size_t>(p) + 1] > olay_bas[static_cast<std::size_t>(p)]) ++olayli;
  }
  std::vector<int64_t>().swap(cift_say);
  k.kom.reset(new int[static_cast<std::size_t>(kom_bas[static_cast<std::size_t>(N)])]);
  int* const kom = k.kom.get();
  kosut::dongu(
      N, kosut::HAFIF,
      [&](int64_t p) {
        std::copy_n(gecici.get() + 9 * olay_bas[static_cast<std::size_t>(p)],
                    kom_bas[static_cast<std::size_t>(p) + 1] - kom_bas[static_cast<std::size_t>(p)],
                    kom + kom_bas[static_cast<std::size_t>(p)]);
      },
      4096);
  gecici.reset();
  k.nnz = 9 * (olayli + 2 * cift);
  olay.reset();
  return k;
}

// The restricted matrix's rows merged into nodes: the free mesh nodes in order (uyeler), the
// first member of every merged node among them (uye_bas, closed by the members' count), each
// mesh node's merged node (dugum, -1 when fixed) and each merged node's unknowns (agirlik).
struct Birlesim {
  std::vector<int> dugum, uyeler, uye_bas;
  std::vector<int64_t> agirlik;
  int64_t n = 0;  // unknowns
};

Birlesim birlestir(int64_t N, const Komsuluk& k, const std::vector<int>& serbest) {
  const std::vector<int64_t>& olay_bas = k.olay_bas;
  const std::vector<int64_t>& kom_bas = k.kom_bas;
  const int* const kom = k.kom.get();
  // The restricted matrix's rows of one node share their pattern above the node's own unknowns;
  // the last row of a node and the first of the next free one do when the next one is the first
  // free neighbour above and the neighbours above agree beyond it.
  const auto ustler_p = [&](int64_t p) {
    const int* b0 = kom + kom_bas[static_cast<std::size_t>(p)];
    const int* b1 = kom + kom_bas[static_cast<std::size_t>(p) + 1];
    return std::pair(std::upper_bound(b0, b1, static_cast<int>(p)), b1);
  };
  Birlesim bir;
  std::vector<int>& dugum = bir.dugum;
  std::vector<int>& uyeler = bir.uyeler;
  std::vector<int>& uye_bas = bir.uye_bas;
  std::vector<int64_t>& agirlik = bir.agirlik;
  dugum.assign(static_cast<std::size_t>(N), -1);
  uyeler.reserve(static_cast<std::size_t>(N));
  uye_bas.reserve(static_cast<std::size_t>(N) + 1);
  agirlik.reserve(static_cast<std::size_t>(N));
  int64_t onceki = -1;
  for (int64_t p = 0; p < N; ++p) {
    if (serbest[static_cast<std::size_t>(p)] == 0) continue;
    if (olay_bas[static_cast<std::size_t>(p) + 1] == olay_bas[static_cast<std::size_t>(p)])
      throw std::invalid_argument("matrisin boş satırı var");
    bir.n += serbest[static_cast<std::size_t>(p)];
    bool ayni = false;
    if (onceki >= 0) {
      const auto [a0, a1] = ustler_p(onceki);
      const auto [b0, b1] = ustler_p(p);
      ayni = a1 - a0 == b1 - b0 + 1 && *a0 == p && std::equal(b0, b1, a0 + 1);
    }
    if (!ayni) {
      uye_bas.push_back(static_cast<int>(uyeler.size()));
      agirlik.push_back(0);
    }
    uyeler.push_back(static_cast<int>(p));
    dugum[static_cast<std::size_t>(p)] = static_cast<int>(uye_bas.size()) - 1;
    agirlik.back() += serbest[static_cast<std::size_t>(p)];
    onceki = p;
  }
  uye_bas.push_back(static_cast<int>(uyeler.size()));
  return bir;
}

// Node graph: a merged node's neighbours are its members' neighbours in the merged numbering
// (which keeps the order of the mesh's: one member's list stays sorted), itself left out. The
// members' lists lie one after another, so each node's list is written over them, then packed.
Cizge dugum_cizgesi(int m, Komsuluk& k, const Birlesim& bir) {
  const std::vector<int>& dugum = bir.dugum;
  const std::vector<int>& uyeler = bir.uyeler;
  const std::vector<int>& uye_bas = bir.uye_bas;
  const std::vector<int64_t>& kom_bas = k.kom_bas;
  int* const kom = k.kom.get();
  Cizge c;
  std::vector<idx_t>& xadj = c.xadj;
  std::vector<idx_t>& adj = c.adj;
  xadj.assign(static_cast<std::size_t>(m) + 1, 0);
  const auto ilk_yer = [&](int g) {
    return kom_bas[static_cast<std::size_t>(uyeler[static_cast<std::size_t>(uye_bas[static_cast<std::size_t>(g)])])];
  };
  kosut::dongu(
      m, kosut::ORTA,
      [&](int64_t g) {
        const int u0 = uye_bas[static_cast<std::size_t>(g)], u1 = uye_bas[static_cast<std::size_t>(g) + 1];
        const int p1 = uyeler[static_cast<std::size_t>(u1) - 1];
        int* const bas = kom + ilk_yer(static_cast<int>(g));
        int* const son = kom + kom_bas[static_cast<std::size_t>(p1) + 1];
        for (int* q = bas; q != son; ++q) *q = dugum[static_cast<std::size_t>(*q)];
        if (u1 - u0 > 1) std::sort(bas, son);
        int* yaz = bas;
        int onceki_k = static_cast<int>(g);
        for (const int* q = bas; q != son; ++q) {
          if (*q != onceki_k && *q != g) *yaz++ = *q;
          onceki_k = *q;
        }
        xadj[static_cast<std::size_t>(g) + 1] = static_cast<idx_t>(yaz - bas);
      },
      4096);
  for (int g = 0; g < m; ++g) {
    if (xadj[static_cast<std::size_t>(g)] > std::numeric_limits<idx_t>::max() - xadj[static_cast<std::size_t>(g) + 1])
      throw std::runtime_error("düğüm çizgesi METIS için fazla büyük");
    xadj[static_cast<std::size_t>(g) + 1] += xadj[static_cast<std::size_t>(g)];
  }
  adj.resize(static_cast<std::size_t>(xadj[static_cast<std::size_t>(m)]));
  kosut::dongu(
      m, kosut::HAFIF,
      [&](int64_t g) {
        std::copy_n(kom + ilk_yer(static_cast<int>(g)),
                    xadj[static_cast<std::size_t>(g) + 1] - xadj[static_cast<std::size_t>(g)],
                    adj.begin() + xadj[static_cast<std::size_t>(g)]);
      },
      4096);
  return c;
}

}  // namespace

AgTahmini::AgTahmini(int64_t dugum_sayisi, const Tet10& tet10, const Maske& sabit_sd) {
  const auto t0 = std::chrono::steady_clock::now();
  const int64_t N = dugum_sayisi;
  if (N < 0 || sabit_sd.size() != 3 * N) throw std::invalid_argument("sabit serbestlik maskesi düğümlerle uyuşmuyor");
  if (3 * N >= std::numeric_limits<int>::max()) throw std::invalid_argument("ağ 32 bit dizinler için fazla büyük");
  const std::unique_ptr<int[]> eleman = eleman_dugumleri(N, tet10);
  std::vector<int> serbest(static_cast<std::size_t>(N));
  for (int64_t p = 0; p < N; ++p)
    serbest[static_cast<std::size_t>(p)] = !sabit_sd[3 * p] + !sabit_sd[3 * p + 1] + !sabit_sd[3 * p + 2];
  Komsuluk k = komsuluk(N, tet10.rows(), eleman.get(), serbest);
  h_.nnz = k.nnz;
  Birlesim bir = birlestir(N, k, serbest);
  h_.n = bir.n;
  std::vector<int64_t>().swap(k.olay_bas);
  const int m = static_cast<int>(bir.uye_bas.size()) - 1;
  c_ = std::make_unique<Cizgeler>();
  c_->m = m;
  sure_s_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (m == 0) return;
  c_->ince = dugum_cizgesi(m, k, bir);
  k.kom.reset();
  std::vector<int>().swap(bir.dugum);
  c_->agirlik = std::move(bir.agirlik);
  c_->kaba = kabalastir(m, c_->agirlik, c_->ince, kosut::ORTA);
  sure_s_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

AgTahmini::~AgTahmini() = default;
AgTahmini::AgTahmini(AgTahmini&&) noexcept = default;
AgTahmini& AgTahmini::operator=(AgTahmini&&) noexcept = default;

HazirTahmin AgTahmini::bitir() && {
  if (!c_) throw std::logic_error("ağdan tahmin bitirilmiş");
  const auto t0 = std::chrono::steady_clock::now();
  HazirTahmin h = h_;
  const std::unique_ptr<Cizgeler> c = std::move(c_);
  if (c->m > 0) h.tahmin = sirala_say(c->m, c->agirlik, c->ince, std::move(c->kaba));
  h.tahmin.sure_s = sure_s_ + std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return h;
}

HazirTahmin carpan_tahmini(int64_t dugum_sayisi, const Tet10& tet10, const Maske& sabit_sd) {
  return AgTahmini(dugum_sayisi, tet10, sabit_sd).bitir();
}

}  // namespace kmq::pardiso
