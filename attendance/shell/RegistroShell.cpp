/*
 * Hands TMainForm factories under fixed names, to be run when an option is opened. The calendar
 * ignores the window it is given; the about box copies in the company name current at its
 * creation.
 */
#include "RegistroShell.h"

#include "AcercaDe.h"
#include "Calendario.h"
#include "Diccionario.h"
#include "Main.h"

namespace tornix::db25 {

void registraShell() {
  TMainForm::RegistraModulo(QStringLiteral("tsDiccionario"),
                            [](TMainForm& main) -> QWidget* { return new TfrmDiccionario(main); });
  TMainForm::RegistraModulo(QStringLiteral("tsCalendario"), [](TMainForm&) -> QWidget* { return new TfrmCalendario; });
  TMainForm::RegistraDialogo(
      QStringLiteral("HelpAbout"),
      [](TMainForm& main) -> QDialog* { return new TfrmAcercaDe(main.ctx().gEmpresa.RazonSocial, &main); },
      TMainForm::ModoDialogo::NoModal);
}

}  // namespace tornix::db25
