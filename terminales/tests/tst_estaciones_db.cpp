// The station table's statements on a fresh company database: the writes of a
// row's columns (a vanished row told apart), the look-ups by serial and address,
// the lists and the stations of a schedule entry, the keys stored protected.
#include "attendance/db/testsupport/TestDb.h"
#include "terminales/EstacionesDB.h"
#include "shared/Secretos.h"
#include "shared/SecretosBase.h"
#include "shared/Transaccion.h"
#include "testsupport/TestSupport.h"

#include <QMap>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace tornix;

namespace {

// Estacion, Descripcion, IP, Modelo, Serial, PasswordFB; station 3 is on USB
// (in lower case) and station 4 shares station 1's address and station 2's serial.
const QVariantList kFilas[] = {{1, "Uno", "10.0.0.1", "K40", "S1", "11"},
                               {2, "Dos", "10.0.0.2", "K50", "S2", ""},
                               {3, "Tres", "usb-1", "U1", "S3", "33"},
                               {4, "Cuatro", "10.0.0.1", "K60", "S2", "44"}};

// A stored key as text: opened under the database's key, or marked as clear.
QString clave(const QSqlDatabase& db, const QString& guardada) {
  if (guardada.isEmpty()) return {};
  if (!secretos::EsProtegidoCon(guardada)) return guardada + QStringLiteral(" (en claro)");
  return secretosbase::Lee(db, guardada).valorO(QStringLiteral("?"));
}

// Every row as text, the photo as hex or NULL, by station.
using Tabla = QMap<int, QStringList>;
Tabla tabla(const QSqlDatabase& db) {
  Tabla t;
  QSqlQuery q(db);
  q.exec(QStringLiteral("SELECT Estacion, Descripcion, IP, Modelo, Serial, PasswordFB, FotoTerminal FROM TSTerminales"));
  while (q.next()) {
    QStringList fila;
    for (int c = 1; c < 5; ++c) fila << q.value(c).toString();
    fila << clave(db, q.value(5).toString());
    fila << (q.value(6).isNull() ? QStringLiteral("NULL") : QString::fromLatin1(q.value(6).toByteArray().toHex()));
    t.insert(q.value(0).toInt(), fila);
  }
  return t;
}

enum Columna { Descripcion, IP, Modelo, Serial, Password, Foto };

QList<int> estaciones(const QVector<DatosEstacion>& v) {
  QList<int> n;
  for (const DatosEstacion& e : v) n << e.estacion;
  return n;
}

}  // namespace

class TstEstacionesDB : public QObject {
  Q_OBJECT

  test::TestHome home_;
  std::unique_ptr<test::TestDb> base_;
  std::unique_ptr<Conexion> c_;

  QSqlDatabase db() const { return c_->db(); }

  // A fresh database holding the rows of kFilas, on c_.
  void prepara() {
    c_.reset();
    base_ = std::make_unique<test::TestDb>();
    QVERIFY2(base_->ok(), qPrintable(base_->error()));
    c_ = test::conecta(base_->parametros());
    QVERIFY(c_);
    for (const QVariantList& f : kFilas)
      QVERIFY(ejecutaEnTransaccion(db(),
                                   QStringLiteral("INSERT INTO TSTerminales (Estacion, Descripcion, IP, Modelo, Serial, "
                                                  "PasswordFB) VALUES (?, ?, ?, ?, ?, ?)"),
                                   f));
  }

 private slots:
  void init() { prepara(); }

