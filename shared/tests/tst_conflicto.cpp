// The one test of a refusal caused by another transaction: the engine's texts
// and codes of each kind, the refusals that are none, and the retry that goes
// past a conflict but not past a cancel or another refusal.
#include "shared/Conflicto.h"

#include <QtTest>

using namespace tornix;

// Lets the enum be a test column, since addColumn and QFETCH carry their values through Qt's
// meta-types.
Q_DECLARE_METATYPE(tornix::Conflicto)

class TstConflicto : public QObject {
  Q_OBJECT

 private slots:
  void clase_data() {
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<Conflicto>("clase");
    QTest::addColumn<bool>("duplicada");
    // The text holds both "deadlock" and "update conflicts", and the latter must win: only the
    // plain deadlock further down is Interbloqueo.
    QTest::newRow("actualizacion")
        << "deadlock update conflicts with concurrent update concurrent transaction number is 1234 Unable to "
           "execute query"
        << "-913" << Conflicto::Actualizacion << false;
    // Here the lock phrase comes before the same deadlock and update words, and it outranks both.
    // Matching "deadlock" first would give the wrong class for this row and the next.
    QTest::newRow("bloqueo") << "lock conflict on no wait transaction deadlock update conflicts with concurrent "
                                "update"
                             << "-901" << Conflicto::Bloqueo << false;
    QTest::newRow("espera") << "lock time-out on wait transaction deadlock update conflicts with concurrent update"
                            << "-901" << Conflicto::Espera << false;
    QTest::newRow("interbloqueo") << "deadlock Unable to execute query" << "-913" << Conflicto::Interbloqueo << false;
    QTest::newRow("interbloqueo por codigo") << "" << "335544336" << Conflicto::Interbloqueo << false;
    QTest::newRow("cancelada") << "operation was cancelled Unable to execute query" << "-901" << Conflicto::Cancelada
                               << false;
    QTest::newRow("cancelada en castellano")
        << "Otra estación de trabajo tiene ocupados los registros (se esperó 10 s)" << kCodigoCancelada
        << Conflicto::Cancelada << false;
    // A duplicate key is no conflict, so it has its own predicate: clase is Ninguno while
    // duplicada is true.
    QTest::newRow("llave") << "violation of PRIMARY or UNIQUE KEY constraint \"PK_X\" on table \"X\"" << "-803"
                           << Conflicto::Ninguno << true;
    QTest::newRow("excepcion") << "exception 1 E_RECHAZO rechazada" << "-836" << Conflicto::Ninguno << false;
    QTest::newRow("sin conexion") << "Sin conexión con la DB" << "" << Conflicto::Ninguno << false;
  }
  void clase() {
    QFETCH(QString, texto);
    QFETCH(QString, codigo);
    QFETCH(Conflicto, clase);
    QFETCH(bool, duplicada);
    QCOMPARE(ClaseConflicto(texto, codigo), clase);
    // A cancel counts as a conflict here, although reintentos shows that it is not tried again.
    QCOMPARE(EsConflicto(texto, codigo), clase != Conflicto::Ninguno);
    QCOMPARE(EsLlaveDuplicada(texto, codigo), duplicada);
  }

  // Attempts until done, until a refusal that is no conflict or a cancel, or
  // until kIntentosConflicto conflicts.
  void reintentos_data() {
    QTest::addColumn<QStringList>("respuestas");  // one an attempt; empty: done
    QTest::addColumn<bool>("hecho");
    QTest::addColumn<int>("intentos");
    const QString choque = QStringLiteral("deadlock update conflicts with concurrent update");
    QTest::newRow("a la tercera") << QStringList{choque, choque, {}} << true << 3;
    // Ten refusals are meant to outlast the limit. Were kIntentosConflicto above 10, the list
    // would run out and the next attempt would count as done.
    QTest::newRow("siempre en conflicto") << QStringList(10, choque) << false << kIntentosConflicto;
    // The second answer stops the loop at 2 attempts, so the empty third one, which would have
    // succeeded, is not reached.
    QTest::newRow("otra falla") << QStringList{choque, QStringLiteral("exception 1"), {}} << false << 2;
    QTest::newRow("cancelada") << QStringList{QStringLiteral("operation was cancelled"), {}} << false << 1;
  }
  void reintentos() {
    QFETCH(QStringList, respuestas);
    QFETCH(bool, hecho);
    QFETCH(int, intentos);
    // n counts the calls made to the lambda, while dichos is the count ReintentaConflictos reports
    // through its pointer; both must agree with the row.
    int n = 0, dichos = 0;
    const Resultado<int> r = ReintentaConflictos<int>(
        [&]() -> Resultado<int> {
          // value() gives an empty string past the end of the list, which reads as done. The
          // increment comes first, so the number returned is that of the current attempt: 3 for "a
          // la tercera".
          const QString t = respuestas.value(n++);
          if (t.isEmpty()) return n;
          return Error{t};
        },
        &dichos);
    QCOMPARE(r.ok(), hecho);
    QCOMPARE(n, intentos);
    QCOMPARE(dichos, intentos);
    if (hecho) QCOMPARE(r.valor(), intentos);
  }
};

QTEST_GUILESS_MAIN(TstConflicto)
#include "tst_conflicto.moc"
