# Joins the engine text: stubs.sql, then the body file of each procedure, in
# the installer's fixed order. Also copies the view text. A missing file stops
# the build.
#   cmake -DSRC=<dir> -DOUT=<dir> -DORDEN=<a,b,...> -P ensambla.cmake
string(REPLACE "," ";" orden "${ORDEN}")
file(READ "${SRC}/stubs.sql" texto)
foreach(proc IN LISTS orden)
  file(READ "${SRC}/${proc}.sql" cuerpo)
  string(APPEND texto "\n" "${cuerpo}")
endforeach()
file(READ "${SRC}/V_GENERAL_DE_ASISTENCIA.sql" vista)
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${OUT}/motor.sql.tmp" "${texto}")
file(WRITE "${OUT}/vista.sql.tmp" "${vista}")
file(COPY_FILE "${OUT}/motor.sql.tmp" "${OUT}/motor.sql" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT}/vista.sql.tmp" "${OUT}/vista.sql" ONLY_IF_DIFFERENT)
