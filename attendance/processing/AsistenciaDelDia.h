#pragma once
#include "attendance/context/Contexto.h"
#include "Reprocesos.h"

#include <QDateTime>
#include <QString>

#include <array>

namespace tornix::db25 {

// The groups of today's board: due today, already arrived, not arrived yet, and
// not arrived past the employee's entry limit (a part of the third).
enum class GrupoDelDia { PorAsistir = 0, YaLlegaron = 1, NoHanLlegado = 2, YaNoLlegaron = 3 };

// A sort list of column positions, each with an optional " Desc"; anything else
// (an empty list included) gives "1".
QString OrdenValido(const QString& orden);

// The list of a group on `ahora`'s date, for active employees on a labour day in
// the user's scope.
Consulta ConsultaGrupoDelDia(GrupoDelDia g, const QDateTime& ahora, const Contexto& ctx, const QString& orden);
// The four counts, in the order of the groups.
Resultado<std::array<int, 4>> ConteosDelDia(const QDateTime& ahora, const Contexto& ctx);

}  // namespace tornix::db25
