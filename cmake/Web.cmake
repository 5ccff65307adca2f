# The browser build: the same project compiled by emcc (configure with
# `emcmake cmake -DTOLLWAY_WASM_PREFIX=...`, as scripts/web.sh does). The
# libraries come from the wasm prefix scripts/web-deps.sh fills from Debian's
# source packages; libcurl and FFmpeg have no browser build, so the engine's
# web requests go through the browser's fetch and videos through the page's
# <video> element (engine/media/VideoDecoderWeb.cpp).
set(TOLLWAY_WASM_PREFIX "$ENV{HOME}/.cache/tollway-wasm/prefix" CACHE PATH "Libraries built for WebAssembly")
if(NOT EXISTS "${TOLLWAY_WASM_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "No wasm libraries in ${TOLLWAY_WASM_PREFIX}: run scripts/web-deps.sh (scripts/web.sh does)")
endif()
set(TOLLWAY_WEB_FONTS "" CACHE PATH "Folder of the subset fonts packed as content/fonts")
set(TOLLWAY_WEB_MUSIC "" CACHE FILEPATH "The music in the encoding the page carries (content/sounds/music.wav otherwise)")

if(NOT EXISTS "${EMSCRIPTEN_SYSROOT}/include/c++/v1/coroutine")
  include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/web/include")
endif()

add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${PROJECT_SOURCE_DIR}/web/include/web_compat.h>")
# Routines hand over to each other by tail call (every current browser has them).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# The code throws and catches (bad JSON, refused settings): catching must work.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

function(tollway_web_lib name)
  cmake_parse_arguments(ARG "" "" "LIBS;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(l ${ARG_LIBS})
    list(APPEND libs "${TOLLWAY_WASM_PREFIX}/lib/${l}")
  endforeach()
  set(incs "${TOLLWAY_WASM_PREFIX}/include")
  foreach(i ${ARG_INCLUDES})
    list(APPEND incs "${TOLLWAY_WASM_PREFIX}/include/${i}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${incs}"
    INTERFACE_LINK_LIBRARIES "${libs};${ARG_DEPS}")
endfunction()

tollway_web_lib(PkgConfig::SDL2 LIBS libSDL2.a INCLUDES SDL2)
tollway_web_lib(PkgConfig::SDL2_IMAGE LIBS libSDL2_image.a libpng16.a libz.a INCLUDES SDL2 DEPS PkgConfig::SDL2)
tollway_web_lib(PkgConfig::SDL2_TTF LIBS libSDL2_ttf.a libharfbuzz.a libfreetype.a libz.a INCLUDES SDL2
  DEPS PkgConfig::SDL2)
tollway_web_lib(PkgConfig::SDL2_MIXER LIBS libSDL2_mixer.a INCLUDES SDL2 DEPS PkgConfig::SDL2)
tollway_web_lib(PkgConfig::GMPXX LIBS libgmpxx.a libgmp.a)
tollway_web_lib(nlohmann_json::nlohmann_json)
# Requests go through fetch (engine/net/WebRequestFetch.cpp); videos through the page.
add_library(PkgConfig::CURL INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::CURL PROPERTIES INTERFACE_LINK_LIBRARIES "-sFETCH=1")
add_library(PkgConfig::FFMPEG INTERFACE IMPORTED GLOBAL)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(CMAKE_EXECUTABLE_SUFFIX ".html")
# The game's page: our own shell (emcc's HTML minifier fails in Debian's
# emcc), the content packed into tollway.data, the saves on IndexedDB.
set(TOLLWAY_WEB_LINK_OPTIONS
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sMINIFY_HTML=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  # emcc 3.1.6's socket emulation needs htons and ntohs from the C library; the
  # page tells the game at once when it is hidden.
  "-sEXPORTED_FUNCTIONS=['_main','_htons','_ntohs','_tollway_page_visibility']"
  # SDL's sound starts suspended, as browsers want, and resumes at the first touch or key.
  # (a file: the names begin with a dollar, which the build tool would expand)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json"
  "--shell-file=${PROJECT_SOURCE_DIR}/web/shell.html"
  "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
  "--exclude-file=*README")
if(TOLLWAY_WEB_FONTS)
  list(APPEND TOLLWAY_WEB_LINK_OPTIONS "--preload-file=${TOLLWAY_WEB_FONTS}@/content/fonts")
endif()
# The music in its smaller encoding, in place of the content's own file.
if(TOLLWAY_WEB_MUSIC)
  list(APPEND TOLLWAY_WEB_LINK_OPTIONS "--exclude-file=${PROJECT_SOURCE_DIR}/content/sounds/music.wav"
    "--preload-file=${TOLLWAY_WEB_MUSIC}@/content/sounds/music.wav")
endif()
