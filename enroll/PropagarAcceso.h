#pragma once
// The access profile of the ticked users written to the ticked terminals: the
// users' grid with the zones that apply to the focused user below it.

#include "LoteAcceso.h"
#include "UsuariosDB.h"

namespace tornix::enroll {

class TfrmPropagarAcceso : public TfrmLoteAcceso {
  Q_OBJECT
 public:
  int ID = 0;  // one user, 0 all

  // Zone rows that apply to a user (detail of the user grid).
  QVector<FilaCatalogo> ZonasDe(int id) const;
  GridKit* gcZonasHorarias;

  struct Def {
    PerfilAcceso perfil;
    QStringList titulosUsuario;  // titles of the profile's user columns after the department
    QStringList titulosDetalle;  // titles of the zone detail, user ID first
  };

 protected:
  TfrmPropagarAcceso(QWidget* parent, const QString& caption, const Def& d);
  LecturaEntradas LeeEntradas() const override;
  void AlCargarEntradas(const ListaEntradas& l) override;
  QString Sitio(int estacion, const QString& ip) const { return QStringLiteral("|%1|%2").arg(estacion).arg(ip); }
  void Progreso(PasoLote& p, int id, int r, int n);

 private:
  void muestraDetalle();
  Def d_;
  QVector<FilaCatalogo> detalle_;
  ModeloLista<FilaCatalogo>* zonas_;
};

}  // namespace tornix::enroll
