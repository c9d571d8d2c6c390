/*
 * Reads a terminal's users through a session and keeps them as rows of an item model.
 * LeeUsuariosDeTerminal opens the session and LeeUsuariosDe reads and closes it; Llena then turns
 * the result into rows, which the getters and setters address by row number. Some cells carry a
 * second value under Qt::UserRole behind the text shown. The item calls do not check the row, so
 * callers must pass an existing one.
 */
#include "ListaUsuariosTerminal.h"

#include "terminales/widgets/Estaciones.h"
#include "shared/Tools.h"
#include "terminales/UsuarioTerminal.h"

#include <algorithm>

namespace tornix::enroll {

namespace {
const QString kActivo = QStringLiteral("Activo");
const QString kBaja = QStringLiteral("Baja");
}  // namespace

ListaUsuariosTerminal::ListaUsuariosTerminal(bool conTarjeta, QObject* parent)
    : QStandardItemModel(parent), conTarjeta_(conTarjeta) {
  CreaColumnas();
}

// clear() drops the headers along with the rows, so they are set again each time. "Status Usuario"
// is column 5 with cards and 4 without, which is why the status methods find it by caption.
void ListaUsuariosTerminal::CreaColumnas() {
  clear();
  QStringList c{QStringLiteral("ID"), QStringLiteral("Nombre"), QStringLiteral("Password"), QStringLiteral("Rol")};
  if (conTarjeta_) c << QStringLiteral("RFID");
  c << QStringLiteral("Status Usuario") << QStringLiteral("Status Proceso");
  setHorizontalHeaderLabels(c);
}

int ListaUsuariosTerminal::Columna(const QString& caption) const {
  for (int c = 0; c < columnCount(); ++c)
    if (horizontalHeaderItem(c) && horizontalHeaderItem(c)->text() == caption) return c;
  return -1;
}

void ListaUsuariosTerminal::Llena(QVector<UsuarioLeido> usuarios) {
  CreaColumnas();
  // Stable, so entries with the same ID stay in the order they were read.
  std::stable_sort(usuarios.begin(), usuarios.end(),
                   [](const UsuarioLeido& a, const UsuarioLeido& b) { return a.id < b.id; });
  for (const UsuarioLeido& u : usuarios) {
    auto* id = new QStandardItem;
    // Stored as an int, not as text, so the cell compares as a number: 9 comes before 10.
    id->setData(u.id, Qt::DisplayRole);
    auto* pw = new QStandardItem(MascaraClave(u.password));
    // The cell text is only the mask; Password() takes the real value from this role.
    pw->setData(u.password, Qt::UserRole);
    auto* rol = new QStandardItem(usuarios::TextoRol(u.privilegio));
    rol->setData(u.privilegio, Qt::UserRole);
    QList<QStandardItem*> fila{id, new QStandardItem(u.nombre), pw, rol};
    if (conTarjeta_) fila << new QStandardItem(u.tarjeta);
    fila << new QStandardItem(u.habilitado ? kActivo : kBaja) << new QStandardItem;
    for (QStandardItem* it : fila) it->setEditable(false);
    appendRow(fila);
  }
}

Resultado<QVector<UsuarioLeido>> LeeUsuariosDe(SesionTerminal& sesion, bool tft, bool conTarjeta,
                                               const QString& contexto, int estacion, const QString& ip) {
  Resultado<QVector<UsuarioLeido>> leidos = Error{};
  {
    // The inner block ends this guard before Cierra, while the session it works on is still open.
    Deshabilitado d(sesion.zk(), false);
    leidos = LeeUsuarios(sesion.zk(), tft, conTarjeta);
  }
  sesion.Cierra();
  if (!leidos) Bitacora(contexto, QStringLiteral("%1|%2|Error: ").arg(estacion).arg(ip), leidos.error());
  return leidos;
}

LecturaUsuarios LeeUsuariosDeTerminal(const QSqlDatabase& db, const Apertura& a, unsigned que, bool tarjetas) {
  LecturaUsuarios l;
  SesionTerminal sesion;
  // A pure reading: no data refresh when the session closes.
  sesion.RefrescarAlCerrar(false);
  // Without a connection, usuarios keeps its initial Error, so callers tell the two failures apart
  // by sesion.conectada.
  l.sesion = AbreConHechos(sesion, db, a, que);
  if (l.sesion.conectada)
    l.usuarios = LeeUsuariosDe(sesion, l.sesion.hechos.isTFTMachine, tarjetas && l.sesion.hechos.LeeTarjetas(),
                               a.contexto, a.estacion, a.ip);
  return l;
}

int ListaUsuariosTerminal::ID(int fila) const { return item(fila, 0)->data(Qt::DisplayRole).toInt(); }
QString ListaUsuariosTerminal::Nombre(int fila) const { return item(fila, 1)->text(); }
QString ListaUsuariosTerminal::Password(int fila) const { return item(fila, 2)->data(Qt::UserRole).toString(); }
int ListaUsuariosTerminal::Privilegio(int fila) const { return usuarios::PrivilegioDeTexto(Rol(fila)); }
QString ListaUsuariosTerminal::Rol(int fila) const { return item(fila, 3)->text(); }
// Without cards, column 4 holds "Status Usuario", hence the check before reading it.
QString ListaUsuariosTerminal::RFID(int fila) const { return conTarjeta_ ? item(fila, 4)->text() : QString(); }

bool ListaUsuariosTerminal::Habilitado(int fila) const {
  return item(fila, Columna(QStringLiteral("Status Usuario")))->text() == kActivo;
}

QString ListaUsuariosTerminal::StatusProceso(int fila) const {
  return item(fila, Columna(QStringLiteral("Status Proceso")))->text();
}

void ListaUsuariosTerminal::PonStatusProceso(int fila, const QString& texto) {
  item(fila, Columna(QStringLiteral("Status Proceso")))->setText(texto);
}

void ListaUsuariosTerminal::PonStatusUsuario(int fila, bool habilitado) {
  item(fila, Columna(QStringLiteral("Status Usuario")))->setText(habilitado ? kActivo : kBaja);
}

// Text and stored number change together, since Privilegio() works from the text.
void ListaUsuariosTerminal::PonPrivilegio(int fila, int privilegio) {
  QStandardItem* rol = item(fila, 3);
  rol->setText(usuarios::TextoRol(privilegio));
  rol->setData(privilegio, Qt::UserRole);
}

}  // namespace tornix::enroll
