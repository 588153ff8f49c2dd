# Our own code builds with warnings as errors; third-party headers are included as SYSTEM.
function(varnokt_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-unused-parameter)
  if(VARNOKT_SANITIZE)
    # Sanitizer instrumentation makes GCC's flow analysis report false
    # "maybe uninitialized" warnings inside standard headers (std::regex).
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
endfunction()

# A layer library made of every source file below its folder.
function(varnokt_layer target)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT sources)
    # A layer with nothing in it yet still links as an empty library.
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  varnokt_warnings(${target})
endfunction()
