# The browser (WebAssembly) build. scripts/build-web builds SDL2, SQLite and Recast from Debian's source
# packages into a cache outside the repository and copies the header-only libraries beside them; this
# file gives them the target names the native build gets from Debian's packages, so the rest of the
# build reads the same on both.
if(NOT BLOCKSTEAD_WEB_PREFIX OR NOT EXISTS "${BLOCKSTEAD_WEB_PREFIX}/lib/libsqlite3.a")
  message(FATAL_ERROR "BLOCKSTEAD_WEB_PREFIX (${BLOCKSTEAD_WEB_PREFIX}) holds no web libraries: run scripts/build-web")
endif()
set(web_prefix "${BLOCKSTEAD_WEB_PREFIX}")

# The C++ rules throw and catch (configuration errors): catching is off by default in a browser build.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# CMake 3.25 knows no whole-archive link for Emscripten; its linker (wasm-ld) takes the usual flags.
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
# Our SDL2 before Emscripten's own SDL 1 headers, which its compiler puts on the system path.
include_directories(BEFORE "${web_prefix}/include/SDL2")

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include")

add_library(PkgConfig::SQLITE3 STATIC IMPORTED)
set_target_properties(PkgConfig::SQLITE3 PROPERTIES IMPORTED_LOCATION "${web_prefix}/lib/libsqlite3.a"
                                                    INTERFACE_INCLUDE_DIRECTORIES "${web_prefix}/include")

set(RECAST_INCLUDE_DIR "${web_prefix}/include/recastnavigation" CACHE PATH "Recast headers" FORCE)
set(RECAST_LIBRARY "${web_prefix}/lib/libRecast.a" CACHE FILEPATH "Recast library" FORCE)

set(SDL2_DIR "${web_prefix}/lib/cmake/SDL2" CACHE PATH "SDL2 package" FORCE)
# WebGL 2 is OpenGL ES 3.0; the link options below bring it.
add_library(PkgConfig::GLESV2 INTERFACE IMPORTED)
add_library(PkgConfig::EGL INTERFACE IMPORTED)
set(BLOCKSTEAD_STB_DIR "${web_prefix}/include/stb")

# Paths inside the page's virtual file system (the packed data file).
set(BLOCKSTEAD_ASSETS_PATH "/assets")
set(BLOCKSTEAD_FONT_PATH "/fonts/DejaVuSans.ttf")

# The page: index.html from our shell, index.js, index.wasm and index.data (assets and font), in site/.
function(blockstead_web_site target)
  set(site "${CMAKE_BINARY_DIR}/site")
  set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=1048576
    -sEXPORTED_FUNCTIONS=_main,_BlocksteadReport,_BlocksteadScreenPointOf,_BlocksteadFlushSaves,_BlocksteadSyncSavesAgain
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS,addRunDependency,removeRunDependency
    -lidbfs.js -sFORCE_FILESYSTEM=1
    # SDL2's sound, built from source, calls these from its JavaScript without declaring them (emscripten's
    # own SDL2 port adds them the same way). From a file: their names begin with a dollar sign.
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/src/app/web/sdl-library-funcs.json"
    # Emscripten 3.1.6 minifies the page with a tool it cannot run offline.
    -sMINIFY_HTML=0
    "--shell-file=${CMAKE_SOURCE_DIR}/src/app/web/shell.html"
    "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
    "--preload-file=${font}@/fonts/DejaVuSans.ttf")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/src/app/web/shell.html")
  # The assets are packed at link time: a changed asset must relink.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${assets})
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/src/app/web/manifest.webmanifest" "${site}/"
                     COMMENT "Adding the page's manifest")
endfunction()

# The navigation routes of a fixed level, run under Node.js, for the test that compares them with the
# native build's (tests/web/nav_paths_test.py).
function(blockstead_web_nav_paths)
  add_executable(nav_paths ${CMAKE_SOURCE_DIR}/tests/helpers_bin/nav_paths.cpp)
  target_link_libraries(nav_paths PRIVATE blockstead_engine)
  target_link_options(nav_paths PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1)
endfunction()
