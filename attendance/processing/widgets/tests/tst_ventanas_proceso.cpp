// The attendance processing windows opened from TornixDB25's main window
// (offscreen), each driven through one operation on a fresh company database;
// the screens always show the record chosen, and the time card's save against
// another workstation's change (a second connection).
#include "attendance/catalogues/tests/Sesion.h"
#include "attendance/catalogues/Seleccion.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/processing/AplicacionIncidencias.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/processing/widgets/AplicarIncidencias.h"
#include "attendance/processing/widgets/AsistenciaDelDia.h"
#include "attendance/processing/widgets/Avance.h"
#include "attendance/processing/widgets/CalendarioDeAsistencia.h"
#include "attendance/processing/widgets/ChecadaManual.h"
#include "attendance/processing/widgets/GenerarCalendarios.h"
#include "attendance/processing/widgets/HorarioDia.h"
#include "attendance/processing/widgets/ListaConsulta.h"
#include "attendance/processing/widgets/TarjetaDeAsistencia.h"
#include "attendance/processing/widgets/VentanasProceso.h"
#include "testsupport/PausaEventos.h"
#include "shared/widgets/GridKit.h"
#include "shared/widgets/MenuResumen.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::Sesion;

namespace {

const QDate kLunes(2025, 3, 3);

// A session with employee 1 on calendar 1 from Monday kLunes, its days generated;
// the company's tolerances 10 minutes.
// Clicks a button of a window with a worker (incidences, reprocesses) and
// waits, bounded, for the outcome its worker hands back.
template <class Ventana>
bool corre(Ventana* f, QAbstractButton* boton) {
  QSignalSpy fin(f, &Ventana::Terminado);
  boton->click();
  return !fin.isEmpty() || fin.wait(30000);
}

// A write of the time card (a click on "Guardar", or one of its actions), then
// the outcome its worker hands back, waited for within a bound.
bool guarda(TfrmTarjetaDeAsistencia* f, const std::function<void()>& accion = {}) {
  QSignalSpy fin(f, &TfrmTarjetaDeAsistencia::GuardadoMostrado);
  if (accion)
    accion();
  else
    f->btnGuardar->click();
  return !fin.isEmpty() || fin.wait(30000);
}

// Waits, bounded, for the time card's read or write on its worker to be shown.
bool muestra(TfrmTarjetaDeAsistencia* f) {
  return QTest::qWaitFor([f] { return !f->Trabajando(); }, 30000);
}

struct Proceso : Sesion {
  bool listo = false;
  Proceso() : Sesion(registraProceso) {
    listo = ok && empresaConCalendario() &&
            ejecuta(
                "Update Empresa Set ToleranciaEntrada=10, ToleranciaSalida=10, ToleranciaEntradaComida=10, "
                "ToleranciaSalidaComida=10")
                .isEmpty() &&
            ejecuta(
                "Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                "ClaveCalendario, FechaCalendario, NumDia, Semana, LimiteParaChecar) Values (1, 'Ana', 'Lopez', "
                "'Diaz', 1, ?, 1, 1, 60)",
                {QDateTime(kLunes, QTime(0, 0))})
                .isEmpty() &&
            RegistroManual(ctx()).InitDia(1).ok();
  }
  // Employee `clave` on calendar 1 with its days from kLunes.
  bool empleado(int clave, const char* nombre) {
    return ejecuta(
               "Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, ClaveCalendario, "
               "FechaCalendario, NumDia, Semana, LimiteParaChecar) Values (?, ?, 'Ruiz', 'Paz', 1, ?, 1, 1, 60)",
               {clave, QString::fromUtf8(nombre), QDateTime(kLunes, QTime(0, 0))})
               .isEmpty() &&
           RegistroManual(ctx()).InitDia(clave).ok();
  }
  // Another workstation holding employee `clave`'s day rows until suelta() or
  // its end: a transaction of its own that updated them and stays open.
  struct DiasRetenidos {
    std::unique_ptr<tornix::Conexion> otra;
    std::unique_ptr<tornix::Transaccion> t;
    bool retenidos = false;
    void suelta() { t.reset(); }
  };
  DiasRetenidos retieneDias(int clave) {
    DiasRetenidos r;
    r.otra = tornix::test::conecta(base.parametros());
    if (!r.otra) return r;
    r.t = std::make_unique<tornix::Transaccion>(r.otra->db());
    if (!r.t->iniciada()) return r;
    QSqlQuery q(r.otra->db());
    r.retenidos = q.exec(QStringLiteral("Update Asistencia Set TiempoExtraAutorizado=TiempoExtraAutorizado "
                                        "Where ClaveEmpleado=%1")
                             .arg(clave)) &&
                  q.numRowsAffected() > 0;
    return r;
  }
  template <class F>
  F* abre(const char* menu) {
    return qobject_cast<F*>(m->AbreModulo(QString::fromLatin1(menu)));
  }
  // "Registro Manual" showing employee 1's day of kLunes.
  TfrmChecadaManual* registroDelLunes() {
    auto* f = abre<TfrmChecadaManual>("mnuRegistroManualDeAsistencia");
    if (!f) return nullptr;
    f->dtFecha->setDate(kLunes);
    f->TraeEmpleado(1);
    return QTest::qWaitFor([f] { return !f->Corriendo(); }, 30000) ? f : nullptr;
  }
  // Punches 07:55 and 17:05 on kLunes; the time card showing employee 1, the
  // calendar on kLunes.
  // "Aplicar Incidencias" with incidence 5 (a whole-day permit), employee 1
  // and Monday on its individual page.
  TfrmAplicarIncidencias* incidenciaDelLunes() {
    if (!ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta, "
                 "AfectarDia) Values (5, 'Permiso', 'PER', 1)")
             .isEmpty())
      return nullptr;
    auto* f = abre<TfrmAplicarIncidencias>("mnuAplicarIncidencias");
    if (!f) return nullptr;
    f->TraeIncidencia(5);
    f->seAnioIncidencias->setValue(kLunes.year());
    f->TraeEmpleado(1, QString(), 0);
    f->dtFechaINI->setDate(kLunes);
    f->sPageControl->setCurrentWidget(f->tsIndividual);
    toma();
    return f;
  }
  TfrmTarjetaDeAsistencia* tarjetaDelLunes() {
    RegistroManual rm(ctx());
    if (!rm.ChecaAsistencia(1, QDateTime(kLunes, QTime(7, 55))).ok() ||
        !rm.ChecaAsistencia(1, QDateTime(kLunes, QTime(17, 5))).ok())
      return nullptr;
    auto* f = abre<TfrmTarjetaDeAsistencia>("mnuTarjetaDeAsistencia");
    if (!f) return nullptr;
    f->TraeEmpleado(1, QString(), 0);
    f->MonthCalendar->setSelectedDate(kLunes);  // as a click does
    if (!muestra(f)) return nullptr;
    toma();
    return f;
  }
};

}  // namespace

class TstVentanasProceso : public QObject {
  Q_OBJECT

