// The read-only list frame: each export button writes its own format; a
// refresh whose connection does not open reads nothing, and only a refused
// database (not a missing Tornix.ini) is shown.
#include "shared/widgets/FrameConsulta.h"
#include "shared/widgets/Mensajes.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Ventanas.h"

#include <QtTest>

using namespace tornix;

namespace {

// A frame that records instead of working: it keeps the formats asked for and counts the reads, so
// a test can tell how far a click got without any file or table.
class Lista : public TfraConsultaConexion {
 public:
  Lista()
      : TfraConsultaConexion(
            nullptr, Config{QStringLiteral("Prueba"),
                            QStringLiteral("gcPrueba"),
                            QStringLiteral("Lista"),
                            QStringLiteral("Prueba"),
                            {},
                            QStringLiteral("Refrescar"),
                            {QStringLiteral("E"), QStringLiteral("X"), QStringLiteral("T"), QStringLiteral("H")},
                            {}}) {}
  QList<Exportacion> exportadas;
  int lecturas = 0;

 protected:
  void Exporta(Exportacion e) override { exportadas << e; }
  bool AbreDatos() override {
    ++lecturas;
    return true;
  }
};

// Collects each message as "title|text" and answers Aceptar, so no box waits for a user during the
// test.
struct Mensajes {
  QStringList vistos;
  Mensajes() {
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString& titulo, const QString& texto) {
      vistos << titulo + QLatin1Char('|') + texto;
      return mensajes::Aceptar;
    });
  }
  // The interceptor captured this object's address; left in place, the next message would write
  // into a destroyed list.
  ~Mensajes() { mensajes::EstableceInterceptor({}); }
};

}  // namespace

// QTest keeps column values in QVariant, so the enum must be a known meta-type; the macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(TfraConsulta::Exportacion)

class TstFrameConsulta : public QObject {
  Q_OBJECT

 private slots:
  void exportaciones_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<TfraConsulta::Exportacion>("formato");
    QTest::newRow("excel") << "btnExportaExcel" << TfraConsulta::Exportacion::Excel;
    QTest::newRow("xml") << "btnExportaXLM" << TfraConsulta::Exportacion::XML;
    QTest::newRow("txt") << "btnExportaTXT" << TfraConsulta::Exportacion::TXT;
    QTest::newRow("html") << "btnExportaHTML" << TfraConsulta::Exportacion::HTML;
  }
  void exportaciones() {
    QFETCH(QString, boton);
    QFETCH(TfraConsulta::Exportacion, formato);
    Lista l;
    test::clic(&l, boton.toLatin1().constData());
    QCOMPARE(l.exportadas, QList<TfraConsulta::Exportacion>{formato});
    // Exporting does not trigger a read of the data by itself.
    QCOMPARE(l.lecturas, 0);
  }

  void refrescoSinConexion() {
    test::TestHome home;
    // Declared before the frame, so it is destroyed after it and catches messages until the frame
    // is gone.
    Mensajes m;
    Lista l;
    test::clic(&l, "btnRefresh");
    QCOMPARE(l.lecturas, 0);
    QCOMPARE(m.vistos, QStringList());
    // With no Tornix.ini written yet, the failure shows up in the log alone. On an empty log
    // value(0) gives an empty entry and the check fails cleanly.
    QVERIFY(home.bitacora().value(0).endsWith(QStringLiteral("|Prueba|Error abrir el archivo Tornix.ini")));

    ParametrosDB p;
    p.servidor = QStringLiteral("embedded");
    // The ini now exists but names a database file that does not, which moves the failure from
    // reading the settings to opening the connection.
    p.baseDatos = home.ruta(QStringLiteral("no-existe.fdb"));
    p.usuario = QStringLiteral("SYSDBA");
    p.password = QStringLiteral("masterkey");
    home.escribeTornixIni(p);
    test::clic(&l, "btnRefresh");
    QCOMPARE(l.lecturas, 0);
    // The first refresh left the list empty, so this one message belongs to the second. The check
    // also protects the index used next.
    QCOMPARE(m.vistos.size(), 1);
    QVERIFY2(m.vistos[0].startsWith(QStringLiteral("Tornix Server|Error al conextares con la DB \r\r")),
             qPrintable(m.vistos[0]));
  }
};

QTEST_MAIN(TstFrameConsulta)
#include "tst_frame_consulta.moc"
