# libFuzzer build (ZR_FUZZ=ON, clang only). Every <folder>/fuzz/*_fuzz.cpp becomes an executable
# in <build>/fuzz linked with the folder's library zr_<folder> (a sub-folder's target of its own:
# <folder>/<sub>/fuzz/*_fuzz.cpp links zr_<folder>_<sub>); the target zr_fuzz_all builds
# them all. The libraries carry the coverage hooks (fuzzer-no-link) and the sanitizers, so a
# fault inside them is found, not only one in the fuzz entry itself.
if(NOT ZR_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "ZR_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer -g)
add_link_options(-fsanitize=address,undefined)

function(zr_fuzz_targets)
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/*/fuzz/*_fuzz.cpp
       ${PROJECT_SOURCE_DIR}/*/*/fuzz/*_fuzz.cpp)
  add_custom_target(zr_fuzz_all)
  foreach(src ${fuzz_sources})
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(fuzz_dir ${src} DIRECTORY)
    get_filename_component(folder_dir ${fuzz_dir} DIRECTORY)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${folder_dir})
    string(REPLACE "/" "_" folder ${folder})
    if(NOT TARGET zr_${folder})
      message(WARNING "${src}: no library zr_${folder} to link, skipped")
      continue()
    endif()
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE zr_${folder})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    zr_common_options(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(zr_fuzz_all ${name})
  endforeach()
endfunction()

# The libraries are defined by the folders added after this file; link once they all exist.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL zr_fuzz_targets)
