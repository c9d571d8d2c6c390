#pragma once
#include "terminales/widgets/TerminalesLote.h"

namespace tornix {

// Reads, from every ticked terminal, its versions and its counts, capacities and
// free places into one grid row per terminal; nothing is stored.
class TfrmInformacion : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  explicit TfrmInformacion(QWidget* parent = nullptr);
  ~TfrmInformacion() override;

  static TfrmInformacion* Instancia;

  int LeeTerminal(PasoLote& p);
  // Model column of a column name (ignoring case); 0 when there is none.
  int TraeNumColumn(const QString& nombre) const;
  // A cell of a terminal row by column name, as shown.
  QString Celda(int fila, const QString& columna) const;

 public slots:
  void btnRefreshClick() { Ejecuta(); }

 protected:
  int ProcesaTerminal(PasoLote& p) override;
  void AlConcluir(bool huboSeleccion, int total) override;
  void resizeEvent(QResizeEvent* e) override;  // FormResize
};

}  // namespace tornix
