// The rights editor: the grid rules (report options, toggles, the hex text both
// ways) and the module on a fresh company database (load, short text, save).
#include "attendance/admin/Accesos.h"
#include "attendance/admin/Derechos.h"
#include "attendance/context/Accesos.h"
#include "attendance/context/Avisos.h"
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Main.h"
#include "shared/Transaccion.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TestSupport.h"

#include <QLabel>
#include <QMultiHash>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {

// Gives the index of the first report row, or -1 when there is none. It is an index into filas(),
// counted from 0, and not the row's posicion, which counts from 1.
int filaReporte(const TablaDerechos& t) {
  for (int r = 0; r < t.filas().size(); ++r)
    if (t.filas()[r].reporte) return r;
  return -1;
}
int filaNormal(const TablaDerechos& t) {
  for (int r = 0; r < t.filas().size(); ++r)
    if (!t.filas()[r].reporte) return r;
  return -1;
}

}  // namespace

// The grid cases each start from their own TablaDerechos, and Nuevo() comes first because it fills
// the rows. The last case drives the same rules through TfrmAccesos on a database.
class TstAccesosUsuario : public QObject {
  Q_OBJECT

 private slots:
  void todasLasOpciones() {
    TablaDerechos t;
    t.Nuevo();
    QCOMPARE(t.filas().size(), 55);
    QVERIFY(t.PoneAccesos(AccesosAdministrador()));
    const int rep = filaReporte(t), nor = filaNormal(t);
    // The other grid cases use these two indexes without a check, so this is where it is proved
    // that a fresh table holds both kinds of row.
    QVERIFY(rep >= 0 && nor >= 0);
    QCOMPARE(t.Celda(nor, TablaDerechos::Acceso), QStringLiteral("Si"));
    QCOMPARE(t.Celda(nor, TablaDerechos::Suprimir), QStringLiteral("Si"));
    QCOMPARE(t.Celda(rep, TablaDerechos::Acceso), QStringLiteral("Si"));
    QCOMPARE(t.Celda(rep, TablaDerechos::Anadir), QString());
    // A report option's text digit keeps only Acceso.
    QCOMPARE(t.CreaStrAcceso().at(t.filas()[rep].posicion - 1), QLatin1Char('8'));
    // posicion counts from 1 and at() from 0, hence the - 1. An ordinary option with its four
    // rights on gives F, while the report row given the same F came back as 8, the digit of Acceso
    // alone.
    QCOMPARE(t.CreaStrAcceso().at(t.filas()[nor].posicion - 1), QLatin1Char('F'));
  }

  // A caption that two groups of the options menu use is told apart by the
  // group its row names (an option and the report of the same name).
  void grupos() {
    TablaDerechos t;
    t.Nuevo();
    QMultiHash<QString, QString> grupos;
    for (const auto& f : t.filas()) {
      QVERIFY2(!f.grupo.isEmpty(), qPrintable(f.opcion));
      grupos.insert(f.opcion, f.grupo);
    }
    // Two rows must come back for each caption, one per group. The sort is needed because
    // QMultiHash gives no useful order to the values of one key.
    for (const char* opcion : {"Asistencia", "Vacaciones", "Días Festivos"}) {
      QStringList g = grupos.values(QString::fromUtf8(opcion));
      g.sort();
      QCOMPARE(g, (QStringList{QStringLiteral("Calendarios"), QStringLiteral("Calendarios > Reportes")}));
    }
  }

  // Round trip of each digit through a non-report option.
  void digitosIdaYVuelta() {
    TablaDerechos t;
    t.Nuevo();
    const int nor = filaNormal(t);
    const int p = t.filas()[nor].posicion;
    // Digits without the Acceso bit, such as 1 or 4, must come back unchanged too. Loading a text
    // therefore does not apply the rule of the toggles, where a write right turns Acceso on.
    for (const QChar d : QStringLiteral("0123456789ABCDEF")) {
      QString texto(80, QLatin1Char('0'));
      texto[p - 1] = d;
      QVERIFY(t.PoneAccesos(texto));
      QCOMPARE(t.CreaStrAcceso().at(p - 1), d);
    }
  }

