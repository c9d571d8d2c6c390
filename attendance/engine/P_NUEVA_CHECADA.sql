ALTER PROCEDURE P_NUEVA_CHECADA (
  ACLAVEEMPLEADO INTEGER,
  AHORACHECADA TIMESTAMP,
  ATIPOCHECADA INTEGER,
  AORIGEN INTEGER,
  AESTACION INTEGER)
RETURNS (
  NUMCHECADA INTEGER)
AS
DECLARE VARIABLE XINTENTOS INTEGER = 0;
DECLARE VARIABLE XMAYOR INTEGER;
BEGIN
  /* Inserts the punch under the next free number. NUMCHECADA 0: the employee's
     instant is stored already (the unique index on ClaveEmpleado, Fecha). A
     number that belongs to another punch (the generator was moved back) moves
     the generator past the largest stored number; the insert fails with the
     engine's error when that does not free one. */
  WHILE (NUMCHECADA IS NULL) DO
  BEGIN
    NUMCHECADA = GEN_ID(NumChecada, 1);
    BEGIN
      INSERT INTO Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion)
      VALUES (:NUMCHECADA, :ACLAVEEMPLEADO, :AHORACHECADA, :ATIPOCHECADA, :AORIGEN, :AESTACION);
      WHEN GDSCODE no_dup DO
        NUMCHECADA = 0;
      WHEN GDSCODE unique_key_violation DO
      BEGIN
        XINTENTOS = XINTENTOS + 1;
        IF (XINTENTOS > 3) THEN EXCEPTION;
        SELECT MAX(NumChecada) FROM Checadas INTO :XMAYOR;
        IF (XMAYOR > NUMCHECADA) THEN NUMCHECADA = GEN_ID(NumChecada, XMAYOR - NUMCHECADA);
        NUMCHECADA = NULL;
      END
    END
  END
END^
