ALTER PROCEDURE P_GUARDA_CHECADA (
  ACLAVEEMPLEADO INTEGER,
  AHORACHECADA TIMESTAMP,
  ATIPOCHECADA INTEGER,
  AORIGEN INTEGER,
  AESTACION INTEGER,
  ANUMCHECADA INTEGER)
AS
BEGIN
  IF (ANUMCHECADA > 0) THEN
  BEGIN
    UPDATE Checadas SET TipoChecada = :ATIPOCHECADA WHERE NumChecada = :ANUMCHECADA;
    EXIT;
  END
  UPDATE Checadas SET TipoChecada = :ATIPOCHECADA
   WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha = :AHORACHECADA;
  IF (ROW_COUNT > 0) THEN EXIT;
  BEGIN
    INSERT INTO Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion)
    VALUES (GEN_ID(NumChecada, 1), :ACLAVEEMPLEADO, :AHORACHECADA, :ATIPOCHECADA, :AORIGEN, :AESTACION);
    /* A concurrent call stored the same instant first: keep one row, with this type. */
    WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO
      UPDATE Checadas SET TipoChecada = :ATIPOCHECADA
       WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha = :AHORACHECADA;
  END
END^
