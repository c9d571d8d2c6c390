# Installation and the Debian package: the seven programs, the tools, the engine
# folder beside them (firebird.conf and the links to the Debian engine) and the
# skins, under one prefix (/opt/tornix in the package). The file
# InstalacionPorUsuario beside the programs gives every user an installation
# folder of their own ($TORNIX_HOME, else $XDG_DATA_HOME/Tornix, by default
# ~/.local/share/Tornix) with an engine folder made from the installed one, which
# nothing writes (shared/InstalacionPaquete.h).
set(TORNIX_PROGRAMAS TornixServer TornixEnroll TornixDB25 TornixMonitor TornixLecturaManual TornixDetector Enlace)
set(TORNIX_HERRAMIENTAS zkemu tornix-db tornix-ini)
install(TARGETS ${TORNIX_PROGRAMAS} ${TORNIX_HERRAMIENTAS} RUNTIME DESTINATION bin)
install(DIRECTORY ${TORNIX_FIREBIRD_DIR} DESTINATION bin USE_SOURCE_PERMISSIONS)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/shared/widgets/skins/ DESTINATION bin/Skins)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/InstalacionPorUsuario DESTINATION bin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tornix)
set(CPACK_PACKAGE_VENDOR "Tornix")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Control de asistencia y acceso con terminales de huella en red")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/tornix)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tornix <soporte@tornix.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, found by dpkg-shlibdeps, and what they load at run time:
# the Qt Firebird driver, the engine the embedded folder links to, Spanish Qt texts, the fonts,
# the Qt ODBC driver and the SQL Server ODBC driver of the payroll connections.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(TORNIX_DEPENDENCIAS_EJECUCION libqt6sql6-ibase firebird3.0-server-core firebird3.0-utils libfbclient2
  qt6-translations-l10n fonts-dejavu-core libqt6sql6-odbc tdsodbc)
list(JOIN TORNIX_DEPENDENCIAS_EJECUCION ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)

if(BUILD_TESTING)
  # Builds the package, checks that it holds every program and tool and depends on
  # what they need, and runs an installed tool as a user who cannot write it.
  add_test(NAME debian_package
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DFUENTE=${PROJECT_SOURCE_DIR} "-DESPERADOS=${TORNIX_PROGRAMAS};${TORNIX_HERRAMIENTAS}"
            "-DDEPENDENCIAS=${TORNIX_DEPENDENCIAS_EJECUCION}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckPackage.cmake)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 600)
endif()
