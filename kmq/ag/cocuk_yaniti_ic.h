// The answer a child process of the mesher's module writes to its pipe (the STEP reading child,
// the meshing child); inner to the module and its tests. Plain bytes: no CAD kernel header.
#pragma once
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kmq::ag::ortak {

// The kind of an answer: its first byte. Its fields follow, each as its length (8 bytes) and its
// bytes, in the order given for each kind.
enum class YanitTuru : char {
  SEKIL = 'K',   // the shape read, in the kernel's binary form (empty: none)
  AG = 'A',      // the mesh: node numbers, coordinates, corner node numbers of the tetrahedra
  YUZEY = 'Y',   // a surface no algorithm meshed: its number (int64_t), the sentence
  SINIR = 'S',   // a failure whose messages named surfaces: their tags, the angle (double, < 0: none), the sentence
  HATA = 'H',    // a failure: the sentence
  BELLEK = 'B',  // memory ran out: no field
};

// Builds an answer field by field.
class YanitYazici {
 public:
  explicit YanitYazici(YanitTuru tur) : s_(1, static_cast<char>(tur)) {}
  YanitYazici& alan(std::string_view bayt);
  // The elements' bytes, as they lie in memory.
  template <class T>
  requires std::is_trivially_copyable_v<T> YanitYazici& alan(const std::vector<T>& v) {
    return alan(std::string_view(reinterpret_cast<const char*>(v.data()), sizeof(T) * v.size()));
  }
  template <class T>
  requires std::is_arithmetic_v<T> YanitYazici& sayi(T x) {
    return alan(std::string_view(reinterpret_cast<const char*>(&x), sizeof x));
  }
  const std::string& bayt() const { return s_; }

 private:
  std::string s_;
};

// An answer read back, its fields viewing the bytes it was read from.
struct Yanit {
  YanitTuru tur;
  std::vector<std::string_view> alanlar;
};
// Absent when the bytes are no whole answer: empty, an unknown kind, a field cut short. How many
// fields a kind has is the reader's to check.
std::optional<Yanit> yanit_oku(std::string_view bayt);

// A field read as elements of T; false when its length is no multiple of theirs.
template <class T>
requires std::is_trivially_copyable_v<T>
bool alan_oku(std::string_view alan, std::vector<T>& v) {
  if (alan.size() % sizeof(T) != 0) return false;
  v.resize(alan.size() / sizeof(T));
  if (!v.empty()) std::memcpy(v.data(), alan.data(), alan.size());
  return true;
}
// A field read as one number; false when its length is not the number's.
template <class T>
requires std::is_arithmetic_v<T>
bool sayi_oku(std::string_view alan, T& x) {
  if (alan.size() != sizeof x) return false;
  std::memcpy(&x, alan.data(), sizeof x);
  return true;
}

}  // namespace kmq::ag::ortak
