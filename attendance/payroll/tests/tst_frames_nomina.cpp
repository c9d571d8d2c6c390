// The payroll frames as modules of TornixDB25: each opens from its menu item;
// NOI 3.5 and 4 share one frame whose import pages follow the item; the period
// refusals of a period, the shift the payroll type sets, a connection tried
// without its data, pasted cells.
#include "ParadoxPrueba.h"
#include "attendance/catalogues/tests/Sesion.h"
#include "attendance/payroll/widgets/FrameNomina.h"
#include "attendance/payroll/widgets/FramesNomina.h"
#include "attendance/payroll/widgets/GenerarConexion.h"
#include "attendance/payroll/widgets/ImportarNerva.h"
#include "attendance/payroll/widgets/NOI35.h"
#include "attendance/payroll/widgets/NOI5.h"
#include "attendance/payroll/widgets/NomiPAQ.h"
#include "reports/widgets/VistaPrevia.h"
#include "shared/widgets/GridKit.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/Ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QMenu>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QProgressBar>
#include <QSqlQueryModel>
#include <QTemporaryDir>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace tornix::nomina;
using tornix::db25::test::Sesion;

namespace {
// The session's window again, built after the payroll modules registered.
struct SesionNomina : Sesion {
  explicit SesionNomina(int tipoNomina = 1) {
    m.reset();
    registraNomina();
    m = std::make_unique<tornix::db25::TMainForm>();
    ok = ok && m->ctx().Conecta(base.parametros()).ok();
    m->ctx().gUserName = QStringLiteral("SYSDBA");
    m->ctx().gTipoNomina = tipoNomina;
    m->InitAccesos();
    m->CreaMenus();
    m->PoneAccesos(tornix::db25::AccesosAdministrador());
  }
};
// A server that takes connections on `ip`:`puerto` and answers nothing until
// released (or ten seconds have passed), then drops them and refuses any other:
// a client waits for it as for a server that does not answer.
class ServidorMudo {
 public:
  ServidorMudo(const QString& ip, quint16 puerto) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(puerto);
    ::inet_pton(AF_INET, ip.toLatin1().constData(), &a.sin_addr);
    const int si = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 4) != 0) return;
    ok_ = true;
    hilo_ = std::thread([this] { atiende(); });
  }
  ~ServidorMudo() {
    Suelta();
    if (hilo_.joinable())
      hilo_.join();
    else if (fd_ >= 0)
      ::close(fd_);
  }
  bool ok() const { return ok_; }
  // Clients connected so far.
  int Atendidos() const { return atendidos_.load(); }
  void Suelta() { suelto_.store(true); }

 private:
  void atiende() {
    std::vector<int> clientes;
    const auto fin = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!suelto_.load() && std::chrono::steady_clock::now() < fin) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      if (const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC); c >= 0) {
        clientes.push_back(c);
        ++atendidos_;
      }
    }
    ::close(fd_);
    for (int c : clientes) ::close(c);
  }
  int fd_ = -1;
  bool ok_ = false;
  std::atomic<bool> suelto_{false};
  std::atomic<int> atendidos_{0};
  std::thread hilo_;
};

// The frame's run on its worker ended and its outcome reached the window.
template <class F>
bool Termina(const F* f) {
  return QTest::qWaitFor([f] { return !f->Corriendo(); }, 20000);
}
}  // namespace

class TstFramesNomina : public QObject {
  Q_OBJECT

