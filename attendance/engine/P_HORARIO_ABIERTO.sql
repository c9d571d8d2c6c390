ALTER PROCEDURE P_HORARIO_ABIERTO (ACLAVEEMPLEADO INTEGER, AHORACHECADA TIMESTAMP, AORIGEN INTEGER)
RETURNS (TIPOCHECADA INTEGER, MENSAJE INTEGER, ESTANCIA INTEGER)
AS
DECLARE VARIABLE XHOY TIMESTAMP;
DECLARE VARIABLE XMANANA TIMESTAMP;
DECLARE VARIABLE XCERO TIMESTAMP;
DECLARE VARIABLE XMINIMO INTEGER;
DECLARE VARIABLE XPENDIENTES INTEGER;
DECLARE VARIABLE XNUM INTEGER;
DECLARE VARIABLE XENTRADA TIMESTAMP;
DECLARE VARIABLE XSALIDAAUTOMATICA INTEGER;
DECLARE VARIABLE XMINUTOSSALIDA INTEGER;
BEGIN
  TIPOCHECADA = 0;
  MENSAJE = 0;
  ESTANCIA = 0;
  XCERO = TIMESTAMP '1899-12-30 00:00:00';
  XHOY = CAST(CAST(AHORACHECADA AS DATE) AS TIMESTAMP);
  XMANANA = DATEADD(1 DAY TO XHOY);

  SELECT FIRST 1 MinutosHorarioAbierto FROM Empresa WHERE ClaveEmpresa = 1 INTO :XMINIMO;
  XMINIMO = COALESCE(XMINIMO, 60);

  SELECT COUNT(*) FROM Asistencia
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XHOY AND Entrada < :XMANANA
    AND StatusEntrada = 'S' AND StatusSalida = 'N' AND Entrada < :AHORACHECADA
  PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
  INTO :XPENDIENTES;

  -- A punch inside a stay already closed is ignored.
  IF (EXISTS(SELECT 1 FROM Asistencia A WHERE A.ClaveEmpleado = :ACLAVEEMPLEADO
      AND ((A.Entrada >= :XHOY AND A.Entrada < :XMANANA) OR (A.Salida >= :XHOY AND A.Salida < :XMANANA))
      AND A.StatusEntrada = 'S' AND A.StatusSalida = 'S'
      AND A.Entrada <= :AHORACHECADA AND :AHORACHECADA <= A.Salida PLAN (A INDEX (ID_EmpleadoEntrada)))) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END

  IF (XPENDIENTES = 0) THEN
  BEGIN
    XNUM = GEN_ID(NumAsistencia, 1);
    INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, NumDia, TipoDia, Entrada, Salida, EntradaComida,
      SalidaComida, RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida,
      StatusEntrada, OrigenEntrada)
    VALUES (:XNUM, :ACLAVEEMPLEADO, EXTRACT(WEEKDAY FROM DATEADD(-1 DAY TO :XHOY)) + 1, 1, :AHORACHECADA, :XCERO,
      :XCERO, :XCERO, :AHORACHECADA, :XCERO, :XCERO, :XCERO, 'S', :AORIGEN);

    SELECT SalidaAutomatica, MinutosSalidaAutomatica FROM Empleados WHERE ClaveEmpleado = :ACLAVEEMPLEADO
    INTO :XSALIDAAUTOMATICA, :XMINUTOSSALIDA;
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
  INTO :XNUM, :XENTRADA;
  IF (XENTRADA < AHORACHECADA) THEN
  BEGIN
    ESTANCIA = DATEDIFF(MINUTE FROM XENTRADA TO AHORACHECADA);
    IF (ESTANCIA < XMINIMO) THEN
    BEGIN
      ESTANCIA = XMINIMO;
      MENSAJE = 4;
    END
    ELSE
    BEGIN
      UPDATE Asistencia SET Salida = :AHORACHECADA, RegistroSalida = :AHORACHECADA, OrigenSalida = :AORIGEN,
        StatusSalida = 'S', MinutosPorTrabajar = :ESTANCIA, MinutosTrabajados = :ESTANCIA
      WHERE NumAsistencia = :XNUM;
      TIPOCHECADA = 3;
      MENSAJE = 3;
    END
  END
  SUSPEND;
END^
