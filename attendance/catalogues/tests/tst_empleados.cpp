// The employee screen on a fresh company database: loading by each key kind
// within the user's scope, the save with its day rows and terminal user in one
// transaction, a failure in the middle, the delete, the calendar position, and
// seniority and age at a given today; a new employee's options from the
// schema's defaults (its punches then counted alike by the worked-time report
// and the statistics), and the attendance calendar's times on its tab.
#include "Sesion.h"
#include "attendance/catalogues/Catalogo.h"
#include "attendance/catalogues/widgets/Empleados.h"
#include "attendance/catalogues/Regeneracion.h"
#include "attendance/context/Herramientas.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/processing/RegistroManual.h"
#include "attendance/reports/screens/MedidasEstadisticas.h"
#include "attendance/reports/screens/SentenciasReportes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::Sesion;

namespace {

TfrmEmpleados* abre(Sesion& s) { return qobject_cast<TfrmEmpleados*>(s.m->AbreModulo(kMenuEmpleados)); }

// A click on "Guardar" (or the save's own slot), then the outcome its worker
// hands back, waited for within a bound.
bool guarda(TfrmEmpleados* f, void (TfrmEmpleados::*accion)() = nullptr) {
  QSignalSpy fin(f, &TfrmEmpleados::GuardadoMostrado);
  if (accion)
    (f->*accion)();
  else
    f->btnGuardar->click();
  return !fin.isEmpty() || fin.wait(30000);
}

// A new employee typed into the screen, on calendar 1.
void llena(TfrmEmpleados* f, const QString& nombre) {
  f->btnNuevo->click();
  f->edNombre->setText(nombre);
  f->edApellidoPaterno->setText(QStringLiteral("Lopez"));
  f->edApellidoMaterno->setText(QStringLiteral("Diaz"));
  f->edClaveCalendario->setText(QStringLiteral("1"));
  f->edClaveCalendarioEnter();
}

QString jpeg(const QTemporaryDir& dir, const QString& nombre, QColor color) {
  QImage i(16, 16, QImage::Format_RGB32);
  i.fill(color);
  const QString archivo = dir.filePath(nombre);
  i.save(archivo, "JPG");
  return archivo;
}

}  // namespace

class TstEmpleados : public QObject {
  Q_OBJECT

 private slots:
  // By key, RFC (two employees share it: the last row), CURP and reference;
  // unknown values with their messages; a row outside the user's department
  // never reaches the controls; the RFC list keeps to the scope.
  void carga() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    for (const char* sql :
         {"Insert Into Empleados (ClaveEmpleado,Nombre,RFC,CURP,Referencia,ClaveDepartamento,ClaveEstado) "
          "Values (1,'Ana','RFC1','CURP1','R1',4,9)",
          "Insert Into Empleados (ClaveEmpleado,Nombre,RFC,ClaveDepartamento) Values (2,'Beto','RFC1',4)",
          "Insert Into Empleados (ClaveEmpleado,Nombre,RFC,ClaveDepartamento) Values (3,'Ciro','RFC3',5)",
          "Insert Into TSUsuarios (ID,Nombre,ClaveDepartamento) Values (2,'BETO T',4)"})
      QVERIFY(s.ejecuta(QString::fromLatin1(sql)).isEmpty());
    TfrmEmpleados* f = abre(s);
    QVERIFY(f);
    f->TraeEmpleado(1, QString(), 0);
    QCOMPARE(f->edNombre->text(), QStringLiteral("Ana"));
    QCOMPARE(f->lblEstado->text(), QStringLiteral("(9) DISTRITO FEDERAL (D.F.)"));
    f->TraeEmpleado(0, QStringLiteral("RFC1"), 1);
    QCOMPARE(f->lblClaveEmpleado->text(), QStringLiteral("2"));
    QCOMPARE(f->edNombreTerminal->text(), QStringLiteral("BETO T"));
    f->TraeEmpleado(0, QStringLiteral("CURP1"), 2);
    QCOMPARE(f->lblClaveEmpleado->text(), QStringLiteral("1"));
    f->TraeEmpleado(0, QStringLiteral("R1"), 3);
    QCOMPARE(f->lblClaveEmpleado->text(), QStringLiteral("1"));
    s.toma();
    f->TraeEmpleado(8, QString(), 0);
    f->TraeEmpleado(0, QStringLiteral("X"), 1);
    f->TraeEmpleado(0, QStringLiteral("X"), 2);
    f->TraeEmpleado(0, QStringLiteral("X"), 3);
    QCOMPARE(s.toma(), (QStringList{"La clave de Empleado 8 no ha sido registrada", "El RFC X no ha sido registrado",
                                    "El CURP X no ha sido registrado", "La Referencia X no ha sido registrada"}));
    QCOMPARE(f->lblClaveEmpleado->text(), QString());

