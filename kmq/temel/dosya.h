// Atomic file writing: everything goes to a temporary file of its own writer beside the target,
// "<path>.yaziliyor.<process>.<count>", then is renamed into place; of two writers of one path the
// last to finish wins. Threads: the functions may be called from several threads at once. The
// files being written are kept in one process-wide list that the interrupt handlers
// (kesintide_sil) read.
#pragma once
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kmq::dosya {

inline constexpr const char* GECICI_EK = ".yaziliyor";

// A temporary path for one writing of yol, new on every call: "<yol>.yaziliyor.<pid>.<n>".
std::filesystem::path gecici_yol(const std::filesystem::path& yol);

// The temporary files beside yol that writers of yol (of any process) have made and not yet
// renamed: the names gecici_yol gives, those of a writer (libzip) that writes beside them, and
// "<yol>.yaziliyor" with its "<yol>.yaziliyor.XXXXXX" of earlier versions. Never throws.
std::vector<std::filesystem::path> geciciler(const std::filesystem::path& yol);

// Removes those of geciciler(yol) whose writing process has ended (killed, crashed) and those of
// earlier versions; the files of running writers stay. A folder or a file that cannot be removed
// stays. Never throws.
void eskileri_sil(const std::filesystem::path& yol);

// Out of memory, in our code or reported by a system call (ENOMEM), is std::bad_alloc everywhere
// below; every other failure is std::runtime_error.

// A system call of the writers that failed: what() says the step, the path and the reason ("Dosya
// açılamadı <path>: <reason>"), yol() is that path and hata_no() the errno.
class YazmaHatasi : public std::runtime_error {
 public:
  enum class Adim {
    EskiSilinemedi,  // a temporary file left by an earlier writer stays
    Acilamadi,       // the temporary file cannot be made
    Yazilamadi,      // writing or syncing its bytes
    Kapatilamadi,
    Esitlenemedi,  // syncing the file or its folder
    YerineKonamadi,
  };
  YazmaHatasi(Adim adim, const std::filesystem::path& yol, int hata_no);
  Adim adim() const { return adim_; }
  const std::filesystem::path& yol() const { return yol_; }
  int hata_no() const { return hata_no_; }

 private:
  Adim adim_;
  std::filesystem::path yol_;
  int hata_no_;
};

// Writes the bytes atomically. Throws std::runtime_error when it fails (a yol that is not a regular
// file, duzenli_yer_denetle, before anything is written), YazmaHatasi for a failing system call;
// the target stays untouched. The temporary file is made exclusively and without following links.
void atomik_yaz(const std::filesystem::path& yol, std::string_view icerik);

// Calls yazici with a temporary path of its own (gecici_yol); on success syncs it, renames it into
// place and syncs the folder; on an exception removes the temporary file and rethrows. What
// killed writers left (eskileri_sil) is removed first. While yazici runs the temporary path is
// listed as being written (Yaziliyor).
void atomik_yaz(const std::filesystem::path& yol,
                const std::function<void(const std::filesystem::path& gecici)>& yazici);

// Whole file as bytes; throws std::runtime_error when it cannot be read. Closes the file on
// every path.
std::string oku(const std::filesystem::path& yol);

// Whether a and b name one file: the same file through links or other spellings when both
// exist, else the same place once the folders are resolved. Never throws.
bool ayni_dosya(const std::filesystem::path& a, const std::filesystem::path& b);

// What stands at yol when it is not a regular file, as the user reads it: "bir klasör", "bir
// aygıt", "bir FIFO", "bir soket" or "düzenli olmayan bir dosya"; empty when yol is a regular file
// or nothing stands there. Links are followed. Never throws. Every writer here renames its file
// into place, which would put a regular file where a device or a pipe was: they refuse such a yol
// first, and so do the checks of a place before long work.
std::string duzenli_olmayan(const std::filesystem::path& yol);
// The same for a file's stat mode (st_mode): empty for a regular file.
std::string kip_turu(unsigned kip);
// The writers' refusal (std::runtime_error): "<yol> yerinde <tür> var, düzenli bir dosya değil: üzerine yazılmaz."
void duzenli_yer_denetle(const std::filesystem::path& yol);

// Whether atomik_yaz could put a file at yol, asked before long work whose result goes there:
// 0, or the errno that stops it (ENOENT: the folder does not exist, ENOTDIR: a part of the folder
// is a file, EACCES / EROFS: the folder takes no new file, EISDIR: yol is a folder). Tries by
// making a uniquely named "<temporary>.XXXXXX" beside yol and removing it again; nothing is left.
int yazma_engeli(const std::filesystem::path& yol);

// Files that belong together (a report and the summary that records its digest) are written under
// this lock, so that of two runs writing one set the last leaves its whole set, never a mix: an
// exclusive lock (flock) on the folder of yol for the lifetime of the object, waited for. A folder
// that cannot be opened or locked is written without it. Not to be nested on one thread.
class KlasorKilidi {
 public:
  explicit KlasorKilidi(const std::filesystem::path& yol);
  ~KlasorKilidi();
  KlasorKilidi(const KlasorKilidi&) = delete;
  KlasorKilidi& operator=(const KlasorKilidi&) = delete;

 private:
  int fd_;
};

// Lists a temporary path as being written for the lifetime of the object; the interrupt handlers
// remove it, and the "<gecici>.XXXXXX" files of a writer (libzip) beside it. Paths longer than
// PATH_MAX, or more than 64 at once, are not listed.
class Yaziliyor {
 public:
  explicit Yaziliyor(const std::filesystem::path& gecici);
  ~Yaziliyor();
  Yaziliyor(const Yaziliyor&) = delete;
  Yaziliyor& operator=(const Yaziliyor&) = delete;

 private:
  int yuva_;
};

// Lists a folder of the program's own (a mkdtemp folder) for the lifetime of the object: the
// interrupt handlers remove the files in it and then the folder. Listed like Yaziliyor.
class KesintideSilinecekKlasor {
 public:
  explicit KesintideSilinecekKlasor(const std::filesystem::path& klasor);
  ~KesintideSilinecekKlasor();
  KesintideSilinecekKlasor(const KesintideSilinecekKlasor&) = delete;
  KesintideSilinecekKlasor& operator=(const KesintideSilinecekKlasor&) = delete;

 private:
  int yuva_;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP (a closed terminal), each only while its action
// is the default one, that remove every file listed as being written (and every listed folder) and
// then end the process by the same signal with its default action. Call on the main thread at start-up; calling again
// changes nothing.
void kesintide_sil();

}  // namespace kmq::dosya
