#pragma once
#include <QString>

#include <functional>

class QAbstractButton;
class QWidget;

namespace tornix::db25 {

// The lookup dialogs the administration windows open (state, user and query
// pickers) by class name: each opens modally below its button for a screen in
// a mode and writes the choice into that screen.
using AbreSelector = std::function<void(QWidget* pantalla, QAbstractButton* boton, const QString& modo)>;
void RegistraSelector(const QString& clase, AbreSelector f);
bool HaySelector(const QString& clase);
// Opens a registered picker; false when none is registered under the name.
bool Selecciona(const QString& clase, QWidget* pantalla, QAbstractButton* boton, const QString& modo);

}  // namespace tornix::db25
