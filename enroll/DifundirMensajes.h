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

  int ClaveSMS = 0;
  QString Mensaje;
  QDateTime FechaINI, FechaFIN;
  int Minutos = 0;

  QLabel *lblClaveSMS, *lblMensaje, *lblPeriodo;
  QCheckBox* cbPublico;

 protected:
  bool CargaEntradas(QStringList& titulos, QVector<FilaCatalogo>& filas) override;
  bool AntesDeEntradas(CZKEM& zk, const HechosTerminal& h, int estacion, const QString& ip) override;
  bool RecorreEntradas() const override;
  bool EscribeEntrada(CZKEM& zk, const HechosTerminal& h, int estacion, const QString& ip, int r, int n) override;
  QString TextoStatus(int codigo, int leidos, int nuevos) const override;
  void AlConcluir(bool huboSeleccion, int total) override;
};

}  // namespace tornix::enroll
