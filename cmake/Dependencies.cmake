# Third-party libraries, all from Debian 12 (scripts/install-deps.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

pkg_check_modules(LUAJIT REQUIRED IMPORTED_TARGET luajit)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
# Pictures: SDL2's renderer (software off-screen, or a desktop window) and SDL2_ttf for glyphs.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
# The debug drawing pass: Dear ImGui (with the stb it was built against).
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# Native Lua modules link statically; their pkg-config files and headers are not usable from C++.
foreach(mod cjson socket mime lpeg)
  find_library(LUA51_${mod}_LIB NAMES liblua5.1-${mod}.a REQUIRED)
endforeach()
add_library(lua_native_modules INTERFACE)
target_link_libraries(lua_native_modules INTERFACE
  ${LUA51_cjson_LIB} ${LUA51_socket_LIB} ${LUA51_mime_LIB} ${LUA51_lpeg_LIB} PkgConfig::LUAJIT)

add_library(asio_standalone INTERFACE)
target_compile_definitions(asio_standalone INTERFACE ASIO_STANDALONE ASIO_NO_DEPRECATED)
target_link_libraries(asio_standalone INTERFACE Threads::Threads)
