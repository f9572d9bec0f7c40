# Installing and packaging: the program, the maker's web host with its example
# config, the desktop entry and the icon in the hicolor theme, the manual pages,
# README, the copyright file and the changelog; a .deb through CPack.
include(GNUInstallDirs)

set(SHB_PACKAGE_MAINTAINER "数绘宝软件有限公司 <support@shuhuibao.cn>"
    CACHE STRING "Maintainer of the .deb: name <address>")

set(SHB_ICON_DIR ${CMAKE_SOURCE_DIR}/src/window/resources)
if(TARGET shuhuibao)
  install(TARGETS shuhuibao RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  if(UNIX AND NOT APPLE)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/shuhuibao.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    foreach(size 16 24 32 48 64 128 256)
      install(FILES ${SHB_ICON_DIR}/icon-${size}.png
              DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
              RENAME shuhuibao.png)
    endforeach()
  endif()
endif()
if(TARGET shuhuibao-host)
  # The pages travel inside the host; the config is an example to copy and edit.
  install(TARGETS shuhuibao-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${CMAKE_SOURCE_DIR}/host/shuhuibao-host.conf
          DESTINATION ${CMAKE_INSTALL_DATADIR}/shuhuibao)
endif()

# Debian wants manual pages and the changelog compressed at the highest level,
# without a time stamp (gzip -n).
if(UNIX AND NOT APPLE)
  find_program(SHB_GZIP gzip REQUIRED)
  set(SHB_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
  foreach(file shuhuibao.1 shuhuibao-host.1 changelog copyright)
    configure_file(${CMAKE_SOURCE_DIR}/packaging/${file} ${SHB_PACKAGING_OUT}/${file} @ONLY)
  endforeach()
  foreach(file shuhuibao.1 shuhuibao-host.1 changelog)
    execute_process(COMMAND ${SHB_GZIP} -9nf ${SHB_PACKAGING_OUT}/${file} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  set(SHB_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/shuhuibao)
  install(FILES ${SHB_PACKAGING_OUT}/copyright ${SHB_PACKAGING_OUT}/changelog.gz
                ${CMAKE_SOURCE_DIR}/README.md
          DESTINATION ${SHB_DOC_DIR})
  if(TARGET shuhuibao)
    install(FILES ${SHB_PACKAGING_OUT}/shuhuibao.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  if(TARGET shuhuibao-host)
    install(FILES ${SHB_PACKAGING_OUT}/shuhuibao-host.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endif()

set(CPACK_PACKAGE_NAME shuhuibao)
set(CPACK_PACKAGE_VENDOR "数绘宝")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "数绘宝统计图智能助手：请 AI 把对比数据画成柱形图、曲线图或饼图")
# Lines of at most 80 characters; Debian's control format indents them.
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop assistant that turns loose comparison figures into bar, line and\npie charts by asking an OpenAI-style chat-completions server; with the\nmaker's web host and its offline chart engine, which the program starts\nby itself when nothing serves its built-in local address.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY shuhuibao)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "${SHB_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries (and the web view's helper process) come from dpkg-shlibdeps;
# what is only read or run at run time is listed here: the Chinese fonts, Qt's
# Chinese translations and xdg-open, through which charts open in the browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-wqy-microhei, fonts-arphic-uming, qt6-translations-l10n, xdg-utils")
if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
