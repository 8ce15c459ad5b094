# The browser build, through emscripten (emcmake cmake): the same libraries
# as the desktop, with emscripten's own GLFW, OpenAL and GL 1.x emulation in
# place of the system's, libogg and libvorbis built for wasm from Debian's
# sources (tools/build-web-vorbis.sh), and stb_image compiled from Debian's
# header. The targets below carry the desktop's names, so the libraries link
# the same way on both.
set(VX_WEB_LIBS ${CMAKE_BINARY_DIR}/libs CACHE PATH "libogg and libvorbis built for wasm")
set(VX_WEB_DIR ${PROJECT_SOURCE_DIR}/host/web)
if(NOT EXISTS ${VX_WEB_LIBS}/lib/libvorbisfile.a)
  message(FATAL_ERROR "No libvorbis for wasm in ${VX_WEB_LIBS}: run tools/build-web-vorbis.sh ${VX_WEB_LIBS}")
endif()

# The language's exceptions are C++ exceptions. Wasm's own exceptions cannot
# be combined with ASYNCIFY by this toolchain's optimiser, so they are
# emscripten's JavaScript-based ones.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

add_library(PkgConfig::GLFW3 INTERFACE IMPORTED)
target_link_options(PkgConfig::GLFW3 INTERFACE -sUSE_GLFW=3)
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE -sLEGACY_GL_EMULATION=1 -sMIN_WEBGL_VERSION=1)
add_library(PkgConfig::OPENAL INTERFACE IMPORTED)
target_link_options(PkgConfig::OPENAL INTERFACE -lopenal)
add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)
target_include_directories(PkgConfig::VORBISFILE INTERFACE ${VX_WEB_LIBS}/include)
target_link_libraries(PkgConfig::VORBISFILE INTERFACE ${VX_WEB_LIBS}/lib/libvorbisfile.a
                      ${VX_WEB_LIBS}/lib/libvorbis.a ${VX_WEB_LIBS}/lib/libogg.a)

# Debian's libstb is a desktop library; its header holds the decoder itself.
set(VX_STB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(COPY /usr/include/stb/stb_image.h DESTINATION ${VX_STB_INCLUDE}/stb)
add_library(vx_stb_image STATIC ${VX_WEB_DIR}/stb_image.c)
target_include_directories(vx_stb_image PUBLIC ${VX_STB_INCLUDE})
set(STB_LIBRARY vx_stb_image)

# The page: our own index.html beside the program's .js, .wasm and the .data
# that holds the game's files. The main loop waits through ASYNCIFY; its
# saved stack needs room for an update that waits on the storage. An exit
# (a runtime error's end) ends the runtime, so the page hears of it and says
# why. Beside main, the page may call the Ogg reader (ogg_probe.cpp).
function(vx_add_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX .js LINK_DEPENDS
    "${VX_WEB_DIR}/prelude.js;${VX_WEB_DIR}/index.html;${VX_GENERATED_ASSETS}")
  target_link_options(${target} PRIVATE
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
    -lidbfs.js --pre-js ${VX_WEB_DIR}/prelude.js -sEXPORTED_FUNCTIONS=_main,_vx_describe_ogg_file
    --preload-file ${CMAKE_BINARY_DIR}/data@/game/data)
  # The page's icon is the program's own, at the size browsers show in tabs.
  add_dependencies(${target} icons)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VX_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VX_ICON_DIR}/32x32.png ${CMAKE_BINARY_DIR}/icon.png
    VERBATIM)
endfunction()
