// The login window on the main window: the saved-company grid, the fields a row
// fills, the settings read at each activation, a login that opens the working
// area and the promotion window at every close.
#include "attendance/context/ListaEmpresas.h"
#include "attendance/db/testsupport/TestDb.h"
#include "attendance/shell/Main.h"
#include "attendance/shell/Password.h"
#include "attendance/shell/Publicidad.h"
#include "shared/widgets/GridKit.h"
#include "shared/Instalacion.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tornix;
using namespace tornix::db25;

class TstPassword : public QObject {
  Q_OBJECT
  std::unique_ptr<test::TestHome> home_;
  QStringList mensajes_;

  static void guardaEmpresa(const QString& razon, const QString& password) {
    const QByteArray clave = *ClaveListaEmpresas();
    EmpresaGuardada e;
    e.RazonSocial = razon;
    e.Servidor = QStringLiteral("embedded");
    e.DataBase = QStringLiteral("/datos/%1.fdb").arg(razon);
    e.NombreDeUsuario = QStringLiteral("SYSDBA");
    e.ClaveDeAcceso = *CifraClave(clave, password);
    QVector<EmpresaGuardada> filas = LeeEmpresas(RutaEmpresas25());
    filas << e;
    QVERIFY(EscribeEmpresas(RutaEmpresas25(), filas).ok());
  }

  // Closes the promotion window as soon as it shows and notes that it showed.
  static void cierraPublicidad(QTimer& cierra, bool& publicidad) {
    QObject::connect(&cierra, &QTimer::timeout, &cierra, [&publicidad] {
      if (auto* p = qobject_cast<TfrmPublicidad*>(QApplication::activeModalWidget())) {
        publicidad = true;
        p->close();
      }
    });
    cierra.start(10);
  }

