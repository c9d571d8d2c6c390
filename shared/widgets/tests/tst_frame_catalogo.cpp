// The family's catalogue frame on a fresh database: with no hooks a save and a
// delete are written at once on the frame's connection; with the programs'
// hooks the write runs off the frame's thread, bounded, and its outcome comes
// back queued while the frame's events go on.
#include "attendance/db/LimiteEspera.h"
#include "attendance/db/testsupport/TestDb.h"
#include "shared/Conexion.h"
#include "testsupport/PausaEventos.h"
#include "testsupport/TestSupport.h"
#include "shared/widgets/FrameCatalogo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

using namespace tornix;

namespace {

DefCatalogo puestos() {
  DefCatalogo d;
  d.tabla = QStringLiteral("Puestos");
  d.clave = QStringLiteral("ClavePuesto");
  d.columnas = {QStringLiteral("DescripcionPuesto")};
  d.lista = QStringLiteral("Select ClavePuesto, DescripcionPuesto From Puestos Order By 1");
  return d;
}

DisenoFrameCatalogo diseno() {
  DisenoFrameCatalogo d;
  d.nombreClave = QStringLiteral("edClave");
  d.nombreEtiqueta = QStringLiteral("lblClave");
  d.campos = {{QStringLiteral("edDescripcion"), QStringLiteral("Descripción"), QStringLiteral("DescripcionPuesto")}};
  return d;
}

// A program's frame: its messages collected, every question answered yes.
class Frame : public TfraCatalogo {
 public:
  Frame(const QSqlDatabase& db, GanchosCatalogo g) : TfraCatalogo(diseno()), db_(db), g_(std::move(g)) {
    nuevo = new QPushButton(this);
    guardar = new QPushButton(this);
    suprimir = new QPushButton(this);
    PonBotones(nuevo, guardar, suprimir);
  }
  QPushButton *nuevo, *guardar, *suprimir;
  QStringList vistos;

 protected:
  CatalogoDB Base() const override { return CatalogoDB(db_, puestos(), g_); }
  Aviso AvisoDe(const CatalogoDB::DesenlaceGuardado& d) const override {
    if (d.conflicto != Conflicto::Ninguno) return Aviso::Advertencia(d.error);
    return Aviso::Informacion(d.estado == CatalogoDB::Guardado::Insertado     ? QStringLiteral("Añadido")
                              : d.estado == CatalogoDB::Guardado::Actualizado ? QStringLiteral("Modificado")
                                                                              : QStringLiteral("Otro"));
  }
  Aviso AvisoDe(const CatalogoDB::DesenlaceSupresion& d) const override {
    if (d.conflicto != Conflicto::Ninguno) return Aviso::Advertencia(d.error);
    return Aviso::Informacion(d.estado == CatalogoDB::Supresion::Suprimido ? QStringLiteral("Suprimido")
                                                                           : QStringLiteral("Otro"));
  }
  QString PreguntaSupresion() const override { return QStringLiteral("¿Suprimir?"); }
  void Muestra(const Aviso& a) override {
    if (a.tipo != Aviso::Tipo::Ninguno) vistos << a.texto;
  }
  bool Pregunta(const QString&) override { return true; }
  void ClaveTecleada() override {}

 private:
  QSqlDatabase db_;
  GanchosCatalogo g_;
};

QString descripcion(const QSqlDatabase& db, int clave) {
  QSqlQuery q(db);
  q.prepare(QStringLiteral("Select DescripcionPuesto From Puestos Where ClavePuesto=?"));
  q.addBindValue(clave);
  return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("(ninguno)");
}

}  // namespace

class TstFrameCatalogo : public QObject {
  Q_OBJECT

