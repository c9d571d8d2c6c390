// TornixDB25's small windows offscreen: the about box from the main window's
// menu, the month calendar tab, and the promotion page with its registry value.
#include "attendance/shell/AcercaDe.h"
#include "attendance/shell/Calendario.h"
#include "attendance/shell/Main.h"
#include "attendance/shell/Publicidad.h"
#include "attendance/shell/RegistroShell.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

using namespace tornix;
using namespace tornix::db25;

namespace {
// Fixes the language and country, so the expected text does not follow the locale of the machine
// running the test.
QString enPalabras(const QDate& d) {
  return QLocale(QLocale::Spanish, QLocale::Mexico).toString(d, QLocale::LongFormat);
}

// Looks only at visible boxes, because a closed one can stay among the top-level widgets until its
// deferred deletion runs.
TfrmAcercaDe* acercaVisible() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* a = qobject_cast<TfrmAcercaDe*>(w); a && a->isVisible()) return a;
  return nullptr;
}

// Returns void because QVERIFY leaves the function with a bare return. Truncate lets a second call
// replace the page whole.
void escribe(const QString& ruta, const QByteArray& texto) {
  QFile f(ruta);
  QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(texto);
}
}  // namespace

class TstDialogos : public QObject {
  Q_OBJECT

 private slots:
  // The registrations are static to TMainForm, so one call serves the windows of all three tests;
  // clearing first keeps the set known.
  void initTestCase() {
    TMainForm::QuitaRegistros();
    registraShell();
  }

  // "Acerca de..." shows the box without blocking; closed, it is freed and the
  // next opening makes a fresh one with the same content.
  void acercaDe() {
    test::TestHome home;
    TMainForm m;
    // The name has to be in the context before the box opens, since the factory reads it while
    // building the box.
    m.ctx().gEmpresa.RazonSocial = QStringLiteral("Aceros del Norte");
    m.HelpAbout();
    QPointer<TfrmAcercaDe> a = acercaVisible();
    QVERIFY(a);
    QCOMPARE(a->windowTitle(), QStringLiteral("Acerca de Tornix"));
    QCOMPARE(a->lblVersion->text(), QStringLiteral("Versión 2.5.53"));
    QCOMPARE(a->edEmpresa->text(), QStringLiteral("Aceros del Norte"));
    QVERIFY(a->edEmpresa->isReadOnly());
    QVERIFY(a->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!a->lblCredito1->isVisible() && !a->lblCredito2->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(a));
    // The credits start hidden and F10 reveals them. The key needs an active window, hence the
    // wait before it.
    QTest::keyClick(a, Qt::Key_F10);
    QVERIFY(a->lblCredito1->isVisible() && a->lblCredito2->isVisible());
    a->bbAceptar->click();
    // Deletion on close is deferred to the event loop, so the test polls the QPointer until it
    // turns null.
    QTRY_VERIFY(!a);
    m.HelpAbout();
    QPointer<TfrmAcercaDe> otra = acercaVisible();
    QVERIFY(otra);
    QCOMPARE(otra->edEmpresa->text(), QStringLiteral("Aceros del Norte"));
    // Hidden credits prove that this is a new box and not the earlier one, where F10 had already
    // revealed them.
    QVERIFY(!otra->lblCredito1->isVisible());
    otra->close();
    QTRY_VERIFY(!otra);
  }

  // The tab shows today in words; Enter on a day shows that day, twice the same.
  void calendario() {
    test::TestHome home;
    TMainForm m;
    auto* c = qobject_cast<TfrmCalendario*>(m.AbreCalendario());
    QVERIFY(c);
    QCOMPARE(m.AbreCalendario(), c);
    QCOMPARE(m.sPageControl->count(), 1);
    QCOMPARE(m.sPageControl->widget(0)->objectName(), QStringLiteral("tsCalendario"));
    QCOMPARE(c->Caption(), enPalabras(QDate::currentDate()));
    QCOMPARE(c->pnlSuperior->height(), 41);
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    // This is the name Qt gives the table inside QCalendarWidget; the keys are sent to that table
    // because it handles day navigation.
    auto* vista = c->MonthCalendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(vista);
    vista->setFocus();
    // An arrow moves the selected day but leaves the caption alone; Enter is what carries the day
    // into the caption, here today plus one.
    QTest::keyClick(vista, Qt::Key_Right);
    QCOMPARE(c->Caption(), enPalabras(QDate::currentDate()));
    QTest::keyClick(vista, Qt::Key_Return);
    QCOMPARE(c->Caption(), enPalabras(QDate::currentDate().addDays(1)));
    QTest::keyClick(vista, Qt::Key_Return);
    QCOMPARE(c->Caption(), enPalabras(QDate::currentDate().addDays(1)));
  }

  // The page of the installation folder (again with F5); the check box alone
  // writes "No", and only then is the window no longer wanted.
  void publicidad() {
    test::TestHome home;
    // The file must exist before the window is built, because the constructor already loads the
    // page.
    escribe(home.ruta(QStringLiteral("Tornix.html")), "<html><body><p>Nuevas terminales</p></body></html>");
    QPointer<TfrmPublicidad> p = new TfrmPublicidad;
    QCOMPARE(p->windowTitle(), QStringLiteral("Publicidad"));
    QCOMPARE(p->size(), QSize(608, 536));
    QVERIFY(p->WebBrowser->toPlainText().contains(QLatin1String("Nuevas terminales")));
    // Changes the page under the open window. The source URL stays the same, so the new text can
    // appear only if F5 reads the file again.
    escribe(home.ruta(QStringLiteral("Tornix.html")), "<html><body><p>Lectores faciales</p></body></html>");
    p->show();
    QVERIFY(QTest::qWaitForWindowActive(p));
    QTest::keyClick(p, Qt::Key_F5);
    QVERIFY(p->WebBrowser->toPlainText().contains(QLatin1String("Lectores faciales")));
    p->close();
    QTRY_VERIFY(!p);
    QVERIFY(TfrmPublicidad::Deseada());
    // Checks that the value is absent, not merely different from "No": closing with the box
    // unticked must leave the registry untouched.
    QVERIFY(!registro(QStringLiteral("Tornix"))->contains(QStringLiteral("Publicidad")));

    QFile::remove(home.ruta(QStringLiteral("Tornix.html")));
    p = new TfrmPublicidad;
    QVERIFY2(p->WebBrowser->toPlainText().contains(QStringLiteral("No se encontró")),
             qPrintable(p->WebBrowser->toPlainText()));
    // Ticking alone stores nothing; the value is written by the close that follows. The missing
    // page does not get in the way of that.
    p->cbNoMostrar->setChecked(true);
    p->close();
    QTRY_VERIFY(!p);
    QCOMPARE(registro(QStringLiteral("Tornix"))->value(QStringLiteral("Publicidad")).toString(), QStringLiteral("No"));
    QVERIFY(!TfrmPublicidad::Deseada());
  }
};

QTEST_MAIN(TstDialogos)
#include "tst_dialogos.moc"
