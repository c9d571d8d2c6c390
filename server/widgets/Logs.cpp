#include "Logs.h"

#include "ProgramasDB.h"
#include "shared/widgets/GridKit.h"
#include "shared/Tools.h"
#include "shared/Transaccion.h"
#include "zkem/sdk/SesionTerminal.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace tornix {

namespace {
const QString kContexto = QStringLiteral("Logs");

TfrmTerminalesLote::Config config() {
  TfrmTerminalesLote::Config c;
  c.caption = QStringLiteral("Lectura de registros de configuración (Bitácora de las Terminales)");
  c.accion = QStringLiteral("btnActualizarDB");
  c.textoAccion = QStringLiteral("Leer registros");
  c.contexto = kContexto;
  c.contextoTabla = QStringLiteral("TornixServer");
  c.conjunto = lote::Conjunto::Lectura;
  c.textoInicio = QStringLiteral("Leyendo Registros ...");
  c.textoProgreso = QStringLiteral("Leyendo...");
  return c;
}

// Columns of TSLogs in the order of the grid; the description follows "Operacion".
const QStringList& columnasLogs() {
  static const QStringList c{QStringLiteral("NumLog"),   QStringLiteral("ID_Admin"), QStringLiteral("Fecha"),
                             QStringLiteral("Estacion"), QStringLiteral("Serial"),   QStringLiteral("Modelo"),
                             QStringLiteral("IP"),       QStringLiteral("ID_User"),  QStringLiteral("Operacion"),
                             QStringLiteral("Params1"),  QStringLiteral("Params2"),  QStringLiteral("Params3"),
                             QStringLiteral("Params4")};
  return c;
}
constexpr int kColOperacion = 8;
}  // namespace

TfrmLogs* TfrmLogs::Instancia = nullptr;

TfrmLogs::TfrmLogs(QWidget* parent) : TfrmTerminalesLote(parent, config()) {
  Instancia = this;
  setObjectName(QStringLiteral("frmLogs"));
  // TSLogs' columns with the operation's description after "Operacion".
  QVector<ModeloLista<QVector<QVariant>>::Columna> columnas;
  for (int i = 0; i < columnasLogs().size(); ++i) {
    columnas.push_back({columnasLogs()[i], [i](const QVector<QVariant>& f) { return f.value(i); }});
    if (i == kColOperacion)
      columnas.push_back({QStringLiteral("Descripción"), [](const QVector<QVariant>& f) {
                            return QVariant(TraeDescripionOperacion(f.value(kColOperacion).toInt()));
                          }});
  }
  modeloLogs_ = new ModeloLista<QVector<QVariant>>(columnas, this);
  gcLogs = new GridKit(this);
  gcLogs->setObjectName(QStringLiteral("gcLogs"));
  gcLogs->setModel(modeloLogs_);
  pnlAbajo->addWidget(gcLogs, 2);
  auto* barra = new QHBoxLayout;
  btnRefresh = new QPushButton(QStringLiteral("Actualizar"));
  btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
  barra->addWidget(btnRefresh);
  barra->addStretch();
  lote::BotonesExporta(barra, gcLogs, QStringLiteral("Tornix Server Logs"));
  pnlAbajo->addLayout(barra);
  connect(btnRefresh, &QPushButton::clicked, this, &TfrmLogs::btnRefreshClick);
  resize(900, 640);
  InitDatos();
}

TfrmLogs::~TfrmLogs() {
  TerminaCorrida();
  if (Instancia == this) Instancia = nullptr;
}

QString TfrmLogs::TraeDescripionOperacion(int operacion) {
  static const char* const textos[] = {"Power on",
                                       "Power off",
                                       "",
                                       "Alarm",
                                       "Enter menu",
                                       "Change setting",
                                       "Register a fingerprint",
                                       "Register a password",
                                       "Register an ID card",
                                       "Delete a user",
                                       "Delete a fingerprint",
                                       "Delete a password",
                                       "Delete an ID card",
                                       "Clear data",
                                       "Create an MF card",
                                       "Register an MF card",
                                       "Register an MF card",
                                       "Unregister an MF card",
                                       "Clear MF card data",
                                       "Move registration data from the device to the MF card",
                                       "Copy data from the MF card to the device",
                                       "Setting time",
                                       "Restore factory setting",
                                       "Delete all attendance records from the device",
                                       "Clear administrator privileges",
                                       "Modify access control group settings",
                                       "Modify access control settings of a user",
                                       "Modify access control time slot",
                                       "Modify open door combination",
                                       "Open door operation",
                                       "Enroll a new user",
                                       "Change fingerprint attribute",
                                       "Threatened alarm",
                                       "Verification failure",
                                       "Anti-pass back"};
  constexpr int n = int(sizeof textos / sizeof *textos);
  return operacion >= 0 && operacion < n ? QString::fromLatin1(textos[operacion]) : QString();
}

int TfrmLogs::ProcesaTerminal(PasoLote& p) { return LeeAttLogs(p); }

