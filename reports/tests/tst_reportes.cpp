/*
 * Tests the report engine from single expressions up to finished PDF files. Most layout tests
 * follow one path: template text is read into a Plantilla, Maquetador combines it with a
 * FuenteTabla into a Documento, and the test looks at the texts, rectangles, pictures and bars of
 * its pages; the PDF tests go on to write the file and read it back with poppler. Qt Test pairs a
 * slot with the one of the same name ending in _data, whose rows the slot fetches one at a time.
 * Expected positions are in mm from the page's corner and follow from the margins and band heights
 * of the template used.
 */
#include "Fixtures.h"
#include "attendance/db/testsupport/TestDb.h"
#include "reports/CodigoBarras.h"
#include "reports/EscritorPdf.h"
#include "reports/Expresion.h"
#include "reports/Formato.h"
#include "reports/Letras.h"
#include "reports/Maquetador.h"
#include "reports/ModoTabla.h"
#include "reports/PlantillasIncluidas.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

using namespace tornix;
using namespace tornix::reportes;
using tornix::reportes::test::Jpeg;
using tornix::reportes::test::kTarjetas;
using tornix::reportes::test::Lee;
using tornix::reportes::test::PaginasPdf;
using tornix::reportes::test::Poppler;
using tornix::reportes::test::Tarjetas;
using tornix::reportes::test::TextoPdf;

namespace {

// Values by name for expression tests.
class ContextoNombres : public Contexto {
 public:
  // Keeps a reference to the table, so the table must outlive the context. Keys of v have to be in
  // lower case, since simbolo lowers the name before looking it up.
  ContextoNombres(const TablaSimbolos& t, QHash<QString, QVariant> v) : t_(t), v_(std::move(v)) {}
  // The expression asks by index into the symbol table, which is turned back into a name here. A
  // name without a value gives an invalid QVariant, which is how the tests stand in for a missing
  // field.
  QVariant simbolo(int i) const override { return v_.value(t_.nombres()[i].toLower()); }

 private:
  const TablaSimbolos& t_;
  QHash<QString, QVariant> v_;
};

// The first text in drawing order wins. The pointer leads into d, so d must stay alive and
// unchanged while it is used; null means no text on that page starts that way.
const Primitiva* textoQueEmpieza(const Documento& d, int pagina, const QString& inicio) {
  for (const Primitiva& p : d.paginas[pagina].primitivas)
    if (p.tipo == TipoObjeto::Texto && p.texto.startsWith(inicio)) return &p;
  return nullptr;
}

// The texts of a page some of whose letters fall outside their box, where the
// renderers clip them.
QStringList Recortados(const Documento& d, int pagina) {
  QStringList r;
  const Plantilla& pl = *d.plantilla;
  for (const Primitiva& p : d.paginas[pagina].primitivas) {
    if (p.tipo != TipoObjeto::Texto || p.texto.isEmpty()) continue;
    const Estilo& e = p.objeto->estilo;
    const Letra& l = Letra::De(pl.familiaDe(e), e.negrita, e.cursiva);
    // Sizes in points come from the template when the style leaves them at 0. The margin, a
    // hundredth of a mm, keeps rounding from counting as clipping.
    const qreal pts = pl.puntosDe(e), margen = 0.01;
    // Repeats the placing of the letters with the box, alignment and wrapping of the primitive.
    // base lies on the baseline, so a letter reaches from base.y minus the ascent down to base.y
    // plus the descent.
    for (const Letra::Colocada& c : l.coloca(p.texto, pts, p.rect, e.alinear, e.ajustar))
      if (c.base.x() < p.rect.left() - margen || c.base.x() + c.ancho > p.rect.right() + margen ||
          c.base.y() - l.ascenso(pts) < p.rect.top() - margen ||
          c.base.y() + l.descenso(pts) > p.rect.bottom() + margen)
        r << p.texto;
  }
  // A text was added once for each letter outside its box; the caller wants it once.
  r.removeDuplicates();
  return r;
}

}  // namespace

