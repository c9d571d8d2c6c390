ALTER PROCEDURE P_CALCULA_RETARDOS (ACLAVEEMPLEADO INTEGER, AHORACHECADA TIMESTAMP)
RETURNS (MENSAJE INTEGER, RETARDOS INTEGER)
AS
DECLARE VARIABLE XFXR INTEGER;
DECLARE VARIABLE XINI DATE;
DECLARE VARIABLE XFIN DATE;
DECLARE VARIABLE XDESDE TIMESTAMP;
DECLARE VARIABLE XHASTA TIMESTAMP;
DECLARE VARIABLE XMAXRETARDOS INTEGER;
DECLARE VARIABLE XPERIODO INTEGER;
DECLARE VARIABLE XCONTROL INTEGER;
DECLARE VARIABLE XDIA DATE;
DECLARE VARIABLE XCUENTA INTEGER;
DECLARE VARIABLE XFALTAHOY INTEGER;
DECLARE VARIABLE XFECHA TIMESTAMP;
DECLARE VARIABLE XORIGEN INTEGER;
DECLARE VARIABLE XESTACION INTEGER;
DECLARE VARIABLE XNUMCHECADA INTEGER;
DECLARE VARIABLE XNUM INTEGER;
DECLARE VARIABLE XENTRADA TIMESTAMP;
DECLARE VARIABLE XSLOT1 INTEGER;
DECLARE VARIABLE XSLOT2 INTEGER;
DECLARE VARIABLE XGUARDADO1 INTEGER;
DECLARE VARIABLE XGUARDADO2 INTEGER;
DECLARE VARIABLE XNUMRETARDO INTEGER;
DECLARE VARIABLE XRETARDO INTEGER;
DECLARE VARIABLE XFILAS INTEGER;
DECLARE VARIABLE XDADAS VARCHAR(2000) = '|';
DECLARE VARIABLE XJUSTIFICA INTEGER;
DECLARE VARIABLE XH TIMESTAMP;
DECLARE VARIABLE XN VARCHAR(100);
DECLARE VARIABLE XI INTEGER;
BEGIN
  MENSAJE = 0;
  RETARDOS = 0;
  XDIA = CAST(AHORACHECADA AS DATE);

  IF (NOT EXISTS(SELECT 1 FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR')) THEN
    INSERT INTO CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, Fecha,
      Sancion, AfectarDia, EntrarTarde, SalirTemprano, ConGoceDeSueldo)
    SELECT COALESCE(MAX(ClaveIncidencia), 0) + 1, 'Falta automatica por acumulacion de retardos', 'FXR',
      CURRENT_TIMESTAMP, 1, 1, 0, 0, 0
    FROM CatalogoIncidencias;
  SELECT MIN(ClaveIncidencia) FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR' INTO :XFXR;

  SELECT FECHAINIPERIODO, FECHAFINPERIODO, MAXRETARDOS, PERIODORETARDOS
  FROM P_CALCULA_PERIODOS(:AHORACHECADA)
  INTO :XINI, :XFIN, :XMAXRETARDOS, :XPERIODO;
  SELECT FIRST 1 ControlDeRetardos FROM Empresa ORDER BY IIF(ClaveEmpresa = 1, 0, 1), ClaveEmpresa
  INTO :XCONTROL;
  XDESDE = CAST(XINI AS TIMESTAMP);
  XHASTA = CAST(DATEADD(1 DAY TO XFIN) AS TIMESTAMP);

  -- Punches not taken may count now (a corrected schedule, a new day row): evaluate them again, in
  -- time order. Punches already taken stay as they are: their day rows are not reset here, and
  -- evaluating a taken rest-day, open-schedule or break punch again would move or re-type it. A
  -- recount inside a re-evaluation (a late entry registered again) leaves this to the outer one.
  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'TORNIX_REEVALUA') IS NULL
      AND EXISTS(SELECT 1 FROM Checadas C WHERE C.ClaveEmpleado = :ACLAVEEMPLEADO AND C.TipoChecada = 0
      AND C.Fecha >= :XDESDE AND C.Fecha < :XHASTA)) THEN
  BEGIN
    RDB$SET_CONTEXT('USER_TRANSACTION', 'TORNIX_REEVALUA', '1');
    FOR SELECT Fecha, Origen, Estacion, NumChecada FROM Checadas
        WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha >= :XDESDE AND Fecha < :XHASTA AND TipoChecada = 0
        ORDER BY Fecha, NumChecada
        INTO :XFECHA, :XORIGEN, :XESTACION, :XNUMCHECADA
    DO
      SELECT HORA, NOMBRE FROM P_REGISTRA_ASISTENCIA(:ACLAVEEMPLEADO, :XFECHA, NULL, NULL,
        :XORIGEN, :XESTACION, :XNUMCHECADA)
      INTO :XH, :XN;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'TORNIX_REEVALUA', NULL);
    WHEN ANY DO
    BEGIN
      RDB$SET_CONTEXT('USER_TRANSACTION', 'TORNIX_REEVALUA', NULL);
      EXCEPTION;
    END
  END

  -- The count is rebuilt from scratch. Days without a late entry lose their count and automatic
  -- absence; a late day gets its values from the count below. Only rows whose values change are
  -- written: an automatic absence the count gives again is brought up to date in place, the
  -- period's others go after the count.
  UPDATE Asistencia SET
    ClaveIncidencia = IIF(ClaveIncidencia = :XFXR, 0, ClaveIncidencia),
    ClaveIncidencia_2 = IIF(ClaveIncidencia_2 = :XFXR, 0, ClaveIncidencia_2),
    NumRetardo = 0
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
    AND NOT (RetardoEntrada > EntradaTolerancia)
    AND (ClaveIncidencia = :XFXR OR ClaveIncidencia_2 = :XFXR OR NumRetardo <> 0)
  PLAN (Asistencia INDEX (ID_EmpleadoEntrada));

  XCUENTA = 0;
  XFALTAHOY = 0;
  FOR SELECT NumAsistencia, Entrada, ClaveIncidencia, ClaveIncidencia_2, NumRetardo FROM Asistencia
      WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
        AND RetardoEntrada > EntradaTolerancia
      PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
      ORDER BY Entrada, NumAsistencia
      INTO :XNUM, :XENTRADA, :XGUARDADO1, :XGUARDADO2, :XNUMRETARDO
  DO
  BEGIN
    -- The day as the count starts it: no automatic absence, no count.
    XSLOT1 = IIF(XGUARDADO1 = XFXR, 0, XGUARDADO1);
    XSLOT2 = IIF(XGUARDADO2 = XFXR, 0, XGUARDADO2);
    XRETARDO = 0;
    -- An incidence without sanction that covers the day or the late entry excuses it.
    XJUSTIFICA = 0;
    IF (XSLOT1 <> 0 AND EXISTS(SELECT 1 FROM CatalogoIncidencias CI WHERE CI.ClaveIncidencia = :XSLOT1
        AND CI.Sancion = 0 AND (CI.AfectarDia = 1 OR (CI.AfectarDia = 0 AND CI.EntrarTarde = 1)))) THEN
      XJUSTIFICA = 1;
    ELSE IF (XSLOT2 <> 0 AND EXISTS(SELECT 1 FROM CatalogoIncidencias CI WHERE CI.ClaveIncidencia = :XSLOT2
        AND CI.Sancion = 0 AND (CI.AfectarDia = 1 OR (CI.AfectarDia = 0 AND CI.EntrarTarde = 1)))) THEN
    BEGIN
      XJUSTIFICA = 1;
      IF (XSLOT1 = 0) THEN
      BEGIN
        XSLOT1 = XSLOT2;
        XSLOT2 = 0;
        UPDATE Incidencias SET Num = 1 WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND ClaveIncidencia = :XSLOT1 AND FechaIncidencia = CAST(:XENTRADA AS DATE);
      END
    END

    IF (XJUSTIFICA = 0) THEN
    BEGIN
      XCUENTA = XCUENTA + 1;
      XRETARDO = XCUENTA;
      IF (CAST(XENTRADA AS DATE) = XDIA) THEN
        RETARDOS = XCUENTA;
      IF (XCUENTA = XMAXRETARDOS AND XCONTROL = 1) THEN
      BEGIN
        XI = IIF(XSLOT1 = 0, 1, 2);
        -- A second shift of the date given the same slot gets a row of its own, as before.
        XFILAS = 0;
        IF (POSITION('|' || CAST(XENTRADA AS DATE) || ':' || XI || '|' IN XDADAS) = 0) THEN
        BEGIN
          UPDATE Incidencias SET LoginAplico = SUBSTRING(CURRENT_USER FROM 1 FOR 20), Folio = '0',
            FechaAplico = CURRENT_TIMESTAMP, Observaciones = '', PorCienFalta = 0, PagaEmpresa = 0,
            PorCienEmpresa = 0, CertificadoIMSS = '', PorCienIMSS = 0
          WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND ClaveIncidencia = :XFXR
            AND FechaIncidencia = CAST(:XENTRADA AS DATE) AND Num = :XI;
          XFILAS = ROW_COUNT;
        END
        IF (XFILAS <> 1) THEN
        BEGIN
          IF (XFILAS > 1) THEN
            DELETE FROM Incidencias WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND ClaveIncidencia = :XFXR
              AND FechaIncidencia = CAST(:XENTRADA AS DATE) AND Num = :XI;
          INSERT INTO Incidencias (ClaveIncidencia, ClaveEmpleado, FechaIncidencia, Num, LoginAplico, Folio,
            FechaAplico, Observaciones)
          VALUES (:XFXR, :ACLAVEEMPLEADO, CAST(:XENTRADA AS DATE), :XI, SUBSTRING(CURRENT_USER FROM 1 FOR 20), '0',
            CURRENT_TIMESTAMP, '');
        END
        XDADAS = XDADAS || CAST(XENTRADA AS DATE) || ':' || XI || '|';
        IF (XI = 1) THEN
          XSLOT1 = XFXR;
        ELSE
          XSLOT2 = XFXR;
        IF (CAST(XENTRADA AS DATE) = XDIA) THEN
        BEGIN
          MENSAJE = 24;
          XFALTAHOY = 1;
        END
        XCUENTA = 0;
      END
    END

    IF (XSLOT1 IS DISTINCT FROM XGUARDADO1 OR XSLOT2 IS DISTINCT FROM XGUARDADO2
        OR XRETARDO IS DISTINCT FROM XNUMRETARDO) THEN
      UPDATE Asistencia SET ClaveIncidencia = :XSLOT1, ClaveIncidencia_2 = :XSLOT2, NumRetardo = :XRETARDO
      WHERE NumAsistencia = :XNUM;
  END

  DELETE FROM Incidencias WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND ClaveIncidencia = :XFXR
    AND FechaIncidencia BETWEEN :XINI AND :XFIN
    AND POSITION('|' || FechaIncidencia || ':' || Num || '|' IN :XDADAS) = 0;

  IF (RETARDOS > 0 AND XFALTAHOY = 0) THEN
    MENSAJE = CASE XPERIODO WHEN 15 THEN 31 WHEN 30 THEN 32 ELSE 30 END;
  SUSPEND;
END^
