/*
 * Defines the product strings; the header's extern declarations give them external linkage.
 */
#include "kmq/temel/kimlik.h"

namespace kmq {

const char* const AD = "ORVIK MERIVO";
const char* const TEKNIK_AD = "OrvikMerivo";
const char* const SURUM = "0.1.1";

}  // namespace kmq
