#include "RegistrosManual.h"

#include "shared/widgets/GridKit.h"
#include "server/LecturaRegistros.h"
#include "server/ThreadRegistros.h"
#include "ProgramasDB.h"
#include "shared/widgets/Mensajes.h"
#include "zkem/sdk/SesionTerminal.h"
#include "shared/Conflicto.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"

#include <QApplication>
#include <QMutex>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <mutex>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Lectura de Registros Manual");

// Whether the connection still answers (a refused punch may be the server's
// refusal or a connection that is gone).
bool ConexionViva(const QSqlDatabase& db) {
  QSqlQuery q(db);
  return q.exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE")) && q.next();
}

TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Lectura Manual de Registros");
  c.accion = QStringLiteral("btnActualizarDB");
  c.textoAccion = QStringLiteral("Leer registros");
  c.contexto = kContexto;
  c.conjunto = lote::Conjunto::Lectura;
  c.textoInicio = QStringLiteral("Leyendo Registros ...");
  c.textoProgreso = QStringLiteral("Leyendo...");
  return c;
}

}  // namespace

TfrmRregistrosManual* TfrmRregistrosManual::Instancia = nullptr;

TfrmRregistrosManual::TfrmRregistrosManual(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmRregistrosManual"));
  auto* fila = new QHBoxLayout;
  fila->addWidget(new QLabel(QStringLiteral("Registros del")));
  dtFechaINI = new QDateEdit;
  dtFechaINI->setObjectName(QStringLiteral("dtFechaINI"));
  dtFechaINI->setCalendarPopup(true);
  fila->addWidget(dtFechaINI);
  fila->addWidget(new QLabel(QStringLiteral("al")));
  dtFechaFIN = new QDateEdit;
  dtFechaFIN->setObjectName(QStringLiteral("dtFechaFIN"));
  dtFechaFIN->setCalendarPopup(true);
  fila->addWidget(dtFechaFIN);
  fila->addStretch();
  pnlArriba->addLayout(fila);
  cbLeerTodos = new QCheckBox(QStringLiteral("Leer todos los registros almacenados en cada terminal"));
  cbLeerTodos->setObjectName(QStringLiteral("cbLeerTodos"));
  cbLeerTodos->setToolTip(QStringLiteral(
      "No recomendable si la terminal contiene miles de registros ya que la operación puede tardar horas"));
  pnlArriba->addWidget(cbLeerTodos);

  modeloChecadas_ = new QStandardItemModel(this);
  gcChecadas = new GridKit(this);
  gcChecadas->setObjectName(QStringLiteral("gcChecadas"));
  gcChecadas->setModel(modeloChecadas_);
  pnlAbajo->addWidget(gcChecadas, 1);

  // FormCreate: the family's steps plus the two dates.
  const QDateTime ahora = QDateTime::currentDateTime();
  dtFechaFIN->setDate(ahora.date());
  dtFechaINI->setDate(ahora.addSecs(-168 * 3600).date());
  bCancelar = false;
  InitDatos();
}

