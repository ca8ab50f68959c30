# The program's version, its installed layout and its Debian package.
#
# `make package` builds the program and the package's own files (the icon's
# PNGs, the gzipped man page and changelog: target velmo_package_files), then
# cpack writes velmo_<version>_amd64.deb into the build folder. Installed, the
# program reads its manual from share/velmo and keeps its data in the user's
# folder (data/settings.cpp, AppPaths).

target_compile_definitions(velmo PRIVATE VELMO_VERSION="${PROJECT_VERSION}")
# Relocations read-only once loaded, as Debian builds its programs.
target_link_options(velmo PRIVATE -Wl,-z,relro -Wl,-z,now)

# The changelog's newest entry names the release: it must be this version, and
# its date is the man page's.
set(VELMO_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VELMO_PACKAGING}/changelog)
file(STRINGS ${VELMO_PACKAGING}/changelog changelog_lines)
list(GET changelog_lines 0 changelog_head)
string(REGEX MATCH "^velmo \\(([^)]+)\\)" _ "${changelog_head}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: its newest entry is version '${CMAKE_MATCH_1}', the project's "
                      "is ${PROJECT_VERSION}; add an entry for the release")
endif()
foreach(l ${changelog_lines})
  if(l MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]+ [A-Z][a-z][a-z] [0-9]+) ")
    set(VELMO_MAN_DATE ${CMAKE_MATCH_1})
    break()
  endif()
endforeach()

set(pkg ${CMAKE_BINARY_DIR}/package)
configure_file(${VELMO_PACKAGING}/velmo.1.in ${pkg}/velmo.1 @ONLY)
configure_file(${VELMO_PACKAGING}/changelog ${pkg}/changelog COPYONLY)

# The icon theme's sizes, drawn from the one SVG by Qt's SVG image plugin.
add_executable(velmo_iconpng EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/iconpng/main.cpp)
target_link_libraries(velmo_iconpng PRIVATE Qt6::Gui)
set(VELMO_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_pngs)
foreach(n ${VELMO_ICON_SIZES})
  list(APPEND icon_pngs ${pkg}/icons/${n}x${n}/apps/velmo.png)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND velmo_iconpng ${VELMO_PACKAGING}/velmo.svg ${pkg}/icons ${VELMO_ICON_SIZES}
  DEPENDS velmo_iconpng ${VELMO_PACKAGING}/velmo.svg VERBATIM)
# -n: no name or time stamp inside, so the same sources give the same package.
add_custom_command(OUTPUT ${pkg}/velmo.1.gz ${pkg}/changelog.gz
  COMMAND gzip -9nkf ${pkg}/velmo.1 ${pkg}/changelog
  DEPENDS ${pkg}/velmo.1 ${pkg}/changelog VERBATIM)
add_custom_target(velmo_package_files DEPENDS ${icon_pngs} ${pkg}/velmo.1.gz ${pkg}/changelog.gz)

install(TARGETS velmo RUNTIME DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/doc/readme.htm DESTINATION share/velmo)
install(FILES ${VELMO_PACKAGING}/velmo.desktop DESTINATION share/applications)
install(FILES ${VELMO_PACKAGING}/velmo.svg DESTINATION share/icons/hicolor/scalable/apps)
install(DIRECTORY ${pkg}/icons/ DESTINATION share/icons/hicolor)
install(FILES ${pkg}/velmo.1.gz DESTINATION share/man/man1)
install(FILES ${VELMO_PACKAGING}/copyright ${pkg}/changelog.gz DESTINATION share/doc/velmo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "Velmo maintainers <velmo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front desk and back office of a gym or fitness club")
# The synopsis is the summary; CPack indents these lines and writes the empty
# one as Debian's paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmo runs a gym's desks: swipe a card and see the member's whole state,
check members in, sell goods and services, take fees and top-ups, private
coaching, lockers, leave, points, reminders and text messages, stock, staff
and expenses, receipts, reports and charts. The user interface is Chinese.

All data is kept in one encrypted database file in the user's data folder,
or on a PostgreSQL server shared by a club's desks.")
# The libraries by dpkg-shlibdeps; by hand what the program loads by name:
# the Chinese and narrow Latin faces, Qt's Chinese texts, the window-system
# plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-zenhei, fonts-liberation, qt6-translations-l10n, qt6-qpa-plugins")
# Opening the manual in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
