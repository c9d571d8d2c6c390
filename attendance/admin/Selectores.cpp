/*
 * Keeps one program-wide table from class name to opener function; registering a name again
 * replaces its opener, and an unknown name or an empty function counts as not registered.
 */
#include "Selectores.h"

#include <QHash>

namespace tornix::db25 {

namespace {
QHash<QString, AbreSelector>& selectores() {
  static QHash<QString, AbreSelector> s;
  return s;
}
}  // namespace

void RegistraSelector(const QString& clase, AbreSelector f) { selectores().insert(clase, std::move(f)); }

bool HaySelector(const QString& clase) { return bool(selectores().value(clase)); }

bool Selecciona(const QString& clase, QWidget* pantalla, QAbstractButton* boton, const QString& modo) {
  const AbreSelector f = selectores().value(clase);
  if (!f) return false;
  f(pantalla, boton, modo);
  return true;
}

}  // namespace tornix::db25
