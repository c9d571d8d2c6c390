ALTER PROCEDURE P_REPROCESA_CHECADAS (ACLAVEEMPLEADO INTEGER, AFECHAINICIAL TIMESTAMP, AFECHAFINAL TIMESTAMP,
  AGENERACALENDARIOS INTEGER, ANUMDIA INTEGER, ASEMANA INTEGER)
RETURNS (REGISTROS INTEGER, DIASGENERADOS INTEGER)
AS
  -- Regenerates the day rows of a date range from the calendar, starting at the given calendar
  -- position, and leaves the generation position at the first date not generated.
  DECLARE PROCEDURE REGENERA (XEMPLEADO INTEGER, XINI DATE, XFIN DATE, XNUMDIA INTEGER, XSEMANA INTEGER)
  RETURNS (DIAS INTEGER)
  AS
    DECLARE VARIABLE XFECHA TIMESTAMP;
    DECLARE VARIABLE XDIA INTEGER;
    DECLARE VARIABLE XSEM INTEGER;
    DECLARE VARIABLE XNUEVA TIMESTAMP;
    DECLARE VARIABLE XULTIMA TIMESTAMP;
    DECLARE VARIABLE XCALENDARIO INTEGER;
    DECLARE VARIABLE XSEMANAS INTEGER;
    DECLARE VARIABLE XAVISO VARCHAR(100);
  BEGIN
    DIAS = 0;
    SELECT FechaCalendario, NumDia, Semana FROM Empleados WHERE ClaveEmpleado = :XEMPLEADO
    INTO :XFECHA, :XDIA, :XSEM;
    UPDATE Empleados SET FechaCalendario = CAST(:XINI AS TIMESTAMP), NumDia = :XNUMDIA, Semana = :XSEMANA
    WHERE ClaveEmpleado = :XEMPLEADO;
    DELETE FROM Asistencia WHERE ClaveEmpleado = :XEMPLEADO
      AND Entrada >= CAST(:XINI AS TIMESTAMP) AND Entrada < CAST(DATEADD(1 DAY TO :XFIN) AS TIMESTAMP)
      PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
    SELECT DIASAGREGADOS, AVISO FROM P_INIT_DIA(:XEMPLEADO, DATEDIFF(DAY FROM :XINI TO :XFIN) + 1)
    INTO :DIAS, :XAVISO;
    DIAS = COALESCE(DIAS, 0);

    -- A range before the generation position leaves the position where it was.
    SELECT FechaCalendario FROM Empleados WHERE ClaveEmpleado = :XEMPLEADO INTO :XNUEVA;
    IF (CAST(XFECHA AS DATE) > CAST(XNUEVA AS DATE)) THEN
    BEGIN
      UPDATE Empleados SET FechaCalendario = :XFECHA, NumDia = :XDIA, Semana = :XSEM
      WHERE ClaveEmpleado = :XEMPLEADO;
      XNUEVA = XFECHA;
    END

    -- Never leave the position on a date that already has calendar rows: continue after the last one.
    SELECT FIRST 1 Entrada, NumDia, Semana, ClaveCalendario FROM Asistencia
    WHERE ClaveEmpleado = :XEMPLEADO AND ClaveCalendario > 0
    ORDER BY Entrada DESC
    INTO :XULTIMA, :XDIA, :XSEM, :XCALENDARIO;
    IF (XULTIMA IS NOT NULL AND CAST(XULTIMA AS DATE) >= CAST(XNUEVA AS DATE)) THEN
    BEGIN
      SELECT MAX(Semana) FROM CalendarioDetalle WHERE ClaveCalendario = :XCALENDARIO INTO :XSEMANAS;
      XDIA = XDIA + 1;
      IF (XDIA > 7) THEN
      BEGIN
        XDIA = 1;
        XSEM = XSEM + 1;
      END
      IF (XSEM > COALESCE(XSEMANAS, 1)) THEN
        XSEM = 1;
      UPDATE Empleados SET FechaCalendario = CAST(DATEADD(1 DAY TO CAST(:XULTIMA AS DATE)) AS TIMESTAMP),
        NumDia = :XDIA, Semana = :XSEM
      WHERE ClaveEmpleado = :XEMPLEADO;
    END
    SUSPEND;
  END

  -- Evaluates the employee's punches of the range again, in time order, up to XFINTRAMO when a
  -- stretch of the range ends after it. A punch that is a registered mark of a day row outside the
  -- range (the exit of a stretch begun the day before) belongs to that row and is left as it is.
  -- Recounts of lateness inside the loop do not evaluate the period again themselves.
  DECLARE PROCEDURE REEVALUA (XEMPLEADO INTEGER, XDESDE TIMESTAMP, XHASTA TIMESTAMP, XFINTRAMO TIMESTAMP)
  RETURNS (CHECADAS INTEGER)
  AS
    DECLARE VARIABLE XNUMCHECADA INTEGER;
    DECLARE VARIABLE XFECHA TIMESTAMP;
    DECLARE VARIABLE XORIGEN INTEGER;
    DECLARE VARIABLE XESTACION INTEGER;
    DECLARE VARIABLE XH TIMESTAMP;
  BEGIN
    CHECADAS = 0;
    RDB$SET_CONTEXT('USER_TRANSACTION', 'TORNIX_REEVALUA', '1');
    FOR SELECT C.NumChecada, C.Fecha, C.Origen, C.Estacion FROM Checadas C
        WHERE C.ClaveEmpleado = :XEMPLEADO AND C.Fecha >= :XDESDE
          AND (C.Fecha < :XHASTA OR C.Fecha <= :XFINTRAMO)
          AND NOT EXISTS(SELECT 1 FROM Asistencia A
            WHERE A.ClaveEmpleado = :XEMPLEADO
              AND A.Entrada >= DATEADD(-2 DAY TO C.Fecha) AND A.Entrada <= DATEADD(1 DAY TO C.Fecha)
              AND (A.Entrada < :XDESDE OR A.Entrada >= :XHASTA)
              AND ((A.StatusEntrada = 'S' AND A.RegistroEntrada = C.Fecha)
                OR (A.StatusSalida = 'S' AND A.RegistroSalida = C.Fecha)
                OR (A.StatusEntradaComida = 'S' AND A.RegistroEntradaComida = C.Fecha)
                OR (A.StatusSalidaComida = 'S' AND A.RegistroSalidaComida = C.Fecha))
                PLAN (A INDEX (ID_EmpleadoEntrada)))
        ORDER BY C.Fecha, C.NumChecada
        INTO :XNUMCHECADA, :XFECHA, :XORIGEN, :XESTACION
    DO
    BEGIN
      CHECADAS = CHECADAS + 1;
      SELECT HORA FROM P_REGISTRA_ASISTENCIA(:XEMPLEADO, :XFECHA, NULL, NULL, :XORIGEN, :XESTACION,
        :XNUMCHECADA)
      INTO :XH;
    END
    RDB$SET_CONTEXT('USER_TRANSACTION', 'TORNIX_REEVALUA', NULL);
    SUSPEND;
    WHEN ANY DO
    BEGIN
      RDB$SET_CONTEXT('USER_TRANSACTION', 'TORNIX_REEVALUA', NULL);
      EXCEPTION;
    END
  END

