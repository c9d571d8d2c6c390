# cmake -DBUILD=<build folder> -DFUENTE=<source top> -DSALIDA=<folder> -DVERSION_PAQUETE=<version>
#       -DMANTENEDOR=<name and address> -DDEPENDENCIAS=<packages,...> -DPRIVADOS=<private folder under /usr>
#       -P Paquete.cmake
# Makes the Debian package tornix_<version>_<architecture>.deb in <folder> from
# the build's installation under /usr, as Debian's helpers would: binaries
# stripped as dh_strip does, the engine's configuration a conffile in /etc/tornix (the engine folder
# links to it), absolute links within /usr made relative, the manual pages and
# the changelog compressed, the copyright and lintian's overrides in place, and
# the control file with the libraries' packages (dpkg-shlibdeps) and the
# run-time ones, each once.
cmake_minimum_required(VERSION 3.25)
set(raiz ${SALIDA}/raiz)
set(paquete ${FUENTE}/paquete)
if(EXISTS ${SALIDA})
  execute_process(COMMAND chmod -R u+w ${SALIDA})
endif()
file(REMOVE_RECURSE ${SALIDA})
file(MAKE_DIRECTORY ${SALIDA})

function(corre)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(NOT r EQUAL 0)
    list(JOIN ARGN " " orden)
    message(FATAL_ERROR "${orden} failed (${r}):\n${o}${e}")
  endif()
  set(salida "${o}" PARENT_SCOPE)
endfunction()

corre(${CMAKE_COMMAND} -E env DESTDIR=${raiz} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr)
file(GLOB binarios ${raiz}/usr/bin/*)
corre(strip --strip-unneeded --remove-section=.comment --remove-section=.note ${binarios})

# The engine's configuration, which the office's administrator may change.
set(conf ${raiz}/usr/${PRIVADOS}/firebird/firebird.conf)
file(MAKE_DIRECTORY ${raiz}/etc/tornix)
file(RENAME ${conf} ${raiz}/etc/tornix/firebird.conf)
file(CREATE_LINK /etc/tornix/firebird.conf ${conf} SYMBOLIC)

# Links within /usr relative, as Debian's policy has them.
file(GLOB_RECURSE entradas LIST_DIRECTORIES true ${raiz}/usr/*)
foreach(enlace ${entradas})
  if(IS_SYMLINK ${enlace})
    file(READ_SYMLINK ${enlace} destino)
    if(destino MATCHES "^/usr/")
      file(RELATIVE_PATH propio ${raiz} ${enlace})
      get_filename_component(carpeta /${propio} DIRECTORY)
      file(RELATIVE_PATH relativo ${carpeta} ${destino})
      file(REMOVE ${enlace})
      file(CREATE_LINK ${relativo} ${enlace} SYMBOLIC)
    endif()
  endif()
endforeach()

set(doc ${raiz}/usr/share/doc/tornix)
file(MAKE_DIRECTORY ${doc} ${raiz}/usr/share/lintian/overrides)
configure_file(${paquete}/copyright ${doc}/copyright @ONLY)
configure_file(${paquete}/changelog ${doc}/changelog.Debian @ONLY)
configure_file(${paquete}/lintian-overrides ${raiz}/usr/share/lintian/overrides/tornix COPYONLY)
file(GLOB paginas ${raiz}/usr/share/man/man1/*.1)
corre(gzip -9n ${doc}/changelog.Debian ${paginas})

# Owner's rights only from the install; directories and files readable by all.
corre(find ${raiz} -type d -exec chmod 0755 {} +)
corre(find ${raiz} -type f -exec chmod go-w,a+r {} +)

# The libraries' packages, then the run-time ones (DEPENDENCIAS, separated by
# commas) that are not among them.
set(control ${SALIDA}/shlibdeps)
file(WRITE ${control}/debian/control "Source: tornix\n\nPackage: tornix\nArchitecture: any\n")
execute_process(COMMAND dpkg-shlibdeps -O -e ${binarios} WORKING_DIRECTORY ${control}
  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
if(NOT r EQUAL 0 OR NOT o MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${r}):\n${o}${e}")
endif()
string(REPLACE ", " ";" dependencias "${CMAKE_MATCH_1}")
string(REPLACE "," ";" DEPENDENCIAS "${DEPENDENCIAS}")
foreach(d ${DEPENDENCIAS})
  if(NOT dependencias MATCHES "(^|;)${d}( |;|$)")
    list(APPEND dependencias ${d})
  endif()
endforeach()
list(JOIN dependencias ", " DEPENDENCIAS)
file(REMOVE_RECURSE ${control})

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ARQUITECTURA OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND du -sk --apparent-size ${raiz} OUTPUT_VARIABLE TAMANO)
string(REGEX MATCH "^[0-9]+" TAMANO "${TAMANO}")
file(MAKE_DIRECTORY ${raiz}/DEBIAN)
configure_file(${paquete}/control.in ${raiz}/DEBIAN/control @ONLY)
file(WRITE ${raiz}/DEBIAN/conffiles "/etc/tornix/firebird.conf\n")
# md5sums: every file of the package but links.
file(GLOB_RECURSE archivos LIST_DIRECTORIES false RELATIVE ${raiz} ${raiz}/*)
list(SORT archivos)
set(sumas)
foreach(a ${archivos})
  if(NOT a MATCHES "^DEBIAN/" AND NOT IS_SYMLINK ${raiz}/${a})
    file(MD5 ${raiz}/${a} suma)
    string(APPEND sumas "${suma}  ${a}\n")
  endif()
endforeach()
file(WRITE ${raiz}/DEBIAN/md5sums "${sumas}")
corre(chmod 0644 ${raiz}/DEBIAN/control ${raiz}/DEBIAN/conffiles ${raiz}/DEBIAN/md5sums)

set(deb ${SALIDA}/tornix_${VERSION_PAQUETE}_${ARQUITECTURA}.deb)
corre(dpkg-deb --root-owner-group -Zxz --build ${raiz} ${deb})
message(STATUS "${deb}")
