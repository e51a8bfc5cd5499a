# `cpack -G DEB` in the build folder: a Debian package of what `cmake --install` installs, its
# library dependencies found by dpkg-shlibdeps; what is loaded at run time (the window system's
# platform plugin, the font the windows name) is named by hand.
set(CPACK_PACKAGE_NAME brindle)
set(CPACK_PACKAGE_VENDOR "Brindle")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of a photographer's equipment")
# Debian wants the lines under 80 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Brindle keeps a photographer's equipment with its categories, makes and\n"
  "vendors, a vendor address book and printed reports with a preview. Several\n"
  "stations may share one catalogue folder; the data files are SQLite databases.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BRINDLE_PACKAGE_CONTACT})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "sqlite3")
include(CPack)
