-- Company database: tables, indices, generators, seed rows, field dictionary,
-- roles and their grants, in creation order.

CREATE TABLE TSChecadas (
  NumChecada INTEGER DEFAULT 0 NOT NULL,
  ID INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  TipoChecada INTEGER DEFAULT 0 NOT NULL,
  Verificacion INTEGER DEFAULT 0 NOT NULL,
  WorkCode INTEGER DEFAULT 0 NOT NULL,
  ID_Programa INTEGER DEFAULT 0 NOT NULL,
  ID_ProgramaDia INTEGER DEFAULT 0 NOT NULL,
  ID_Proceso INTEGER DEFAULT 0 NOT NULL,
  Envios INTEGER DEFAULT 0 NOT NULL,
  FechaEnvio TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  TipoEnvio INTEGER DEFAULT 0 NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  Serial VARCHAR(60) DEFAULT '' NOT NULL,
  Modelo VARCHAR(80) DEFAULT '' NOT NULL,
  IP VARCHAR(200) DEFAULT '' NOT NULL,
  Mensaje INTEGER DEFAULT 0 NOT NULL,
  Minutos INTEGER DEFAULT 0 NOT NULL,
  Retardos INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumChecada)
);
-- One raw record per key and instant, also between concurrent writers.
CREATE UNIQUE ASC INDEX TSID_Checadas ON TSChecadas (ID, Fecha);
CREATE GENERATOR NumTSChecada;

CREATE TABLE TSMensajesAdmin (
  NumChecada INTEGER DEFAULT 0 NOT NULL,
  ID_Mensaje INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  Mensaje VARCHAR(300) DEFAULT '' NOT NULL,
  PRIMARY KEY (NumChecada)
);

CREATE TABLE TSInformes (
  NumInforme INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  TipoProceso INTEGER DEFAULT 0 NOT NULL,
  Status INTEGER DEFAULT 0 NOT NULL,
  ID_ProgramaDia INTEGER DEFAULT 0 NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  IP VARCHAR(200) DEFAULT '' NOT NULL,
  InformesEmail INTEGER DEFAULT 0 NOT NULL,
  FechaInformeEmail TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  InformesTwitter INTEGER DEFAULT 0 NOT NULL,
  FechaInformeTwitter TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  InformesFaceBook INTEGER DEFAULT 0 NOT NULL,
  FechaInformeFaceBook TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  PRIMARY KEY (NumInforme)
);

CREATE TABLE TSCuentas (
  ID INTEGER DEFAULT 0 NOT NULL,
  Nombre VARCHAR(200) DEFAULT '' NOT NULL,
  eMail VARCHAR(250) DEFAULT '' NOT NULL,
  POP3 VARCHAR(250) DEFAULT '' NOT NULL,
  SMTP VARCHAR(250) DEFAULT '' NOT NULL,
  Login VARCHAR(250) DEFAULT '' NOT NULL,
  PasswordFB VARCHAR(250) DEFAULT '' NOT NULL,
  Lectura INTEGER DEFAULT 0 NOT NULL,
  Sincronizacion INTEGER DEFAULT 0 NOT NULL,
  Respaldo INTEGER DEFAULT 0 NOT NULL,
  AdminFB INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (ID)
);

CREATE TABLE TSGrupos (
  ClaveGrupo INTEGER DEFAULT 0 NOT NULL,
  DescripcionGrupo VARCHAR(100) DEFAULT '' NOT NULL,
  ClaveZH1 INTEGER DEFAULT 0 NOT NULL,
  ClaveZH2 INTEGER DEFAULT 0 NOT NULL,
  ClaveZH3 INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (ClaveGrupo)
);

CREATE TABLE TSProcesos (
  ID_Proceso INTEGER DEFAULT 0 NOT NULL,
  ID_ProgramaDia INTEGER DEFAULT 0 NOT NULL,
  ID_Programa INTEGER DEFAULT 0 NOT NULL,
  TipoProceso INTEGER DEFAULT 0 NOT NULL,
  TipoEjecucion INTEGER DEFAULT 0 NOT NULL,
  FechaINI TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  FechaFIN TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  Intentos INTEGER DEFAULT 0 NOT NULL,
  Status INTEGER DEFAULT 0 NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  IP VARCHAR(200) DEFAULT '' NOT NULL,
  Modelo VARCHAR(100) DEFAULT '' NOT NULL,
  Serial VARCHAR(100) DEFAULT '' NOT NULL,
  PRIMARY KEY (ID_Proceso)
);

CREATE TABLE TSProgramaDia (
  ID_ProgramaDia INTEGER DEFAULT 0 NOT NULL,
  ID_Programa INTEGER DEFAULT 0 NOT NULL,
  TipoProceso INTEGER DEFAULT 0 NOT NULL,
  Status INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  PRIMARY KEY (ID_ProgramaDia)
);

CREATE TABLE TSProgramas (
  ID_Programa INTEGER DEFAULT 0 NOT NULL,
  TipoProceso INTEGER DEFAULT 0 NOT NULL,
  Dia INTEGER DEFAULT 0 NOT NULL,
  Hora TIME DEFAULT CURRENT_TIME NOT NULL,
  PRIMARY KEY (ID_Programa)
);

CREATE TABLE TSProgramaTerminal (
  ID_Programa INTEGER DEFAULT 0 NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  TipoProceso INTEGER DEFAULT 0 NOT NULL,
  Dia INTEGER DEFAULT 0 NOT NULL,
  Hora TIME DEFAULT CURRENT_TIME NOT NULL
);

CREATE TABLE TSRoles (
  ClaveRol NUMERIC DEFAULT 0 NOT NULL,
  DescripcionRol VARCHAR(80) DEFAULT '' NOT NULL,
  PRIMARY KEY (ClaveRol)
);
INSERT INTO TSRoles (ClaveRol, DescripcionRol) VALUES (0, 'Usuario');
INSERT INTO TSRoles (ClaveRol, DescripcionRol) VALUES (1, 'Enrolador');
INSERT INTO TSRoles (ClaveRol, DescripcionRol) VALUES (2, 'Supervisor');
INSERT INTO TSRoles (ClaveRol, DescripcionRol) VALUES (3, 'Administrador');

CREATE TABLE TSTerminales (
  Estacion INTEGER DEFAULT 0 NOT NULL,
  Solicitar INTEGER DEFAULT 1 NOT NULL,
  Serial VARCHAR(100) DEFAULT '' NOT NULL,
  Modelo VARCHAR(100) DEFAULT '' NOT NULL,
  IP VARCHAR(200) DEFAULT '' NOT NULL,
  Descripcion VARCHAR(200) DEFAULT '' NOT NULL,
  Host VARCHAR(200) DEFAULT '' NOT NULL,
  PasswordFB VARCHAR(60) DEFAULT '' NOT NULL,
  FotoTerminal BLOB,
  PRIMARY KEY (Estacion)
);

CREATE TABLE TSTipoChecada (
  TipoChecada INTEGER DEFAULT 0 NOT NULL,
  DescripcionTipoChecada VARCHAR(60) DEFAULT '' NOT NULL,
  PRIMARY KEY (TipoChecada)
);
INSERT INTO TSTipoChecada (TipoChecada, DescripcionTipoChecada) VALUES (0, 'Entrada');
INSERT INTO TSTipoChecada (TipoChecada, DescripcionTipoChecada) VALUES (1, 'Salida');
INSERT INTO TSTipoChecada (TipoChecada, DescripcionTipoChecada) VALUES (2, 'Break Out');
INSERT INTO TSTipoChecada (TipoChecada, DescripcionTipoChecada) VALUES (3, 'Break In');
INSERT INTO TSTipoChecada (TipoChecada, DescripcionTipoChecada) VALUES (4, 'OT In');
INSERT INTO TSTipoChecada (TipoChecada, DescripcionTipoChecada) VALUES (5, 'OT Out');

CREATE TABLE TSTipoProceso (
  TipoProceso INTEGER DEFAULT 0 NOT NULL,
  DescripcionTipoProceso VARCHAR(30) DEFAULT '' NOT NULL,
  PRIMARY KEY (TipoProceso)
);
INSERT INTO TSTipoProceso (TipoProceso, DescripcionTipoProceso) VALUES (0, 'Sicronización');
INSERT INTO TSTipoProceso (TipoProceso, DescripcionTipoProceso) VALUES (1, 'Test');
INSERT INTO TSTipoProceso (TipoProceso, DescripcionTipoProceso) VALUES (2, 'Lectura de Registros');
INSERT INTO TSTipoProceso (TipoProceso, DescripcionTipoProceso) VALUES (3, 'Respaldo');
INSERT INTO TSTipoProceso (TipoProceso, DescripcionTipoProceso) VALUES (4, 'Envio');

CREATE TABLE TSTipoVerificacion (
  Verificacion INTEGER DEFAULT 0 NOT NULL,
  DescripcionVerificacion VARCHAR(10) DEFAULT '' NOT NULL,
  PRIMARY KEY (Verificacion)
);
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (0, 'FP/PW/RF');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (1, 'FP');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (2, 'PIN');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (3, 'PW');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (4, 'RF');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (5, 'FP/PW');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (6, 'FP/PW');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (7, 'PW/RF');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (8, 'PIN-FP');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (9, 'FP-PW');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (10, 'FP-RF');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (11, 'PW-RF');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (12, 'FP-PW-RF');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (13, 'PIN-FP-PW');
INSERT INTO TSTipoVerificacion (Verificacion, DescripcionVerificacion) VALUES (14, 'FP-RF/PIN');

