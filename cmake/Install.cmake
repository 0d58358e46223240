# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where the freedesktop standards and Debian look for it: the two
# programs, the desktop entry, the file type, the icons of the icon theme, the AppStream data,
# the manual pages and the package's documents.
include(GNUInstallDirs)

# Generated files that are installed, before they are.
set(quillery_staged ${PROJECT_BINARY_DIR}/staged)
set(quillery_desktop ${PROJECT_SOURCE_DIR}/resources/desktop)

install(TARGETS quillery-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Texts that carry the version or the release date.
execute_process(COMMAND date -R -u -d "${QUILLERY_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE QUILLERY_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file(${quillery_desktop}/${QUILLERY_APP_ID}.metainfo.xml.in
  ${quillery_staged}/${QUILLERY_APP_ID}.metainfo.xml @ONLY)
configure_file(${quillery_desktop}/changelog.in ${quillery_staged}/changelog @ONLY)

# Manual pages and the change log go compressed, as Debian wants them; -n leaves the time out,
# so that equal sources make equal packages.
set(quillery_compressed)
foreach(page quillery.1 quillery-tool.1)
  configure_file(${PROJECT_SOURCE_DIR}/resources/man/${page} ${quillery_staged}/${page} @ONLY)
endforeach()
foreach(file quillery.1 quillery-tool.1 changelog)
  add_custom_command(OUTPUT ${quillery_staged}/${file}.gz
    COMMAND gzip -9nkf ${quillery_staged}/${file}
    DEPENDS ${quillery_staged}/${file}
    COMMENT "Compressing ${file}")
  list(APPEND quillery_compressed ${quillery_staged}/${file}.gz)
endforeach()
add_custom_target(quillery_compressed ALL DEPENDS ${quillery_compressed})

install(FILES ${quillery_staged}/quillery.1.gz ${quillery_staged}/quillery-tool.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${quillery_staged}/changelog.gz ${quillery_desktop}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillery)

if(NOT TARGET quillery)
  return()
endif()

install(TARGETS quillery RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${quillery_desktop}/quillery.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${quillery_desktop}/quillery-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME quillery.xml)
install(FILES ${quillery_staged}/${QUILLERY_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme: the SVG for every scale, and PNGs for desktops that want a bitmap, rendered
# from the same SVG by the renderer the program uses.
find_package(Qt6 6.4 REQUIRED COMPONENTS Gui Svg)
add_executable(quillery_render_png ${PROJECT_SOURCE_DIR}/resources/icons/tools/render_png.cpp)
target_compile_options(quillery_render_png PRIVATE ${QUILLERY_WARNINGS})
target_link_libraries(quillery_render_png PRIVATE Qt6::Gui Qt6::Svg)

set(QUILLERY_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(quillery_hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
set(quillery_pngs)
foreach(icon "apps/quillery" "mimetypes/application-x-quillery")
  get_filename_component(name ${icon} NAME)
  get_filename_component(context ${icon} DIRECTORY)
  set(svg ${PROJECT_SOURCE_DIR}/resources/icons/${name}.svg)
  install(FILES ${svg} DESTINATION ${quillery_hicolor}/scalable/${context})
  foreach(size ${QUILLERY_ICON_SIZES})
    set(png ${quillery_staged}/hicolor/${size}x${size}/${context}/${name}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND quillery_render_png ${svg} ${size} ${png}
      DEPENDS quillery_render_png ${svg}
      COMMENT "Rendering ${name}.png at ${size} px")
    list(APPEND quillery_pngs ${png})
    install(FILES ${png} DESTINATION ${quillery_hicolor}/${size}x${size}/${context})
  endforeach()
endforeach()
add_custom_target(quillery_icons ALL DEPENDS ${quillery_pngs})
