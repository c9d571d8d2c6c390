/*
 * Wires the administration windows into the rest of the program through registries of factories
 * and callbacks, so nothing is built until the user opens it. registraAdmin hands the main window
 * its factories and first fills the lookup family: each picker is described by a DefSeleccion
 * whose modes say what happens in the calling screen with the chosen row. Each picker's class name
 * also goes into the selector registry, which lets a window open it by name alone.
 * PerfilEstacionesAdmin supplies the shared station window with its connection, its background
 * writes, its messages and its picker.
 */
#include "RegistroAdmin.h"

#include "Accesos.h"
#include "Configuracion.h"
#include "ConsultasPersonalizadas.h"
#include "shared/widgets/OrdenarEx.h"
#include "Selectores.h"
#include "Usuarios.h"
#include "attendance/catalogues/widgets/Seleccionar.h"
#include "attendance/context/Avisos.h"
#include "attendance/context/LoginAparte.h"
#include "attendance/shell/Main.h"
#include "terminales/EstacionesDB.h"
#include "terminales/widgets/Estaciones.h"
#include "shared/widgets/SelectSkins.h"

namespace tornix::db25 {

namespace {

// The picker is registered below under the same text written out as a literal, in its definition
// and in the list of class names, so a change here alone would leave the station window without
// its picker.
const QString kSelectorEstaciones = QStringLiteral("TfrmSeleccionarEstaciones");
const QString kModoEstaciones = QStringLiteral("Estaciones");

// DefBase has no argument for the caption beside the search box, so it is added here. The texts
// are UTF-8 because some carry accents, such as "Descripción".
DefSeleccion miembro(const char* clase, const char* caption, const char* etiqueta, const char* edicion,
                     const char* vista, const char* sql, const char* parametro, const char* orden, const char* resumen,
                     const char* impresion, const char* exporta, const char* ayuda) {
  DefSeleccion d = DefBase(clase, caption, edicion, vista, sql, parametro, orden, resumen, impresion, exporta, ayuda);
  d.etiquetaBusqueda = QString::fromUtf8(etiqueta);
  return d;
}

void registraSelecciones() {
  {
    // The empty search label, edit name and parameter go with a query that has no Where: the whole
    // table is listed.
    DefSeleccion d = miembro("TfrmSeleccionarEstados", "Seleccionar Estados", "", "", "cxViewEstados",
                             "Select ClaveEstado, Estado, EstadoAbreviado From Estados ", "", "Estado", "ClaveEstado",
                             "Estados", "Catálogo de Estados", "Estados");
    AccionModo a{AccionModo::Formato, QStringLiteral("lblEstado"),
                 QStringLiteral("ClaveEstado,Estado,EstadoAbreviado")};
    // The placeholders follow the order of the columns named above, so a row 19, Nuevo León, NL
    // reads "(19) Nuevo León (NL)". Reordering one list means reordering the other.
    a.formato = QStringLiteral("(%1) %2 (%3)");
    d.modos = {{QStringLiteral("Configuracion"), {a}}, {QStringLiteral("ModificarEmpleado"), {a}}};
    RegistraSeleccion(d);
  }
  {
    // A user without surnames is listed too.
    DefSeleccion d = miembro("TfrmSeleccionarUsuarios", "Seleccionar Usuarios", "Nombre", "edNombre", "cxViewUsuarios",
                             "Select Login,Case When Nivel=0 then 'Normal' else 'Administrador' end as Nivel, "
                             "Nombre,ApellidoPaterno,ApellidoMaterno,FechaAlta,FechaUltimoAcceso From Usuarios "
                             "Where Upper(Coalesce(Nombre, '') || ' ' || Coalesce(ApellidoPaterno, '') || ' ' || "
                             "Coalesce(ApellidoMaterno, '')) Like :Nombre ",
                             "Nombre", "Login", "Login", "Catálogo de Usuarios", "Catálogo de Usuarios", "Usuarios");
    // TraeUsuario takes its login as a QString, hence ComoTexto; the query must keep selecting the
    // Login column that is passed on.
    AccionModo a{AccionModo::Llama, QStringLiteral("TraeUsuario"), QStringLiteral("Login")};
    a.extra = AccionModo::ComoTexto;
    d.modos = {{QStringLiteral("Usuarios"), {a}}, {QStringLiteral("Accesos"), {a}}};
    RegistraSeleccion(d);
  }
  {
    DefSeleccion d = miembro("TfrmSeleccionarConsultas", "Seleccionar Consultas", "Descripción",
                             "edDescripcionConsulta", "cxViewConsultas",
                             "Select ClaveConsulta, DescripcionConsulta, Fecha, UserName From Consultas "
                             "Where Upper(DescripcionConsulta) Like :DescripcionConsulta ",
                             "DescripcionConsulta", "DescripcionConsulta", "ClaveConsulta", "Catálogo de Consultas",
                             "Catálogo de Consultas", "Consultas Personalizadas");
    d.modos = {{QStringLiteral("ConsultasPersonalizadas"),
                {{AccionModo::Llama, QStringLiteral("TraeConsulta"), QStringLiteral("ClaveConsulta")}}}};
    RegistraSeleccion(d);
  }
  {
    // "Descripción" shows; its text takes no part in the list (Enter lists again).
    DefSeleccion d = DefBase("TfrmSeleccionarEstaciones", "Seleccionar Estaciones", "edDescripcionDepartamento",
                             "cxViewEstaciones", "", "", "Estacion", "Estacion", "Catálogo de Terminales",
                             "Catálogo de Terminales", "Catálogo de Terminales");
    // The statement comes from the station module instead of being written here, so it replaces
    // the empty one given to DefBase. It must go on returning Estacion, which the mode below
    // passes to TraeEstacion.
    d.sql = estacionesdb::ConsultaLista();
    d.busquedaSinParametro = true;
    d.modos = {{kModoEstaciones, {{AccionModo::Llama, QStringLiteral("TraeEstacion"), QStringLiteral("Estacion")}}}};
    RegistraSeleccion(d);
  }
  for (const char* clase :
       {"TfrmSeleccionarEstados", "TfrmSeleccionarUsuarios", "TfrmSeleccionarConsultas", "TfrmSeleccionarEstaciones"}) {
    const QString c = QString::fromLatin1(clase);
    // The class name is captured by value because the opener outlives this loop. The main window
    // is looked up when the picker opens, and without one the call does nothing.
    RegistraSelector(c, [c](QWidget* pantalla, QAbstractButton* boton, const QString& modo) {
      if (TMainForm* m = TMainForm::MainForm()) TfrmSeleccionar::Abre(*m, c, modo, pantalla, boton);
    });
  }
}

}  // namespace

// The connection callback keeps a reference to the main window, so the profile must not be used
// after that window is gone.
PerfilEstaciones PerfilEstacionesAdmin(TMainForm& m) {
  PerfilEstaciones p;
  p.administracion = true;
  p.conexion = [&m] { return m.ctx().db(); };
  // The login is taken once, when the profile is built, and travels by value with the callback; a
  // unit therefore never touches the main window's context. The unit receives the connection and
  // the audit function of the context opened for it, and both are valid only during that call.
  p.enTrabajador = [login = LoginAparte::De(m.ctx())](const PerfilEstaciones::Unidad& unidad) -> Resultado<> {
    const Resultado<bool> r = login.Con([&unidad](Contexto& c) {
      unidad(c.db(), [&c](const QString& referencia) { return c.RegistraBitacora(referencia); });
      return true;
    });
    if (!r) return Error{TextoSinConexion(r.error()), r.codigo()};
    return {};
  };
  // Only a question can return false; the other three kinds just show their text and return true.
  p.aviso = [](mensajes::Tipo tipo, const QString& texto) {
    switch (tipo) {
      case mensajes::Tipo::Informacion: avisos::Informacion(texto); break;
      case mensajes::Tipo::Advertencia: avisos::Advertencia(texto); break;
      case mensajes::Tipo::Error: avisos::Error(texto); break;
      case mensajes::Tipo::Pregunta: return avisos::Pregunta(texto);
    }
    return true;
  };
  p.selecciona = [](QWidget* ventana, QAbstractButton* boton) {
    Selecciona(kSelectorEstaciones, ventana, boton, kModoEstaciones);
  };
  // Evaluated once, here: a picker registered after the profile is built would not be noticed.
  // registraAdmin registers the pickers at start, while the profile is built only when the station
  // window opens.
  p.haySelector = HaySelector(kSelectorEstaciones);
  return p;
}

void registraAdmin() {
  TMainForm::RegistraDialogo(
      QStringLiteral("mnuConfiguracion"), [](TMainForm& m) -> QDialog* { return new TfrmConfiguracion(m, &m); },
      TMainForm::ModoDialogo::ModalLiberado);
  TMainForm::RegistraModulo(QStringLiteral("tsConsultasPersonalizadas"),
                            [](TMainForm& m) -> QWidget* { return new TfrmConsultasPersonalizadas(m); });
  TMainForm::RegistraModulo(QStringLiteral("tsAccesos"), [](TMainForm& m) -> QWidget* { return new TfrmAccesos(m); });
  TMainForm::RegistraModulo(QStringLiteral("tsUsuarios"), [](TMainForm& m) -> QWidget* { return new TfrmUsuarios(m); });
  registraSelecciones();
  TfrmSeleccionar::RegistraOrdenar(&TfrmOrdenarEx::EjecutaTexto);
  // The sort order chosen in the family is kept in the main window's context; without a main
  // window it is dropped.
  PonAvisoOrden([](const QString& orden) {
    if (TMainForm* m = TMainForm::MainForm()) m->ctx().OrdenarPor = orden;
  });

  TMainForm::RegistraDialogo(
      QStringLiteral("btnTerminales"),
      [](TMainForm& m) -> QDialog* { return new TfrmEstaciones(PerfilEstacionesAdmin(m), &m); },
      TMainForm::ModoDialogo::ModalLiberado);
  TMainForm::RegistraDialogo(
      QStringLiteral("mnuSkins"),
      [](TMainForm& m) -> QDialog* {
        auto* d = new TfrmSelectSkins(&m.sSkinManager(), QStringLiteral("Tornix"), &m);
        d->SinValorAplica = false;
        return d;
      },
      TMainForm::ModoDialogo::Modal);
}

}  // namespace tornix::db25
