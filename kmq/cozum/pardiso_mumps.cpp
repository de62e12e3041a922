// Our PARDISO layer: the entries pardiso (matrix type 2, phases 11, 22, 33, -1),
// mkl_get_version_string and MKL_Get_Max_Threads, on top of sequential MUMPS
// (symmetric positive definite, one process). Loaded at run time by absolute path.
#include <dmumps_c.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

extern "C" int openblas_get_num_threads(void);
extern "C" void openblas_set_num_threads(int);

namespace {

// Sequential MUMPS keeps module state (its load-balancing arrays among others): two instances
// working at once corrupt each other, so every call goes through one lock.
std::mutex mumps_kilidi;
void mumps(DMUMPS_STRUC_C* id) {
  std::lock_guard<std::mutex> kilit(mumps_kilidi);
  dmumps_c(id);
}

constexpr int USE_COMM_WORLD = -987654;
constexpr uint64_t IMZA = 0x4b4d515041524431ULL;  // marks a handle made here

struct Cozucu {
  uint64_t imza = IMZA;
  DMUMPS_STRUC_C id{};
  bool baslatildi = false;
  bool analiz = false;
  bool ayristirildi = false;
  int n = 0;
  std::vector<MUMPS_INT> irn, jcn;
  std::vector<double> a;
  ~Cozucu() {
    if (baslatildi) {
      id.job = -2;
      mumps(&id);
    }
  }
};

// BLAS threads. Sequential MUMPS parallelises only within the BLAS calls of its fronts,
// and idle OpenBLAS threads spin (sched_yield) between calls, also against the OpenMP
// threads of the rest of the program. Measured on 16 cores: 6 to 10 threads factorise
// faster than 16, and solves between OpenMP loops suffer less. So half the processors,
// never more than OpenBLAS itself would use; set for the whole process (OpenBLAS keeps one
// count), before the analysis.
int is_parcacigi() {
  static const int sayi = [] {
    const int blas = std::max(1, openblas_get_num_threads());
    const int yarisi = static_cast<int>(std::max(1u, std::thread::hardware_concurrency() / 2));
    return std::min(blas, yarisi);
  }();
  return sayi;
}

void blas_is_parcaciklari() {
  if (openblas_get_num_threads() > is_parcacigi()) openblas_set_num_threads(is_parcacigi());
}

// MUMPS error (INFO(1) < 0) to a PARDISO error code.
int pardiso_kodu(int info1) {
  switch (info1) {
    case -10:
    case -6:
      return -4;  // singular or not positive definite
    case -5:
    case -7:
    case -8:
    case -9:
    case -11:
    case -13:
    case -14:
    case -15:
    case -17:
    case -19:
    case -20:
    case -22:
      return -2;
    case -1:
    case -2:
    case -3:
    case -4:
    case -16:
      return -1;
    default:
      return -5;
  }
}

int kb(long long mb) {
  const long long k = mb * 1024;
  return static_cast<int>(std::clamp<long long>(k, 0, INT_MAX));
}

long long girdi_sayisi(int deger) {  // negative values count millions
  return deger < 0 ? -static_cast<long long>(deger) * 1000000LL : deger;
}

Cozucu* tutamac(void* pt) {
  Cozucu* c = nullptr;
  std::memcpy(&c, pt, sizeof(c));
  return (c && c->imza == IMZA) ? c : nullptr;
}

void tutamac_yaz(void* pt, Cozucu* c) { std::memcpy(pt, &c, sizeof(c)); }

int mumps_cagir(Cozucu* c, int is) {
  c->id.job = is;
  mumps(&c->id);
  return c->id.info[0] < 0 ? pardiso_kodu(c->id.info[0]) : 0;
}

int cozumle(void* pt, int n, const double* a, const int* ia, const int* ja, int* iparm) {
  if (Cozucu* eski = tutamac(pt)) {
    delete eski;
    tutamac_yaz(pt, nullptr);
  }
  if (n < 0 || !ia || !ja || !a) return -1;
  auto* c = new (std::nothrow) Cozucu;
  if (!c) return -2;
  tutamac_yaz(pt, c);
  c->n = n;
  const int taban = iparm[34] != 0 ? 0 : 1;
  const long long nnz = n > 0 ? static_cast<long long>(ia[n]) - ia[0] : 0;
  try {
    c->irn.resize(static_cast<std::size_t>(nnz));
    c->jcn.resize(static_cast<std::size_t>(nnz));
  } catch (const std::bad_alloc&) {
    return -2;
  }
  // The caller keeps a, ia and ja unchanged from phase 11 to phase -1, so MUMPS may read
  // the values in place when every stored entry lies in the upper triangle.
  std::size_t k = 0;
  bool alt_var = false;
  for (int i = 0; i < n; ++i)
    for (int p = ia[i] - taban; p < ia[i + 1] - taban; ++p) {
      const int j = ja[p] - taban;
      if (j < 0 || j >= n) return -1;
      if (j < i) {
        alt_var = true;
        continue;
      }  // upper triangle only
      c->irn[k] = i + 1;
      c->jcn[k] = j + 1;
      ++k;
    }
  c->irn.resize(k);
  c->jcn.resize(k);
  if (alt_var) {
    c->irn.shrink_to_fit();
    c->jcn.shrink_to_fit();
    c->a.resize(k);
    k = 0;
    for (int i = 0; i < n; ++i)
      for (int p = ia[i] - taban; p < ia[i + 1] - taban; ++p)
        if (ja[p] - taban >= i) c->a[k++] = a[p];
  } else {
    std::vector<double>().swap(c->a);
  }
  const double* degerler = alt_var ? c->a.data() : a + (ia[0] - taban);
  iparm[14] = iparm[15] = iparm[16] = 0;
  c->analiz = true;
  if (n == 0) return 0;

  blas_is_parcaciklari();
  c->id.sym = 1;  // symmetric positive definite
  c->id.par = 1;
  c->id.comm_fortran = USE_COMM_WORLD;
  c->id.job = -1;
  mumps(&c->id);
  if (c->id.info[0] < 0) return pardiso_kodu(c->id.info[0]);
  c->baslatildi = true;
  c->id.icntl[0] = -1;  // no output at all
  c->id.icntl[1] = -1;
  c->id.icntl[2] = -1;
  c->id.icntl[3] = 0;
  c->id.icntl[6] = 7;   // ordering chosen by MUMPS (SCOTCH, PORD, AMD)
  c->id.icntl[27] = 1;  // sequential analysis
  c->id.n = n;
  c->id.nnz = static_cast<MUMPS_INT8>(k);
  c->id.irn = c->irn.data();
  c->id.jcn = c->jcn.data();
  c->id.a = const_cast<double*>(degerler);  // MUMPS does not write it
  const int hata = mumps_cagir(c, 1);
  if (hata) {
    c->analiz = false;
    return hata;
  }
  // Estimated in-core memory of factorisation and solve (MB) as KB.
  // MUMPS gives whole MB; the factor entries (value and index) bound it from below.
  const long long girdi = girdi_sayisi(c->id.infog[19]);
  const long long en_az = (girdi * 12 + 8LL * n * 8) / 1024 + 1;
  iparm[14] = static_cast<int>(std::clamp<long long>(std::max<long long>(kb(c->id.infog[15]), en_az), 0, INT_MAX));
  iparm[15] = 0;
  iparm[16] = iparm[14];
  return 0;
}

int ayristir(void* pt, int* iparm) {
  Cozucu* c = tutamac(pt);
  if (!c || !c->analiz) return -1;
  if (c->n == 0) {
    c->ayristirildi = true;
    iparm[17] = 0;
    return 0;
  }
  const int hata = mumps_cagir(c, 2);
  if (hata) {
    c->ayristirildi = false;
    return hata;
  }
  // A negative pivot: the matrix is not positive definite.
  if (c->id.infog[11] > 0) {
    c->ayristirildi = false;
    return -4;
  }
  c->ayristirildi = true;
  // The factor holds everything the solves need.
  std::vector<MUMPS_INT>().swap(c->irn);
  std::vector<MUMPS_INT>().swap(c->jcn);
  std::vector<double>().swap(c->a);
  c->id.irn = c->id.jcn = nullptr;
  c->id.a = nullptr;
  iparm[15] = 0;
  iparm[16] = std::max(kb(c->id.infog[17]),
                       static_cast<int>(std::min<long long>(girdi_sayisi(c->id.infog[28]) * 12 / 1024 + 1, INT_MAX)));
  iparm[17] = static_cast<int>(std::min<long long>(girdi_sayisi(c->id.infog[28]), INT_MAX));
  return 0;
}

int coz(void* pt, int n, int nrhs, const double* b, double* x) {
  Cozucu* c = tutamac(pt);
  if (!c || !c->ayristirildi || n != c->n || nrhs < 1) return -1;
  if (n == 0) return 0;
  const std::size_t boy = static_cast<std::size_t>(n) * static_cast<std::size_t>(nrhs);
  if (x != b) std::copy(b, b + boy, x);
  c->id.rhs = x;
  c->id.nrhs = nrhs;
  c->id.lrhs = n;
  c->id.icntl[19] = 0;  // dense right-hand sides
  c->id.icntl[20] = 0;  // centralised solution in rhs
  return mumps_cagir(c, 3);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void pardiso(void* pt, const int* maxfct, const int* mnum, const int* mtype,
                                                    const int* phase, const int* n, const double* a, const int* ia,
                                                    const int* ja, int* perm, const int* nrhs, int* iparm,
                                                    const int* msglvl, double* b, double* x, int* error) {
  (void)maxfct;
  (void)mnum;
  (void)perm;
  (void)msglvl;
  int hata = 0;
  try {
    if (*mtype != 2) {
      hata = -1;  // only real symmetric positive definite matrices
    } else {
      switch (*phase) {
        case 11:
          hata = cozumle(pt, *n, a, ia, ja, iparm);
          break;
        case 22:
          hata = ayristir(pt, iparm);
          break;
        case 12:
          hata = cozumle(pt, *n, a, ia, ja, iparm);
          if (!hata) hata = ayristir(pt, iparm);
          break;
        case 33:
          hata = coz(pt, *n, *nrhs, b, x);
          break;
        case -1:
        case 0: {
          Cozucu* c = tutamac(pt);
          delete c;
          tutamac_yaz(pt, nullptr);
          break;
        }
        default:
          hata = -1;
      }
    }
  } catch (const std::bad_alloc&) {
    hata = -2;
  } catch (...) {
    hata = -5;
  }
  *error = hata;
}

__attribute__((visibility("default"))) void mkl_get_version_string(char* tampon, int uzunluk) {
  if (!tampon || uzunluk <= 0) return;
  const std::string s =
      std::string("MUMPS ") + MUMPS_VERSION + " (sıralı, OpenBLAS) üzerinde ORVIK MERIVO PARDISO katmanı";
  const std::size_t m = std::min<std::size_t>(s.size(), static_cast<std::size_t>(uzunluk) - 1);
  std::memcpy(tampon, s.data(), m);
  tampon[m] = '\0';
}

__attribute__((visibility("default"))) int MKL_Get_Max_Threads(void) { return is_parcacigi(); }

}  // extern "C"
