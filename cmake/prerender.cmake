# Pictures of the first screen, rasterised by the build so that start-up does not have to: the
# painter takes <prerendered>/<path>.png for <path> when it is at least the size drawn. The SVGs stay
# the source; each PNG is made again when its SVG changes.
set(MD_PRERENDERED_DIR ${PROJECT_BINARY_DIR}/prerendered)
# Each at the canvas's size, then smaller sizes (the default window's) that the game decodes faster.
set(MD_PRERENDERED_PICTURES
  "art/lobby/background_0.svg 1080 1920 540x960"
  "art/lobby/background_1.svg 1080 1920 540x960"
  "art/lobby/background_2.svg 1080 1920 540x960")

add_executable(md_prerender_svg ${PROJECT_SOURCE_DIR}/tools/prerender_svg.cpp)
target_compile_options(md_prerender_svg PRIVATE ${MD_WARNINGS})
target_include_directories(md_prerender_svg PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(md_prerender_svg PRIVATE PkgConfig::SDL2)

set(md_prerendered_files)
foreach(picture IN LISTS MD_PRERENDERED_PICTURES)
  separate_arguments(parts UNIX_COMMAND "${picture}")
  list(GET parts 0 path)
  list(GET parts 1 width)
  list(GET parts 2 height)
  list(SUBLIST parts 3 -1 smaller)
  set(out ${MD_PRERENDERED_DIR}/${path}.png)
  set(outs ${out})
  foreach(size IN LISTS smaller)
    list(APPEND outs ${MD_PRERENDERED_DIR}/${path}@${size}.png)
  endforeach()
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${outs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    # Sanitizer builds run the tool too; what SDL keeps until exit is not this build's leak.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:md_prerender_svg> ${PROJECT_SOURCE_DIR}/content/${path} ${out} ${width} ${height}
            ${smaller}
    DEPENDS md_prerender_svg ${PROJECT_SOURCE_DIR}/content/${path}
    COMMENT "Prerendering ${path}"
    VERBATIM)
  list(APPEND md_prerendered_files ${outs})
endforeach()
add_custom_target(md_prerendered ALL DEPENDS ${md_prerendered_files})
add_dependencies(md_sdl md_prerendered)
target_compile_definitions(md_sdl PRIVATE MD_PRERENDERED_DIR="${MD_PRERENDERED_DIR}")
