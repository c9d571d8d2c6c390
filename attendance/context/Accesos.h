#pragma once
#include <QString>
#include <QVector>

#include <array>

namespace tornix::db25 {

// One entry of the rights table: the option's menu item, the report flag (report
// and query options know only Acceso) and the four rights.
struct TAcceso {
  QString menu;
  quint8 reporte = 0;
  bool Acceso = false;
  bool Anadir = false;
  bool Modificar = false;
  bool Suprimir = false;
  int posicion = -1;
};

// What the main window offers at one rights position: the option's menu item,
// its place in the options menu and tree, and the module it opens.
struct OpcionModulo {
  int posicion = 0;
  QString menu;     // menu item name; empty for a position without an option
  QString caption;  // menu item caption
  bool reporte = false;
  QChar nuevo;             // rights digit of a new normal user
  int grupo = -1;          // index into Grupos()
  bool esReporte = false;  // listed after the group's separator / under "Reportes"
  QString arbol;           // text of the options-tree node; empty: no node
  QString tab;             // module tab name; empty: no tab
  QString tabCaption;
  bool botonNuevo = false, botonGuardar = false, botonSuprimir = false;  // buttons that follow the rights
  bool leeAcceso = false;                                                // the handler reads the option's rights
  bool pruebaVisible = false;  // the handler does nothing while its item is hidden
  bool dialogo = false;        // opens a modal dialog instead of a tab
};

// The six groups of the options menu and tree.
const QStringList& Grupos();
// The options of positions 1 to 55 in position order (position 7 shares the menu
// item of 6 and opens nothing).
const QVector<OpcionModulo>& Opciones();
// The option of a position (1..80); an empty option for an unnamed position.
const OpcionModulo& Opcion(int posicion);
// Options whose menu item has this name (any letter case), in position order.
QVector<const OpcionModulo*> OpcionesDeMenu(const QString& menu);

// Rights texts: 80 times "F", and the text a new normal user starts from.
QString AccesosAdministrador();
QString AccesosNormal();

// Conversions between a rights digit, its four "0"/"1" characters (Acceso first)
// and the four rights. Only "0".."9" and "A".."F" carry rights; the entries made
// carry no menu name and position -1.
TAcceso HexToAcceso(QChar digito);
TAcceso StrBinToAcceso(const QString& bits);
QString AccesoToStrBin(const TAcceso& a);
QChar AccesoToStrHex(const TAcceso& a);

// The 80-entry rights table of the logged-in user.
class TablaAccesos {
 public:
  static constexpr int kEntradas = 80;

  TablaAccesos();
  // Names positions 1 to 55 and sets the report flags; every right cleared.
  void InitAccesos();
  // Copies the rights of a text into the named entries; a text shorter than 80
  // characters after trimming changes nothing (returns false).
  bool PoneAccesos(const QString& texto);
  // Clears the rights of every named entry.
  void QuitaAccesos();
  // The entry of a menu name (any letter case) for the user: SYSDBA gets the four
  // rights on options without the report flag. An unknown name: no rights, position -1.
  TAcceso TraeAcceso(const QString& menu, const QString& usuario) const;

  const TAcceso& entrada(int posicion) const { return e_.at(posicion - 1); }

 private:
  std::array<TAcceso, kEntradas> e_;
};

}  // namespace tornix::db25