  // Each write changes its columns of its rows and nothing else; on a station
  // or serial no row has it answers false and the table stays as it was.
  void escrituras() {
    const QByteArray jpeg("\xff\xd8\x00\x01\xff\xd9", 6);
    struct Caso {
      const char* nombre;
      std::function<Resultado<bool>(const QSqlDatabase&)> escribe;
      bool hecha;
      std::function<void(Tabla&)> cambio;
    };
    const Caso casos[] = {
        {"descripción", [](auto& db) { return estacionesdb::ActualizaDescripcion(db, 2, QStringLiteral("Puerta")); },
         true, [](Tabla& t) { t[2][Descripcion] = QStringLiteral("Puerta"); }},
        {"descripción sin fila", [](auto& db) { return estacionesdb::ActualizaDescripcion(db, 9, QStringLiteral("X")); },
         false, {}},
        {"clave", [](auto& db) { return estacionesdb::ActualizaPassword(db, 1, QStringLiteral("123456")); }, true,
         [](Tabla& t) { t[1][Password] = QStringLiteral("123456"); }},
        {"clave sin fila", [](auto& db) { return estacionesdb::ActualizaPassword(db, 9, QStringLiteral("1")); }, false,
         {}},
        {"foto", [&](auto& db) { return estacionesdb::ActualizaFoto(db, 3, jpeg); }, true,
         [&](Tabla& t) { t[3][Foto] = QString::fromLatin1(jpeg.toHex()); }},
        {"foto sin fila", [&](auto& db) { return estacionesdb::ActualizaFoto(db, 9, jpeg); }, false, {}},
        {"por serial: todas sus filas",
         [](auto& db) {
           return estacionesdb::ActualizaPorSerial(db, QStringLiteral("S2"), QStringLiteral("10.0.0.9"),
                                                   QStringLiteral("K90"), QStringLiteral("99"));
         },
         true,
         [](Tabla& t) {
           for (int e : {2, 4}) {
             t[e][IP] = QStringLiteral("10.0.0.9");
             t[e][Modelo] = QStringLiteral("K90");
             t[e][Password] = QStringLiteral("99");
           }
         }},
        {"por serial sin fila",
         [](auto& db) {
           return estacionesdb::ActualizaPorSerial(db, QStringLiteral("S9"), QStringLiteral("10.0.0.9"),
                                                   QStringLiteral("K90"), QStringLiteral("99"));
         },
         false, {}},
        {"fila completa",
         [](auto& db) {
           return estacionesdb::Actualiza(db, {4, QStringLiteral("Patio"), QStringLiteral("10.0.0.4"),
                                               QStringLiteral("K61"), QStringLiteral("S4"), QStringLiteral("4")});
         },
         true,
         [](Tabla& t) {
           t[4] = QStringList{QStringLiteral("Patio"), QStringLiteral("10.0.0.4"), QStringLiteral("K61"),
                              QStringLiteral("S4"), QStringLiteral("4"), QStringLiteral("NULL")};
         }},
        {"supresión", [](auto& db) { return estacionesdb::Suprime(db, 1); }, true, [](Tabla& t) { t.remove(1); }},
        {"supresión sin fila", [](auto& db) { return estacionesdb::Suprime(db, 9); }, false, {}},
    };
    for (const Caso& caso : casos) {
      Tabla esperada = tabla(db());
      QCOMPARE(esperada.size(), 4);
      if (caso.cambio) caso.cambio(esperada);
      const Resultado<bool> r = caso.escribe(db());
      QVERIFY2(r, caso.nombre);
      QVERIFY2(*r == caso.hecha, caso.nombre);
      QVERIFY2(tabla(db()) == esperada, caso.nombre);
      prepara();
      if (QTest::currentTestFailed()) return;
    }
  }

  // A photo read back byte for byte; an empty one stores NULL and reads empty,
  // as does a station without a row.
  void foto() {
    const QByteArray jpeg("\xff\xd8\x00\x7f\x80\xff\xd9", 7);
    QVERIFY(estacionesdb::ActualizaFoto(db(), 1, jpeg).valorO(false));
    QCOMPARE(estacionesdb::TraeFoto(db(), 1).valorO({}), jpeg);
    QVERIFY(estacionesdb::ActualizaFoto(db(), 1, {}).valorO(false));
    QCOMPARE(tabla(db())[1][Foto], QStringLiteral("NULL"));
    for (int estacion : {1, 9}) {
      const Resultado<QByteArray> r = estacionesdb::TraeFoto(db(), estacion);
      QVERIFY(r && r->isEmpty());
    }
  }

