ALTER PROCEDURE P_TIEMPO_EXTRA_DISCONTINUO (ACLAVEEMPLEADO INTEGER, AHORACHECADA TIMESTAMP, AORIGEN INTEGER)
RETURNS (TIPOCHECADA INTEGER, MENSAJE INTEGER)
AS
DECLARE VARIABLE XHOY TIMESTAMP;
DECLARE VARIABLE XMANANA TIMESTAMP;
DECLARE VARIABLE XAYER TIMESTAMP;
DECLARE VARIABLE XCERO TIMESTAMP;
DECLARE VARIABLE XNUM INTEGER;
DECLARE VARIABLE XAUTOMATICO INTEGER;
DECLARE VARIABLE XSTATUSENTRADA CHAR(1);
DECLARE VARIABLE XSTATUSSALIDA CHAR(1);
DECLARE VARIABLE XREGISTROSALIDA TIMESTAMP;
BEGIN
  TIPOCHECADA = 0;
  MENSAJE = 0;
  XCERO = TIMESTAMP '1899-12-30 00:00:00';
  XHOY = CAST(CAST(AHORACHECADA AS DATE) AS TIMESTAMP);
  XMANANA = DATEADD(1 DAY TO XHOY);
  XAYER = DATEADD(-1 DAY TO XHOY);

  -- The day's overtime was already worked.
  IF (EXISTS(SELECT 1 FROM Asistencia A WHERE A.ClaveEmpleado = :ACLAVEEMPLEADO AND A.TipoDia = 100
      AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S'
      AND A.RegistroSalida >= :XHOY AND A.RegistroSalida < :XMANANA)) THEN
  BEGIN
    MENSAJE = 15;
    SUSPEND;
    EXIT;
  END

  SELECT TiempoExtraAutomatico FROM Empleados WHERE ClaveEmpleado = :ACLAVEEMPLEADO INTO :XAUTOMATICO;

  -- The last working shift of the date is complete before the punch: the punch opens overtime.
  XSTATUSENTRADA = NULL;
  SELECT FIRST 1 StatusEntrada, StatusSalida, RegistroSalida FROM Asistencia
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND TipoDia = 1 AND Entrada >= :XHOY AND Entrada < :XMANANA
  PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
  ORDER BY Entrada DESC, NumAsistencia DESC
  INTO :XSTATUSENTRADA, :XSTATUSSALIDA, :XREGISTROSALIDA;
  IF (XSTATUSENTRADA = 'S' AND XSTATUSSALIDA = 'S'
      AND XREGISTROSALIDA >= XHOY AND XREGISTROSALIDA < XMANANA AND XREGISTROSALIDA < AHORACHECADA
      AND NOT EXISTS(SELECT 1 FROM Asistencia A WHERE A.ClaveEmpleado = :ACLAVEEMPLEADO AND A.TipoDia = 100
        AND A.Entrada >= :XHOY AND A.Entrada < :XMANANA AND A.StatusEntrada = 'S' AND A.StatusSalida = 'N'
        PLAN (A INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, NumDia, TipoDia, Entrada, Salida, EntradaComida,
      SalidaComida, RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida,
      StatusEntrada, OrigenEntrada)
    VALUES (GEN_ID(NumAsistencia, 1), :ACLAVEEMPLEADO, EXTRACT(WEEKDAY FROM :XAYER) + 1, 100, :AHORACHECADA, :XCERO,
      :XCERO, :XCERO, :AHORACHECADA, :XCERO, :XCERO, :XCERO, 'S', :AORIGEN);
    TIPOCHECADA = 200;
    MENSAJE = 41;
    SUSPEND;
    EXIT;
  END

  -- Overtime opened yesterday that ends before today's shift (or on a non-working day).
  XNUM = NULL;
  SELECT MAX(NumAsistencia) FROM Asistencia
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND TipoDia = 100 AND StatusEntrada = 'S' AND StatusSalida = 'N'
    AND RegistroEntrada >= :XAYER AND RegistroEntrada < :XHOY
  INTO :XNUM;
  IF (XNUM IS NOT NULL AND NOT EXISTS(SELECT 1 FROM Asistencia A WHERE A.ClaveEmpleado = :ACLAVEEMPLEADO
      AND A.Entrada >= :XHOY AND A.Entrada < :XMANANA
      AND (A.TipoDia IN (2, 3, 4) OR A.Entrada > :AHORACHECADA) PLAN (A INDEX (ID_EmpleadoEntrada)))) THEN
    XNUM = NULL;

  -- Overtime opened today.
  IF (XNUM IS NULL) THEN
    SELECT MAX(NumAsistencia) FROM Asistencia
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND TipoDia = 100 AND StatusEntrada = 'S' AND StatusSalida = 'N'
      AND RegistroEntrada >= :XHOY AND RegistroEntrada < :XMANANA
    INTO :XNUM;

  IF (XNUM IS NOT NULL) THEN
  BEGIN
    UPDATE Asistencia SET Salida = :AHORACHECADA, RegistroSalida = :AHORACHECADA, OrigenSalida = :AORIGEN,
      StatusSalida = 'S', StatusAsistencia = 0,
      TiempoExtra = DATEDIFF(MINUTE FROM RegistroEntrada TO :AHORACHECADA),
      TiempoExtraAutorizado = IIF(:XAUTOMATICO = 1, DATEDIFF(MINUTE FROM RegistroEntrada TO :AHORACHECADA), 0)
    WHERE NumAsistencia = :XNUM;
    TIPOCHECADA = 201;
    MENSAJE = 42;
  END
  SUSPEND;
END^
