// The enrollment frame against emulated terminals of both generations and
// both algorithms: connection, enrolment, the person written and read back.
#include "EntornoEnroll.h"
#include "enroll/ConexionTerminal.h"
#include "attendance/db/LimiteEspera.h"
#include "enroll/Enroll.h"
#include "enroll/PropagarAccesoPersonal.h"
#include "shared/widgets/GridKit.h"
#include "shared/Secretos.h"
#include "terminales/TerminalEnroll.h"
#include "testsupport/PausaEventos.h"
#include "zkem/sdk/CZKEM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>

using namespace tornix;
using namespace tornix::enroll;
using zk::Generacion;

namespace {

QStringList textos(const QSignalSpy& spy) {
  QStringList r;
  for (const auto& a : spy) r << a.at(0).toString();
  return r;
}

// Focuses the grid row of a person.
void enfoca(TfraEnroll& f, int id) {
  QAbstractItemModel* m = f.gcUsuarios->proxy();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toInt() == id) f.gcUsuarios->tabla()->setCurrentIndex(m->index(r, 1));
}

}  // namespace

class TstEnroll : public QObject {
  Q_OBJECT
 private slots:
  void numeroFirmware_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<double>("numero");
    QTest::newRow("6.60 con fecha") << "Ver 6.60 Apr 28 2015" << 6.6;
    QTest::newRow("6.4.1 con nota") << "Ver 6.4.1(build 99) Mar 3 2011" << 6.4;
    QTest::newRow("10.2") << "Ver 10.2 Jun 1 2020" << 10.2;
    QTest::newRow("sin punto") << "Ver 6" << 0.0;
    QTest::newRow("sin punto, numero") << "123abc" << 123.0;
    QTest::newRow("vacio") << "" << 0.0;
  }
  void numeroFirmware() {
    QFETCH(QString, texto);
    QFETCH(double, numero);
    QCOMPARE(NumeroFirmware(texto), numero);
  }

  // Two workstations: TornixDB25 renames the user after the frame read the
  // list; the frame's save of another field writes nothing, says so and shows
  // the user as stored; its next saves keep the rename.
  void otraEstacion() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.usuario(71, QStringLiteral("Marta"), 0, {}, 0, QStringLiteral("11")));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    enfoca(f, 71);
    QCOMPARE(f.IDActual(), 71);
    QVERIFY(e.ejecuta(QStringLiteral("UPDATE TSUsuarios SET Nombre = 'Marta Ruiz' WHERE ID = 71")));
    f.edRFID->setText(QStringLiteral("22"));
    e.mensajes.clear();
    f.btnGuardarClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.mensajes, QStringList{kRegistroCambiado});
    QCOMPARE(e.celdaDe(71, QStringLiteral("Nombre||'/'||RFID")), QStringLiteral("Marta Ruiz/11"));
    QCOMPARE(f.IDActual(), 71);
    QCOMPARE(f.edNombre->text(), QStringLiteral("Marta Ruiz"));
    for (const char* rfid : {"22", "33"}) {
      f.edRFID->setText(QString::fromLatin1(rfid));
      e.mensajes.clear();
      f.btnGuardarClick();
      QVERIFY(test::esperaFin(f));
      QCOMPARE(e.mensajes, QStringList());
      QCOMPARE(e.celdaDe(71, QStringLiteral("Nombre||'/'||RFID")),
               QStringLiteral("Marta Ruiz/") + QString::fromLatin1(rfid));
    }
  }

  // Another workstation holds the user's row: each write the frame offers on
  // it (the user's save, a zone or group typed in, the card, a finger or the
  // face deleted) runs on the frame's worker (the window goes on meanwhile),
  // gives up at the bound on lock waits and says on the status line that the
  // row is held and what to do, never that it was changed; once the row is
  // free the same write goes in.
  void usuarioRetenido_data() {
    QTest::addColumn<int>("escritura");
    QTest::addColumn<QString>("que");
    QTest::addColumn<QString>("columna");
    QTest::addColumn<QString>("escrito");
    QTest::newRow("Guardar") << 0 << "Error al actualizar los datos del usuario"
                             << "Nombre"
                             << "Rita Luna";
    QTest::newRow("zona horaria") << 1 << "Error al actualizar la ZonaHoraria del usuario"
                                  << "ClaveZH1"
                                  << "5";
    QTest::newRow("grupo") << 2 << "Error al actualizar el Grupo del usuario"
                           << "ClaveGrupo"
                           << "4";
    QTest::newRow("tarjeta") << 3 << "Error al suprimir el RFID del usuario"
                             << "RFID"
                             << "";
    QTest::newRow("huella") << 4 << "Error al suprimir el template de huella del usuario"
                            << "Template100"
                            << "";
    QTest::newRow("rostro") << 5 << "Error al suprimir el template de rostro del usuario"
                            << "TemplateFace"
                            << "";
  }
  void usuarioRetenido() {
    QFETCH(int, escritura);
    QFETCH(QString, que);
    QFETCH(QString, columna);
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.usuario(72, QStringLiteral("Rita"), 0, {}, 0, QStringLiteral("0000001234")));
    QVERIFY(
        e.ponCelda(72, QStringLiteral("Template100"), celda::Construye(test::kEncabezadoDB, test::plantilla(10, 1))));
    QVERIFY(e.ponRostro(72, celda::Construye(test::kEncabezadoDB, test::rostro('r'))));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (4, 'Cuatro', 1, 0, 0)")));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    enfoca(f, 72);
    QCOMPARE(f.IDActual(), 72);
    const QString antes = e.celdaDe(72, columna);
    const auto escribe = [&] {
      switch (escritura) {
        case 0:
          f.edNombre->setText(QStringLiteral("Rita Luna"));
          f.btnGuardarClick();
          break;
        case 1:
          f.edZH[0]->setText(QStringLiteral("5"));
          QTest::keyClick(f.edZH[0], Qt::Key_Return);
          break;
        case 2:
          f.edGrupo->setText(QStringLiteral("4"));
          QTest::keyClick(f.edGrupo, Qt::Key_Return);
          break;
        case 3: f.btnSuprimeRFIDClick(); break;
        case 4:
          f.cbDedos->setCurrentIndex(0);
          f.btnSuprimeHuellaDBClick();
          break;
        default: f.btnSuprimeRostroDBClick(); break;
      }
    };
    auto otra = test::conecta(e.db.parametros());
    QVERIFY(otra && otra->db().transaction());
    QSqlQuery q(otra->db());
    QVERIFY(q.exec(QStringLiteral("UPDATE TSUsuarios SET Nombre = Nombre WHERE ID = 72")));
    db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    e.mensajes.clear();
    mensajes.clear();
    escribe();
    QVERIFY(f.Corriendo());
    QVERIFY(!textos(mensajes).join(QString()).contains(que));
    QVERIFY(test::esperaFin(f));
    QCOMPARE(textos(mensajes).value(mensajes.size() - 1),
             que + QStringLiteral(": ") + db::TextoGuardadoImpedido(Conflicto::Cancelada));
    QVERIFY(!e.mensajes.contains(kRegistroCambiado));
    QCOMPARE(e.celdaDe(72, columna), antes);
    q.finish();
    otra->db().rollback();
    escribe();
    QVERIFY(test::esperaFin(f));
    QTEST(e.celdaDe(72, columna), "escrito");
  }

  // A stored serial that is not the terminal's closes the connection; a
  // refused key shows its text; the right key connects.
  void conexion() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-1"));
    u.ponClave(4321);
    test::TerminalEmulada t(1, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("OTRO"), QStringLiteral("4321")));
    QVERIFY(e.estacion(2, t.ip, QStringLiteral("SN-1"), QStringLiteral("999")));
    QVERIFY(e.estacion(3, t.ip, QStringLiteral("SN-1"), QStringLiteral(" 4321 ")));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    f.TraeEstacion(1);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(mensajes.last().at(0).toString(), QStringLiteral("Los datos de la Terminal difieren de los de la DB"));
    QVERIFY(!f.isConnectedTerminal && f.btnConectar->isEnabled());
    QTRY_COMPARE(t->sesiones(), 0);
    QVERIFY(!t->deshabilitado());
    f.TraeEstacion(2);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(mensajes.last().at(0).toString(), QStringLiteral("Terminal protegida por password de seguridad"));
    f.TraeEstacion(3);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.isConnectedTerminal);
    QCOMPARE(mensajes.last().at(0).toString(), QStringLiteral("Conectado a ") + t.ip);
    QCOMPARE(f.ZKAlgoritmo, 10);
    QVERIFY(f.isTFTMachine && !f.btnConectar->isEnabled() && f.btnIniciaEnroll->isEnabled());
    QVERIFY(f.lblIP->text().contains(QStringLiteral("Firmware Version: 6.6")));
    // The default terminal follows the chosen station.
    QCOMPARE(enrol::LeeDefaultDeviceEnroll()->estacion, 3);
    f.btnDesconectarClick();
    QTRY_COMPARE(t->sesiones(), 0);
    QVERIFY(!f.btnIniciaEnroll->isEnabled());
  }

  void enrolamiento_data() {
    QTest::addColumn<Generacion>("generacion");
    QTest::addColumn<int>("algoritmo");
    QTest::newRow("TFT, 10") << Generacion::TFT << 10;
    QTest::newRow("TFT, 9") << Generacion::TFT << 9;
    QTest::newRow("BW, 10") << Generacion::BW << 10;
    QTest::newRow("BW, 9") << Generacion::BW << 9;
  }
  // One finger of one person: the samples and the result in order, the
  // template in the column of the terminal's algorithm, for the person and
  // finger chosen at the start even when the grid moved meanwhile.
  void enrolamiento() {
    QFETCH(Generacion, generacion);
    QFETCH(int, algoritmo);
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(generacion, algoritmo, false, QStringLiteral("SN-2"));
    u.generaUsuarios(2, 90);
    test::TerminalEmulada t(2, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-2")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(90, QStringLiteral("Ana"), 1));
    QVERIFY(e.usuario(91, QStringLiteral("Beto"), 1));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    f.TraeEstacion(1);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.isConnectedTerminal);
    QCOMPARE(f.IDActual(), 90);
    f.cbDedos->setCurrentIndex(4);
    mensajes.clear();
    f.btnIniciaEnrollClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.Enrolando());
    QVERIFY(!f.gcUsuarios->isEnabled() && !f.cbDedos->isEnabled());
    QVERIFY(!f.btnEscribeTerminal->isEnabled());  // nothing else goes to the terminal meanwhile
    QVERIFY(t->enrolando());
    // A move of the grid or the finger while enrolling changes nothing stored.
    enfoca(f, 91);
    f.cbDedos->setCurrentIndex(6);
    QCOMPARE(f.IDActual(), 91);
    QVERIFY(t->enrola({100, 50, 100}));
    QTRY_VERIFY(!f.Enrolando());
    QVERIFY(test::esperaFin(f));
    QCOMPARE(textos(mensajes),
             (QStringList{"Coloque su dedeo en el sensor de la terminal", "Primera muestra de tres correcta...",
                          "Segunda muestra de tres incorrecta...", "Fin. Tercera y última muestra correcta.",
                          "Fin. Hubo errores vuelva a intentarlo"}));
    const QString celda = e.celdaDe(90, celda::Columna(algoritmo, 4));
    QVERIFY(!celda::Vacia(celda));
    QCOMPARE(celda::Informacion(celda).at(2), QStringLiteral("SN-2"));
    const zk::EstadoTerminal fin = t->estado();
    const auto* p = fin.plantilla(fin.usuarioPorId("90")->uid, 4);
    QVERIFY(p);
    QCOMPARE(celda::Plantilla(celda), zk::textoBiometrico(p->datos));
    QVERIFY(e.celdaDe(90, celda::Columna(algoritmo == 10 ? 9 : 10, 4)).isEmpty());
    QCOMPARE(e.entero(QStringLiteral("SELECT COUNT(*) FROM TSUsuarios WHERE ID = 91 AND Template94 = '' AND "
                                     "Template104 = '' AND Template96 = '' AND Template106 = ''")),
             1);
    QVERIFY(f.gcUsuarios->isEnabled() && f.cbDedos->isEnabled());

    // A failed enrolment stores nothing and frees the selection.
    enfoca(f, 90);
    f.cbDedos->setCurrentIndex(5);
    f.btnIniciaEnrollClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.Enrolando());
    QVERIFY(t->enrola({100}, zk::enrol::MUESTRAS_MALAS));
    QTRY_VERIFY(!f.Enrolando());
    QCOMPARE(mensajes.last().at(0).toString(), QStringLiteral("Error al enrolar el Pulgar Izquierdo"));
    QVERIFY(e.celdaDe(90, celda::Columna(algoritmo, 5)).isEmpty());
    f.btnDesconectarClick();
    QTRY_COMPARE(t->sesiones(), 0);
    QVERIFY(!t->deshabilitado());
  }

  void escribeYLee_data() {
    QTest::addColumn<Generacion>("generacion");
    QTest::addColumn<int>("algoritmo");
    QTest::newRow("TFT, 10, rostros") << Generacion::TFT << 10;
    QTest::newRow("BW, 9") << Generacion::BW << 9;
  }
  // The person's data, card, templates of the terminal's algorithm, face and
  // access profile to the terminal; then read back into the database.
  void escribeYLee() {
    QFETCH(Generacion, generacion);
    QFETCH(int, algoritmo);
    const bool tft = generacion == Generacion::TFT;
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    test::TerminalEmulada t(3, test::unidad(generacion, algoritmo, tft, QStringLiteral("SN-3")));
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-3")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    // A password stored in clear text by an earlier version is still read.
    QVERIFY(e.usuario(70, QStringLiteral("Carla"), 1, QStringLiteral("1357"), 2, QStringLiteral("0000004444")));
    const QString p9 = test::plantilla(9, 1), p10 = test::plantilla(10, 2);
    QVERIFY(e.ponCelda(70, QStringLiteral("Template91"), celda::Construye(test::kEncabezadoDB, p9)));
    QVERIFY(e.ponCelda(70, QStringLiteral("Template101"), celda::Construye(test::kEncabezadoDB, p10)));
    const QString cara = test::rostro('f');
    QVERIFY(e.ponRostro(70, celda::Construye(test::kEncabezadoDB, cara)));

    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    f.TraeEstacion(1);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.isConnectedTerminal);
    QCOMPARE(f.edPassword->text(), QStringLiteral("1357"));
    QCOMPARE(f.btnEscribeRostroTerminal->isEnabled(), tft);
    f.btnEscribeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(mensajes.last().at(0).toString(),
             QStringLiteral("Se actualizarón los datos en la terminal del usuario selecconado"));
    zk::EstadoTerminal st = t->estado();
    const zk::Usuario* usuario = st.usuarioPorId("70");
    QVERIFY(usuario);
    QCOMPARE(QString::fromLatin1(usuario->nombre), QStringLiteral("Carla").left(tft ? 23 : 8));
    QCOMPARE(usuario->password, QByteArray("1357"));
    QCOMPARE(zk::privilegioSdk(usuario->privilegio), 2);
    QCOMPARE(usuario->tarjeta, uint64_t(4444));
    QCOMPARE(usuario->grupo, uint8_t(1));
    QCOMPARE(usuario->tz1, uint16_t(1));
    const auto* escrita = st.plantilla(usuario->uid, 1);
    QVERIFY(escrita);
    QCOMPARE(zk::textoBiometrico(escrita->datos), algoritmo == 10 ? p10 : p9);
    QCOMPARE(st.tieneRostro(usuario->uid), tft);
    QVERIFY(!t->deshabilitado());

    // The terminal changes; reading back replaces name, password, role and the
    // templates of its algorithm, and keeps the database's card.
    t->modifica([&](zk::EstadoTerminal& s) {
      zk::Usuario cambiado = *s.usuarioPorId("70");
      cambiado.nombre = "Carlota";
      cambiado.password = "2468";
      cambiado.privilegio = zk::privilegioByte(1, true);
      cambiado.tarjeta = 0;
      s.ponUsuario(cambiado);
      s.quitaPlantilla(cambiado.uid, 1);
      s.ponPlantilla(cambiado.uid, 3, {zk::kHuellaNormal, zk::plantillaSintetica(algoritmo, 7)});
    });
    // A new session sees what changed at the unit.
    f.btnDesconectarClick();
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    f.btnLeeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.valor(QStringLiteral("SELECT Nombre || '|' || ClaveRol || '|' || RFID FROM TSUsuarios WHERE ID = 70")),
             QStringLiteral("Carlota|1|0000004444"));
    const QString guardado = e.celdaDe(70, QStringLiteral("PasswordFB"));
    QVERIFY(secretos::EsProtegidoCon(guardado) && !guardado.contains(QStringLiteral("2468")));
    QCOMPARE(usuarios::LeePassword(e.c->db(), guardado).valorO({}), QStringLiteral("2468"));
    QVERIFY(e.celdaDe(70, celda::Columna(algoritmo, 1)).isEmpty());
    QCOMPARE(celda::Plantilla(e.celdaDe(70, celda::Columna(algoritmo, 3))),
             zk::textoBiometrico(zk::plantillaSintetica(algoritmo, 7)));
    QCOMPARE(celda::Informacion(e.celdaDe(70, celda::Columna(algoritmo, 3))).at(2), QStringLiteral("SN-3"));
    // The other algorithm's cells stay.
    QCOMPARE(e.celdaDe(70, celda::Columna(algoritmo == 10 ? 9 : 10, 1)),
             celda::Construye(test::kEncabezadoDB, algoritmo == 10 ? p9 : p10));
    if (tft) {
      const QString celdaRostro = e.celdaDe(70, QStringLiteral("TemplateFace"));
      QCOMPARE(celda::Informacion(celdaRostro).at(2), QStringLiteral("SN-3"));
      QCOMPARE(test::datosRostro(celda::Plantilla(e.celdaDe(70, QStringLiteral("TemplateRostro")))),
               QByteArray(zk::kDatosRostro, 'f'));
    }
    QVERIFY(!t->deshabilitado());

    // A card held to the reader in card mode becomes the person's card, at once
    // on the terminal too (on a card terminal).
    f.cbModoLecturaRF->setChecked(true);
    t->emiteTarjeta(12345);
    QTRY_COMPARE(e.celdaDe(70, QStringLiteral("RFID")), QStringLiteral("0000012345"));
    QTRY_COMPARE(t->estado().usuarioPorId("70")->tarjeta, uint64_t(12345));
    QVERIFY(test::esperaFin(f));

    // The person deleted on the terminal.
    f.btnSuprimeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(mensajes.last().at(0).toString(), QStringLiteral("Se suprimió al usuario 70 de la terminal"));
    QVERIFY(!t->estado().usuarioPorId("70"));
    f.btnDesconectarClick();
  }

  // The link breaks while a template is read: the stored cells stay, the
  // frame says the link is gone; the next operation opens it again, reads and
  // leaves the terminal enabled.
  void conexionCortada() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    CZKEM::TiemposPorOmision(1500, 2000, 2000, 5000);
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-4"));
    u.generaUsuarios(1, 60);
    u.ponPlantilla(u.usuarioPorId("60")->uid, 0, {zk::kHuellaNormal, zk::plantillaSintetica(10, 3)});
    test::TerminalEmulada t(4, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-4")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(60, QStringLiteral("Dora"), 1));
    const QString guardada = celda::Construye(test::kEncabezadoDB, test::plantilla(10, 9));
    QVERIFY(e.ponCelda(60, QStringLiteral("Template102"), guardada));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    f.TraeEstacion(1);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.isConnectedTerminal);
    t->cortaTransferencia(100);
    f.btnLeeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(textos(mensajes).contains(QStringLiteral("Error al recuperar la huella de la terminal")));
    QCOMPARE(e.celdaDe(60, QStringLiteral("Template102")), guardada);
    QVERIFY(f.EnlacePerdido());
    QCOMPARE(mensajes.last().at(0).toString(),
             QStringLiteral("Se perdió la conexión con la terminal en %1: la terminal dejó de contestar o se cortó la "
                            "conexión (Código de Error: -2). La siguiente operación se volverá a conectar")
                 .arg(t.ip));

    // The next operation connects again first; the terminal ends enabled.
    f.btnLeeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(!f.EnlacePerdido());
    QVERIFY(f.lblIP->text().contains(QStringLiteral("Firmware Version")));
    QCOMPARE(celda::Plantilla(e.celdaDe(60, QStringLiteral("Template100"))),
             zk::textoBiometrico(zk::plantillaSintetica(10, 3)));
    QVERIFY(!t->deshabilitado());
    f.btnDesconectarClick();
    QTRY_COMPARE(t->sesiones(), 0);
    CZKEM::TiemposPorOmision(4000, 5000, 20000, 30000);
  }

  // The terminal restarted while the frame was connected: the first operation
  // finds the link gone and says so, the next one connects again and works.
  void terminalReiniciada() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    CZKEM::TiemposPorOmision(1000, 2000, 2000, 5000);
    zk::EstadoTerminal u = test::unidad(Generacion::BW, 9, false, QStringLiteral("SN-5"));
    u.generaUsuarios(1, 61);
    test::TerminalEmulada t(5, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-5")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(61, QStringLiteral("Eva"), 1));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    f.TraeEstacion(1);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.isConnectedTerminal);
    t->detiene();
    QVERIFY(t->inicia(QHostAddress(t.ip)));
    f.btnLeeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.EnlacePerdido());
    QCOMPARE(mensajes.last().at(0).toString(),
             QStringLiteral("Se perdió la conexión con la terminal en %1: la terminal dejó de contestar o se cortó la "
                            "conexión (Código de Error: -2). La siguiente operación se volverá a conectar")
                 .arg(t.ip));
    QVERIFY(f.lblIP->text().contains(QStringLiteral("Conexión perdida")));
    QVERIFY(f.btnLeeTerminal->isEnabled());

    f.btnLeeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY(!f.EnlacePerdido());
    QCOMPARE(e.valor(QStringLiteral("SELECT Nombre FROM TSUsuarios WHERE ID = 61")),
             QString::fromLatin1(t->estado().usuarioPorId("61")->nombre));
    f.btnDesconectarClick();
    QTRY_COMPARE(t->sesiones(), 0);
    CZKEM::TiemposPorOmision(4000, 5000, 20000, 30000);
  }

  // A zone or group key typed into the access profile: an existing one is
  // saved, one that names nothing is refused with a message and not saved as 0.
  void claveTecleada() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(80, QStringLiteral("Fer"), 1));
    QVERIFY(e.ejecuta(QStringLiteral("UPDATE TSUsuarios SET ClaveZH1 = 3 WHERE ID = 80")));
    QVERIFY(e.ejecuta(QStringLiteral("INSERT INTO TSGrupos VALUES (4, 'Cuatro', 1, 0, 0)")));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QCOMPARE(f.IDActual(), 80);
    QCOMPARE(f.edZH[0]->text(), QStringLiteral("3"));
    f.edZH[0]->setText(QStringLiteral("99"));
    QTest::keyClick(f.edZH[0], Qt::Key_Return);
    QCOMPARE(e.mensajes.last(), QStringLiteral("La Zona Horaria 99 no existe"));
    QCOMPARE(e.entero(QStringLiteral("SELECT ClaveZH1 FROM TSUsuarios WHERE ID = 80")), 3);
    QCOMPARE(f.edZH[0]->text(), QStringLiteral("3"));
    f.edZH[0]->setText(QStringLiteral("5"));
    QTest::keyClick(f.edZH[0], Qt::Key_Return);
    QVERIFY(test::esperaFin(f));  // written on the frame's worker
    QCOMPARE(e.entero(QStringLiteral("SELECT ClaveZH1 FROM TSUsuarios WHERE ID = 80")), 5);
    QCOMPARE(f.Persona(0).zonas[0], 5);

    f.edGrupo->setText(QStringLiteral("77"));
    QTest::keyClick(f.edGrupo, Qt::Key_Return);
    QCOMPARE(e.mensajes.last(), QStringLiteral("El Grupo 77 no existe"));
    f.edGrupo->setText(QStringLiteral("4"));
    QTest::keyClick(f.edGrupo, Qt::Key_Return);
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.entero(QStringLiteral("SELECT ClaveGrupo FROM TSUsuarios WHERE ID = 80")), 4);
    QCOMPARE(f.Persona(0).descripcionGrupo, QStringLiteral("Cuatro"));
  }

  // Keys that cannot be read. A password protected with this installation's key
  // while its key file is damaged is not shown and not sent to the terminal,
  // which keeps its own; a save with the box empty keeps the stored one. A new
  // password that cannot be protected (the database's key damaged) makes the
  // save fail with its reason, and nothing of the row changes.
  void llaveIlegible() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-4"));
    u.generaUsuarios(1, 70);
    test::TerminalEmulada t(4, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t->modifica([](zk::EstadoTerminal& s) {
      zk::Usuario x = *s.usuarioPorId(QStringLiteral("70"));
      x.nombre = "Carla";
      x.password = "9999";
      s.ponUsuario(x);
    });
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-4")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    const Resultado<QString> protegido = secretos::Protege(QStringLiteral("8642"));
    QVERIFY2(protegido, qPrintable(protegido.error()));
    QVERIFY(e.usuario(70, QStringLiteral("Carla"), 1, *protegido));
    // The database's password in clear in Tornix.ini (as an older version left
    // it), so that the frame connects while the key file cannot be read.
    QSettings(e.home.ruta(QStringLiteral("Tornix.ini")), QSettings::IniFormat)
        .setValue(QStringLiteral("FireBirdTornix25/Password"), e.db.parametros().password);
    {
      QFile llave(e.home.ruta(QStringLiteral("Tornix.key")));
      QVERIFY(llave.open(QIODevice::WriteOnly | QIODevice::Truncate));
      llave.write("no es una llave\n");
    }

    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    f.TraeEstacion(1);
    f.btnConectarClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY2(f.isConnectedTerminal, qPrintable(textos(mensajes).join(QLatin1Char('\n'))));
    enfoca(f, 70);
    QCOMPARE(f.IDActual(), 70);
    QCOMPARE(f.edPassword->text(), QString());
    f.edNombre->setText(QStringLiteral("Carlota"));
    mensajes.clear();
    f.btnEscribeTerminalClick();
    QVERIFY(test::esperaFin(f));
    QVERIFY2(textos(mensajes).contains(
                 QStringLiteral("No se pudo leer el password guardado del usuario; capture uno nuevo")),
             qPrintable(textos(mensajes).join(QLatin1Char('\n'))));
    const zk::Usuario* enTerminal = t->estado().usuarioPorId(QStringLiteral("70"));
    QVERIFY(enTerminal);
    QCOMPARE(enTerminal->password, QByteArray("9999"));
    QCOMPARE(QString::fromLatin1(enTerminal->nombre), QStringLiteral("Carla"));

    f.btnGuardarClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.celdaDe(70, QStringLiteral("PasswordFB")), *protegido);
    QCOMPARE(e.celdaDe(70, QStringLiteral("Nombre")), QStringLiteral("Carlota"));

    QVERIFY(
        e.ejecuta(QStringLiteral("Update Or Insert Into TSLlaves (Nombre, Llave) Values ('TSUsuarios', '***') "
                                 "Matching (Nombre)")));
    f.edNombre->setText(QStringLiteral("Carolina"));
    f.edPassword->setText(QStringLiteral("1111"));
    mensajes.clear();
    f.btnGuardarClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(textos(mensajes),
             QStringList{"Error al actualizar los datos: La llave de los passwords de la base de datos no es válida"});
    QCOMPARE(e.celdaDe(70, QStringLiteral("PasswordFB")), *protegido);
    QCOMPARE(e.celdaDe(70, QStringLiteral("Nombre")), QStringLiteral("Carlota"));
    f.btnDesconectarClick();
  }

  // A save the database refuses says so on the status line, in place of the
  // success of the save before it, and the row keeps what it held.
  void guardadoRechazado() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(70, QStringLiteral("Carla"), 1));
    QVERIFY(e.ejecuta(QStringLiteral("CREATE EXCEPTION NombreRechazado 'Nombre rechazado'")));
    QVERIFY(
        e.ejecuta(QStringLiteral("CREATE TRIGGER NombreRechazado FOR TSUsuarios BEFORE UPDATE AS BEGIN IF "
                                 "(NEW.Nombre = 'Carolina') THEN EXCEPTION NombreRechazado; END")));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    enfoca(f, 70);
    QCOMPARE(f.IDActual(), 70);
    f.edNombre->setText(QStringLiteral("Carlota"));
    f.btnGuardarClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(textos(mensajes).value(mensajes.size() - 1), QStringLiteral("Se actualizaron los datos en la DB"));
    f.edNombre->setText(QStringLiteral("Carolina"));
    f.btnGuardarClick();
    QVERIFY(test::esperaFin(f));
    const QString ultimo = textos(mensajes).value(mensajes.size() - 1);
    QVERIFY2(ultimo.startsWith(QStringLiteral("Error al actualizar los datos del usuario: ")) &&
                 ultimo.contains(QStringLiteral("Nombre rechazado")),
             qPrintable(ultimo));
    QCOMPARE(e.celdaDe(70, QStringLiteral("Nombre")), QStringLiteral("Carlota"));
  }

  // A terminal that never answers: connecting waits on the worker, the window
  // answers throughout and then says why.
  void terminalMuda() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    CZKEM::TiemposPorOmision(500, 1000, 1000, 3000);
    test::TerminalEmulada t(6, test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-6")));
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t->ponRetardo(60000);
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-6")));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    f.TraeEstacion(1);
    test::PausaEventos pausa;
    f.btnConectarClick();
    QVERIFY(f.Corriendo());
    QVERIFY(!f.btnConectar->isEnabled());
    QVERIFY(test::esperaFin(f));
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QVERIFY(!f.isConnectedTerminal && f.btnConectar->isEnabled());
    QCOMPARE(mensajes.last().at(0).toString(),
             QStringLiteral("No se pudo establecer la conexión con la terminal: la terminal no contesta en esa "
                            "dirección (Código de Error: -7)"));
    CZKEM::TiemposPorOmision(4000, 5000, 20000, 30000);
  }
  // A password an earlier version stored under this installation's key, while
  // another workstation holds the person's row: the frame shows the person at
  // once, the move under the database's key gives up within the bound on the
  // worker and changes nothing; once the row is free the next read moves it and
  // the grid follows, so that a save of the person still goes in.
  void passwordMovidoConFilaTomada() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    const Resultado<QString> viejo = secretos::Protege(QStringLiteral("1357"));
    QVERIFY2(viejo, qPrintable(viejo.error()));
    QVERIFY(e.usuario(75, QStringLiteral("Elena"), 1, *viejo));
    QVERIFY(usuarios::LlaveBase(e.c->db()));
    auto otra = test::conecta(e.db.parametros());
    QVERIFY(otra && otra->db().transaction());
    QSqlQuery q(otra->db());
    QVERIFY(q.exec(QStringLiteral("UPDATE TSUsuarios SET Nombre = Nombre WHERE ID = 75")));
    db::FijaLimiteEsperaMs(300);
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    QSignalSpy mensajes(&f, &TfraEnroll::Mensaje);
    QCOMPARE(f.IDActual(), 75);
    QCOMPARE(f.edPassword->text(), QStringLiteral("1357"));
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.celdaDe(75, QStringLiteral("PasswordFB")), *viejo);
    QVERIFY(!textos(mensajes).join(QString()).contains(QStringLiteral("1357")));
    q.finish();
    QVERIFY(otra->db().rollback());

    f.RecargaUsuarios();
    QCOMPARE(f.edPassword->text(), QStringLiteral("1357"));
    QVERIFY(test::esperaFin(f));
    const QString movido = e.celdaDe(75, QStringLiteral("PasswordFB"));
    QVERIFY(movido != *viejo && secretos::EsProtegidoCon(movido));
    QCOMPARE(usuarios::LeePassword(e.c->db(), movido).valorO({}), QStringLiteral("1357"));
    QCOMPARE(f.Persona(0).password, movido);
    f.edNombre->setText(QStringLiteral("Elena M"));
    f.btnGuardarClick();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.celdaDe(75, QStringLiteral("Nombre")), QStringLiteral("Elena M"));
  }

  // The frame's parts wired to its controls: a person chosen in the grid and a
  // finger on the hands, connected, enrolled, saved and disconnected by the
  // buttons alone; the finger's mark and template show what was stored.
  void enrolaPorClics() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    zk::EstadoTerminal u = test::unidad(Generacion::TFT, 10, false, QStringLiteral("SN-6"));
    u.generaUsuarios(2, 60);
    test::TerminalEmulada t(6, u);
    QVERIFY2(t.ok(), qPrintable(t.error()));
    QVERIFY(e.estacion(1, t.ip, QStringLiteral("SN-6")));
    QVERIFY(e.departamento(1, QStringLiteral("Ventas")));
    QVERIFY(e.usuario(60, QStringLiteral("Ana"), 1));
    QVERIFY(e.usuario(61, QStringLiteral("Beto"), 1));
    TfraEnroll f;
    QVERIFY(test::esperaFin(f));  // the grid's first read
    f.TraeEstacion(1);
    enfoca(f, 61);
    QCOMPARE(f.edNombre->text(), QStringLiteral("Beto"));
    f.shpDedo[3]->click();
    QCOMPARE(f.DedoActual(), 3);
    f.btnConectar->click();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.isConnectedTerminal && f.btnIniciaEnroll->isEnabled());
    f.btnIniciaEnroll->click();
    QVERIFY(test::esperaFin(f));
    QVERIFY(f.Enrolando() && t->enrolando());
    QVERIFY(!f.btnSeleccionaEstaciones->isEnabled() && !f.imgManos->isEnabled());
    QVERIFY(t->enrola({100, 100, 100}));
    QTRY_VERIFY(!f.Enrolando());
    QVERIFY(test::esperaFin(f));
    const QString celda = e.celdaDe(61, celda::Columna(10, 3));
    QVERIFY(!celda::Vacia(celda));
    QCOMPARE(f.shpDedo[3]->color(), kColorDedoConHuella);
    QCOMPARE(f.shpDedo[2]->color(), kColorDedoLibre);
    QVERIFY(f.memoTemplate->toPlainText().contains(celda::Plantilla(celda)));
    f.edNombre->setText(QStringLiteral("Beto R"));
    f.btnGuardar->click();
    QVERIFY(test::esperaFin(f));
    QCOMPARE(e.celdaDe(61, QStringLiteral("Nombre")), QStringLiteral("Beto R"));
    QCOMPARE(f.Persona(1).nombre, QStringLiteral("Beto R"));
    f.btnDesconectar->click();
    QTRY_COMPARE(t->sesiones(), 0);
    QVERIFY(!f.btnIniciaEnroll->isEnabled() && f.btnConectar->isEnabled());
  }

  // A long user list: the enrollment frame and a propagation dialog read it on
  // their workers, the window answering throughout; every row is there once
  // the read is in, the first one focused, and the dialog's action waits for it.
  void listaLargaAparte() {
    test::EntornoEnroll e;
    QVERIFY(e.ok());
    constexpr int n = 50000;
    QVERIFY(e.ejecuta(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
        "INSERT INTO Empleados (ClaveEmpleado, Nombre, ClaveDepartamento) VALUES (:I, 'Empleado ' || :I, 0); "
        "INSERT INTO TSUsuarios (ID, Nombre, ClaveDepartamento, ClaveRol) VALUES (:I, 'Usuario ' || :I, 0, 0); "
        "I = I + 1; END END")
                          .arg(n)));
    {
      test::PausaEventos pausa;
      TfraEnroll f;
      QVERIFY(f.Corriendo());
      QVERIFY(test::esperaFin(f));
      QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
      QCOMPARE(f.gcUsuarios->modelo()->rowCount(), n);
      QCOMPARE(f.IDActual(), 1);
      QCOMPARE(f.edNombre->text(), QStringLiteral("Usuario 1"));
      QCOMPARE(f.Persona(n - 1).nombre, QStringLiteral("Usuario %1").arg(n));
    }
    TfrmPropagarAccesoPersonal d;
    test::PausaEventos pausa;
    d.InitDatos();
    QVERIFY(d.Leyendo() && !d.btnAccion->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!d.Leyendo(), 20000);
    QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
    QCOMPARE(d.Entradas(), n);
    QVERIFY(d.EntradaMarcada(n - 1) && d.btnAccion->isEnabled());
  }
};

QTEST_MAIN(TstEnroll)
#include "tst_enroll.moc"