CREATE TABLE TSUsuarios (
  ID INTEGER DEFAULT 0 NOT NULL,
  Nombre VARCHAR(100) DEFAULT '' NOT NULL,
  PasswordFB VARCHAR(40) DEFAULT '' NOT NULL,
  ClaveRol INTEGER DEFAULT 0 NOT NULL,
  ClaveDepartamento INTEGER NOT NULL,
  ClaveGrupo INTEGER DEFAULT 1 NOT NULL,
  ClaveZH1 INTEGER DEFAULT 0 NOT NULL,
  ClaveZH2 INTEGER DEFAULT 0 NOT NULL,
  ClaveZH3 INTEGER DEFAULT 0 NOT NULL,
  RFID VARCHAR(20) DEFAULT '' NOT NULL,
  FotoActiva INTEGER DEFAULT 1 NOT NULL,
  Foto1 BLOB,
  Foto2 BLOB,
  Foto3 BLOB,
  Algoritmo INTEGER DEFAULT 0 NOT NULL,
  TemplateFace VARCHAR(4000) DEFAULT '' NOT NULL,
  TemplateRostro BLOB,
  Template90 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template91 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template92 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template93 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template94 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template95 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template96 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template97 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template98 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template99 VARCHAR(2000) DEFAULT '' NOT NULL,
  Template100 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template101 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template102 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template103 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template104 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template105 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template106 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template107 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template108 VARCHAR(3000) DEFAULT '' NOT NULL,
  Template109 VARCHAR(3000) DEFAULT '' NOT NULL,
  FotoHuella01 BLOB,
  FotoHuella02 BLOB,
  FotoHuella03 BLOB,
  FotoHuella11 BLOB,
  FotoHuella12 BLOB,
  FotoHuella13 BLOB,
  FotoHuella21 BLOB,
  FotoHuella22 BLOB,
  FotoHuella23 BLOB,
  FotoHuella31 BLOB,
  FotoHuella32 BLOB,
  FotoHuella33 BLOB,
  FotoHuella41 BLOB,
  FotoHuella42 BLOB,
  FotoHuella43 BLOB,
  FotoHuella51 BLOB,
  FotoHuella52 BLOB,
  FotoHuella53 BLOB,
  FotoHuella61 BLOB,
  FotoHuella62 BLOB,
  FotoHuella63 BLOB,
  FotoHuella71 BLOB,
  FotoHuella72 BLOB,
  FotoHuella73 BLOB,
  FotoHuella81 BLOB,
  FotoHuella82 BLOB,
  FotoHuella83 BLOB,
  FotoHuella91 BLOB,
  FotoHuella92 BLOB,
  FotoHuella93 BLOB,
  PRIMARY KEY (ID)
);

/* Keys that belong to the database (of the stored passwords and the stations'
   keys), readable only through the role Administrador. */
CREATE TABLE TSLlaves (
  Nombre VARCHAR(31) NOT NULL,
  Llave VARCHAR(64) NOT NULL,
  PRIMARY KEY (Nombre)
);

CREATE TABLE TSZonasHorarias (
  ClaveZH INTEGER DEFAULT 0 NOT NULL,
  DescripcionZH VARCHAR(80) DEFAULT '' NOT NULL,
  ZH VARCHAR(60) DEFAULT '' NOT NULL,
  PRIMARY KEY (ClaveZH)
);
INSERT INTO TSZonasHorarias VALUES (1, 'Libre toda la semana', '00002359000023590000235900002359000023590000235900002359');
INSERT INTO TSZonasHorarias VALUES (2, 'Libre de lunes a viernes', '23572356000023590000235900002359000023590000235923572356');
INSERT INTO TSZonasHorarias VALUES (3, 'Libre de lunes a sabado', '23572356000023590000235900002359000023590000235900002359');
INSERT INTO TSZonasHorarias VALUES (4, 'Al entrar turno mixto de lunes a viernes', '23572356060010000600100006001000060010000600100023572356');
INSERT INTO TSZonasHorarias VALUES (5, 'Al salir turno mixto de lunes a viernes', '23572356133019301330193013301930133019301330193023572356');
INSERT INTO TSZonasHorarias VALUES (6, 'Todo el turno mixto de lunes a viernes', '23572356060019300600193006001930060019300600193023572356');

CREATE TABLE TSSMS (
  ClaveSMS INTEGER DEFAULT 0 NOT NULL,
  Mensaje VARCHAR(80) DEFAULT '' NOT NULL,
  FechaINI TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  FechaFIN TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  PRIMARY KEY (ClaveSMS)
);

CREATE TABLE TSLogs (
  NumLog INTEGER DEFAULT 0 NOT NULL,
  ID_Admin INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  Serial VARCHAR(100) DEFAULT '' NOT NULL,
  Modelo VARCHAR(100) DEFAULT '' NOT NULL,
  IP VARCHAR(200) DEFAULT '' NOT NULL,
  ID_User INTEGER DEFAULT 0 NOT NULL,
  Operacion INTEGER DEFAULT 0 NOT NULL,
  Params1 INTEGER DEFAULT 0 NOT NULL,
  Params2 INTEGER DEFAULT 0 NOT NULL,
  Params3 INTEGER DEFAULT 0 NOT NULL,
  Params4 INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumLog)
);

CREATE TABLE RegFotoHuella (
  NumReg INTEGER DEFAULT 0 NOT NULL,
  ID INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  FotoHuella BLOB,
  Foto BLOB,
  PRIMARY KEY (NumReg)
);
CREATE GENERATOR NumRegFotoHuella;

CREATE TABLE Asistencia (
  NumAsistencia INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  NumDia SMALLINT DEFAULT 0 NOT NULL,
  ClaveIncidencia INTEGER DEFAULT 0 NOT NULL,
  Revisar SMALLINT DEFAULT 0 NOT NULL,
  StatusAsistencia SMALLINT DEFAULT 0 NOT NULL,
  TipoDia SMALLINT DEFAULT 0 NOT NULL,
  Entrada TIMESTAMP DEFAULT 'NOW' NOT NULL,
  Salida TIMESTAMP DEFAULT 'NOW' NOT NULL,
  EntradaComida TIMESTAMP DEFAULT 'NOW' NOT NULL,
  SalidaComida TIMESTAMP DEFAULT 'NOW' NOT NULL,
  RegistroEntrada TIMESTAMP DEFAULT 'NOW' NOT NULL,
  RegistroSalida TIMESTAMP DEFAULT 'NOW' NOT NULL,
  RegistroEntradaComida TIMESTAMP DEFAULT 'NOW' NOT NULL,
  RegistroSalidaComida TIMESTAMP DEFAULT 'NOW' NOT NULL,
  RetardoEntrada INTEGER DEFAULT 0 NOT NULL,
  RetardoSalida INTEGER DEFAULT 0 NOT NULL,
  RetardoEntradaComida INTEGER DEFAULT 0 NOT NULL,
  RetardoSalidaComida INTEGER DEFAULT 0 NOT NULL,
  MinutosPorTrabajar INTEGER DEFAULT 0 NOT NULL,
  MinutosTrabajados INTEGER DEFAULT 0 NOT NULL,
  MinutosParaComida INTEGER DEFAULT 0 NOT NULL,
  MinutosDeComida INTEGER DEFAULT 0 NOT NULL,
  StatusEntrada CHAR(1) DEFAULT 'N' NOT NULL,
  StatusSalida CHAR(1) DEFAULT 'N' NOT NULL,
  StatusEntradaComida CHAR(1) DEFAULT 'N' NOT NULL,
  StatusSalidaComida CHAR(1) DEFAULT 'N' NOT NULL,
  EntradaTolerancia INTEGER DEFAULT 0 NOT NULL,
  SalidaTolerancia INTEGER DEFAULT 0 NOT NULL,
  EntradaComidaTolerancia INTEGER DEFAULT 0 NOT NULL,
  SalidaComidaTolerancia INTEGER DEFAULT 0 NOT NULL,
  MinutosEntrarTarde INTEGER DEFAULT 0 NOT NULL,
  MinutosSalirTemprano INTEGER DEFAULT 0 NOT NULL,
  TiempoExtra INTEGER DEFAULT 0 NOT NULL,
  TiempoExtraAutorizado INTEGER DEFAULT 0 NOT NULL,
  OrigenEntrada INTEGER DEFAULT 0 NOT NULL,
  OrigenSalida INTEGER DEFAULT 0 NOT NULL,
  OrigenEntradaComida INTEGER DEFAULT 0 NOT NULL,
  OrigenSalidaComida INTEGER DEFAULT 0 NOT NULL,
  ClaveCalendario INTEGER DEFAULT 0 NOT NULL,
  HorarioAbierto INTEGER DEFAULT 0 NOT NULL,
  ControlDeAsistencia INTEGER DEFAULT 0 NOT NULL,
  HorarioEntradaAbierto INTEGER DEFAULT 0 NOT NULL,
  ClaveIncidencia_2 INTEGER DEFAULT 0 NOT NULL,
  ClaveIncidencia_3 INTEGER DEFAULT 0 NOT NULL,
  ClaveIncidencia_4 INTEGER DEFAULT 0 NOT NULL,
  Semana INTEGER DEFAULT 0 NOT NULL,
  NumRetardo INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumAsistencia)
);
CREATE ASC INDEX ID_ClaveEmpleado ON Asistencia (ClaveEmpleado);
CREATE ASC INDEX ID_Entrada ON Asistencia (Entrada);
-- The engine looks up the days of an employee by date range.
CREATE ASC INDEX ID_EmpleadoEntrada ON Asistencia (ClaveEmpleado, Entrada);
CREATE GENERATOR NumAsistencia;

CREATE TABLE TipoDia (
  TipoDia SMALLINT NOT NULL,
  DescripcionTipoDia VARCHAR(80)
);
INSERT INTO TipoDia VALUES (0, 'No Definido');
INSERT INTO TipoDia VALUES (1, 'Labor');
INSERT INTO TipoDia VALUES (2, 'Descanso');
INSERT INTO TipoDia VALUES (3, 'Vacaciones');
INSERT INTO TipoDia VALUES (4, 'Festivo');
INSERT INTO TipoDia VALUES (100, 'Tiempo extra discontinuo');
-- The general view looks up every day row's type.
CREATE ASC INDEX ID_TipoDia ON TipoDia (TipoDia);

