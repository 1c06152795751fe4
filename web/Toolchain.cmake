# Compiling the game for the browser with Debian's emscripten 3.1.6 (tools/web.sh configures it).
# Its libc++ 13 lacks a few C++20 pieces the game uses: web/compat supplies them, included
# before everything else, so that the game's sources stay as the native build has them.
add_compile_options(
  "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/compat/WebCompat.h"
  -Wno-deprecated-experimental-coroutine)
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)
# No threads in the page (the store commits inline), and no libraries loaded at run time:
# SDL_image and SDL_mixer are linked in.
set(ORVANTA_LOAD_LATE OFF CACHE BOOL "" FORCE)
set(ORVANTA_TESTS OFF CACHE BOOL "" FORCE)

# The add-on libraries built statically export only their -static targets: give them the names
# the game links.
macro(orv_web_alias_static_libraries)
  foreach(name SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
    if(NOT TARGET ${name} AND TARGET ${name}-static)
      add_library(${name} ALIAS ${name}-static)
    endif()
  endforeach()
endmacro()
