# Fails when a source file of kmq/, komut/ or kurulum/ is not as clang-format (.clang-format) writes it.
# cmake -DKOK=<source folder> -DCLANG_FORMAT=<program> -P scripts/bicim.cmake
file(GLOB_RECURSE dosyalar ${KOK}/kmq/*.h ${KOK}/kmq/*.cpp ${KOK}/komut/*.h ${KOK}/komut/*.cpp
     ${KOK}/kurulum/*.h ${KOK}/kurulum/*.cpp)
list(SORT dosyalar)
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${dosyalar}
                WORKING_DIRECTORY ${KOK} RESULT_VARIABLE sonuc ERROR_VARIABLE hatalar)
if(NOT sonuc EQUAL 0)
  message(FATAL_ERROR "${hatalar}\nclang-format -i ile biçimlendirin.")
endif()