CREATE TABLE CambiosDeHorario (
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  ClaveCalendario INTEGER DEFAULT 0 NOT NULL,
  ClaveCalendario_Anterior INTEGER DEFAULT 0 NOT NULL,
  HorarioAbierto INTEGER DEFAULT 0 NOT NULL,
  ControlDeAsistencia INTEGER DEFAULT 0 NOT NULL,
  HorarioEntradaAbierto INTEGER DEFAULT 0 NOT NULL,
  NumDia INTEGER DEFAULT 0 NOT NULL,
  Semana INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL
);
CREATE ASC INDEX ID_CambiosDeHorario ON CambiosDeHorario (ClaveEmpleado, Fecha);

CREATE TABLE Reportes (
  ClaveReporte SMALLINT NOT NULL,
  Reporte BLOB
);

CREATE TABLE Checadas (
  NumChecada INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  TipoChecada SMALLINT DEFAULT 0 NOT NULL,
  Origen INTEGER DEFAULT 0 NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumChecada)
);
-- One punch per employee and instant, also between concurrent writers.
CREATE UNIQUE ASC INDEX ID_Checadas ON Checadas (ClaveEmpleado, Fecha);
CREATE GENERATOR NumChecada;

CREATE TABLE Incidencias (
  ClaveIncidencia SMALLINT NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  FechaIncidencia DATE DEFAULT 'NOW' NOT NULL,
  Num SMALLINT DEFAULT 1 NOT NULL,
  PorCienFalta DOUBLE PRECISION DEFAULT 0.0 NOT NULL,
  PagaEmpresa SMALLINT DEFAULT 0 NOT NULL,
  PorCienEmpresa DOUBLE PRECISION DEFAULT 0.0 NOT NULL,
  CertificadoIMSS VARCHAR(20) DEFAULT '',
  PorCienIMSS DOUBLE PRECISION DEFAULT 0.0 NOT NULL,
  LoginAplico VARCHAR(20) DEFAULT '',
  FechaAplico TIMESTAMP DEFAULT 'NOW' NOT NULL,
  Observaciones VARCHAR(250),
  Folio VARCHAR(10)
);
CREATE ASC INDEX ID_IncidenciasClaveEmpleado ON Incidencias (ClaveEmpleado);
CREATE ASC INDEX ID_IncidenciasClaveIncidencia ON Incidencias (ClaveIncidencia);
CREATE ASC INDEX ID_IncidenciasFechaIncidencia ON Incidencias (FechaIncidencia);
-- The general view looks up the incidence of every day row.
CREATE ASC INDEX ID_IncidenciasEmpleadoFecha ON Incidencias (ClaveEmpleado, FechaIncidencia);

CREATE TABLE Comentarios (
  ClaveEmpleado INTEGER NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  LoginAplico VARCHAR(20) DEFAULT '',
  FechaAplico TIMESTAMP DEFAULT 'NOW' NOT NULL,
  Comentario VARCHAR(250) DEFAULT '' NOT NULL
);

CREATE TABLE BitacoraIncidencias (
  ClaveIncidencia INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  FechaIncidencia TIMESTAMP,
  Num SMALLINT DEFAULT 0 NOT NULL,
  LoginAplico VARCHAR(20) CHARACTER SET NONE,
  Folio VARCHAR(10) CHARACTER SET NONE,
  FechaAplico TIMESTAMP,
  Observaciones VARCHAR(250) CHARACTER SET NONE,
  Status SMALLINT
);

CREATE TABLE CatalogoIncidencias (
  ClaveIncidencia SMALLINT NOT NULL,
  DescripcionIncidencia VARCHAR(80),
  DescripcionCorta VARCHAR(20),
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  Sancion SMALLINT DEFAULT 0 NOT NULL,
  AfectarDia SMALLINT DEFAULT 0 NOT NULL,
  ConGoceDeSueldo SMALLINT DEFAULT 0 NOT NULL,
  EntrarTarde SMALLINT DEFAULT 0 NOT NULL,
  SalirTemprano SMALLINT DEFAULT 0 NOT NULL,
  EsFalta SMALLINT DEFAULT 0 NOT NULL,
  Dia7 VARCHAR(1) DEFAULT 'N' NOT NULL,
  PTU VARCHAR(1) DEFAULT 'N' NOT NULL,
  INFONAVIT VARCHAR(1) DEFAULT 'N' NOT NULL,
  IMSS VARCHAR(1) DEFAULT 'N' NOT NULL,
  MaxAnual INTEGER DEFAULT 0 NOT NULL,
  MaxMensual INTEGER DEFAULT 0 NOT NULL,
  MaxQuincenal INTEGER DEFAULT 0 NOT NULL,
  MaxSemanal INTEGER DEFAULT 0 NOT NULL,
  MaxConsecutivos INTEGER DEFAULT 0 NOT NULL,
  SQLRegla1 BLOB,
  SQLRegla2 BLOB,
  SQLRegla3 BLOB,
  SQLRegla4 BLOB,
  SQLRegla5 BLOB,
  AplicaLunes SMALLINT DEFAULT 1 NOT NULL,
  AplicaMartes SMALLINT DEFAULT 1 NOT NULL,
  AplicaMiercoles SMALLINT DEFAULT 1 NOT NULL,
  AplicaJueves SMALLINT DEFAULT 1 NOT NULL,
  AplicaViernes SMALLINT DEFAULT 1 NOT NULL,
  AplicaSabado SMALLINT DEFAULT 1 NOT NULL,
  AplicaDomingo SMALLINT DEFAULT 1 NOT NULL,
  PRIMARY KEY (ClaveIncidencia)
);

CREATE TABLE ChecadasComedor (
  NumChecadaComedor INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  TipoChecada SMALLINT DEFAULT 0 NOT NULL,
  Origen INTEGER DEFAULT 0 NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumChecadaComedor)
);
CREATE GENERATOR NumChecadaComedor;

CREATE TABLE ChecadasComedor2 (
  NumChecadaComedor INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  TipoChecada SMALLINT DEFAULT 0 NOT NULL,
  Origen INTEGER DEFAULT 0 NOT NULL,
  Estacion INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumChecadaComedor)
);
CREATE GENERATOR NumChecadaComedor2;

CREATE TABLE TipoChecada (
  TipoChecada SMALLINT NOT NULL,
  DescripcionTipoChecada VARCHAR(80)
);
INSERT INTO TipoChecada VALUES (0, 'No Válida');
INSERT INTO TipoChecada VALUES (1, 'Entrada');
INSERT INTO TipoChecada VALUES (2, 'Comida (Inicio)');
INSERT INTO TipoChecada VALUES (3, 'Salida');
INSERT INTO TipoChecada VALUES (4, 'Comida (Fin)');
INSERT INTO TipoChecada VALUES (100, 'Inicio Receso');
INSERT INTO TipoChecada VALUES (101, 'Fin Receso');
INSERT INTO TipoChecada VALUES (200, 'Entrada Tiempo Extra');
INSERT INTO TipoChecada VALUES (201, 'Salida Tiempo Extra');

CREATE TABLE CalendarioMaestro (
  ClaveCalendario INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  DescripcionCalendario VARCHAR(80) DEFAULT '' NOT NULL,
  Fecha DATE DEFAULT 'NOW' NOT NULL,
  PRIMARY KEY (ClaveCalendario)
);

CREATE TABLE CalendarioDetalle (
  ClaveCalendario INTEGER DEFAULT 0 NOT NULL,
  NumDia SMALLINT DEFAULT 0 NOT NULL,
  NumDiaComida SMALLINT DEFAULT 0 NOT NULL,
  DifDias SMALLINT DEFAULT 0 NOT NULL,
  Tipo SMALLINT DEFAULT 0 NOT NULL,
  Semana SMALLINT DEFAULT 1 NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  Entrada TIME DEFAULT 'NOW' NOT NULL,
  Salida TIME DEFAULT 'NOW' NOT NULL,
  EntradaComida TIME DEFAULT 'NOW' NOT NULL,
  SalidaComida TIME DEFAULT 'NOW' NOT NULL,
  EntradaTolerancia INTEGER DEFAULT 0 NOT NULL,
  SalidaTolerancia INTEGER DEFAULT 0 NOT NULL,
  EntradaComidaTolerancia INTEGER DEFAULT 0 NOT NULL,
  SalidaComidaTolerancia INTEGER DEFAULT 0 NOT NULL,
  MinutosPorTrabajar INTEGER DEFAULT 0 NOT NULL,
  MinutosParaComida INTEGER DEFAULT 0 NOT NULL
);
CREATE ASC INDEX ID_ClaveCalendarioDetalle ON CalendarioDetalle (ClaveCalendario);

CREATE TABLE VacacionesMaestro (
  ClaveVacaciones INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  Fecha DATE DEFAULT 'NOW' NOT NULL,
  DescripcionVacaciones VARCHAR(100),
  PRIMARY KEY (ClaveVacaciones)
);

CREATE TABLE VacacionesDetalle (
  ClaveVacaciones INTEGER DEFAULT 0 NOT NULL,
  Fecha DATE DEFAULT 'NOW' NOT NULL
);
CREATE ASC INDEX ID_ClaveVacacionesDetalle ON VacacionesDetalle (ClaveVacaciones);

CREATE TABLE CentrosDeCosto (
  ClaveCentroDeCosto SMALLINT NOT NULL,
  DescripcionCorta VARCHAR(20),
  DescripcionCentroDeCosto VARCHAR(100),
  CuentaContable VARCHAR(40),
  PRIMARY KEY (ClaveCentroDeCosto)
);

CREATE TABLE Proyectos (
  ClaveProyecto INTEGER NOT NULL,
  DescripcionProyectoCorta VARCHAR(20),
  DescripcionProyecto VARCHAR(100),
  PRIMARY KEY (ClaveProyecto)
);

