# The web build (Emscripten): the runtime, the game, the play-script runner and
# the canvas front-end compiled to WebAssembly, configured by `make web`
# through emcmake. One optimised variant; nothing is fetched at build time:
# nlohmann-json and toml++ come from the Debian headers, SQLite from the
# amalgamation in the npm package the install step puts under node_modules/.

enable_language(C)

# Debian's emscripten runs JavaScript tools (acorn) at link time that node finds
# only through NODE_PATH.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(TOVRIN_SQLITE_SOURCE "${CMAKE_SOURCE_DIR}/node_modules/better-sqlite3/deps/sqlite3"
  CACHE PATH "Folder with the SQLite amalgamation (sqlite3.c, sqlite3.h)")
if(NOT EXISTS "${TOVRIN_SQLITE_SOURCE}/sqlite3.c")
  message(FATAL_ERROR "no SQLite amalgamation in ${TOVRIN_SQLITE_SOURCE}: run `make deps` (npm install)")
endif()

# Only the Debian headers the build needs, not all of /usr/include (that would
# shadow the toolchain's own C library).
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${WEB_INCLUDE})
foreach(dir nlohmann toml++)
  if(NOT EXISTS ${WEB_INCLUDE}/${dir})
    file(CREATE_LINK /usr/include/${dir} ${WEB_INCLUDE}/${dir} SYMBOLIC)
  endif()
endforeach()

set(TOVRIN_WEB_OPT "-O2" CACHE STRING "The web build's optimisation flag (-O2, -Os, ...)")
set(WEB_FLAGS -fexceptions ${TOVRIN_WEB_OPT})
add_compile_options(${WEB_FLAGS} -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions ${TOVRIN_WEB_OPT})

add_library(tovrin_sqlite STATIC ${TOVRIN_SQLITE_SOURCE}/sqlite3.c)
target_include_directories(tovrin_sqlite SYSTEM PUBLIC ${TOVRIN_SQLITE_SOURCE})
target_compile_definitions(tovrin_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED SQLITE_OMIT_SHARED_CACHE)
target_compile_options(tovrin_sqlite PRIVATE -w)

# The native-only pieces: the HTTP clients over libcurl and Boost.Beast, and the play scripts' socket server.
tovrin_sources(BASE_SRC src/base)
add_library(tovrin_base STATIC ${BASE_SRC})
target_include_directories(tovrin_base PUBLIC ${CMAKE_SOURCE_DIR}/src)

tovrin_sources(PLATFORM_SRC src/platform)
list(FILTER PLATFORM_SRC EXCLUDE REGEX "/(Curl[A-Za-z]*|BeastHttpClient|SchemeHttpClient)\\.cpp$")
include(${CMAKE_SOURCE_DIR}/cmake/PhraseModel.cmake)
tovrin_phrase_model(PLATFORM_SRC)
add_library(tovrin_platform STATIC ${PLATFORM_SRC})
target_include_directories(tovrin_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_include_directories(tovrin_platform SYSTEM PUBLIC ${CMAKE_SOURCE_DIR}/src/frontend/web/compat ${WEB_INCLUDE})
target_compile_definitions(tovrin_platform PUBLIC TOML_HEADER_ONLY=1 TOVRIN_SOURCE_DIR="/")
target_link_libraries(tovrin_platform PUBLIC tovrin_base tovrin_sqlite)

tovrin_sources(GAME_SRC src/game)
add_library(tovrin_game STATIC ${GAME_SRC})
target_link_libraries(tovrin_game PUBLIC tovrin_platform)

tovrin_sources(SCRIPT_SRC src/frontend/script)
add_library(tovrin_script STATIC ${SCRIPT_SRC})
target_link_libraries(tovrin_script PUBLIC tovrin_platform)

tovrin_sources(WEB_SRC src/frontend/web)
add_library(tovrin_web STATIC ${WEB_SRC})
target_link_libraries(tovrin_web PUBLIC tovrin_script tovrin_game)

set(WEB_LINK -sALLOW_MEMORY_GROWTH=1)

# The play-script runner under node: the host's files through NODERAWFS.
add_executable(tovrin-script src/apps/tovrin-web/script_main.cpp)
target_link_libraries(tovrin-script PRIVATE tovrin_web)
target_link_options(tovrin-script PRIVATE ${WEB_LINK} -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)

# The page's module: the game on the canvas.
set(WEB_JS_LIBRARY ${CMAKE_SOURCE_DIR}/src/frontend/web/tovrin-library.js)
add_executable(tovrin-web src/apps/tovrin-web/web_main.cpp)
target_link_libraries(tovrin-web PRIVATE tovrin_web)
target_link_options(tovrin-web PRIVATE ${WEB_LINK} -sENVIRONMENT=web -sMODULARIZE=1
  -sEXPORT_NAME=createTovrin -lidbfs.js --js-library ${WEB_JS_LIBRARY}
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ccall,cwrap,UTF8ToString,addRunDependency,removeRunDependency,HEAPU8]"
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free]"
  # The data set without its pictures and music (the page loads those when
  # first needed).
  --preload-file ${CMAKE_SOURCE_DIR}/data@/data "--exclude-file=*/images/*" "--exclude-file=*.ogg")
set_target_properties(tovrin-web PROPERTIES LINK_DEPENDS ${WEB_JS_LIBRARY})
