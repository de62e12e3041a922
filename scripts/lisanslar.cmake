# Fills HEDEF with the licence texts the About box lists (kmq/temel/ucuncu_taraf.cpp; keep in step).
# Each file is the Debian copyright file of the shipped package, followed by the full text of
# the licence it refers to from /usr/share/common-licenses when one is named.
#   cmake -DHEDEF=<folder> -P scripts/lisanslar.cmake
if(NOT HEDEF)
  message(FATAL_ERROR "HEDEF verilmedi")
endif()
file(MAKE_DIRECTORY ${HEDEF})

set(DOC /usr/share/doc)
set(ORTAK /usr/share/common-licenses)

# <file>|<package whose copyright file is copied, or ->|<common licence appended, or ->
set(LISANSLAR
  "Qt_LGPL-3.0.txt|libqt6core6|LGPL-3"
  "Qt_GPL-3.0.txt|-|GPL-3"
  "OCCT_LGPL-2.1.txt|-|LGPL-2.1"
  "OCCT_LGPL_istisnasi.txt|libocct-foundation-7.6|-"
  "Gmsh_GPL-2.0.txt|libgmsh4.8|GPL-2"
  "OpenBLAS_BSD-3.txt|libopenblas0-pthread|-"
  "LAPACK_BSD-3.txt|liblapacke|-"
  "SuperLU_BSD-3.txt|libsuperlu5|-"
  "ARPACK-ng_BSD-3.txt|libarpack2|-"
  "Clp_EPL-1.0.txt|coinor-libclp1|-"
  "CoinUtils_EPL-1.0.txt|coinor-libcoinutils3v5|-"
  "Eigen_MPL-2.0.txt|libeigen3-dev|MPL-2.0"
  "nanoflann_BSD-2.txt|libnanoflann-dev|-"
  "Boost_BSL-1.0.txt|libboost1.74-dev|-"
  "METIS_Apache-2.0.txt|libmetis5|Apache-2.0"
  "SCOTCH_CeCILL-C.txt|libscotch-7.0|-"
  "MUMPS_CeCILL-C.txt|libmumps-seq-5.5|-"
  "ICU_lisans.txt|libicu72|-"
  "libzip_BSD-3.txt|libzip4|-"
  "zlib_lisans.txt|zlib1g|-"
  "OpenSSL_Apache-2.0.txt|libssl3|Apache-2.0"
  "fmt_MIT.txt|libfmt9|-"
  "oneTBB_Apache-2.0.txt|libtbb12|Apache-2.0"
  "FreeType_FTL.txt|libfreetype6|-"
  "FreeImage_FIPL-1.0.txt|libfreeimage3|-"
  "ALGLIB_GPL-2.0.txt|libalglib3.19|GPL-2"
  "Voro++_BSD-3.txt|libvoro++1|-"
  "GMP_LGPL-3.0.txt|libgmp10|LGPL-3"
  "libX11_MIT.txt|libx11-6|-"
  "FLTK_LGPL-2.0.txt|libfltk1.3|LGPL-2"
  "Liberation_OFL-1.1.txt|fonts-liberation2|-"
  "GCC_calisma_zamani.txt|libgcc-s1|GPL-3"
)

# Rows written only when the package is installed (components the program finds on the system
# rather than ships); a stale file of an uninstalled one is removed.
set(ISTEGE_BAGLI
  "oneMKL_ISSL.txt|libmkl-rt|-"
)
foreach(satir IN LISTS ISTEGE_BAGLI)
  string(REPLACE "|" ";" parcalar "${satir}")
  list(GET parcalar 0 dosya)
  list(GET parcalar 1 paket)
  if(EXISTS ${DOC}/${paket}/copyright)
    list(APPEND LISANSLAR "${satir}")
  else()
    file(REMOVE ${HEDEF}/${dosya})
  endif()
endforeach()

set(eksik "")
foreach(satir IN LISTS LISANSLAR)
  string(REPLACE "|" ";" parcalar "${satir}")
  list(GET parcalar 0 dosya)
  list(GET parcalar 1 paket)
  list(GET parcalar 2 ortak)
  set(icerik "")
  if(NOT paket STREQUAL "-")
    set(kaynak ${DOC}/${paket}/copyright)
    if(NOT EXISTS ${kaynak})
      list(APPEND eksik ${kaynak})
      continue()
    endif()
    file(READ ${kaynak} metin)
    string(APPEND icerik "${metin}")
  endif()
  if(NOT ortak STREQUAL "-")
    set(kaynak ${ORTAK}/${ortak})
    if(NOT EXISTS ${kaynak})
      list(APPEND eksik ${kaynak})
      continue()
    endif()
    file(READ ${kaynak} metin)
    if(NOT icerik STREQUAL "")
      string(APPEND icerik "\n\n")
    endif()
    string(APPEND icerik "${metin}")
  endif()
  # Rewrite only on change so that the folder's time stamps stay quiet.
  set(hedef ${HEDEF}/${dosya})
  set(eski "")
  if(EXISTS ${hedef})
    file(READ ${hedef} eski)
  endif()
  if(NOT eski STREQUAL icerik)
    file(WRITE ${hedef} "${icerik}")
  endif()
endforeach()

if(eksik)
  list(JOIN eksik "\n  " eksik_metni)
  message(FATAL_ERROR "Lisans kaynağı bulunamadı (scripts/kur.sh çalıştırıldı mı?):\n  ${eksik_metni}")
endif()
