/*
 * Keeps field titles in memory and puts them on a model's column headers. LeeDiccionario refills
 * the dictionary through LeeFilasDiccionario, and AplicaTitulos then looks up the field of each
 * column with Busca. GuardaFilasDiccionario writes to the table alone, so a dictionary already in
 * memory shows the saved texts only after another LeeDiccionario.
 */
#include "KQDiccionario.h"

#include "ModeloConsulta.h"

#include "shared/Transaccion.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace tornix::db25 {

TDic TKQDiccionario::Busca(const QString& campo) const {
  // With entries loaded in Campo, Tabla order, a field listed under tables A and B gets the title
  // of A.
  for (const TDic& e : entradas_)
    if (e.Campo.compare(campo, Qt::CaseInsensitive) == 0) return e;
  return TDic();
}

void TKQDiccionario::AplicaTitulos(QAbstractItemModel& m) const {
  for (int c = 0; c < m.columnCount(); ++c) {
    const QVariant campo = m.headerData(c, Qt::Horizontal, RolNombreCampo);
    if (!campo.isValid() || campo.toString().isEmpty()) return;
    const TDic e = Busca(campo.toString());
    if (!e.Titulo.trimmed().isEmpty()) m.setHeaderData(c, Qt::Horizontal, e.Titulo, Qt::DisplayRole);
    FormatoCampo f = FormatoCampo::Ninguno;
    switch (TipoCampo(m.headerData(c, Qt::Horizontal, RolTipoCampo).toInt())) {
      case TipoCampo::Fecha: f = FormatoCampo::Fecha; break;
      case TipoCampo::FechaHora: f = FormatoCampo::FechaHora; break;
      case TipoCampo::Hora: f = FormatoCampo::Hora; break;
      case TipoCampo::Flotante: f = FormatoCampo::Numero; break;
      default: break;
    }
    // Ninguno writes nothing, so a format the model already had for the column stays.
    if (f != FormatoCampo::Ninguno) m.setHeaderData(c, Qt::Horizontal, int(f), RolFormatoCampo);
  }
}

namespace {
QString texto(const QSqlQuery& q, int i) { return q.value(i).toString(); }
}  // namespace

Resultado<> LeeDiccionario(const QSqlDatabase& db, TKQDiccionario& d) {
  // Cleared before the read, so a failed read leaves the dictionary empty rather than stale.
  d.Limpia();
  const auto filas = LeeFilasDiccionario(db);
  if (!filas) return Error{filas.error()};
  for (const TDic& f : *filas) d.Agrega(f);
  return {};
}

Resultado<QVector<TDic>> LeeFilasDiccionario(const QSqlDatabase& db) {
  QVector<TDic> filas;
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // Campo is result column 0 and Tabla column 1, while TDic begins with Tabla; hence the swapped
  // indexes below.
  if (!q.exec(QStringLiteral("Select Distinct Campo,Tabla,Titulo,Descripcion,Alineacion From Diccionario "
                             "Order By Campo,Tabla ")))
    return Error{q.lastError().text()};
  while (q.next()) filas.append({texto(q, 1), texto(q, 0), texto(q, 2), texto(q, 3), texto(q, 4)});
  return filas;
}

Resultado<> GuardaFilasDiccionario(const QSqlDatabase& db, const QVector<TDic>& filas) {
  Transaccion t(db);
  if (!t.iniciada()) return Error{t.error()};
  QSqlQuery q(t.db());
  q.prepare(
      QStringLiteral("Update Diccionario Set Titulo=:Titulo,Descripcion=:Descripcion,Alineacion=:Alineacion "
                     "Where Coalesce(Tabla,'')=:Tabla and Coalesce(Campo,'')=:Campo "));
  for (const TDic& f : filas) {
    q.bindValue(QStringLiteral(":Titulo"), f.Titulo);
    q.bindValue(QStringLiteral(":Descripcion"), f.Descripcion);
    q.bindValue(QStringLiteral(":Alineacion"), f.Alineacion);
    // A null text would bind as SQL NULL, which equals nothing; the empty text meets the Coalesce
    // of the Where, so a row without Tabla or Campo is still updated.
    q.bindValue(QStringLiteral(":Tabla"), f.Tabla.isNull() ? QStringLiteral("") : f.Tabla);
    q.bindValue(QStringLiteral(":Campo"), f.Campo.isNull() ? QStringLiteral("") : f.Campo);
    if (!q.exec()) return Error{q.lastError().text()};
  }
  q.finish();
  return t.confirma();
}

}  // namespace tornix::db25
