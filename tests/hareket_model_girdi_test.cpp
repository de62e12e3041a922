// Motion input records: number texts, descriptions, motor laws, analysis duration, cam law.
#include <gtest/gtest.h>

#include "kmq/hareket_girdi.h"

using namespace kmq::hareket;

TEST(Sayi, Bos) { EXPECT_EQ(_sayi(2500), "2,5e+03"); }
