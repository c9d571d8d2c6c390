ALTER PROCEDURE P_R_ASISTENCIA (
  ACLAVEEMPLEADO INTEGER,
  AHORACHECADA TIMESTAMP,
  ATIPOCHECADA INTEGER,
  AVERIFICACION INTEGER,
  AWORKCODE INTEGER,
  ASERIAL VARCHAR(100),
  AMODELO VARCHAR(100),
  AIP VARCHAR(100),
  AESTACION INTEGER,
  AID_PROGRAMA INTEGER,
  AID_PROGRAMADIA INTEGER,
  AID_PROCESO INTEGER)
AS
DECLARE VARIABLE XNUMCHECADA INTEGER;
DECLARE VARIABLE XMENSAJE INTEGER;
DECLARE VARIABLE XMINUTOS INTEGER;
DECLARE VARIABLE XRETARDOS INTEGER;
DECLARE VARIABLE XNUMTSCHECADA INTEGER;
DECLARE VARIABLE XINTENTOS INTEGER = 0;
DECLARE VARIABLE XMAYOR INTEGER;
BEGIN
  /* The server may read the same terminal log many times. */
  IF (EXISTS(SELECT 1 FROM Checadas WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha = :AHORACHECADA)) THEN EXIT;

  /* Claim the instant before evaluating it: with the unique index on
     (ClaveEmpleado, Fecha) a concurrent call for the same punch waits here
     and then finds it stored. The claim (type -1) becomes the punch's row. */
  EXECUTE PROCEDURE P_NUEVA_CHECADA(:ACLAVEEMPLEADO, :AHORACHECADA, -1, 0, :AESTACION)
    RETURNING_VALUES :XNUMCHECADA;
  IF (XNUMCHECADA = 0) THEN EXIT;

  SELECT FIRST 1 MENSAJE, MINUTOS, RETARDOS
    FROM P_REGISTRA_ASISTENCIA(:ACLAVEEMPLEADO, :AHORACHECADA, NULL, NULL, 2, :AESTACION, 0)
    INTO :XMENSAJE, :XMINUTOS, :XRETARDOS;

  /* Paths that store no punch (unknown employee, no company row, no days). */
  DELETE FROM Checadas WHERE NumChecada = :XNUMCHECADA AND TipoChecada = -1;

  /* The unique index on (ID, Fecha) settles a race with a concurrent call for
     the same key and instant: the record it stored first stands. A number that
     belongs to another record (the generator was moved back) moves the
     generator past the largest stored number, as for Checadas. */
  IF (EXISTS(SELECT 1 FROM TSChecadas WHERE ID = :ACLAVEEMPLEADO AND Fecha = :AHORACHECADA)) THEN EXIT;
  WHILE (XNUMTSCHECADA IS NULL) DO
  BEGIN
    XNUMTSCHECADA = GEN_ID(NumTSChecada, 1);
    BEGIN
      INSERT INTO TSChecadas (NumChecada, ID, Fecha, TipoChecada, Verificacion, WorkCode, Serial, Modelo, IP,
                              Estacion, ID_Programa, ID_ProgramaDia, ID_Proceso, Mensaje, Minutos, Retardos)
      VALUES (:XNUMTSCHECADA, :ACLAVEEMPLEADO, :AHORACHECADA, :ATIPOCHECADA, :AVERIFICACION, :AWORKCODE,
              SUBSTRING(COALESCE(:ASERIAL, '') FROM 1 FOR 60), SUBSTRING(COALESCE(:AMODELO, '') FROM 1 FOR 80),
              COALESCE(:AIP, ''), :AESTACION, :AID_PROGRAMA, :AID_PROGRAMADIA, :AID_PROCESO,
              COALESCE(:XMENSAJE, 0), COALESCE(:XMINUTOS, 0), COALESCE(:XRETARDOS, 0));
      WHEN GDSCODE no_dup DO EXIT;
      WHEN GDSCODE unique_key_violation DO
      BEGIN
        XINTENTOS = XINTENTOS + 1;
        IF (XINTENTOS > 3) THEN EXCEPTION;
        SELECT MAX(NumChecada) FROM TSChecadas INTO :XMAYOR;
        IF (XMAYOR > XNUMTSCHECADA) THEN XNUMTSCHECADA = GEN_ID(NumTSChecada, XMAYOR - XNUMTSCHECADA);
        XNUMTSCHECADA = NULL;
      END
    END
  END
END^