 private slots:
  // No hooks: the save and the delete are written before the click returns,
  // each outcome shown once.
  void sinGanchos() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    Conexion c(QStringLiteral("ventana"));
    QVERIFY(c.abre(base.parametros()));
    Frame f(c.db(), {});
    QSignalSpy escrito(&f, &TfraCatalogo::Escrito);
    f.nuevo->click();
    QCOMPARE(f.ClaveEdit(), 1);
    f.Edit(QStringLiteral("edDescripcion"))->setText(QStringLiteral("Uno"));
    f.guardar->click();
    QCOMPARE(escrito.size(), 1);
    QVERIFY(!f.Escribiendo());
    QCOMPARE(f.vistos, QStringList{QStringLiteral("Añadido")});
    QCOMPARE(descripcion(c.db(), 1), QStringLiteral("Uno"));
    f.suprimir->click();
    QCOMPARE(escrito.size(), 2);
    QCOMPARE(f.vistos.last(), QStringLiteral("Suprimido"));
    QCOMPARE(descripcion(c.db(), 1), QStringLiteral("(ninguno)"));
  }

  // The programs' hooks: the write on a thread with a connection of its own,
  // bounded; a row another connection holds gives up at the bound with the
  // Spanish refusal, the row as it was and the frame's events going on; a
  // worker without a connection tells why. Once the row is free the same
  // click goes through.
  void aparteAcotado() {
    test::TestDb base;
    QVERIFY2(base.ok(), qPrintable(base.error()));
    Conexion c(QStringLiteral("ventana"));
    QVERIFY(c.abre(base.parametros()));
    QVERIFY(ejecutaEnTransaccion(c.db(), QStringLiteral("Insert Into Puestos (ClavePuesto,DescripcionPuesto) "
                                                         "Values (1,'Uno')"))
                .ok());
    bool conConexion = true;
    GanchosCatalogo g;
    g.escritura = db::EscribeConRazon;
    g.aparte = [&base, &conConexion](TrabajoCatalogo enHilo, QObject* contexto, std::function<void()> alTerminar) {
      QThread* t = QThread::create([p = base.parametros(), conConexion, enHilo, contexto, alTerminar] {
        if (conConexion) {
          Conexion propia(QStringLiteral("trabajo"));
          (void)propia.abre(p);  // a failure fails the write
          GanchosCatalogo acotado;
          acotado.escritura = db::EscribeConRazon;
          const CatalogoDB b(propia.db(), puestos(), acotado);
          enHilo(&b, {});
        } else {
          enHilo(nullptr, QStringLiteral("Sin conexión"));
        }
        QMetaObject::invokeMethod(contexto, alTerminar, Qt::QueuedConnection);
      });
      QObject::connect(t, &QThread::finished, t, &QObject::deleteLater);
      t->start();
      return true;
    };
    Frame f(c.db(), g);
    f.lblClave->setText(QStringLiteral("1"));
    f.PonClaveEdit(1);
    f.Edit(QStringLiteral("edDescripcion"))->setText(QStringLiteral("Cambiado"));

    auto otra = test::conecta(base.parametros());
    QVERIFY(otra && otra->db().transaction());
    QSqlQuery retiene(otra->db());
    QVERIFY(retiene.exec(QStringLiteral("Update Puestos Set DescripcionPuesto=DescripcionPuesto")));
    db::FijaLimiteEsperaMs(1000);
    const auto restablece = qScopeGuard([] { db::FijaLimiteEsperaMs(0); });
    const auto clic = [&f](QPushButton* b) {
      f.vistos.clear();
      QSignalSpy escrito(&f, &TfraCatalogo::Escrito);
      test::PausaEventos pausa;
      b->click();
      QVERIFY(f.Escribiendo() && !f.guardar->isEnabled() && !f.suprimir->isEnabled());
      f.guardar->click();  // held off: no second write
      QVERIFY(escrito.wait(30000));
      QVERIFY2(pausa.mayor() < test::kPausaTolerada, qPrintable(QString::number(pausa.mayor())));
      QVERIFY(!f.Escribiendo() && f.guardar->isEnabled() && f.suprimir->isEnabled());
      QCOMPARE(escrito.size(), 1);
    };
    for (QPushButton* b : {f.guardar, f.suprimir}) {
      clic(b);
      QCOMPARE(f.vistos, QStringList{db::TextoGuardadoImpedido(Conflicto::Cancelada)});
      QCOMPARE(descripcion(c.db(), 1), QStringLiteral("Uno"));
    }
    retiene.finish();
    QVERIFY(otra->db().rollback());
    conConexion = false;
    clic(f.guardar);
    QCOMPARE(f.vistos, QStringList{QStringLiteral("Sin conexión")});
    conConexion = true;
    clic(f.guardar);
    QCOMPARE(f.vistos, QStringList{QStringLiteral("Modificado")});
    QCOMPARE(descripcion(c.db(), 1), QStringLiteral("Cambiado"));
  }
};

QTEST_MAIN(TstFrameCatalogo)
#include "tst_frame_catalogo.moc"