    s.ctx().gClaveDepartamento = 4;
    f->TraeEmpleado(3, QString(), 0);
    QCOMPARE(s.toma(), QStringList{QStringLiteral("¡Usted no tiene acceso a los datos de este empleado!")});
    QCOMPARE(f->edNombre->text(), QString());
    QCOMPARE(f->lblClaveEmpleado->text(), QString());
    QCOMPARE(ValoresBusqueda(s.ctx(), BusquedaEmpleado::RFC), (QStringList{"RFC1", "RFC1"}));
    s.ctx().gClaveDepartamento = 0;
    QCOMPARE(ValoresBusqueda(s.ctx(), BusquedaEmpleado::RFC), (QStringList{"RFC1", "RFC1", "RFC3"}));
    QCOMPARE(ValoresBusqueda(s.ctx(), BusquedaEmpleado::CURP), QStringList{"CURP1"});
    // A read the server refuses says so in Spanish, never in an empty box.
    s.ctx().Desconecta();
    s.toma();
    f->TraeEmpleado(1, QString(), 0);
    const QStringList avisos = s.toma();
    QVERIFY(!avisos.isEmpty());
    QVERIFY2(avisos[0].startsWith(QStringLiteral("No se pudieron leer los datos del empleado. Revise la conexión")),
             qPrintable(avisos.join('|')));
    for (const QString& a : avisos) QVERIFY(!a.trimmed().isEmpty());
  }

  // A new employee through the named controls: the row, 90 days generated, the
  // terminal user with the name and both surnames, the audit row after the
  // commit. A photo chosen is stored and reaches the terminal user; an erased
  // photo empties the employee's, the terminal user keeps his.
  void guardaConSusEfectos() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    TfrmEmpleados* f = abre(s);
    llena(f, QStringLiteral("Ana"));
    QCOMPARE(f->lblClaveCalendario->text(), QStringLiteral("1"));
    QCOMPARE(f->Dias().size(), 7);
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
    QCOMPARE(f->lblClaveEmpleado->text(), QStringLiteral("1"));
    QVERIFY(!f->EsNuevo);
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 90);
    QCOMPARE(s.valor("Select Nombre From TSUsuarios Where ID=1").toString(), QStringLiteral("Ana Lopez Diaz"));
    QVERIFY(s.valor("Select Foto1 From TSUsuarios Where ID=1").isNull());
    QCOMPARE(s.bitacora(), QStringList{QStringLiteral("Empleados. Añadió: 1")});

    QTemporaryDir dir;
    QVERIFY(f->CargaFoto(jpeg(dir, "a.jpg", Qt::red)));
    QVERIFY(guarda(f));
    const QByteArray foto = s.valor("Select FotoEmpleado From Empleados").toByteArray();
    QVERIFY(!foto.isEmpty());
    QCOMPARE(s.valor("Select Foto1 From TSUsuarios Where ID=1").toByteArray(), foto);
    f->mnuBorrarFotoClick();
    QVERIFY(guarda(f));
    QVERIFY(s.valor("Select FotoEmpleado From Empleados").isNull());
    QCOMPARE(s.valor("Select Foto1 From TSUsuarios Where ID=1").toByteArray(), foto);
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 90);
    QCOMPARE(s.bitacora().size(), 3);
  }

  // After today's entry the save keeps today's row and generates from tomorrow;
  // before it, today's row is generated again.
  void diaDeHoy() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    TfrmEmpleados* f = abre(s);
    llena(f, QStringLiteral("Ana"));
    QVERIFY(guarda(f));
    const QString hoy = QStringLiteral("ClaveEmpleado=1 and Cast(Entrada as Date)=Current_Date");
    const int fila = s.valor("Select NumAsistencia From Asistencia Where " + hoy).toInt();
    QVERIFY(guarda(f));
    QVERIFY(s.valor("Select NumAsistencia From Asistencia Where " + hoy).toInt() != fila);
    QCOMPARE(s.cuenta("Asistencia", hoy), 1);
    QVERIFY(s.ejecuta("Update Asistencia Set StatusEntrada='S' Where " + hoy).isEmpty());
    const int marcada = s.valor("Select NumAsistencia From Asistencia Where " + hoy).toInt();
    QVERIFY(guarda(f));
    QCOMPARE(s.cuenta("Asistencia", hoy), 1);
    QCOMPARE(s.valor("Select NumAsistencia From Asistencia Where " + hoy).toInt(), marcada);
    QCOMPARE(s.valor("Select Min(Cast(Entrada as Date)) From Asistencia Where ClaveEmpleado=1 and NumAsistencia<>?",
                     {marcada})
                 .toDate(),
             QDate::currentDate().addDays(1));
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 91);
  }

  // A failure in the middle (the row refused after the purge) leaves the days,
  // the row, the terminal user and the frame as they were, and no audit row.
  void falloEnMedio() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    TfrmEmpleados* f = abre(s);
    llena(f, QStringLiteral("Ana"));
    QVERIFY(guarda(f));
    s.toma();
    const auto bitacora = s.bitacora();
    f->edNombre->setText(QStringLiteral("Anabel"));
    f->edReferencia->setText(QString(21, QLatin1Char('r')));
    QVERIFY(guarda(f));
    const QStringList m = s.toma();
    QCOMPARE(m.size(), 1);
    QVERIFY(m.first().startsWith(QStringLiteral("Error al actualizar los datos ")));
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 90);
    QCOMPARE(s.valor("Select Nombre From Empleados").toString(), QStringLiteral("Ana"));
    QCOMPARE(s.valor("Select Nombre From TSUsuarios").toString(), QStringLiteral("Ana Lopez Diaz"));
    QCOMPARE(s.bitacora(), bitacora);
    QCOMPARE(f->edNombre->text(), QStringLiteral("Anabel"));

    // A new employee refused the same way stays new and can be saved again.
    llena(f, QStringLiteral("Beto"));
    f->edReferencia->setText(QString(21, QLatin1Char('r')));
    QVERIFY(guarda(f));
    QVERIFY(f->EsNuevo);
    QCOMPARE(s.cuenta("Empleados"), 1);
    QCOMPARE(s.cuenta("TSUsuarios"), 1);
    f->edReferencia->clear();
    s.toma();
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
  }

  // Two workstations: a save from a screen loaded before another
  // workstation's save of the same employee writes nothing, says so and loads
  // the employee again; the next save goes through with both changes. A
  // terminal name changed elsewhere stays when the save does not change the
  // name. A row another workstation holds makes the save, on the window's
  // worker, give up at the bound on lock waits with its own message (held,
  // not changed, and what to do), the clerk's changes kept for the next save.
  void otraEstacion() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    QCOMPARE(
        s.ejecuta("Insert Into Empleados (ClaveEmpleado,Nombre,Referencia,ClaveCalendario) Values (1,'Ana','R1',1)"),
        QString());
    QCOMPARE(s.ejecuta("Insert Into TSUsuarios (ID,Nombre,ClaveDepartamento) Values (1,'ANA T',0)"), QString());
    auto b = tornix::test::conecta(s.base.parametros());
    QVERIFY(b);
    const auto enB = [&b](const char* sql) { return tornix::ejecutaEnTransaccion(b->db(), QString::fromLatin1(sql)); };
    TfrmEmpleados* f = abre(s);
    f->TraeEmpleado(1, QString(), 0);
    QCOMPARE(f->edReferencia->text(), QStringLiteral("R1"));
    QVERIFY(enB("Update Empleados Set Referencia='R2', FechaUltimaModificacion='Now' Where ClaveEmpleado=1"));
    f->edNombre->setText(QStringLiteral("Anabel"));
    s.toma();
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{tornix::kRegistroCambiado});
    QCOMPARE(s.valor("Select Referencia||'/'||Nombre From Empleados Where ClaveEmpleado=1").toString(),
             QStringLiteral("R2/Ana"));
    QCOMPARE(f->edReferencia->text(), QStringLiteral("R2"));  // loaded again
    QCOMPARE(f->edNombre->text(), QStringLiteral("Ana"));
    f->edNombre->setText(QStringLiteral("Anabel"));
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Modificado")});
    QCOMPARE(s.valor("Select Referencia||'/'||Nombre From Empleados Where ClaveEmpleado=1").toString(),
             QStringLiteral("R2/Anabel"));
    // TornixEnroll renames the terminal user; a save that leaves the name alone keeps it.
    QVERIFY(enB("Update TSUsuarios Set Nombre='ANITA' Where ID=1"));
    f->edReferencia->setText(QStringLiteral("R3"));
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Modificado")});
    QCOMPARE(s.valor("Select Nombre From TSUsuarios Where ID=1").toString(), QStringLiteral("ANITA"));
    QCOMPARE(s.valor("Select Referencia From Empleados Where ClaveEmpleado=1").toString(), QStringLiteral("R3"));
    // A save of the terminal name over a rename it never saw is refused too.
    QVERIFY(enB("Update TSUsuarios Set Nombre='ANITA 2' Where ID=1"));
    f->edNombreTerminal->setText(QStringLiteral("ANA B"));
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{tornix::kRegistroCambiado});
    QCOMPARE(s.valor("Select Nombre From TSUsuarios Where ID=1").toString(), QStringLiteral("ANITA 2"));
    QCOMPARE(s.valor("Select Referencia From Empleados Where ClaveEmpleado=1").toString(), QStringLiteral("R3"));
    // Held, not changed.
    tornix::db::FijaLimiteEsperaMs(1000);
    {
      tornix::Transaccion t(b->db());
      QSqlQuery q(t.db());
      QVERIFY(q.exec(QStringLiteral("Update Empleados Set Referencia='R9' Where ClaveEmpleado=1")));
      f->edReferencia->setText(QStringLiteral("R4"));
      QSignalSpy fin(f, &TfrmEmpleados::GuardadoMostrado);
      f->btnGuardar->click();
      QVERIFY(f->Guardando());  // the window goes on while the save waits on the worker
      QVERIFY(fin.wait(30000));
      QCOMPARE(s.toma(), QStringList{tornix::db::TextoGuardadoImpedido(tornix::Conflicto::Cancelada)});
      QCOMPARE(f->edReferencia->text(), QStringLiteral("R4"));  // kept for the next save
    }
    tornix::db::FijaLimiteEsperaMs(0);
    QCOMPARE(s.valor("Select Referencia From Empleados Where ClaveEmpleado=1").toString(), QStringLiteral("R3"));
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Modificado")});
    QCOMPARE(s.valor("Select Referencia From Empleados Where ClaveEmpleado=1").toString(), QStringLiteral("R4"));
  }

  // The save's checks in order, and the rights checked inside save and delete.
  void revisiones() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    TfrmEmpleados* f = abre(s);
    QVERIFY(guarda(f));
    llena(f, QString());
    f->edClaveCalendario->setText(QStringLiteral("0"));
    f->TraeCalendarioDeAsistencia(0);
    QVERIFY(guarda(f));
    f->edClaveCalendario->setText(QStringLiteral("1"));
    f->edClaveCalendarioEnter();
    QVERIFY(guarda(f));
    f->edNombre->setText(QStringLiteral("Ana"));
    GuardadoEmpleado g = f->Guardado();
    g.valores[QStringLiteral("HorarioGeneralComida")] = 1;
    g.valores[QStringLiteral("MinutosGeneralComida")] = 59;
    const tornix::Desenlace comida = GuardaEmpleado(s.ctx(), g);
    QVERIFY(!comida);
    QCOMPARE(comida.aviso.texto,
             QStringLiteral("El horario general de comida debe ser mínimo 60 minutos después de su hora de entrada"));
    QVERIFY(s.ejecuta("Insert Into Empleados (ClaveEmpleado,Nombre) Values (1,'Otro')").isEmpty());
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(),
             (QStringList{"Seleccione el Registro que desea Modificar", "Falta definir un Calendario de Asistencia",
                          "Falta el nombre del empleado", "La clave 1 ya esta asignada a otro empleado"}));
    s.ctx().gUserName = QStringLiteral("NORMAL");
    QString texto = AccesosNormal();
    texto[0] = QLatin1Char('8');
    s.m->PoneAccesos(texto);
    f->edClaveEmpleado->setText(QStringLiteral("2"));
    QVERIFY(guarda(f, &TfrmEmpleados::actGuardarExecute));
    const tornix::Desenlace supresion = SuprimeEmpleado(s.ctx(), QStringLiteral("1"));
    QVERIFY(!supresion);
    QCOMPARE(supresion.aviso.texto, kSinDerechos);
    QCOMPARE(s.toma(), QStringList{kSinDerechos});
    QCOMPARE(s.cuenta("Empleados"), 1);
  }

  // An open-schedule save keeps only the future days with incidences (as open
  // days) and generates none; a terminated employee gets no days; the delete
  // takes the history and keeps the terminal user.
  void abiertoBajaYSupresion() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    TfrmEmpleados* f = abre(s);
    llena(f, QStringLiteral("Ana"));
    QVERIFY(guarda(f));
    QVERIFY(s.ejecuta("Update Asistencia Set ClaveIncidencia=3 Where ClaveEmpleado=1 and "
                      "Cast(Entrada as Date)=Current_Date+2")
                .isEmpty());
    f->cbHorarioAbierto->setChecked(true);
    QCOMPARE(f->lblClaveCalendario->text(), QString());
    QVERIFY(guarda(f));
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 1);
    QCOMPARE(s.cuenta("Asistencia", "HorarioAbierto=1 and ClaveCalendario=0"), 1);
    QCOMPARE(s.valor("Select ClaveCalendario From Empleados").toInt(), 0);

    llena(f, QStringLiteral("Beto"));
    f->cbStatus->setCurrentIndex(2);
    QVERIFY(guarda(f));
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=2"), 0);

    QVERIFY(
        s.ejecuta("Insert Into Checadas (NumChecada,ClaveEmpleado,Fecha) Values (1,1,Current_TimeStamp)").isEmpty());
    f->TraeEmpleado(1, QString(), 0);
    s.toma();
    f->btnSuprimir->click();
    QCOMPARE(s.toma().last(), QStringLiteral("El registro ha sido Suprimido"));
    QCOMPARE(s.cuenta("Empleados", "ClaveEmpleado=1"), 0);
    QCOMPARE(s.cuenta("Asistencia", "ClaveEmpleado=1"), 0);
    QCOMPARE(s.cuenta("Checadas"), 0);
    QCOMPARE(s.cuenta("TSUsuarios", "ID=1"), 1);
    QCOMPARE(f->lblClaveEmpleado->text(), QString());
  }

  void posicion_data() {
    QTest::addColumn<QVector<int>>("dias");
    QTest::addColumn<int>("p");
    QTest::addColumn<bool>("checo");
    QTest::addColumn<int>("numDia");
    QTest::addColumn<int>("semana");
    QTest::addColumn<int>("masDias");
    const QVector<int> semana1{1, 2, 3, 4, 5, 6, 7};
    const QVector<int> semanas2{1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("una semana, día 7 tras la entrada") << semana1 << 7 << true << 1 << 1 << 1;
    QTest::newRow("dos semanas, día 7 tras la entrada") << semanas2 << 7 << true << 1 << 2 << 1;
    QTest::newRow("dos semanas, 7 al final") << semanas2 << 14 << true << 1 << 1 << 1;
    QTest::newRow("empieza en 7, posición 1") << QVector<int>{7, 1, 2, 3, 4, 5, 6} << 1 << true << 1 << 2 << 1;
    QTest::newRow("sin entrada hoy") << semanas2 << 9 << false << 2 << 2 << 0;
  }

  // The calendar position of a save.
  void posicion() {
    QFETCH(QVector<int>, dias);
    QFETCH(int, p);
    QFETCH(bool, checo);
    QFETCH(int, numDia);
    QFETCH(int, semana);
    QFETCH(int, masDias);
    const QDate hoy(2025, 3, 12);
    const PosicionCalendario r = CalculaPosicion(false, p, dias, checo, hoy);
    QCOMPARE(r.numDia, numDia);
    QCOMPARE(r.semana, semana);
    QCOMPARE(r.fecha, hoy.addDays(masDias));
  }

  void posicionEnHoy_data() {
    QTest::addColumn<QDate>("fecha");
    QTest::addColumn<int>("numDia");
    QTest::addColumn<int>("semana");
    QTest::addColumn<bool>("checo");
    QTest::addColumn<QDate>("esperada");
    QTest::addColumn<int>("numDiaEsperado");
    QTest::addColumn<int>("semanaEsperada");
    const QDate hoy(2025, 3, 16);  // a Sunday
    QTest::newRow("pasada: hoy, domingo 7, semana 1") << QDate(2025, 3, 1) << 3 << 2 << false << hoy << 7 << 1;
    QTest::newRow("pasada con entrada: mañana") << QDate(2025, 3, 1) << 3 << 2 << true << hoy.addDays(1) << 1 << 2;
    QTest::newRow("futura: hacia atrás") << QDate(2025, 3, 19) << 3 << 1 << false << hoy << 7 << 2;
    QTest::newRow("futura con entrada") << QDate(2025, 3, 19) << 3 << 1 << true << hoy.addDays(1) << 1 << 1;
    QTest::newRow("hoy con entrada: no repite hoy") << hoy << 5 << 2 << true << hoy.addDays(1) << 6 << 2;
    QTest::newRow("hoy sin entrada") << hoy << 5 << 2 << false << hoy << 5 << 2;
  }

  // Where a regeneration restarts an employee: never a second row of today.
  void posicionEnHoy() {
    QFETCH(QDate, fecha);
    QFETCH(int, numDia);
    QFETCH(int, semana);
    QFETCH(bool, checo);
    QFETCH(QDate, esperada);
    QFETCH(int, numDiaEsperado);
    QFETCH(int, semanaEsperada);
    const PosicionCalendario p = PosicionEnHoy(fecha, numDia, semana, 2, QDate(2025, 3, 16), checo);
    QCOMPARE(p.fecha, esperada);
    QCOMPARE(p.numDia, numDiaEsperado);
    QCOMPARE(p.semana, semanaEsperada);
  }

  void antiguedad_data() {
    QTest::addColumn<QDateTime>("hoy");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<bool>("edad");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("anios");
    const QDateTime hoy(QDate(2025, 6, 20), QTime(10, 45));
    QTest::newRow("años, meses y días") << hoy << QDate(2010, 3, 5) << false
                                        << "15 años 3 meses 15 días   (Meses: 183  Días: 5586)" << 15;
    QTest::newRow("un año un mes un día")
        << hoy << QDate(2024, 5, 19) << false << "1 año 1 mes 1 día   (Meses: 13  Días: 397)" << 1;
    QTest::newRow("29 de febrero") << QDateTime(QDate(2001, 3, 10), QTime(9, 0)) << QDate(2000, 2, 29) << true
                                   << "1 año 10 días   (Meses: 12  Días: 375)" << 1;
    QTest::newRow("futura") << hoy << QDate(2025, 7, 1) << false << "Sin antigüedad" << 0;
    QTest::newRow("edad futura") << hoy << QDate(2026, 1, 1) << true << "?" << 0;
  }

  // Seniority and age at an injected today.
  void antiguedad() {
    QFETCH(QDateTime, hoy);
    QFETCH(QDate, inicio);
    QFETCH(bool, edad);
    QFETCH(QString, texto);
    QFETCH(int, anios);
    const Antiguedad a = CalculaAntiguedad(hoy, QDateTime(inicio, QTime(0, 0)), edad);
    QCOMPARE(a.texto, texto);
    QCOMPARE(a.anios, anios);
  }

  // The screen's seniority label and quinquennia follow its clock; a future
  // hire date is replaced by today and leaves the quinquennia alone.
  void antiguedadEnPantalla() {
    Sesion s;
    QVERIFY(s.ok);
    TfrmEmpleados* f = abre(s);
    f->Reloj = [] { return QDateTime(QDate(2025, 6, 20), QTime(10, 0)); };
    f->dtFechaDeContratacion->setDate(QDate(2012, 6, 1));
    QCOMPARE(f->seQuinquenios->value(), 2);
    QVERIFY(f->lblAntiguedad->text().startsWith(QStringLiteral("13 años ")));
    f->dtFechaDeContratacion->setDate(QDate(2030, 1, 1));
    QCOMPARE(f->lblAntiguedad->text(), QStringLiteral("Sin antigüedad"));
    QCOMPARE(f->dtFechaDeContratacion->date(), QDate(2025, 6, 20));
    QCOMPARE(f->seQuinquenios->value(), 2);
  }

  // A night shift's exit falls on the next weekday; a rest day is all zero.
  // Saved from a screen that showed nobody before, a new employee gets the
  // schema's options: an entry 20 minutes late (beyond the calendar's 10 of
  // tolerance, within the 60 minutes of LimiteParaChecar) counts, and the meal
  // is deducted. The worked-time report and the statistics then give the same
  // eight hours of the 08:00-17:00 day with an hour's meal.
  void opcionesDeUnEmpleadoNuevo() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    TfrmEmpleados* f = abre(s);
    llena(f, QStringLiteral("Ana"));
    QVERIFY(guarda(f));
    QCOMPARE(s.toma(), QStringList{QStringLiteral("El registro ha sido Añadido")});
    const auto columna = [&s](const char* c) {
      return s.valor(QStringLiteral("Select %1 From Empleados Where ClaveEmpleado=1").arg(QLatin1String(c))).toInt();
    };
    QCOMPARE(columna("LimiteParaChecar"), 60);
    QCOMPARE(columna("DescontarComida"), 1);
    QCOMPARE(columna("TiempoExtraAutomatico"), 1);
    QCOMPARE(columna("RecesoDuracion"), 15);

    // Monday of last week, with its days generated again from there.
    const QDate hoy = QDate::currentDate();
    const QDate lunes = hoy.addDays(-(hoy.dayOfWeek() - 1) - 7);
    QVERIFY(s.ejecuta("Delete From Asistencia").isEmpty());
    QVERIFY(s.ejecuta("Update Empleados Set FechaCalendario=?, NumDia=1, Semana=1", {QDateTime(lunes, QTime(0, 0))})
                .isEmpty());
    RegistroManual rm(s.ctx());
    QVERIFY(rm.InitDia(1, 10).ok());
    for (const QTime& t : {QTime(8, 20), QTime(13, 0), QTime(14, 0), QTime(17, 0)})
      QVERIFY(rm.ChecaAsistencia(1, QDateTime(lunes, t)).ok());
    QCOMPARE(
        s.valor("Select StatusEntrada From Asistencia Where Cast(Entrada as Date)=?", {lunes}).toString().trimmed(),
        QStringLiteral("S"));

    FiltroPeriodo periodo;
    periodo.inicio = periodo.fin = lunes;
    const auto reporte = EjecutaSentencia(s.ctx().db(), SentenciaTiempoLaborado(periodo, false));
    QVERIFY2(reporte, qPrintable(reporte.error()));
    QCOMPARE(reporte->filas.size(), 1);
    ConsultaEstadistica c;
    c.medida = Medida::HorasDelabor;
    c.alcance = AlcanceEstadistica::Empleado;
    c.clave = 1;
    c.anio = lunes.year();
    const auto estadistica = CalculaEstadistica(s.ctx().db(), c);
    QVERIFY2(estadistica, qPrintable(estadistica.error()));
    QCOMPARE(reporte->valor(0, QStringLiteral("HorasTrabajadas")).toString(), MinutosAHoras(480));
    QCOMPARE(estadistica->filas.constLast().valor.toString(), MinutosAHoras(480));
  }

  // The "Asistencia" tab shows each working day's entry, exit and meal times;
  // leaving the calendar key with Tab loads the calendar as Enter does.
  void calendarioEnSuPestana() {
    Sesion s;
    QVERIFY(s.ok && s.empresaConCalendario());
    TfrmEmpleados* f = abre(s);
    f->btnNuevo->click();
    f->edClaveCalendario->clear();
    QTest::keyClicks(f->edClaveCalendario, QStringLiteral("1"));
    emit f->edClaveCalendario->editingFinished();  // the focus leaves the edit
    QCOMPARE(f->lblClaveCalendario->text(), QStringLiteral("1"));
    QCOMPARE(f->Dias().size(), 7);
    QCOMPARE(f->Dias().first().entrada, QTime(8, 0));
    // Monday, position 1, is grid row 2: "Entrada", "Salida", meal start and end.
    QCOMPARE((QStringList{f->sgCalendario->item(2, 3)->text(), f->sgCalendario->item(2, 8)->text(),
                          f->sgCalendario->item(2, 11)->text(), f->sgCalendario->item(2, 16)->text()}),
             (QStringList{"08:00", "17:00", "13:00", "14:00"}));
    QCOMPARE(s.toma(), QStringList());
  }

  void horasDelCalendario() {
    QVector<DiaCalendarioEmpleado> d(2);
    d[0].dia = 7;
    d[0].entrada = QTime(22, 0);
    d[0].horas = 8;
    d[0].entradaComida = QTime(2, 0);
    d[0].horasComida = 1;
    d[0].diaEntradaComida = 1;
    d[1].descanso = true;
    d[1].dia = 3;
    d[1].entrada = QTime(9, 0);
    d[1].horas = 9;
    ActualizaHorasEmpleado(d);
    QCOMPARE(d[0].salida, QTime(6, 0));
    QCOMPARE(d[0].diaSalida, 1);
    QCOMPARE(d[0].salidaComida, QTime(3, 0));
    QCOMPARE(d[0].horasEfectivas, 7.0);
    QCOMPARE(d[1].entrada, QTime(0, 0));
    QCOMPARE(d[1].horas, 0);
    QCOMPARE(d[1].horasEfectivas, 0.0);
    QCOMPARE(d[1].diaSalida, 3);
  }
};

QTEST_MAIN(TstEmpleados)
#include "tst_empleados.moc"
