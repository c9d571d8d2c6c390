CREATE VIEW V_GENERAL_DE_ASISTENCIA (
  CLAVEEMPLEADO, NOMBRE, STATUSASISTENCIA, ENTRADA, MINUTOSDESCONTANDORETARDOS, MINUTOSSINDESCONTARRETARDOS,
  HORASDECOMIDA, HORASEXTRA, REGISTROENTRADA, REGISTROSALIDA, REGISTROENTRADACOMIDA, REGISTROSALIDACOMIDA,
  RETARDOENTRADA, DESCRIPCIONTIPODIA,
  CLAVEINCIDENCIA, DESCRIPCIONINCIDENCIA, AFECTARDIA, ENTRARTARDE, SALIRTEMPRANO, DESCRIPCIONCORTA,
  CLAVEINCIDENCIA_2, DESCRIPCIONINCIDENCIA_2, AFECTARDIA_2, ENTRARTARDE_2, SALIRTEMPRANO_2, DESCRIPCIONCORTA_2,
  SALIDA, MINUTOSTRABAJADOS, ENTRADACOMIDA, SALIDACOMIDA, HORARIOABIERTO, MINUTOSDECOMIDA, MINUTOSPORTRABAJAR,
  MINUTOSPARACOMIDA, MINUTOSTRABAJADOSSINCOMIDA, MINUTOSDERECESO, INICIORECESO, FINRECESO,
  REFERENCIA, CLAVEPUESTO, DESCRIPCIONPUESTO, CLAVEDEPARTAMENTO, DESCRIPCIONDEPARTAMENTOCORTA,
  DESCRIPCIONDEPARTAMENTO, CLAVECALENDARIO, DESCRIPCIONCALENDARIO, CLAVESUCURSAL, DESCRIPCIONSUCURSAL,
  CLAVECENTRODECOSTO, DESCRIPCIONCENTRODECOSTO,
  ORIGENENTRADA, ORIGENSALIDA, ORIGENENTRADACOMIDA, ORIGENSALIDACOMIDA,
  STATUSENTRADA, STATUSSALIDA, STATUSENTRADACOMIDA, STATUSSALIDACOMIDA,
  ENTRADATOLERANCIA, SALIDATOLERANCIA, ENTRADACOMIDATOLERANCIA, SALIDACOMIDATOLERANCIA, NUMASISTENCIA,
  TIEMPOEXTRAANTES, TIEMPOEXTRADESPUES, TIEMPOEXTRAAUTORIZADO, MINUTOSEXTRA, TIEMPOEXTRAAUTOMATICO,
  TIPODIA, NUMDIA, TIPONOMINA, CLAVEPROYECTO, DESCRIPCIONPROYECTO, ESSUPERVISOR, CLAVESUPERVISOR,
  NOMBRESUPERVISOR, MINUTOSENTRECHECADAS, STATUS, STATUSVALUE, FECHADECONTRATACION, FECHADEINICIODELABORES,
  FECHADEFINDELABORES, SALARIO, LOGINAPLICO, FOLIO, TIPONOMINAENLETRA,
  DESCONTARCOMIDA, LIMITEPARACHECAR, HORARIOGENERALCOMIDA, CONTROLDEASISTENCIA,
  NUMRETARDO, MINUTOSENTRARTARDE, MINUTOSSALIRTEMPRANO,
  CONGOCEDESUELDO, SANCION, CONGOCEDESUELDO_2, SANCION_2, OBSERVACIONES, FOTOEMPLEADO)
