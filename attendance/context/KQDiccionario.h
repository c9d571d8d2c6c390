#pragma once
#include "shared/Resultado.h"

#include <QSqlDatabase>
#include <QString>
#include <QVector>

class QAbstractItemModel;

namespace tornix::db25 {

// One entry of the field dictionary.
struct TDic {
  QString Tabla;
  QString Campo;
  QString Titulo;
  QString Descripcion;
  QString Alineacion;
};

// The field dictionary in memory: the readable titles of the grids' columns.
class TKQDiccionario {
 public:
  void Agrega(const TDic& entrada) { entradas_.append(entrada); }
  // The first entry whose Campo equals the name in any letter case; five empty
  // texts when there is none.
  TDic Busca(const QString& campo) const;
  void Limpia() { entradas_.clear(); }
  int cuenta() const { return int(entradas_.size()); }

  // Titles and display formats for a list model's columns, in order: a column
  // takes the title of its field when the title is not blank, and its field's
  // display format by type; a column without a field ends the pass.
  void AplicaTitulos(QAbstractItemModel& modelo) const;

 private:
  QVector<TDic> entradas_;
};

// Reloads the dictionary from the table Diccionario (ordered by Campo, then
// Tabla); an empty table gives an empty dictionary (the caller reports it).
Resultado<> LeeDiccionario(const QSqlDatabase& db, TKQDiccionario& d);

// The rows of the dictionary editor: every distinct entry ordered by Campo, then
// Tabla, and the save of their texts, each row by its own (Tabla, Campo), in one
// transaction.
Resultado<QVector<TDic>> LeeFilasDiccionario(const QSqlDatabase& db);
Resultado<> GuardaFilasDiccionario(const QSqlDatabase& db, const QVector<TDic>& filas);

}  // namespace tornix::db25
