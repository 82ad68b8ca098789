# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers (g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# With Qt for Windows (the application too):
#   ... -DCMAKE_PREFIX_PATH=<Qt for Windows> -DQT_HOST_PATH=<Qt's host tools of the same version>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)
set(CMAKE_AR ${MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries, headers and packages come only from the MinGW tree and from the Windows Qt named
# on the command line, never from this Linux system; programs (Qt's host tools) from here.
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# long is 32 bits on Windows: a printf argument of the wrong width is an error here, not a
# warning that only this build would show.
set(CMAKE_C_FLAGS_INIT "-Werror=format")
set(CMAKE_CXX_FLAGS_INIT "-Werror=format")

# The converter and the plain test programs link libgcc, libstdc++ and winpthread statically
# (SESQUIN_STATIC_RUNTIME, applied per folder), so such an .exe needs no DLL beside it. The
# application links them as DLLs, as the Qt DLLs do: one C++ runtime per process.
set(SESQUIN_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# The Linux tests (GoogleTest from the system) and the sanitizers are Linux-only; the Windows
# build makes its own test programs from GoogleTest's sources.
set(BUILD_TESTING OFF CACHE BOOL "Build the tests" FORCE)
set(SESQUIN_SANITIZE OFF CACHE BOOL "" FORCE)
set(SESQUIN_FUZZ OFF CACHE BOOL "" FORCE)