 private slots:
  void modulos_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("clase");
    QTest::newRow("calendario") << "mnuCalendarioDeAsistencia"
                                << "tornix::db25::TfrmCalendarioDeAsistencia";
    QTest::newRow("reprocesos") << "mnuGenerarCalendarios"
                                << "tornix::db25::TfrmGenerarCalendarios";
    QTest::newRow("manual") << "mnuRegistroManualDeAsistencia"
                            << "tornix::db25::TfrmChecadaManual";
    QTest::newRow("tarjeta") << "mnuTarjetaDeAsistencia"
                             << "tornix::db25::TfrmTarjetaDeAsistencia";
    QTest::newRow("incidencias") << "mnuAplicarIncidencias"
                                 << "tornix::db25::TfrmAplicarIncidencias";
    QTest::newRow("tablero") << "mnuAsistenciaDelDia"
                             << "tornix::db25::TfrmAsistenciaDelDia";
  }
  void modulos() {
    QFETCH(QString, menu);
    Proceso s;
    QVERIFY(s.listo);
    QWidget* f = s.m->AbreModulo(menu);
    QVERIFY(f);
    QTEST(QString::fromLatin1(f->metaObject()->className()), "clase");
    QCOMPARE(s.m->AbreModulo(menu), f);  // one instance
    // The program's Spanish names, also where a frame's widgets read their own locale.
    QCOMPARE(f->locale().language(), QLocale::Spanish);
  }

  void calendario() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.abre<TfrmCalendarioDeAsistencia>("mnuCalendarioDeAsistencia");
    QVERIFY(f);
    f->btnNuevo->click();
    QCOMPARE(f->edClaveCalendario->value(), 2);
    f->edDescripcionCalendario->setText(QStringLiteral("Turno"));
    // A pasted value is clamped to what its column holds.
    f->PonCelda(0, TfrmCalendarioDeAsistencia::Columna(QStringLiteral("Horas")), QStringLiteral("100"), true);
    QCOMPARE(f->editor().dias[0].Horas, 72);
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Guardando(), 30000);
    QCOMPARE(s.toma(), QStringList{"El registro ha sido Añadido"});
    QCOMPARE(f->lblClaveCalendario->text(), QStringLiteral("2"));
    QCOMPARE(s.cuenta("CalendarioDetalle", "ClaveCalendario=2"), 7);
    QCOMPARE(s.valor("Select MinutosPorTrabajar From CalendarioDetalle Where ClaveCalendario=2 and DifDias=1").toInt(),
             72 * 60);
  }

  // "Suprimir": the checks first (nothing loaded: no question), then the
  // window's question; "No" keeps the calendar, "Si" deletes it with its message.
  void calendarioSuprime_data() {
    QTest::addColumn<bool>("si");
    QTest::newRow("si") << true;
    QTest::newRow("no") << false;
  }
  void calendarioSuprime() {
    QFETCH(bool, si);
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.abre<TfrmCalendarioDeAsistencia>("mnuCalendarioDeAsistencia");
    QVERIFY(f);
    f->btnSuprimir->click();
    QCOMPARE(s.toma(), QStringList{"Seleccione el Registro que desea Suprimir"});
    f->TraeCalendario(1);
    s.toma();
    s.respuesta = si;
    f->btnSuprimir->click();
    QStringList esperados{kPreguntaSuprimirCalendario};
    if (si) esperados << QStringLiteral("El registro ha sido Suprimido");
    QCOMPARE(s.toma(), esperados);
    QCOMPARE(s.cuenta("CalendarioMaestro", "ClaveCalendario=1"), si ? 0 : 1);
    QCOMPARE(s.cuenta("Bitacora", "Referencia='Calendario de Asistencia. Suprimió: 1'"), si ? 1 : 0);
    QCOMPARE(f->lblClaveCalendario->text(), si ? QString() : QStringLiteral("1"));
  }

  // A save for the calendar's employees runs on the window's worker: meanwhile
  // "Guardar" is off and a click starts no second save (it would write its
  // audit row and then fail).
  void calendarioGuardaUnaVez() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.abre<TfrmCalendarioDeAsistencia>("mnuCalendarioDeAsistencia");
    QVERIFY(f);
    f->TraeCalendario(1);
    QVERIFY(f->cbAplicarCambiosAEmpleados->isChecked());
    bool activoDurante = true, guardandoDurante = false;
    QTimer::singleShot(0, f, [&] {
      activoDurante = f->btnGuardar->isEnabled();
      guardandoDurante = f->Guardando();
      f->btnGuardar->click();
    });
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Guardando(), 30000);
    QVERIFY(guardandoDurante);
    QVERIFY(!activoDurante);
    QVERIFY(f->btnGuardar->isEnabled());
    QCOMPARE(s.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(s.cuenta("Bitacora", "Referencia='Calendario de Asistencia. Modificó: 1'"), 1);
  }

  void reprocesos() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.abre<TfrmGenerarCalendarios>("mnuGenerarCalendarios");
    QVERIFY(f);
    f->bbBuscar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->lista->Leyendo(), 30000);
    QCOMPARE(f->lista->Filas(), 1);
    f->opciones->button(1)->click();  // "Tiempo Extra"
    f->dtFechaINI->setDate(kLunes);
    f->dtFechaFIN->setDate(kLunes);
    QVERIFY(corre(f, f->btnGuardar));
    QCOMPARE(s.toma(), QStringList{"Fin"});
    QVERIFY(s.bitacora().contains("Reproceso Tiempo Extra Periodo 03/03/2025 al 03/03/2025"));

    // Two employees the engine refuses (a trigger here): the run goes on and ends
    // with one message that names them, the engine's text as its detail.
    QVERIFY(s.empleado(2, "Beto") && s.empleado(3, "Caro"));
    QCOMPARE(s.ejecuta("Create Exception E_PRUEBA 'dia bloqueado'"), QString());
    QCOMPARE(s.ejecuta("Create Trigger T_PRUEBA For Asistencia Before Update As Begin "
                       "If (Old.ClaveEmpleado In (2, 3)) Then Exception E_PRUEBA; End"),
             QString());
    f->bbBuscar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->lista->Leyendo(), 30000);
    QCOMPARE(f->lista->Filas(), 3);
    f->opciones->button(0)->click();  // "Checadas sin recalcular calendarios"
    QVERIFY(corre(f, f->btnGuardar));
    const QStringList mensajes = s.toma();
    QCOMPARE(mensajes.size(), 1);
    QVERIFY2(mensajes[0].startsWith(QStringLiteral("No se pudo reprocesar a 2 de 3 empleados: 2, 3.\n\n"
                                                   "Recálculo de checadas, empleados 2, 3:\n")),
             qPrintable(mensajes[0]));
    QVERIFY(mensajes[0].contains(QStringLiteral("dia bloqueado")));

    // Anybody but SYSDBA recalculates the calendars after a question captioned
    // "  Cuidado !!!! "; "No" stops the run before any employee.
    s.ctx().gUserName = QStringLiteral("PEPE");
    QStringList cajas;
    avisos::EstableceReceptor([&cajas](avisos::Tipo, const QString& texto) {
      cajas << avisos::Titulo() + QLatin1Char('|') + texto.section(QLatin1Char('\n'), 0, 0);
      return false;
    });
    QVERIFY(corre(f, f->btnGuardar));
    QCOMPARE(cajas, QStringList{"  Cuidado !!!! |El proceso que usted va a realizar al usar esta"});
    QVERIFY(f->btnGuardar->isEnabled());
  }

  // A run whose second lot waits on another workstation's lock of employee 2:
  // the window answers meanwhile; "Cancelar" lets that lot end and stops before
  // the next employee, with no message.
  void reprocesosCancela() {
    Proceso s;
    QVERIFY(s.listo && s.empleado(2, "Beto") && s.empleado(3, "Caro") && s.empleado(4, "Dora"));
    auto* f = s.abre<TfrmGenerarCalendarios>("mnuGenerarCalendarios");
    QVERIFY(f);
    f->bbBuscar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->lista->Leyendo(), 30000);
    QCOMPARE(f->lista->Filas(), 4);
    f->opciones->button(0)->click();  // "Checadas sin recalcular calendarios"
    f->dtFechaINI->setDate(kLunes);
    f->dtFechaFIN->setDate(kLunes);
    auto bloqueo = s.retieneDias(2);
    QVERIFY(bloqueo.retenidos);
    QSignalSpy fin(f, &TfrmGenerarCalendarios::Terminado);
    tornix::test::PausaEventos pausa;
    f->btnGuardar->click();
    QVERIFY(f->Corriendo() && !f->btnGuardar->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(f->avance->ProgressBar->value(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(s.valor("Select Count(*) From Mon$Statements Where Mon$State=1 and "
                                     "Mon$Attachment_Id<>Current_Connection and "
                                     "Mon$Sql_Text Containing 'P_REPROCESA_CHECADAS'")
                                     .toInt() == 1,
                             30000);
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    f->avance->btnCancelar->click();
    bloqueo.suelta();  // rolled back: the waiting lot goes on
    QVERIFY(fin.wait(30000));
    QCOMPARE(s.toma(), QStringList());
    QCOMPARE(f->avance->ProgressBar->value(), 3);
    QVERIFY(!f->Corriendo() && f->btnGuardar->isEnabled() && !f->avance->btnCancelar->isEnabled());
  }

  void registroManual() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.registroDelLunes();
    QVERIFY(f);
    QCOMPARE(f->lblNombre->text(), QStringLiteral("Ana Lopez Diaz"));
    QVERIFY(!f->horarioDia->lblEntrada->text().isEmpty());
    f->dtHora->setTime(QTime(7, 55));
    f->mmComentarios->setPlainText(QStringLiteral("llegó a pie"));
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 30000);
    QVERIFY2(!f->pnlStatus->text().isEmpty() && !f->pnlStatus->text().startsWith("Error"),
             qPrintable(f->pnlStatus->text()));
    QCOMPARE(
        s.valor("Select Count(*) From Checadas Where ClaveEmpleado=1 and Fecha=?", {QDateTime(kLunes, QTime(7, 55, 1))})
            .toInt(),
        1);
    QCOMPARE(s.valor("Select Comentario From Comentarios Where ClaveEmpleado=1").toString(),
             QStringLiteral("llegó a pie"));
    QVERIFY(s.bitacora().contains("Registro Manual de Asistencia. Empleado: 1"));
    // A block run leaves the shown employee's comment alone.
    s.toma();
    f->mmComentarios->setPlainText(QStringLiteral("otro"));
    f->sPageControl->setCurrentWidget(f->tsBloque);
    f->bbBuscar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->lista->Leyendo(), 30000);
    QCOMPARE(f->lista->Filas(), 1);
    QCOMPARE(f->PopupMenu->parent(), static_cast<QObject*>(f->lista->cxView));  // the list's summary menu
    f->dtHora->setTime(QTime(17, 5));
    f->btnGuardar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 30000);
    QCOMPARE(s.toma(), QStringList{"Fin del proceso"});
    QCOMPARE(s.cuenta("Checadas", "ClaveEmpleado=1"), 2);
    QCOMPARE(s.valor("Select Comentario From Comentarios Where ClaveEmpleado=1").toString(),
             QStringLiteral("llegó a pie"));
  }

  // The schedule's shift ("Aplicar") and the day's comment are written on the
  // window's worker: the click returns with nothing shown yet and the
  // window's writes off; then the day shows its schedule an hour later.
  void registroManualRecorreHorario() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.registroDelLunes();
    QVERIFY(f);
    const QString entrada = f->horarioDia->lblEntrada->text();
    f->seHoras->setValue(1);
    f->mmComentarios->setPlainText(QStringLiteral("turno corrido"));
    f->btnAplicar->click();
    QVERIFY(f->Corriendo());
    QVERIFY(!f->btnAplicar->isEnabled() && !f->btnGuardar->isEnabled());
    QVERIFY(f->pnlStatus->text().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 30000);
    QCOMPARE(s.toma(), QStringList());
    QCOMPARE(f->pnlStatus->text(), QStringLiteral("Horario Modificado"));
    QVERIFY(f->btnAplicar->isEnabled() && f->btnGuardar->isEnabled());
    QCOMPARE(s.valor("Select Entrada From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=?", {kLunes})
                 .toDateTime(),
             QDateTime(kLunes, QTime(9, 0)));
    QVERIFY(f->horarioDia->lblEntrada->text() != entrada);
    QCOMPARE(f->mmComentarios->toPlainText(), QStringLiteral("turno corrido"));

    f->mmComentarios->setPlainText(QStringLiteral("otro"));
    f->btnGuardarComentarios->click();
    QVERIFY(f->Corriendo());
    QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 30000);
    QCOMPARE(s.toma(), QStringList());
    QCOMPARE(s.valor("Select Comentario From Comentarios Where ClaveEmpleado=1").toString(), QStringLiteral("otro"));
  }

  // Without the right to modify manual punches, none of the window's writes
  // runs: the save, the schedule's shift ("Aplicar"), the comment, the file.
  void registroManualSinDerechoDeModificar_data() {
    QTest::addColumn<int>("accion");
    QTest::newRow("Guardar") << 0;
    QTest::newRow("Aplicar") << 1;
    QTest::newRow("comentario") << 2;
    QTest::newRow("archivo") << 3;
  }
  void registroManualSinDerechoDeModificar() {
    QFETCH(int, accion);
    Proceso s;
    QVERIFY(s.listo);
    QTemporaryDir dir;
    QFile archivo(dir.filePath(QStringLiteral("Checadas.dat")));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(EscribeLineaChecada({1, 3, QDateTime(kLunes, QTime(6, 0, 1)), 0}));
    archivo.close();
    s.ctx().gUserName = QStringLiteral("CAPTURISTA");
    s.m->PoneAccesos(AccesosNormal());  // manual punches: access alone
    auto* f = s.registroDelLunes();
    QVERIFY(f);
    f->dtHora->setTime(QTime(7, 55));
    f->seHoras->setValue(1);
    f->mmComentarios->setPlainText(QStringLiteral("llegó a pie"));
    const auto estado = [&] {
      return s.valor("Select List(Entrada) From Asistencia Where ClaveEmpleado=1").toString() +
             QStringLiteral("|%1|%2")
                 .arg(s.cuenta(QStringLiteral("Checadas")))
                 .arg(s.cuenta(QStringLiteral("Comentarios")));
    };
    const QString antes = estado();
    s.toma();
    switch (accion) {
      case 0: f->btnGuardar->click(); break;
      case 1: f->btnAplicar->click(); break;
      case 2: f->btnGuardarComentarios->click(); break;
      default:
        f->sPageControl->setCurrentWidget(f->tsPorArchivo);
        f->lblArchivoChecadas->setText(archivo.fileName());
        f->sbImportaChecadas->click();
        break;
    }
    QCOMPARE(s.toma(), QStringList{"Usted no tiene derechos para esta opción"});
    QVERIFY(!f->Corriendo());
    QCOMPARE(estado(), antes);
  }

  // "Aplicar" while another workstation holds the day row: the shift runs on
  // the worker, the window answering, and is refused within the bound with the
  // reason that names the other workstation; the day and comments stay as stored.
  // Once the rows are free the same shift moves the day.
  void registroManualRecorreOcupado() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.registroDelLunes();
    QVERIFY(f);
    f->seHoras->setValue(1);
    f->mmComentarios->setPlainText(QStringLiteral("turno movido"));
    const auto entrada = [&] {
      return s.valor("Select Min(Entrada) From Asistencia Where ClaveEmpleado=1 and Cast(Entrada as Date)=?",
                     {kLunes})
          .toDateTime();
    };
    const QDateTime antes = entrada();
    QVERIFY(antes.isValid());
    s.toma();
    auto bloqueo = s.retieneDias(1);
    QVERIFY(bloqueo.retenidos);
    tornix::db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { tornix::db::FijaLimiteEsperaMs(0); });
    QSignalSpy fin(f, &TfrmChecadaManual::HorarioRecorrido);
    tornix::test::PausaEventos pausa;
    f->btnAplicar->click();
    QVERIFY(f->Corriendo() && !f->btnAplicar->isEnabled());
    QVERIFY(fin.wait(30000));
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    const QStringList dicho = s.toma();
    QCOMPARE(dicho.size(), 1);
    QVERIFY2(dicho.first().startsWith(QStringLiteral("Error al actualizar los datos")) &&
                 dicho.first().contains(tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada)),
             qPrintable(dicho.first()));
    QVERIFY(f->pnlStatus->text().isEmpty() && f->btnAplicar->isEnabled());
    bloqueo.suelta();
    QCOMPARE(entrada(), antes);
    QCOMPARE(s.cuenta(QStringLiteral("Comentarios")), 0);
    fin.clear();
    f->btnAplicar->click();
    QVERIFY(fin.wait(30000));
    QCOMPARE(s.toma(), QStringList());
    QCOMPARE(f->pnlStatus->text(), QStringLiteral("Horario Modificado"));
    QCOMPARE(entrada(), antes.addSecs(3600));
    QCOMPARE(s.valor("Select Comentario From Comentarios Where ClaveEmpleado=1").toString(),
             QStringLiteral("turno movido"));
  }

  // Some thousand punches of a file go through the window's worker: meanwhile
  // the window answers, shows "k de n" and starts no second import or save;
  // at the end every punch is stored and the summary shown.
  void registroManualArchivo() {
    Proceso s;
    QVERIFY(s.listo);
    QTemporaryDir dir;
    QFile archivo(dir.filePath(QStringLiteral("Checadas.dat")));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    constexpr int kLineas = 3000;
    for (int i = 0; i < kLineas; ++i)
      archivo.write(EscribeLineaChecada({1, 3, QDateTime(kLunes, QTime(6, 0, 1)).addSecs(qint64(i) * 61), 0}));
    archivo.close();
    auto* f = s.abre<TfrmChecadaManual>("mnuRegistroManualDeAsistencia");
    QVERIFY(f);
    f->sPageControl->setCurrentWidget(f->tsPorArchivo);
    f->lblArchivoChecadas->setText(archivo.fileName());
    tornix::test::PausaEventos pausa;
    f->sbImportaChecadas->click();
    QVERIFY(f->Corriendo());
    QVERIFY(!f->sbImportaChecadas->isEnabled() && !f->btnGuardar->isEnabled());
    f->sbImportaChecadasClick();  // no second run
    QTRY_VERIFY_WITH_TIMEOUT(
        QRegularExpression(QStringLiteral("^\\d+ de \\d+$")).match(f->lblStatusChecadas->text()).hasMatch(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 120000);
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    const QString resumen = QStringLiteral("Se procesaron %1 checadas de %1 registros").arg(kLineas);
    QCOMPARE(s.toma(), QStringList{resumen});
    QCOMPARE(f->lblStatusChecadas->text(), resumen);
    QCOMPARE(s.cuenta("Checadas", "ClaveEmpleado=1"), kLineas);
    QVERIFY(f->sbImportaChecadas->isEnabled() && f->btnGuardar->isEnabled());
  }

  // A run whose punch of employee 2 waits on another workstation's lock: the
  // window answers meanwhile. "Cancelar" lets that punch end and stops before
  // the next line or employee, what was stored kept and reported; closing the
  // window interrupts the waiting punch and returns while the lock is held.
  void registroManualCancela_data() {
    QTest::addColumn<bool>("archivo");
    QTest::addColumn<bool>("cerrar");
    QTest::newRow("archivo, cancelar") << true << false;
    QTest::newRow("bloque, cancelar") << false << false;
    QTest::newRow("archivo, cerrar") << true << true;
    QTest::newRow("bloque, cerrar") << false << true;
  }
  void registroManualCancela() {
    QFETCH(bool, archivo);
    QFETCH(bool, cerrar);
    Proceso s;
    QVERIFY(s.listo && s.empleado(2, "Beto") && s.empleado(3, "Caro"));
    QTemporaryDir dir;
    QFile dat(dir.filePath(QStringLiteral("Checadas.dat")));
    QVERIFY(dat.open(QIODevice::WriteOnly));
    for (int e = 1; e <= 3; ++e) dat.write(EscribeLineaChecada({e, 3, QDateTime(kLunes, QTime(7, 55, e)), 0}));
    for (int i = 1; i <= 500; ++i)
      dat.write(EscribeLineaChecada({1, 3, QDateTime(kLunes, QTime(9, 0)).addSecs(qint64(i) * 61), 0}));
    dat.close();
    auto bloqueo = s.retieneDias(2);
    QVERIFY(bloqueo.retenidos);
    QPointer<TfrmChecadaManual> f = s.abre<TfrmChecadaManual>("mnuRegistroManualDeAsistencia");
    QVERIFY(f);
    tornix::test::PausaEventos pausa;
    if (archivo) {
      f->sPageControl->setCurrentWidget(f->tsPorArchivo);
      f->lblArchivoChecadas->setText(dat.fileName());
      f->sbImportaChecadas->click();
    } else {
      f->sPageControl->setCurrentWidget(f->tsBloque);
      f->bbBuscar->click();
      QTRY_VERIFY_WITH_TIMEOUT(!f->lista->Leyendo(), 30000);
      QCOMPARE(f->lista->Filas(), 3);
      f->dtFecha->setDate(kLunes);
      f->dtHora->setTime(QTime(7, 55));
      f->btnGuardar->click();
    }
    QVERIFY(f->Corriendo());
    // Employee 1 done; employee 2's punch waits on the lock.
    QTRY_COMPARE_WITH_TIMEOUT(f->avance->ProgressBar->value(), 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(s.valor("Select Count(*) From Mon$Statements Where Mon$State=1 and "
                                     "Mon$Attachment_Id<>Current_Connection and "
                                     "Mon$Sql_Text Containing 'P_REGISTRA_ASISTENCIA'")
                                     .toInt() == 1,
                             30000);
    if (archivo) QCOMPARE(f->lblStatusChecadas->text(), QStringLiteral("1 de 1"));
    QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    if (cerrar) {
      QTabWidget* tabs = s.m->sPageControl;
      s.m->sPageControlCloseBtnClick(tabs->indexOf(f->parentWidget()));
      QVERIFY(!f);
      bloqueo.suelta();
      QCOMPARE(s.toma(), QStringList());
    } else {
      f->avance->btnCancelar->click();
      bloqueo.suelta();  // rolled back: the waiting punch goes on
      QTRY_VERIFY_WITH_TIMEOUT(!f->Corriendo(), 30000);
      QCOMPARE(s.toma(),
               QStringList{archivo ? QStringLiteral("Se procesaron 2 checadas de 2 registros; importación cancelada")
                                   : QStringLiteral("Fin del proceso")});
    }
    QCOMPARE(s.cuenta("Checadas", "ClaveEmpleado=1"), 1);
    QCOMPARE(s.cuenta("Checadas", "ClaveEmpleado=2"), cerrar ? 0 : 1);
    QCOMPARE(s.cuenta("Checadas", "ClaveEmpleado=3"), 0);
    if (!archivo) QVERIFY(s.bitacora().contains("Registro Manual de Asistencia. Empleado:Varios"));
  }

  // The employee chosen in the lookup comes with his own day, as one typed with
  // Enter does: never the day of the employee shown before. The day is read on
  // the window's worker: the choice returns with the name and no day yet.
  void registroManualBusqueda() {
    Proceso s;
    QVERIFY(s.listo && s.empleado(2, "Beto"));
    QVERIFY(RegistroManual(s.ctx()).ChecaAsistencia(1, QDateTime(kLunes, QTime(7, 55))).ok());
    auto* f = s.registroDelLunes();
    QVERIFY(f);
    QVERIFY(!f->horarioDia->lblRegistroEntrada->text().isEmpty());
    const DefSeleccion& def = DefSeleccionar(QStringLiteral("TfrmSeleccionarEmpleados"));
    const auto modo = std::find_if(def.modos.begin(), def.modos.end(),
                                   [](const ModoSeleccion& m) { return m.nombre == QLatin1String("ChecadaManual"); });
    QVERIFY(modo != def.modos.end());
    QSqlRecord elegido;
    elegido.append(QSqlField(QStringLiteral("ClaveEmpleado"), QMetaType(QMetaType::Int)));
    elegido.setValue(0, 2);
    AplicaModo(f, *modo, elegido);
    QCOMPARE(f->lblNombre->text(), QStringLiteral("Beto Ruiz Paz"));
    // The day is read on the worker: none shown until it arrives.
    QVERIFY(f->Corriendo());
    QVERIFY(f->horarioDia->lblEntrada->text().isEmpty());
    QSignalSpy mostrado(f, &TfrmChecadaManual::DiaMostrado);
    QVERIFY(mostrado.wait(30000));
    QVERIFY(!f->horarioDia->lblEntrada->text().isEmpty());
    QVERIFY(f->horarioDia->lblRegistroEntrada->text().isEmpty());
    QCOMPARE(s.toma(), QStringList());
  }

  // The employee header of three windows: Enter in the key box loads the
  // employee (the manual punch window with the shown date's day), leaving the
  // box with Tab does not; Enter on a value of the RFC search loads the
  // employee who has it, the search's values read on the window's worker.
  void cabeceraEmpleado_data() {
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("rfc");  // the RFC toggle, none without the search
    QTest::addColumn<bool>("dia");     // the day shown with the employee
    QTest::newRow("tarjeta") << "mnuTarjetaDeAsistencia"
                             << "tbRFC" << false;
    QTest::newRow("incidencias") << "mnuAplicarIncidencias"
                                 << "tbBusquedaPorRFC" << false;
    QTest::newRow("manual") << "mnuRegistroManualDeAsistencia"
                            << "" << true;
  }
  void cabeceraEmpleado() {
    QFETCH(QString, menu);
    QFETCH(QString, rfc);
    QFETCH(bool, dia);
    Proceso s;
    QVERIFY(s.listo && s.empleado(2, "Beto"));
    QCOMPARE(s.ejecuta("Update Empleados Set RFC='RUPB800101BBB' Where ClaveEmpleado=2"), QString());
    QWidget* f = s.m->AbreModulo(menu);
    QVERIFY(f);
    if (dia) f->findChild<QDateEdit*>(QStringLiteral("dtFecha"))->setDate(kLunes);
    s.m->MuestraAreaDeTrabajo();
    s.m->show();
    QVERIFY(QTest::qWaitForWindowActive(s.m.get()));
    auto* clave = f->findChild<QSpinBox*>(QStringLiteral("edClaveEmpleado"));
    auto* nombre = f->findChild<QLabel*>(QStringLiteral("lblNombre"));
    auto* lblClave = f->findChild<QLabel*>(QStringLiteral("lblClaveEmpleado"));
    QVERIFY(clave && nombre && lblClave);
    const auto teclea = [&](const char* texto, Qt::Key fin) {
      clave->setFocus();
      clave->selectAll();
      QTest::keyClicks(clave, QString::fromLatin1(texto));
      QTest::keyClick(clave, fin);
    };
    teclea("1", Qt::Key_Return);
    QCOMPARE(nombre->text(), QStringLiteral("Ana Lopez Diaz"));
    QCOMPARE(lblClave->text(), QStringLiteral("1"));
    if (dia) QTRY_VERIFY_WITH_TIMEOUT(!f->findChild<QLabel*>(QStringLiteral("lblEntrada"))->text().isEmpty(), 30000);
    teclea("2", Qt::Key_Tab);
    QVERIFY(!clave->hasFocus());
    QCOMPARE(nombre->text(), QStringLiteral("Ana Lopez Diaz"));
    QCOMPARE(s.toma(), QStringList());
    if (rfc.isEmpty()) {
      QVERIFY(!f->findChild<QComboBox*>(QStringLiteral("cbClaves")));
      return;
    }
    auto* boton = f->findChild<QToolButton*>(rfc);
    auto* valores = f->findChild<QComboBox*>(QStringLiteral("cbClaves"));
    QVERIFY(boton && valores);
    QTest::mouseClick(boton, Qt::LeftButton);
    QVERIFY(valores->count() == 0);  // read on the worker
    QTRY_COMPARE_WITH_TIMEOUT(valores->count(), 1, 30000);  // employee 1 has none
    valores->setFocus();
    QTest::keyClicks(valores->lineEdit(), QStringLiteral("RUPB800101BBB"));
    QTest::keyClick(valores->lineEdit(), Qt::Key_Return);
    QCOMPARE(nombre->text(), QStringLiteral("Beto Ruiz Paz"));
    QCOMPARE(clave->value(), 2);
    QCOMPARE(f->findChild<QLabel*>(QStringLiteral("lblRFC"))->text(), QStringLiteral("RUPB800101BBB"));
    QCOMPARE(s.toma(), QStringList());
  }

  void tarjeta() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.tarjetaDelLunes();
    QVERIFY(f);
    f->TraeAsistencia(1, kLunes);
    QVERIFY(muestra(f));
    QVERIFY(f->dia().NumAsistencia > 0);
    QCOMPARE(f->pgChecadas->rowCount(), 2);
    QCOMPARE(f->lblTiempoLaborado->text(), QStringLiteral("9:05"));
    f->seHorasExtra->setValue(1);
    f->seMinutosExtra->setValue(30);
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(
        s.valor("Select TiempoExtraAutorizado From Asistencia Where NumAsistencia=?", {f->dia().NumAsistencia}).toInt(),
        90);
    // A refused assignment changes nothing: the exit before the entry.
    f->pgChecadas->setCurrentCell(0, 1);
    f->PoneChecada(FilaTarjeta::Salida);
    QCOMPARE(s.toma(), QStringList{"La hora de salida no es válida"});
  }

  // The card shows the date highlighted in its calendar: a single click loads
  // it. The day type chosen is the one its minutes and status are computed
  // for: a labour day without punches ("Falta") made a rest day is "Normal",
  // and saved so.
  void tarjetaDiaElegido() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.tarjetaDelLunes();
    QVERIFY(f);
    QCOMPARE(f->dia().Entrada.date(), kLunes);
    QCOMPARE(f->pgChecadas->rowCount(), 2);
    QVERIFY(!f->horarioDia->lblRegistroEntrada->text().isEmpty());
    const QDate martes = kLunes.addDays(1);
    f->MonthCalendar->setSelectedDate(martes);
    // Read on the worker: the click returns with the card emptied and its day
    // page off until the day arrives.
    QVERIFY(f->Trabajando());
    QCOMPARE(f->dia().NumAsistencia, 0);
    QVERIFY(f->horarioDia->lblEntrada->text().isEmpty() && !f->tsTarjeta->isEnabled());
    QSignalSpy mostrado(f, &TfrmTarjetaDeAsistencia::DiaMostrado);
    QVERIFY(mostrado.wait(30000));
    QVERIFY(f->tsTarjeta->isEnabled());
    QCOMPARE(f->dia().Entrada.date(), martes);
    QCOMPARE(f->pgChecadas->rowCount(), 0);
    QVERIFY(f->horarioDia->lblRegistroEntrada->text().isEmpty());
    QCOMPARE(f->lblFechaTop->text(), QLocale().toString(martes, QLocale::LongFormat));

    QCOMPARE(f->cbStatusAsistencia->currentText(), QStringLiteral("Falta"));
    f->cbTipoDia->setCurrentIndex(2);
    emit f->cbTipoDia->activated(2);  // "Descanso", as the user picks it
    QCOMPARE(f->cbStatusAsistencia->currentText(), QStringLiteral("Normal"));
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{"El registro ha sido Modificado"});
    const int num = f->dia().NumAsistencia;
    QCOMPARE(s.valor("Select TipoDia From Asistencia Where NumAsistencia=?", {num}).toInt(), 2);
    QCOMPARE(s.valor("Select StatusAsistencia From Asistencia Where NumAsistencia=?", {num}).toInt(), 0);
  }

  // "Registro Manual" and the time card show the same day on their one panel:
  // the schedule with its meal and the punches registered, each window with
  // its own captions and format, the labels under their names.
  void horarioDiaEnAmbasVentanas() {
    Proceso s;
    QVERIFY(s.listo);
    auto* t = s.tarjetaDelLunes();
    QVERIFY(t);
    auto* c = s.registroDelLunes();
    QVERIFY(c);
    const DiaTarjeta d = t->dia();
    QCOMPARE(d.Entrada, QDateTime(kLunes, QTime(8, 0)));
    const struct {
      QWidget* ventana;
      TfraHorarioDia* panel;
      QString formato;
      QStringList titulos;
    } ventanas[] = {
        {t, t->horarioDia, QStringLiteral("dddd hh:mm"), {"Entrada", "Inicio comida", "Fin comida", "Salida"}},
        {c, c->horarioDia, QStringLiteral("ddd dd 'de' MMM  hh:mm"),
         {"Horario", "Registro", "Entrada:", "Entrada a Comer:", "Salida de Comer:", "Salida:"}}};
    for (const auto& v : ventanas) {
      const auto texto = [&](const QDateTime& m) { return QLocale().toString(m, v.formato); };
      const TfraHorarioDia* p = v.panel;
      QCOMPARE(p->lblEntrada->text(), texto(d.Entrada));
      QCOMPARE(p->lblEntradaComida->text(), texto(QDateTime(kLunes, QTime(13, 0))));
      QCOMPARE(p->lblSalidaComida->text(), texto(QDateTime(kLunes, QTime(14, 0))));
      QCOMPARE(p->lblSalida->text(), texto(QDateTime(kLunes, QTime(17, 0))));
      QCOMPARE(p->lblRegistroEntrada->text(), texto(d.RegistroEntrada));
      QCOMPARE(p->lblRegistroSalida->text(), texto(d.RegistroSalida));
      QVERIFY(p->lblRegistroEntradaComida->text().isEmpty());
      QCOMPARE(v.ventana->findChild<QLabel*>(QStringLiteral("lblRegistroSalida")), p->lblRegistroSalida);
      QStringList textos;
      for (const QLabel* l : p->findChildren<QLabel*>()) textos << l->text();
      for (const QGroupBox* g : p->findChildren<QGroupBox*>()) textos << g->title();
      for (const QString& titulo : v.titulos) QVERIFY2(textos.contains(titulo), qPrintable(titulo));
    }
  }

  // The next employee without a day row on the date shows no incidence: the
  // spin box does not keep the previous employee's number, nor the card the
  // day of the employee read before.
  void tarjetaSinDia() {
    Proceso s;
    QVERIFY(s.listo);
    QCOMPARE(s.ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta) "
                       "Values (5, 'Permiso', 'PER')"),
             QString());
    ParametrosIncidencia p;
    p.incidencia = 5;
    QCOMPARE(AplicacionIncidencias(s.ctx()).Guardar(p, 1, kLunes), 1);
    QCOMPARE(s.ejecuta("Insert Into Empleados (ClaveEmpleado, Nombre, ApellidoPaterno, ApellidoMaterno, "
                       "ClaveCalendario, FechaCalendario, NumDia, Semana) Values (3, 'Caro', 'Paz', 'Rio', 1, ?, 1, 1)",
                       {QDateTime(kLunes, QTime(0, 0))}),
             QString());
    auto* f = s.tarjetaDelLunes();
    QVERIFY(f);
    QCOMPARE(f->edClaveIncidencia->value(), 5);
    QCOMPARE(f->lblClaveIncidencia->text(), QStringLiteral("5"));
    f->TraeEmpleado(3, QString(), 0);
    QVERIFY(muestra(f));
    QCOMPARE(f->dia().NumAsistencia, 0);
    QCOMPARE(f->edClaveIncidencia->value(), 0);
    QVERIFY(f->lblClaveIncidencia->text().isEmpty());
    // Another employee asked while a day is on its way: that day is never shown
    // under him.
    f->TraeEmpleado(1, QString(), 0);
    QVERIFY(muestra(f));
    f->MonthCalendar->setSelectedDate(kLunes);
    QVERIFY(f->Trabajando());
    f->TraeEmpleado(3, QString(), 0);
    QVERIFY(muestra(f));
    QCOMPARE(f->lblClaveEmpleado->text(), QStringLiteral("3"));
    QCOMPARE(f->dia().NumAsistencia, 0);
    QCOMPARE(f->pgChecadas->rowCount(), 0);
    QVERIFY(f->lblClaveIncidencia->text().isEmpty());
  }

  // Another workstation authorises overtime on the day the card shows, or
  // applies an incidence to it through "Aplicar Incidencias": the card's save
  // says the day changed and shows it as it is now; saved again, the clerk's
  // figure goes in and the other's change stays. Another workstation holding
  // the day's row: the save gives up at the bound on lock waits and says the
  // rows are held and what to do, never that the day changed, and the card
  // keeps the clerk's figure for the next save. Every save runs on the
  // window's worker: the click returns with nothing shown yet and the card's
  // day page and buttons off until the outcome arrives.
  void tarjetaGuardadoConcurrente_data() {
    QTest::addColumn<int>("otro");
    QTest::newRow("tiempo extra autorizado") << 0;
    QTest::newRow("incidencia aplicada") << 1;
    QTest::newRow("dia retenido") << 2;
  }
  void tarjetaGuardadoConcurrente() {
    QFETCH(int, otro);
    Proceso s;
    QVERIFY(s.listo);
    QCOMPARE(s.ejecuta("Insert Into CatalogoIncidencias (ClaveIncidencia, DescripcionIncidencia, DescripcionCorta) "
                       "Values (5, 'Permiso', 'PER')"),
             QString());
    auto* f = s.tarjetaDelLunes();
    QVERIFY(f);
    const int num = f->dia().NumAsistencia;
    QVERIFY(num > 0);
    QVERIFY(f->lblClaveIncidencia->text().isEmpty());
    const auto autorizado = [&] {
      return s.valor("Select TiempoExtraAutorizado From Asistencia Where NumAsistencia=?", {num}).toInt();
    };
    Contexto otra;
    QVERIFY(otra.Conecta(s.base.parametros()).ok());
    const auto restablece = qScopeGuard([] { tornix::db::FijaLimiteEsperaMs(0); });
    if (otro == 1) {
      ParametrosIncidencia p;
      p.incidencia = 5;
      QCOMPARE(AplicacionIncidencias(otra).Guardar(p, 1, kLunes), 1);
    } else if (otro == 0) {
      QVERIFY(tornix::ejecutaEnTransaccion(otra.db(),
                                           "Update Asistencia Set TiempoExtraAutorizado=45 Where NumAsistencia=?", {num})
                  .ok());
    } else {
      QVERIFY(otra.db().transaction());
      QSqlQuery q(otra.db());
      QVERIFY(q.exec(QStringLiteral("Update Asistencia Set TiempoExtraAutorizado=TiempoExtraAutorizado Where "
                                    "NumAsistencia=%1")
                         .arg(num)));
      tornix::db::FijaLimiteEsperaMs(1000);
    }
    const int almacenado = autorizado();
    f->seHorasExtra->setValue(1);
    f->seMinutosExtra->setValue(0);
    QSignalSpy fin(f, &TfrmTarjetaDeAsistencia::GuardadoMostrado);
    f->btnGuardar->click();
    QVERIFY(f->Trabajando());
    QCOMPARE(s.toma(), QStringList());
    QVERIFY(!f->btnGuardar->isEnabled() && !f->tsTarjeta->isEnabled() && !f->edClaveEmpleado->isEnabled());
    QVERIFY(fin.wait(30000));
    QVERIFY(f->btnGuardar->isEnabled() && f->tsTarjeta->isEnabled() && f->edClaveEmpleado->isEnabled());
    if (otro == 2) {
      QCOMPARE(s.toma(), QStringList{tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada)});
      QCOMPARE(f->seHorasExtra->value() * 60 + f->seMinutosExtra->value(), 60);
      otra.db().rollback();
      tornix::db::FijaLimiteEsperaMs(0);
      QCOMPARE(autorizado(), almacenado);
    } else {
      QCOMPARE(s.toma(), QStringList{kDiaCambiado});
      // Nothing of the card's went in; it shows the day as stored now.
      const int antes = autorizado();
      if (otro == 0) QCOMPARE(antes, 45);
      QVERIFY(antes != 60);
      QCOMPARE(f->seHorasExtra->value() * 60 + f->seMinutosExtra->value(), antes);
      QCOMPARE(f->lblClaveIncidencia->text(), otro == 1 ? QStringLiteral("5") : QString());
      f->seHorasExtra->setValue(1);
      f->seMinutosExtra->setValue(0);
    }
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{"El registro ha sido Modificado"});
    QCOMPARE(autorizado(), 60);
    QCOMPARE(s.valor("Select ClaveIncidencia From Asistencia Where NumAsistencia=?", {num}).toInt(), otro == 1 ? 5 : 0);
    QCOMPARE(f->lblClaveIncidencia->text(), otro == 1 ? QStringLiteral("5") : QString());
  }

  // A user whose rights on the card do not include modifying writes nothing
  // from it: neither the save, nor a punch's type (assigned to a row or
  // invalidated, both written at once), nor the day's comment.
  void tarjetaSinDerechoDeModificar_data() {
    QTest::addColumn<int>("accion");
    QTest::newRow("Guardar") << 0;
    QTest::newRow("Invalidar Checada") << 1;
    QTest::newRow("checada a una fila") << 2;
    QTest::newRow("Guardar comentario") << 3;
  }
  void tarjetaSinDerechoDeModificar() {
    QFETCH(int, accion);
    Proceso s;
    QVERIFY(s.listo);
    s.ctx().gUserName = QStringLiteral("CAPTURISTA");
    s.m->PoneAccesos(AccesosNormal());  // the card: access alone
    auto* f = s.tarjetaDelLunes();
    QVERIFY(f);
    QCOMPARE(f->pgChecadas->rowCount(), 2);
    const auto estado = [&] {
      return s.valor(
                  "Select List(TipoChecada) From (Select TipoChecada From Checadas Where ClaveEmpleado=1 "
                  "Order By Fecha)")
                 .toString() +
             QStringLiteral("|%1|%2").arg(s.cuenta(QStringLiteral("Comentarios"))).arg(s.bitacora().size());
    };
    const QString antes = estado();
    const QString mostrado = f->pgChecadas->item(1, 0)->text();
    f->pgChecadas->setCurrentCell(1, 1);
    f->seHorasExtra->setValue(2);
    f->mmComentarios->setPlainText(QStringLiteral("Llegó con permiso"));
    switch (accion) {
      case 0: f->btnGuardar->click(); break;
      case 1: f->InvalidarChecada1Click(); break;
      case 2: f->PoneChecada(FilaTarjeta::InicioComida); break;
      default: f->btnGuardarComentarios->click(); break;
    }
    QCOMPARE(s.toma(), QStringList{"Usted no tiene derechos para esta opción"});
    QVERIFY(!f->Trabajando());  // no write on its way either
    QCOMPARE(estado(), antes);
    QCOMPARE(f->pgChecadas->item(1, 0)->text(), mostrado);
    // With the right the same punch is invalidated.
    s.m->PoneAccesos(AccesosAdministrador());
    QVERIFY(guarda(f, [f] { f->InvalidarChecada1Click(); }));
    QCOMPARE(s.toma(), QStringList());
    QVERIFY(estado() != antes);
    QCOMPARE(s.valor("Select TipoChecada From Checadas Where ClaveEmpleado=1 Order By Fecha Desc Rows 1").toInt(), 0);
    QCOMPARE(f->pgChecadas->item(1, 0)->text(), CodigoTipoChecada(0));  // shown once stored
  }

  // Design and restore of the card's templates need level 1, whatever the menu
  // shows; a refused restore keeps the stored template.
  void plantillasTarjeta() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.abre<TfrmTarjetaDeAsistencia>("mnuTarjetaDeAsistencia");
    QVERIFY(f);
    QVERIFY(s.ctx().ActualizaReporte(-6, QByteArrayLiteral("guardada")).ok());
    s.ctx().gNivel = 2;
    f->Original(-6);
    f->Disena(-6);
    QCOMPARE(s.toma(),
             (QStringList{"Usted no tiene derechos para esta opción", "Usted no tiene derechos para esta opción"}));
    QCOMPARE(s.ctx().TraeReporte(-6).valorO({}).value_or(QByteArray()), QByteArrayLiteral("guardada"));
    s.ctx().gNivel = 1;
    f->Original(-6);
    QCOMPARE(s.toma(), QStringList());
    QVERIFY(s.ctx().TraeReporte(-6).valorO({}).value_or(QByteArray()).isEmpty());
    // Printing without an employee is refused before any template is read.
    f->Imprime(-5);
    QCOMPARE(s.toma(), QStringList{"Seleccione un Empleado"});
  }

  // The card's history, run on the window's worker: the year's vacation and
  // holiday counts are taken at the first run after the employee was loaded,
  // for the year shown then.
  void historial() {
    Proceso s;
    QVERIFY(s.listo);
    QCOMPARE(s.ejecuta("Update Asistencia Set TipoDia=3 Where ClaveEmpleado=1 and Cast(Entrada as Date) in (?, ?)",
                       {kLunes, kLunes.addDays(1)}),
             QString());
    QCOMPARE(s.ejecuta("Update Asistencia Set TipoDia=4 Where ClaveEmpleado=1 and Cast(Entrada as Date)=?",
                       {kLunes.addDays(2)}),
             QString());
    auto* f = s.abre<TfrmTarjetaDeAsistencia>("mnuTarjetaDeAsistencia");
    QVERIFY(f);
    f->btnCalculaIncidenciasHistorial->click();
    QVERIFY(!f->Trabajando());
    QCOMPARE(s.toma(), QStringList{"Seleccione un empleado"});
    const auto cuentas = [f] {
      return QStringList{f->lblVacacionesDisfrutadas->text(), f->lblDiasFestivosDisfrutados->text()};
    };
    f->TraeEmpleado(1, QString(), 0);
    QVERIFY(muestra(f));
    s.toma();
    f->seAnio->setValue(kLunes.year() - 1);
    f->btnCalculaIncidenciasHistorial->click();
    QVERIFY(muestra(f));
    QCOMPARE(cuentas(), (QStringList{"0", "0"}));
    f->seAnio->setValue(kLunes.year());
    f->btnCalculaIncidenciasHistorial->click();
    QVERIFY(f->Trabajando() && !f->btnCalculaIncidenciasHistorial->isEnabled());
    QVERIFY(muestra(f));
    QVERIFY(f->btnCalculaIncidenciasHistorial->isEnabled());
    QCOMPARE(cuentas(), (QStringList{"0", "0"}));
    QCOMPARE(f->pgIncidencias->rowCount(), 13);  // twelve months and the total
    const int faltas = s.cuenta("Asistencia",
                                "ClaveEmpleado=1 and TipoDia=1 and StatusEntrada='N' and "
                                "Extract(Month From Entrada)=3 and Extract(Year From Entrada)=2025");
    QVERIFY(faltas > 0);
    QCOMPARE(f->pgIncidencias->item(2, 1)->text(), QString::number(faltas));
    // Loading the employee again empties them; the next run counts the year shown.
    f->cbPeriodo->setCurrentIndex(2);
    f->TraeEmpleado(1, QString(), 0);
    QVERIFY(muestra(f));
    s.toma();
    QCOMPARE(cuentas(), (QStringList{"", ""}));
    QCOMPARE(f->cbPeriodo->currentIndex(), 0);
    f->btnCalculaIncidenciasHistorial->click();
    QVERIFY(muestra(f));
    QCOMPARE(cuentas(), (QStringList{"2", "1"}));
    QCOMPARE(s.toma(), QStringList());
  }

  void aplicarIncidencias() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.incidenciaDelLunes();
    QVERIFY(f);
    QCOMPARE(f->lblDescripcionIncidencia->text(), QStringLiteral("Permiso"));
    QCOMPARE(f->lblNombre->text(), QStringLiteral("Ana Lopez Diaz"));
    QVERIFY(corre(f, f->btnGuardar));
    QVERIFY(f->mmResultados->toPlainText().contains("Procesada = > Empleado: 1 Fecha: 03/03/25 Incidencia: 5"));
    QTRY_VERIFY_WITH_TIMEOUT(!f->listaIncidencias->Leyendo(), 30000);
    QCOMPARE(f->listaIncidencias->Filas(), 1);
    QVERIFY(corre(f, f->btnGuardar));
    QVERIFY(f->mmResultados->toPlainText().contains("No se proceso debido a que ya hay una incidencia igual = > "));
    QTRY_VERIFY_WITH_TIMEOUT(!f->listaIncidencias->Leyendo(), 30000);
    QCOMPARE(f->sPageControl->currentWidget(), f->tsResultados);
    // The observations of the listed incidence, written only with the right to modify.
    f->sPageControl->setCurrentWidget(f->tsIndividual);
    f->mmObservacionesIndividuales->setPlainText(QStringLiteral("con receta"));
    s.ctx().gUserName = QStringLiteral("CAPTURISTA");
    s.m->PoneAccesos(AccesosNormal());
    s.toma();
    f->btnGuardarComentarios->click();
    QCOMPARE(s.toma(), QStringList{"Usted no tiene derechos para esta opción"});
    QVERIFY(s.valor("Select Observaciones From Incidencias Where ClaveEmpleado=1").toString().isEmpty());
    s.ctx().gUserName = QStringLiteral("SYSDBA");
    QVERIFY(corre(f, f->btnGuardarComentarios));
    QCOMPARE(s.valor("Select Observaciones From Incidencias Where ClaveEmpleado=1").toString(),
             QStringLiteral("con receta"));
    // Removed for the same day.
    f->sPageControl->setCurrentWidget(f->tsIndividual);
    QVERIFY(corre(f, f->btnSuprimir));
    QVERIFY(f->mmResultados->toPlainText().contains("Procesada (Suprimida) = > "));
    QCOMPARE(s.cuenta("Incidencias"), 0);
  }

  // Another workstation holds the employee's day: the run goes to the worker
  // (the click returns at once and the window goes on), its call gives up at
  // the bound on lock waits and says in Spanish that the rows are held and
  // what to do, never that the day was modified; nothing is applied. Once the
  // row is free the same run goes through.
  void aplicarIncidenciasDiaRetenido() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.incidenciaDelLunes();
    QVERIFY(f);
    auto otra = tornix::test::conecta(s.base.parametros());
    QVERIFY(otra && otra->db().transaction());
    {
      QSqlQuery q(otra->db());
      QVERIFY(q.exec(QStringLiteral("Update Asistencia Set ClaveIncidencia=ClaveIncidencia Where ClaveEmpleado=1 and "
                                    "Cast(Entrada as Date)='2025-03-03'")));
      QVERIFY(q.numRowsAffected() > 0);
    }
    tornix::db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { tornix::db::FijaLimiteEsperaMs(0); });
    QSignalSpy fin(f, &TfrmAplicarIncidencias::Terminado);
    f->btnGuardar->click();
    QVERIFY(f->Corriendo());
    QVERIFY(fin.wait(30000));
    const QStringList dicho = s.toma();
    QCOMPARE(dicho.size(), 1);
    QVERIFY2(dicho.first().contains(tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada)),
             qPrintable(dicho.first()));
    QVERIFY(dicho.first().contains(QStringLiteral("(Empleado: 1 Fecha: 03/03/2025)")));
    QVERIFY(!dicho.first().contains(QStringLiteral("modific")));
    QCOMPARE(s.cuenta("Incidencias"), 0);
    otra->db().rollback();
    QVERIFY(corre(f, f->btnGuardar));
    QCOMPARE(s.toma(), QStringList());
    QVERIFY(f->mmResultados->toPlainText().contains("Procesada = > Empleado: 1 Fecha: 03/03/25 Incidencia: 5"));
    QCOMPARE(s.cuenta("Incidencias"), 1);
  }

  void tablero() {
    Proceso s;
    QVERIFY(s.listo);
    auto* f = s.abre<TfrmAsistenciaDelDia>("mnuAsistenciaDelDia");
    QVERIFY(f);
    f->Ahora = [] { return QDateTime(kLunes, QTime(9, 30)); };
    f->TimerTimer();
    QCOMPARE((QStringList{f->lblPorAsistir->text(), f->lblYaLlegaron->text(), f->lblNoHanLlegado->text(),
                          f->lblYaNoLlegaron->text()}),
             (QStringList{"1", "0", "1", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(!f->lstNoLlegaron->Leyendo(), 30000);
    QCOMPARE(f->lstNoLlegaron->Filas(), 1);
    QVERIFY(!f->lstYaLlegaron->spnlBarraIzquierda->isEnabled());
    // The minute timer runs from creation, also while another tab is shown, and
    // its tick refreshes the hidden board.
    QVERIFY(f->Timer->isActive());
    QCOMPARE(f->Timer->interval(), 60000);
    s.m->MuestraAreaDeTrabajo();
    s.m->show();
    QTRY_VERIFY_WITH_TIMEOUT(f->isVisible(), 5000);
    s.m->AbreModulo(QStringLiteral("mnuTarjetaDeAsistencia"));
    QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 5000);
    QVERIFY(f->Timer->isActive());
    QVERIFY(RegistroManual(s.ctx()).ChecaAsistencia(1, QDateTime(kLunes, QTime(8, 5))).ok());
    QVERIFY(QMetaObject::invokeMethod(f->Timer, "timeout"));  // a tick
    QCOMPARE((QStringList{f->lblPorAsistir->text(), f->lblYaLlegaron->text(), f->lblNoHanLlegado->text(),
                          f->lblYaNoLlegaron->text()}),
             (QStringList{"1", "1", "0", "0"}));
    QTRY_VERIFY_WITH_TIMEOUT(!f->lstYaLlegaron->Leyendo(), 30000);
    QCOMPARE(f->lstYaLlegaron->Filas(), 1);
    QVERIFY(f->Timer->isActive());
  }
};

QTEST_MAIN(TstVentanasProceso)
#include "tst_ventanas_proceso.moc"
