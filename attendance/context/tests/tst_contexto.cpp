// The application context on a fresh company database: lookups, terminal users,
// the report-template store, the audit writer, the field dictionary, the server
// checks and the punch re-typing.
#include "BaseContexto.h"
#include "attendance/context/ModeloConsulta.h"
#include "attendance/context/Nativo.h"
#include "testsupport/TestSupport.h"

#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

using namespace tornix::db25;
using tornix::db25::test::BaseContexto;

// Each test works on a database of its own. The ones that check a lost connection call Desconecta
// as their last step, because nothing connects the context again. Context methods hand their
// messages back to the caller, so an empty b.avisos at the end proves that nothing was shown
// directly.
class TstContexto : public QObject {
  Q_OBJECT

 private slots:
  // A quoted alias with accents is the grid's header as written ("7o. Día",
  // not its UTF-8 bytes read as Latin-1), as header and as field name.
  void encabezadoConAcentos() {
    BaseContexto b;
    QVERIFY(b.ok);
    ModeloConsulta m;
    // Firebird keeps a quoted alias as written and turns an unquoted one into upper case, which is
    // why the third header is expected as CLAVE.
    m.setQuery(QStringLiteral("Select 1 as \"7o. Día\", 2 as \"Año\", 3 as Clave From RDB$DATABASE"), b.ctx.db());
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("7o. Día"));
    QCOMPARE(m.headerData(1, Qt::Horizontal, RolNombreCampo).toString(), QStringLiteral("Año"));
    QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("CLAVE"));
  }

  // A list keeps its rows and no transaction: while it is shown the server holds
  // nothing of its connection open, and another workstation's change of those
  // rows goes through at once and shows at the next read.
  void listaSinTransaccion() {
    BaseContexto b;
    QVERIFY(b.ok);
    // QSqlQueryModel fetches up to 255 rows at a time. With 300, a list that left its reading half
    // done would show a lower row count and an open transaction.
    for (int k = 1; k <= 300; ++k)
      QCOMPARE(b.ejecuta("Insert Into Puestos (ClavePuesto,DescripcionPuesto) Values (?, ?)",
                         {k, QStringLiteral("Puesto %1").arg(k)}),
               QString());
    // The number of the context's own connection, read now so that the other connection can look
    // it up later.
    const QVariant yo = b.valor("Select CURRENT_CONNECTION From RDB$DATABASE");
    auto otra = tornix::test::conecta(b.base.parametros());
    QVERIFY(otra);
    // Counts the open transactions of the context's connection from the second one; asked from the
    // context itself, the count would include the transaction of its own query. A failed query
    // gives -1, which can't be taken for "none open".
    const auto abiertas = [&] {
      QSqlQuery q(otra->db());
      q.prepare(QStringLiteral("Select Count(*) From MON$TRANSACTIONS Where MON$ATTACHMENT_ID = ?"));
      q.addBindValue(yo);
      return q.exec() && q.next() ? q.value(0).toInt() : -1;
    };
    // A starting point: the inserts and the read above must have left nothing open, or the later
    // counts would prove nothing about the list.
    QCOMPARE(abiertas(), 0);

    const QString sql =
        QStringLiteral("Select ClavePuesto, DescripcionPuesto From Puestos Where ClavePuesto > ? Order By ClavePuesto");
    ModeloConsulta m;
    // The function receives the query to bind its values. With 0 all keys from 1 to 300 pass the
    // condition.
    const auto r = m.Lee(b.ctx.db(), sql, [](QSqlQuery& q) { q.addBindValue(0); });
    QVERIFY2(r.ok(), qPrintable(r.error()));
    QCOMPARE(m.rowCount(), 300);
    QCOMPARE(abiertas(), 0);
    // The other workstation's write goes through, and the list keeps what it read.
    QCOMPARE(tornix::ejecutaEnTransaccion(otra->db(), QStringLiteral("Update Puestos Set DescripcionPuesto = "
                                                                      "'Cambiado' Where ClavePuesto = 300"))
                 .error(),
             QString());
    // Row 299 holds key 300, the one just changed. The model still shows the old text because it
    // keeps its own copy of the rows.
    QCOMPARE(m.data(m.index(299, 1)).toString(), QStringLiteral("Puesto 300"));
    QCOMPARE(m.record(0).value(0).toInt(), 1);
    // The same model is read again with 299 as the bound, so a single row replaces the previous
    // 300 and brings the changed text.
    QVERIFY2(m.Lee(b.ctx.db(), sql, [](QSqlQuery& q) { q.addBindValue(299); }).ok(), "second read");
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("Cambiado"));
    QCOMPARE(abiertas(), 0);
    // A refused read leaves an empty list and nothing open.
    const auto mal = m.Lee(b.ctx.db(), QStringLiteral("Select Nada From Puestos"));
    QVERIFY(!mal.ok());
    QVERIFY(!mal.error().isEmpty());
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(abiertas(), 0);
  }

  void busquedas() {
    BaseContexto b;
    QVERIFY(b.ok);
    QCOMPARE(b.ejecuta("Insert Into Puestos (ClavePuesto,DescripcionPuesto,DescripcionPuestoCorta,SalarioDiario) "
                       "Values (3,'Cajero','CAJ',123.4567)"),
             QString());
    QCOMPARE(b.ejecuta("Insert Into Departamentos (ClaveDepartamento,DescripcionDepartamento,"
                       "DescripcionDepartamentoCorta,CuentaContable,ClavePadre) Values (4,'Ventas','VTA','400',1)"),
             QString());
    QCOMPARE(b.ejecuta("Insert Into Sucursales (ClaveSucursal,DescripcionSucursal,DescripcionSucursalCorta) "
                       "Values (5,'Centro','CEN')"),
             QString());
    QCOMPARE(b.ejecuta("Insert Into CentrosDeCosto (ClaveCentroDeCosto,DescripcionCentroDeCosto,DescripcionCorta,"
                       "CuentaContable) Values (6,'Planta','PLA','600')"),
             QString());
    QCOMPARE(b.ejecuta("Insert Into CalendarioMaestro (ClaveCalendario,DescripcionCalendario) Values (2,'Oficina')"),
             QString());

    TPuesto p;
    // The old text shows that a look-up clears the record even when it finds nothing: key 0
    // returns false, empties the fields and gives no message.
    p.DescripcionPuesto = QStringLiteral("viejo");
    QVERIFY(!avisos::Muestra(b.ctx.TraePuesto(0, p)));
    QVERIFY(p.DescripcionPuesto.isEmpty());
    QVERIFY(b.avisos.isEmpty());
    QVERIFY(avisos::Muestra(b.ctx.TraePuesto(3, p)));
    QCOMPARE(p.ClavePuesto, 3);
    QCOMPARE(p.DescripcionPuesto, QStringLiteral("Cajero"));
    QCOMPARE(p.DescripcionPuestoCorta, QStringLiteral("CAJ"));
    QCOMPARE(p.SalarioDiario, 123.4567);
    // An unknown key also returns false and resets the record left by the successful look-up of 3,
    // but it does leave a message.
    QVERIFY(!avisos::Muestra(b.ctx.TraePuesto(7, p)));
    QCOMPARE(p.ClavePuesto, 0);
    QVERIFY(p.DescripcionPuesto.isEmpty());

    TDepartamento d;
    QVERIFY(avisos::Muestra(b.ctx.TraeDepartamento(4, d)));
    QCOMPARE(d.DescripcionDepartamentoCorta, QStringLiteral("VTA"));
    QCOMPARE(d.CuentaContable, QStringLiteral("400"));
    QCOMPARE(d.ClavePadre, 1);
    TSucursal s;
    QVERIFY(avisos::Muestra(b.ctx.TraeSucursal(5, s)));
    QCOMPARE(s.DescripcionSucursal, QStringLiteral("Centro"));
    TCentroDeCosto c;
    QVERIFY(avisos::Muestra(b.ctx.TraeCentroDeCosto(6, c)));
    QCOMPARE(c.DescripcionCorta, QStringLiteral("PLA"));
    TCalendario k;
    QVERIFY(avisos::Muestra(b.ctx.TraeCalendario(2, k)));
    QCOMPARE(k.DescripcionCalendario, QStringLiteral("Oficina"));

    QVERIFY(!avisos::Muestra(b.ctx.TraeDepartamento(9, d)));
    QVERIFY(!avisos::Muestra(b.ctx.TraeSucursal(9, s)));
    QVERIFY(!avisos::Muestra(b.ctx.TraeCentroDeCosto(9, c)));
    QVERIFY(!avisos::Muestra(b.ctx.TraeCalendario(9, k)));
    // The texts appear in the order of the failed look-ups above. Key 0 added none, and the
    // calendar's text is the one that doesn't name its kind of record.
    QCOMPARE(
        b.avisos,
        (QStringList{"La clave del Puesto 7 no ha sido registrada", "La clave del Departamento 9 no ha sido registrada",
                     "La clave de la Sucursal 9 no ha sido registrada",
                     "La clave del Centro de Costo 9 no ha sido registrada", "La clave 9 no ha sido registrada"}));
    // The calendar's refusal is a plain box, the others' an information box, a
    // database error an error box.
    QCOMPARE(b.ctx.TraeCalendario(9, k).avisos.value(0).tipo, avisos::Tipo::Simple);
    QCOMPARE(b.ctx.TraeSucursal(9, s).avisos.value(0).tipo, avisos::Tipo::Informacion);
    QCOMPARE(b.ctx.TraeSucursal(0, s).avisos.size(), 0);
    // The same key 3 was found before, so the failure comes from the lost connection, and it must
    // be told apart from an unknown key by its error type.
    b.ctx.Desconecta();
    const avisos::Respuesta sinBase = b.ctx.TraePuesto(3, p);
    QVERIFY(!sinBase);
    QCOMPARE(sinBase.avisos.value(0).tipo, avisos::Tipo::Error);
  }

  void fechaServidor() {
    BaseContexto b;
    QVERIFY(b.ok);
    QCOMPARE(b.ejecuta("Insert Into Empresa (ClaveEmpresa) Values (1)"), QString());
    const tornix::Resultado<QDateTime> hora = b.ctx.FechaServidor();
    QVERIFY(hora.ok());
    // The absolute difference accepts a server clock on either side of the local one, up to a
    // minute.
    QVERIFY(qAbs(hora->secsTo(QDateTime::currentDateTime())) < 60);
    // Unread, the error comes back for the window's plain box; nothing is shown here.
    b.ctx.Desconecta();
    const tornix::Resultado<QDateTime> sinHora = b.ctx.FechaServidor();
    QVERIFY(!sinHora.ok());
    QVERIFY(sinHora.error().startsWith(QStringLiteral("Error al leer la hora del servidor.\n\n")));
    QVERIFY(b.avisos.isEmpty());
  }

  void usuariosDeTerminal() {
    BaseContexto b;
    QVERIFY(b.ok);
    QTemporaryDir dir;
    const QString foto = dir.filePath(QStringLiteral("foto.jpg"));
    QFile f(foto);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The length is given because the content is binary: two escaped bytes and four letters make
    // 6.
    f.write(QByteArray("\xFF\xD8jpeg", 6));
    // The file must be closed before the context opens it by its path, since QFile buffers what is
    // written.
    f.close();
    const QString largo = QStringLiteral("N").repeated(120);
    QVERIFY(!b.ctx.ExisteTSUsuario(15));
    QCOMPARE(b.ctx.TraeNombreTerminal(15), QString());
    // User 15 does not exist yet, so this call inserts. The later call with the same number finds
    // it and updates, which is why two rows remain at the end.
    QVERIFY(b.ctx.ActualizaTSUsuario(15, largo, 2, foto).ok());
    QVERIFY(b.ctx.ExisteTSUsuario(15));
    // The name has 120 letters and is cut to 100 instead of making the insert fail.
    QCOMPARE(b.ctx.TraeNombreTerminal(15), largo.left(100));
    QCOMPARE(b.valor("Select Foto1 From TSUsuarios Where ID=15").toByteArray(), QByteArray("\xFF\xD8jpeg", 6));
    // An update without a real photo file keeps the stored one.
    QVERIFY(b.ctx.ActualizaTSUsuario(15, QStringLiteral("Ana"), 3, dir.filePath(QStringLiteral("no.jpg"))).ok());
    QCOMPARE(b.ctx.TraeNombreTerminal(15), QStringLiteral("Ana"));
    QCOMPARE(b.valor("Select ClaveDepartamento From TSUsuarios Where ID=15").toInt(), 3);
    QCOMPARE(b.valor("Select Foto1 From TSUsuarios Where ID=15").toByteArray(), QByteArray("\xFF\xD8jpeg", 6));
    // An insert without a photo leaves it empty.
    QVERIFY(b.ctx.ActualizaTSUsuario(16, QStringLiteral("Luis"), 1, QString()).ok());
    QVERIFY(b.valor("Select Foto1 From TSUsuarios Where ID=16").isNull());
    QCOMPARE(b.valor("Select Count(*) From TSUsuarios").toInt(), 2);
    QVERIFY(b.avisos.isEmpty());
  }

  void plantillas() {
    BaseContexto b;
    QVERIFY(b.ok);
    const auto filas = [&b](int n) {
      return b.valor("Select Count(*) From Reportes Where ClaveReporte=?", {n}).toInt();
    };
    // A failed read becomes the bytes "error", which count as a template. So the checks that no
    // template exists can't pass by mistake when the read itself fails.
    const auto trae = [&b](int n) { return b.ctx.TraeReporte(n).valorO(QByteArray("error")); };
    const auto guarda = [&b](int n, const QByteArray& bytes) { return b.ctx.ActualizaReporte(n, bytes).ok(); };
    QVERIFY(!trae(-7));
    // Empty bytes mean deletion, and deleting what is not there is a success.
    QVERIFY(guarda(-7, QByteArray()));  // nothing stored: the delete changes nothing
    QCOMPARE(filas(-7), 0);
    // Seven letters, a zero byte and five letters make 13. Without the length the text would end
    // at the zero, so this proves that templates are stored as binary data.
    QVERIFY(guarda(-7, QByteArray("primera\0bytes", 13)));
    QCOMPARE(trae(-7).value_or("x"), QByteArray("primera\0bytes", 13));
    // Saving again under the same number replaces the template; the count of one row shows that
    // none is added.
    QVERIFY(guarda(-7, QByteArray("segunda")));
    QCOMPARE(filas(-7), 1);
    QCOMPARE(trae(-7).value_or("x"), QByteArray("segunda"));
    QVERIFY(guarda(12, QByteArray("consulta")));
    // Deleting -7 must leave number 12 alone, as the read below confirms.
    QVERIFY(guarda(-7, QByteArray()));
    QCOMPARE(filas(-7), 0);
    QVERIFY(!trae(-7));
    QCOMPARE(trae(12).value_or("x"), QByteArray("consulta"));
    // Number 0 is never stored nor read.
    QVERIFY(guarda(0, QByteArray("cero")));
    QCOMPARE(filas(0), 0);
    // The row is put in by hand to show that reading skips number 0 by itself, and not just
    // because saving never wrote it.
    QCOMPARE(b.ejecuta("Insert Into Reportes (ClaveReporte, Reporte) Values (0, 'a mano')"), QString());
    QVERIFY(!trae(0));
    // A row with a null blob stores nothing.
    QCOMPARE(b.ejecuta("Insert Into Reportes (ClaveReporte) Values (-4)"), QString());
    QVERIFY(!trae(-4));
    // A number outside the column fails with the error box's text and stores nothing.
    const tornix::Resultado<> grande = b.ctx.ActualizaReporte(40000, QByteArray("grande"));
    QVERIFY(!grande.ok());
    QVERIFY(grande.error().startsWith(QStringLiteral("Error al actualizar los datos ")));
    QVERIFY(b.avisos.isEmpty());
  }

  void bitacora() {
    BaseContexto b;
    QVERIFY(b.ok);
    const auto filas = [&b] { return b.valor("Select Count(*) From Bitacora").toInt(); };
    // With gBitacora at 0 the call succeeds without writing, so callers need not check the setting
    // first.
    b.ctx.gBitacora = 0;
    QVERIFY(b.ctx.RegistraBitacora(QStringLiteral("Ingreso al sistema")).ok());
    QCOMPARE(filas(), 0);
    b.ctx.gBitacora = 1;
    b.ctx.gUserName = QStringLiteral("usuario_con_un_nombre_largo");
    QVERIFY(b.ctx.RegistraBitacora(QStringLiteral("Ingreso al sistema")).ok());
    QCOMPARE(filas(), 1);
    // The name has 27 characters and is stored with its first 20.
    QCOMPARE(b.valor("Select UserName From Bitacora").toString(), QStringLiteral("usuario_con_un_nombr"));
    QCOMPARE(b.valor("Select Opcion + SubOpcion From Bitacora").toInt(), 0);
    // A long text is cut to its column; the row is committed on its own, whatever
    // the caller's transaction does.
    const QString larga = QStringLiteral("Catálogo de Puestos. Modificó: ") + QStringLiteral("9").repeated(100);
    QSqlDatabase d = b.ctx.db();
    // The caller's transaction is open when the audit row is written and is rolled back
    // afterwards. The count still rises to 2, so an audit entry survives work that was undone.
    QVERIFY(d.transaction());
    QVERIFY(b.ctx.RegistraBitacora(larga).ok());
    QVERIFY(d.rollback());
    QCOMPARE(filas(), 2);
    QCOMPARE(b.valor("Select Referencia From Bitacora Where Referencia Starting With 'Cat'").toString(),
             larga.left(80));
    // A failure comes back with the error box's text; nothing is shown here.
    b.ctx.Desconecta();
    const tornix::Resultado<> fallida = b.ctx.RegistraBitacora(QStringLiteral("Salió del sistema"));
    QVERIFY(!fallida.ok());
    QVERIFY(fallida.error().startsWith(QStringLiteral("Error al actualizar los datos ")));
    QVERIFY(b.avisos.isEmpty());
  }

  // The dictionary gives a grid's columns their titles and formats; the editor
  // saves each row under its own table and field, all or nothing.
  void diccionario() {
    BaseContexto b;
    QVERIFY(b.ok);
    // The fresh database brings its own dictionary, which is emptied so that the counts and the
    // order below depend on these four rows alone.
    QCOMPARE(b.ejecuta("Delete From Diccionario"), QString());
    const QString alta = QStringLiteral(
        "Insert Into Diccionario (Tabla,Campo,Titulo,Descripcion,Alineacion) "
        "Values (?,?,?,?,?)");
    QCOMPARE(b.ejecuta(alta, {"Empleados", "ClaveEmpleado", "Clave del empleado", "d", "C"}), QString());
    // The same field under two tables with different titles. A look-up by field name alone must
    // settle on one, and it gives the title of Asistencia although Empleados was inserted first.
    QCOMPARE(b.ejecuta(alta, {"Asistencia", "ClaveEmpleado", "Empleado", "d", "C"}), QString());
    QCOMPARE(b.ejecuta(alta, {"Checadas", "Fecha", "Fecha y hora", "d", "C"}), QString());
    // A title of blanks counts as no title: this column has to keep the header it came with.
    QCOMPARE(b.ejecuta(alta, {"Checadas", "TipoChecada", "   ", "d", "C"}), QString());
    QVERIFY(b.ctx.TraeDiccionario().ok());
    QCOMPARE(b.ctx.Diccionario.cuenta(), 4);
    QCOMPARE(b.ctx.Diccionario.Busca(QStringLiteral("claveempleado")).Titulo, QStringLiteral("Empleado"));
    // An unknown field gives an entry with an empty Campo instead of an error, and callers can
    // test for that.
    QCOMPARE(b.ctx.Diccionario.Busca(QStringLiteral("NoHay")).Campo, QString());

    QCOMPARE(b.ejecuta("Insert Into Checadas (NumChecada,ClaveEmpleado,Fecha,TipoChecada) "
                       "Values (1,7,'2025-03-04 08:05:00',1)"),
             QString());
    ModeloConsulta m;
    m.setQuery(QStringLiteral("Select ClaveEmpleado, Fecha, TipoChecada, Cast(1234.5 as Double Precision) as Monto "
                              "From Checadas"),
               b.ctx.db());
    // Taken before the titles are applied, as it can't be known afterwards.
    const QString original = m.headerData(2, Qt::Horizontal).toString();
    b.ctx.Diccionario.AplicaTitulos(m);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Empleado"));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Fecha y hora"));
    QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), original);
    // A date and time is shown as day, month, two-digit year, hour and minute, without the
    // seconds.
    QCOMPARE(m.index(0, 1).data().toString(), QStringLiteral("04/03/25 08:05"));
    // Monto has no dictionary entry, yet it gets the number format with thousands and two
    // decimals, so the format does not need a title.
    QCOMPARE(m.index(0, 3).data().toString(), QStringLiteral("1,234.50"));
    QCOMPARE(m.index(0, 0).data().toInt(), 7);
    // The same rows read whole show as the query model shows them.
    ModeloFilasConsulta leidas;
    // Runs the very statement of the query model, so any difference between the two models comes
    // from how they are filled and not from the data.
    auto r = LeeFilas(b.ctx.db(), m.query().lastQuery());
    QVERIFY2(r, qPrintable(r.error()));
    // The rows are moved into the model; r must not be used after this.
    leidas.ponFilas(std::move(*r));
    b.ctx.Diccionario.AplicaTitulos(leidas);
    QCOMPARE(leidas.rowCount(), 1);
    QCOMPARE(leidas.columnCount(), m.columnCount());
    // Compares every column under each header role, then its shown value, its edit value and its
    // record value, so that a window can use either model.
    for (int c = 0; c < m.columnCount(); ++c) {
      for (int rol : {int(Qt::DisplayRole), int(RolNombreCampo), int(RolTipoCampo), int(RolTamanoCampo),
                      int(RolFormatoCampo)})
        QCOMPARE(leidas.headerData(c, Qt::Horizontal, rol), m.headerData(c, Qt::Horizontal, rol));
      QCOMPARE(leidas.index(0, c).data(), m.index(0, c).data());
      QCOMPARE(leidas.index(0, c).data(Qt::EditRole), m.index(0, c).data(Qt::EditRole));
      QCOMPARE(leidas.record(0).value(c), m.record(0).value(c));
    }

    QVector<TDic> filas = LeeFilasDiccionario(b.ctx.db()).valorO({});
    QCOMPARE(filas.size(), 4);
    // The rows come with Asistencia before Empleados, the reverse of how they were inserted. The
    // edits below rely on these positions, and both rows are for ClaveEmpleado.
    QCOMPARE(filas[0].Tabla, QStringLiteral("Asistencia"));
    QCOMPARE(filas[1].Tabla, QStringLiteral("Empleados"));
    filas[0].Titulo = QStringLiteral("Empleado (asistencia)");
    filas[1].Titulo = QStringLiteral("Empleado (alta)");
    QVERIFY(GuardaFilasDiccionario(b.ctx.db(), filas));
    // The field name alone would match two rows, so the table is needed to see that each title
    // went to its own.
    const QString titulo = QStringLiteral("Select Titulo From Diccionario Where Tabla=? and Campo='ClaveEmpleado'");
    QCOMPARE(b.valor(titulo, {"Asistencia"}).toString(), QStringLiteral("Empleado (asistencia)"));
    QCOMPARE(b.valor(titulo, {"Empleados"}).toString(), QStringLiteral("Empleado (alta)"));
    // The first row is valid and the last one can't be stored. The title of the first must still
    // be the earlier one afterwards, so the failed save undid what it had already written.
    filas[0].Titulo = QStringLiteral("otro");
    filas[3].Titulo = QStringLiteral("x").repeated(200);  // longer than the column
    const auto fallido = GuardaFilasDiccionario(b.ctx.db(), filas);
    QVERIFY(!fallido);
    QVERIFY(!fallido.error().isEmpty());
    QCOMPARE(b.valor(titulo, {"Asistencia"}).toString(), QStringLiteral("Empleado (asistencia)"));

    QCOMPARE(b.ejecuta("Delete From Diccionario"), QString());
    // An empty dictionary is reported as an error, and the four entries loaded earlier are dropped
    // instead of staying in use.
    QCOMPARE(b.ctx.TraeDiccionario().error(), QStringLiteral("Error: ¡El diccionario ha sido suprimiro!"));
    QCOMPARE(b.ctx.Diccionario.cuenta(), 0);
    QVERIFY(b.avisos.isEmpty());
  }

  // A decimal column shows its scale without a display format (a query with no
  // dictionary entry) and its edit value is the number nearest its decimal value,
  // read through the driver or natively; a double shows its shortest exact text.
  void decimales_data() {
    // Each row gives an SQL expression, its expected scale, its edit value and its text. For
    // instance 2.5 as Numeric(4,2) has scale 2 and shows "2.50", while a double has scale 0 and
    // shows no more digits than it needs.
    QTest::addColumn<QString>("expresion");
    QTest::addColumn<int>("escala");
    QTest::addColumn<double>("valor");
    QTest::addColumn<QString>("texto");
    QTest::newRow("cuatro lugares") << "Cast(1.2345 as Decimal(12,4))" << 4 << 1.2345 << "1.2345";
    QTest::newRow("millones") << "Cast(1234567.25 as Numeric(15,2))" << 2 << 1234567.25 << "1234567.25";
    QTest::newRow("corto") << "Cast(2.5 as Numeric(4,2))" << 2 << 2.5 << "2.50";
    QTest::newRow("negativo") << "Cast(-0.05 as Numeric(9,2))" << 2 << -0.05 << "-0.05";
    QTest::newRow("grande") << "Cast(98765432101.2345 as Numeric(18,4))" << 4 << 98765432101.2345 << "98765432101.2345";
    QTest::newRow("doble") << "Cast(1234567.25 as Double Precision)" << 0 << 1234567.25 << "1234567.25";
    QTest::newRow("doble decimal") << "Cast(0.1 as Double Precision)" << 0 << 0.1 << "0.1";
    QTest::newRow("entero") << "Cast(7 as Integer)" << 0 << 7.0 << "7";
  }
  void decimales() {
    QFETCH(QString, expresion);
    QFETCH(int, escala);
    QFETCH(double, valor);
    QFETCH(QString, texto);
    BaseContexto b;
    QVERIFY(b.ok);
    // The second column is a null decimal with scale 4: it must show as empty text and not as
    // "0.0000".
    const QString sql =
        QStringLiteral("Select %1 as Campo, Cast(Null as Decimal(12,4)) as Nulo From RDB$DATABASE").arg(expresion);
    ModeloConsulta m;
    m.setQuery(sql, b.ctx.db());
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.escala(0), escala);
    QCOMPARE(m.index(0, 0).data().toString(), texto);
    QCOMPARE(m.index(0, 0).data(Qt::EditRole).toDouble(), valor);
    QCOMPARE(m.index(0, 1).data().toString(), QString());
    // Reads the same statement by the native way. Scales, values and texts are compared with the
    // same expectations, so the two ways of reading can't drift apart.
    const nativo::Lectura l = nativo::LeeSoloLectura(b.ctx.db(), sql, {});
    QVERIFY2(l.ok(), qPrintable(l.error));
    QCOMPARE(l.escalas, (QVector<int>{escala, 4}));
    QCOMPARE(l.filas.value(0).value(0).toDouble(), valor);
    QCOMPARE(TextoNumerico(l.filas.value(0).value(0), l.escalas[0]).toString(), texto);
    QCOMPARE(TextoNumerico(l.filas.value(0).value(1), l.escalas[1]).toString(), QString());
    // Set after the scale checks because it replaces that text: 1.2345, shown with four decimals
    // until here, becomes "1.23".
    m.setFormato(0, FormatoCampo::Numero);  // a display format wins
    QCOMPARE(m.index(0, 0).data().toString(), QLocale(QLocale::English, QLocale::UnitedStates).toString(valor, 'f', 2));
  }

  void servidor() {
    BaseContexto b;
    QVERIFY(b.ok);
    // This call fills gVersionServidor, so the fields can be read only after it.
    b.ctx.ServerVersion();
    QVERIFY2(b.ctx.gVersionServidor.texto.contains(QStringLiteral("Firebird")),
             qPrintable(b.ctx.gVersionServidor.texto));
    QVERIFY(b.ctx.gVersionServidor.numero >= 3.0);
    const auto ods = b.ctx.VersionOds();
    QVERIFY(ods);
    // Major number 12 of the on-disk structure belongs to Firebird 3, the same lower limit as the
    // version check above.
    QVERIFY(ods->first >= 12 && ods->second >= 0);
    QVERIFY(OdsAceptada(ods->first, ods->second));
  }

  // Punches re-typed alternately per employee and day, the last day included.
  void entradaSalida() {
    BaseContexto b;
    QVERIFY(b.ok);
    QCOMPARE(b.ejecuta("Insert Into Empresa (ClaveEmpresa, EstanciaMinima) Values (1, 5)"), QString());
    // Six punches of employee 20: 08:00 and 08:03 are closer than the minimum stay of 5 minutes,
    // the next two are well apart, and the last two fall on the following days, one inside the
    // range and one beyond it.
    const QStringList instantes = {"2025-03-03 08:00:00", "2025-03-03 08:03:00", "2025-03-03 17:00:00",
                                   "2025-03-03 17:30:00", "2025-03-04 09:00:00", "2025-03-05 09:00:00"};
    int n = 0;
    // The counter goes up inside the value list, so the punches get numbers 1 to 6 and the other
    // employee's 99 stays free.
    for (const QString& i : instantes)
      QCOMPARE(
          b.ejecuta("Insert Into Checadas (NumChecada,ClaveEmpleado,Fecha,TipoChecada) Values (?,?,?,0)", {++n, 20, i}),
          QString());
    QCOMPARE(b.ejecuta("Insert Into Checadas (NumChecada,ClaveEmpleado,Fecha,TipoChecada) "
                       "Values (99,21,'2025-03-03 12:00:00',0)"),
             QString());
    QStringList progreso;
    const avisos::Respuesta r = b.ctx.CalculaEntradaSalida([&progreso](const QString& t) { progreso << t; },
                                                           QDate(2025, 3, 3), QDate(2025, 3, 4));
    QVERIFY(r.ok);
    QVERIFY(r.avisos.isEmpty());
    // Five punches of employee 20 and one of employee 21 lie within the two days. They give six
    // progress lines, and "Fin" is the seventh.
    QCOMPARE(progreso.size(), 7);
    QCOMPARE(progreso.first(), QStringLiteral("Procesando registro 1 de 6"));
    QCOMPARE(progreso.last(), QStringLiteral("Fin"));
    QSqlQuery q(b.ctx.db());
    QVERIFY(q.exec("Select TipoChecada From Checadas Order By ClaveEmpleado, Fecha"));
    QList<int> tipos;
    while (q.next()) tipos << q.value(0).toInt();
    // 08:00 gets 1, and 08:03 repeats it for being too close. 17:00 changes to 3 and 17:30 back to
    // 1. The next day starts again at 1 instead of going on to 3, the punch of the 5th keeps its
    // 0, and employee 21 starts at 1.
    QCOMPARE(tipos, (QList<int>{1, 1, 3, 1, 1, 0, 1}));
    progreso.clear();
    // No punches in the range is a success with a single progress line, without the closing "Fin".
    QVERIFY(b.ctx.CalculaEntradaSalida([&progreso](const QString& t) { progreso << t; }, QDate(2025, 4, 1),
                                       QDate(2025, 4, 2)));
    QCOMPARE(progreso, QStringList{QStringLiteral("No hay registros por procesar")});

    // Without a company row the minimum stay is 0, after the information box's
    // text; unconnected, the read's error ends the run. Nothing is shown here.
    QCOMPARE(b.ejecuta("Delete From Empresa"), QString());
    // The progress function may be empty: the run goes on without reporting.
    const avisos::Respuesta sinEmpresa = b.ctx.CalculaEntradaSalida({}, QDate(2025, 3, 3), QDate(2025, 3, 3));
    QVERIFY(sinEmpresa.ok);
    QCOMPARE(
        sinEmpresa.avisos,
        (QVector<avisos::Aviso>{{avisos::Tipo::Informacion, QStringLiteral("Error al leer los datos de la empresa")}}));
    b.ctx.Desconecta();
    const avisos::Respuesta sinBase = b.ctx.CalculaEntradaSalida({}, QDate(2025, 3, 3), QDate(2025, 3, 3));
    QVERIFY(!sinBase.ok);
    // The first failed read only adds its message and the run continues; the second message is the
    // error that makes the result false.
    QCOMPARE(sinBase.avisos.size(), 2);
    QCOMPARE(sinBase.avisos[1].tipo, avisos::Tipo::Error);
    QVERIFY(b.avisos.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TstContexto)
#include "tst_contexto.moc"