  void alternar_data() {
    QTest::addColumn<QVector<int>>("clics");  // columns double-clicked in order on one option
    QTest::addColumn<QString>("derechos");    // Acceso, Añadir, Modificar, Suprimir afterwards
    QTest::newRow("Modificar opens too") << QVector<int>{4} << "SNSN";
    // Traced click by click: Modificar gives SNSN, Añadir SSSN, Suprimir SSSS, and then Acceso
    // going off takes the three write rights with it, NNNN.
    QTest::newRow("Acceso off clears all") << QVector<int>{4, 3, 5, 2} << "NNNN";
    QTest::newRow("Acceso alone") << QVector<int>{2} << "SNNN";
    // The first click on Añadir gives SSNN, opening Acceso along the way. The second takes back
    // Añadir alone, so the result is SNNN and not the NNNN it started from.
    QTest::newRow("write right off keeps Acceso") << QVector<int>{3, 3} << "SNNN";
    QTest::newRow("fixed columns do nothing") << QVector<int>{0, 1} << "NNNN";
  }
  void alternar() {
    QFETCH(QVector<int>, clics);
    QFETCH(QString, derechos);
    TablaDerechos t;
    t.Nuevo();
    const int nor = filaNormal(t);
    for (int c : clics) t.Alterna(nor, c);
    QString r;
    for (int c = 2; c <= 5; ++c) r += t.Celda(nor, c) == QLatin1String("Si") ? QLatin1Char('S') : QLatin1Char('N');
    QCOMPARE(r, derechos);
  }

  void reporteSoloAcceso() {
    TablaDerechos t;
    t.Nuevo();
    const int rep = filaReporte(t);
    // A refused toggle returns false and the cell stays empty. Empty is not the same as "No",
    // which is what an ordinary option shows for a right that is off.
    QVERIFY(!t.Alterna(rep, TablaDerechos::Modificar));
    QVERIFY(t.Alterna(rep, TablaDerechos::Acceso));
    QCOMPARE(t.Celda(rep, TablaDerechos::Modificar), QString());
  }

  void soloAccesoDeLaPrimera() {
    TablaDerechos t;
    t.Nuevo();
    QCOMPARE(t.filas().first().posicion, 1);
    t.Alterna(0, TablaDerechos::Acceso);
    // The text is 80 characters long although there are 55 options. Position 1 is character 0, so
    // its Acceso gives one 8 followed by 79 zeros.
    QCOMPARE(t.CreaStrAcceso(), QStringLiteral("8") + QString(79, QLatin1Char('0')));
  }

  // The module: no user loaded refuses toggles and saves; a user loads with a
  // short text leaving the grid; a save writes the grid's text and the audit row.
  void modulo() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY(base.ok());
    QStringList avisos;
    avisos::EstableceReceptor([&](avisos::Tipo, const QString& t) {
      avisos << t;
      return true;
    });
    TMainForm::QuitaRegistros();
    TMainForm m;
    QVERIFY(m.ctx().Conecta(base.parametros()).ok());
    m.ctx().gUserName = QStringLiteral("SYSDBA");
    m.ctx().gBitacora = 1;
    m.InitAccesos();
    m.PoneAccesos(AccesosAdministrador());
    QVERIFY(ejecutaEnTransaccion(m.ctx().db(),
                                 "Insert Into Usuarios (Login,Nombre,ApellidoPaterno,ApellidoMaterno,Nivel,Accesos) "
                                 "Values ('juan','Juan','Pérez','Gómez',0,'FFF')")
                .ok());
    TfrmAccesos f(m);
    // The window's grid: a row per position, each with its group; the two
    // positions of "Aplicar Incidencias" say what each one governs.
    QCOMPARE(f.sgAccesos->rowCount(), 55);
    QCOMPARE(f.sgAccesos->horizontalHeaderItem(TablaDerechos::Grupo)->text(), QStringLiteral("Grupo"));
    // Finds the grid row by the position shown in column 0, so the expectations below do not
    // depend on the order of the rows. It returns -1 when the position is not shown.
    const auto fila = [&](int posicion) {
      for (int r = 0; r < f.sgAccesos->rowCount(); ++r)
        if (f.sgAccesos->item(r, 0)->text() == QString::number(posicion)) return r;
      return -1;
    };
    const struct {
      int posicion;
      const char* opcion;
      const char* grupo;
    } filas[] = {{6, "Aplicar Incidencias (pantalla)", "Control de Asistencia"},
                 {7, "Aplicar Incidencias (menú)", "Control de Asistencia"},
                 {8, "General de Asistencia", "Control de Asistencia > Reportes"},
                 {17, "Asistencia", "Calendarios"},
                 {20, "Asistencia", "Calendarios > Reportes"},
                 {53, "Accesos", "Gerencial"}};
    for (const auto& e : filas) {
      const int r = fila(e.posicion);
      QVERIFY2(r >= 0, qPrintable(QString::number(e.posicion)));
      QCOMPARE(f.sgAccesos->item(r, 1)->text(), QString::fromUtf8(e.opcion));
      QCOMPARE(f.sgAccesos->item(r, TablaDerechos::Grupo)->text(), QString::fromUtf8(e.grupo));
    }
    // The loop above has already shown that positions 6 and 7 have rows; with -1, item() would
    // return a null pointer.
    QVERIFY(f.sgAccesos->item(fila(6), 1)->toolTip().contains(QStringLiteral("botones de la pantalla")));
    QVERIFY(f.sgAccesos->item(fila(7), 1)->toolTip().contains(QStringLiteral("opción del menú")));
    // With no user loaded, the double click and the save are each refused with the same notice,
    // which is why the list holds it twice.
    f.sgAccesos->setCurrentCell(0, 2);
    f.sgAccesosDblClick();
    f.btnGuardarClick();
    QCOMPARE(avisos,
             (QStringList{"Seleccione un usuario del sistema válido", "Seleccione un usuario del sistema válido"}));

