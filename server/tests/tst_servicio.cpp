// The service password (editor, prompt, stored form) and the skin chooser.
#include "shared/widgets/ChecaPassword.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/widgets/Password.h"
#include "shared/Secretos.h"
#include "shared/widgets/SelectSkins.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using namespace tornix;

namespace {

// Opens a new QSettings on each call, so it reads through no object a test still holds; a missing
// key comes back as an empty string, which is how the tests see that nothing was stored.
QString leeIni(const test::TestHome& h, const QString& clave) {
  return QSettings(h.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat).value(clave).toString();
}

// The file is written when s goes out of scope, so it exists once this returns. The password
// editor saves only into an existing Tornix.ini; the value itself is just there to give the file
// some content.
void creaIni(const test::TestHome& h) {
  QSettings s(h.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat);
  s.setValue(QStringLiteral("Registros/NumDias"), 7);
}

}  // namespace

// The tests fill the dialogs' fields and mostly call their handlers directly; message texts end up
// in cajas, where a test can compare or count them.
class TstServicio : public QObject {
  Q_OBJECT

  QStringList cajas;

 private slots:
  // Qt Test runs this before each test function and each data row, so cajas holds only the current
  // run's messages. The interceptor answers Aceptar at once, so no test waits on a message box.
  void init() {
    cajas.clear();
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& texto) {
      cajas << texto;
      return mensajes::Aceptar;
    });
  }

  void guardaElPasswordComoHash() {
    test::TestHome home;
    creaIni(home);
    {
      TfrmPassword f;
      f.edPasswordA->setText(QStringLiteral(" secreto1 "));
      f.edPasswordB->setText(QStringLiteral("otro"));
      f.btnGuardarPasswordClick();
      QCOMPARE(cajas, QStringList{QStringLiteral("Los passwords no son iguales")});
      QVERIFY(leeIni(home, QStringLiteral("Servicio/Password")).isEmpty());

      // The first field still holds the text with blanks around it, so accepting this pair shows
      // that surrounding blanks don't count in the comparison.
      f.edPasswordB->setText(QStringLiteral("secreto1"));
      f.btnGuardarPasswordClick();
      // Still the one message from the mismatch: a successful save shows none.
      QCOMPARE(cajas.size(), 1);
    }
    const QString guardado = leeIni(home, QStringLiteral("Servicio/Password"));
    QVERIFY(hash::EsHash(guardado));
    QVERIFY(!guardado.contains(QStringLiteral("secreto1")));
    // The trailing blank is ignored when checking too, so " secreto1 " as typed in the editor and
    // "secreto1 " here are the same password.
    QVERIFY(servicio::VerificaPassword(QStringLiteral("secreto1 "), servicio::PasswordGuardado()));
    QVERIFY(!servicio::VerificaPassword(QStringLiteral("secreto2"), servicio::PasswordGuardado()));

    // The editor never shows what is stored; saving an empty password removes it.
    TfrmPassword otra;
    QVERIFY(otra.edPasswordA->text().isEmpty());
    QVERIFY(otra.edPasswordB->text().isEmpty());
    otra.btnGuardarPasswordClick();
    QVERIFY(servicio::PasswordGuardado().isEmpty());
  }

  // The two fields match, so only the absence of the file can stop the save; it stops without a
  // message and without creating the file.
  void sinTornixIniNoGuardaNada() {
    test::TestHome home;
    TfrmPassword f;
    f.edPasswordA->setText(QStringLiteral("abc"));
    f.edPasswordB->setText(QStringLiteral("abc"));
    f.btnGuardarPasswordClick();
    QVERIFY(cajas.isEmpty());
    QVERIFY(!QFile::exists(home.ruta(QStringLiteral("Tornix.ini"))));
  }

  void aceptaValoresDeVersionesAnteriores_data() {
    QTest::addColumn<QString>("guardado");
    QTest::addColumn<QString>("escrito");
    QTest::addColumn<bool>("acepta");
    QTest::newRow("claro") << QStringLiteral("viejo") << QStringLiteral(" viejo") << true;
    QTest::newRow("claro distinto") << QStringLiteral("viejo") << QStringLiteral("nuevo") << false;
    QTest::newRow("protegido") << QStringLiteral("*protegido*") << QStringLiteral("clave9") << true;
  }
  void aceptaValoresDeVersionesAnteriores() {
    test::TestHome home;
    QFETCH(QString, guardado);
    QFETCH(QString, escrito);
    QFETCH(bool, acepta);
    // The protected form is made at run time, so the data row carries a marker that is swapped
    // here for the real value.
    if (guardado == QLatin1String("*protegido*")) guardado = secretos::Protege(QStringLiteral("clave9")).valorO({});
    QCOMPARE(servicio::VerificaPassword(escrito, guardado), acepta);
  }

  void elAvisoCierraConEnter() {
    TfrmChecaPassword p;
    QCOMPARE(p.windowTitle(), QStringLiteral("Desactivar el Servicio"));
    QCOMPARE(p.edPassword->echoMode(), QLineEdit::Password);
    p.show();
    QTest::keyClick(p.edPassword, Qt::Key_Return);
    QCOMPARE(p.result(), int(QDialog::Accepted));
  }

  // Only the exact text "Si" or an empty value ticks the box; "si" in lower case leaves it clear.
  void selectorDeSkins_data() {
    QTest::addColumn<QString>("aplicar");
    QTest::addColumn<bool>("marcado");
    QTest::newRow("Si") << QStringLiteral("Si") << true;
    QTest::newRow("vacio") << QString() << true;
    QTest::newRow("si minusculas") << QStringLiteral("si") << false;
    QTest::newRow("No") << QStringLiteral("No") << false;
  }
  void selectorDeSkins() {
    QFETCH(QString, aplicar);
    QFETCH(bool, marcado);
    test::TestHome home;
    QDir().mkpath(home.ruta(QStringLiteral("Skins")));
    for (const char* n : {"Azul", "Gris"}) {
      QFile f(home.ruta(QStringLiteral("Skins/%1.qss").arg(QLatin1String(n))));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write("QWidget { }");
    }
    registro(QStringLiteral("TornixServer"))->setValue(QStringLiteral("AplicarSkin"), aplicar);
    GestorSkins g;
    g.carpeta = home.ruta(QStringLiteral("Skins"));
    g.skin = QStringLiteral("Gris");
    // On the heap because the dialog deletes itself on closing; s must not be used after
    // sbtnAceptarClick, and vivo turns null once it is gone.
    auto* s = new TfrmSelectSkins(&g, QStringLiteral("TornixServer"));
    QPointer<TfrmSelectSkins> vivo(s);
    s->show();
    QCOMPARE(s->cbAplicaSkin->isChecked(), marcado);
    QCOMPARE(s->sListBoxSkins->count(), 2);
    QCOMPARE(s->sListBoxSkins->currentItem()->text(), QStringLiteral("Gris"));
    QCOMPARE(s->lblSkin->text(), QStringLiteral("Gris"));
    // Row 0 is Azul, and the double click changes g.skin at once, before Aceptar.
    s->sListBoxSkinsDblClick(s->sListBoxSkins->item(0));
    QCOMPARE(g.skin, QStringLiteral("Azul"));
    s->sbtnAceptarClick();
    QTRY_VERIFY(!vivo);  // frees itself when closed
    auto reg = registro(QStringLiteral("TornixServer"));
    QCOMPARE(reg->value(QStringLiteral("Skin")).toString(), QStringLiteral("Azul"));
    // The box is written back in normal form: a stored "si" opened unticked and is saved as "No",
    // an empty value is saved as "Si".
    QCOMPARE(reg->value(QStringLiteral("AplicarSkin")).toString(),
             marcado ? QStringLiteral("Si") : QStringLiteral("No"));
  }

  // With g.carpeta left unset the stored "No" doesn't reach the box, which stays ticked, while the
  // label still shows the skin from g.
  void sinCarpetaSkinsQuedaMarcado() {
    test::TestHome home;
    registro(QStringLiteral("TornixServer"))->setValue(QStringLiteral("AplicarSkin"), QStringLiteral("No"));
    GestorSkins g;
    g.skin = QStringLiteral("Azul");
    TfrmSelectSkins s(&g, QStringLiteral("TornixServer"));
    // This dialog lives on the stack, so deletion on close has to be off or closing it would free
    // it a second time.
    s.setAttribute(Qt::WA_DeleteOnClose, false);
    s.show();
    QVERIFY(s.cbAplicaSkin->isChecked());
    QCOMPARE(s.lblSkin->text(), QStringLiteral("Azul"));
    QVERIFY(!CargaSkin(g, QStringLiteral("TornixServer"), QStringLiteral("Office2010 Blue")));
  }
};

// Widgets need a QApplication, which QTEST_MAIN creates; the guiless variant would not do here.
QTEST_MAIN(TstServicio)
#include "tst_servicio.moc"
