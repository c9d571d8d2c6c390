#pragma once
// The enrollment frame: every terminal user in a grid and, for the focused
// person, the data, fingers, face, access profiles and photos; the connection to
// one terminal with its enrollment and card events, and the person's data,
// templates and face moved between the database and that terminal.
//
// Each concern is a part of its own, the frame keeping the layout, the wiring
// of the controls and what the parts share (the connection, the worker and the
// status line):
//   EnrollPersona    the grid of people (PersonaEnroll value rows through
//                    ModeloLista), "Datos" and the access profiles;
//   EnrollBiometria  finger marks, face and photos;
//   EnrollTerminal   the station, the link and the person on the terminal
//                    (EnlaceEnroll, PersonaTerminal, on the frame's worker).
//
// The pickers of time zones, groups and departments and the access propagation
// dialogs belong to other areas: they are registered with RegistraSelector and
// call back TraeZH, TraeGrupo and TraeDepartamento. A button without a
// registration is disabled.

#include "EnrollBiometria.h"
#include "EnrollPersona.h"
#include "EnrollTerminal.h"
#include "UsuariosDB.h"
#include "shared/Conexion.h"
#include "shared/Tools.h"
#include "terminales/TrabajoTerminales.h"

#include <QLabel>
#include <QMetaObject>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QDialog;
class QTabWidget;

namespace tornix::enroll {

// Texts the frame's parts share.
namespace textos_enroll {
inline const QString kEnroll = QStringLiteral("Enroll");
inline const QString kTornixEnroll = QStringLiteral("TornixEnroll");
inline const QString kTornixServer = QStringLiteral("Tornix Server");
inline const QString kTornix = QStringLiteral("Tornix");
// A label's whole number; 0 when empty or not a number.
int Entero(const QString& texto);
}  // namespace textos_enroll

class TfraEnroll : public QWidget, public EnrollPersona, public EnrollBiometria, public EnrollTerminal {
  Q_OBJECT
 public:
  using Selector = SelectorEnroll;
  // A picker (mode "Enroll", target this frame) or propagation dialog, placed
  // below `boton`; the frame shows it modally and frees it.
  using FabricaSelector = std::function<QDialog*(TfraEnroll* frame, QWidget* boton)>;
  static void RegistraSelector(Selector s, FabricaSelector fabrica);
  static bool HaySelector(Selector s);
  // The registered dialog of `s`; null without a registration.
  QDialog* CreaSelector(Selector s, QWidget* boton);

  explicit TfraEnroll(QWidget* parent = nullptr);
  ~TfraEnroll() override;

  // A terminal operation (connecting included) is in progress on the worker,
  // or a database write or a read of the grid is on its way there.
  bool Corriendo() const;

  QLabel* pnlMensaje = nullptr;  // the status line, lent by the main window
  QTabWidget* pcPersona;

  bool ConnectDB();

  // On the worker: `f(UsuariosDB&)` on a connection of its own named `nombre`;
  // nullopt, and why in `falla`, when it does not open.
  template <class F>
  static auto EnConexion(const QString& nombre, F& f, QString& falla)
      -> std::optional<std::decay_t<std::invoke_result_t<F&, UsuariosDB&>>>;

 signals:
  // Every text the frame writes on its status line.
  void Mensaje(const QString& texto);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  friend class EnrollPersona;
  friend class EnrollBiometria;
  friend class EnrollTerminal;

  // A write the database refused: logged, and told on the status line in place of an earlier outcome.
  void FallaDB(const QString& que, const QString& error);
  void Status(const QString& texto);
  void CreaControles();
  // The controls' signals to the parts' handlers.
  void Conecta();
  void BotonesConexion(bool conectado);
  void BloqueaSeleccion(bool bloquear);
  void Ocupado(bool ocupado);
  // A database write of the frame on the worker, after what is already queued
  // there, on a connection of its own: `escribe(UsuariosDB&)`, then
  // `alTerminar` with its value on the window. Never refused; the terminal's
  // buttons and "Guardar" wait for it. A connection that does not open is told
  // as `que` failing, and `alTerminar` is not called.
  template <class F, class G>
  void EscribeDB(const QString& que, F escribe, G alTerminar);
  // A read of the frame on the worker, after what is already queued there, on
  // a connection of its own: `lee(UsuariosDB&)`, a Resultado, then `alTerminar`
  // with it on the window (a connection that does not open as its error). The
  // buttons do not wait for it.
  template <class F, class G>
  void LeeDB(F lee, G alTerminar);
  UsuariosDB db() const { return UsuariosDB(conexion_.db()); }

  Conexion conexion_;
  bool conectadoDB_ = false;
  bool mostrado_ = false;
  int escrituras_ = 0;  // database writes sent to the worker, their outcome not shown yet
  std::unique_ptr<TrabajoTerminales> trabajo_;
};

template <class F>
auto TfraEnroll::EnConexion(const QString& nombre, F& f, QString& falla)
    -> std::optional<std::decay_t<std::invoke_result_t<F&, UsuariosDB&>>> {
  Conexion c(nombre);
  const ResultadoConexion abierta = tornix::ConnectDB(c, textos_enroll::kEnroll);
  if (!abierta.ok()) {
    falla = kMsgConexionDB + QStringLiteral(": ") +
            (abierta.falla == ResultadoConexion::Conexion     ? abierta.error
             : abierta.falla == ResultadoConexion::SinArchivo ? kMsgSinIni
                                                              : kMsgConfigDB);
    return std::nullopt;
  }
  UsuariosDB db(c.db());
  return f(db);
}

template <class F, class G>
void TfraEnroll::EscribeDB(const QString& que, F escribe, G alTerminar) {
  ++escrituras_;
  Ocupado(true);
  // The frame outlives its worker: the destructor ends the worker first.
  trabajo_->Envia([this, que, escribe = std::move(escribe), alTerminar = std::move(alTerminar)]() mutable {
    QString falla;
    auto hecho = EnConexion(QStringLiteral("EnrollEscritura"), escribe, falla);
    QMetaObject::invokeMethod(
        this,
        [this, que, hecho = std::move(hecho), falla, alTerminar = std::move(alTerminar)]() mutable {
          --escrituras_;
          if (!trabajo_->Corriendo()) Ocupado(false);
          if (hecho)
            alTerminar(std::move(*hecho));
          else
            FallaDB(que, falla);
        },
        Qt::QueuedConnection);
  });
}

template <class F, class G>
void TfraEnroll::LeeDB(F lee, G alTerminar) {
  trabajo_->Envia([this, lee = std::move(lee), alTerminar = std::move(alTerminar)]() mutable {
    QString falla;
    auto leido = EnConexion(QStringLiteral("EnrollLectura"), lee, falla);
    if (!leido) leido.emplace(Error{falla});
    QMetaObject::invokeMethod(
        this, [leido = std::move(*leido), alTerminar = std::move(alTerminar)]() mutable { alTerminar(leido); },
        Qt::QueuedConnection);
  });
}

}  // namespace tornix::enroll
