/*
 * Specialises the shared catalogue frame for departments by handing it a definition and a set of
 * texts, then loads the data if the database connects.
 */
#include "Departamentos.h"

namespace tornix::enroll {

namespace {
// A free function because its result is an argument of the base constructor, evaluated before the
// frame exists.
TfraCatalogoEnroll::Textos textos() {
  TfraCatalogoEnroll::Textos t;
  t.contextoAbrir = QStringLiteral("Error al abrir la tabla de Departamentos");
  t.clave = QStringLiteral("ClaveDepartamento");
  t.descripcion = QStringLiteral("edDescripcionDepartamento");
  t.grid = QStringLiteral("gcDepartamentos");
  t.pideNuevo = QStringLiteral("Para registrar un nuevo Departamento oprima el botón Nuevo");
  t.errModificar = QStringLiteral("Error al modificar el departamento, consulte la bitácora");
  t.errAnadir = QStringLiteral("Error al añadir el departamento, consulte la bitácora");
  t.pideClaveSuprimir = QStringLiteral("Seleccione el departamento que desea suprimir");
  t.noExiste = QStringLiteral("El departamento ya ha sido suprimido o no existe");
  t.suprimido = QStringLiteral("¡Se suprimió el departamento de la DB!");
  t.errSuprimir = QStringLiteral("Error al suprimir el departamento, consulte la bitácora");
  t.tituloExporta = QStringLiteral("Tornix Departamentos");
  return t;
}
}  // namespace

TfraDepartamentos::TfraDepartamentos(QWidget* owner) : TfraCatalogoEnroll(owner, DefDepartamentos(), textos()) {
  // OpenData depends on the connection, so a failed ConnectDB leaves the frame built with no data
  // loaded from here.
  if (ConnectDB()) OpenData();
}

}  // namespace tornix::enroll
