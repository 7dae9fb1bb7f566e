# The browser build (emscripten). scripts/build-web passes RR_WEB_PREFIX, the
# folder the libraries were built into, and RR_WEB_GENERATED_ASSETS, the
# desktop generator's output that the page's data package carries.
#
# The targets made here carry the names the desktop build's find_package calls
# give, so the rest of the build does not tell the two apart.

if(NOT RR_WEB_PREFIX OR NOT EXISTS ${RR_WEB_PREFIX}/lib/libSDL2.a)
  message(FATAL_ERROR "The browser build is made by scripts/build-web (RR_WEB_PREFIX is not set up)")
endif()

# libc++ of this emscripten has no <coroutine> header and no std::bit_cast.
set(RR_WEB_COMPAT ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
set(RR_WEB_FLAGS -fexceptions -mtail-call)
# The desktop build checks shadowing (clang has no -Wshadow=local); the
# experimental coroutines are what this libc++ offers.
set(RR_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Wno-deprecated-experimental-coroutine)
add_compile_options(${RR_WEB_FLAGS} "SHELL:-include ${RR_WEB_COMPAT}/LibcxxCompat.h")
include_directories(BEFORE SYSTEM ${RR_WEB_COMPAT})

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${RR_WEB_PREFIX}/include
  INTERFACE_LINK_LIBRARIES ${RR_WEB_PREFIX}/lib/libsqlite3.a)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${RR_WEB_PREFIX}/header-only)  # and glm
add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SDL2::SDL2 INTERFACE IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${RR_WEB_PREFIX}/include/SDL2
  INTERFACE_LINK_LIBRARIES ${RR_WEB_PREFIX}/lib/libSDL2.a)
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES "-lopenal")
# The GL entry points are WebGL2's, declared by GLES3/gl3.h.
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
set_target_properties(PkgConfig::EPOXY PROPERTIES INTERFACE_LINK_OPTIONS "-sMAX_WEBGL_VERSION=2;-sMIN_WEBGL_VERSION=2")
set(BULLET_INCLUDE_DIRS ${RR_WEB_PREFIX}/include/bullet)
set(BULLET_LIBRARIES
  ${RR_WEB_PREFIX}/lib/libBulletDynamics.a ${RR_WEB_PREFIX}/lib/libBulletCollision.a
  ${RR_WEB_PREFIX}/lib/libLinearMath.a)

# Desktop sources with a *Web.cpp variant beside them.
set(RR_DESKTOP_ONLY_SOURCES
  ".*/(window/GlWindow|ads/MachineReachability)\\.cpp$")

# The page: the game's module plus its data package, and the shell page.
function(rr_web_executable target)
  set(out ${RR_WEB_OUTPUT})
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${out} SUFFIX ".js")
  target_link_options(${target} PRIVATE ${RR_WEB_FLAGS}
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
    -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall']"
    --js-library ${CMAKE_SOURCE_DIR}/src/platform/web/library_ramprider.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/game/assets"
    "SHELL:--preload-file ${RR_WEB_GENERATED_ASSETS}@/game/generated-assets")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/platform/web/index.html ${out}/index.html)
endfunction()
