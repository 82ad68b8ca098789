# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (g++-mingw-w64-x86-64-posix).
# The programs link the C and C++ runtimes statically, so an .exe needs no DLL beside it.
#   cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# long is 32 bits on Windows: a printf argument of the wrong width is an error here, not a
# warning that only this build would show.
set(CMAKE_C_FLAGS_INIT "-Werror=format")
set(CMAKE_CXX_FLAGS_INIT "-Werror=format")

# Everything static: libgcc, libstdc++ and winpthread end up inside the executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The tests (GoogleTest) and the sanitizers are Linux-only; the Windows build makes the programs.
set(BUILD_TESTING OFF CACHE BOOL "Build the tests" FORCE)
set(SESQUIN_SANITIZE OFF CACHE BOOL "" FORCE)
set(SESQUIN_FUZZ OFF CACHE BOOL "" FORCE)