CREATE TABLE Supervisores (
  ClaveSupervisor INTEGER NOT NULL,
  Nombre VARCHAR(100),
  NombreCorto VARCHAR(20),
  PRIMARY KEY (ClaveSupervisor)
);

CREATE TABLE SupervisorProyecto (
  ClaveSupervisor INTEGER NOT NULL,
  ClaveProyecto INTEGER NOT NULL
);
CREATE ASC INDEX ID_SupervisorProyecto ON SupervisorProyecto (ClaveSupervisor, ClaveProyecto);
CREATE ASC INDEX ID_ProyectoSupervisor ON SupervisorProyecto (ClaveProyecto, ClaveSupervisor);

CREATE TABLE Recesos (
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  FechaINI TIMESTAMP DEFAULT 'NOW' NOT NULL,
  FechaFIN TIMESTAMP DEFAULT 'NOW' NOT NULL,
  StatusINI VARCHAR(1) DEFAULT 'N' NOT NULL,
  StatusFIN VARCHAR(1) DEFAULT 'N' NOT NULL,
  MinutosReceso INTEGER DEFAULT 0 NOT NULL
);
CREATE ASC INDEX ID_Recesos ON Recesos (ClaveEmpleado, Fecha);

CREATE TABLE Consultas (
  ClaveConsulta SMALLINT NOT NULL,
  DescripcionConsulta VARCHAR(100),
  UserName VARCHAR(20) DEFAULT '' NOT NULL,
  Fecha DATE DEFAULT 'NOW' NOT NULL,
  SQL BLOB,
  PRIMARY KEY (ClaveConsulta)
);

CREATE TABLE Sucursales (
  ClaveSucursal SMALLINT NOT NULL,
  DescripcionSucursalCorta VARCHAR(20),
  DescripcionSucursal VARCHAR(100),
  UltimaActualizacion TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL,
  NumAct INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (ClaveSucursal)
);

CREATE TABLE Departamentos (
  ClaveDepartamento SMALLINT NOT NULL,
  DescripcionDepartamento VARCHAR(100),
  DescripcionDepartamentoCorta VARCHAR(20),
  CuentaContable VARCHAR(40),
  ClavePadre SMALLINT DEFAULT 0 NOT NULL,
  PRIMARY KEY (ClaveDepartamento)
);

CREATE TABLE Empleados (
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  Status SMALLINT DEFAULT 0 NOT NULL,
  TipoNomina SMALLINT DEFAULT 0 NOT NULL,
  TipoContrato SMALLINT DEFAULT 0 NOT NULL,
  TipoRelacion SMALLINT DEFAULT 0 NOT NULL,
  FechaAlta TIMESTAMP DEFAULT 'NOW' NOT NULL,
  UserNameAlta VARCHAR(20) DEFAULT '' NOT NULL,
  FechaUltimaModificacion TIMESTAMP DEFAULT 'NOW' NOT NULL,
  UserNameUltimaModificacion VARCHAR(20) DEFAULT '' NOT NULL,
  FechaDeContratacion TIMESTAMP DEFAULT 'NOW' NOT NULL,
  FechaDeNacimiento TIMESTAMP DEFAULT 'NOW' NOT NULL,
  FechaDeInicioDeLabores TIMESTAMP DEFAULT 'NOW' NOT NULL,
  FechaDeFinDeLabores TIMESTAMP DEFAULT 'NOW' NOT NULL,
  ClaveDepartamento SMALLINT DEFAULT 0 NOT NULL,
  ClavePuesto SMALLINT DEFAULT 0 NOT NULL,
  ClaveCentroDeCosto SMALLINT DEFAULT 0 NOT NULL,
  ClaveSucursal SMALLINT DEFAULT 0 NOT NULL,
  ClaveCalendario SMALLINT DEFAULT 0 NOT NULL,
  ClaveVacaciones SMALLINT DEFAULT 0 NOT NULL,
  RFC VARCHAR(20) DEFAULT '' NOT NULL,
  CURP VARCHAR(20) DEFAULT '' NOT NULL,
  TallaPantalon VARCHAR(20) DEFAULT '' NOT NULL,
  TallaCamisa VARCHAR(20) DEFAULT '' NOT NULL,
  TallaZapatos VARCHAR(20) DEFAULT '' NOT NULL,
  SeguroSocial VARCHAR(20) DEFAULT '' NOT NULL,
  SalarioPorMinuto DECIMAL(12,4) DEFAULT 0 NOT NULL,
  Salario DECIMAL(12,4) DEFAULT 0 NOT NULL,
  TipoSalario INTEGER DEFAULT 0 NOT NULL,
  Nombre VARCHAR(30),
  ApellidoPaterno VARCHAR(20),
  ApellidoMaterno VARCHAR(20),
  Sexo VARCHAR(1) DEFAULT 'M' NOT NULL,
  Calle VARCHAR(100) DEFAULT '' NOT NULL,
  NumeroExterior VARCHAR(20) DEFAULT '' NOT NULL,
  NumeroInterior VARCHAR(20) DEFAULT '' NOT NULL,
  Colonia VARCHAR(100) DEFAULT '' NOT NULL,
  CP VARCHAR(10) DEFAULT '' NOT NULL,
  Localidad VARCHAR(100) DEFAULT '' NOT NULL,
  Municipio VARCHAR(100) DEFAULT '' NOT NULL,
  Entidad VARCHAR(100) DEFAULT '' NOT NULL,
  Ciudad VARCHAR(100) DEFAULT '' NOT NULL,
  ClaveEstado INTEGER DEFAULT 0 NOT NULL,
  TelefonoCasa VARCHAR(30) DEFAULT '' NOT NULL,
  TelefonoTrabajo VARCHAR(20) DEFAULT '' NOT NULL,
  TelefonoCelular VARCHAR(20) DEFAULT '' NOT NULL,
  TelefonoOtro VARCHAR(20) DEFAULT '' NOT NULL,
  EMail VARCHAR(50) DEFAULT '' NOT NULL,
  Referencia VARCHAR(20) DEFAULT '' NOT NULL,
  HorarioAbierto INTEGER DEFAULT 0 NOT NULL,
  HorarioEntradaAbierto INTEGER DEFAULT 0 NOT NULL,
  SalidaAutomatica INTEGER DEFAULT 0 NOT NULL,
  SalidaAutomaticaNormal INTEGER DEFAULT 0 NOT NULL,
  MinutosSalidaAutomatica INTEGER DEFAULT 0 NOT NULL,
  Receso INTEGER DEFAULT 0 NOT NULL,
  RecesoHora TIMESTAMP DEFAULT 'NOW' NOT NULL,
  RecesoDuracion INTEGER DEFAULT 15 NOT NULL,
  ControlDeAsistencia INTEGER DEFAULT 0 NOT NULL,
  AutorizaTickets INTEGER DEFAULT 0 NOT NULL,
  EmiteTickets INTEGER DEFAULT 0 NOT NULL,
  Quinquenios INTEGER DEFAULT 0 NOT NULL,
  ValorQuinquenio DECIMAL(12,4) DEFAULT 0 NOT NULL,
  Retardos INTEGER DEFAULT 0 NOT NULL,
  FechaIniPeriodo DATE DEFAULT 'NOW' NOT NULL,
  FechaFinPeriodo DATE DEFAULT 'NOW' NOT NULL,
  FechaRetardo DATE DEFAULT 'NOW' NOT NULL,
  TiempoExtraAntes INTEGER DEFAULT 0 NOT NULL,
  TiempoExtraDespues INTEGER DEFAULT 1 NOT NULL,
  TiempoExtraEnCualquierDia INTEGER DEFAULT 1 NOT NULL,
  TiempoExtraAutomatico INTEGER DEFAULT 1 NOT NULL,
  TiempoExtraDiscontinuo INTEGER DEFAULT 0 NOT NULL,
  HorarioGeneralComida INTEGER DEFAULT 0 NOT NULL,
  MinutosGeneralComida INTEGER DEFAULT 0 NOT NULL,
  LimiteParaChecar INTEGER DEFAULT 60 NOT NULL,
  EntradaComida TIME DEFAULT 'NOW' NOT NULL,
  SalidaComida TIME DEFAULT 'NOW' NOT NULL,
  FechaCalendario TIMESTAMP DEFAULT 'NOW' NOT NULL,
  NumDia SMALLINT DEFAULT 0 NOT NULL,
  Semana SMALLINT DEFAULT 0 NOT NULL,
  DescontarComida SMALLINT DEFAULT 1 NOT NULL,
  ClaveProyecto INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleadoSupervisor INTEGER DEFAULT 0 NOT NULL,
  Supervisor SMALLINT DEFAULT 0 NOT NULL,
  PrimeraUltima SMALLINT DEFAULT 0 NOT NULL,
  FotoEmpleado BLOB,
  PRIMARY KEY (ClaveEmpleado)
);
CREATE ASC INDEX ID_Referencia ON Empleados (Referencia);
CREATE ASC INDEX ID_Nombre ON Empleados (Nombre);
CREATE ASC INDEX ID_ApellidoPaterno ON Empleados (ApellidoPaterno);
-- Callers of the engine count the employees changed since an instant.
CREATE ASC INDEX ID_FechaUltimaModificacion ON Empleados (FechaUltimaModificacion);

