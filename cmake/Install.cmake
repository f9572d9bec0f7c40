# Installing and packaging: the program, the maker's web host with its example
# config, the desktop entry and the icon in the hicolor theme; a .deb through CPack.
include(GNUInstallDirs)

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

set(CPACK_PACKAGE_NAME shuhuibao)
set(CPACK_PACKAGE_VENDOR "数绘宝")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "数绘宝统计图智能助手：请 AI 把对比数据画成柱形图、曲线图或饼图")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop assistant that turns loose comparison figures into bar, line and pie charts by asking an OpenAI-style chat-completions server; with the maker's web host and its offline chart engine.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY shuhuibao)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "数绘宝 <shuhuibao@localhost>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries (and the web view's helper process) come from dpkg-shlibdeps;
# what is only read at run time is listed here: the Chinese fonts and Qt's
# Chinese translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-wqy-microhei, fonts-arphic-uming, qt6-translations-l10n")
if(NOT WIN32)
  set(CPACK_GENERATOR DEB)
endif()
include(CPack)