TfrmRregistrosManual::~TfrmRregistrosManual() {
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

void TfrmRregistrosManual::Linea(int estacion, const QString& ip, const QString& error) {
  Bitacora(kContexto, QString::number(estacion) + QLatin1Char('|') + ip + QStringLiteral("|Error: ") + error);
}

bool TfrmRregistrosManual::AntesDeEjecutar() {
  todos_ = cbLeerTodos->isChecked();
  if (todos_) return true;
  xFechaINI = QDateTime(dtFechaINI->date(), QTime(0, 0, 0, 1));
  xFechaFIN = QDateTime(dtFechaFIN->date(), QTime(23, 59, 59, 999));
  if (xFechaFIN < xFechaINI) {
    mensajes::Error(this, QStringLiteral("Tornix Server"), QStringLiteral("Error en el rango de fechas"));
    return false;
  }
  return true;
}

void TfrmRregistrosManual::PreparaCorrida(PasoLote& p) {
  // The run's number is taken with its day row before any terminal, so that a
  // scheduled run started meanwhile cannot take the same number.
  idProgramaDia_ = InsertProgramaDia(p.db());
}

int TfrmRregistrosManual::MaxIDProgramaDia(const QSqlDatabase& db) {
  const Resultado<int> n =
      LeeEntero(db, QStringLiteral("SELECT COALESCE(MAX(ID_ProgramaDia), 0) + 1 FROM TSProgramaDia"));
  if (n) return *n;
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSProgramaDia|Error: "), n.error());
  return -1;
}

int TfrmRregistrosManual::MaxIDProceso(const QSqlDatabase& db) {
  const Resultado<int> n = LeeEntero(db, QStringLiteral("SELECT COALESCE(MAX(ID_Proceso), 0) + 1 FROM TSProcesos"));
  if (n) return *n;
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSProcesos"), n.error());
  return -1;
}

int TfrmRregistrosManual::InsertProgramaDia(const QSqlDatabase& db) {
  QString error;
  // Another program may take the same number between the read and the insert;
  // the key then refuses the row and the next number is tried.
  for (int intento = 0; intento < 3; ++intento) {
    const int id = MaxIDProgramaDia(db);
    if (id < 1) return -1;
    const Resultado<> r = ejecutaEnTransaccion(
        db,
        QStringLiteral("INSERT INTO TSProgramaDia (ID_ProgramaDia, ID_Programa, TipoProceso, Status, Fecha) "
                       "VALUES (:ID_ProgramaDia, 0, 2, 0, :Fecha)"),
        {id, QDateTime::currentDateTime()});
    if (r) return id;
    error = r.error();
  }
  Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa Día|Error: "), error);
  return -1;
}

bool TfrmRregistrosManual::InsertProgramaTerminal(const QSqlDatabase& db, int estacion, const QDateTime& ahora) {
  const Resultado<> r = ejecutaEnTransaccion(
      db,
      QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion, TipoProceso, Dia, Hora) "
                     "VALUES (0, :Estacion, 2, :Dia, :Hora)"),
      {estacion, ahora.date().dayOfWeek(), ahora.time()});
  if (r) return true;
  Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa|Error: "), r.error());
  return false;
}

int TfrmRregistrosManual::InsertProceso(const QSqlDatabase& db, int idProgramaDia, int estacion, const QString& ip,
                                        const QString& modelo, const QString& serial) {
  server::NuevoProceso p;
  p.IDPrograma = 0;
  p.IDProgramaDia = idProgramaDia;
  p.TipoProceso = 2;
  p.TipoEjecucion = 0;
  p.Intentos = 1;
  p.Status = 0;
  p.Estacion = estacion;
  p.IP = ip;
  p.Modelo = modelo;
  p.Serial = serial;
  QMutexLocker candado(&server::CandadoProcesos());
  return server::InsertProceso(db, p, [](server::FallaProceso f, const QString& error) {
    if (f == server::FallaProceso::Lectura)
      Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSProcesos"), error);
    else
      Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa|Error: "), error);
  });
}

bool TfrmRregistrosManual::UpdateProceso(const QSqlDatabase& db, int idProceso, int status) {
  const Resultado<> r = server::CierraProceso(db, idProceso, status);
  if (r) return true;
  Bitacora(kContexto, QStringLiteral("Error al actualizar el Programa|Error: "), r.error());
  return false;
}

int TfrmRregistrosManual::Nuevos(const QSqlDatabase& db, int idProceso) {
  const Resultado<int> n =
      LeeEntero(db, QStringLiteral("SELECT COUNT(*) FROM TSChecadas WHERE ID_Proceso = :ID_Proceso"), {idProceso});
  if (n) return *n;
  Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSChecadas"), n.error());
  return 0;
}