CREATE TABLE Empresa (
  ClaveEmpresa INTEGER DEFAULT 0 NOT NULL,
  FechaAlta TIMESTAMP DEFAULT 'NOW' NOT NULL,
  UserNameAlta VARCHAR(20) DEFAULT '' NOT NULL,
  FechaUltimaModificacion TIMESTAMP DEFAULT 'NOW' NOT NULL,
  UserNameUltimaModificacion VARCHAR(20) DEFAULT '' NOT NULL,
  FechaInicioOperaciones TIMESTAMP DEFAULT 'NOW' NOT NULL,
  RFC VARCHAR(20) DEFAULT '' NOT NULL,
  CURP VARCHAR(20) DEFAULT '' NOT NULL,
  RazonSocial VARCHAR(100) DEFAULT '' NOT NULL,
  Calle VARCHAR(100) DEFAULT '' NOT NULL,
  NumeroExterior VARCHAR(20) DEFAULT '' NOT NULL,
  NumeroInterior VARCHAR(20) DEFAULT '' NOT NULL,
  Colonia VARCHAR(100) DEFAULT '' NOT NULL,
  CP VARCHAR(10) DEFAULT '' NOT NULL,
  Localidad VARCHAR(100) DEFAULT '' NOT NULL,
  Municipio VARCHAR(100) DEFAULT '' NOT NULL,
  Entidad VARCHAR(100) DEFAULT '' NOT NULL,
  Ciudad VARCHAR(100) DEFAULT '' NOT NULL,
  ClaveEstado INTEGER DEFAULT 0 NOT NULL,
  ClavePais INTEGER DEFAULT 0 NOT NULL,
  Lada VARCHAR(3) DEFAULT '' NOT NULL,
  Telefono1 VARCHAR(30) DEFAULT '' NOT NULL,
  Telefono2 VARCHAR(20) DEFAULT '' NOT NULL,
  Telefono3 VARCHAR(20) DEFAULT '' NOT NULL,
  Telefono4 VARCHAR(20) DEFAULT '' NOT NULL,
  Fax VARCHAR(20) DEFAULT '' NOT NULL,
  EMail VARCHAR(50) DEFAULT '' NOT NULL,
  ToleranciaEntrada INTEGER DEFAULT 0 NOT NULL,
  ToleranciaSalida INTEGER DEFAULT 0 NOT NULL,
  ToleranciaEntradaComida INTEGER DEFAULT 0 NOT NULL,
  ToleranciaSalidaComida INTEGER DEFAULT 0 NOT NULL,
  TipoRelojChecador INTEGER DEFAULT 0 NOT NULL,
  TipoEngine INTEGER DEFAULT 0 NOT NULL,
  TipoNomina INTEGER DEFAULT 3 NOT NULL,
  NivelSeguridad INTEGER DEFAULT 0 NOT NULL,
  ControlDeRetardos INTEGER DEFAULT 1 NOT NULL,
  MinutosRetardo INTEGER DEFAULT 10 NOT NULL,
  MinutosHorarioAbierto INTEGER DEFAULT 10 NOT NULL,
  Retardos INTEGER DEFAULT 3 NOT NULL,
  PeriodoRetardos INTEGER DEFAULT 15 NOT NULL,
  EntradaComida TIME DEFAULT 'NOW' NOT NULL,
  SalidaComida TIME DEFAULT 'NOW' NOT NULL,
  ValorTicketComida DECIMAL(12,4) DEFAULT 0 NOT NULL,
  EntradaSalidaManual SMALLINT DEFAULT 0 NOT NULL,
  EstanciaMinima INTEGER DEFAULT 5 NOT NULL,
  Bitacora SMALLINT DEFAULT 0 NOT NULL,
  SDKNitgen SMALLINT DEFAULT 0 NOT NULL,
  Version VARCHAR(6) DEFAULT '' NOT NULL
);

CREATE TABLE Estados (
  ClaveEstado SMALLINT NOT NULL,
  Estado VARCHAR(20),
  EstadoAbreviado VARCHAR(10),
  PRIMARY KEY (ClaveEstado)
);
INSERT INTO Estados VALUES (1, 'AGUASCALIENTES', 'AGS.');
INSERT INTO Estados VALUES (2, 'BAJA CALIFORNIA', 'BCN');
INSERT INTO Estados VALUES (3, 'BAJA CALIFORNIA SUR', 'BCS');
INSERT INTO Estados VALUES (4, 'CAMPECHE', 'CAMPECHE');
INSERT INTO Estados VALUES (5, 'CHIAPAS', 'CHIAPAS');
INSERT INTO Estados VALUES (6, 'CHIHUAHUA', 'CHIHUAHUA');
INSERT INTO Estados VALUES (7, 'COAHUILA', 'COAHUILA');
INSERT INTO Estados VALUES (8, 'COLIMA', 'COLIMA');
INSERT INTO Estados VALUES (9, 'DISTRITO FEDERAL', 'D.F.');
INSERT INTO Estados VALUES (10, 'DURANGO', 'DURANGO');
INSERT INTO Estados VALUES (11, 'EDO. DE MEXICO', 'EDO.DE MEX');
INSERT INTO Estados VALUES (12, 'GUANAJUATO', 'GUANAJUATO');
INSERT INTO Estados VALUES (13, 'GURERRERO', 'GUERRERO');
INSERT INTO Estados VALUES (14, 'HIDALGO', 'HIDALGO');
INSERT INTO Estados VALUES (15, 'JALISCO', 'JALISCO');
INSERT INTO Estados VALUES (16, 'MICHOACAN', 'MICHOACAN');
INSERT INTO Estados VALUES (17, 'MORELOS', 'MORELOS');
INSERT INTO Estados VALUES (18, 'NAYARIT', 'NAYARIT');
INSERT INTO Estados VALUES (19, 'NUEVO LEON', 'NVO. LEON');
INSERT INTO Estados VALUES (20, 'OAXACA', 'OAXACA');
INSERT INTO Estados VALUES (21, 'PUEBLA', 'PUEBLA');
INSERT INTO Estados VALUES (22, 'QUERETARO', 'QUERETARO');
INSERT INTO Estados VALUES (23, 'QUINTANA ROO', 'QUINT.ROO');
INSERT INTO Estados VALUES (24, 'SAN LUIS POTOSI', 'S.L.P.');
INSERT INTO Estados VALUES (25, 'SINALOA', 'SINALOA');
INSERT INTO Estados VALUES (26, 'SONORA', 'SONORA');
INSERT INTO Estados VALUES (27, 'TABASCO', 'TABASCO');
INSERT INTO Estados VALUES (28, 'TAMAULIPAS', 'TAMAULIPAS');
INSERT INTO Estados VALUES (29, 'TLAXCALA', 'TLAX.');
INSERT INTO Estados VALUES (30, 'VERACRUZ', 'VERACRUZ');
INSERT INTO Estados VALUES (31, 'YUCATAN', 'YUCATAN');
INSERT INTO Estados VALUES (32, 'ZACATECAS', 'ZACATECAS');

CREATE TABLE Festivos (
  Fecha DATE DEFAULT 'NOW' NOT NULL,
  DescripcionFestivo VARCHAR(100),
  Oficial CHAR(1) DEFAULT 'N' NOT NULL
);
CREATE ASC INDEX ID_Fecha ON Festivos (Fecha);

CREATE TABLE Mensajes (
  NumMensaje SMALLINT NOT NULL,
  FechaINI DATE DEFAULT 'NOW' NOT NULL,
  FechaFIN DATE DEFAULT 'NOW' NOT NULL,
  TextoMensaje VARCHAR(100),
  Ambito SMALLINT NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  ClaveDepartamento SMALLINT DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumMensaje)
);

CREATE TABLE Puestos (
  ClavePuesto SMALLINT NOT NULL,
  DescripcionPuesto VARCHAR(100),
  DescripcionPuestoCorta VARCHAR(20),
  SalarioDiario DECIMAL(12,4) DEFAULT 0 NOT NULL,
  PRIMARY KEY (ClavePuesto)
);

CREATE TABLE Usuarios (
  Login VARCHAR(20) NOT NULL,
  Nombre VARCHAR(30),
  ApellidoPaterno VARCHAR(20),
  ApellidoMaterno VARCHAR(20),
  Nivel SMALLINT NOT NULL,
  Accesos VARCHAR(80) DEFAULT '' NOT NULL,
  FechaAlta TIMESTAMP DEFAULT 'NOW' NOT NULL,
  FechaUltimoAcceso TIMESTAMP DEFAULT 'NOW' NOT NULL,
  ClaveDepartamento SMALLINT DEFAULT 0 NOT NULL,
  ClaveProyecto INTEGER DEFAULT 0 NOT NULL,
  PRIMARY KEY (Login)
);

CREATE TABLE Monitores (
  IP VARCHAR(20) NOT NULL,
  FechaActivacion TIMESTAMP DEFAULT 'NOW' NOT NULL
);

CREATE TABLE Diccionario (
  Tabla VARCHAR(60),
  Campo VARCHAR(60),
  Titulo VARCHAR(80),
  Descripcion VARCHAR(100),
  Alineacion VARCHAR(1)
);
CREATE ASC INDEX ID_Diccionario ON Diccionario (Tabla, Campo);

CREATE TABLE Tickets (
  NumTicket INTEGER NOT NULL,
  Status SMALLINT DEFAULT 0 NOT NULL,
  ClaveTipoTicket SMALLINT NOT NULL,
  Autorizo INTEGER DEFAULT 0 NOT NULL,
  ClaveEmpleado INTEGER DEFAULT 0 NOT NULL,
  FechaEmisionTicket TIMESTAMP DEFAULT 'NOW' NOT NULL
);

CREATE TABLE TipoTicket (
  ClaveTipoTicket SMALLINT NOT NULL,
  DescripcionTipoTicket VARCHAR(100)
);

CREATE TABLE Bitacora (
  NumBitacora INTEGER DEFAULT 0 NOT NULL,
  UserName VARCHAR(20) DEFAULT '' NOT NULL,
  Fecha TIMESTAMP DEFAULT 'NOW' NOT NULL,
  Referencia VARCHAR(80) DEFAULT '' NOT NULL,
  Opcion SMALLINT NOT NULL,
  SubOpcion SMALLINT DEFAULT 0 NOT NULL,
  PRIMARY KEY (NumBitacora)
);
CREATE GENERATOR NumBitacora;