 private slots:
  void modulos() {
    {
      SesionNomina noi5(0), nomipaq(2);
      QVERIFY(noi5.ok && nomipaq.ok);
      QVERIFY(qobject_cast<TfrmNOI5*>(noi5.m->AbreModulo(QStringLiteral("mnuNOI5"))));
      QVERIFY(qobject_cast<TfrmNomiPAQ*>(nomipaq.m->AbreModulo(QStringLiteral("mnuNomiPAQ"))));
    }
    SesionNomina s;
    QVERIFY(s.ok);
    QVERIFY(qobject_cast<TfrmImportarNerva*>(s.m->AbreModulo(QStringLiteral("mnuImportarNerva"))));
    auto* noi4 = qobject_cast<TfrmNOI35*>(s.m->AbreModulo(QStringLiteral("mnuNOI4")));
    QVERIFY(noi4);
    auto visible = [&](const char* pagina) {
      auto* p = noi4->findChild<QWidget*>(QLatin1String(pagina));
      return noi4->sPageControl->isTabVisible(noi4->sPageControl->indexOf(p));
    };
    QVERIFY(visible("tsImportaEmpleados"));
    QCOMPARE(qobject_cast<TfrmNOI35*>(s.m->AbreModulo(QStringLiteral("mnuNOI35"))), noi4);
    QVERIFY(!visible("tsImportaEmpleados"));
    QVERIFY(visible("tsExportar"));
  }

