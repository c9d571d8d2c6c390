#pragma once
#include "shared/widgets/FrameConsulta.h"

class QDateEdit;

namespace tornix {

// The read-only query frames of the server: the shared list with the frame's
// own connection, under the server's captions and log context.
class TfraConsultaServidor : public TfraConsultaConexion {
  Q_OBJECT
 protected:
  // `conexion`: prefix of the connection's name; `contextoConexion`: log
  // context of a refused connection, when not "TornixServer".
  TfraConsultaServidor(QWidget* owner, const QString& conexion, const QString& grid, const QString& tituloExporta,
                       const QString& contextoConexion = {});
  // "Del" `inicio` "al" `fin` at the bar's start, both today.
  void PonRangoFechas(QDateEdit*& inicio, QDateEdit*& fin);
};

}  // namespace tornix
