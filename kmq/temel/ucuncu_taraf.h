// Open-source components shipped with the program and the folder of their licence texts.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kmq::ucuncu_taraf {

inline constexpr const char* KLASOR = "lisanslar";

struct Bilesen {
  std::string_view ad;        // name and version as shown in the About box
  std::string_view kullanim;  // what the program uses it for
  std::string_view lisans;
  std::vector<std::string_view> dosyalar;  // licence-text files in KLASOR
};

// In order of display.
extern const std::vector<Bilesen> BILESENLER;
// Intel oneMKL: not shipped; listed (last) only while the program uses the system's copy.
extern const Bilesen ONEMKL;

// Every file name that must be in KLASOR, rows in table order (oneMKL's last when asked).
std::vector<std::string> dosyalar(bool onemkl = false);

// KLASOR beside the running executable when it is an existing folder.
std::optional<std::filesystem::path> klasor();

// About box text; son_satir replaces the last line when given; onemkl adds the oneMKL line
// (pass pardiso::onemkl_mi() after pardiso::yukle()).
std::string metin(std::optional<std::string_view> son_satir = std::nullopt, bool onemkl = false);

}  // namespace kmq::ucuncu_taraf
