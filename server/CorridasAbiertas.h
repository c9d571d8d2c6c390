#pragma once
// The runs this installation's server holds open in the database: process rows
// at 0 and day rows at 1, from their opening to their close. They are kept in a
// file of the installation folder, so that the start after a crash closes what
// the dead instance left open (process rows 2, day rows 3) and nothing else:
// the runs of another server sharing the database are never touched.
#include <QList>
#include <QMutex>
#include <QSqlDatabase>
#include <QString>

namespace tornix::server {

class CorridasAbiertas {
 public:
  enum Tipo : char { Proceso = 'P', Dia = 'D' };

  // The process-wide register. It records nothing until Activa: only the server
  // program keeps one (one instance per installation folder).
  static CorridasAbiertas& Instancia();

  // Starts recording in `archivo`. What the file already holds was left by an
  // earlier instance and waits there for CierraHeredadas.
  void Activa(const QString& archivo);
  void Desactiva();
  bool activa() const;

  // A row of the database of `db` was opened (before its first write) or closed
  // (after its last one).
  void Abre(Tipo tipo, int id, const QSqlDatabase& db);
  void Cierra(Tipo tipo, int id, const QSqlDatabase& db);

  // Rows an earlier instance left open, on any database.
  int Heredadas() const;

  // Closes on `db` the rows an earlier instance left open in that database:
  // process rows still at 0 get 2 and their end time, day rows still at 1 get 3,
  // one log line each under `contexto`. Rows of other databases stay recorded;
  // a row whose write fails stays for the next call. Returns the rows closed.
  int CierraHeredadas(const QSqlDatabase& db, const QString& contexto);

 private:
  struct Entrada {
    Tipo tipo;
    int id;
    QString base;
    bool operator==(const Entrada& o) const { return tipo == o.tipo && id == o.id && base == o.base; }
  };
  static QString Base(const QSqlDatabase& db);
  void Guarda();  // under m_

  mutable QMutex m_;
  QString archivo_;
  QList<Entrada> abiertas_;   // opened by this instance
  QList<Entrada> heredadas_;  // left by an earlier one
};

}  // namespace tornix::server
