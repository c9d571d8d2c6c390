#include "RegistroShell.h"

#include "Diccionario.h"
#include "Main.h"

namespace tornix::db25 {

void registraShell() {
  TMainForm::RegistraModulo(QStringLiteral("tsDiccionario"),
                            [](TMainForm& main) -> QWidget* { return new TfrmDiccionario(main); });
}

}  // namespace tornix::db25