-- One row per work that runs once at a time over the whole database (the
-- regeneration of future days): a run holds its row in its transaction, and a
-- second workstation that cannot take it is refused.
CREATE TABLE Bloqueos (
  Clave VARCHAR(30) NOT NULL,
  Equipo VARCHAR(60) DEFAULT '' NOT NULL,
  Fecha TIMESTAMP,
  PRIMARY KEY (Clave)
);
INSERT INTO Bloqueos (Clave) VALUES ('Regeneracion');

INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'NumAsistencia', 'Núm. asistencia', 'Consecutivo de la tabla de asistencia', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'ClaveEmpleado', 'Clave empleado', 'Clave empleado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'NumDia', 'Núm. día', 'Número de día de la semana', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'DifDias', 'ID día', 'Número de día en el calendario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'ClaveIncidencia', 'Clave incidencia', 'Clave incidencia', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'StatusAsistencia', 'Status', 'Status de asistencia, 0=Normal, 1=Falta', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'TipoDia', 'Tipo día', 'TipoDia', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'Entrada', 'Entrada', 'Fecha y hora de entrada', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'Salida', 'Salida', 'Fecha y hora de salida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'EntradaComida', 'Entrada comida', 'Fecha y hora para entrar a comer', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'SalidaComida', 'Salida comida', 'Fecha y hora para salir de comer', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RegistroEntrada', 'Checada entrada', 'Fecha y hora en que se registro la entrada', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RegistroSalida', 'Checada salida', 'Fecha y hora en que se registro la salida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RegistroEntradaComida', 'Checada entrar a comer', 'Registro al entrar a comer', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RegistroSalidaComida', 'Checada al salir de comer', 'Registro al salir de comer', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RetardoEntrada', 'Retardo entrada', 'Retardo entrada', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RetardoSalida', 'Retardo salida', 'Retardo salida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RetardoEntradaComida', 'Retardo al entrar a comer', 'Retardo al entrar a comer', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'RetardoSalidaComida', 'Retardo al salir de comer', 'Retardo al salir de comer', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosPorTrabajar', 'Minutos por trabajar', 'Minutos por trabajar', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosTrabajados', 'Minutos trabajados', 'Minutos trabajados', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosParaComida', 'Minutos para comida', 'Minutos para comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosDeComida', 'Minutos de comida', 'Minutos de comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosTrabajadosSinComida', 'Minutos Trabajados sin comida', 'Minutos Trabajados sin comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosEntreChecadas', 'Minutos Entre Checadas', 'Minutos Entre Checadas', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosSalirTemprano', 'Minutos Salir Temprano', 'Minutos Salir Temprano', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'StatusEntrada', 'Status entrada', 'Status entrada, N=No checo, S=Si checo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'StatusSalida', 'Status salida', 'Status salida, N=No checo, S=Si checo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'StatusEntradaComida', 'Status al entrar a comer', 'Status al entrar a comer, N=No checo, S=Si checo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'StatusSalidaComida', 'Status al salir de comer', 'Status al salir de comer, N=No checo, S=Si checo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'EntradaTolerancia', 'Tolerancia al entrar', 'Tolerancia después de entrar', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'SalidaTolerancia', 'Tolerancia al salir', 'Tolerancia antes de salir', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'EntradaComidaTolerancia', 'Tolerancia al entrar a comer', 'Tolerancia al entrar a comer', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'SalidaComidaTolerancia', 'Tolerancia al salir a comer', 'Tolerancia al salir a comer', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'TiempoExtra', 'Tiempo extra no autorizado', 'Tiempo extra no autorizado', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'TiempoExtraAutorizado', 'Tiempo extra autorizado', 'Tiempo extra autorizado', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'MinutosExtra', 'Minutos Extra', 'Minutos Extra', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'OrigenEntrada', 'Origen entrada', 'Origen entrada, 0=Reloj, 1=Manual', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'OrigenSalida', 'Origen salida', 'Origen salida, 0=Reloj, 1=Manual', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'OrigenEntradaComida', 'Origen entrada a comer', 'Origen entrada a comer, 0=Reloj, 1=Manual', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'OrigenSalidaComida', 'Origen salida de comer', 'Origen salida de comer, 0=Reloj, 1=Manual', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'HorasTrabajadas', 'Laboró', 'Horas trabajadas', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'HorasDeComida', 'H. de Comida', 'Horas de comida', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Asistencia', 'HorasExtra', 'Horas extra', 'Horas extra', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Incidencias', 'FechaIncidencia', 'Fecha Incidencia', 'FechaIncidencia', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Incidencias', 'LoginAplico', 'Aplico', 'Login Aplico', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'ClaveIncidencia', 'Clave incidencia', 'Clave incidencia', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'DescripcionIncidencia', 'Descripción incidencia', 'Descripción incidencia', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'DescripcionCorta', 'Descripción corta', 'Descripción corta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'Fecha', 'Fecha', 'Fecha', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AfectarDia', 'Afectar día', 'Afectar día, 1=Si afecta al día, 0=No afecta al día', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'Sancion', 'Sanción', 'Sanción', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'EntrarTarde', 'Permiso par entrar tarde', 'Permiso par entrar tarde', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'SalirTemprano', 'Permiso para salir temprano', 'Permiso para salir temprano', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'ConGoceDeSueldo', 'Con goce de sueldo', 'Con goce de sueldo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'MaxAnual', 'Máximo de días al año', 'Máximo de días al año', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'MaxMensual', 'Máximo de días al mes', 'Máximo de días al mes', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'MaxQuincenal', 'Máximo de días en la quincena', 'Máximo de en la quincena', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'MaxSemanal', 'Máximo de días a la semana', 'Máximo de días a la semana', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'MaxConsecutivos', 'Máximo de días consecutivos', 'Máximo de días consecutivos', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'SQLRegla1', 'Regla 1 (Script SQL)', 'Regla 1 (Script SQL)', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'SQLRegla2', 'Regla 2 (Script SQL)', 'Regla 2 (Script SQL)', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'SQLRegla3', 'Regla 3 (Script SQL)', 'Regla 3 (Script SQL)', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'SQLRegla4', 'Regla 4 (Script SQL)', 'Regla 4 (Script SQL)', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'SQLRegla5', 'Regla 5 (Script SQL)', 'Regla 5 (Script SQL)', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AplicaLunes', '¿Se aplica en lunes?', '0=No, 1=Si', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AplicaMartes', '¿Se aplica en martes?', '0=No, 1=Si', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AplicaMiercoles', '¿Se aplica en miercoles?', '0=No, 1=Si', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AplicaJueves', '¿Se aplica en jueves?', '0=No, 1=Si', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AplicaViernes', '¿Se aplica en viernes?', '0=No, 1=Si', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AplicaSabado', '¿Se aplica en sabado?', '0=No, 1=Si', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CatalogoIncidencias', 'AplicaDomingo', '¿Se aplica en domingo?', '0=No, 1=Si', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('TipoDia', 'TipoDia', 'Clave tipo día', 'Clave tipo día', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('TipoDia', 'DescripcionTipoDia', 'Descripción tipo día', 'Descripción tipo día', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Reportes', 'ClaveReporte', 'Clave Reporte', 'Clave Reporte', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Reportes', 'Reporte', 'Reporte', 'Reporte en blob', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Checadas', 'NumChecada', 'Núm. de Checada', 'Número de Checada', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Checadas', 'ClaveEmpleado', 'Clave empleado', 'Clave empleado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Checadas', 'Fecha', 'Fecha', 'Fecha y hora del evento', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Checadas', 'TipoChecada', 'Tipo checada', 'Tipo checada', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Checadas', 'Origen', 'Origen', 'Origen', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('TipoChecada', 'TipoChecada', 'Tipo checada', 'Tipo checada', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('TipoChecada', 'DescripcionTipoChecada', 'Descripción tipo checada', 'Descripción tipo checada', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioMaestro', 'ClaveCalendario', 'Clave calendario', 'Clave calendario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioMaestro', 'ClaveEmpleado', 'Clave empleado', 'Clave empleado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioMaestro', 'DescripcionCalendario', 'Descripción calendario', 'Descripción calendario', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioMaestro', 'Fecha', 'Fecha', 'Fecha', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'ClaveCalendario', 'Clave calendario', 'Clave calendario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'NumDia', 'Número de día', 'Número de día', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'NumDiaComida', 'Número de día comida', 'Número de día comida', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'DifDias', 'Número de día en el calendario', 'Número de día en el calendario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'Tipo', 'Tipo', 'Tipo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'Semana', 'Semana', 'Semana', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'Fecha', 'Fecha', 'Fecha', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'Entrada', 'Entrada', 'Entrada', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'Salida', 'Salida', 'Salida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'EntradaComida', 'Entrada comida', 'Entrada comida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'SalidaComida', 'Salida comida', 'Salida comida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'EntradaTolerancia', 'Entrada tolerancia', 'Entrada tolerancia', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'SalidaTolerancia', 'Salida tolerancia', 'Salida tolerancia', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'EntradaComidaTolerancia', 'Entrada comida tolerancia', 'Entrada comida tolerancia', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'SalidaComidaTolerancia', 'Salida comida tolerancia', 'Salida comida tolerancia', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'MinutosPorTrabajar', 'Minutos por trabajar', 'Minutos por trabajar', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CalendarioDetalle', 'MinutosParaComida', 'Minutos para comida', 'Minutos para comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('VacacionesMaestro', 'ClaveVacaciones', 'Clave vacaciones', 'Clave del calendario de vacaciones', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('VacacionesMaestro', 'ClaveEmpleado', 'Clave empleado', 'Clave empleado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('VacacionesMaestro', 'Fecha', 'Fecha', 'Fecha', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('VacacionesMaestro', 'DescripcionVacaciones', 'Descripción vacaciones', 'Descripción vacaciones', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('VacacionesDetalle', 'ClaveVacaciones', 'Clave vacaciones', 'Clave vacaciones', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('VacacionesDetalle', 'Fecha', 'Fecha', 'Fecha', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CentrosDeCosto', 'ClaveCentroDeCosto', 'Clave centro de costo', 'Clave centro de costo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CentrosDeCosto', 'DescripcionCentroDeCosto', 'Descripción centro de costo', 'Descripción centro de costo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('CentrosDeCosto', 'CuentaContable', 'Cuenta contable', 'Cuenta contable', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Proyectos', 'ClaveProyecto', 'Clave Proyecto', 'Clave Proyecto', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Proyectos', 'DescripcionProyecto', 'Descripción Proyecto', 'Descripción Proyecto', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Supervisores', 'ClaveSupervisor', 'Clave Supervisor', 'Clave Supervisor', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Supervisores', 'Nombre', 'Nombre', 'Nombre', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Supervisores', 'NombreCorto', 'Nombre Corto', 'Nombre Corto', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('SupervisorProyecto', 'ClaveSupervisor', 'Clave Supervisor', 'Clave Supervisor', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('SupervisorProyecto', 'ClaveProyecto', 'Clave Proyecto', 'Clave Proyecto', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Sucursales', 'ClaveSucursal', 'Clave sucursal', 'Clave sucursal', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Sucursales', 'DescripcionSucursalCorta', 'Descripción sucursal corta', 'Descripción sucursal corta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Sucursales', 'DescripcionSucursal', 'Descripción sucursal', 'Descripción sucursal', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Departamentos', 'ClaveDepartamento', 'Clave departamento', 'Clave departamento', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Departamentos', 'DescripcionDepartamentoCorta', 'Descripción departamento corta', 'Descripción departamento corta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Departamentos', 'DescripcionDepartamento', 'Descripción departamento', 'Descripción departamento', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Departamentos', 'CuentaContable', 'Cuenta contable', 'Cuenta contable', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Departamentos', 'ClavePadre', 'Clave padre', 'Clave padre', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClaveEmpleado', 'Clave empleado', 'Clave empleado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Status', 'Status Empleado', 'Status, 0=Alta, 1=Baja Temporal, 2=Baja', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TipoNomina', 'Tipo Nómina', 'Tipo Nómina', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TipoContrato', 'Contrato', 'Contrato, 0 = Base o Permanente, 1 = Temporal o Eventual, 2 = Honorarios, 3 = Otro', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TipoRelacion', 'Relación', 'Relación, 0 = Sindicalizado , 1 = Confianza, 2 = Externo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaAlta', 'Fecha de alta', 'Fecha de alta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'UserNameAlta', 'Usuario alta', 'Usuario que dio de alta al empleado', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaUltimaModificacion', 'Fecha de última modificación', 'Fecha de última modificación', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'UserNameUltimaModificacion', 'Usuario que modificó por última vez', 'Usuario que modificó por última vez', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaDeContratacion', 'Fecha de Contratación', 'Fecha de Contratación', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaDeNacimiento', 'Fecha de Nacimiento', 'Fecha de Nacimiento', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaDeInicioDeLabores', 'Fecha de inicio de labores', 'Fecha de inicio de labores', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaDeFinDeLabores', 'Fecha Baja', 'Fecha Baja', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClaveDepartamento', 'Clave departamento', 'Clave departamento', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClavePuesto', 'Clave puesto', 'Clave puesto', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClaveCentroDeCosto', 'Clave centro de costo', 'Clave centro de costo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClaveSucursal', 'Clave sucursal', 'Clave sucursal', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClaveCalendario', 'Clave calendario', 'Clave calendario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClaveVacaciones', 'Clave vacaciones', 'Clave vacaciones', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'RFC', 'RFC', 'RFC', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'CURP', 'CURP', 'CURP', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TallaPantalon', 'Talla Pantalón', 'Talla Pantalón', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TallaCamisa', 'Talla Camisa', 'Talla Camisa', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TallaZapatos', 'Talla Zapatos', 'Talla Zapatos', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'SeguroSocial', 'Número de seguro social', 'Número de seguro social', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'SalarioPorMinuto', 'Salario por minuto', 'Salario por minuto', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Nombre', 'Nombre', 'Nombre', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ApellidoPaterno', 'Apellido paterno', 'Apellido paterno', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ApellidoMaterno', 'Apellido materno', 'Apellido materno', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Sexo', 'Sexo', 'Sexo', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Calle', 'Calle', 'Calle', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'NumeroExterior', 'Número exterior', 'Número exterior', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'NumeroInterior', 'Número interior', 'Número interior', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Colonia', 'Colonia', 'Colonia', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'CP', 'CP', 'CP', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Localidad', 'Localidad', 'Localidad', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Municipio', 'Municipio', 'Municipio', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Entidad', 'Entidad', 'Entidad', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Ciudad', 'Ciudad', 'Ciudad', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'ClaveEstado', 'Clave estado', 'Clave estado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TelefonoCasa', 'Teléfono casa', 'Teléfono casa', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TelefonoTrabajo', 'Teléfono trabajo', 'Teléfono trabajo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TelefonoCelular', 'Teléfono celular', 'Teléfono celular', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TelefonoOtro', 'Teléfono otro', 'Teléfono otro', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'EMail', 'EMail', 'EMail', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FotoEmpleado', 'Foto empleado', 'Foto empleado', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Referencia', 'Referencia', 'Referencia', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'HorarioAbierto', 'Horario abierto', 'Horario abierto', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'HorarioEntradaAbierto', 'Horario entrada abierto', 'Horario entrada abierto', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'SalidaAutomatica', 'Salida Automática con Horario Abierto', 'Salida Automática con Horario Abierto', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'SalidaAutomaticaNormal', 'Salida Automática con Horario', 'Salida Automática con Horario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'MinutosSalidaAutomatica', 'Minutos Salida Automática con Horario', 'Minutos Salida Automática con Horario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Receso', 'Receso', 'Receso', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'RecesoHora', 'Hora del Receso', 'Hora del Receso', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'RecesoDuracion', 'Duración del Receso', 'Duración del Receso', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'Retardos', 'Retardos', 'Retardos', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaIniPeriodo', 'Inicio de período', 'Inicio de período', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaFinPeriodo', 'Final de período', 'Final de período', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaRetardo', 'Fecha Retardo', 'Fecha Retardo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TiempoExtraAntes', 'Tiempo extra antes', 'Tiempo extra antes', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TiempoExtraDespues', 'Tiempo extra después', 'Tiempo extra después', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TiempoExtraAutomatico', 'Tiempo extra automático', 'Se autoriza tiempo extra automáticamente', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TiempoExtraDiscontinuo', 'Tiempo extra discontinuo', 'Tiempo extra fuera del horario', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'TiempoExtraEnCualquierDia', 'Tiempo extra en cualquier día', 'Se autoriza tiempo extra en días de descanso, festivos y vacaciones', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'HorarioGeneralComida', 'Horario general de comida', 'Horario general de comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'MinutosGeneralComida', 'Minutos general comida', 'Minutos después de entrar en Horario general de comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'LimiteParaChecar', 'Limite para checar', 'Minutos después de la entrada en que se podrá checar', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'EntradaComida', 'Entrada comida', 'Entrada comida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'SalidaComida', 'Salida comida', 'Salida comida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empleados', 'FechaIniCalendario', 'Inicio calendario', 'Inicio calendario', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ClaveEmpresa', 'Clave Empresa', 'Clave Empresa', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'FechaAlta', 'Fecha de alta', 'Fecha de alta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'FechaUltimaModificacion', 'Última modificación', 'Última de modificación', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'FechaInicioOperaciones', 'Inicio de Operaciones', 'Inicio de Operaciones', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'RFC', 'RFC', 'RFC', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'CURP', 'CURP', 'CURP', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'RazonSocial', 'Razón social', 'Razón social', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Calle', 'Calle', 'Calle', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'NumeroExterior', 'Número exterior', 'Número exterior', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'NumeroInterior', 'Número Interior', 'Número Interior', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Colonia', 'Colonia', 'Colonia', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'CP', 'CP', 'CP', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Localidad', 'Localidad', 'Localidad', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Municipio', 'Municipio', 'Municipio', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Entidad', 'Entidad', 'Entidad', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Ciudad', 'Ciudad', 'Ciudad', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ClaveEstado', 'Clave estado', 'Clave estado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ClavePais', 'Clave país', 'Clave país', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Lada', 'Lada', 'Lada', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Telefono1', 'Teléfono 1', 'Teléfono 1', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Telefono2', 'Teléfono 2', 'Teléfono 2', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Telefono3', 'Teléfono 3', 'Teléfono 3', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Telefono4', 'Teléfono 4', 'Teléfono 4', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Fax', 'Fax', 'Fax', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'EMail', 'EMail', 'EMail', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ToleranciaEntrada', 'Tolerancia entrada', 'Tiempo en que se puede checar antes de su hora de entrar', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ToleranciaSalida', 'Tolerancia salida', 'Tiempo en que se puede checar después de su hora de salir', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ToleranciaEntradaComida', 'Tolerancia entrada comida', 'Tolerancia entrada comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ToleranciaSalidaComida', 'Tolerancia salida comida', 'Tolerancia salida comida', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'TipoRelojChecador', 'Tipo reloj checador', 'Tipo reloj checador', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'TipoEngine', 'Tipo Engine', 'Tipo Engine', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'NivelSeguridad', 'Nivel de seguridad', 'Nivel de seguridad', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'ControlDeRetardos', 'Control de retardos', 'Control de retardos', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'MinutosRetardo', 'Minutos de retardo', 'Minutos de retardo', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'Retardos', 'Número de retardos', 'Número de retardos', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'PeriodoRetardos', 'Período de retardos', 'Período de retardos', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'EntradaComida', 'Entrada comida', 'Entrada comida en horario general de comida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'SalidaComida', 'Salida comida', 'Salida comida en horario general de comida', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Empresa', 'DescontarComida', 'Descontar comida', 'Descontar comida', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Estados', 'ClaveEstado', 'Clave estado', 'Clave estado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Estados', 'Estado', 'Estado', 'Estado', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Estados', 'EstadoAbreviado', 'Estado', 'Estado abreviado', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Festivos', 'Fecha', 'Fecha', 'Fecha', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Festivos', 'DescripcionFestivo', 'Descripción del día festivo', 'Descripción del día festivo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Festivos', 'Oficial', 'Oficial', 'Si el dia festivo es Oficial', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Mensajes', 'NumMensaje', 'Mensaje número', 'Mensaje número', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Mensajes', 'FechaINI', 'Fecha inicial', 'Fecha inicial del mensaje', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Mensajes', 'FechaFIN', 'Fecha final', 'Fecha final del mensaje', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Mensajes', 'TextoMensaje', 'Texto del mensaje', 'Texto del mensaje', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Mensajes', 'Ambito', 'Ambito', 'Ambito del mensaje', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Mensajes', 'ClaveEmpleado', 'Clave empleado', 'Clave empleado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Mensajes', 'ClaveDepartamento', 'Clave departamento', 'Clave departamento', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Puestos', 'ClavePuesto', 'Clave puesto', 'Clave puesto', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Puestos', 'DescripcionPuestoCorta', 'Descripción puesto corta', 'Descripción puesto corta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Puestos', 'DescripcionPuesto', 'Descripción puesto', 'Descripción puesto', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Puestos', 'SalarioDiario', 'Salario diario', 'Salario diario', 'D');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'Login', 'Nombre del usuario', 'Nombre del usuario', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'Nivel', 'Nivel', 'Nivel', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'Accesos', 'Accesos', 'Derechos de acceso al sistema', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'Nombre', 'Nombre', 'Nombre', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'ApellidoPaterno', 'Apellido paterno', 'Apellido paterno', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'ApellidoMaterno', 'Apellido materno', 'Apellido materno', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'FechaAlta', 'Fecha de alta', 'Fecha de alta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Usuarios', 'FechaUltimoAcceso', 'Fecha de último acceso', 'Fecha de último acceso', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Diccionario', 'Tabla', 'Tabla', 'Tabla', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Diccionario', 'Campo', 'Campo', 'Campo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Diccionario', 'Titulo', 'Titulo', 'Título del Campo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Diccionario', 'Descripcion', 'Descripción', 'Descripción del campo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Diccionario', 'Alineacion', 'Alineación', 'Alineación C=Centrado, I=Izquierda, D=Derecha', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Diccionario', 'Ancho', 'Ancho', 'Ancho del campo', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Consultas', 'ClaveConsulta', 'Clave consulta', 'Clave consulta', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Consultas', 'DescripcionConsulta', 'Descripción de la consulta', 'Descripción de la consulta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Consultas', 'UserName', 'Usuario que definió la consulta', 'Usuario que definió la consulta', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Consultas', 'Fecha', 'Fecha en que se definió', 'Fecha en que se definió', 'F');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Consultas', 'SQL', 'Comando o sentencia SQL', 'Comando o sentencia SQL', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Tickets', 'NumTicket', 'No. de Ticket', 'No. de Ticket', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Tickets', 'ClaveTipoTicket', 'Clave Tipo Ticket', 'Clave Tipo Ticket', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Tickets', 'ClaveEmpleado', 'Clave empleado', 'Clave empleado', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Tickets', 'FechaEmisionTicket', 'Fecha Emisión Ticket', 'Fecha Emisión Ticket', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('TipoTicket', 'ClaveTipoTicket', 'Clave Tipo Ticket', 'Clave Tipo Ticket', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('TipoTicket', 'DescripcionTipoTicket', 'Descripción Tipo Ticket', 'Descripción Tipo Ticket', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Bitacora', 'NumBitacora', 'Num. Bitácora', 'Num. Bitácora', 'C');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Bitacora', 'UserName', 'Usuario', 'Usuario', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Bitacora', 'Fecha', 'Fecha', 'Fecha', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Bitacora', 'Referencia', 'Referencia', 'Referencia', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Bitacora', 'Opcion', 'Opción', 'Opción', 'I');
INSERT INTO Diccionario (Tabla, Campo, Titulo, Descripcion, Alineacion) VALUES ('Bitacora', 'SubOpcion', 'SubOpción', 'SubOpción', 'I');

CREATE ROLE Administrador;
CREATE ROLE Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON ChecadasComedor TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Checadas TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Asistencia TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON CalendarioMaestro TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON CalendarioDetalle TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON VacacionesMaestro TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON VacacionesDetalle TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON CentrosDeCosto TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Proyectos TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Supervisores TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON SupervisorProyecto TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Recesos TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Sucursales TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Departamentos TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Empleados TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Empresa TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Estados TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Puestos TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Usuarios TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Mensajes TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Festivos TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON TipoChecada TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON CatalogoIncidencias TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Diccionario TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Consultas TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Reportes TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Incidencias TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Comentarios TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Monitores TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Tickets TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON TipoTicket TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON CambiosDeHorario TO Administrador;
GRANT SELECT ON TipoDia TO Administrador;
GRANT SELECT, INSERT ON Bitacora TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON Bloqueos TO Administrador;
GRANT SELECT, INSERT, UPDATE, DELETE ON ChecadasComedor TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Checadas TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Asistencia TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON CalendarioMaestro TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON CalendarioDetalle TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON VacacionesMaestro TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON VacacionesDetalle TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON CentrosDeCosto TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Proyectos TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Supervisores TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON SupervisorProyecto TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Recesos TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Sucursales TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Departamentos TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Empleados TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Empresa TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Estados TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Puestos TO Normal;
GRANT SELECT ON Usuarios TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Mensajes TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Festivos TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON TipoChecada TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON CatalogoIncidencias TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Diccionario TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Consultas TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Reportes TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Incidencias TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Comentarios TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Monitores TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Tickets TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON TipoTicket TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON CambiosDeHorario TO Normal;
GRANT SELECT ON TipoDia TO Normal;
GRANT SELECT, INSERT ON Bitacora TO Normal;
GRANT SELECT, INSERT, UPDATE, DELETE ON Bloqueos TO Normal;
GRANT SELECT, INSERT ON TSLlaves TO Administrador;

-- The role of the reads users write (custom queries, incidence rules): SELECT
-- on every table but those that keep other users' secrets (TSCuentas,
-- TSTerminales, TSUsuarios) and the database's keys (TSLlaves), nothing else.
CREATE ROLE Lectura;
GRANT SELECT ON TSChecadas TO Lectura;
GRANT SELECT ON Bloqueos TO Lectura;
GRANT SELECT ON TSMensajesAdmin TO Lectura;
GRANT SELECT ON TSInformes TO Lectura;
GRANT SELECT ON TSGrupos TO Lectura;
GRANT SELECT ON TSProcesos TO Lectura;
GRANT SELECT ON TSProgramaDia TO Lectura;
GRANT SELECT ON TSProgramas TO Lectura;
GRANT SELECT ON TSProgramaTerminal TO Lectura;
GRANT SELECT ON TSRoles TO Lectura;
GRANT SELECT ON TSTipoChecada TO Lectura;
GRANT SELECT ON TSTipoProceso TO Lectura;
GRANT SELECT ON TSTipoVerificacion TO Lectura;
GRANT SELECT ON TSZonasHorarias TO Lectura;
GRANT SELECT ON TSSMS TO Lectura;
GRANT SELECT ON TSLogs TO Lectura;
GRANT SELECT ON RegFotoHuella TO Lectura;
GRANT SELECT ON Asistencia TO Lectura;
GRANT SELECT ON TipoDia TO Lectura;
GRANT SELECT ON CambiosDeHorario TO Lectura;
GRANT SELECT ON Reportes TO Lectura;
GRANT SELECT ON Checadas TO Lectura;
GRANT SELECT ON Incidencias TO Lectura;
GRANT SELECT ON Comentarios TO Lectura;
GRANT SELECT ON BitacoraIncidencias TO Lectura;
GRANT SELECT ON CatalogoIncidencias TO Lectura;
GRANT SELECT ON ChecadasComedor TO Lectura;
GRANT SELECT ON ChecadasComedor2 TO Lectura;
GRANT SELECT ON TipoChecada TO Lectura;
GRANT SELECT ON CalendarioMaestro TO Lectura;
GRANT SELECT ON CalendarioDetalle TO Lectura;
GRANT SELECT ON VacacionesMaestro TO Lectura;
GRANT SELECT ON VacacionesDetalle TO Lectura;
GRANT SELECT ON CentrosDeCosto TO Lectura;
GRANT SELECT ON Proyectos TO Lectura;
GRANT SELECT ON Supervisores TO Lectura;
GRANT SELECT ON SupervisorProyecto TO Lectura;
GRANT SELECT ON Recesos TO Lectura;
GRANT SELECT ON Consultas TO Lectura;
GRANT SELECT ON Sucursales TO Lectura;
GRANT SELECT ON Departamentos TO Lectura;
GRANT SELECT ON Empleados TO Lectura;
GRANT SELECT ON Empresa TO Lectura;
GRANT SELECT ON Estados TO Lectura;
GRANT SELECT ON Festivos TO Lectura;
GRANT SELECT ON Mensajes TO Lectura;
GRANT SELECT ON Puestos TO Lectura;
GRANT SELECT ON Usuarios TO Lectura;
GRANT SELECT ON Monitores TO Lectura;
GRANT SELECT ON Diccionario TO Lectura;
GRANT SELECT ON Tickets TO Lectura;
GRANT SELECT ON TipoTicket TO Lectura;
GRANT SELECT ON Bitacora TO Lectura;