    avisos.clear();
    f.TraeUsuario(QStringLiteral("nadie"));
    QCOMPARE(avisos, QStringList{"Este login no ha sido registrado"});

    f.TraeUsuario(QStringLiteral("juan"));
    QCOMPARE(f.lblNombre->text(), QStringLiteral("Juan Pérez Gómez"));
    QCOMPARE(f.lblNivel->text(), QStringLiteral("Normal"));
    QCOMPARE(f.sgAccesos->item(0, 2)->text(), QStringLiteral("No"));  // short text: grid unchanged
    f.sgAccesos->setCurrentCell(0, 2);
    f.sgAccesosDblClick();
    QCOMPARE(f.sgAccesos->item(0, 2)->text(), QStringLiteral("Si"));
    avisos.clear();
    // The spy is made before the click so that the signal cannot be missed. It also serves the
    // second save, since wait() counts just the emissions that come after it is called.
    QSignalSpy guardado(&f, &TfrmAccesos::GuardadoMostrado);
    f.btnGuardarClick();
    QVERIFY(f.Guardando());
    QVERIFY(guardado.wait(30000));
    QCOMPARE(avisos, QStringList{"Los derechos del usuario han sido actualizados"});
    QSqlQuery q(m.ctx().db());
    QVERIFY(q.exec("Select Accesos From Usuarios Where Login='juan'") && q.next());
    // The text is built from the grid and not merged with the stored one: the FFF of the inserted
    // row is gone, and what remains is the single Acceso toggled above.
    QCOMPARE(q.value(0).toString(), QStringLiteral("8") + QString(79, QLatin1Char('0')));
    QVERIFY(q.exec("Select Count(*) From Bitacora Where Referencia='Accesos. Modificó: juan'") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);

    // The row held by another workstation: the save gives up at the bound with
    // its message while the window's events go on; the stored rights stay.
    {
      auto otra = test::conecta(base.parametros());
      QVERIFY(otra && otra->db().transaction());
      QSqlQuery retiene(otra->db());
      // Setting Accesos to itself changes no value, but the open transaction holds the row until
      // the rollback below.
      QVERIFY(retiene.exec("Update Usuarios Set Accesos=Accesos Where Login='juan'"));
      // One second is well inside the 30 seconds waited below. The guard sets the bound back to 0
      // even when a failed check leaves the block early.
      db::FijaLimiteEsperaMs(1000);
      const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
      f.sgAccesos->setCurrentCell(1, 2);
      f.sgAccesosDblClick();
      avisos.clear();
      tornix::test::PausaEventos pausa;
      f.btnGuardarClick();
      QVERIFY(f.Guardando() && !f.btnGuardar->isEnabled());
      QVERIFY(guardado.wait(30000));
      QVERIFY2(pausa.mayor() < tornix::test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
      QCOMPARE(avisos, QStringList{db::TextoGuardadoImpedido(Conflicto::Cancelada)});
      retiene.finish();
      QVERIFY(otra->db().rollback());
    }
    QVERIFY(q.exec("Select Accesos From Usuarios Where Login='juan'") && q.next());
    // The second toggle stayed on the grid. Had the save gone through, the text would begin with
    // 88.
    QCOMPARE(q.value(0).toString(), QStringLiteral("8") + QString(79, QLatin1Char('0')));

    // A full text shows on the grid.
    QVERIFY(
        ejecutaEnTransaccion(m.ctx().db(), "Update Usuarios Set Accesos=? Where Login='juan'", {AccesosAdministrador()})
            .ok());
    f.TraeUsuario(QStringLiteral("juan"));
    QCOMPARE(f.sgAccesos->item(0, 5)->text(), QStringLiteral("Si"));
    avisos::EstableceReceptor({});
  }
};

QTEST_MAIN(TstAccesosUsuario)
#include "tst_accesos_usuario.moc"