AS
SELECT
  A.ClaveEmpleado,
  COALESCE(E.Nombre, '') || ' ' || COALESCE(E.ApellidoPaterno, '') || ' ' || COALESCE(E.ApellidoMaterno, ''),
  CAST(TRIM(CASE
    WHEN CAST(A.Entrada AS DATE) > CURRENT_DATE THEN
      CASE WHEN A.TipoDia <> 1 THEN TD.DescripcionTipoDia ELSE 'Próximo' END
    WHEN CAST(A.Entrada AS DATE) = CURRENT_DATE THEN
      CASE
        WHEN A.TipoDia = 1 AND A.Entrada < CURRENT_TIMESTAMP AND A.StatusEntrada = 'N' AND A.StatusSalida = 'N'
          THEN TD.DescripcionTipoDia
        WHEN A.TipoDia = 1 AND A.StatusEntrada = 'S' AND A.StatusSalida = 'N' THEN 'Laborando'
        WHEN A.TipoDia = 1 AND A.Entrada < CURRENT_TIMESTAMP AND A.StatusEntrada = 'N' THEN 'Aun no ha checado'
        WHEN A.TipoDia = 1 AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S'
          AND A.RetardoEntrada > A.EntradaTolerancia THEN 'Asistencia con Retrardo'
        WHEN A.TipoDia = 1 AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S' THEN 'Asistencia'
        WHEN A.TipoDia <> 1 THEN TD.DescripcionTipoDia
        ELSE '?'
      END
    WHEN A.TipoDia <> 1 THEN
      CASE
        WHEN A.StatusEntrada = 'N' AND A.StatusSalida = 'N' THEN TD.DescripcionTipoDia
        WHEN A.TipoDia = 2 AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S' THEN 'Descanso trabajado'
        WHEN A.TipoDia = 3 AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S' THEN 'Vacaciones trabajadas'
        WHEN A.TipoDia = 4 AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S' THEN 'Festivo trabajado'
        WHEN A.TipoDia = 100 AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S' THEN 'Tiempo extra discontinuo'
        WHEN A.StatusEntrada = 'S' THEN 'Sin salida'
        ELSE '?'
      END
    ELSE
      CASE
        WHEN A.ClaveIncidencia <> 0 AND CI.DescripcionCorta = 'FXR' THEN 'Falta por Retardos'
        WHEN CI.Sancion = 1 OR CI2.Sancion = 1 THEN 'Sanción'
        WHEN A.StatusEntrada = 'S' AND A.StatusSalida = 'S' AND A.RetardoEntrada > A.EntradaTolerancia
          THEN 'Asistencia con Retardo'
        WHEN A.StatusEntrada = 'S' AND A.StatusSalida = 'S' THEN 'Asistencia'
        WHEN A.StatusEntrada = 'N' AND A.StatusSalida = 'N' THEN
          CASE WHEN CI.AfectarDia = 1 OR CI2.AfectarDia = 1
                 OR (CI.EntrarTarde = 1 AND CI.SalirTemprano = 1) OR (CI2.EntrarTarde = 1 AND CI2.SalirTemprano = 1)
               THEN 'Falta Justificada' ELSE 'Falta' END
        WHEN A.StatusEntrada = 'S' AND A.StatusSalida = 'N' THEN
          CASE WHEN CI.AfectarDia = 1 OR CI.SalirTemprano = 1 OR CI2.AfectarDia = 1 OR CI2.SalirTemprano = 1
               THEN 'Salida Justificada' ELSE 'Sin Salida' END
        WHEN A.StatusEntrada = 'N' AND A.StatusSalida = 'S' THEN
          CASE WHEN CI.AfectarDia = 1 OR CI.EntrarTarde = 1 OR CI2.AfectarDia = 1 OR CI2.EntrarTarde = 1
               THEN 'Entrada Justificada' ELSE 'Sin Entrada' END
        ELSE '?'
      END
  END) AS VARCHAR(80)),
  A.Entrada,
  A.MinutosTrabajados - (
    IIF(E.DescontarComida = 1,
      IIF(A.StatusEntradaComida = 'S' AND A.StatusSalidaComida = 'S', A.MinutosDeComida, A.MinutosParaComida), 0)
    + A.TiempoExtra + COALESCE(RC.MinutosReceso, 0) + IIF(A.RetardoEntrada > 0, A.RetardoEntrada, 0)),
  A.MinutosTrabajados - (
    IIF(E.DescontarComida = 1,
      IIF(A.StatusEntradaComida = 'S' AND A.StatusSalidaComida = 'S', A.MinutosDeComida, A.MinutosParaComida), 0)
    + A.TiempoExtra + COALESCE(RC.MinutosReceso, 0)),
  -- H:M text: whole hours and minutes, each padded to two characters but never cut.
  CAST(IIF(CHAR_LENGTH(CAST(A.MinutosDeComida / 60 AS VARCHAR(12))) < 2, CAST(A.MinutosDeComida / 60 AS VARCHAR(12)) || ' ', CAST(A.MinutosDeComida / 60 AS VARCHAR(12))) || ':'
    || IIF(CHAR_LENGTH(CAST(MOD(A.MinutosDeComida, 60) AS VARCHAR(12))) < 2, CAST(MOD(A.MinutosDeComida, 60) AS VARCHAR(12)) || ' ', CAST(MOD(A.MinutosDeComida, 60) AS VARCHAR(12))) AS VARCHAR(27)),
  CAST(IIF(A.TiempoExtraAutorizado > 0,
    IIF(CHAR_LENGTH(CAST(A.TiempoExtraAutorizado / 60 AS VARCHAR(12))) < 2, CAST(A.TiempoExtraAutorizado / 60 AS VARCHAR(12)) || ' ', CAST(A.TiempoExtraAutorizado / 60 AS VARCHAR(12))) || ':'
    || IIF(CHAR_LENGTH(CAST(MOD(A.TiempoExtraAutorizado, 60) AS VARCHAR(12))) < 2, CAST(MOD(A.TiempoExtraAutorizado, 60) AS VARCHAR(12)) || ' ', CAST(MOD(A.TiempoExtraAutorizado, 60) AS VARCHAR(12))),
    '00:00') AS VARCHAR(27)),
  IIF(A.StatusEntrada = 'S', A.RegistroEntrada, NULL),
  IIF(A.StatusSalida = 'S', A.RegistroSalida, NULL),
  IIF(A.StatusEntradaComida = 'S', A.RegistroEntradaComida, NULL),
  IIF(A.StatusSalidaComida = 'S', A.RegistroSalidaComida, NULL),
  IIF(A.RetardoEntrada < 0, 0, A.RetardoEntrada),
  TD.DescripcionTipoDia,
  A.ClaveIncidencia, CI.DescripcionIncidencia, CI.AfectarDia, CI.EntrarTarde, CI.SalirTemprano, CI.DescripcionCorta,
  A.ClaveIncidencia_2, CI2.DescripcionIncidencia, CI2.AfectarDia, CI2.EntrarTarde, CI2.SalirTemprano,
  CI2.DescripcionCorta,
  A.Salida, A.MinutosTrabajados,
  IIF(A.EntradaComida > DATEADD(-3000 DAY TO CURRENT_TIMESTAMP), A.EntradaComida, NULL),
  IIF(A.SalidaComida > DATEADD(-3000 DAY TO CURRENT_TIMESTAMP), A.SalidaComida, NULL),
  IIF(E.HorarioAbierto = 1, 'Si', 'No'),
  A.MinutosDeComida,
  A.MinutosPorTrabajar - A.MinutosParaComida,
  A.MinutosParaComida,
  IIF(A.MinutosTrabajados - A.TiempoExtra - A.MinutosDeComida - COALESCE(RC.MinutosReceso, 0) < 0, 0,
    A.MinutosTrabajados - A.TiempoExtra - A.MinutosDeComida - COALESCE(RC.MinutosReceso, 0)),
  COALESCE(RC.MinutosReceso, 0),
  IIF(RC.StatusINI = 'S', RC.FechaINI, NULL),
  IIF(RC.StatusFIN = 'S', RC.FechaFIN, NULL),
  E.Referencia, E.ClavePuesto, P.DescripcionPuesto, E.ClaveDepartamento, D.DescripcionDepartamentoCorta,
  D.DescripcionDepartamento, E.ClaveCalendario, CM.DescripcionCalendario, E.ClaveSucursal, S.DescripcionSucursal,
  E.ClaveCentroDeCosto, CC.DescripcionCentroDeCosto,
  TRIM(CASE WHEN A.StatusEntrada = 'N' THEN '' WHEN A.OrigenEntrada = 0 THEN 'Reloj'
       WHEN A.OrigenEntrada = 1 THEN 'Manual' ELSE 'Por archivo' END),
  TRIM(CASE WHEN A.StatusSalida = 'N' THEN '' WHEN A.OrigenSalida = 0 THEN 'Reloj'
       WHEN A.OrigenSalida = 1 THEN 'Manual' ELSE 'Por archivo' END),
  TRIM(CASE WHEN A.StatusEntradaComida = 'N' THEN '' WHEN A.OrigenEntradaComida = 0 THEN 'Reloj'
       WHEN A.OrigenEntradaComida = 1 THEN 'Manual' ELSE 'Por archivo' END),
  TRIM(CASE WHEN A.StatusSalidaComida = 'N' THEN '' WHEN A.OrigenSalidaComida = 0 THEN 'Reloj'
       WHEN A.OrigenSalidaComida = 1 THEN 'Manual' ELSE 'Por archivo' END),
  A.StatusEntrada, A.StatusSalida, A.StatusEntradaComida, A.StatusSalidaComida,
  A.EntradaTolerancia, A.SalidaTolerancia, A.EntradaComidaTolerancia, A.SalidaComidaTolerancia, A.NumAsistencia,
  E.TiempoExtraAntes, E.TiempoExtraDespues, A.TiempoExtraAutorizado, A.TiempoExtra, E.TiempoExtraAutomatico,
  A.TipoDia, A.NumDia, E.TipoNomina, E.ClaveProyecto, PR.DescripcionProyecto,
  IIF(E.Supervisor = 0, 'No', 'Si'),
  SU.ClaveSupervisor, SU.Nombre,
  IIF(A.StatusEntrada = 'S' AND A.StatusSalida = 'S', DATEDIFF(MINUTE FROM A.RegistroEntrada TO A.RegistroSalida), 0),
  TRIM(CASE E.Status WHEN 0 THEN 'Alta' WHEN 1 THEN 'Baja Temporal' WHEN 2 THEN 'Baja' ELSE 'No definido' END),
  E.Status,
  E.FechaDeContratacion, E.FechaDeInicioDeLabores,
  IIF(E.Status = 0, '', CAST(CAST(E.FechaDeFinDeLabores AS DATE) AS VARCHAR(10))),
  E.Salario,
  I.LoginAplico, I.Folio,
  TRIM(CASE E.TipoNomina WHEN 0 THEN 'Semanal' WHEN 1 THEN 'Quincenal' WHEN 2 THEN 'Mensual'
       WHEN 3 THEN 'Catorcenal' WHEN 4 THEN 'Especial' ELSE '' END),
  E.DescontarComida, E.LimiteParaChecar, E.HorarioGeneralComida, E.ControlDeAsistencia,
  A.NumRetardo, A.MinutosEntrarTarde, A.MinutosSalirTemprano,
  CI.ConGoceDeSueldo, CI.Sancion, CI2.ConGoceDeSueldo, CI2.Sancion,
  I.Observaciones,
  E.FotoEmpleado
