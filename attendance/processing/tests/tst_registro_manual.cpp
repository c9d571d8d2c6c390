// Manual punches: the engine's answer texts, the punch-file format, punches and
// comments through the engine, the whole day, the schedule shift and the file
// import with its skips.
#include "attendance/context/Avisos.h"
#include "attendance/engine/tests/FixtureEmpresa.h"
#include "attendance/processing/RegistroManual.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tornix::db25;
using tornix::motor::test::FixtureEmpresa;

namespace {

const QDate kLunes(2025, 3, 3);

// The engine's company with employees 1 (department 1) and 2 (department 2)
// and a context on the same database.
struct Empresa {
  FixtureEmpresa f;
  Contexto ctx;
  RegistroManual rm{ctx};
  bool ok = false;
  Empresa() {
    ok = f.ok() && f.agregaEmpleado(1, kLunes) && f.agregaEmpleado(2, kLunes) &&
         f.ejecuta("Update Empleados Set ClaveDepartamento=2 Where ClaveEmpleado=2").isEmpty() &&
         ctx.Conecta(f.base().parametros()) && rm.InitDia(1) && rm.InitDia(2);
    ctx.gUserName = QStringLiteral("CAPTURA");
  }
  int checadas(int empleado) const {
    return f.valor("Select Count(*) From Checadas Where ClaveEmpleado=?", {empleado}).toInt();
  }
};

}  // namespace

