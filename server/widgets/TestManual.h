#pragma once
#include "terminales/widgets/TerminalesLote.h"

class QButtonGroup;
class QGroupBox;

namespace tornix {

// Tests whether the ticked terminals answer: by ping, or by connecting and
// asking the terminal for a status value. Writes nothing; logs only errors.
class TfrmTestManual : public TfrmTerminalesLote {
  Q_OBJECT
 public:
  explicit TfrmTestManual(QWidget* parent = nullptr);
  ~TfrmTestManual() override;

  static TfrmTestManual* Instancia;

  // Reply time in milliseconds (0 or more), -1 no reply in three attempts,
  // -2 station number too large, -3 no ICMP could be sent.
  int PingTerminal(const QString& ip, int estacion);
  int ChecaTerminal(PasoLote& p);
  // "Status" text of a ping result.
  static QString TextoPing(int resultado);

  QGroupBox* rgTipoTest = nullptr;
  QButtonGroup* tiposTest = nullptr;  // index 0 "Basado en Ping", 1 "Con conexión a la terminal"

 public slots:
  void btnActualizarTerminalesClick() { Ejecuta(); }

 protected:
  int ProcesaTerminal(PasoLote& p) override;
  QString TextoStatus(int codigo, int leidos, int nuevos) const override;
  void AlIniciar() override;
  void AlConcluir(bool huboSeleccion, int total) override;

 private:
  bool porPing_ = true;  // the kind of test of the current run
};

}  // namespace tornix
