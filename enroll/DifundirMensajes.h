#pragma once
// "Difundir Mensajes": one short message to the ticked terminals, public or
// linked to each ticked user.

#include "LoteAcceso.h"

#include <QDateTime>

namespace tornix::enroll {

class TfrmDifundirMensajes : public TfrmLoteAcceso {
  Q_OBJECT
 public:
  explicit TfrmDifundirMensajes(QWidget* parent = nullptr);
  ~TfrmDifundirMensajes() override;

  int ClaveSMS = 0;
  QString Mensaje;
  QDateTime FechaINI, FechaFIN;
  int Minutos = 0;

  QLabel *lblClaveSMS, *lblMensaje, *lblPeriodo;
  QCheckBox* cbPublico;

 protected:
  LecturaEntradas LeeEntradas() const override;
  bool AntesDeEntradas(PasoLote& p, CZKEM& zk, const HechosTerminal& h) override;
  void AlIniciar() override;
  bool RecorreEntradas() const override;
  bool EscribeEntrada(PasoLote& p, CZKEM& zk, const HechosTerminal& h, const FilaCatalogo& f, int r, int n) override;
  QString TextoStatus(int codigo, int leidos, int nuevos) const override;
  void AlConcluir(bool huboSeleccion, int total) override;

 private:
  bool publico_ = false;  // "Público" when the run started
};

}  // namespace tornix::enroll
