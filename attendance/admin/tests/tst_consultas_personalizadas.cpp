// Custom queries on a fresh company database: the plain-text check, statements
// that try to write (refused, or without effect), and the stored queries' keys.
#include "attendance/admin/ConsultasPersonalizadas.h"
#include "attendance/admin/DatosConsultas.h"
#include "attendance/context/Avisos.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Transaccion.h"
#include "shared/testsupport/TestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

namespace {
const QString kValido = QStringLiteral("Escriba un comando SQL válido. Ejemplo: Select * From Empleados");
const QString kNoPermitido = QStringLiteral("Este comando no esta permitido");
}  // namespace

class TstConsultas : public QObject {
  Q_OBJECT

 private slots:
  void revision_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("select") << "Select Nombre From Empleados"
                            << "";
    QTest::newRow("empty") << "   " << kValido;
    QTest::newRow("execute procedure") << "Execute Procedure P_INIT_DIA" << kValido;
    QTest::newRow("column named like update") << "Select FechaUpdate From Empleados" << kNoPermitido;
    QTest::newRow("insert in a literal") << "Select 'insert' From Estados" << kNoPermitido;
    QTest::newRow("create") << "Select ClaveEstado From Estados Where Estado='CREATE'" << kNoPermitido;
    QTest::newRow("select into") << "Select Into X From Estados" << kNoPermitido;
    QTest::newRow("select, text, into") << "Select Count(*) From Estados Into :n"
                                        << "";
    QTest::newRow("select, line break, into") << "Select\ninto From Estados"
                                              << "";
  }
  void revision() {
    QFETCH(QString, sql);
    QFETCH(QString, mensaje);
    QCOMPARE(RevisaSQL(sql), mensaje);
  }

  void ejecucion() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY(base.ok());
    auto cx = test::conecta(base.parametros());
    QVERIFY(cx && cx->abierta());
    const QSqlDatabase db = cx->db();
    auto estados = [&] {
      QSqlQuery q(db);
      return q.exec("Select Count(*) From Estados") && q.next() ? q.value(0).toInt() : -1;
    };
    const int antes = estados();
    QCOMPARE(antes, 32);

    EjecucionConsulta e = EjecutaConsulta(db, "Select ClaveEstado, Estado From Estados Order By 1");
    QVERIFY(e.mensaje.isEmpty());
    QCOMPARE(e.lectura.filas.size(), 32);
    QCOMPARE(e.lectura.columnas.size(), 2);
    QCOMPARE(EjecutaConsulta(db, "Select Nombre From Empleados").mensaje,
             QStringLiteral("Su consulta no tiene resultados"));

    // Writing through a statement that passes the text check.
    QVERIFY(ejecutaEnTransaccion(db,
                                 "CREATE PROCEDURE P_PRUEBA_ESCRITURA RETURNS (N INTEGER) AS BEGIN "
                                 "INSERT INTO Estados VALUES (99, 'X', 'X'); N = 1; SUSPEND; END")
                .ok());
    const char* intentos[] = {
        "Select * From P_PRUEBA_ESCRITURA",
        "Execute Block Returns (N Integer) As Begin Select Count(*) From Estados Into :N; Suspend; End",
        "Select 1 From RDB$DATABASE; Select 2 From RDB$DATABASE",
        "Select ClaveEstado From Estados Where ClaveEstado = :Clave",
    };
    for (const char* sql : intentos) {
      QVERIFY2(RevisaSQL(sql).isEmpty(), sql);
      const EjecucionConsulta r = EjecutaConsulta(db, sql);
      QVERIFY2(r.mensaje == kNoPermitido, qPrintable(QString::fromLatin1(sql) + " -> " + r.mensaje));
      QVERIFY(r.lectura.filas.isEmpty());
    }
    QCOMPARE(estados(), antes);
  }

  void almacen() {
    test::TestHome home;
    test::TestDb base;
    QVERIFY(base.ok());
    auto cx = test::conecta(base.parametros());
    QVERIFY(cx && cx->abierta());
    const QSqlDatabase db = cx->db();
    QCOMPARE(*UltimaClaveConsulta(db), 1);
    Consulta c{1, "Estados", "SYSDBA", {}, "Select * From Estados"};
    QVERIFY(GuardaConsulta(db, c, true).ok());
    QCOMPARE(*UltimaClaveConsulta(db), 2);
    QVERIFY(GuardaConsulta(db, Consulta{2, "Dos", "SYSDBA", {}, "Select 2 From RDB$DATABASE"}, true).ok());
    c.SQL = QStringLiteral("Select Estado From Estados -- ñ");
    QVERIFY(GuardaConsulta(db, c, false).ok());
    const auto t = TraeConsulta(db, 1);
    QVERIFY(t.ok() && t->has_value());
    QCOMPARE((*t)->SQL, c.SQL);
    QCOMPARE((*t)->Fecha, QDate::currentDate());
    QVERIFY(SuprimeConsulta(db, 1).ok());
    QVERIFY(!*ExisteClaveConsulta(db, 1));
    QVERIFY(*ExisteClaveConsulta(db, 2));
    QVERIFY(!TraeConsulta(db, 1)->has_value());
  }
  // The module: a run fills the grid and enables its tools, a refused one
  // clears them; keys of new queries; a save and a delete of a query deleted
  // meanwhile; the report variables.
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
    TfrmConsultasPersonalizadas f(m);
    avisos.clear();
    f.mmSQL->setPlainText("Select ClaveEstado, Estado From Estados");
    f.bbEjecutarClick();
    QVERIFY(avisos.isEmpty());
    QCOMPARE(f.modelo->rowCount(), 32);
    QVERIFY(f.spnlBarraIzquierda->isEnabled());
    f.mmSQL->setPlainText("Select 1 From RDB$DATABASE; Select 2 From RDB$DATABASE");
    f.bbEjecutarClick();
    QCOMPARE(avisos, QStringList{kNoPermitido});
    QCOMPARE(f.modelo->rowCount(), 0);
    QVERIFY(!f.spnlBarraIzquierda->isEnabled());

    avisos.clear();
    f.btnGuardarClick();
    f.btnNuevoClick();
    QCOMPARE(f.Clave(), 1);
    f.btnGuardarClick();
    f.edDescripcionConsulta->setText("Estados");
    f.mmSQL->setPlainText("Select * From Estados");
    f.btnGuardarClick();
    QCOMPARE(avisos, (QStringList{"Seleccione el Registro que desea Modificar", "Falta la descripción",
                                  "El registro ha sido Añadido"}));
    QVERIFY(!f.EsNueva());
    f.btnNuevoClick();
    QCOMPARE(f.Clave(), 2);

    f.TraeConsulta(1);
    QCOMPARE(f.mmSQL->toPlainText(), QStringLiteral("Select * From Estados"));
    QCOMPARE(f.Variable("Password"), QVariant(QString()));
    QCOMPARE(f.Variable("DescripcionConsulta").toString(), QStringLiteral("Estados"));
    QVERIFY(SuprimeConsulta(m.ctx().db(), 1).ok());
    avisos.clear();
    f.btnSuprimirClick();
    QCOMPARE(avisos, QStringList{"La consulta ha sido suprimida por otro medio"});
    avisos::EstableceReceptor({});
  }
};

QTEST_MAIN(TstConsultas)
#include "tst_consultas_personalizadas.moc"