  // The selection's tool bar, the same on every payroll frame: disabled without
  // rows; the print preview under the frame's page header; the grid exports.
  void barraDeLaSeleccion() {
    SesionNomina s(2);
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmContPAQiNominas*>(s.m->AbreModulo(QStringLiteral("mnuContpaqINominas")));
    QVERIFY(f);
    f->bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Buscando(), 30000);
    QVERIFY(!f->spnlBarraIzquierda->isEnabled());
    QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno) "
                      "Values (1, 'Ana', 'Pérez', 'Mora')")
                .isEmpty());
    QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, Status) "
                      "Values (2, 'Baja', 'X', 'Y', 1)")
                .isEmpty());
    f->bbBuscarClick();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Buscando(), 30000);
    QVERIFY(f->spnlBarraIzquierda->isEnabled());
    QCOMPARE(f->DBGEmpleados->modelo()->rowCount(), 1);

    QStringList impreso;
    tornix::test::enElModal<tornix::reportes::TfrmVistaPrevia>([&](tornix::reportes::TfrmVistaPrevia* v) {
      QTRY_VERIFY(v->Compuesto());
      impreso = v->documento().textos(0);
    });
    tornix::test::clic(f, "btnImprimir");
    QVERIFY(impreso.contains(QStringLiteral("Empleados Seleccinados ComPAQ iNominas")));
    QVERIFY(impreso.contains(QStringLiteral("Pérez")));

    const QString archivo = s.home.ruta(QStringLiteral("empleados.txt"));
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(d);
      d->selectFile(archivo);
      QMetaObject::invokeMethod(d, "accept");
    });
    f->findChild<QMenu*>(QStringLiteral("PopupMenuExportaciones"))
        ->findChild<QAction*>(QStringLiteral("mnuExportaTXT"))
        ->trigger();
    // The file is written on the frame's worker.
    QVERIFY(f->Corriendo());
    QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 30000);
    QFile txt(archivo);
    QVERIFY(txt.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(txt.readAll());
    QVERIFY(texto.contains(QStringLiteral("Catálogo de Empleados")));
    QVERIFY(texto.contains(QStringLiteral("Pérez")) && !texto.contains(QStringLiteral("Baja")));
  }

  // A result grid shows its header row and row numbers fixed and reads back as
  // it stands, a cell edited by hand included.
  void rejillaDeResultados() {
    QTableWidget* t = NuevaRejilla("pgPrueba", nullptr);
    const Rejilla r{{QString(), QStringLiteral("Clave"), QStringLiteral("Fecha"), QStringLiteral("Valor")},
                    {1, 7, QDateTime(QDate(2025, 3, 3), QTime(8, 0)), 1234.5},
                    {2, 8, QVariant(), 0.25}};
    MuestraRejilla(t, r);
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->horizontalHeaderItem(1)->text(), QStringLiteral("Fecha"));
    QCOMPARE(t->item(0, 0)->data(Qt::EditRole).toInt(), 7);
    t->item(1, 2)->setData(Qt::EditRole, 3.5);
    const Rejilla leida = LeeRejilla(t);
    QCOMPARE(leida.size(), 3);
    QCOMPARE(leida[0], r[0]);
    QCOMPARE(leida[1], (QVector<QVariant>{1, 7, QDate(2025, 3, 3), 1234.5}));
    QCOMPARE(leida[2][0].toInt(), 2);
    QCOMPARE(leida[2][3].toDouble(), 3.5);
    delete t;
  }

  void noi35PeriodoYDesplazamiento() {
    SesionNomina s;
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmNOI35*>(s.m->AbreModulo(QStringLiteral("mnuNOI35")));
    QVERIFY(f);
    // The start date is not copied into the end date.
    f->dtFechaFIN->setDate(QDate(2025, 3, 30));
    f->dtFechaINI->setDate(QDate(2025, 3, 1));  // 29 days from start to end
    QCOMPARE(f->dtFechaFIN->date(), QDate(2025, 3, 30));
    s.toma();
    f->bbCalcularClick();
    QCOMPARE(s.toma(), QStringList{"El período debe ser igual o menor a 28 días"});
    // The payroll type sets the shift, ticked or not; unticking sets it to 0.
    QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, TipoNomina) "
                      "Values (1, 'Ana', 'P', 'M', 1)")
                .isEmpty());
    QVERIFY(s.ejecuta("Insert Into Asistencia (NumAsistencia, ClaveEmpleado, TipoDia, StatusEntrada, StatusSalida, "
                      "Entrada) Values (1, 1, 1, 'N', 'N', '2025-03-03 08:00')")
                .isEmpty());
    f->dtFechaINI->setDate(QDate(2025, 3, 3));
    f->dtFechaFIN->setDate(QDate(2025, 3, 9));
    auto fecha = [&] {
      f->bbCalcularClick();
      if (!Termina(f)) return QDate();
      return f->pgIncidencias->rowCount() == 1 ? f->pgIncidencias->item(0, 2)->data(Qt::EditRole).toDate() : QDate();
    };
    QVERIFY(!f->cbDesplazar->isChecked());
    f->cbTipoNomina->setCurrentIndex(2);
    QCOMPARE(f->seDias->value(), 15);
    QCOMPARE(fecha(), QDate(2025, 3, 18));
    f->cbDesplazar->click();
    QCOMPARE(f->seDias->value(), 15);
    QCOMPARE(fecha(), QDate(2025, 3, 18));
    f->cbDesplazar->click();
    QCOMPARE(f->seDias->value(), 0);
    QCOMPARE(fecha(), QDate(2025, 3, 3));
    // Triple overtime pulls in double; dropping double drops triple.
    f->cbExportarHorasExtrasDobles->click();
    QVERIFY(!f->cbExportarHorasExtrasTriples->isChecked());
    f->cbExportarHorasExtrasTriples->click();
    QVERIFY(f->cbExportarHorasExtrasDobles->isChecked());
  }

  // NOI 5's overtime sheet takes one week: a fortnight is refused before the
  // grid is touched.
  void noi5HorasExtraDeUnaSemana() {
    SesionNomina s(0);
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmNOI5*>(s.m->AbreModulo(QStringLiteral("mnuNOI5")));
    QVERIFY(f);
    f->cbTipoExportacion->setCurrentIndex(1);
    f->dtFechaINI->setDate(QDate(2025, 3, 3));
    f->dtFechaFIN->setDate(QDate(2025, 3, 16));
    s.toma();
    f->bbCalcularClick();
    const QStringList avisos = s.toma();
    QCOMPARE(avisos.size(), 1);
    QVERIFY(avisos[0].startsWith(QStringLiteral("El período de horas extra debe ser igual o menor a 7 días")));
    QCOMPARE(f->pgIncidencias->columnCount(), 10);  // still the absence grid of Nuevo
    f->dtFechaFIN->setDate(QDate(2025, 3, 9));
    f->bbCalcularClick();
    QVERIFY(Termina(f));
    QCOMPARE(s.toma(), QStringList{"No hay registros que procesar"});
  }

  // "Conectar" with blank fields says what is missing, then tries the
  // connection and shows the refusal.
  void contpaqSinDatosIntentaConectar() {
    SesionNomina s(2);
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmContPAQiNominas*>(s.m->AbreModulo(QStringLiteral("mnuContpaqINominas")));
    QVERIFY(f);
    f->cbExportaImporta->setCurrentIndex(1);
    QVERIFY(f->lblDBConexion->isVisibleTo(f));
    s.toma();
    f->edServidor->setText(QStringLiteral("  "));
    f->btnConectarClick();
    QVERIFY(Termina(f));
    const QStringList avisos = s.toma();
    QCOMPARE(avisos.size(), 4);
    QCOMPARE(avisos.mid(0, 3),
             (QStringList{"Falta definir el Servidor", "Falta definir la base de datos", "Falta el usuario"}));
    QVERIFY2(avisos[3].startsWith(QStringLiteral("¡ Error al conectarse !\r\r")) &&
                 avisos[3].size() > QStringLiteral("¡ Error al conectarse !\r\r").size(),
             qPrintable(avisos[3]));
    QCOMPARE(f->lblDBConexion->text(), QStringLiteral("Sin conexión"));
  }

  // "Generar Conexión" edits the kept connection, from the four values at first;
  // the text it shows hides the password; confirmed, it connects, cancelled it
  // leaves the connection closed.
  void contpaqGenerarConexion() {
    SesionNomina s(2);
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmContPAQiNominas*>(s.m->AbreModulo(QStringLiteral("mnuContpaqINominas")));
    QVERIFY(f);
    f->cbExportaImporta->setCurrentIndex(1);
    f->edServidor->setText(tornix::test::IpLoopback(3));
    f->edDataBase->setText(QStringLiteral("ctNomina"));
    const QString clave = QStringLiteral("s3c;PWD={x}");
    tornix::test::enElModal<TfrmGenerarConexion>([&](TfrmGenerarConexion* d) {
      QCOMPARE(d->edServidor->text(), tornix::test::IpLoopback(3));
      QCOMPARE(d->edControlador->text(), QStringLiteral("FreeTDS"));
      d->edUsuario->setText(QStringLiteral("sa"));
      d->edClave->setText(clave);
      const QString visible = d->mmConexion->toPlainText();
      QVERIFY(visible.startsWith(QStringLiteral("Driver={FreeTDS};Server={") + tornix::test::IpLoopback(3)));
      QVERIFY(visible.contains(QStringLiteral("UID={sa}")) && !visible.contains(QStringLiteral("s3c")));
      QCOMPARE(contpaq::TextoConexion(d->Datos()).section(QStringLiteral("PWD="), 1), QStringLiteral("{s3c;PWD={x}}}"));
      d->accept();
    });
    s.toma();
    f->findChild<QPushButton*>(QStringLiteral("btnGenerarConexion"))->click();
    QCOMPARE(f->edUsuario->text(), QStringLiteral("sa"));
    QVERIFY(Termina(f));
    const QStringList avisos = s.toma();
    QCOMPARE(avisos.size(), 1);
    QVERIFY(avisos[0].startsWith(QStringLiteral("¡ Error al conectarse !\r\r")));
    QVERIFY(!avisos[0].contains(QStringLiteral("s3c")));
    QCOMPARE(f->lblDBConexion->text(), QStringLiteral("Sin conexión"));
    // Cancelled: nothing is attempted; a value left out is told, and tried.
    tornix::test::enElModal<TfrmGenerarConexion>([](TfrmGenerarConexion* d) { d->reject(); });
    f->btnGenerarConexionClick();
    QVERIFY(s.toma().isEmpty());
    tornix::test::enElModal<TfrmGenerarConexion>([](TfrmGenerarConexion* d) {
      d->edUsuario->clear();
      d->accept();
    });
    f->btnGenerarConexionClick();
    QVERIFY(Termina(f));
    const QStringList sinUsuario = s.toma();
    QCOMPARE(sinUsuario.size(), 2);
    QCOMPARE(sinUsuario[0], QStringLiteral("Falta el usuario"));
    QVERIFY(sinUsuario[1].startsWith(QStringLiteral("¡ Error al conectarse !\r\r")));
  }

  // "Conectar" of NOI 5 (Firebird) and of CONTPAQ i (SQL Server through ODBC)
  // waits for its server on the frame's worker: the window goes on meanwhile and
  // the refusal shows once it comes back.
  void conectarNoEsperaAlServidor_data() {
    QTest::addColumn<QString>("modulo");
    QTest::addColumn<int>("tipoNomina");
    QTest::addColumn<int>("puerto");
    QTest::addColumn<QString>("servidor");  // after the address
    QTest::addColumn<QString>("rechazo");
    QTest::newRow("NOI 5") << "mnuNOI5" << 0 << 3050 << ""
                           << "Error en el acceso al sistema \r\r";
    QTest::newRow("CONTPAQ i") << "mnuContpaqINominas" << 2 << 1433 << ",1433"
                               << "¡ Error al conectarse !\r\r";
  }
  void conectarNoEsperaAlServidor() {
    QFETCH(QString, modulo);
    QFETCH(int, tipoNomina);
    QFETCH(int, puerto);
    QFETCH(QString, servidor);
    QFETCH(QString, rechazo);
    SesionNomina s(tipoNomina);
    QVERIFY(s.ok);
    auto* f = qobject_cast<FrameNomina*>(s.m->AbreModulo(modulo));
    QVERIFY(f);
    f->findChild<QComboBox*>(QStringLiteral("cbExportaImporta"))->setCurrentIndex(1);
    const QString ip = tornix::test::IpLoopback(5);
    ServidorMudo mudo(ip, quint16(puerto));
    QVERIFY(mudo.ok());
    f->findChild<QLineEdit*>(QStringLiteral("edServidor"))->setText(ip + servidor);
    f->findChild<QLineEdit*>(QStringLiteral("edDataBase"))->setText(QStringLiteral("nomina"));
    f->findChild<QLineEdit*>(QStringLiteral("edUsuario"))->setText(QStringLiteral("sa"));
    s.toma();
    tornix::test::PausaEventos pausa;
    f->findChild<QPushButton*>(QStringLiteral("btnConectar"))->click();
    QVERIFY(f->Corriendo());
    QTRY_VERIFY_WITH_TIMEOUT(mudo.Atendidos() > 0, 10000);
    QVERIFY(s.toma().isEmpty());
    mudo.Suelta();
    QVERIFY(Termina(f));
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    const QStringList avisos = s.toma();
    QCOMPARE(avisos.size(), 1);
    QVERIFY2(avisos[0].startsWith(rechazo) && avisos[0].size() > rechazo.size(), qPrintable(avisos[0]));
    QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblDBConexion"))->text(), QStringLiteral("Sin conexión"));
  }

  // NOI 5 connected: the tables found fill each page's list and the first one
  // of a page is read into its source grid.
  void noi5ConectaYLeeSusTablas() {
    SesionNomina s(0);
    QVERIFY(s.ok);
    QVERIFY(s.ejecuta("Create Table DEPTOS01 (NUMDEPTO Integer, NOMBRE Varchar(30))").isEmpty());
    QVERIFY(s.ejecuta("Insert Into DEPTOS01 (NUMDEPTO, NOMBRE) Values (4, 'Ventas')").isEmpty());
    auto* f = qobject_cast<TfrmNOI5*>(s.m->AbreModulo(QStringLiteral("mnuNOI5")));
    QVERIFY(f);
    const tornix::ParametrosDB p = s.base.parametros();
    f->edServidor->setText(p.servidor);
    f->edDataBase->setText(p.baseDatos);
    f->edUsuario->setText(p.usuario);
    f->edClave->setText(p.password);
    s.toma();
    f->btnConectarClick();
    QVERIFY(f->Corriendo());
    QVERIFY(Termina(f));
    QVERIFY2(s.toma().isEmpty(), qPrintable(s.avisos.join('\n')));
    QCOMPARE(f->lblDBConexion->text(), QStringLiteral("Conectado"));
    QCOMPARE(f->combos[2]->currentText(), QStringLiteral("DEPTOS01"));
    QTableView* origen =
        f->findChild<QWidget*>(QStringLiteral("tsImportaDepartamentos"))->findChildren<QTableView*>().value(0);
    QVERIFY(origen && origen->model());
    QCOMPARE(origen->model()->rowCount(), 1);
    QCOMPARE(origen->model()->index(0, 1).data().toString(), QStringLiteral("Ventas"));
  }

  // CONTPAQ i: a change of page opens again the attendance lists that are
  // closed and leaves the open ones as they are.
  void contpaqCambioDePaginaReabre() {
    SesionNomina s(2);
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmContPAQiNominas*>(s.m->AbreModulo(QStringLiteral("mnuContpaqINominas")));
    QVERIFY(f);
    f->cbExportaImporta->setCurrentIndex(1);
    auto lista = [&](const char* pagina) {
      return f->findChild<QWidget*>(QLatin1String(pagina))->findChildren<QTableView*>().value(1);
    };
    QTableView *departamentos = lista("tsImportaDepartamentos"), *puestos = lista("tsImportaPuestos");
    QVERIFY(departamentos && puestos);
    QVERIFY(
        s.ejecuta("Insert Into Departamentos (ClaveDepartamento, DescripcionDepartamento) Values (1, 'A')").isEmpty());
    QVERIFY(s.ejecuta("Insert Into Puestos (ClavePuesto, DescripcionPuesto) Values (1, 'P')").isEmpty());
    qobject_cast<QSqlQueryModel*>(departamentos->model())->clear();
    f->sPageControl->setCurrentWidget(f->findChild<QWidget*>(QStringLiteral("tsImportaPuestos")));
    QCOMPARE(departamentos->model()->rowCount(), 1);
    QCOMPARE(puestos->model()->rowCount(), 0);
  }

  // An import page writes on the frame's worker: the bar shows meanwhile, and
  // once the outcome is back it hides and the attendance list is read again.
  void importacionDeUnaPagina() {
    SesionNomina s(2);
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmNomiPAQ*>(s.m->AbreModulo(QStringLiteral("mnuNomiPAQ")));
    QVERIFY(f);
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("NOM10003.db"));
    QVERIFY(prueba::EscribeParadox(
        archivo, {{"IDDepartamento", pxfLong, 4}, {"Descripcion", pxfAlpha, 20}, {"CuentaCW", pxfAlpha, 10}},
        {{3, "Ventas", "C1"}, {4, "Almacén", "C2"}}));
    QWidget* pagina = f->findChild<QWidget*>(QStringLiteral("tsImportaDepartamentos"));
    f->sPageControl->setCurrentWidget(pagina);
    tornix::test::enElModal<QFileDialog>([&](QFileDialog* d) {
      d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(archivo);
      QMetaObject::invokeMethod(d, "accept");
    });
    f->findChild<QPushButton*>(QStringLiteral("sbSeleccionaDepartamentosNOI"))->click();
    QTRY_COMPARE(f->findChild<QLabel*>(QStringLiteral("lblArchivoDepartamentos"))->text(), archivo);
    auto* barra = f->findChild<QProgressBar*>(QStringLiteral("ProgressBarDepartamentos"));
    QTableView* lista = pagina->findChildren<QTableView*>().value(1);
    QCOMPARE(lista->model()->rowCount(), 0);
    s.toma();
    f->findChild<QPushButton*>(QStringLiteral("sbImportaDepartamentos"))->click();
    QVERIFY(f->Corriendo());
    QVERIFY(barra->isVisibleTo(f));
    QVERIFY(Termina(f));
    QVERIFY(s.toma().isEmpty());
    QVERIFY(!barra->isVisibleTo(f));
    QCOMPARE(barra->value(), 2);
    QCOMPARE(s.cuenta(QStringLiteral("Departamentos")), 2);
    QCOMPARE(lista->model()->rowCount(), 2);
  }

  // The source of an import page shows its first rows only, with a notice.
  void origenAcotado() {
    SesionNomina s;
    QVERIFY(s.ok);
    TablaOrigen t;
    t.columnas = QStringList{QStringLiteral("CLAVE")};
    for (int i = 0; i < kMaxFilasOrigen; ++i) t.filas.push_back({i});
    QTableView v;
    s.toma();
    MuestraOrigen(&v, t);
    QCOMPARE(v.model()->rowCount(), kMaxFilasOrigen);
    QVERIFY(s.toma().isEmpty());
    t.filas.push_back({kMaxFilasOrigen});
    MuestraOrigen(&v, t);
    QCOMPARE(v.model()->rowCount(), kMaxFilasOrigen);
    QCOMPARE(s.toma(),
             QStringList{QStringLiteral("La tabla tiene más de 10,000 filas: se muestran las primeras 10,000")});
  }

  void pegadoEnRejilla() {
    SesionNomina s;
    QVERIFY(s.ok);
    auto* f = qobject_cast<TfrmImportarNerva*>(s.m->AbreModulo(QStringLiteral("mnuImportarNerva")));
    QVERIFY(f);
    QTableWidget* g = f->grids[1];
    f->registros[1]->setValue(2);
    QCOMPARE(g->rowCount(), 2);
    QCOMPARE(g->horizontalHeaderItem(1)->text(), QStringLiteral("Descripción"));
    g->setCurrentCell(0, 0);
    TfrmImportarNerva::Pega(g, QStringLiteral("7\tO'Brien\tOB\r\n\t\"Ventas\tNorte\"\tVN\r\n"));
    QCOMPARE(g->item(0, 1)->text(), QStringLiteral("O Brien"));
    QCOMPARE(g->item(1, 1)->text(), QStringLiteral("Ventas\tNorte"));
    // A cell still being edited is imported as typed.
    g->setCurrentCell(0, 2);
    g->editItem(g->item(0, 2));
    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(g->currentIndex()));
    QVERIFY(editor);
    editor->setText(QStringLiteral("OBR"));
    f->findChild<QPushButton*>(QStringLiteral("btnImportaDepartamentos"))->click();
    QVERIFY(Termina(f));
    QCOMPARE(s.cuenta(QStringLiteral("Departamentos")), 2);
    QCOMPARE(g->item(1, 0)->text(), QStringLiteral("8"));
    QCOMPARE(f->lblStatus->text(), QStringLiteral("2/2"));
    QCOMPARE(s.valor(QStringLiteral("Select DescripcionDepartamentoCorta From Departamentos "
                                    "Where ClaveDepartamento = 7"))
                 .toString(),
             QStringLiteral("OBR"));
  }

  // The imports write employees and catalogues: a user whose rights on the
  // option do not include modifying (a Normal user's defaults) imports nothing.
  void importaSinDerechoDeModificar() {
    SesionNomina s;
    QVERIFY(s.ok);
    s.ctx().gUserName = QStringLiteral("CAPTURISTA");
    s.m->PoneAccesos(tornix::db25::AccesosNormal());
    auto* f = qobject_cast<TfrmImportarNerva*>(s.m->AbreModulo(QStringLiteral("mnuImportarNerva")));
    QVERIFY(f);
    QTableWidget* g = f->grids[1];
    g->setCurrentCell(0, 0);
    TfrmImportarNerva::Pega(g, QStringLiteral("7\tVentas\tVN\r\n"));
    s.toma();
    f->findChild<QPushButton*>(QStringLiteral("btnImportaDepartamentos"))->click();
    f->findChild<QPushButton*>(QStringLiteral("btnActualizarTornixEnroll"))->click();
    QCOMPARE(s.toma(),
             (QStringList{"Usted no tiene derechos para esta opción", "Usted no tiene derechos para esta opción"}));
    QCOMPARE(s.cuenta(QStringLiteral("Departamentos")), 0);
  }
};

QTEST_MAIN(TstFramesNomina)
#include "tst_frames_nomina.moc"