int TfrmLogs::LeeAttLogs(PasoLote& p) {
  int& leidos = p.leidos;
  int& nuevos = p.nuevos;
  const QString& ip = p.ip;
  const int estacion = p.estacion;
  leidos = 0;
  nuevos = 0;
  SesionTerminal sesion;
  sesion.RefrescarAlCerrar(false);
  QString modelo, serial;
  const int conexion = p.ConectaTerminal(sesion, modelo, serial);
  if (conexion != lote::Ok) return conexion;
  int total = 0;
  sesion->GetDeviceStatus(1, 5, total);
  sesion.Deshabilita();
  if (!sesion->ReadSuperLogData(1)) {
    int codigo = 0;
    sesion->GetLastError(codigo);
    return codigo != 0 ? lote::Falla : lote::SinRegistros;
  }
  int maquina = 0, admin = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0, operacion = 0;
  int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
  while (
      sesion->GetSuperLogData2(1, maquina, admin, p4, p1, p2, operacion, p3, anio, mes, dia, hora, minuto, segundo)) {
    ++leidos;
    p.Status(QStringLiteral("Leyendo de %1 registro %2 de %3").arg(ip).arg(leidos).arg(total));
    const QDateTime fecha(QDate(anio, mes, dia), QTime(hora, minuto, segundo));
    if (!fecha.isValid()) {
      // The entries stored so far stay; the terminal keeps its log.
      Bitacora(kContexto, QStringLiteral("%1|%2|Error: Fecha inválida en el registro %3: %4-%5-%6 %7:%8:%9")
                              .arg(estacion)
                              .arg(ip)
                              .arg(leidos)
                              .arg(anio)
                              .arg(mes)
                              .arg(dia)
                              .arg(hora)
                              .arg(minuto)
                              .arg(segundo));
      return lote::Falla;
    }
    if (!ExisteLog(p.db(), admin, serial, operacion, fecha) &&
        InsertLog(p.db(), admin, estacion, fecha, serial, modelo, ip, p1, operacion, p1, p2, p3, p4) > 0)
      ++nuevos;
  }
  return lote::Ok;
}

bool TfrmLogs::ExisteLog(const QSqlDatabase& db, int admin, const QString& serial, int operacion,
                         const QDateTime& fecha) {
  const Resultado<int> n = LeeEntero(
      db,
      QStringLiteral("SELECT COUNT(*) FROM TSLogs WHERE ID_Admin = ? AND Fecha = ? AND Serial = ? AND Operacion = ?"),
      {admin, fecha, serial, operacion});
  if (!n) Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSLogs|Error: "), n.error());
  return n.valorO(0) > 0;
}

int TfrmLogs::MaxNumLog(const QSqlDatabase& db) {
  const Resultado<int> n = LeeEntero(db, QStringLiteral("SELECT COALESCE(MAX(NumLog), 0) + 1 FROM TSLogs"));
  if (!n) Bitacora(kContexto, QStringLiteral("Error al leer la tabla TSLogs|Error: "), n.error());
  return n.valorO(-1);
}

int TfrmLogs::InsertLog(const QSqlDatabase& db, int admin, int estacion, const QDateTime& fecha,
                        const QString& serial, const QString& modelo, const QString& ip, int usuario, int operacion,
                        int p1, int p2, int p3, int p4) {
  const int num = MaxNumLog(db);
  if (num <= 0) return num;
  const Resultado<> r = ejecutaEnTransaccion(
      db,
      QStringLiteral("INSERT INTO TSLogs (NumLog, ID_Admin, Fecha, Estacion, Serial, Modelo, IP, ID_User, Operacion, "
                     "Params1, Params2, Params3, Params4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      {num, admin, fecha, estacion, serial, modelo, ip, usuario, operacion, p1, p2, p3, p4});
  if (!r) {
    Bitacora(kContexto, QStringLiteral("Error al actualizar la tabla TSLogs|Error: "), r.error());
    return -1;
  }
  return num;
}

bool TfrmLogs::OpenDataLogs() {
  QSqlQuery q(conexion_.db());
  q.setForwardOnly(true);
  if (!q.exec(QStringLiteral("SELECT ") + columnasLogs().join(QStringLiteral(", ")) +
              QStringLiteral(" FROM TSLogs ORDER BY Estacion, Fecha, NumLog"))) {
    Bitacora(kContexto, QStringLiteral("Error al leer la tabla|Error: "), q.lastError().text());
    return false;
  }
  QVector<QVector<QVariant>> filas;
  while (q.next()) {
    QVector<QVariant> f;
    for (int i = 0; i < columnasLogs().size(); ++i) f << q.value(i);
    filas << f;
  }
  modeloLogs_->ponFilas(std::move(filas));
  gcLogs->tabla()->resizeColumnsToContents();
  return true;
}

void TfrmLogs::RefreshDatos() { OpenDataLogs(); }

void TfrmLogs::AlConcluir(bool, int) {
  RefreshDatos();
  bCancelar = false;
}

}  // namespace tornix
