#include "shared/Secretos.h"
#include "shared/testsupport/TestSupport.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

using namespace tornix;

class TstSecretos : public QObject {
  Q_OBJECT
 private slots:
  void idaYVuelta() {
    test::TestHome home;
    const QString guardado = secretos::Protege(QStringLiteral("masterkey"));
    QVERIFY(secretos::EsProtegido(guardado));
    QVERIFY(!guardado.contains(QStringLiteral("masterkey")));
    QCOMPARE(secretos::Desprotege(guardado).value_or(QString()), QStringLiteral("masterkey"));
    QVERIFY(secretos::Protege(QStringLiteral("masterkey")) != guardado);  // fresh nonce
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(home.ruta(QStringLiteral("Tornix.key"))).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 0777), 0600);
  }

  void caben40Caracteres() {
    test::TestHome home;
    QVERIFY(secretos::Protege(QStringLiteral("12345678")).size() <= 40);
    QVERIFY(secretos::Protege(QString()).isEmpty());
  }

  void valorLegadoEnClaro() {
    test::TestHome home;
    for (const QString& v : {QStringLiteral("masterkey"), QStringLiteral("~corto"), QStringLiteral("ñandú 1")}) {
      QCOMPARE(secretos::Desprotege(v).value_or(QStringLiteral("?")), v);
    }
  }

  void alteradoOClaveAjenaNoSeAcepta() {
    QString guardado;
    {
      test::TestHome home;
      guardado = secretos::Protege(QStringLiteral("secreto"));
      QString alterado = guardado;
      alterado[5] = alterado[5] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
      QVERIFY(!secretos::Desprotege(alterado).has_value());
    }
    test::TestHome otra;  // another installation: another key
    QVERIFY(!secretos::Desprotege(guardado).has_value());
  }

  void hashSalado() {
    const QString h = hash::Calcula(QStringLiteral("servicio"));
    QVERIFY(hash::EsHash(h));
    QVERIFY(!h.contains(QStringLiteral("servicio")));
    QVERIFY(hash::Verifica(QStringLiteral("servicio"), h));
    QVERIFY(!hash::Verifica(QStringLiteral("Servicio"), h));
    QVERIFY(hash::Calcula(QStringLiteral("servicio")) != h);
    QVERIFY(!hash::Verifica(QStringLiteral("servicio"), QStringLiteral("servicio")));
  }
};

QTEST_GUILESS_MAIN(TstSecretos)
#include "tst_secretos.moc"
