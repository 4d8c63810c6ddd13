# Browser build: SDL2 and its companions come as static wasm archives from scripts/web-deps.sh,
# never from emscripten's ports (they download from the internet).

set(VONTREL_WEB_PREFIX "" CACHE PATH "Prefix with the static wasm SDL2 libraries (printed by scripts/web-deps.sh)")
if(NOT VONTREL_WEB_PREFIX)
  message(FATAL_ERROR "VONTREL_WEB_PREFIX is not set: run scripts/web-build.sh, or pass "
                      "-DVONTREL_WEB_PREFIX=$(scripts/web-deps.sh) to emcmake cmake")
endif()

# Linked by path: emcc rewrites -lSDL2* names into port flags. Order matters for static linking.
set(VONTREL_WEB_LIBS libSDL2_ttf.a libfreetype.a libSDL2_mixer.a libSDL2_image.a libSDL2.a libz.a)
set(vontrel_web_archives "")
foreach(lib ${VONTREL_WEB_LIBS})
  set(path "${VONTREL_WEB_PREFIX}/lib/${lib}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} is missing: run scripts/web-deps.sh to build the wasm libraries")
  endif()
  list(APPEND vontrel_web_archives "${path}")
endforeach()

add_library(vontrel_sdl INTERFACE)
target_include_directories(vontrel_sdl INTERFACE
  "${VONTREL_WEB_PREFIX}/include/SDL2" "${VONTREL_WEB_PREFIX}/include")
target_link_libraries(vontrel_sdl INTERFACE ${vontrel_web_archives})
# The game throws and catches; emscripten aborts on any throw without these. WebAssembly's own
# exceptions, rather than emscripten's JavaScript ones, spare a wrapper around every call that
# might throw: some 120 KB less code (20 KB compressed).
target_compile_options(vontrel_sdl INTERFACE -fwasm-exceptions)
# WebAssembly SIMD: the per-pixel passes take their four-at-a-time SSE2 paths, which emscripten
# translates, and the compiler vectorises plain loops too.
target_compile_options(vontrel_sdl INTERFACE -msimd128 -msse2)
# Without these the SDL audio and main-loop glue refer to functions emcc left out
# ("autoResumeAudioContext is not defined") and the canvas stays black. The names begin with '$',
# which does not survive the build tool's command line, so they go through a file.
set(vontrel_web_funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
file(WRITE "${vontrel_web_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
target_link_options(vontrel_sdl INTERFACE
  -fwasm-exceptions
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s DEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${vontrel_web_funcs}")

# Emscripten's optimiser passes run on Node and need Debian's node modules (acorn), at link time
# whoever starts the build.
set(ENV{NODE_PATH} "/usr/share/nodejs")
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

set(VONTREL_FILE_PACKAGER "${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py")
if(NOT EXISTS "${VONTREL_FILE_PACKAGER}")
  set(VONTREL_FILE_PACKAGER "/usr/share/emscripten/tools/file_packager.py")
endif()

# vontrel_web_package(target name files...): packs asset files into <build>/web/<name>.data with
# its loader <name>.js, for the page to fetch after the start; the files leave the first package.
function(vontrel_web_package target name)
  set(out "${CMAKE_BINARY_DIR}/web")
  set(assets "${PROJECT_SOURCE_DIR}/assets")
  set(args "")
  set(excludes "")
  foreach(file ${ARGN})
    file(RELATIVE_PATH rel "${assets}" "${file}")
    list(APPEND args "${file}@/assets/${rel}")
    list(APPEND excludes "SHELL:--exclude-file ${file}")
  endforeach()
  set(packager "${VONTREL_FILE_PACKAGER}")
  add_custom_command(
    OUTPUT "${out}/${name}.data" "${out}/${name}.js"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
    COMMAND ${CMAKE_COMMAND} -E chdir "${out}" python3 "${packager}" ${name}.data
            --preload ${args} --js-output=${name}.js
    DEPENDS ${ARGN}
    COMMENT "Packing ${name}"
    VERBATIM)
  add_custom_target(${target}_${name} ALL DEPENDS "${out}/${name}.data" "${out}/${name}.js")
  add_dependencies(${target} ${target}_${name})
  target_link_options(${target} PRIVATE ${excludes})
endfunction()

# vontrel_web_target(target): writes <build>/web/ with vontrel.js, .wasm, .data (the pictures,
# fonts and the menu's sounds, mounted at /assets), the packages the page fetches once the menu
# is up (vontrel-cjk: the Chinese face; vontrel-menu: the menu's track; vontrel-late: the match's
# music and sounds) and the page index.html.
function(vontrel_web_target target)
  set(out "${CMAKE_BINARY_DIR}/web")
  set(assets "${PROJECT_SOURCE_DIR}/assets")
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS "${assets}/*")
  file(GLOB late_files CONFIGURE_DEPENDS "${assets}/sounds/*.ogg" "${assets}/music/*.ogg")
  list(FILTER late_files EXCLUDE REGEX "/(sounds/menu_[a-z_]*|music/menu)\\.ogg$")
  vontrel_web_package(${target} vontrel-cjk "${assets}/fonts/WenQuanYi-Bitmap-Song.ttf")
  vontrel_web_package(${target} vontrel-menu "${assets}/music/menu.ogg")
  # One package per catalogue: the page fetches the chosen language's before the game starts
  # and the others after the menu.
  foreach(mo ${VONTREL_MO_FILES})
    get_filename_component(code "${mo}" NAME_WE)
    add_custom_command(
      OUTPUT "${out}/vontrel-lang-${code}.data" "${out}/vontrel-lang-${code}.js"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${out}"
      COMMAND ${CMAKE_COMMAND} -E chdir "${out}" python3 "${VONTREL_FILE_PACKAGER}"
              vontrel-lang-${code}.data --preload "${mo}@/locale/${code}.mo"
              --js-output=vontrel-lang-${code}.js
      DEPENDS "${mo}"
      COMMENT "Packing the ${code} catalogue"
      VERBATIM)
    add_custom_target(${target}_lang_${code} ALL
                      DEPENDS "${out}/vontrel-lang-${code}.data" "${out}/vontrel-lang-${code}.js")
    add_dependencies(${target}_lang_${code} vontrel_catalogues)
    add_dependencies(${target} ${target}_lang_${code})
  endforeach()
  vontrel_web_package(${target} vontrel-late ${late_files})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME vontrel
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${out}"
    LINK_DEPENDS "${asset_files};${VONTREL_MO_FILES};${PROJECT_SOURCE_DIR}/web/index.html")
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${assets}@/assets"
    "SHELL:-s EXIT_RUNTIME=0"
    "SHELL:-s ENVIRONMENT=web"
    # For the development hooks: tests pass replays as text (ccall) or as files (FS.writeFile).
    "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall,FS")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${PROJECT_SOURCE_DIR}/web/index.html" "${out}/index.html"
    COMMENT "Copying the page")
endfunction()
