# Installation in the GNU layout (the Debian package's, under /usr): the seven
# programs and the tools in bin, each with its manual page and each program with
# its menu entry and icon; the package's data in share/tornix (the mark
# InstalacionPorUsuario, the skins, the first Tornix.ini of every user's folder)
# and its engine folder in lib/tornix (the project's firebird.conf beside links
# to the system's Firebird engine; nothing of the engine is copied). The mark
# gives every user an installation folder of their own ($TORNIX_HOME, else
# $XDG_DATA_HOME/Tornix, by default ~/.local/share/Tornix) with an engine folder
# made from the installed one, which nothing writes (shared/InstalacionPaquete.h).
# cmake/Paquete.cmake makes the Debian package from this installation.
set(TORNIX_PROGRAMAS TornixServer TornixEnroll TornixDB25 TornixMonitor TornixLecturaManual TornixDetector Enlace)
set(TORNIX_HERRAMIENTAS zkemu tornix-db tornix-ini)
# The menu entry and icon of each program, in TORNIX_PROGRAMAS' order.
set(TORNIX_ENTRADAS tornix-server tornix-enroll tornix-db25 tornix-monitor tornix-lectura-manual tornix-detector
  tornix-enlace)
set(paquete ${PROJECT_SOURCE_DIR}/paquete)

install(TARGETS ${TORNIX_PROGRAMAS} ${TORNIX_HERRAMIENTAS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(p ${TORNIX_PROGRAMAS} ${TORNIX_HERRAMIENTAS})
  install(FILES ${paquete}/man/${p}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

install(FILES ${paquete}/InstalacionPorUsuario ${paquete}/Tornix.ini DESTINATION ${TORNIX_INSTALL_DATOS})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/shared/widgets/skins/ DESTINATION ${TORNIX_INSTALL_DATOS}/Skins)

# The installed engine folder.
set(motor ${CMAKE_BINARY_DIR}/instalacion/firebird)
file(REMOVE_RECURSE ${motor})
file(MAKE_DIRECTORY ${motor})
configure_file(${PROJECT_SOURCE_DIR}/firebird/firebird.conf ${motor}/firebird.conf COPYONLY)
foreach(entrada plugins lib UDF firebird.msg plugins.conf intl)
  file(CREATE_LINK ${TORNIX_FB_ROOT}/${entrada} ${motor}/${entrada} SYMBOLIC)
endforeach()
install(DIRECTORY ${motor} DESTINATION ${TORNIX_INSTALL_PRIVADOS})

# Menu entries and icons: the SVG and its PNG renderings.
find_program(TORNIX_RSVG_CONVERT rsvg-convert REQUIRED)
set(TORNIX_LADOS_ICONOS 16 22 24 32 48 64 128 256)
set(iconos)
foreach(e ${TORNIX_ENTRADAS})
  install(FILES ${paquete}/escritorio/${e}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  set(svg ${paquete}/iconos/${e}.svg)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(lado ${TORNIX_LADOS_ICONOS})
    set(png ${CMAKE_BINARY_DIR}/instalacion/iconos/${lado}x${lado}/${e}.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/instalacion/iconos/${lado}x${lado}
      COMMAND ${TORNIX_RSVG_CONVERT} -w ${lado} -h ${lado} -o ${png} ${svg}
      DEPENDS ${svg} VERBATIM)
    list(APPEND iconos ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps)
  endforeach()
endforeach()
add_custom_target(tornix_iconos ALL DEPENDS ${iconos})

# The Debian package: `cmake --build <build> --target paquete_debian` writes it
# into <build>/paquete, from what the build made.
# The package's own revision: Tornix packages it, not Debian's archive.
set(TORNIX_VERSION_PAQUETE ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}-0tornix1)
set(TORNIX_MANTENEDOR "Tornix <soporte@tornix.mx>")
# What the programs load at run time besides the libraries they link (which
# dpkg-shlibdeps finds): the Qt Firebird driver, the engine the embedded folder
# links to, Spanish Qt texts, the fonts, the Qt ODBC driver and the SQL Server
# ODBC driver of the payroll connections.
set(TORNIX_DEPENDENCIAS_EJECUCION libqt6sql6-ibase firebird3.0-server-core firebird3.0-utils
  qt6-translations-l10n fonts-dejavu-core libqt6sql6-odbc tdsodbc)
list(JOIN TORNIX_DEPENDENCIAS_EJECUCION "," dependencias)
set(TORNIX_PAQUETE_DEBIAN ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DFUENTE=${PROJECT_SOURCE_DIR}
  -DSALIDA=${CMAKE_BINARY_DIR}/paquete -DVERSION_PAQUETE=${TORNIX_VERSION_PAQUETE} "-DMANTENEDOR=${TORNIX_MANTENEDOR}"
  -DDEPENDENCIAS=${dependencias} -DPRIVADOS=${TORNIX_INSTALL_PRIVADOS}
  -P ${PROJECT_SOURCE_DIR}/cmake/Paquete.cmake)
add_custom_target(paquete_debian COMMAND ${TORNIX_PAQUETE_DEBIAN} VERBATIM)

if(BUILD_TESTING)
  # The package, made once for the tests that check it.
  add_test(NAME paquete_debian COMMAND ${TORNIX_PAQUETE_DEBIAN})
  set_tests_properties(paquete_debian PROPERTIES TIMEOUT 600 FIXTURES_SETUP paquete_debian)
  # Its contents and dependencies, its menu entries and manual pages, and an
  # installed tool run by a user who cannot write the installation.
  add_test(NAME debian_package
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DFUENTE=${PROJECT_SOURCE_DIR}
            "-DPROGRAMAS=${TORNIX_PROGRAMAS}" "-DHERRAMIENTAS=${TORNIX_HERRAMIENTAS}"
            "-DENTRADAS=${TORNIX_ENTRADAS}" "-DLADOS=${TORNIX_LADOS_ICONOS}"
            "-DDEPENDENCIAS=${TORNIX_DEPENDENCIAS_EJECUCION}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckPackage.cmake)
  set_tests_properties(debian_package PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED paquete_debian)
  # Debian's package checker: no tag left but those the package overrides, each with its reason.
  add_test(NAME lintian COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/CheckLintian.cmake)
  set_tests_properties(lintian PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED paquete_debian)
endif()
