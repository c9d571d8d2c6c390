# Joins the engine text: stubs.sql, then the body file of each procedure that
# has one, in the installer's fixed order. Also copies the view text (empty
# when its file is missing).
#   cmake -DSRC=<dir> -DOUT=<dir> -DORDEN=<a,b,...> -P ensambla.cmake
string(REPLACE "," ";" orden "${ORDEN}")
file(READ "${SRC}/stubs.sql" texto)
foreach(proc IN LISTS orden)
  if(EXISTS "${SRC}/${proc}.sql")
    file(READ "${SRC}/${proc}.sql" cuerpo)
    string(APPEND texto "\n" "${cuerpo}")
  endif()
endforeach()
set(vista "")
if(EXISTS "${SRC}/V_GENERAL_DE_ASISTENCIA.sql")
  file(READ "${SRC}/V_GENERAL_DE_ASISTENCIA.sql" vista)
endif()
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${OUT}/motor.sql.tmp" "${texto}")
file(WRITE "${OUT}/vista.sql.tmp" "${vista}")
file(COPY_FILE "${OUT}/motor.sql.tmp" "${OUT}/motor.sql" ONLY_IF_DIFFERENT)
file(COPY_FILE "${OUT}/vista.sql.tmp" "${OUT}/vista.sql" ONLY_IF_DIFFERENT)
