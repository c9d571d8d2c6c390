/*
 * Sends one small tree model through the HTML, XML, TXT and Excel writers and examines the files
 * they leave. The first tests check escaping, element names, line layout and the error for a path
 * that cannot be written. The data-driven one runs each writer on a path that is already a link,
 * and checks the link's target, the new file's permissions and the folder's contents.
 */
#include "shared/widgets/ExportaGrid.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTest>
#include <QXmlStreamReader>

using namespace tornix;

namespace {
// Three data rows on two levels: "Grupo" with the child "7", then "8". The child hangs from the
// first column's item, so a writer that walks only the top rows misses it.
std::unique_ptr<QStandardItemModel> modelo() {
  auto m = std::make_unique<QStandardItemModel>(0, 2);
  m->setHorizontalHeaderLabels({QStringLiteral("Clave"), QStringLiteral("1 Descripción <x>")});
  auto* grupo = new QStandardItem(QStringLiteral("Grupo"));
  grupo->appendRow({new QStandardItem(QStringLiteral("7")), new QStandardItem(QStringLiteral("hijo"))});
  m->appendRow({grupo, new QStandardItem(QString())});
  m->appendRow({new QStandardItem(QStringLiteral("8")), new QStandardItem(QStringLiteral("a<b & \"c\" ñ"))});
  return m;
}
QString lee(const QString& archivo) {
  QFile f(archivo);
  // An unreadable file gives an empty text, which makes the callers' comparisons fail.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}
}  // namespace

class TstExporta : public QObject {
  Q_OBJECT
 private slots:
  void html() {
    test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("x.html"));
    QVERIFY(exporta::HTML(*modelo(), archivo));
    const QString s = lee(archivo);
    QVERIFY(s.contains(QStringLiteral("<td>a&lt;b &amp; &quot;c&quot; ñ</td>")));
    QVERIFY(s.contains(QStringLiteral("<th>1 Descripción &lt;x&gt;</th>")));
    QVERIFY(s.contains(QStringLiteral("<td>hijo</td>")));  // rows of a group are exported too
  }

  void xml() {
    test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("x.xml"));
    QVERIFY(exporta::XML(*modelo(), archivo));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&f);
    QStringList valores;
    QStringList nombres;
    while (!r.atEnd()) {
      // readElementText reports an error on an element that has children, so the wrapping elements
      // are passed over and the leaves are read.
      if (r.readNext() == QXmlStreamReader::StartElement && r.name() != QStringLiteral("Datos") &&
          r.name() != QStringLiteral("Registro")) {
        nombres << r.name().toString();
        valores << r.readElementText();
      }
    }
    QVERIFY2(!r.hasError(), qPrintable(r.errorString()));
    QVERIFY(valores.contains(QStringLiteral("a<b & \"c\" ñ")));
    // A digit cannot start an XML name, hence the first underscore; the space, "<" and ">" become
    // one underscore each.
    QVERIFY(nombres.contains(QStringLiteral("_1_Descripción__x_")));
    // XML reserves names that begin with "xml", so these get the prefix too.
    QCOMPARE(exporta::NombreElementoXML(QStringLiteral("xmlFoo")), QStringLiteral("_xmlFoo"));
  }

  void txt() {
    test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("x.txt"));
    QVERIFY(exporta::TXT(*modelo(), archivo));
    const QStringList lineas = lee(archivo).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The heading, "Grupo", its child and "8" make four lines, which puts "8" at index 3. The
    // empty piece after a final line break is skipped.
    QCOMPARE(lineas.size(), 4);
    QCOMPARE(lineas[0], QStringLiteral("Clave\t1 Descripción <x>"));
    QCOMPARE(lineas[3], QStringLiteral("8\ta<b & \"c\" ñ"));
  }

  void excel() {
    test::TestHome home;
    const QString archivo = home.ruta(QStringLiteral("x.xlsx"));
    QVERIFY(exporta::Excel(*modelo(), archivo));
    QFile f(archivo);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(2), QByteArray("PK"));  // an .xlsx is a zip package
    // The parent folder does not exist, so the writer has to fail and say why.
    const Resultado<> r = exporta::Excel(*modelo(), home.ruta(QStringLiteral("no/existe/x.xlsx")));
    QVERIFY(!r.ok());
    QVERIFY(!r.error().isEmpty());
  }

  // Each export is its owner's only, and a name that is a link another user
  // planted is replaced by the export, never written through.
  void privada_data() {
    QTest::addColumn<QString>("extension");
    for (const char* e : {"html", "xml", "txt", "xlsx"}) QTest::newRow(e) << QString::fromLatin1(e);
  }
  void privada() {
    QFETCH(QString, extension);
    test::TestHome home;
    const QString victima = home.ruta(QStringLiteral(".bashrc"));
    {
      // The block closes the file, so its text is on disk before the export runs.
      QFile v(victima);
      QVERIFY(v.open(QIODevice::WriteOnly));
      v.write("alias ll='ls -l'\n");
    }
    const QString archivo = home.ruta(QStringLiteral("x.") + extension);
    QVERIFY(QFile::link(victima, archivo));
    using Escritor = Resultado<> (*)(const QAbstractItemModel&, const QString&);
    // Whatever is not html, xml or txt goes to Excel, so a new extension in privada_data needs its
    // own branch here.
    const Escritor escribe = extension == QLatin1String("html")  ? &exporta::HTML
                             : extension == QLatin1String("xml") ? &exporta::XML
                             : extension == QLatin1String("txt") ? &exporta::TXT
                                                                 : &exporta::Excel;
    QVERIFY(escribe(*modelo(), archivo));
    QCOMPARE(lee(victima), QStringLiteral("alias ll='ls -l'\n"));
    QVERIFY(!QFileInfo(archivo).isSymLink());
    QVERIFY(QFileInfo(archivo).size() > 0);
    // The mask covers the group and other bits of QFile's permissions: 0x6600 gives 0 and passes,
    // 0x6644 gives 0x0044 and fails.
    QCOMPARE(int(QFileInfo(archivo).permissions() & 0x0077), 0);
    // The two entries are .bashrc, listed thanks to QDir::Hidden, and the export. A temporary file
    // left behind would make three.
    QCOMPARE(QDir(home.ruta()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
  }
};

QTEST_MAIN(TstExporta)
#include "tst_exporta.moc"
