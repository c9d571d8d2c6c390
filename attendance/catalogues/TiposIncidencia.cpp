/*
 * Describes the incidence types to the shared catalogue code and supplies the checks that can stop
 * a save or a delete. The description is constant data, while the checks are hooks that receive
 * the catalogue's state and return a notice to refuse or nullopt to let the operation go on. On a
 * save, the short description is checked before the missing-description test and the affected
 * event after it. These two read only the values in the state; the delete check queries attendance
 * through the context's database.
 */
#include "TiposIncidencia.h"

#include "attendance/context/Contexto.h"

#include <QSqlQuery>

namespace tornix::db25 {

// The lambda runs once, on the first call; later calls return the same object, so the reference
// stays valid until the program ends.
const DefCatalogo& DefIncidencias() {
  static const DefCatalogo d = [] {
    DefCatalogo c;
    c.tabla = QStringLiteral("CatalogoIncidencias");
    c.clave = QStringLiteral("ClaveIncidencia");
    c.columnas = QStringList{"DescripcionIncidencia",
                             "DescripcionCorta",
                             "Sancion",
                             "AfectarDia",
                             "EntrarTarde",
                             "SalirTemprano",
                             "ConGoceDeSueldo",
                             "EsFalta",
                             "MaxAnual",
                             "MaxMensual",
                             "MaxQuincenal",
                             "MaxSemanal",
                             "MaxConsecutivos",
                             "SQLRegla1",
                             "SQLRegla2",
                             "SQLRegla3",
                             "SQLRegla4",
                             "SQLRegla5",
                             "AplicaLunes",
                             "AplicaMartes",
                             "AplicaMiercoles",
                             "AplicaJueves",
                             "AplicaViernes",
                             "AplicaSabado",
                             "AplicaDomingo"};
    // Unlike the bare names in columnas, this text carries its own value: Firebird reads 'now' as
    // the current moment.
    c.asignaciones = {QStringLiteral("Fecha='now'")};
    c.menu = QStringLiteral("mnuCatalogoDeIncidencias");
    c.palabra = QStringLiteral("Catálogo de Incidencias. ");
    c.faltaDescripcion = QStringLiteral("Falta la descripción de la Incidencia");
    c.choque = QStringLiteral(" ya esta asignada a otra Incidencia");
    c.suprimido = QStringLiteral("La Incidencia ha sido suprimida por otro medio");
    return c;
  }();
  return d;
}

bool ClaveIncidenciaAsignada(const QSqlDatabase& db, int clave) {
  for (const char* col : {"ClaveIncidencia", "ClaveIncidencia_2"}) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // A column name cannot be a bound parameter, so it is put into the text from the fixed list
    // above; the key is bound.
    q.prepare(
        QStringLiteral("Select Count(*) AS Existe From Asistencia Where %1=:ClaveIncidencia ").arg(QLatin1String(col)));
    q.bindValue(QStringLiteral(":ClaveIncidencia"), clave);
    if (q.exec() && q.next() && q.value(0).toInt() > 0) return true;
  }
  return false;
}

Catalogo::Ganchos GanchosIncidencias(Contexto& ctx) {
  Catalogo::Ganchos g;
  g.antes = [](const EstadoCatalogo& e) -> std::optional<Aviso> {
    // Trimming and upper-casing come first, so "  fxr " is refused just like "FXR".
    if (e.valores.value(QStringLiteral("DescripcionCorta")).toString().trimmed().toUpper() != QLatin1String("FXR"))
      return std::nullopt;
    return Aviso::Informacion(
        QStringLiteral("La descripción corta FXR esta reservada para la falta automática por retardos acumulados"));
  };
  g.trasDescripcion = [](const EstadoCatalogo& e) -> std::optional<Aviso> {
    // A value that is absent or not a number converts to 0 and counts as unmarked.
    const auto v = [&e](const char* c) { return e.valores.value(QLatin1String(c)).toInt() == 1; };
    if (v("AfectarDia") || v("EntrarTarde") || v("SalirTemprano")) return std::nullopt;
    return Aviso::Advertencia(QStringLiteral("La Incidencia debe afectar un evento (entrar tarde o salir temprano)"));
  };
  // The hook keeps a reference to ctx, which must outlive it; the connection is fetched anew at
  // each delete.
  g.antesDeSuprimir = [&ctx](const EstadoCatalogo& e) -> std::optional<Aviso> {
    if (!ClaveIncidenciaAsignada(ctx.db(), ClaveDeTexto(e.etiqueta))) return std::nullopt;
    return Aviso::Informacion(QStringLiteral("¡ La Incidencia esta en uso y no puede suprimirse !"));
  };
  return g;
}

}  // namespace tornix::db25
