# 32-bit WebAssembly build for the browser page, with Debian's clang-14, lld-14,
# wasi-libc and the wasm32 libc++ (the sysroot is /usr itself). The bench core
# is a WASI program; each module is a side module of its own
# (cmake/GaugeModule.cmake) that the page loads into the core's memory.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(CMAKE_C_COMPILER   clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET   wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_AR     llvm-ar-14)
set(CMAKE_RANLIB llvm-ranlib-14)
set(GAUGE_WASM_LD wasm-ld-14)

set(CMAKE_EXECUTABLE_SUFFIX .wasm)
# Position-independent code is for the side modules alone (GaugeModule.cmake).
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
