/*
 * Registers five payroll frames with the main form under their tab names, each with a factory that
 * builds the frame when called.
 */
#include "FramesNomina.h"

#include "ImportarNerva.h"
#include "NOI35.h"
#include "NOI5.h"
#include "NomiPAQ.h"
#include "attendance/shell/Main.h"

namespace tornix::nomina {

using db25::TMainForm;

namespace {
template <class F>
void modulo(const char* tab, TMainForm::AlMostrar alMostrar = {}) {
  TMainForm::RegistraModulo(
      QString::fromLatin1(tab), [](TMainForm& m) -> QWidget* { return new F(m); }, std::move(alMostrar));
}
}  // namespace

void registraNomina() {
  modulo<TfrmNOI5>("tsNOI5");
  modulo<TfrmNOI35>("tsNOI35", [](QWidget* frame, const db25::OpcionModulo& opcion) {
    // A widget of another class casts to null and is left alone; mnuNOI4 is the one option that
    // passes true.
    if (auto* f = qobject_cast<TfrmNOI35*>(frame)) f->MuestraImportaciones(opcion.menu == QLatin1String("mnuNOI4"));
  });
  modulo<TfrmNomiPAQ>("tsNomiPAQ");
  modulo<TfrmContPAQiNominas>("tsContPAQiNominas");
  modulo<TfrmImportarNerva>("tsImportarNerva");
}

}  // namespace tornix::nomina
