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
BEGIN
  /* The server may read the same terminal log many times. */
  IF (EXISTS(SELECT 1 FROM Checadas WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha = :AHORACHECADA)) THEN EXIT;

  /* Claim the instant before evaluating it: with the unique index on
     (ClaveEmpleado, Fecha) a concurrent call for the same punch waits here
     and then finds it stored. The claim (type -1) becomes the punch's row. */
  XNUMCHECADA = GEN_ID(NumChecada, 1);
  BEGIN
    INSERT INTO Checadas (NumChecada, ClaveEmpleado, Fecha, TipoChecada, Origen, Estacion)
    VALUES (:XNUMCHECADA, :ACLAVEEMPLEADO, :AHORACHECADA, -1, 0, :AESTACION);
    WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO EXIT;
  END

  SELECT FIRST 1 MENSAJE, MINUTOS, RETARDOS
    FROM P_REGISTRA_ASISTENCIA(:ACLAVEEMPLEADO, :AHORACHECADA, NULL, NULL, 2, :AESTACION, 0)
    INTO :XMENSAJE, :XMINUTOS, :XRETARDOS;

  /* Paths that store no punch (unknown employee, no company row, no days). */
  DELETE FROM Checadas WHERE NumChecada = :XNUMCHECADA AND TipoChecada = -1;

  /* The unique index on (ID, Fecha) settles a race with a concurrent call for
     the same key and instant: the record it stored first stands. */
  IF (NOT EXISTS(SELECT 1 FROM TSChecadas WHERE ID = :ACLAVEEMPLEADO AND Fecha = :AHORACHECADA)) THEN
  BEGIN
    INSERT INTO TSChecadas (NumChecada, ID, Fecha, TipoChecada, Verificacion, WorkCode, Serial, Modelo, IP,
                            Estacion, ID_Programa, ID_ProgramaDia, ID_Proceso, Mensaje, Minutos, Retardos)
    VALUES (GEN_ID(NumTSChecada, 1), :ACLAVEEMPLEADO, :AHORACHECADA, :ATIPOCHECADA, :AVERIFICACION, :AWORKCODE,
            SUBSTRING(COALESCE(:ASERIAL, '') FROM 1 FOR 60), SUBSTRING(COALESCE(:AMODELO, '') FROM 1 FOR 80),
            COALESCE(:AIP, ''), :AESTACION, :AID_PROGRAMA, :AID_PROGRAMADIA, :AID_PROCESO,
            COALESCE(:XMENSAJE, 0), COALESCE(:XMINUTOS, 0), COALESCE(:XRETARDOS, 0));
    WHEN GDSCODE unique_key_violation, GDSCODE no_dup DO EXIT;
  END
END^
