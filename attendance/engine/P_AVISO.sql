ALTER PROCEDURE P_AVISO (
  ACLAVEEMPLEADO INTEGER,
  AHORACHECADA TIMESTAMP)
RETURNS (
  AVISO VARCHAR(100))
AS
DECLARE VARIABLE XDEPARTAMENTO INTEGER;
DECLARE VARIABLE XTEXTO VARCHAR(100);
DECLARE VARIABLE XFECHA DATE;
BEGIN
  AVISO = '';
  XFECHA = CAST(AHORACHECADA AS DATE);
  SELECT ClaveDepartamento FROM Empleados WHERE ClaveEmpleado = :ACLAVEEMPLEADO INTO :XDEPARTAMENTO;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  /* Personal first, then department, then everyone; the notice holds 100
     characters and stops growing there. */
  FOR SELECT COALESCE(TextoMensaje, '') FROM Mensajes
       WHERE FechaINI <= :XFECHA AND FechaFIN >= :XFECHA
         AND (Ambito = 2
              OR (Ambito = 1 AND ClaveDepartamento = :XDEPARTAMENTO)
              OR (Ambito = 0 AND ClaveEmpleado = :ACLAVEEMPLEADO))
       ORDER BY Ambito, NumMensaje
      INTO :XTEXTO DO
  BEGIN
    AVISO = SUBSTRING(AVISO || ' ' || XTEXTO FROM 1 FOR 100);
    IF (CHAR_LENGTH(AVISO) >= 100) THEN LEAVE;
  END
  SUSPEND;
END^
