# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads flavour, which has std::thread). The libraries that the programs
# link (SDL2, libpng, zlib, all static) are looked for in PICKWATCH_WINLIBS
# (scripts/winlibs.sh makes it; libmicrohttpd and libqrencode too, for the live
# view and its address code) and in
# the toolchain's own folder.
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DPICKWATCH_WINLIBS=DIR -DPICKWATCH_HOST_PKWTOOL=build/pkwtool
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw}-windres)
set(CMAKE_AR ${mingw}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw}-gcc-ranlib-posix CACHE FILEPATH "")

# The programs need only the DLLs that every Windows has: the C++ runtime,
# libgcc and winpthreads are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# libstdc++ turns on MinGW's own C99 printf (%zu, %lld), but GCC checks a function
# declared format(printf) against Microsoft's: false warnings. The Linux builds
# check every format.
set(CMAKE_C_FLAGS_INIT -Wno-format)
set(CMAKE_CXX_FLAGS_INIT -Wno-format)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PICKWATCH_WINLIBS)
set(CMAKE_FIND_ROOT_PATH /usr/${mingw} ${PICKWATCH_WINLIBS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reads only the Windows libraries' own files.
if(PICKWATCH_WINLIBS)
  set(ENV{PKG_CONFIG_LIBDIR} ${PICKWATCH_WINLIBS}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()