DECLARE VARIABLE XABIERTO INTEGER;
DECLARE VARIABLE XCONTROL INTEGER;
DECLARE VARIABLE XCALENDARIO INTEGER;
DECLARE VARIABLE XINI DATE;
DECLARE VARIABLE XFIN DATE;
DECLARE VARIABLE XDESDE TIMESTAMP;
DECLARE VARIABLE XHASTA TIMESTAMP;
DECLARE VARIABLE XCERO TIMESTAMP;
DECLARE VARIABLE XFXR INTEGER;
DECLARE VARIABLE XINCIDENCIA INTEGER;
DECLARE VARIABLE XFECHA DATE;
DECLARE VARIABLE XDIADESDE TIMESTAMP;
DECLARE VARIABLE XDIAHASTA TIMESTAMP;
DECLARE VARIABLE XN INTEGER;
DECLARE VARIABLE XFINTRAMO TIMESTAMP;
DECLARE VARIABLE XEXTIENDE DATE;
BEGIN
  REGISTROS = 0;
  DIASGENERADOS = 0;
  XCERO = TIMESTAMP '1899-12-30 00:00:00';
  SELECT HorarioAbierto, ControlDeAsistencia, ClaveCalendario FROM Empleados
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO INTO :XABIERTO, :XCONTROL, :XCALENDARIO;
  IF (COALESCE(ACLAVEEMPLEADO, 0) = 0 OR ROW_COUNT = 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END
  XINI = CAST(AFECHAINICIAL AS DATE);
  XFIN = CAST(AFECHAFINAL AS DATE);
  XDESDE = CAST(XINI AS TIMESTAMP);
  XHASTA = CAST(DATEADD(1 DAY TO XFIN) AS TIMESTAMP);

  -- A stretch of the range that ends after it (work past midnight) is reprocessed whole. Work of a
  -- non-working day ends with a punch taken against the next date's rows, so that date is
  -- reprocessed too; the exit of a working shift or of overtime is evaluated against its own row.
  XEXTIENDE = XFIN;
  WHILE (XEXTIENDE IS NOT NULL) DO
  BEGIN
    XFIN = XEXTIENDE;
    XHASTA = CAST(DATEADD(1 DAY TO XFIN) AS TIMESTAMP);
    XEXTIENDE = NULL;
    SELECT MAX(CAST(RegistroSalida AS DATE)) FROM Asistencia
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
      AND TipoDia IN (2, 3, 4) AND StatusSalida = 'S' AND RegistroSalida >= :XHASTA
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
    INTO :XEXTIENDE;
  END
  SELECT MAX(RegistroSalida) FROM Asistencia
  WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
    AND StatusSalida = 'S' AND RegistroSalida >= :XHASTA
  PLAN (Asistencia INDEX (ID_EmpleadoEntrada))
  INTO :XFINTRAMO;

  -- Breaks and discontinuous overtime are rebuilt by the punches.
  DELETE FROM Recesos WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha >= :XDESDE AND Fecha < :XHASTA;
  IF (XABIERTO > 0) THEN
    DELETE FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
  ELSE IF (AGENERACALENDARIOS = 1) THEN
    SELECT DIAS FROM REGENERA(:ACLAVEEMPLEADO, :XINI, :XFIN, :ANUMDIA, :ASEMANA) INTO :DIASGENERADOS;
  ELSE
  BEGIN
    DELETE FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND TipoDia = 100
      AND Entrada >= :XDESDE AND Entrada < :XHASTA PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
    UPDATE Asistencia SET StatusEntrada = 'N', StatusSalida = 'N', StatusEntradaComida = 'N',
      StatusSalidaComida = 'N', MinutosTrabajados = 0, MinutosDeComida = 0, TiempoExtra = 0,
      TiempoExtraAutorizado = 0, RetardoEntrada = 0, NumRetardo = 0
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA
    PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
  END
  DIASGENERADOS = COALESCE(DIASGENERADOS, 0);

  -- Open schedules get their day rows from the punches, so their incidences go back afterwards.
  IF (XABIERTO > 0) THEN
    SELECT CHECADAS FROM REEVALUA(:ACLAVEEMPLEADO, :XDESDE, :XHASTA, :XFINTRAMO) INTO :REGISTROS;

  -- Applied incidences of the range go back on the day rows.
  IF (EXISTS(SELECT 1 FROM Incidencias WHERE FechaIncidencia BETWEEN :XINI AND :XFIN)) THEN
  BEGIN
    SELECT MIN(ClaveIncidencia) FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR' INTO :XFXR;
    IF (XFXR IS NOT NULL AND (XABIERTO > 0 OR XCONTROL > 0)) THEN
    BEGIN
      UPDATE Asistencia SET ClaveIncidencia = 0 WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND ClaveIncidencia = :XFXR
        AND Entrada >= :XDESDE AND Entrada < :XHASTA PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
      DELETE FROM Incidencias WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND ClaveIncidencia = :XFXR
        AND FechaIncidencia BETWEEN :XINI AND :XFIN;
    END

    FOR SELECT ClaveIncidencia, FechaIncidencia FROM Incidencias
        WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND FechaIncidencia BETWEEN :XINI AND :XFIN
        ORDER BY FechaIncidencia, Num
        INTO :XINCIDENCIA, :XFECHA
    DO
    BEGIN
      XDIADESDE = CAST(XFECHA AS TIMESTAMP);
      XDIAHASTA = DATEADD(1 DAY TO XDIADESDE);
      IF (NOT EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
      BEGIN
        IF (XABIERTO = 0 AND XCALENDARIO > 0) THEN
        BEGIN
          -- Generated once, at week 1; a date the calendar does not schedule stays without row.
          SELECT DIAS FROM REGENERA(:ACLAVEEMPLEADO, :XFECHA, :XFECHA,
            EXTRACT(WEEKDAY FROM DATEADD(-1 DAY TO :XFECHA)) + 1, 1)
          INTO :XN;
          DIASGENERADOS = DIASGENERADOS + COALESCE(XN, 0);
        END
        ELSE
          -- A control row keeps the incidence of a day without punches.
          INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, NumDia, TipoDia, Entrada, Salida, EntradaComida,
            SalidaComida, RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida,
            OrigenEntrada, HorarioAbierto)
          VALUES (GEN_ID(NumAsistencia, 1), :ACLAVEEMPLEADO, EXTRACT(WEEKDAY FROM DATEADD(-1 DAY TO :XFECHA)) + 1, 1,
            :XDIADESDE, :XCERO, :XCERO, :XCERO, :XCERO, :XCERO, :XCERO, :XCERO, 1, 1);
      END
      IF (NOT EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA
          AND (ClaveIncidencia = :XINCIDENCIA OR ClaveIncidencia_2 = :XINCIDENCIA)
          PLAN (Asistencia INDEX (ID_EmpleadoEntrada)))) THEN
      BEGIN
        UPDATE Asistencia SET ClaveIncidencia_2 = :XINCIDENCIA WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA AND ClaveIncidencia <> 0
          PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
        UPDATE Asistencia SET ClaveIncidencia = :XINCIDENCIA WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA AND ClaveIncidencia = 0
          PLAN (Asistencia INDEX (ID_EmpleadoEntrada));
      END
    END
  END

  IF (XABIERTO = 0) THEN
    SELECT CHECADAS FROM REEVALUA(:ACLAVEEMPLEADO, :XDESDE, :XHASTA, :XFINTRAMO) INTO :REGISTROS;
  REGISTROS = COALESCE(REGISTROS, 0);
  SUSPEND;
END^