FROM Asistencia A
LEFT JOIN Empleados E ON E.ClaveEmpleado = A.ClaveEmpleado
LEFT JOIN Departamentos D ON D.ClaveDepartamento = E.ClaveDepartamento
LEFT JOIN Puestos P ON P.ClavePuesto = E.ClavePuesto
LEFT JOIN Sucursales S ON S.ClaveSucursal = E.ClaveSucursal
LEFT JOIN CentrosDeCosto CC ON CC.ClaveCentroDeCosto = E.ClaveCentroDeCosto
LEFT JOIN Proyectos PR ON PR.ClaveProyecto = E.ClaveProyecto
LEFT JOIN CalendarioMaestro CM ON CM.ClaveCalendario = E.ClaveCalendario
LEFT JOIN Supervisores SU ON SU.ClaveSupervisor = E.ClaveEmpleadoSupervisor
LEFT JOIN CatalogoIncidencias CI ON CI.ClaveIncidencia = A.ClaveIncidencia AND A.ClaveIncidencia <> 0
LEFT JOIN CatalogoIncidencias CI2 ON CI2.ClaveIncidencia = A.ClaveIncidencia_2 AND A.ClaveIncidencia_2 <> 0
-- Tables without a key may hold duplicates: each join takes a single row.
LEFT JOIN TipoDia TD ON TD.TipoDia = A.TipoDia
  AND NOT EXISTS(SELECT 1 FROM TipoDia TD2 WHERE TD2.TipoDia = TD.TipoDia AND TD2.RDB$DB_KEY < TD.RDB$DB_KEY)
