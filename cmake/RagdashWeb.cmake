# The browser build (Emscripten): the libraries the native build finds on the system come from
# RAGDASH_WEB_DEPS instead, where scripts/web builds them from their Debian sources (SDL2, Bullet,
# SQLite's amalgamation, giflib's sources) and links the header-only ones (fmt, nlohmann-json, CLI11, stb).
set(RAGDASH_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the browser")
option(RAGDASH_WEB_PROBE "Export the page probe (ragdash_probe) for the browser tests" OFF)
if(NOT RAGDASH_WEB_DEPS)
  message(FATAL_ERROR "the browser build needs -DRAGDASH_WEB_DEPS=<prefix> (scripts/web sets it)")
endif()
set(web_headers ${RAGDASH_WEB_DEPS}/headers)

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt INTERFACE ${web_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${web_headers})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
target_include_directories(CLI11::CLI11 INTERFACE ${web_headers})

# Single-threaded and without extensions: the page has one thread and no shared libraries. The
# journal's shared memory lives in the heap under exclusive locking (one page owns the file).
add_library(ragdash_web_sqlite STATIC ${RAGDASH_WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(ragdash_web_sqlite SYSTEM PUBLIC ${RAGDASH_WEB_DEPS}/sqlite)
target_compile_definitions(ragdash_web_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_LOCKING_MODE=1 SQLITE_DQS=0)
target_compile_options(ragdash_web_sqlite PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS ragdash_web_sqlite)

# giflib's library for the clips (its sources, as Debian ships them).
file(GLOB web_gif_sources ${RAGDASH_WEB_DEPS}/giflib/*.c)
if(NOT web_gif_sources)
  message(FATAL_ERROR "no giflib sources in ${RAGDASH_WEB_DEPS}/giflib (scripts/web puts them there)")
endif()
add_library(ragdash_web_gif STATIC ${web_gif_sources})
target_include_directories(ragdash_web_gif SYSTEM PUBLIC ${RAGDASH_WEB_DEPS}/giflib)
target_compile_options(ragdash_web_gif PRIVATE -w)
add_library(GIF::GIF ALIAS ragdash_web_gif)

# stb's implementations, which Debian ships compiled for the host only.
set(stb_source ${CMAKE_BINARY_DIR}/stb_implementations.c)
file(WRITE ${stb_source} "#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n"
  "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n"
  "#define STB_RECT_PACK_IMPLEMENTATION\n#include <stb/stb_rect_pack.h>\n"
  "#define STB_TRUETYPE_IMPLEMENTATION\n#include <stb/stb_truetype.h>\n"
  "#include <stb/stb_vorbis.h>\n")
add_library(ragdash_web_stb STATIC ${stb_source})
target_include_directories(ragdash_web_stb SYSTEM PUBLIC ${web_headers} ${web_headers}/stb)
target_compile_options(ragdash_web_stb PRIVATE -w)

add_library(ragdash_web_sdl2 INTERFACE)
target_include_directories(ragdash_web_sdl2 SYSTEM INTERFACE ${RAGDASH_WEB_DEPS}/include/SDL2)
target_link_libraries(ragdash_web_sdl2 INTERFACE ${RAGDASH_WEB_DEPS}/lib/libSDL2.a)
add_library(ragdash_web_bullet INTERFACE)
target_include_directories(ragdash_web_bullet SYSTEM INTERFACE ${RAGDASH_WEB_DEPS}/include/bullet)
target_link_libraries(ragdash_web_bullet INTERFACE ${RAGDASH_WEB_DEPS}/lib/libBulletDynamics.a
  ${RAGDASH_WEB_DEPS}/lib/libBulletCollision.a ${RAGDASH_WEB_DEPS}/lib/libLinearMath.a)

# C++ exceptions are part of the game's error handling. Clang 14 warns that its coroutines on
# libc++'s std::experimental names (platform/core/time/Coroutine.h) will go in a later release.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
