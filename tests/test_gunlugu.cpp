// A test program run by hand logs into the build folder, not the user's log folder (unless
// KMQ_GUNLUK says otherwise).
#include <cstdlib>

namespace {
const bool GUNLUK_YERI = [] {
  setenv("KMQ_GUNLUK", KMQ_TEST_GUNLUGU, 0);
  return true;
}();
}  // namespace