bool TfrmRregistrosManual::OpenDataChecadas(int idProgramaDia) {
  modeloChecadas_->clear();
  QSqlQuery q(QSqlDatabase::database(conexion_.nombre(), false));
  q.setForwardOnly(true);
  q.prepare(QStringLiteral(
      "SELECT C.ID, U.Nombre, C.Fecha, TC.DescripcionTipoChecada, TV.DescripcionVerificacion, C.WorkCode, "
      "C.Serial, C.Modelo, C.IP, C.ID_Programa, C.ID_ProgramaDia, P.TipoProceso, TP.DescripcionTipoProceso "
      "FROM TSChecadas C "
      "LEFT JOIN TSUsuarios U ON U.ID = C.ID "
      "LEFT JOIN TSTipoChecada TC ON TC.TipoChecada = C.TipoChecada "
      "LEFT JOIN TSTipoVerificacion TV ON TV.Verificacion = C.Verificacion "
      "LEFT JOIN TSProgramas P ON P.ID_Programa = C.ID_Programa "
      "LEFT JOIN TSTipoProceso TP ON TP.TipoProceso = P.TipoProceso "
      "WHERE C.ID_ProgramaDia = :ID_ProgramaDia ORDER BY C.Modelo, C.ID, C.Fecha"));
  q.bindValue(0, idProgramaDia);
  if (!q.exec()) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return false;
  }
  // Captions of the columns, in the order of the statement.
  static const QStringList titulos{QStringLiteral("ID"),
                                   QStringLiteral("Nombre"),
                                   QStringLiteral("Fecha"),
                                   QStringLiteral("Tipo Checada"),
                                   QStringLiteral("Tipo Verificación"),
                                   QStringLiteral("WorkCode"),
                                   QStringLiteral("Serial"),
                                   QStringLiteral("Modelo"),
                                   QStringLiteral("IP"),
                                   QStringLiteral("ID Programa"),
                                   QStringLiteral("ID ProgramaDia"),
                                   QStringLiteral("Tipo Proceso"),
                                   QStringLiteral("Descripción Tipo Proceso")};
  const int columnas = q.record().count();
  modeloChecadas_->setColumnCount(columnas);
  modeloChecadas_->setHorizontalHeaderLabels(titulos.mid(0, columnas));
  while (q.next()) {
    QList<QStandardItem*> fila;
    for (int i = 0; i < columnas; ++i) {
      auto* it = new QStandardItem;
      const QVariant v = q.value(i);
      if (!v.isNull()) it->setData(v, Qt::DisplayRole);
      it->setEditable(false);
      fila << it;
    }
    modeloChecadas_->appendRow(fila);
  }
  gcChecadas->tabla()->resizeColumnsToContents();
  return true;
}

int TfrmRregistrosManual::ProcesaTerminal(PasoLote& p) { return LeeAttLogs(p, idProgramaDia_); }

