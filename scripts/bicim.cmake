# Fails when a source file of kmq/, komut/, kurulum/, tests/ or bench/ is not as clang-format
# (.clang-format) writes it.
# cmake -DKOK=<source folder> -DCLANG_FORMAT=<program> -P scripts/bicim.cmake
set(klasorler kmq komut kurulum tests bench)
set(desenler "")
foreach(k ${klasorler})
  list(APPEND desenler ${KOK}/${k}/*.h ${KOK}/${k}/*.cpp)
endforeach()
file(GLOB_RECURSE dosyalar ${desenler})
list(SORT dosyalar)
execute_process(COMMAND ${CLANG_FORMAT} --style=file --dry-run --Werror ${dosyalar}
                WORKING_DIRECTORY ${KOK} RESULT_VARIABLE sonuc ERROR_VARIABLE hatalar)
if(NOT sonuc EQUAL 0)
  message(FATAL_ERROR "${hatalar}\nclang-format -i ile biçimlendirin.")
endif()
