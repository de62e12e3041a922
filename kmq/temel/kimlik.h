// Product name and version, defined in one place.
#pragma once

namespace kmq {

extern const char* const AD;         // display name
extern const char* const TEKNIK_AD;  // one-word technical name (log folder)
extern const char* const SURUM;      // version

}  // namespace kmq
