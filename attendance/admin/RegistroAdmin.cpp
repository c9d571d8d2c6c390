#include "RegistroAdmin.h"

#include "attendance/admin/Accesos.h"
#include "attendance/admin/Configuracion.h"
#include "attendance/admin/ConsultasPersonalizadas.h"
#include "attendance/shell/Main.h"

namespace tornix::db25 {

void registraAdmin() {
  TMainForm::RegistraDialogo(
      QStringLiteral("mnuConfiguracion"), [](TMainForm& m) -> QDialog* { return new TfrmConfiguracion(m, &m); },
      TMainForm::ModoDialogo::ModalLiberado);
  TMainForm::RegistraModulo(QStringLiteral("tsConsultasPersonalizadas"),
                            [](TMainForm& m) -> QWidget* { return new TfrmConsultasPersonalizadas(m); });
  TMainForm::RegistraModulo(QStringLiteral("tsAccesos"), [](TMainForm& m) -> QWidget* { return new TfrmAccesos(m); });
}

}  // namespace tornix::db25