class TstRegistroManual : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    avisos::EstableceReceptor([](avisos::Tipo, const QString&) { return true; });
  }

  void textos_data() {
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("0") << 0 << "¡Su horario no esta definido!";
    QTest::newRow("3 minutos") << 3 << "Salida con Horario Abierto, estancia: 45 minutos";
    QTest::newRow("21 minutos") << 21 << "Entrada en día no hábil, su estancia debe ser de al menos 45 minutos";
    QTest::newRow("24 retardos") << 24 << "¡¡ 3 RETARDOS ES FALTA !!";
    QTest::newRow("38 retardos") << 38 << "Entrada a tiempo. Tienes 3 retardos en el mes.";
    QTest::newRow("42") << 42 << "Salida Tiempo Extra";
    QTest::newRow("101") << 101 << "Fin Receso";
    QTest::newRow("150") << 150 << "?";
    QTest::newRow("desconocido") << 43 << "";
  }
  void textos() {
    QFETCH(int, codigo);
    QTEST(TextoRespuesta(codigo, 45, 3), "texto");
  }

  void lineas_data() {
    QTest::addColumn<QString>("linea");
    QTest::addColumn<int>("clave");
    QTest::addColumn<int>("estacion");
    QTest::addColumn<QDateTime>("fecha");
    QTest::addColumn<bool>("procesable");
    const QDateTime m(QDate(2025, 3, 3), QTime(8, 1, 2));
    QTest::newRow("terminal") << "             12    3030320250801020\r\n" << 12 << 3 << m << true;
    QTest::newRow("manual") << "             12-1000030320250801021\r\n" << 12 << -1000 << m << true;
    QTest::newRow("sin CR LF") << "             12    3030320250801020" << 12 << 3 << m << true;
    QTest::newRow("clave en blanco") << "                   3030320250801020\r\n" << 0 << 3 << m << false;
    QTest::newRow("estacion ilegible") << "             12  abc030320250801020\r\n" << 12 << -1 << m << false;
    QTest::newRow("31 de febrero") << "             12    3310220250801020\r\n" << 12 << 3 << QDateTime() << false;
    QTest::newRow("vacia") << "\r\n" << 0 << -1 << QDateTime() << false;
  }
  void lineas() {
    QFETCH(QString, linea);
    const LineaChecada l = LeeLineaChecada(linea);
    QTEST(l.ClaveEmpleado, "clave");
    QTEST(l.Estacion, "estacion");
    QTEST(l.Fecha, "fecha");
    QTEST(l.procesable(), "procesable");
  }

  void lineaIdaYVuelta() {
    const LineaChecada l{4711, -1000, QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)), 1};
    const QByteArray b = EscribeLineaChecada(l);
    QCOMPARE(b, QByteArray("           4711-1000311220242359591\r\n"));
    const LineaChecada r = LeeLineaChecada(QString::fromLatin1(b));
    QCOMPARE(r.ClaveEmpleado, l.ClaveEmpleado);
    QCOMPARE(r.Estacion, l.Estacion);
    QCOMPARE(r.Fecha, l.Fecha);
    QCOMPARE(r.Origen, 1);
  }

  void checadasDelDia() {
    HorarioDia h;
    h.Entrada = QDateTime(kLunes, QTime(8, 0));
    h.Salida = QDateTime(kLunes, QTime(17, 0));
    h.EntradaComida = QDateTime(kLunes, QTime(13, 0));
    h.SalidaComida = QDateTime(kLunes, QTime(14, 0));
    h.MinutosParaComida = 60;
    QCOMPARE(RegistroManual::ChecadasDelDia(h),
             (QVector<QDateTime>{h.Entrada, h.EntradaComida, h.SalidaComida, h.Salida.addSecs(1)}));
    h.MinutosParaComida = 0;
    QCOMPARE(RegistroManual::ChecadasDelDia(h), (QVector<QDateTime>{h.Entrada, h.Salida.addSecs(1)}));
    QCOMPARE(HoraChecadaTecleada(kLunes, QTime(8, 0, 37)), QDateTime(kLunes, QTime(8, 0, 1)));
  }

  void checadaYComentario() {
    Empresa e;
    QVERIFY2(e.ok, qPrintable(e.f.error()));
    const QDateTime hora = HoraChecadaTecleada(kLunes, QTime(8, 0));
    auto r = e.rm.ChecaAsistencia(1, hora, 0, ComentarioDia{1, kLunes, QStringLiteral("Olvidó su tarjeta")});
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(r->Mensaje, 7);
    QCOMPARE(r->Estado, QStringLiteral("Entrada"));
    QCOMPARE(e.f.valor("Select Origen || '/' || Estacion From Checadas Where ClaveEmpleado=1 and Fecha=?", {hora})
                 .toString(),
             QStringLiteral("1/-1000"));
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QStringLiteral("Olvidó su tarjeta"));
    QCOMPARE(e.f.valor("Select LoginAplico From Comentarios").toString(), QStringLiteral("CAPTURA"));
    // A later punch with an empty memo clears that day's comment, and adds no row.
    r = e.rm.ChecaAsistencia(1, QDateTime(kLunes, QTime(17, 5, 1)), 7, ComentarioDia{1, kLunes, QString()});
    QVERIFY(r.ok());
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QString());
    QCOMPARE(e.f.cuenta("Comentarios"), 1);
    QCOMPARE(e.f.valor("Select Estacion From Checadas Where ClaveEmpleado=1 and Fecha=?",
                       {QDateTime(kLunes, QTime(17, 5, 1))})
                 .toInt(),
             -7);
    // An empty memo with no comment stored writes nothing.
    QVERIFY(e.rm.ChecaAsistencia(2, hora, 0, ComentarioDia{2, kLunes, QString()}).ok());
    QCOMPARE(e.f.cuenta("Comentarios"), 1);
  }

  void recorreHorario() {
    // Two day rows on one date: only the one shown moves, entry and exit only.
    Empresa e;
    QVERIFY(e.ok);
    const auto h = e.rm.TraeHorarioDelDia(1, kLunes);
    QVERIFY(h);
    QCOMPARE(e.f.ejecuta("Insert Into Asistencia (NumAsistencia, ClaveEmpleado, Entrada, Salida, EntradaComida, "
                         "SalidaComida) Values (999999, 1, ?, ?, ?, ?)",
                         {h->Entrada, h->Salida, h->EntradaComida, h->SalidaComida}),
             QString());
    HorarioDia sinComida = *h;
    sinComida.MinutosParaComida = 0;
    QVERIFY(e.rm.RecorreHorario(sinComida, -60, ComentarioDia{1, kLunes, QStringLiteral("Turno adelantado")}).ok());
    QCOMPARE(e.f.valor("Select Entrada From Asistencia Where NumAsistencia=?", {h->NumAsistencia}).toDateTime(),
             h->Entrada.addSecs(-3600));
    QCOMPARE(e.f.valor("Select Salida From Asistencia Where NumAsistencia=?", {h->NumAsistencia}).toDateTime(),
             h->Salida.addSecs(-3600));
    QCOMPARE(e.f.valor("Select EntradaComida From Asistencia Where NumAsistencia=?", {h->NumAsistencia}).toDateTime(),
             h->EntradaComida);
    QCOMPARE(e.f.valor("Select Entrada From Asistencia Where NumAsistencia=999999").toDateTime(), h->Entrada);
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QStringLiteral("Turno adelantado"));
  }

  void importaArchivo() {
    Empresa e;
    QVERIFY(e.ok);
    const QDateTime ya(kLunes, QTime(8, 2, 0));
    QVERIFY(e.rm.ChecaAsistencia(1, ya).ok());
    QVERIFY(e.rm.GuardaComentario({1, kLunes, QStringLiteral("Nota")}).ok());
    e.ctx.gClaveDepartamento = 1;  // employee 2 is out of the user's scope

    QTemporaryDir dir;
    QFile f(dir.filePath("Checadas.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(EscribeLineaChecada({1, 3, ya, 0}));                                      // stored already
    f.write(EscribeLineaChecada({1, -1000, QDateTime(kLunes, QTime(13, 1, 5)), 1}));  // new, manual
    f.write(EscribeLineaChecada({2, 3, QDateTime(kLunes, QTime(8, 3, 0)), 0}));       // out of scope
    f.write("                   3310220250801020\r\n");                               // unreadable
    f.write(QByteArray(EscribeLineaChecada({1, 0, QDateTime(kLunes, QTime(14, 0, 9)), 0})).chopped(2));
    f.close();

    QVector<std::pair<int, int>> pasos;
    const ResultadoImportacion r = e.rm.ImportaArchivo(f.fileName(), [&](int p, int l) {
      pasos.push_back({p, l});
      return true;
    });
    QCOMPARE(r.leidas, 5);
    QCOMPARE(r.procesadas, 3);
    QCOMPARE(r.fueraDeAlcance, 1);
    QVERIFY2(r.errores.isEmpty(), qPrintable(r.errores.join('\n')));
    QCOMPARE(pasos.size(), 5);
    QCOMPARE(pasos.last(), std::make_pair(3, 5));
    QCOMPARE(r.resumen(),
             QStringLiteral("Se procesaron 3 checadas de 5 registros (1 de empleados fuera de su acceso)"));
    QCOMPARE(e.checadas(1), 3);
    QCOMPARE(e.checadas(2), 0);
    QCOMPARE(e.f.valor("Select Origen || '/' || Estacion From Checadas Where ClaveEmpleado=1 and Fecha=?",
                       {QDateTime(kLunes, QTime(13, 1, 5))})
                 .toString(),
             QStringLiteral("1/1000"));
    QCOMPARE(e.f.valor("Select Estacion From Checadas Where ClaveEmpleado=1 and Fecha=?",
                       {QDateTime(kLunes, QTime(14, 0, 9))})
                 .toInt(),
             -1000);
    // The import leaves the comments alone.
    QCOMPARE(e.rm.TraeComentario(1, kLunes), QStringLiteral("Nota"));

    // Cancelled after the first line.
    const ResultadoImportacion c = e.rm.ImportaArchivo(f.fileName(), [](int, int) { return false; });
    QVERIFY(c.cancelada);
    QCOMPARE(c.leidas, 1);
  }
};

QTEST_GUILESS_MAIN(TstRegistroManual)
#include "tst_registro_manual.moc"
