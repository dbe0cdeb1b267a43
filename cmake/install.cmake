# Installs the game the way Debian lays out games, and packages it as a .deb (scripts/package.sh).
include(GNUInstallDirs)

set(MD_APP_ID io.github.mergeduel.MergeDuel)
set(MD_ICON_SIZES 16 22 24 32 48 64 128 256 512)

# The icons are rendered from the lobby emblem by a small build tool, so they always match the art.
add_executable(md_render_icon ${PROJECT_SOURCE_DIR}/tools/render_icon.cpp)
target_compile_options(md_render_icon PRIVATE ${MD_WARNINGS})
target_link_libraries(md_render_icon PRIVATE PkgConfig::SDL2)
set(MD_ICON_SOURCE ${PROJECT_SOURCE_DIR}/content/art/lobby/logo_emblem.svg)
set(MD_ICONS)
foreach(size IN LISTS MD_ICON_SIZES)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${MD_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND md_render_icon ${MD_ICON_SOURCE} ${size} ${icon}
    DEPENDS md_render_icon ${MD_ICON_SOURCE}
    COMMENT "Rendering the ${size}x${size} icon")
  list(APPEND MD_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(md_icons ALL DEPENDS ${MD_ICONS})

configure_file(${PROJECT_SOURCE_DIR}/packaging/${MD_APP_ID}.metainfo.xml.in
  ${CMAKE_BINARY_DIR}/packaging/${MD_APP_ID}.metainfo.xml @ONLY)

# Debian's package keeps games in /usr/games; elsewhere (~/.local, /usr/local) bin/ is what PATH
# holds. The game looks for its content at ../share/merge-duel beside its binary: true for both.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(MD_INSTALL_BINDIR games)
else()
  set(MD_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS merge-duel RUNTIME DESTINATION ${MD_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/merge-duel)
# The build's rasters of the first screen's pictures, so the installed game starts as fast.
install(DIRECTORY ${MD_PRERENDERED_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/merge-duel/prerendered)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${MD_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${MD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Man pages ship compressed, as Debian's do (-n: no time stamp, so builds repeat byte for byte).
set(MD_MAN_PAGE ${CMAKE_BINARY_DIR}/packaging/merge-duel.6.gz)
add_custom_command(OUTPUT ${MD_MAN_PAGE}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/merge-duel.6 > ${MD_MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/merge-duel.6)
add_custom_target(md_man_page ALL DEPENDS ${MD_MAN_PAGE})
install(FILES ${MD_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The licence in Debian's machine-readable form, and the changelog a native package ships compressed.
set(MD_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/merge-duel)
set(MD_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${MD_CHANGELOG}
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${MD_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(md_changelog ALL DEPENDS ${MD_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${MD_DOC_DIR})
install(FILES ${MD_CHANGELOG} DESTINATION ${MD_DOC_DIR})

# The Debian package: its library dependencies come from the binary itself (dpkg-shlibdeps); the
# font is found at run time through fontconfig, so it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merge-duel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Merge Duel developers <maintainers@users.noreply.c-seed-567eef31.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merge skill items and duel a computer fighter")
set(CPACK_PACKAGE_DESCRIPTION
  "A single-player fighting game for a portrait screen: buy and merge skill\n items on a board, then tap them to make your fighter attack an opponent\n that copies your board.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
include(CPack)
