# The attendance engine text as a Qt resource: ":/motor/motor.sql" (function
# and procedure declarations, then the bodies in the installer's order) and
# ":/motor/vista.sql" (the general attendance view). TORNIX_MOTOR_ORDEN is the
# one list of the engine's procedures: the installer's list is generated from it
# (ProcedimientosMotor.inc in the target's build folder).
set(TORNIX_MOTOR_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TORNIX_MOTOR_ORDEN
  PROCTICKETS P_AGREGA_DIA P_APLICA_INCIDENCIAS P_AVISO P_CALCULA_COMIDA P_CALCULA_DIA
  P_CALCULA_PERIODOS P_CALCULA_RETARDOS P_CAMBIOS_POR_INCIDENCIA P_CAMBIO_DE_HORARIO P_CIERRA_ESTANCIA
  P_DESCANSO_TRABAJADO P_GUARDA_CHECADA P_GUARDA_ENTRADA P_GUARDA_ENTRADA_COMIDA
  P_GUARDA_SALIDA P_GUARDA_SALIDA_COMIDA P_HORARIO_ABIERTO P_HORARIO_ABIERTO_CA
  P_HORARIO_GENERAL_COMIDA P_HORARIO_NORMAL P_INIT_DIA P_NUEVA_CHECADA P_RECESO P_REGISTRA_ASISTENCIA
  P_REGISTRO_VALIDADO P_REPROCESA_CHECADAS P_REPROCESA_RETARDOS P_REPROCESA_TIEMPO_EXTRA
  P_SUPRIME_INCIDENCIAS P_TIEMPO_EXTRA_DISCONTINUO P_TRAE_TIPO_DIA P_VALIDA_CHECADA P_R_ASISTENCIA)

function(tornix_motor_recursos target)
  file(GLOB fuentes CONFIGURE_DEPENDS ${TORNIX_MOTOR_DIR}/*.sql)
  set(salida ${CMAKE_CURRENT_BINARY_DIR}/motor_sql)
  string(REPLACE ";" "," orden "${TORNIX_MOTOR_ORDEN}")
  add_custom_command(
    OUTPUT ${salida}/motor.sql ${salida}/vista.sql
    COMMAND ${CMAKE_COMMAND} -DSRC=${TORNIX_MOTOR_DIR} -DOUT=${salida} -DORDEN=${orden}
            -P ${TORNIX_MOTOR_DIR}/ensambla.cmake
    DEPENDS ${fuentes} ${TORNIX_MOTOR_DIR}/ensambla.cmake ${TORNIX_MOTOR_DIR}/motor.cmake
    COMMENT "Engine text")
  qt_add_resources(${target} tornix_motor_sql PREFIX /motor BASE ${salida}
    FILES ${salida}/motor.sql ${salida}/vista.sql)
  list(TRANSFORM TORNIX_MOTOR_ORDEN REPLACE "(.+)" "QStringLiteral(\"\\1\")," OUTPUT_VARIABLE elementos)
  list(JOIN elementos "\n" TORNIX_MOTOR_LISTA)
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/ProcedimientosMotor.inc
    CONTENT "// Generated from TORNIX_MOTOR_ORDEN (motor.cmake).\n${TORNIX_MOTOR_LISTA}\n")
endfunction()
