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
      AND Entrada >= CAST(:XINI AS TIMESTAMP) AND Entrada < CAST(DATEADD(1 DAY TO :XFIN) AS TIMESTAMP);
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

  -- Evaluates the employee's punches of the range again, in time order.
  DECLARE PROCEDURE REEVALUA (XEMPLEADO INTEGER, XDESDE TIMESTAMP, XHASTA TIMESTAMP)
  RETURNS (CHECADAS INTEGER)
  AS
    DECLARE VARIABLE XNUMCHECADA INTEGER;
    DECLARE VARIABLE XFECHA TIMESTAMP;
    DECLARE VARIABLE XORIGEN INTEGER;
    DECLARE VARIABLE XESTACION INTEGER;
    DECLARE VARIABLE XH TIMESTAMP;
  BEGIN
    CHECADAS = 0;
    FOR SELECT NumChecada, Fecha, Origen, Estacion FROM Checadas
        WHERE ClaveEmpleado = :XEMPLEADO AND Fecha >= :XDESDE AND Fecha < :XHASTA
        ORDER BY Fecha, NumChecada
        INTO :XNUMCHECADA, :XFECHA, :XORIGEN, :XESTACION
    DO
    BEGIN
      CHECADAS = CHECADAS + 1;
      SELECT HORA FROM P_REGISTRA_ASISTENCIA(:XEMPLEADO, :XFECHA, :XFECHA, :XFECHA, :XORIGEN, :XESTACION,
        :XNUMCHECADA)
      INTO :XH;
    END
    SUSPEND;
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

  -- Breaks and discontinuous overtime are rebuilt by the punches.
  DELETE FROM Recesos WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Fecha >= :XDESDE AND Fecha < :XHASTA;
  IF (XABIERTO > 0) THEN
    DELETE FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA;
  ELSE IF (AGENERACALENDARIOS = 1) THEN
    SELECT DIAS FROM REGENERA(:ACLAVEEMPLEADO, :XINI, :XFIN, :ANUMDIA, :ASEMANA) INTO :DIASGENERADOS;
  ELSE
  BEGIN
    DELETE FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND TipoDia = 100
      AND Entrada >= :XDESDE AND Entrada < :XHASTA;
    UPDATE Asistencia SET StatusEntrada = 'N', StatusSalida = 'N', StatusEntradaComida = 'N',
      StatusSalidaComida = 'N', MinutosTrabajados = 0, MinutosDeComida = 0, TiempoExtra = 0,
      TiempoExtraAutorizado = 0, RetardoEntrada = 0, NumRetardo = 0
    WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND Entrada >= :XDESDE AND Entrada < :XHASTA;
  END
  DIASGENERADOS = COALESCE(DIASGENERADOS, 0);

  -- Open schedules get their day rows from the punches, so their incidences go back afterwards.
  IF (XABIERTO > 0) THEN
    SELECT CHECADAS FROM REEVALUA(:ACLAVEEMPLEADO, :XDESDE, :XHASTA) INTO :REGISTROS;

  -- Applied incidences of the range go back on the day rows.
  IF (EXISTS(SELECT 1 FROM Incidencias WHERE FechaIncidencia BETWEEN :XINI AND :XFIN)) THEN
  BEGIN
    SELECT MIN(ClaveIncidencia) FROM CatalogoIncidencias WHERE DescripcionCorta = 'FXR' INTO :XFXR;
    IF (XFXR IS NOT NULL AND (XABIERTO > 0 OR XCONTROL > 0)) THEN
    BEGIN
      UPDATE Asistencia SET ClaveIncidencia = 0 WHERE ClaveEmpleado = :ACLAVEEMPLEADO AND ClaveIncidencia = :XFXR
        AND Entrada >= :XDESDE AND Entrada < :XHASTA;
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
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA)) THEN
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
          INSERT INTO Asistencia (NumAsistencia, ClaveEmpleado, NumDia, Semana, ClaveIncidencia, ClaveIncidencia_2,
            ClaveIncidencia_3, ClaveIncidencia_4, Revisar, StatusAsistencia, TipoDia,
            Entrada, Salida, EntradaComida, SalidaComida,
            RegistroEntrada, RegistroSalida, RegistroEntradaComida, RegistroSalidaComida,
            RetardoEntrada, RetardoSalida, RetardoEntradaComida, RetardoSalidaComida,
            MinutosPorTrabajar, MinutosTrabajados, MinutosParaComida, MinutosDeComida,
            StatusEntrada, StatusSalida, StatusEntradaComida, StatusSalidaComida,
            EntradaTolerancia, SalidaTolerancia, EntradaComidaTolerancia, SalidaComidaTolerancia,
            MinutosEntrarTarde, MinutosSalirTemprano, TiempoExtra, TiempoExtraAutorizado,
            OrigenEntrada, OrigenSalida, OrigenEntradaComida, OrigenSalidaComida,
            ClaveCalendario, HorarioAbierto, ControlDeAsistencia, HorarioEntradaAbierto, NumRetardo)
          VALUES (GEN_ID(NumAsistencia, 1), :ACLAVEEMPLEADO, EXTRACT(WEEKDAY FROM DATEADD(-1 DAY TO :XFECHA)) + 1,
            0, 0, 0, 0, 0, 0, 0, 1,
            :XDIADESDE, :XCERO, :XCERO, :XCERO,
            :XCERO, :XCERO, :XCERO, :XCERO,
            0, 0, 0, 0,
            0, 0, 0, 0,
            'N', 'N', 'N', 'N',
            0, 0, 0, 0,
            0, 0, 0, 0,
            1, 0, 0, 0,
            0, 1, 0, 0, 0);
      END
      IF (NOT EXISTS(SELECT 1 FROM Asistencia WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA
          AND (ClaveIncidencia = :XINCIDENCIA OR ClaveIncidencia_2 = :XINCIDENCIA))) THEN
      BEGIN
        UPDATE Asistencia SET ClaveIncidencia_2 = :XINCIDENCIA WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA AND ClaveIncidencia <> 0;
        UPDATE Asistencia SET ClaveIncidencia = :XINCIDENCIA WHERE ClaveEmpleado = :ACLAVEEMPLEADO
          AND Entrada >= :XDIADESDE AND Entrada < :XDIAHASTA AND ClaveIncidencia = 0;
      END
    END
  END

  IF (XABIERTO = 0) THEN
    SELECT CHECADAS FROM REEVALUA(:ACLAVEEMPLEADO, :XDESDE, :XHASTA) INTO :REGISTROS;
  REGISTROS = COALESCE(REGISTROS, 0);
  SUSPEND;
END^
