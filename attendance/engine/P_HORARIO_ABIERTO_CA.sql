ALTER PROCEDURE P_HORARIO_ABIERTO_CA (ACLAVEEMPLEADO INTEGER, AHORACHECADA TIMESTAMP, AORIGEN INTEGER)
RETURNS (TIPOCHECADA INTEGER, MENSAJE INTEGER, ESTANCIA INTEGER)
AS
DECLARE VARIABLE XHOY TIMESTAMP;
DECLARE VARIABLE XMANANA TIMESTAMP;
DECLARE VARIABLE XCERO TIMESTAMP;
DECLARE VARIABLE XPRIMERAULTIMA INTEGER;
DECLARE VARIABLE XPENDIENTES INTEGER;
DECLARE VARIABLE XNUM INTEGER;
DECLARE VARIABLE XSTATUSENTRADA CHAR(1);
DECLARE VARIABLE XSTATUSSALIDA CHAR(1);
DECLARE VARIABLE XREGISTROENTRADA TIMESTAMP;
DECLARE VARIABLE XREGISTROSALIDA TIMESTAMP;
DECLARE VARIABLE XULTIMASALIDA TIMESTAMP;
DECLARE VARIABLE XSALIDAAUTOMATICA INTEGER;
DECLARE VARIABLE XMINUTOSSALIDA INTEGER;
BEGIN
  TIPOCHECADA = 0;
  MENSAJE = 0;
  ESTANCIA = 0;
  XHOY = CAST(CAST(AHORACHECADA AS DATE) AS TIMESTAMP);
  XMANANA = DATEADD(1 DAY TO XHOY);
  XCERO = TIMESTAMP '1899-12-30 00:00:00';

  SELECT PrimeraUltima, SalidaAutomatica, MinutosSalidaAutomatica FROM Empleados
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO INTO :XPRIMERAULTIMA, :XSALIDAAUTOMATICA, :XMINUTOSSALIDA;

  IF (XPRIMERAULTIMA = 1) THEN
  BEGIN
    -- Only the first and the last punch of the date count, on one day row.
    IF ((SELECT COUNT(*) FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
         AND Entrada >= :XHOY AND Entrada < :XMANANA PLAN (Asistencia INDEX (ID_EmpleadoEntrada))) > 1) THEN
      DELETE FROM Asistencia WHERE NumAsistencia = (SELECT MAX(NumAsistencia) FROM Asistencia
        WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XHOY AND Entrada < :XMANANA
        PLAN (Asistencia INDEX (ID_EmpleadoEntrada)));

    XNUM = NULL;
    SELECT FIRST 1 NumAsistencia, StatusEntrada, StatusSalida, RegistroEntrada, RegistroSalida FROM Asistencia
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XHOY AND Entrada < :XMANANA
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
    ORDER BY NumAsistencia
    INTO :XNUM, :XSTATUSENTRADA, :XSTATUSSALIDA, :XREGISTROENTRADA, :XREGISTROSALIDA;
    IF (XNUM IS NULL) THEN
    BEGIN
      SUSPEND;
      EXIT;
    END

    IF (XSTATUSENTRADA <> 'S' OR AHORACHECADA < XREGISTROENTRADA) THEN
    BEGIN
      UPDATE Asistencia SET Entrada = :AHORACHECADA, RegistroEntrada = :AHORACHECADA,
        StatusEntrada = 'S', OrigenEntrada = :AORIGEN
      WHERE NumAsistencia = :XNUM;
      IF (XSTATUSENTRADA = 'S' AND XSTATUSSALIDA = 'S') THEN
      BEGIN
        ESTANCIA = DATEDIFF(MINUTE FROM AHORACHECADA TO XREGISTROSALIDA);
        UPDATE Asistencia SET MinutosPorTrabajar = :ESTANCIA, MinutosTrabajados = :ESTANCIA
        WHERE NumAsistencia = :XNUM;
        ESTANCIA = 0;
        UPDATE Checadas SET TipoChecada = 0
        WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha >= :XHOY AND Fecha < :XMANANA
          AND TipoChecada = 1 AND Fecha <> :AHORACHECADA;
      END
      TIPOCHECADA = 1;
      MENSAJE = 2;
    END
    ELSE IF (XSTATUSSALIDA <> 'S' OR AHORACHECADA > XREGISTROSALIDA) THEN
      EXECUTE PROCEDURE P_CIERRA_ESTANCIA(:XNUM, :XREGISTROENTRADA, :AHORACHECADA, :AORIGEN)
      RETURNING_VALUES :TIPOCHECADA, :MENSAJE, :ESTANCIA;
    SUSPEND;
    EXIT;
  END

  -- Every pair of punches is a stay, on the calendar's day rows when they are free.
  SELECT COUNT(*) FROM Asistencia
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XHOY AND Entrada < :XMANANA
    AND StatusEntrada = 'S' AND StatusSalida = 'N' AND Entrada < :AHORACHECADA
  PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
  INTO :XPENDIENTES;
  IF (XPENDIENTES = 0) THEN
  BEGIN
    SELECT MAX(RegistroSalida) FROM Asistencia
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND StatusSalida = 'S'
      AND RegistroSalida >= :XHOY AND RegistroSalida < :XMANANA
    INTO :XULTIMASALIDA;
    IF (XULTIMASALIDA IS NOT NULL AND
        (XULTIMASALIDA >= AHORACHECADA OR DATEDIFF(MINUTE FROM XULTIMASALIDA TO AHORACHECADA) < 11)) THEN
    BEGIN
      SUSPEND;
      EXIT;
    END

    -- The lowest free day row of the date takes the entry, else a row of its own.
    XNUM = NULL;
    SELECT FIRST 1 NumAsistencia FROM Asistencia
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XHOY AND Entrada < :XMANANA
      AND StatusEntrada = 'N' AND StatusSalida = 'N'
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
    ORDER BY NumAsistencia
    INTO :XNUM;
    IF (XNUM IS NOT NULL) THEN
      UPDATE Asistencia SET Entrada = :AHORACHECADA, RegistroEntrada = :AHORACHECADA,
        StatusEntrada = 'S', OrigenEntrada = :AORIGEN
      WHERE NumAsistencia = :XNUM;
    ELSE
    BEGIN
      XNUM = GEN_ID(NumAsistencia, 1);
      INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, NumDia, TipoDia, Entrada, Salida, EntradaComida,
        SalidaComida, RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida,
        StatusEntrada, OrigenEntrada)
      VALUES (:XNUM, :ACLAVEEMPLEADO, EXTRACT(WEEKDAY FROM DATEADD(-1 DAY TO :XHOY)) + 1, 1, :AHORACHECADA, :XCERO,
        :XCERO, :XCERO, :AHORACHECADA, :XCERO, :XCERO, :XCERO, 'S', :AORIGEN);
    END
    IF (COALESCE(XSALIDAAUTOMATICA, 0) > 0) THEN
      UPDATE Asistencia SET Salida = DATEADD(:XMINUTOSSALIDA MINUTE TO Entrada),
        RegistroSalida = DATEADD(:XMINUTOSSALIDA MINUTE TO Entrada), OrigenSalida = :AORIGEN,
        StatusSalida = 'S', MinutosPorTrabajar = :XMINUTOSSALIDA, MinutosTrabajados = :XMINUTOSSALIDA
      WHERE NumAsistencia = :XNUM;
    TIPOCHECADA = 1;
    MENSAJE = 2;
    SUSPEND;
    EXIT;
  END

  -- Close the oldest open stay of the date.
  SELECT FIRST 1 NumAsistencia, Entrada FROM Asistencia
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XHOY AND Entrada < :XMANANA
    AND StatusEntrada = 'S' AND StatusSalida = 'N'
  PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
  ORDER BY NumAsistencia
  INTO :XNUM, :XREGISTROENTRADA;
  IF (XREGISTROENTRADA < AHORACHECADA) THEN
    EXECUTE PROCEDURE P_CIERRA_ESTANCIA(:XNUM, :XREGISTROENTRADA, :AHORACHECADA, :AORIGEN)
    RETURNING_VALUES :TIPOCHECADA, :MENSAJE, :ESTANCIA;
  SUSPEND;
END^
