#pragma once
#include "attendance/context/KQDiccionario.h"

#include <QWidget>

class QTableWidget;
class QToolButton;

namespace tornix::db25 {

class TMainForm;

// The field-dictionary editor: every entry of Diccionario with its table and
// field (read-only) and its title, description and alignment, edited in place and
// saved together; the main window's dictionary is reloaded after a save.
class TfrmDiccionario : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmDiccionario(TMainForm& main, QWidget* parent = nullptr);

  // Columns of sgDiccionario after the row number.
  enum Columna { Numero, Campo, Tabla, Titulo, Descripcion, Alineacion, Columnas };

  QWidget* spnlTop;
  QToolButton* btnGuardar;
  QToolButton* btnAyuda;
  QTableWidget* sgDiccionario;

 public slots:
  void TraeDiccionario();
  void btnGuardarClick();
  void btnAyudaClick();

 private:
  TMainForm& main_;
  QVector<TDic> filas_;
};

}  // namespace tornix::db25