class TstReportes : public QObject {
  Q_OBJECT
 private slots:
  void expresiones_data() {
    QTest::addColumn<QString>("expresion");
    QTest::addColumn<QString>("esperado");
    // A number joined to text with + becomes text, and field names match in any case.
    QTest::newRow("concatena campos sin importar mayúsculas") << "claveEMPLEADO + ' ' + Nombre"
                                                              << "7 ANA";
    QTest::newRow("suma de números") << "1 + 2.5"
                                     << "3.5";
    QTest::newRow("comilla doblada") << "'It''s'"
                                     << "It's";
    // Double quotes let a field name contain spaces, dots and accents; single quotes enclose text.
    QTest::newRow("nombre entre comillas") << "\"Núm. de Retardo\""
                                           << "3";
    QTest::newRow("variable") << "Empresa"
                              << "RFC123 EMPRESA";
    QTest::newRow("campo que falta") << "'<' + NoExiste + '>'"
                                     << "<>";
    QTest::newRow("IsNull de un campo que falta") << "IsNull(NoExiste)"
                                                  << "Verdadero";
    // StatusEntrada is "N" in the values below, so the first branch is taken and the result is
    // empty.
    QTest::newRow("blanco condicional") << "IIF(StatusEntrada = 'N', '', FormatDateTime('ddd hh:nn', RegistroEntrada))"
                                        << "";
    // StatusSalida is "S", so the other branch formats 08:00 plus 300 seconds, on a Monday: "lun
    // 08:05".
    QTest::newRow("hora cuando hay checada")
        << "IIF(StatusSalida = 'N', '', FormatDateTime('ddd hh:nn', RegistroEntrada))"
        << "lun 08:05";
    QTest::newRow("día largo") << "FormatDateTime('dddd dd mmmm yyyy', Entrada)"
                               << "lunes 02 marzo 2026";
    // Inside the format, parts in double quotes are copied as they are, so the d and e of "de" are
    // not read as day codes.
    QTest::newRow("literales entre comillas") << "FormatDateTime('dddd\", \"dd \"de\" mmmm \"de\" yyyy', Entrada)"
                                              << "lunes, 02 de marzo de 2026";
    QTest::newRow("mes corto") << "FormatDateTime('ddd dd mmm', Sabado)"
                               << "sáb 07 mar";
    // mm means minutes when it follows the hour; in the next case, after dd, it means the month.
    QTest::newRow("minutos tras la hora") << "FormatDateTime('hh:mm', RegistroEntrada)"
                                          << "08:05";
    QTest::newRow("fecha corta") << "FormatDateTime('dd/mm/yyyy', Entrada)"
                                 << "02/03/2026";
    QTest::newRow("fecha de un nulo") << "FormatDateTime('dd/mm/yyyy', NoExiste)"
                                      << "";
    QTest::newRow("miles y decimales") << "FormatFloat('$###,###,##0.00', 1234567.5)"
                                       << "$1,234,567.50";
    // # prints a digit only where there is one to show, so zero leaves nothing, while the 0 places
    // in the case above always print.
    QTest::newRow("cero con almohadillas") << "FormatFloat('######', 0)"
                                           << "";
    QTest::newRow("negativo redondeado") << "FormatFloat('0.00', -3.14159)"
                                         << "-3.14";
    // The sections serve positive, negative and zero values in that order: -5 takes "(0)" and
    // loses its sign to the parentheses, 0 takes "cero".
    QTest::newRow("secciones") << "FormatFloat('0;(0);cero', -5) + FormatFloat('0;(0);cero', 0)"
                               << "(5)cero";
    // 485 = 8 * 60 + 5, hence 8:05. For -30 the hours are 0, so the sign has to be carried
    // separately to give -0:30.
    QTest::newRow("minutos a horas") << "HoursMinutes(485) + ' ' + HoursMinutes(-30)"
                                     << "8:05 -0:30";
    QTest::newRow("trim") << "'[' + Trim('  x ') + ']'"
                          << "[x]";
    // not (1 < 2) is false, but both comparisons joined by "and" are true, so the whole is true
    // and prints as "Verdadero".
    QTest::newRow("lógica y comparación") << "not (1 < 2) or 'a' <> 'b' and 3 >= 3"
                                          << "Verdadero";
    QTest::newRow("fechas comparadas") << "RegistroEntrada > Entrada"
                                       << "Verdadero";
    QTest::newRow("página de total") << "Page + ' de ' + TotalPages"
                                     << "2 de 5";
    // The dates are a Monday and the Saturday five days later; with days numbered in sequence, a
    // sum of 7 means 1 + 6, so Monday is 1. Two numbers are added, not joined as text.
    QTest::newRow("día de la semana") << "DayOfWeek(Entrada) + DayOfWeek(Sabado)"
                                      << "7";
    // Without a format, a date with a time prints day first and with hours and minutes.
    QTest::newRow("fecha sin formato") << "Entrada"
                                       << "02/03/2026 08:00";
  }
  void expresiones() {
    QFETCH(QString, expresion);
    QFETCH(QString, esperado);
    TablaSimbolos t;
    Expresion e;
    // Compiling enters the names used into t, and evaluation asks the context for them by their
    // index there; the same table must therefore go to both.
    const tornix::Resultado<> r = e.compila(expresion, t);
    QVERIFY2(r.ok(), qPrintable(r.error()));
    const QDateTime entrada(QDate(2026, 3, 2), QTime(8, 0));
    ContextoNombres c(t, {{QStringLiteral("claveempleado"), 7},
                          {QStringLiteral("nombre"), QStringLiteral("ANA")},
                          {QStringLiteral("núm. de retardo"), 3},
                          {QStringLiteral("empresa"), QStringLiteral("RFC123 EMPRESA")},
                          {QStringLiteral("statusentrada"), QStringLiteral("N")},
                          {QStringLiteral("statussalida"), QStringLiteral("S")},
                          {QStringLiteral("entrada"), entrada},
                          {QStringLiteral("sabado"), QDate(2026, 3, 7)},
                          {QStringLiteral("registroentrada"), entrada.addSecs(300)}});
    // Page and TotalPages come from these members of the context, not from the table of names.
    c.pagina = 2;
    c.totalPaginas = 5;
    QCOMPARE(Texto(e.evalua(c)), esperado);
  }

