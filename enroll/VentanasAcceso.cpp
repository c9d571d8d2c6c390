/*
 * Connects the access windows to the main window and the enrollment frame by registering factories
 * for them. Each helper template wraps a window class in a lambda, so no dialog or picker is built
 * until its factory is called. registraAccesoEnroll then pairs the classes with tab names, menu
 * names and selector values. The two propagation dialogs are registered by both routes, and only
 * the selector route hands them an ID.
 */
#include "VentanasAcceso.h"

#include "Departamentos.h"
#include "Enroll.h"
#include "EscribirGrupos.h"
#include "EscribirZonasHorarias.h"
#include "Grupos.h"
#include "LeerGrupos.h"
#include "LeerZonasHorarias.h"
#include "MainEnroll.h"
#include "Mensajes.h"
#include "PropagarAccesoGrupo.h"
#include "PropagarAccesoPersonal.h"
#include "SeleccionarCatalogo.h"
#include "ZonasHorarias.h"

namespace tornix::enroll {

namespace {

template <class Dialogo>
void registraDialogo(const char* menu) {
  TfrmMainEnroll::RegistraDialogo(QString::fromLatin1(menu), [](QWidget* owner) -> QDialog* {
    auto* d = new Dialogo(owner);
    // Settled at compile time for each dialog type: one without a callable InitDatos() still
    // compiles and skips the call.
    if constexpr (requires { d->InitDatos(); }) d->InitDatos();
    return d;
  });
}

template <class Picker>
void registraSelector(TfraEnroll::Selector s) {
  TfraEnroll::RegistraSelector(s, [](TfraEnroll* f, QWidget* boton) -> QDialog* {
    auto* d = new Picker(f);
    // Places the picker just below the button, one pixel in from its left edge; with a null button
    // it keeps its default position.
    if (boton) d->move(boton->mapToGlobal(QPoint(1, boton->height())));
    d->Opcion = QStringLiteral("Enroll");
    d->ptr_Frame = f;
    return d;
  });
}

template <class Dialogo>
void registraPropagacion(TfraEnroll::Selector s) {
  TfraEnroll::RegistraSelector(s, [](TfraEnroll* f, QWidget*) -> QDialog* {
    auto* d = new Dialogo(f);
    // ID goes in before InitDatos, which then already sees the frame's current user.
    d->ID = f->IDActual();
    d->InitDatos();
    return d;
  });
}

}  // namespace

void registraAccesoEnroll() {
  RegistraFrameEnroll<TfraDepartamentos>(QStringLiteral("tsDepartamentos"));
  RegistraFrameEnroll<TfraZonasHorarias>(QStringLiteral("tsZH"));
  RegistraFrameEnroll<TfraGrupos>(QStringLiteral("tsGrupos"));
  RegistraFrameEnroll<TfraMensajes>(QStringLiteral("tsMensajes"));
  registraDialogo<TfrmEscribirZonasHorarias>("mnuPropagarZonasHorarias");
  registraDialogo<TfrmLeerZonasHorarias>("mnuLeerZonasHorarias");
  registraDialogo<TfrmEscribirGrupos>("mnuPropagarGrupos");
  registraDialogo<TfrmLeerGrupos>("mnuLeerGrupos");
  registraDialogo<TfrmPropagarAccesoPersonal>("mnuPropagarAccesoPersonal");
  registraDialogo<TfrmPropagarAccesoGrupo>("mnuPropagarAccesoGrupo");
  registraSelector<TfrmSeleccionarZonasHorarias>(TfraEnroll::Selector::ZonaHoraria);
  registraSelector<TfrmSeleccionarGrupos>(TfraEnroll::Selector::Grupo);
  registraSelector<TfrmSeleccionarDepartamentos>(TfraEnroll::Selector::Departamento);
  registraPropagacion<TfrmPropagarAccesoPersonal>(TfraEnroll::Selector::PropagarPersonal);
  registraPropagacion<TfrmPropagarAccesoGrupo>(TfraEnroll::Selector::PropagarGrupo);
}

}  // namespace tornix::enroll
