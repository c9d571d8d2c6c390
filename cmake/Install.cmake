# Installation and the Debian package: the seven programs, the tools, the engine
# folder beside them (firebird.conf and the links to the Debian engine) and the
# skins, under one prefix (/opt/tornix in the package). The programs keep their
# installation folder beside them (TORNIX_HOME overrides it).
set(TORNIX_PROGRAMAS TornixServer TornixEnroll TornixDB25 TornixMonitor TornixLecturaManual TornixDetector Enlace)
set(TORNIX_HERRAMIENTAS zkemu tornix-db tornix-ini)
install(TARGETS ${TORNIX_PROGRAMAS} ${TORNIX_HERRAMIENTAS} RUNTIME DESTINATION bin)
install(DIRECTORY ${TORNIX_FIREBIRD_DIR} DESTINATION bin USE_SOURCE_PERMISSIONS)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/shared/widgets/skins/ DESTINATION bin/Skins)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tornix)
set(CPACK_PACKAGE_VENDOR "Tornix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control de asistencia y acceso con terminales de huella en red")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/tornix)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tornix <soporte@tornix.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, found by dpkg-shlibdeps, and what they load at run time:
# the Qt Firebird driver, the engine the embedded folder links to, Spanish Qt texts, the fonts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6sql6-ibase, firebird3.0-server-core, firebird3.0-utils, libfbclient2, qt6-translations-l10n, fonts-dejavu-core")
include(CPack)

if(BUILD_TESTING)
  # Builds the package and checks that it holds every program and tool.
  add_test(NAME debian_package
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} "-DESPERADOS=${TORNIX_PROGRAMAS};${TORNIX_HERRAMIENTAS}"
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckPackage.cmake)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 600)
endif()