  void erroresDeExpresion_data() {
    QTest::addColumn<QString>("expresion");
    QTest::addColumn<int>("posicion");
    // A wrong number of arguments is reported at the function's name, offset 0, not at the
    // parenthesis.
    QTest::newRow("argumentos de menos") << "IIF(1, 2)" << 0;
    QTest::newRow("texto sin cerrar") << "'abc" << 0;
    // Something missing is reported where it was expected: "1 +" has three characters, so the
    // offset is 3, the end of the text.
    QTest::newRow("falta un valor") << "1 +" << 3;
    // "x + " takes offsets 0 to 3, so the name of the unknown function starts at 4.
    QTest::newRow("función desconocida") << "x + Borra(1)" << 4;
    QTest::newRow("paréntesis sin cerrar") << "(1" << 2;
    QTest::newRow("texto de más") << "1 2" << 2;
  }
  void erroresDeExpresion() {
    QFETCH(QString, expresion);
    QFETCH(int, posicion);
    TablaSimbolos t;
    Expresion e;
    // -1 is no valid offset, so a compile that fails without setting the position is noticed, even
    // where 0 is expected.
    int pos = -1;
    const tornix::Resultado<> r = e.compila(expresion, t, &pos);
    QVERIFY(!r.ok());
    QVERIFY(!r.error().isEmpty());
    QCOMPARE(pos, posicion);
  }

  void erroresDePlantilla_data() {
    QTest::addColumn<QByteArray>("texto");
    QTest::addColumn<int>("linea");
    QTest::addColumn<int>("columna");
    const QByteArray c = "tornix-reporte 1\n";
    // The column points into the expression, not at the property: the opening quote is in column
    // 39, the bracket in 40 and IIF starts in 41.
    QTest::newRow("expresión de un texto")
        << c + "banda datos alto=5\n  texto x=0 y=0 ancho=10 alto=5 valor=\"[IIF(1,2)]\"\n"
        << 3 << 41;
    // The escaped quote takes two columns in the source but is one character of the value. The
    // missing operand is noticed at the closing bracket, offset 5 of the value; counting the
    // backslash puts it in column 35 rather than 34.
    QTest::newRow("expresión tras un escape") << c + "banda datos alto=5\ntexto ancho=9 alto=5 valor=\"\\\"[1 +]\"\n"
                                              << 3 << 35;
    QTest::newRow("instrucción desconocida") << c + "banda datos alto=5\n  circulo x=1\n" << 3 << 3;
    QTest::newRow("objeto fuera de banda") << c + "texto ancho=1 alto=1\n" << 2 << 1;
    QTest::newRow("tipo de banda") << c + "banda pie alto=5\n" << 2 << 7;
    // A bad value is reported where the value starts, column 18, after "alto="; an unknown
    // property, as in the next row, where its name starts.
    QTest::newRow("número no válido") << c + "banda datos alto=abc\n" << 2 << 18;
    QTest::newRow("propiedad desconocida") << c + "banda datos alto=5 altura=3\n" << 2 << 20;
    QTest::newRow("falta el signo igual") << c + "banda datos alto 5\n" << 2 << 13;
    QTest::newRow("color") << c + "banda datos alto=5\ntexto ancho=9 alto=5 color=rojizo\n" << 3 << 28;
    // A5 is not among the paper names the format knows.
    QTest::newRow("papel") << c + "pagina papel=A5\n" << 2 << 14;
    // A group footer has to name a group declared by a header. The fault is placed at the name b
    // in the footer's line.
    QTest::newRow("grupo desconocido")
        << c + "banda encabezadoGrupo nombre=a clave=\"1\" alto=5\nbanda pieGrupo grupo=b alto=5\n"
        << 3 << 22;
    // A newer version is a fault in a known format, with line and column, and not foreign bytes:
    // ajeno stays false.
    QTest::newRow("versión nueva") << QByteArray("tornix-reporte 2\n") << 1 << 16;
  }
  void erroresDePlantilla() {
    QFETCH(QByteArray, texto);
    QFETCH(int, linea);
    QFETCH(int, columna);
    ErrorPlantilla e;
    // Reading returns null on a fault, and e then carries the place. None of these rows may be
    // taken for another program's bytes, because the user is shown a different notice for those.
    QVERIFY(!Plantilla::lee(texto, &e));
    QVERIFY(!e.ajeno);
    QCOMPARE(e.linea, linea);
    QCOMPARE(e.columna, columna);
    // The readable message opens with the same place, counted from 1.
    QVERIFY(e.texto().startsWith(QStringLiteral("Línea %1, columna %2: ").arg(linea).arg(columna)));
  }

