// Built-in smoke check: sixteen timed steps inside the built program and a JSON step report.
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "kmq/temel/json.h"

namespace kurulum::duman {

using Saat = std::chrono::steady_clock;

// Clock reading when the program started; origin of "baslangictan_ms" and "toplam_ms".
extern const Saat::time_point T0;

// The cantilever beam the steps write and analyse: mm and N.
inline constexpr double L = 200.0;
inline constexpr double B = 20.0;
inline constexpr double H = 20.0;
inline constexpr double P = 500.0;

// A step: returns its "ek" value or throws an error whose message says what failed.
using Islev = std::function<kmq::json::Deger()>;

// Whole milliseconds since a clock reading, half to even.
int64_t ms(Saat::time_point bas);

// The entry of one step: runs islev and appends {"ad", "tamam", "ms", "ek" | "hata"} to adimlar.
void adim(kmq::json::Dizi& adimlar, const std::string& ad, const Islev& islev);

// Text of a caught error: the step, then the chain of nested errors, ending "Sınıf: ileti";
// cut to its last 1500 code points.
std::string hata_izi(const std::string& ad, const std::exception_ptr& e);

// Pumps Qt events until kosul holds or sn seconds have passed; the last value of kosul.
bool bekle(const std::function<bool()>& kosul, double sn = 60.0);

// The report as text: one-blank indent, UTF-8 as it stands, NaN literals, no final line break.
std::string rapor_metni(const kmq::json::Nesne& sonuc);

// Runs the smoke check; 0 when every step passed, 1 otherwise. Errors outside the steps
// (work folder, application, report file) leave the function.
int duman(const std::filesystem::path& rapor_yolu, int& argc, char** argv);

}  // namespace kurulum::duman