-- The incidence is found by employee and date alone ("+ 0" keeps the optimiser
-- off the incidence-key index, which holds every day of that incidence).
LEFT JOIN Incidencias I ON I.ClaveEmpleado = A.ClaveEmpleado AND I.FechaIncidencia = CAST(A.Entrada AS DATE)
  AND I.ClaveIncidencia + 0 = A.ClaveIncidencia
  AND NOT EXISTS(SELECT 1 FROM Incidencias I2 WHERE I2.ClaveEmpleado = I.ClaveEmpleado
    AND I2.FechaIncidencia = I.FechaIncidencia AND I2.ClaveIncidencia + 0 = I.ClaveIncidencia
    AND (I2.FechaAplico > I.FechaAplico OR (I2.FechaAplico = I.FechaAplico AND I2.RDB$DB_KEY > I.RDB$DB_KEY)))
LEFT JOIN Recesos RC ON RC.ClaveEmpleado = A.ClaveEmpleado
  AND RC.Fecha >= CAST(CAST(A.Entrada AS DATE) AS TIMESTAMP)
  AND RC.Fecha < DATEADD(1 DAY TO CAST(CAST(A.Entrada AS DATE) AS TIMESTAMP))
  AND NOT EXISTS(SELECT 1 FROM Recesos RC2 WHERE RC2.ClaveEmpleado = RC.ClaveEmpleado
    AND RC2.Fecha >= CAST(CAST(RC.Fecha AS DATE) AS TIMESTAMP)
    AND RC2.Fecha < DATEADD(1 DAY TO CAST(CAST(RC.Fecha AS DATE) AS TIMESTAMP))
    AND (RC2.Fecha < RC.Fecha OR (RC2.Fecha = RC.Fecha AND RC2.RDB$DB_KEY < RC.RDB$DB_KEY)))^
