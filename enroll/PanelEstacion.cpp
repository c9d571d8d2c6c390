/*
 * Shows which terminal a window works with and lets the user pick it. The labels are the only
 * store of the selection: the picker fills them through the caller's destination object, and
 * Estacion, IP and Checa read their text back. MuestraHechos later writes what the terminal itself
 * reports. A window should call Checa before it relies on the station or the IP.
 */
#include "PanelEstacion.h"

#include "shared/widgets/Mensajes.h"
#include "terminales/widgets/SeleccionarEstaciones.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tornix::enroll {

PanelEstacion::PanelEstacion(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlEstacion"));
  auto* g = new QGridLayout(this);
  g->setContentsMargins(0, 0, 0, 0);
  auto etiqueta = [this](const char* nombre) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nombre));
    l->setMinimumWidth(60);
    l->setFrameShape(QFrame::StyledPanel);
    return l;
  };
  btnSeleccionaEstaciones = new QPushButton(QStringLiteral("..."), this);
  btnSeleccionaEstaciones->setObjectName(QStringLiteral("btnSeleccionaEstaciones"));
  btnSeleccionaEstaciones->setFixedWidth(28);
  lblEstacion = etiqueta("lblEstacion");
  lblDescripcion = etiqueta("lblDescripcion");
  lblIP = etiqueta("lblIP");
  lblModelo = etiqueta("lblModelo");
  lblSerial = etiqueta("lblSerial");
  lblFirmWare = etiqueta("lblFirmWare");
  lblSDKVersion = etiqueta("lblSDKVersion");
  lblAlgoritmo = etiqueta("lblAlgoritmo");
  const std::pair<const char*, QLabel*> filas[] = {
      {"Estación:", lblEstacion}, {"Descripción:", lblDescripcion}, {"IP:", lblIP},
      {"Modelo:", lblModelo},     {"Serial:", lblSerial},           {"Firmware:", lblFirmWare},
      {"SDK:", lblSDKVersion},    {"Algoritmo:", lblAlgoritmo}};
  g->addWidget(new QLabel(QStringLiteral("Terminal"), this), 0, 0);
  g->addWidget(btnSeleccionaEstaciones, 0, 1, Qt::AlignLeft);
  for (int i = 0; i < int(std::size(filas)); ++i) {
    // Four label and value pairs go on each row below the button. Item 5, the firmware, lands on
    // row 1 + 5 / 4 = 2 with its caption in column 2 and its value in column 3.
    g->addWidget(new QLabel(QString::fromUtf8(filas[i].first), this), 1 + i / 4, (i % 4) * 2);
    g->addWidget(filas[i].second, 1 + i / 4, (i % 4) * 2 + 1);
    // Only the value columns stretch, so the captions keep their natural width.
    g->setColumnStretch((i % 4) * 2 + 1, 1);
  }
}

// Clearing the station label also makes Estacion return 0, so Checa refuses until another station
// is picked.
void PanelEstacion::Limpia() {
  for (QLabel* l : {lblEstacion, lblDescripcion, lblIP, lblModelo, lblSerial, lblFirmWare, lblSDKVersion, lblAlgoritmo})
    l->clear();
}

// The dialog is modal and lives on the stack, so `destino` only has to stay valid until this call
// returns. The button's corner is converted to global coordinates because a dialog is positioned
// on the screen.
void PanelEstacion::Selecciona(const QString& opcion, DestinoEstacion* destino) {
  TfrmSeleccionarEstaciones d(window());
  d.Opcion = opcion;
  d.ptr_Form = destino;
  d.move(btnSeleccionaEstaciones->mapToGlobal(btnSeleccionaEstaciones->rect().bottomLeft()));
  d.exec();
}

int PanelEstacion::Estacion() const { return lblEstacion->text().trimmed().toInt(); }
QString PanelEstacion::IP() const { return lblIP->text().trimmed(); }

// The station is tested first, so only one message appears when both are absent. Whatever
// non-empty text the IP label holds passes.
bool PanelEstacion::Checa(QWidget* ventana) const {
  if (Estacion() == 0) {
    mensajes::Informacion(ventana, QStringLiteral("Tornix Server"),
                          QStringLiteral("Seleccione una Estación con una IP válida"));
    return false;
  }
  if (IP().isEmpty()) {
    mensajes::Informacion(ventana, QStringLiteral("Tornix Server"),
                          QStringLiteral("Seleccione una terminal con una IP válida"));
    return false;
  }
  return true;
}

// Replaces the model and serial from the picker; station, description and IP stay as picked.
void PanelEstacion::MuestraHechos(const HechosTerminal& h) {
  lblModelo->setText(h.Modelo);
  lblSerial->setText(h.Serial);
  lblFirmWare->setText(h.ProductVersion);
  lblSDKVersion->setText(h.EngineVersion);
  lblAlgoritmo->setText(h.AlgoritmoTexto);
}

// The window owns the label, but the caller still has to put it in a layout and set its text.
QLabel* CreaPanelStatus(QWidget* ventana) {
  auto* l = new QLabel(ventana);
  l->setObjectName(QStringLiteral("pnlStatus"));
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setMinimumHeight(24);
  return l;
}

}  // namespace tornix::enroll
