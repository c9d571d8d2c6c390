/*
 * Builds the definitions of four catalogues as plain data: table, key, columns, list statement,
 * grid titles, log context and error texts. Nothing is run here; each function starts from the
 * common rules, fills in its own table and returns the definition by value. The titles must follow
 * the column order of the list's SELECT, so a change to one needs the same change in the other.
 */
#include "CatalogoEnroll.h"

#include "ZH.h"

namespace tornix::enroll {

namespace {
// The enrollment program's rules of the family.
DefCatalogo reglas() {
  // Fields not set here or in the calling function keep the defaults of DefCatalogo, so a rule
  // meant for all four catalogues belongs here.
  DefCatalogo d;
  d.modo = ModoClave::SegunExistencia;
  d.blancosSonDescripcion = false;
  return d;
}
}  // namespace

DefCatalogo DefZonasHorarias(int clave) {
  DefCatalogo d = reglas();
  d.tabla = QStringLiteral("TSZonasHorarias");
  d.clave = QStringLiteral("ClaveZH");
  // The day columns are left out: they appear only in the list statement and its titles, while the
  // zone itself is the one ZH text.
  d.columnas = QStringList{QStringLiteral("DescripcionZH"), QStringLiteral("ZH")};
  // %1 takes the day columns and %2 the filter, both in a single arg() call, so a percent sign
  // inside the column SQL is not taken for a placeholder. Key 7 gives " WHERE ClaveZH = 7" and 0
  // gives nothing; the leading space matters because %2 touches the table name.
  d.lista = QStringLiteral("SELECT ClaveZH, DescripcionZH, %1, ZH FROM TSZonasHorarias%2 ORDER BY ClaveZH")
                .arg(zh::ColumnasDiasSQL(), clave != 0 ? QStringLiteral(" WHERE ClaveZH = %1").arg(clave) : QString());
  d.titulos = QStringList{QStringLiteral("ClaveZH"), QStringLiteral("DescripcionZH")} + zh::NombresDias() +
              QStringList{QStringLiteral("ZH")};
  d.contexto = QStringLiteral("Zonas Horarias");
  d.errLista = QStringLiteral("Error al leer la tabla de Zonas Horarias");
  d.errLeer = d.errMax = QStringLiteral("Error al leer la tabla TSZonasHorarias");
  d.errInsert = QStringLiteral("Error al actualizar la Zonas Horaria en la DB");
  d.errUpdate = QStringLiteral("Error al modificar la Zonas Horaria en la DB");
  d.errDelete = QStringLiteral("Error al suprimir la Zonas Horaria");
  return d;
}

DefCatalogo DefGrupos(int clave) {
  DefCatalogo d = reglas();
  d.tabla = QStringLiteral("TSGrupos");
  d.clave = QStringLiteral("ClaveGrupo");
  d.columnas = QStringList{QStringLiteral("DescripcionGrupo"), QStringLiteral("ClaveZH1"), QStringLiteral("ClaveZH2"),
                           QStringLiteral("ClaveZH3")};
  d.lista = QStringLiteral(
                "SELECT ClaveGrupo, DescripcionGrupo, ClaveZH1, ClaveZH2, ClaveZH3 FROM TSGrupos%1 ORDER BY ClaveGrupo")
                .arg(clave != 0 ? QStringLiteral(" WHERE ClaveGrupo = %1").arg(clave) : QString());
  // Key first, then the columns, which is the order of the SELECT above; a column added to
  // `d.columnas` therefore also has to be added to that statement.
  d.titulos = QStringList{d.clave} + d.columnas;
  d.contexto = QStringLiteral("Grupos");
  d.errLista = QStringLiteral("Error al leer la tabla de TSGrupos");
  d.errLeer = d.errMax = QStringLiteral("Error al leer la tabla TSGrupos");
  d.errInsert = QStringLiteral("Error al actualizar el Grupo en la DB");
  d.errUpdate = QStringLiteral("Error al modificar el grupo en la DB");
  d.errDelete = QStringLiteral("Error al suprimir el Grupo");
  return d;
}

DefCatalogo DefDepartamentos() {
  DefCatalogo d = reglas();
  d.tabla = QStringLiteral("Departamentos");
  d.clave = QStringLiteral("ClaveDepartamento");
  d.columnas = QStringList{QStringLiteral("DescripcionDepartamento")};
  d.lista =
      QStringLiteral("SELECT ClaveDepartamento, DescripcionDepartamento FROM Departamentos ORDER BY ClaveDepartamento");
  // These titles are written out for display instead of being taken from the column names, so they
  // do not follow a change in `d.columnas`.
  d.titulos = QStringList{QStringLiteral("Clave Departamento"), QStringLiteral("Descripción")};
  d.contexto = QStringLiteral("Departamentos");
  d.errLista = QStringLiteral("Error al leer la tabla de Departamentos");
  d.errLeer = d.errMax = QStringLiteral("Error al leer la tabla Departamentos");
  d.errInsert = QStringLiteral("Error al actualizar el Departamento en la DB");
  d.errUpdate = QStringLiteral("Error al modificar el departamento en la DB");
  d.errDelete = QStringLiteral("Error al suprimir el departamento");
  return d;
}

DefCatalogo DefMensajes() {
  DefCatalogo d = reglas();
  d.tabla = QStringLiteral("TSSMS");
  d.clave = QStringLiteral("ClaveSMS");
  d.columnas = QStringList{QStringLiteral("Mensaje"), QStringLiteral("FechaINI"), QStringLiteral("FechaFIN")};
  d.lista = QStringLiteral("SELECT ClaveSMS, Mensaje, FechaINI, FechaFIN FROM TSSMS ORDER BY ClaveSMS");
  // As with the groups, the titles are the column names themselves, in SELECT order.
  d.titulos = QStringList{d.clave} + d.columnas;
  d.contexto = QStringLiteral("Mensajes (SMS)");
  d.errLista = QStringLiteral("Error al leer la tabla de TSSMS");
  d.errLeer = QStringLiteral("Error al leer la tabla TSSMS");
  d.errMax = QStringLiteral("Error al leer la tabla Mensaje");
  d.errInsert = QStringLiteral("Error al actualizar el Mensaje en la DB");
  d.errUpdate = QStringLiteral("Error al modificar el Mensaje en la DB");
  d.errDelete = QStringLiteral("Error al suprimir el Mensaje");
  return d;
}

}  // namespace tornix::enroll
