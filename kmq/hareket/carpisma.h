// Collision check of a finished motion: which solids interpenetrate at which computed steps.
// A prefilter over each solid's surface triangulation (boxes, then triangles within the
// triangulations' deviation of each other, or one surface inside the other), then the exact
// common volume of the placed CAD solids decides.
//
// Threads: keeps no state between calls. The common volumes of different steps run side by side
// on the shared thread budget (kosut::dongu), each thread on copies of the solids of its own;
// ilerleme is called on the caller's thread. The solids of the result are never changed: each is
// triangulated and placed as a copy, so a window may draw the same shapes meanwhile.
#pragma once
#include <string>

#include "kmq/hareket/carpisma_kayit.h"
#include "kmq/hareket/sonuc.h"
#include "kmq/temel/tipler.h"

namespace kmq::carpisma {

// Examines every step of s for every moving x moving and moving x ground pair of solids.
// ilerleme (when set) receives "Çarpışma denetimi: adım <k> / <n>" about ten times per run.
// Errors of the triangulation (AgHatasi naming solid and face) and of the CAD kernel
// (AgHatasi) reach the caller; a Boolean that is not done counts as no collision.
Bilgi denetle(const hareket::Sonuc& s, const Ilerleme& ilerleme = {});

}  // namespace kmq::carpisma
