/*
 * Edits short messages with a validity period and starts their broadcast to terminals. The
 * catalogue base class supplies the editor, the buttons and the record handling; this class adds
 * the two date and time pairs and answers the base's hooks for a new record, a loaded row, the
 * values and the validation. Both the validation hook and the broadcast button go through the same
 * period check.
 */
#include "Mensajes.h"

#include "DifundirMensajes.h"
#include "shared/widgets/Mensajes.h"
#include "shared/Tools.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

namespace tornix::enroll {

namespace {
const QString kTitulo = QStringLiteral("Tornix Server");

// The wording and object names that adapt the general catalogue to messages, including the 80
// character limit for the text.
TfraCatalogoEnroll::Textos textos() {
  TfraCatalogoEnroll::Textos t;
  t.contextoAbrir = QStringLiteral("Error al abrir la tabla de TSSMS");
  t.clave = QStringLiteral("ClaveSMS");
  t.descripcion = QStringLiteral("edMensaje");
  t.etiquetaDescripcion = QStringLiteral("Mensaje");
  t.largoDescripcion = 80;
  t.grid = QStringLiteral("gcSMS");
  t.pideNuevo = QStringLiteral("Para registrar un nuevo Mensaje oprima el botón Nuevo");
  t.faltaDescripcion = QStringLiteral("Falta el Mensaje");
  t.errModificar = QStringLiteral("Error al modificar el mensaje, consulte la bitácora");
  t.errAnadir = QStringLiteral("Error al añadir el mensaje, consulte la bitácora");
  t.pideClaveSuprimir = QStringLiteral("Seleccione el mensaje que desea suprimir");
  t.noExiste = QStringLiteral("El mensaje ya ha sido suprimido o no existe");
  t.suprimido = QStringLiteral("¡Se suprimió el mensaje de la DB!");
  t.errSuprimir = QStringLiteral("Error al suprimir el mensaje, consulte la bitácora");
  t.tituloExporta = QStringLiteral("Tornix Mensajes (SMS)");
  return t;
}

// Drops the seconds, which the editors do not show but may still hold: 10:30:45 becomes 10:30:00.
// Comparisons then agree with what the user sees.
QDateTime minuto(const QDate& d, const QTime& t) { return QDateTime(d, QTime(t.hour(), t.minute())); }
}  // namespace

TfraMensajes::TfraMensajes(QWidget* owner) : TfraCatalogoEnroll(owner, DefMensajes(), textos()) {
  // Takes the field pointers by reference because it creates the widgets and stores them in the
  // members. AlNuevo, Inicio and Fin cannot be used until both pairs are made.
  auto par = [this](QDateEdit*& fecha, QTimeEdit*& hora, const char* nf, const char* nh, const QString& titulo) {
    fecha = new QDateEdit;
    fecha->setObjectName(QLatin1String(nf));
    fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    fecha->setCalendarPopup(true);
    hora = new QTimeEdit;
    hora->setObjectName(QLatin1String(nh));
    hora->setDisplayFormat(QStringLiteral("HH:mm"));
    auto* fila = new QHBoxLayout;
    fila->addWidget(fecha);
    fila->addWidget(hora);
    editor->addRow(titulo, fila);
  };
  par(dtFechaINI, dtHoraINI, "dtFechaINI", "dtHoraINI", QStringLiteral("Desde"));
  par(dtFechaFIN, dtHoraFIN, "dtFechaFIN", "dtHoraFIN", QStringLiteral("Hasta"));
  btnDifundir = new QPushButton(QStringLiteral("Difundir"));
  btnDifundir->setObjectName(QStringLiteral("btnDifundir"));
  botones->insertWidget(3, btnDifundir);
  connect(btnDifundir, &QPushButton::clicked, this, &TfraMensajes::btnDifundirClick);
  // Called here because the base constructor cannot reach this class's override, and because the
  // date editors did not exist then.
  AlNuevo();
  if (ConnectDB()) OpenData();
}

QDateTime TfraMensajes::Inicio() const { return minuto(dtFechaINI->date(), dtHoraINI->time()); }
QDateTime TfraMensajes::Fin() const { return minuto(dtFechaFIN->date(), dtHoraFIN->time()); }

void TfraMensajes::ponPeriodo(const QDateTime& inicio, const QDateTime& fin) {
  dtFechaINI->setDate(inicio.date());
  dtHoraINI->setTime(inicio.time());
  dtFechaFIN->setDate(fin.date());
  dtHoraFIN->setTime(fin.time());
}

// One reading of the clock serves both ends, so a new message starts with an empty period. It
// fails periodoValido until the user moves the end forward.
void TfraMensajes::AlNuevo() {
  const QDateTime ahora = QDateTime::currentDateTime();
  ponPeriodo(ahora, ahora);
}

// Columns 2 and 3 of the row are the start and the end; a change in the column order of
// DefMensajes has to be followed here.
void TfraMensajes::CargaFila(const FilaCatalogo& f) { ponPeriodo(f.value(2).toDateTime(), f.value(3).toDateTime()); }

// The order is text, start, end, and must match the message table's definition.
QVariantList TfraMensajes::Valores() const { return {edDescripcion->text(), Inicio(), Fin()}; }

bool TfraMensajes::periodoValido() {
  // The comparison is strict: 10:30 to 10:30 is refused, 10:30 to 10:31 passes. The shortest
  // accepted period is thus one minute.
  if (Fin() > Inicio()) return true;
  mensajes::Informacion(this, kTitulo,
                        QStringLiteral("La fecha final no puede ser igual o menor que la fecha inicial"));
  return false;
}

bool TfraMensajes::Valida() { return periodoValido(); }

void TfraMensajes::btnDifundirClick() {
  // An empty or non-numeric key label gives 0, which is taken as a message not yet registered.
  const int clave = lblClave->text().trimmed().toInt();
  if (clave == 0) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("Para difundir, registre primero el mensaje"));
    return;
  }
  if (edDescripcion->text().trimmed().isEmpty()) {
    mensajes::Informacion(this, kTitulo, QStringLiteral("Falta el Mensaje"));
    return;
  }
  if (!periodoValido()) return;
  TfrmDifundirMensajes d(this);
  d.ClaveSMS = clave;
  // The text and the period are taken from the editor as it stands at the click, not read again
  // from the table.
  d.Mensaje = edDescripcion->text();
  d.FechaINI = Inicio();
  d.FechaFIN = Fin();
  // Both ends are whole minutes, so the division loses nothing: 08:00 to 09:30 is 5400 seconds, or
  // 90 minutes.
  d.Minutos = int(Inicio().secsTo(Fin()) / 60);
  const QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
  d.lblClaveSMS->setText(QString::number(clave));
  d.lblMensaje->setText(d.Mensaje);
  d.lblPeriodo->setText(QStringLiteral("Del ") + d.FechaINI.toString(formato) + QStringLiteral(" al ") +
                        d.FechaFIN.toString(formato));
  // The dialog's fields and labels are all filled before InitDatos and the modal run.
  d.InitDatos();
  d.exec();
}

}  // namespace tornix::enroll
