# The fuzz build's decoders compiled here, with the fuzzer's coverage and ASan + UBSan like the
# engine layer, instead of the system's uninstrumented libstb and libsqlite3: the fuzzer then
# steers into them and the sanitizers see inside them.
#   stb: its implementations, from the system's headers (Debian's libstb-dev, the source itself).
#   SQLite: the amalgamation made from Debian's source package by scripts/lib/fuzz.sh
#           (RAGDASH_FUZZ_SQLITE, a directory holding sqlite3.c and sqlite3.h).
set(RAGDASH_FUZZ_SQLITE "" CACHE PATH "Directory of SQLite's amalgamation for the fuzz build")
if(NOT EXISTS "${RAGDASH_FUZZ_SQLITE}/sqlite3.c")
  message(FATAL_ERROR "RAGDASH_FUZZ_SQLITE must name a directory with sqlite3.c (scripts/fuzz prepares one)")
endif()

add_library(ragdash_fuzz_sqlite STATIC ${RAGDASH_FUZZ_SQLITE}/sqlite3.c)
target_include_directories(ragdash_fuzz_sqlite SYSTEM PUBLIC ${RAGDASH_FUZZ_SQLITE})
target_compile_definitions(ragdash_fuzz_sqlite PRIVATE SQLITE_OMIT_LOAD_EXTENSION SQLITE_DQS=0)
target_compile_options(ragdash_fuzz_sqlite PRIVATE -w)
find_package(Threads REQUIRED)
target_link_libraries(ragdash_fuzz_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
add_library(SQLite::SQLite3 ALIAS ragdash_fuzz_sqlite)

set(stb_source ${CMAKE_BINARY_DIR}/stb_implementations.c)
file(WRITE ${stb_source} "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n"
  "#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb_rect_pack.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb_truetype.h>\n"
  "#include <stb_vorbis.h>\n")
add_library(ragdash_fuzz_stb STATIC ${stb_source})
target_include_directories(ragdash_fuzz_stb SYSTEM PUBLIC /usr/include/stb)
# Three faults of this stb that touch no memory are left unreported, so that the fuzzer goes on to
# what it can find behind them: its JPEG bit reader shifts by 32 on damaged data
# (stbi__grow_buffer_unsafe: garbage pixels, nothing the game can check before decoding), an
# empty first IDAT chunk, which PNG allows, adds 0 to its null buffer and copies 0 bytes to it
# (stbi__parse_png_file, stbi__getn), and a damaged Vorbis codebook's size turns an infinite float
# into an int (lookup1_values; the value is refused right after).
target_compile_options(ragdash_fuzz_stb PRIVATE -w -fno-sanitize=shift,pointer-overflow,nonnull-attribute,float-cast-overflow)
target_link_libraries(ragdash_fuzz_stb PUBLIC m)