 private slots:
  void init() {
    home_ = std::make_unique<test::TestHome>();
    QSettings(rutaTornixIni(), QSettings::IniFormat)
        .setValue(QStringLiteral("TornixDB25/ClaveListaEmpresas"),
                  QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456"));
    mensajes_.clear();
    InstalaAvisos();
    mensajes::EstableceInterceptor([this](mensajes::Tipo, const QString&, const QString& t) {
      mensajes_ << t;
      return mensajes::Aceptar;
    });
    TMainForm::QuitaRegistros();
    registraLogin();
  }
  void cleanup() {
    mensajes::EstableceInterceptor({});
    TMainForm::QuitaRegistros();
    home_.reset();
  }

  // The grid shows the stored password as stored (enciphered); a click fills
  // the fields with the row's values and its password deciphered; every
  // activation reads the last server and database but the one back from a box
  // of the window; the arrow folds the panel.
  void listaDeEmpresas() {
    guardaEmpresa(QStringLiteral("Uno"), QStringLiteral("clave1"));
    guardaEmpresa(QStringLiteral("Dos"), QStringLiteral("clave2"));
    registro(QStringLiteral("Tornix"))->setValue(QStringLiteral("DataBase"), QStringLiteral("/datos/ultima.fdb"));
    TMainForm m;
    auto* w = new TfrmPassword(m);
    const QAbstractItemModel* modelo = w->cxViewEmpresas->modelo();
    QCOMPARE(modelo->columnCount(), 6);
    QStringList titulos;
    for (int c = 0; c < modelo->columnCount(); ++c) titulos << modelo->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titulos, (QStringList{QString(), QStringLiteral("Empresa"), QStringLiteral("Servidor"),
                                   QStringLiteral("Base de Datos"), QString(), QStringLiteral("Password")}));
    const QString cifrada = LeeEmpresas(RutaEmpresas25())[1].ClaveDeAcceso;
    QCOMPARE(modelo->index(1, 5).data().toString(), cifrada);
    QVERIFY(cifrada != QStringLiteral("clave2"));
    // Sorted by Num descending: the last saved row shows first.
    const QAbstractItemModel* vista = w->cxViewEmpresas->tabla()->model();
    QCOMPARE(vista->index(0, 1).data().toString(), QStringLiteral("Dos"));

    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->edDataBase->text(), QStringLiteral("/datos/ultima.fdb"));
    w->cxViewEmpresasCellClick(1);
    QCOMPARE(w->edServidor->text(), QStringLiteral("embedded"));
    QCOMPARE(w->edDataBase->text(), QStringLiteral("/datos/Dos.fdb"));
    QCOMPARE(w->edNombreDeUsuario->text(), QStringLiteral("SYSDBA"));
    QCOMPARE(w->edClaveDeAcceso->text(), QStringLiteral("clave2"));
    // Coming back from a box of the window keeps what the row filled in.
    {
      QDialog caja(w);
      caja.show();
      caja.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &caja);
    }
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->edDataBase->text(), QStringLiteral("/datos/Dos.fdb"));
    // Coming back from another window: the settings as they stand now.
    registro(QStringLiteral("Tornix"))->setValue(QStringLiteral("DataBase"), QStringLiteral("/datos/otra.fdb"));
    {
      QWidget otra;
      otra.show();
      QVERIFY(QTest::qWaitForWindowActive(&otra));
    }
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(w->edDataBase->text(), QStringLiteral("/datos/otra.fdb"));
    w->hide();

    QCOMPARE(w->pnlSuperior->height(), TfrmPassword::kPanelPlegado);
    w->imgSelectEmpresaClick();
    QCOMPARE(w->pnlSuperior->height(), TfrmPassword::kPanelDesplegado);
    QVERIFY(mensajes_.isEmpty());
    delete w;
  }

  // The promotion window follows every close of the login window, with a login
  // or without, unless the registry asks for none.
  void publicidadAlCerrar() {
    for (const bool deseada : {true, false}) {
      registro(QStringLiteral("Tornix"))
          ->setValue(QStringLiteral("Publicidad"), deseada ? QString() : QStringLiteral("No"));
      TMainForm m;
      QPointer<TfrmPassword> w = new TfrmPassword(m);
      w->show();
      bool publicidad = false;
      QTimer cierra;
      cierraPublicidad(cierra, publicidad);
      w->close();
      QTRY_VERIFY(w.isNull());
      QCOMPARE(publicidad, deseada);
    }
  }

  // A login through the window: it closes, the main window's working area shows,
  // and the promotion window follows when it is wanted.
  void ingresoYPublicidad() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    {
      auto c = test::conecta(base.parametros());
      QCOMPARE(ejecutaEnTransaccion(c->db(),
                                    QStringLiteral("INSERT INTO Empresa (ClaveEmpresa, RazonSocial, "
                                                   "TipoRelojChecador, Version) VALUES (1, 'Uno', 2, ?)"),
                                    {kVersionPrograma})
                   .error(),
               QString());
    }
    TMainForm m;
    QPointer<TfrmPassword> w = new TfrmPassword(m);
    w->show();
    // Each activation reads the last server and database; type after it.
    (void)QTest::qWaitForWindowActive(w);
    w->edNombreDeUsuario->setText(QStringLiteral("sysdba"));
    w->edClaveDeAcceso->setText(base.parametros().password);
    w->edServidor->setText(QStringLiteral("embedded"));
    w->edDataBase->setText(base.archivo());
    w->cbRecordar->setChecked(true);
    bool publicidad = false;
    QTimer cierra;
    cierraPublicidad(cierra, publicidad);
    QTest::mouseClick(w->bbAceptar, Qt::LeftButton);
    QVERIFY2(mensajes_.isEmpty(), qPrintable(mensajes_.join(QLatin1Char('\n'))));
    QTRY_VERIFY(w.isNull());
    QVERIFY(publicidad);
    QVERIFY(m.windowTitle().endsWith(QStringLiteral("  Uno")));
    QVERIFY(!m.sPageControl->isHidden());
    QCOMPARE(m.ctx().gNivel, 1);
    QCOMPARE(LeeEmpresas(RutaEmpresas25()).size(), 1);
    QCOMPARE(registro(QStringLiteral("Tornix"))->value(QStringLiteral("DataBase")).toString(), base.archivo());
  }
};

QTEST_MAIN(TstPassword)
#include "tst_password.moc"
