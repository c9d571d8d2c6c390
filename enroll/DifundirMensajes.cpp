/*
 * Fills in the steps of a batch run over terminals so that it delivers one message. AlIniciar
 * fixes the public option, AntesDeEntradas writes the message to the terminal, and for a message
 * that is not public EscribeEntrada links it to a user through ClaveSMS. The message's key, text,
 * start and minutes are public fields read during the run, so they must be set before it starts.
 */
#include "DifundirMensajes.h"

#include "AccesoTerminal.h"
#include "UsuariosDB.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tornix::enroll {

namespace {
TfrmLoteAcceso::Textos textos() {
  TfrmLoteAcceso::Textos t;
  t.caption = QStringLiteral("Difundir Mensajes");
  // Copies the caption, so it has to come after the caption is assigned.
  t.contexto = t.caption;
  t.accion = QStringLiteral("btnDifundir");
  t.textoAccion = QStringLiteral("Difundir");
  t.grid = QStringLiteral("gcUsuarios");
  t.check = QStringLiteral("cbSelUsuarios");
  t.pregunta = QStringLiteral("¡ Los mensajes de las terminales seleccionadas serán sustituidos !\n¿Desea continuar?");
  t.sinEntradas = QStringLiteral("No hay usuarios en la DB");
  t.errAbrir = QStringLiteral("Error al abrir la tabla de TSUsuarios");
  t.controlAcceso = false;
  t.erroresCuentan = true;
  return t;
}
}  // namespace

TfrmDifundirMensajes::TfrmDifundirMensajes(QWidget* parent) : TfrmLoteAcceso(parent, textos()) {
  auto* datos = new QFormLayout;
  lblClaveSMS = new QLabel;
  lblClaveSMS->setObjectName(QStringLiteral("lblClaveSMS"));
  lblMensaje = new QLabel;
  lblMensaje->setObjectName(QStringLiteral("lblMensaje"));
  auto* mensaje = new QHBoxLayout;
  mensaje->addWidget(lblClaveSMS);
  mensaje->addWidget(lblMensaje, 1);
  datos->addRow(QStringLiteral("Mensaje:"), mensaje);
  lblPeriodo = new QLabel;
  lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
  datos->addRow(QStringLiteral("Período:"), lblPeriodo);
  cbPublico = new QCheckBox(QStringLiteral("Público"));
  cbPublico->setObjectName(QStringLiteral("cbPublico"));
  datos->addRow(cbPublico);
  pnlArriba->insertLayout(0, datos);
}

// The run is ended here and not left to the base destructor: by then publico_ and the message
// fields would be gone and virtual calls would no longer reach this class's overrides.
TfrmDifundirMensajes::~TfrmDifundirMensajes() { TerminaCorrida(); }

// Returns a closure that holds a copy of the context and works on the connection it is given, so
// running it does not touch the window. When the query fails, ok is false and the rows stay empty.
TfrmLoteAcceso::LecturaEntradas TfrmDifundirMensajes::LeeEntradas() const {
  return [contexto = t_.contexto](const QSqlDatabase& db) {
    ListaEntradas l;
    // The ID must stay first, because EscribeEntrada takes the user from column 0 of the row.
    l.titulos = QStringList{QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("Rol"),
                            QStringLiteral("ClaveDepartamento"), QStringLiteral("Departamento")};
    const auto lista = UsuariosDB(db).UsuariosMensajes(contexto);
    l.ok = lista.ok();
    if (lista) l.filas = *lista;
    return l;
  };
}

// Copies the checkbox once per run, so the steps read a plain flag and a click during the run
// cannot mix public and linked delivery.
void TfrmDifundirMensajes::AlIniciar() { publico_ = cbPublico->isChecked(); }

bool TfrmDifundirMensajes::AntesDeEntradas(PasoLote& p, CZKEM& zk, const HechosTerminal&) {
  if (publico_) p.Status(QStringLiteral("Actualizando mensaje público, estación %1 en %2").arg(p.estacion).arg(p.ip));
  EscribeMensaje(zk, ClaveSMS, publico_, Minutos, FechaINI, Mensaje);
  return true;
}

// A public message needs no link to users, so their rows are skipped.
bool TfrmDifundirMensajes::RecorreEntradas() const { return !publico_; }

// The status shows n - 1 as the total: with r = 5 and n = 21 it ends in "registro 5 de 20".
bool TfrmDifundirMensajes::EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f, int r,
                                          int n) {
  const int estacion = p.estacion;
  const QString& ip = p.ip;
  const int id = f.value(0).toInt();
  p.Status(QStringLiteral("Actualizando mensaje al usuario: %1, estación %2 en %3 registro %4 de %5")
               .arg(id)
               .arg(estacion)
               .arg(ip)
               .arg(r)
               .arg(n - 1));
  if (EnlazaMensaje(zk, h.isTFTMachine, id, ClaveSMS)) return true;
  Log(QStringLiteral("Error al escribir mensaje (posiblemente esta función no este soportada por la "
                     "terminal)|Estación:%1|%2")
          .arg(estacion)
          .arg(ip));
  return false;
}

// Replaces the wording of one result code and leaves the others to the base class.
QString TfrmDifundirMensajes::TextoStatus(int codigo, int leidos, int nuevos) const {
  if (codigo == int(ResultadoTerminal::ConErrores)) return QStringLiteral("Actualizada (con errores)");
  return TfrmLoteAcceso::TextoStatus(codigo, leidos, nuevos);
}

void TfrmDifundirMensajes::AlConcluir(bool, int) { Status(QStringLiteral("Fin del proceso")); }

}  // namespace tornix::enroll
