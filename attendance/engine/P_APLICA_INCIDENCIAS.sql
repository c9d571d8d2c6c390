ALTER PROCEDURE P_APLICA_INCIDENCIAS (ACLAVEEMPLEADO INTEGER, AFECHA TIMESTAMP, ACLAVEINCIDENCIA INTEGER,
  MINUTOSENTRARTARDE INTEGER, MINUTOSSALIRTEMPRANO INTEGER, AFOLIO VARCHAR(10), AOBSERVACIONES VARCHAR(250),
  ANUM SMALLINT)
RETURNS (MENSAJE INTEGER, DIASGENERADOS INTEGER)
AS
DECLARE VARIABLE XDESDE TIMESTAMP;
DECLARE VARIABLE XHASTA TIMESTAMP;
DECLARE VARIABLE XCERO TIMESTAMP;
DECLARE VARIABLE XCORTA VARCHAR(20);
DECLARE VARIABLE XSANCION INTEGER;
DECLARE VARIABLE XFXR INTEGER;
DECLARE VARIABLE XSLOT INTEGER;
DECLARE VARIABLE XCALENDARIO INTEGER;
DECLARE VARIABLE XABIERTO INTEGER;
DECLARE VARIABLE XFECHACALENDARIO TIMESTAMP;
DECLARE VARIABLE XDIAS INTEGER;
DECLARE VARIABLE XAVISO VARCHAR(100);
DECLARE VARIABLE XRETARDOS INTEGER;
DECLARE VARIABLE XM INTEGER;
BEGIN
  MENSAJE = 0;
  DIASGENERADOS = 0;
  XCERO = TIMESTAMP '1899-12-30 00:00:00';
  XDESDE = CAST(CAST(AFECHA AS DATE) AS TIMESTAMP);
  XHASTA = DATEADD(1 DAY TO XDESDE);

  IF (ANUM IS NULL OR ANUM NOT IN (1, 2)) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  SELECT Sancion, DescripcionCorta FROM CatalogoIncidencias WHERE ClaveIncidencia = :ACLAVEINCIDENCIA
  INTO :XSANCION, :XCORTA;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    MENSAJE = 3;
    SUSPEND;
    EXIT;
  END
  SELECT ClaveCalendario, HorarioAbierto, FechaCalendario FROM Empleados WHERE ClaveEmpleado = :ACLAVEEMPLEADO
  INTO :XCALENDARIO, :XABIERTO, :XFECHACALENDARIO;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    MENSAJE = 4;
    SUSPEND;
    EXIT;
  END
  IF (XCORTA = 'FXR') THEN
  BEGIN
    MENSAJE = 5;
    SUSPEND;
    EXIT;
  END
  IF (EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA
      AND (ClaveIncidencia = :ACLAVEINCIDENCIA OR ClaveIncidencia_2 = :ACLAVEINCIDENCIA)
      PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    MENSAJE = 2;
    SUSPEND;
    EXIT;
  END
  IF (EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA AND ClaveIncidencia <> 0 AND ClaveIncidencia_2 <> 0
      PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    MENSAJE = 8;
    SUSPEND;
    EXIT;
  END

  XSLOT = ANUM;
  IF (XSLOT = 2 AND EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA AND ClaveIncidencia = 0
      PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
    XSLOT = 1;
  IF (XSLOT = 1 AND EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA AND ClaveIncidencia <> 0
      PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
    XSLOT = 2;

  SELECT MIN(ClaveIncidencia) FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR' INTO :XFXR;
  XFXR = COALESCE(XFXR, -1);
  IF (NOT EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA
      AND (ClaveIncidencia = :XFXR OR ClaveIncidencia_2 = :XFXR) PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    IF (EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
        AND Entrada >= :XDESDE AND Entrada < :XHASTA
        AND ((:XSLOT = 1 AND ClaveIncidencia <> 0) OR (:XSLOT = 2 AND ClaveIncidencia_2 <> 0))
        PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
    BEGIN
      MENSAJE = 8;
      SUSPEND;
      EXIT;
    END
  END

  -- Two incidences share a date only with the same sanction; an automatic absence gives way.
  IF (EXISTS(SELECT 1 FROM Asistencia A JOIN CatalogoIncidencias CI
        ON CI.ClaveIncidencia = A.ClaveIncidencia OR CI.ClaveIncidencia = A.ClaveIncidencia_2
      WHERE A.ClaveEmpleado = :ACLAVEEMPLEADO AND A.Entrada >= :XDESDE AND A.Entrada < :XHASTA
        AND CI.ClaveIncidencia <> 0 AND CI.ClaveIncidencia <> :XFXR AND CI.Sancion <> :XSANCION)) THEN
  BEGIN
    MENSAJE = 7;
    SUSPEND;
    EXIT;
  END
  IF (EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA
      AND (ClaveIncidencia = :XFXR OR ClaveIncidencia_2 = :XFXR) PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    DELETE FROM Incidencias WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND ClaveIncidencia = :XFXR
      AND FechaIncidencia = CAST(:AFECHA AS DATE);
    UPDATE Asistencia SET
      ClaveIncidencia = IIF(ClaveIncidencia = :XFXR, 0, ClaveIncidencia),
      ClaveIncidencia_2 = IIF(ClaveIncidencia_2 = :XFXR, 0, ClaveIncidencia_2)
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
    -- The new incidence takes the place of the absence it replaces.
    IF (XSLOT = 2 AND EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
        AND Entrada >= :XDESDE AND Entrada < :XHASTA AND ClaveIncidencia = 0
        PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
      XSLOT = 1;
  END

  -- The date needs a day row.
  IF (NOT EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    IF (XABIERTO = 0 AND XCALENDARIO > 0) THEN
    BEGIN
      IF (XFECHACALENDARIO < AFECHA) THEN
        XDIAS = DATEDIFF(DAY FROM CAST(XFECHACALENDARIO AS DATE) TO CAST(AFECHA AS DATE)) + 30;
      ELSE
        XDIAS = 30;
      SELECT DIASAGREGADOS, AVISO FROM P_INIT_DIA(:ACLAVEEMPLEADO, :XDIAS) INTO :DIASGENERADOS, :XAVISO;
      DIASGENERADOS = COALESCE(DIASGENERADOS, 0);
    END
    ELSE
      INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, NumDia, TipoDia, Entrada, Salida, EntradaComida,
        SalidaComida, RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida,
        OrigenEntrada, HorarioAbierto)
      VALUES (GEN_ID(NumAsistencia, 1), :ACLAVEEMPLEADO, EXTRACT(WEEKDAY FROM DATEADD(-1 DAY TO :XDESDE)) + 1, 1,
        :AFECHA, :XCERO, :XCERO, :XCERO, :XCERO, :XCERO, :XCERO, :XCERO, 1, 1);
  END
  IF (NOT EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
      AND Entrada >= :XDESDE AND Entrada < :XHASTA PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    MENSAJE = 9;
    SUSPEND;
    EXIT;
  END

  IF (XSLOT = 1) THEN
    UPDATE Asistencia SET ClaveIncidencia = :ACLAVEINCIDENCIA,
      MinutosEntrarTarde = :MINUTOSENTRARTARDE, MinutosSalirTemprano = :MINUTOSSALIRTEMPRANO
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
  ELSE
    UPDATE Asistencia SET ClaveIncidencia_2 = :ACLAVEINCIDENCIA,
      MinutosEntrarTarde = :MINUTOSENTRARTARDE, MinutosSalirTemprano = :MINUTOSSALIRTEMPRANO
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada));

  INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Num, LoginAplico, Folio,
    FechaAplico, Observaciones)
  VALUES (:ACLAVEINCIDENCIA, :ACLAVEEMPLEADO, CAST(:AFECHA AS DATE), :XSLOT,
    SUBSTRING(CURRENT_USER FROM 1 FOR 20), :AFOLIO, CURRENT_TIMESTAMP, :AOBSERVACIONES);
  INSERT INTO BitacoraIncidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Num, LoginAplico, Folio,
    FechaAplico, Observaciones, Status)
  VALUES (:ACLAVEINCIDENCIA, :ACLAVEEMPLEADO, :AFECHA, :XSLOT, SUBSTRING(CURRENT_USER FROM 1 FOR 20), :AFOLIO,
    CURRENT_TIMESTAMP, :AOBSERVACIONES, 0);

  SELECT MENSAJE, RETARDOS FROM P_CALCULA_RETARDOS(:ACLAVEEMPLEADO, :AFECHA) INTO :XM, :XRETARDOS;
  MENSAJE = 1;
  SUSPEND;
END^