  void bytesAjenos_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("xml de otro programa")
        << QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"4\">");
    // The length is given, 4 + 16 = 20, because the third byte is zero and would otherwise end the
    // array there. The signature is present but not at the start, so it does not count.
    QTest::newRow("binario") << QByteArray("\xff\xfe\x00\x01tornix-reporte 1", 20);
    QTest::newRow("vacío") << QByteArray();
  }
  void bytesAjenos() {
    QFETCH(QByteArray, bytes);
    ErrorPlantilla e;
    QVERIFY(!Plantilla::lee(bytes, &e));
    QVERIFY(e.ajeno);
  }

  // Stored bytes that cannot serve give way to the built-in template with a notice.
  void respaldoIncluido() {
    const QByteArray incluida = TextoIncluido(QStringLiteral("consulta"));
    // The built-in template must read by itself first; otherwise the fallbacks below would fail
    // for another reason.
    QVERIFY(Lee(incluida));
    Eleccion e = EligePlantilla("<?xml version=\"1.0\"?><TfrxReport/>", QStringLiteral("consulta"));
    QVERIFY(e.plantilla && e.incluida);
    QVERIFY(e.aviso.contains(QStringLiteral("otro programa")));
    // The signature is right but "nada" is no band type, so the notice quotes the place instead of
    // speaking of another program.
    e = EligePlantilla("tornix-reporte 1\nbanda nada alto=1\n", QStringLiteral("consulta"));
    QVERIFY(e.plantilla && e.incluida);
    QVERIFY(e.aviso.contains(QStringLiteral("Línea 2, columna 7")));
    // Nothing stored is the ordinary case: the built-in template is taken without a notice.
    e = EligePlantilla(QByteArray(), QStringLiteral("consulta"));
    QVERIFY(e.plantilla && e.incluida && e.aviso.isEmpty());
    e = EligePlantilla(kTarjetas, QStringLiteral("consulta"));
    QVERIFY(e.plantilla && !e.incluida && e.aviso.isEmpty());
    // kTarjetas has six bands, which shows that the stored template itself was read.
    QCOMPARE(e.plantilla->bandas.size(), size_t(6));
  }

  void escribeYLee() {
    auto p = Lee(kTarjetas);
    QVERIFY(p);
    const QByteArray texto = p->escribe();
    auto q = Lee(texto);
    QVERIFY(q);
    // The written text need not match kTarjetas letter by letter, so the comparison is between the
    // first and second writing: once written, a template must come out the same again.
    QCOMPARE(q->escribe(), texto);
    auto f = Tarjetas();
    // Equal text alone would not reveal a property that escribe leaves out both times, so both
    // templates are also laid out over the same rows and their page texts compared.
    const Documento a = Maquetador(p, *f).compone();
    const Documento b = Maquetador(q, *f).compone();
    QCOMPARE(b.paginas.size(), a.paginas.size());
    for (int i = 0; i < a.paginas.size(); ++i) QCOMPARE(b.textos(i), a.textos(i));
  }

  // Groups on new pages, a group longer than a page, page N of M, repeated column
  // heads, a conditional blank and a missing field.
  void gruposYPaginas() {
    auto f = Tarjetas();
    const Documento d = Maquetador(Lee(kTarjetas), *f).compone();
    // Employees 1 and 2 take one page each and employee 3 takes two.
    QCOMPARE(d.paginas.size(), 4);
    QCOMPARE(d.totalPaginas, 4);
    for (int i = 0; i < 4; ++i) {
      QVERIFY2(d.buscaTexto(i, QStringLiteral("Pág.: %1 de 4").arg(i + 1)), qPrintable(d.textos(i).join('|')));
      QVERIFY(d.buscaTexto(i, QStringLiteral("Fecha")));  // column heads on every page
      // Top margin 10 plus the page header's 12 gives 22.
      QCOMPARE(d.buscaTexto(i, QStringLiteral("Fecha"))->rect.top(), 22.0);
    }
    const Primitiva* g = d.buscaTexto(0, QStringLiteral("Empleado: 1 EMPLEADO 1"));  // the missing field prints empty
    QVERIFY(g);
    // The group head follows the 6 mm column heads, 22 + 6 = 28, and x = 0 in the band is the left
    // margin, 10, on the page.
    QCOMPARE(g->rect, QRectF(10, 28, 150, 6));
    QVERIFY(d.buscaTexto(1, QStringLiteral("Empleado: 2 EMPLEADO 2")));
    QVERIFY(d.buscaTexto(2, QStringLiteral("Empleado: 3 EMPLEADO 3")));
    // The group head prints once per group and is not repeated on the page where the group goes
    // on.
    QVERIFY(!textoQueEmpieza(d, 3, QStringLiteral("Empleado:")));
    // Day rows after the group head; the second day has no punch and prints blank.
    const Primitiva* dia1 = d.buscaTexto(0, QStringLiteral("lun 02 mar"));
    const Primitiva* dia2 = d.buscaTexto(0, QStringLiteral("mar 03 mar"));
    QVERIFY(dia1 && dia2);
    // The group head is 30 high, so the first row is at 28 + 30 = 58 and the second 8 lower.
    QCOMPARE(dia1->rect.top(), 58.0);
    QCOMPARE(dia2->rect.top(), 66.0);
    QStringList t = d.textos(0);
    // A blank value still leaves a text in the page, which is why an empty string is expected in
    // fourth place.
    QCOMPARE(t.mid(t.indexOf(QStringLiteral("lun 02 mar")), 4),
             (QStringList{QStringLiteral("lun 02 mar"), QStringLiteral("lun 08:05"), QStringLiteral("mar 03 mar"),
                          QString()}));
    QVERIFY(d.buscaTexto(0, QStringLiteral("Fin de EMPLEADO 1")));
    // Employee 3: 27 days on page 3, the last 3 and the group's end on page 4.
    int dias3 = 0, dias4 = 0;
    // Only date cells end in a month name; the time cells start with a day name such as "mar" but
    // end in digits, so they are not counted. Rows run from 58 to the page footer at 297 - 10 - 8
    // = 279: 221 mm hold 27 rows of 8, and a 28th would need 224.
    for (const QString& s : d.textos(2))
      dias3 += s.endsWith(QStringLiteral(" mar")) || s.endsWith(QStringLiteral(" abr"));
    for (const QString& s : d.textos(3))
      dias4 += s.endsWith(QStringLiteral(" mar")) || s.endsWith(QStringLiteral(" abr"));
    QCOMPARE(dias3, 27);
    QCOMPARE(dias4, 3);
    QVERIFY(d.buscaTexto(3, QStringLiteral("Fin de EMPLEADO 3")));
    QVERIFY(d.buscaTexto(3, QStringLiteral("RFC123 EMPRESA")));
  }

  // A wrapped text takes the lines it needs and its band grows with it; a word
  // wider than its box is broken between letters: nothing is clipped.
  void textoAjustado() {
    // The three rows cover a text that fits, one that needs several lines and a single word wider
    // than the 18 mm box.
    FuenteTabla f({QStringLiteral("Texto")});
    f.agregaFila({QStringLiteral("uno")});
    f.agregaFila({QStringLiteral("Permiso para llegar tarde y salir temprado con sueldo")});
    f.agregaFila({QStringLiteral("Departamento")});
    const Documento d = Maquetador(Lee("tornix-reporte 1\nletra familia=\"DejaVu Sans\" puntos=8\nbanda datos alto=5\n"
                                       "  texto x=0 y=0 ancho=18 alto=5 ajustar=si alinear=derecha valor=\"[Texto]\"\n"
                                       "  texto x=20 y=0 ancho=20 alto=5 valor=\"fijo\"\n"),
                                   f)
                            .compone();
    QCOMPARE(Recortados(d, 0), QStringList());
    const Primitiva* largo = d.buscaTexto(0, QStringLiteral("Permiso para llegar tarde y salir temprado con sueldo"));
    const Primitiva* palabra = d.buscaTexto(0, QStringLiteral("Departamento"));
    QVERIFY(largo && palabra);
    // More than 15 mm means the box has grown to over three times the 5 mm the template gives it.
    QVERIFY(largo->rect.height() > 15);
    QCOMPARE(palabra->rect.top(), largo->rect.bottom());  // the next row starts below the grown one
    // Growth belongs to the row that needs it: the short text keeps the height of the template.
    QCOMPARE(d.buscaTexto(0, QStringLiteral("uno"))->rect.height(), 5.0);
  }

  // The built-in templates print long values whole: the company's RFC and name
  // in the header, the column titles, and the name, RFC and incidence columns
  // of the overtime and incidence reports (the others: their header).
  void plantillasSinRecortes_data() {
    QTest::addColumn<QString>("plantilla");
    QTest::addColumn<bool>("todo");
    // The second column tells whether every text must fit or just the one with the company's name.
    QTest::newRow("tiempoextra") << "tiempoextra" << true;
    QTest::newRow("incidencias") << "incidencias" << true;
    for (const char* n : {"tiempolaborado", "resumenincidencias", "resumenpuntualidad", "resumentiempoextra",
                          "resumentiempolaborado", "checadas", "bitacora", "tickets"})
      QTest::newRow(n) << QString::fromLatin1(n) << false;
  }
  void plantillasSinRecortes() {
    QFETCH(QString, plantilla);
    QFETCH(bool, todo);
    // A run of W, among the widest letters, makes the RFC about as wide as it can get.
    const QString empresa =
        QStringLiteral("WWWW991231WW9 Comercializadora Internacional de Aceros y Laminados del Norte, S.A. de C.V.");
    FuenteTabla f({QStringLiteral("CLAVEEMPLEADO"), QStringLiteral("NOMBRE"), QStringLiteral("HORASEXTRA"),
                   QStringLiteral("HORASTRABAJADAS"), QStringLiteral("ENTRADA"), QStringLiteral("CLAVEDEPARTAMENTO"),
                   QStringLiteral("RFC"), QStringLiteral("FECHAINCIDENCIA"), QStringLiteral("CLAVEINCIDENCIA"),
                   QStringLiteral("DESCRIPCIONINCIDENCIA")});
    // The descriptions differ in length, so that the incidence column is tried with both short and
    // long texts.
    for (const char* descripcion : {"Permiso para llegar tarde con goce de sueldo",
                                    "Permiso para llegar tarde y salir temprado con sueldo", "Incapacidad"})
      f.agregaFila({99999, QStringLiteral("Maria Guadalupe de los Angeles Hernandez Gutierrez"),
                    QStringLiteral("12:00"), QStringLiteral("48:00"), QDateTime(QDate(2026, 3, 4), QTime(8, 0)), 32000,
                    QStringLiteral("WWWW991231WW9"), QDate(2026, 3, 4), 32000, QString::fromUtf8(descripcion)});
    f.estableceVariables({QStringLiteral("Empresa")}, [&](const QString& n) {
      return n == QLatin1String("Empresa") ? QVariant(empresa) : QVariant();
    });
    ErrorPlantilla error;
    auto p = Plantilla::lee(TextoIncluido(plantilla), &error);
    QVERIFY2(p, qPrintable(error.texto()));
    const Documento d = Maquetador(p, f, QDateTime(QDate(2026, 3, 9), QTime(12, 30))).compone();
    const QStringList recortados = Recortados(d, 0);
    if (todo) {
      QCOMPARE(recortados, QStringList());
    } else {
      // In these templates other texts may be cut, but none that holds the company's name.
      for (const QString& t : recortados) QVERIFY2(!t.contains(empresa), qPrintable(t));
      // Without this check a template that prints no company name at all would pass the loop
      // above.
      QVERIFY(textoQueEmpieza(d, 0, empresa));
    }
  }

  // The employee card carries the logo held in its template, photo or not.
  void tarjetaDeEmpleadoConLogo() {
    FuenteTabla f({QStringLiteral("ClaveEmpleado"), QStringLiteral("Nombre"), QStringLiteral("FotoEmpleado")});
    // The first employee has a null photo and the second a 40 x 50 one, told apart from the logo
    // by its size in pixels.
    f.agregaFila({7, QStringLiteral("Ana"), QVariant()});
    f.agregaFila({8, QStringLiteral("Beto"), Jpeg(40, 50, Qt::gray)});
    ErrorPlantilla error;
    auto p = Plantilla::lee(TextoIncluido(QStringLiteral("empleado")), &error);
    QVERIFY2(p, qPrintable(error.texto()));
    const Documento d = Maquetador(p, f).compone();
    QVector<QSize> imagenes;
    for (const Primitiva& pr : d.paginas[0].primitivas)
      if (pr.tipo == TipoObjeto::Imagen) imagenes << QImage::fromData(d.imagenes[pr.recurso]).size();
    // The first card gives just the logo, the second its photo and then the logo, all on the first
    // page.
    QCOMPARE(imagenes, (QVector<QSize>{QSize(360, 130), QSize(40, 50), QSize(360, 130)}));
    QCOMPARE(d.imagenes.size(), 2);  // the logo is held once
  }

  void imagenYBarras() {
    auto f = Tarjetas();
    const Documento d = Maquetador(Lee(kTarjetas), *f).compone();
    // Employees 1 and 3 are given the same bytes, which are kept once and shared through recurso.
    QCOMPARE(d.imagenes.size(), 1);  // one photo, however often it prints
    int imagenes = 0;
    for (const Primitiva& p : d.paginas[0].primitivas) {
      if (p.tipo == TipoObjeto::Imagen) {
        ++imagenes;
        // The box is x = 160 in the band plus the margin of 10, at the top of the group head, 28.
        // The rectangle is the whole box, whatever the picture's proportions.
        QCOMPARE(p.rect, QRectF(170, 28, 30, 20));
        QCOMPARE(QImage::fromData(d.imagenes[p.recurso]).size(), QSize(40, 20));
      }
      if (p.tipo == TipoObjeto::Barras) {
        // recurso is an index into barras for a bar code and into imagenes for a picture, so the
        // type has to be checked first.
        const Barras& b = d.barras[p.recurso];
        QVERIFY(b.error.isEmpty());
        QVERIFY(b.barras.size() > 5);
        QCOMPARE(b.texto, QStringLiteral("1"));
        // Bars are placed relative to their own 50 x 15 box, not to the page; the hundredth of a
        // mm allows for rounding.
        for (const QRectF& r : b.barras) QVERIFY(QRectF(0, 0, 50, 15).adjusted(-0.01, -0.01, 0.01, 0.01).contains(r));
      }
    }
    QCOMPARE(imagenes, 1);
    // Employee 2 has no photo: nothing is drawn for it.
    for (const Primitiva& p : d.paginas[1].primitivas) QVERIFY(p.tipo != TipoObjeto::Imagen);
    // Data a symbology refuses gives no bars and a reason.
    const Barras mal = CodificaBarras(QStringLiteral("ean13"), QStringLiteral("ABC"), {40, 15}, true);
    QVERIFY(mal.barras.isEmpty());
    QVERIFY(!mal.error.isEmpty());
    QVERIFY(!CodificaBarras(QStringLiteral("morse"), QStringLiteral("1"), {40, 15}, true).error.isEmpty());
  }

  void pdf() {
    tornix::test::TestHome home;
    auto f = Tarjetas();
    const Documento d = Maquetador(Lee(kTarjetas), *f).compone();
    const QString archivo = home.ruta(QStringLiteral("tarjetas.pdf"));
    const tornix::Resultado<> escrito = EscritorPdf::Escribe(d, archivo);
    QVERIFY2(escrito.ok(), qPrintable(escrito.error()));
    QCOMPARE(PaginasPdf(archivo), 4);
    // A4 in points: 210 / 25.4 * 72 = 595.28 and 297 / 25.4 * 72 = 841.89.
    QVERIFY(Poppler(QStringLiteral("pdfinfo"), {archivo}).contains(QStringLiteral("595.28 x 841.89 pts (A4)")));
    const QString p1 = TextoPdf(archivo, 1);
    QVERIFY2(p1.contains(QStringLiteral("Tarjeta de Asistencia")) && p1.contains(QStringLiteral("Pág.: 1 de 4")) &&
                 p1.contains(QStringLiteral("mar 03 mar")) && p1.contains(QStringLiteral("lun 08:05")),
             qPrintable(p1));
    // poppler counts pages from 1, so page 4 is index 3 of the document, where the last group
    // ends.
    QVERIFY(TextoPdf(archivo, 4).contains(QStringLiteral("Fin de EMPLEADO 3")));
    QFile pdf(archivo);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // DCTDecode is the PDF filter for JPEG data: the photo is stored as JPEG. FontFile2 marks an
    // embedded TrueType font.
    QVERIFY(bytes.contains("/Subtype /Image") && bytes.contains("/DCTDecode"));
    QVERIFY(bytes.contains("/FontFile2"));
    // Page by page into the file: the same pages.
    const QString directo = home.ruta(QStringLiteral("directo.pdf"));
    const tornix::Resultado<> generado = GeneraPdf(Lee(kTarjetas), *f, directo);
    QVERIFY2(generado.ok(), qPrintable(generado.error()));
    QCOMPARE(PaginasPdf(directo), 4);
    // Page 3 is the full one, with 27 days of employee 3.
    QCOMPARE(TextoPdf(directo, 3), TextoPdf(archivo, 3));
    // Cancelled, the file goes.
    QVERIFY(!GeneraPdf(Lee(kTarjetas), *f, directo, [] { return true; }).ok());
    QVERIFY(!QFile::exists(directo));
  }

  // A file that cannot be written is an error, never a PDF reported written:
  // a folder that does not exist fails the open, a full disk the writes or, for
  // a blank page that fits the file's buffer, the flush at the end.
  void pdfNoEscrito_data() {
    QTest::addColumn<QString>("archivo");
    QTest::addColumn<QString>("mensaje");
    // The expected start is empty, which any message satisfies, so this row asks only for some
    // error text.
    QTest::newRow("carpeta inexistente") << "/no/existe/tarjetas.pdf"
                                         << "";
    QTest::newRow("disco lleno") << "/dev/full"
                                 << "No se pudo escribir el archivo PDF: ";
  }
  void pdfNoEscrito() {
    QFETCH(QString, archivo);
    QFETCH(QString, mensaje);
    // /dev/full, a Linux device that refuses every write for lack of space, does not exist on all
    // systems.
    if (archivo == QLatin1String("/dev/full") && !QFileInfo::exists(archivo)) QSKIP("sin /dev/full");
    auto f = Tarjetas();
    const Documento d = Maquetador(Lee(kTarjetas), *f).compone();
    // A sheet without primitives makes a file small enough to stay in the buffer until the end,
    // unlike the full document.
    Documento hoja;
    hoja.tamano = QSizeF(210, 297);
    hoja.paginas.resize(1);
    // All three ways of writing must report the failure: the blank sheet, the whole document and
    // page by page.
    for (const tornix::Resultado<>& r : {EscritorPdf::Escribe(hoja, archivo), EscritorPdf::Escribe(d, archivo),
                                         GeneraPdf(Lee(kTarjetas), *f, archivo)}) {
      QVERIFY(!r.ok());
      QVERIFY(!r.error().isEmpty());
      QVERIFY2(r.error().startsWith(mensaje), qPrintable(r.error()));
    }
  }

  // The pages handed on one at a time make the document the whole layout makes,
  // pictures and bar codes with their places; a cancel stops the layout in
  // either pass, and a source's variables answered once keep their answers.
  void porPaginas() {
    auto f = Tarjetas();
    // Both layouts get the same date and time, so the clock cannot make them differ.
    const QDateTime ahora(QDate(2026, 3, 9), QTime(12, 30));
    const Documento entero = Maquetador(Lee(kTarjetas), *f, ahora).compone();
    Documento d;
    // Each page is moved into d as it is handed over; the empty argument means there is no cancel
    // function.
    QVERIFY(ComponePorPaginas(
        Lee(kTarjetas), *f, [&](PaginaCompuesta p) { d.agrega(std::move(p)); }, {}, ahora));
    QCOMPARE(d.paginas.size(), entero.paginas.size());
    QCOMPARE(d.totalPaginas, entero.totalPaginas);
    QCOMPARE(d.tamano, entero.tamano);
    QCOMPARE(d.imagenes, entero.imagenes);
    QCOMPARE(d.barras.size(), entero.barras.size());
    for (int i = 0; i < d.paginas.size(); ++i) {
      QCOMPARE(d.textos(i), entero.textos(i));
      for (int k = 0; k < d.paginas[i].primitivas.size(); ++k) {
        const Primitiva &a = d.paginas[i].primitivas[k], &b = entero.paginas[i].primitivas[k];
        QCOMPARE(a.rect, b.rect);
        // Equal indexes matter as much as equal rectangles: a page refers to pictures and bars by
        // their place in the document's lists.
        QCOMPARE(a.recurso, b.recurso);
      }
    }

    // Enough rows for many pages, so that a cancel can arrive while pages are still being made.
    FuenteTabla larga(QStringList{QStringLiteral("Clave")});
    for (int i = 0; i < 3000; ++i) larga.agregaFila({i});
    auto tabla = PlantillaTabla(larga, {});
    for (const int preguntas : {1, 2, 60}) {  // at the start, in the count of pages, among the pages
      int hechas = 0, preguntado = 0;
      // The cancel function says yes from the given question onward. With 1 and 2 the layout stops
      // before any page is handed over; with 60 some pages have come out, but fewer than 40.
      const bool completo = ComponePorPaginas(
          tabla, larga, [&](PaginaCompuesta) { ++hechas; }, [&] { return ++preguntado >= preguntas; });
      QVERIFY(!completo);
      QVERIFY2(preguntas < 60 ? hechas == 0 : hechas > 0 && hechas < 40, qPrintable(QString::number(hechas)));
    }

    QString empresa = QStringLiteral("ABC");
    // The function reads empresa by reference, so a later change would show if it were asked
    // again.
    larga.estableceVariables({QStringLiteral("Empresa")}, [&](const QString&) { return QVariant(empresa); });
    // From here on the source answers with the values it has now, so the change to XYZ goes
    // unseen.
    larga.fijaVariables();
    empresa = QStringLiteral("XYZ");
    QCOMPARE(larga.variable(QStringLiteral("Empresa")).toString(), QStringLiteral("ABC"));
    // The function would answer any name; null shows that a name not in the declared list has no
    // value.
    QVERIFY(larga.variable(QStringLiteral("Otra")).isNull());
  }

  void sinFilas() {
    FuenteTabla vacia(QStringList{QStringLiteral("ClaveEmpleado")});
    const Documento d = Maquetador(Lee(kTarjetas), vacia).compone();
    // The page header, column heads and page footer still print with no rows, so there is one
    // page, but no group is opened.
    QCOMPARE(d.paginas.size(), 1);
    QVERIFY(d.buscaTexto(0, QStringLiteral("Pág.: 1 de 1")));
    QVERIFY(!textoQueEmpieza(d, 0, QStringLiteral("Empleado:")));
  }

  void modoTabla() {
    FuenteTabla angosta(QStringList{QStringLiteral("Clave"), QStringLiteral("Descripción")});
    // Brackets in the data must come out as they are: they mark expressions in template text, not
    // in a field's value.
    for (int i = 1; i <= 120; ++i) angosta.agregaFila({i, QStringLiteral("Puesto [%1]").arg(i)});
    OpcionesTabla op;
    op.titulo = QStringLiteral("Catálogo de Puestos");
    auto p = PlantillaTabla(angosta, op);
    QVERIFY(!p->pagina.horizontal);
    const Documento d = Maquetador(p, angosta).compone();
    QVERIFY(d.paginas.size() > 1);
    for (int i = 0; i < d.paginas.size(); ++i) {
      // Each page, not just the first, starts with the title and the column heads.
      QCOMPARE(d.textos(i).mid(0, 3), (QStringList{QStringLiteral("Catálogo de Puestos"), QStringLiteral("Clave"),
                                                   QStringLiteral("Descripción")}));
    }
    const Primitiva* clave = d.buscaTexto(0, QStringLiteral("Clave"));
    const Primitiva* desc = d.buscaTexto(0, QStringLiteral("Descripción"));
    // Column widths follow the contents, and columns stand side by side with no gap, so their
    // frames meet.
    QVERIFY(desc->rect.width() > clave->rect.width());
    QCOMPARE(desc->rect.left(), clave->rect.right());
    QCOMPARE(d.buscaTexto(0, QStringLiteral("Puesto [7]"))->objeto->estilo.marco, int(MarcoTodo));
    // The numeric column is aligned to the right.
    QVERIFY(d.buscaTexto(0, QStringLiteral("7"))->objeto->estilo.alinear & Qt::AlignRight);

    // Twelve wide columns: too wide for portrait, so landscape, scaled to fit.
    QStringList campos;
    for (int c = 0; c < 12; ++c) campos << QStringLiteral("Columna %1").arg(c);
    FuenteTabla ancha(campos);
    for (int i = 0; i < 5; ++i) {
      QVector<QVariant> fila;
      // Twelve texts of this length cannot stand side by side in 210 mm.
      for (int c = 0; c < 12; ++c) fila << QStringLiteral("un texto bastante largo %1").arg(c);
      ancha.agregaFila(fila);
    }
    auto q = PlantillaTabla(ancha, op);
    QVERIFY(q->pagina.horizontal);
    const Documento e = Maquetador(q, ancha).compone();
    QCOMPARE(e.tamano, QSizeF(297, 210));
    // The last column must end within the 297 mm of the turned page; the small allowance covers
    // rounding of the scaled widths.
    QVERIFY(e.buscaTexto(0, QStringLiteral("Columna 11"))->rect.right() <= 297 + 1e-6);
    tornix::test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("tabla.pdf"));
    QVERIFY(EscritorPdf::Escribe(e, archivo).ok());
    // The PDF's page has width and height exchanged too, not just the document.
    QVERIFY(Poppler(QStringLiteral("pdfinfo"), {archivo}).contains(QStringLiteral("841.89 x 595.28 pts")));
  }

  // Query rows straight from the company database.
  void desdeConsulta() {
    tornix::test::TestDb db;
    QVERIFY2(db.ok(), qPrintable(db.error()));
    auto c = tornix::test::conecta(db.parametros());
    QVERIFY(c);
    QSqlQuery q(c->db());
    QVERIFY(q.exec(QStringLiteral("Select TipoDia, DescripcionTipoDia From TipoDia Order By TipoDia")));
    auto f = FuenteTabla::desdeConsulta(q);
    // Field names come out in upper case however the query spells them, and the template below
    // finds them in its own mixed case.
    QCOMPARE(f->campos(), (QStringList{QStringLiteral("TIPODIA"), QStringLiteral("DESCRIPCIONTIPODIA")}));
    QVERIFY(f->filas() > 1);
    auto p =
        Lee("tornix-reporte 1\nbanda datos alto=5\ntexto ancho=50 alto=5 valor=\"[TipoDia] [descripcionTipoDia]\"\n");
    const Documento d = Maquetador(p, *f).compone();
    // The band holds a single text, so there is one per row; all the rows have to fit on the first
    // page for the counts to agree.
    QCOMPARE(d.textos(0).size(), f->filas());
    QCOMPARE(d.textos(0).constLast(),
             f->valor(f->filas() - 1, 0).toString() + QLatin1Char(' ') + f->valor(f->filas() - 1, 1).toString());
  }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TstReportes)
#include "tst_reportes.moc"
