#pragma once
#include <QString>
#include <QVector>

namespace tornix::db25 {

// The rights grid of one user: a row per option of the rights table, with its
// four rights ("Acceso", "Añadir", "Modificar", "Suprimir"); a report option
// carries only "Acceso". Each row names the options-menu group of its option,
// since an option's caption may stand in two groups. Two positions of one menu
// item (6 and 7, "Aplicar Incidencias") are told apart by what each governs:
// the first the screen's buttons (the rights a screen reads), the last whether
// the menu item opens (its Acceso enables the item).
class TablaDerechos {
 public:
  enum Columna { Acceso = 2, Anadir = 3, Modificar = 4, Suprimir = 5, Grupo = 6 };
  struct Fila {
    int posicion = 0;
    QString opcion;
    QString grupo;  // "Calendarios", or "Calendarios > Reportes" for a report option
    QString nota;   // what the row governs, for a menu item with two positions; empty otherwise
    bool reporte = false;
    bool derechos[4] = {false, false, false, false};  // Acceso, Añadir, Modificar, Suprimir
  };

  // Every named option of the rights table, every right off.
  void Nuevo();
  // The rights of an 80-character text; a shorter text after trimming leaves
  // the rows as they are and answers false.
  bool PoneAccesos(const QString& texto);
  // Toggles one right (a grid column 2..5): a write right switched on opens the
  // option too; "Acceso" switched off clears the write rights. The fixed columns
  // and the empty rights of a report option change nothing (false).
  bool Alterna(int fila, int columna);
  // The 80-character rights text of the rows ("0" where no row is).
  QString CreaStrAcceso() const;

  const QVector<Fila>& filas() const { return filas_; }
  // The text of a right's cell: "Si", "No", or empty for a report option's write rights.
  QString Celda(int fila, int columna) const;

 private:
  QVector<Fila> filas_;
};

}  // namespace tornix::db25
