# The libraries whose sources the bootstrap fetched into build/deps/src: minizip (from the zlib
# source package), libdeflate's decompressor, pugixml and Lua 5.4, compiled here as static libraries for whichever target
# this build is for. zlib itself comes from MinGW's package when cross-compiling and from the
# fetched source for a native build.
set(DEPS_SRC ${AURALIS_DEPS_DIR}/src)
set(ZLIB_TREE ${DEPS_SRC}/zlib/unpacked)
set(DEFLATE_TREE ${DEPS_SRC}/libdeflate/unpacked)
set(PUGI_TREE ${DEPS_SRC}/pugixml/unpacked)
set(LUA_TREE ${DEPS_SRC}/lua5.4/unpacked)
foreach(tree ${ZLIB_TREE} ${DEFLATE_TREE} ${PUGI_TREE} ${LUA_TREE})
  if(NOT EXISTS ${tree})
    message(FATAL_ERROR "missing ${tree}: run scripts/bootstrap.sh (make does it)")
  endif()
endforeach()

if(WIN32)
  add_library(zlib_static STATIC IMPORTED)
  set_target_properties(zlib_static PROPERTIES
    IMPORTED_LOCATION /usr/i686-w64-mingw32/lib/libz.a
    INTERFACE_INCLUDE_DIRECTORIES /usr/i686-w64-mingw32/include)
else()
  file(GLOB ZLIB_SOURCES ${ZLIB_TREE}/*.c)
  list(FILTER ZLIB_SOURCES EXCLUDE REGEX "/(example|minigzip)\\.c$")
  add_library(zlib_static STATIC ${ZLIB_SOURCES})
  target_include_directories(zlib_static SYSTEM PUBLIC ${ZLIB_TREE})
  target_compile_definitions(zlib_static PRIVATE HAVE_UNISTD_H)
  target_compile_options(zlib_static PRIVATE -w)
endif()

set(MINIZIP_DIR ${ZLIB_TREE}/contrib/minizip)
add_library(minizip STATIC ${MINIZIP_DIR}/unzip.c ${MINIZIP_DIR}/zip.c ${MINIZIP_DIR}/ioapi.c)
target_include_directories(minizip SYSTEM PUBLIC ${MINIZIP_DIR})
# Entries are read in blocks of 64 KiB rather than minizip's default 16 KiB.
target_compile_definitions(minizip PUBLIC NOCRYPT NOUNCRYPT)
target_compile_definitions(minizip PRIVATE UNZ_BUFSIZE=65536)
target_compile_options(minizip PRIVATE -w)
target_link_libraries(minizip PUBLIC zlib_static)

# Whole-buffer raw deflate decoding, about twice zlib's speed: the payload's entries are
# inflated with it straight from the image. Only the decompressor and its processor test.
add_library(deflate STATIC ${DEFLATE_TREE}/lib/deflate_decompress.c ${DEFLATE_TREE}/lib/utils.c
  ${DEFLATE_TREE}/lib/x86/cpu_features.c ${DEFLATE_TREE}/lib/arm/cpu_features.c)
target_include_directories(deflate SYSTEM PUBLIC ${DEFLATE_TREE})
target_compile_options(deflate PRIVATE -w)

add_library(pugixml STATIC ${PUGI_TREE}/src/pugixml.cpp)
target_include_directories(pugixml SYSTEM PUBLIC ${PUGI_TREE}/src)
target_compile_definitions(pugixml PUBLIC PUGIXML_NO_EXCEPTIONS)
target_compile_options(pugixml PRIVATE -w)

file(GLOB LUA_SOURCES ${LUA_TREE}/src/*.c)
list(FILTER LUA_SOURCES EXCLUDE REGEX "/(lua|luac|onelua)\\.c$")
add_library(lua54 STATIC ${LUA_SOURCES})
target_include_directories(lua54 SYSTEM PUBLIC ${LUA_TREE}/src)
target_compile_options(lua54 PRIVATE -w)
if(NOT WIN32)
  target_compile_definitions(lua54 PRIVATE LUA_USE_POSIX)
endif()