  void lecturas() {
    // A serial names its lowest-numbered station.
    const auto s2 = estacionesdb::TraePorSerial(db(), QStringLiteral("S2"));
    QVERIFY(s2 && *s2);
    QCOMPARE((*s2)->estacion, 2);
    QCOMPARE((*s2)->ip, QStringLiteral("10.0.0.2"));
    const auto s9 = estacionesdb::TraePorSerial(db(), QStringLiteral("S9"));
    QVERIFY(s9 && !*s9);

    QStringList ips = estacionesdb::IPs(db()).valorO({});
    std::sort(ips.begin(), ips.end());
    QCOMPARE(ips, (QStringList{QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2"), QStringLiteral("usb-1")}));

    QCOMPARE(estaciones(estacionesdb::Lista(db()).valorO({})), (QList<int>{1, 2, 3, 4}));
    QCOMPARE(estaciones(estacionesdb::ListaEnRed(db()).valorO({})), (QList<int>{1, 2, 4}));
  }

  // A schedule entry's stations with their rows; one no longer in the table
  // comes with its number and empty texts; another entry's are not listed.
  void delPrograma() {
    for (const auto& [programa, estacion] : {std::pair{7, 4}, {7, 8}, {7, 1}, {8, 2}})
      QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("INSERT INTO TSProgramaTerminal (ID_Programa, Estacion) "
                                                        "VALUES (?, ?)"),
                                   {programa, estacion}));
    QVector<DatosEstacion> v = estacionesdb::DelPrograma(db(), 7).valorO({});
    std::sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.estacion < b.estacion; });
    QCOMPARE(estaciones(v), (QList<int>{1, 4, 8}));
    QCOMPARE(v[1].ip, QStringLiteral("10.0.0.1"));
    QCOMPARE(v[1].serial, QStringLiteral("S2"));
    QCOMPARE(v[1].modelo, QStringLiteral("K60"));
    QCOMPARE(v[1].password, QStringLiteral("44"));
    QCOMPARE(v[2].ip, QString());
    QCOMPARE(v[2].password, QString());
    const auto vacio = estacionesdb::DelPrograma(db(), 9);
    QVERIFY(vacio && vacio->isEmpty());
  }

  // Each look-up by serial sees what another connection committed since the last.
  void porSerialEntreConexiones() {
    QVERIFY(estacionesdb::TraePorSerial(db(), QStringLiteral("S1")).valorO({}));
    QVERIFY(!estacionesdb::TraePorSerial(db(), QStringLiteral("S7")).valorO({}));
    auto otra = test::conecta(base_->parametros());
    QVERIFY(otra);
    QVERIFY(estacionesdb::Inserta(otra->db(), {7, QStringLiteral("Siete"), QStringLiteral("10.0.0.7"),
                                               QStringLiteral("K40"), QStringLiteral("S7"), QString()}));
    const auto s7 = estacionesdb::TraePorSerial(db(), QStringLiteral("S7"));
    QVERIFY(s7 && *s7);
    QCOMPARE((*s7)->estacion, 7);
  }

  // A key is written under the database's key and read in clear; the rows an
  // older version wrote in clear read as they are; a key under another
  // database's key leaves its row in the list without it; a key that does not
  // fit a column not yet widened is refused with what to do.
  void clavesProtegidas() {
    QVERIFY(estacionesdb::ActualizaPassword(db(), 1, QStringLiteral("654321")).valorO(false));
    const QString guardada = tabla(db()).value(1).value(Password);
    QCOMPARE(guardada, QStringLiteral("654321"));
    QCOMPARE((*estacionesdb::Trae(db(), 1))->password, QStringLiteral("654321"));
    QCOMPARE((*estacionesdb::Trae(db(), 3))->password, QStringLiteral("33"));
    const QString ajena = *secretos::ProtegeCon(secretos::LlaveNueva(), QStringLiteral("777"));
    QVERIFY(ejecutaEnTransaccion(db(), QStringLiteral("UPDATE TSTerminales SET PasswordFB = ? WHERE Estacion = 4"),
                                 {ajena}));
    const QVector<DatosEstacion> lista = estacionesdb::Lista(db()).valorO({});
    QCOMPARE(estaciones(lista), (QList<int>{1, 2, 3, 4}));
    QVERIFY(lista[3].claveIlegible && lista[3].password.isEmpty());
    QVERIFY(!lista[0].claveIlegible && !lista[2].claveIlegible);
    QCOMPARE(lista[0].password, QStringLiteral("654321"));

    for (const char* s : {"ALTER TABLE TSTerminales DROP PasswordFB",
                          "ALTER TABLE TSTerminales ADD PasswordFB VARCHAR(30) DEFAULT '' NOT NULL"})
      QVERIFY(ejecutaEnTransaccion(db(), QString::fromLatin1(s)));
    const Resultado<bool> angosta = estacionesdb::ActualizaPassword(db(), 2, QStringLiteral("123456"));
    QVERIFY(!angosta);
    QVERIFY2(angosta.error().startsWith(QStringLiteral("La clave de comunicación protegida no cabe en la base de "
                                                       "datos: ingrese una vez a TornixDB25 como SYSDBA")),
             qPrintable(angosta.error()));
    QCOMPARE(tabla(db()).value(2).value(Password), QString());
  }

  // On a closed connection every statement reports the failure.
  void sinConexion() {
    c_->cierra();
    const std::pair<const char*, std::function<bool()>> llamadas[] = {
        {"Lista", [&] { return estacionesdb::Lista(db()).ok(); }},
        {"ListaEnRed", [&] { return estacionesdb::ListaEnRed(db()).ok(); }},
        {"DelPrograma", [&] { return estacionesdb::DelPrograma(db(), 1).ok(); }},
        {"IPs", [&] { return estacionesdb::IPs(db()).ok(); }},
        {"TraePorSerial", [&] { return estacionesdb::TraePorSerial(db(), QStringLiteral("S1")).ok(); }},
        {"TraeFoto", [&] { return estacionesdb::TraeFoto(db(), 1).ok(); }},
        {"ActualizaDescripcion", [&] { return estacionesdb::ActualizaDescripcion(db(), 1, QString()).ok(); }},
        {"ActualizaPassword", [&] { return estacionesdb::ActualizaPassword(db(), 1, QString()).ok(); }},
        {"ActualizaFoto", [&] { return estacionesdb::ActualizaFoto(db(), 1, QByteArray("x")).ok(); }},
        {"ActualizaPorSerial",
         [&] { return estacionesdb::ActualizaPorSerial(db(), QStringLiteral("S1"), {}, {}, {}).ok(); }},
    };
    for (const auto& [nombre, llamada] : llamadas) QVERIFY2(!llamada(), nombre);
  }
};

QTEST_GUILESS_MAIN(TstEstacionesDB)
#include "tst_estaciones_db.moc"
