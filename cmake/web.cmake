# The browser's build (emcmake cmake -S . -B build-web): the program as WebAssembly behind a
# page of its own (host/web/page). Built offline with Debian's emscripten and none of its ports,
# so none of the native front-ends' libraries: the PNG coding, the font and the front-end are
# its own, the files live in the browser's storage (host/web/page/tav.js).
file(GLOB TAV_WEB_SOURCES CONFIGURE_DEPENDS
  numeric/*.cpp model/*.cpp formats/*.cpp pc/*.cpp host/*.cpp host/headless/*.cpp host/web/*.cpp tui/*.cpp
  draw/*.cpp archive/*.cpp options/*.cpp app/*.cpp batch/systempicture.cpp batch/jsonsystem.cpp
  batch/systemsource.cpp)
# The native start, libpng, giflib and SDL stay out.
list(REMOVE_ITEM TAV_WEB_SOURCES
  ${CMAKE_SOURCE_DIR}/app/main.cpp
  ${CMAKE_SOURCE_DIR}/formats/png.cpp
  ${CMAKE_SOURCE_DIR}/formats/gif.cpp
  ${CMAKE_SOURCE_DIR}/host/sdlkeys.cpp)
list(FILTER TAV_WEB_SOURCES EXCLUDE REGEX "/host/(terminal|window)/")

configure_file(${CMAKE_SOURCE_DIR}/app/tav_version.h.in ${CMAKE_BINARY_DIR}/generated/tav_version.h @ONLY)

# The code page 437 font, built in: console-data's, unpacked into an array.
set(TAV_FONT_FILE /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH "The PSF font the page carries")
execute_process(COMMAND gzip -dc ${TAV_FONT_FILE} OUTPUT_FILE ${CMAKE_BINARY_DIR}/generated/font.psf
                RESULT_VARIABLE fontStatus)
if(NOT fontStatus EQUAL 0)
  message(FATAL_ERROR "cannot unpack the font ${TAV_FONT_FILE} (install console-data)")
endif()
file(READ ${CMAKE_BINARY_DIR}/generated/font.psf fontHex HEX)
string(REGEX REPLACE "(..)" "0x\\1," fontBytes "${fontHex}")
file(WRITE ${CMAKE_BINARY_DIR}/generated/builtin_font.h
     "#pragma once\n#include <cstdint>\nconstexpr uint8_t BuiltinFont[] = {${fontBytes}};\n")

# nlohmann's JSON is headers only: Debian's, seen through a folder of their own (not all of /usr/include).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/include/nlohmann SYMBOLIC)

# The program but its start, shared with the step benchmark.
list(REMOVE_ITEM TAV_WEB_SOURCES ${CMAKE_SOURCE_DIR}/app/main_web.cpp)
add_library(tav_web OBJECT ${TAV_WEB_SOURCES})
target_include_directories(tav_web PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated ${CMAKE_BINARY_DIR}/include)
target_compile_definitions(tav_web PUBLIC TAV_BUILTIN_FONT=1)
target_compile_options(tav_web PUBLIC -O3)
add_executable(tav app/main_web.cpp)
target_link_libraries(tav PRIVATE tav_web)
# Only the JSON reader catches (nlohmann's parse errors); elsewhere no exception handling, which
# would send every call of a function with cleanups through JavaScript.
set_source_files_properties(batch/jsonsystem.cpp PROPERTIES COMPILE_OPTIONS -fexceptions)
# Asyncify: the program's loops stay as they are and hand the browser its turn in the front-end's
# waits and frames. The examples ride along for a first visit; the settings and the archive are
# the browser's IndexedDB (IDBFS).
target_link_options(tav PRIVATE -O3 -fexceptions -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=1
  -sENVIRONMENT=web -sEXPORTED_RUNTIME_METHODS=FS,IDBFS,UTF8ToString
  "-sEXPORTED_FUNCTIONS=_main,_malloc,_free"
  --embed-file ${CMAKE_SOURCE_DIR}/examples/VUVUVA87.DAT@/examples/VUVUVA87.DAT)

# The draw step as the page runs it, under node (bench/web_steps.cpp, `make web-steps`).
add_executable(web_steps EXCLUDE_FROM_ALL bench/web_steps.cpp)
target_link_libraries(web_steps PRIVATE tav_web)
target_link_options(web_steps PRIVATE -O3 -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sTOTAL_STACK=1048576 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The page: our own HTML, CSS and JavaScript beside the program, with the manual as text and
# the icon; everything a static web server serves is in page/.
set(TAV_PAGE ${CMAKE_BINARY_DIR}/page)
set_target_properties(tav PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TAV_PAGE})
file(GLOB TAV_PAGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/page/*)
add_custom_command(TARGET tav POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${TAV_PAGE_FILES} ${TAV_PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/icons/hicolor/48x48/apps/tav.png ${TAV_PAGE}/icon.png
  COMMAND sh -c "MANWIDTH=80 man -l ${CMAKE_SOURCE_DIR}/docs/tav.1 2>/dev/null | col -b > ${TAV_PAGE}/manual.txt"
  COMMENT "The page's files into ${TAV_PAGE}" VERBATIM)