int TfrmRregistrosManual::LeeAttLogs(PasoLote& p, int idProgramaDia) {
  int& nuevos = p.nuevos;
  int& leidos = p.leidos;
  const QString& ip = p.ip;
  const int estacion = p.estacion;
  nuevos = 0;
  leidos = 0;
  QVector<Checada> buffer;  // CreaColumnas
  SesionTerminal sesion;
  sesion.RefrescarAlCerrar(false);
  QString modelo, serial;
  const int conexion = p.ConectaTerminal(sesion, modelo, serial);
  if (conexion != lote::Ok) return conexion;

  const QSqlDatabase db = p.db();
  const QDateTime ahora = QDateTime::currentDateTime();
  InsertProgramaTerminal(db, estacion, ahora);
  const int idProceso = InsertProceso(db, idProgramaDia, estacion, ip, modelo, serial);

  int total = 0;
  sesion->GetDeviceStatus(1, 6, total);
  sesion.Deshabilita();
  if (!sesion->ReadGeneralLogData(1)) {
    int codigo = 0;
    sesion->GetLastError(codigo);
    if (codigo != 0) Linea(estacion, ip, server::TextoFalla(sesion.zk(), QStringLiteral("ReadGeneralLogData")));
    sesion.Cierra();
    // A log that cannot be read closes its process row as failed; an empty log as done.
    if (idProceso > 0) UpdateProceso(db, idProceso, codigo != 0 ? 2 : 1);
    return codigo != 0 ? lote::Falla : lote::SinRegistros;
  }

  const bool todos = todos_;
  const QDateTime desde = xFechaINI, hasta = xFechaFIN;
  server::LeeChecadas(
      sesion.zk(), [&](const QDateTime& f) { return todos || (desde <= f && f <= hasta); }, buffer, leidos,
      [&](int n) { p.Status(QStringLiteral("Leyendo de %1 registro %2 de %3").arg(ip).arg(n).arg(total)); },
      [&](const QString& error) { Linea(estacion, ip, error); });
  sesion.Cierra();

  const server::OrigenChecada origen{serial, modelo, ip, estacion, 0, idProgramaDia, idProceso};
  // Punches another workstation's transaction kept out: they stay on the
  // terminal and the run ends with errors. So do those left when the program
  // ends or the database connection is lost: the terminal keeps its log, and
  // the next reading stores them.
  bool conflictos = false;
  const auto restantes = [&](int i, const QString& porque) {
    Linea(estacion, ip,
          QStringLiteral("%1 registros más no se guardaron: %2; se leerán otra vez en la siguiente lectura")
              .arg(buffer.size() - i)
              .arg(porque));
  };
  for (int i = 0; i < buffer.size(); ++i) {
    if (p.Interrumpido()) {
      restantes(i, QStringLiteral("la lectura se interrumpió al terminar el programa"));
      conflictos = true;
      break;
    }
    p.Status(QStringLiteral("Procesando registro %1 de %2").arg(i + 1).arg(buffer.size()));
    // A scheduled reading may hold the lock while it writes a group of punches.
    server::CandadoEscritura& candado = server::CandadoChecadas();
    if (!candado.tryLock()) {
      p.Status(QStringLiteral("Esperando a que otra lectura termine de guardar sus registros..."));
      candado.lock();
    }
    const std::unique_lock<server::CandadoEscritura> guarda(candado, std::adopt_lock);
    const Resultado<> e = server::RegistraChecada(db, buffer[i], origen);
    if (e) continue;
    const Conflicto c = ClaseConflicto(e);
    if (c == Conflicto::Ninguno) {
      Linea(estacion, ip, e.error());
      if (ConexionViva(db)) continue;
      // Without the connection nothing more is written, not even the process row.
      restantes(i + 1, QStringLiteral("se perdió la conexión con la base de datos"));
      return lote::Falla;
    }
    conflictos = true;
    Linea(estacion, ip,
          e.error() + QStringLiteral("|ID:%1|Fecha:%2")
                          .arg(buffer[i].ID)
                          .arg(buffer[i].Fecha.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))));
    if (c == Conflicto::Cancelada) {
      // Each of the rest would wait as long: they are read again next time.
      if (i + 1 < buffer.size())
        restantes(i + 1, QStringLiteral("otra estación de trabajo tiene ocupados los registros"));
      break;
    }
  }

  nuevos = idProceso > 0 ? Nuevos(db, idProceso) : 0;
  if (idProceso > 0) UpdateProceso(db, idProceso, conflictos ? 2 : 1);
  return conflictos ? lote::Falla : lote::Ok;
}

void TfrmRregistrosManual::AlConcluir(bool, int total) {
  OpenDataChecadas(idProgramaDia_);
  bCancelar = false;
  Status(QStringLiteral("Proceso concluido. Total de Registros Nuevos: ") + QString::number(total));
}

}  // namespace tornix
