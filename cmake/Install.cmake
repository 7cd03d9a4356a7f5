# What `cmake --install` puts where, and the Debian package CPack builds
# from it (`cpack -G DEB` in the build folder): the three programs, the
# desktop entry, the icon in the hicolor theme, the manual pages and the demo
# base.
include(GNUInstallDirs)

# Directories the install creates are 0755 whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS lootmine lootmine-scan lootmine-demo-site RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES share/lootmine.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 256)
  install(FILES platform/qt/icons/topicon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME lootmine.png)
endforeach()
install(FILES demo/base.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/lootmine RENAME demo-base.txt)

# The manual pages carry the project's version and the site built in, and are
# installed compressed, as Debian wants them.
set(LOOTMINE_MANUAL_PAGES lootmine lootmine-scan lootmine-demo-site)
set(manual_gz)
foreach(page ${LOOTMINE_MANUAL_PAGES})
  set(man ${CMAKE_BINARY_DIR}/share/man/${page}.1)
  configure_file(share/man/${page}.1.in ${man} @ONLY)
  add_custom_command(OUTPUT ${man}.gz COMMAND gzip -9 -n -k -f ${man} DEPENDS ${man} VERBATIM)
  list(APPEND manual_gz ${man}.gz)
endforeach()
add_custom_target(manual-pages ALL DEPENDS ${manual_gz})
install(FILES ${manual_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(LOOTMINE_MAINTAINER "Lootmine maintainers <lootmine@example.org>" CACHE STRING
    "The Maintainer of the Debian package: name and address")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lootmine)
set(CPACK_PACKAGE_CONTACT ${LOOTMINE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "harvests NPC drop lists from a game database site into SQL")
set(CPACK_PACKAGE_DESCRIPTION
    "Lootmine fetches the NPC pages of a game database site, cuts the drop table
out of each and turns every drop row into an SQL value tuple of an INSERT
INTO droplist statement, for a game server of one's own. The window program
lootmine scans a base file of NPC links; lootmine-scan does the same without
a window and writes the SQL to a file; lootmine-demo-site serves generated
pages to try both against.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
# The libraries come from what the programs link (dpkg-shlibdeps); Qt loads
# the platform plugin without which no window opens at run time, so it is
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# The window's fonts stand in for Arial, MS Sans Serif and Tahoma.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2 | fonts-dejavu-core")
include(CPack)

if(LOOTMINE_TESTS)
  add_subdirectory(tests/package)
endif()
