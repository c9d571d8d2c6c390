/*
 * Builds the finger, face and photo pages and keeps the current person's templates and JPEG bytes
 * behind them. Fingerprints are read directly on the window's connection, while photos, the full
 * face template and the writes go through the frame's worker. Since those answers come later, the
 * person or the pedidoFoto_ and cambiosFoto_ counters are compared before an answer changes what
 * is shown. Photos are decoded separately by one fotoAparte_ per slot, and MuestraFoto and
 * PonFotoActiva then pass them to the views.
 */
#include "EnrollBiometria.h"

#include "Enroll.h"
#include "Foto.h"
#include "shared/widgets/Mensajes.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tornix::enroll {

using namespace textos_enroll;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A photo that could not be shown: the message follows "Error" directly.
void BitacoraFoto(int id, const QString& mensaje) {
  EscribeBitacora(LineaBitacora(kEnroll, QStringLiteral("Formato de foto no soportado. Use JPG|ID: %1|Error").arg(id)) +
                  mensaje);
}

}  // namespace

// One decoder per slot lets a slot drop or replace its pending photo without affecting the other
// two.
EnrollBiometria::EnrollBiometria(QObject* dueno)
    : fondo_(FotoDeFondo()),
      fotoAparte_{imagenes::FotoAparte(dueno, {}, "jpeg"), imagenes::FotoAparte(dueno, {}, "jpeg"),
                  imagenes::FotoAparte(dueno, {}, "jpeg")} {}

// The cast is valid only because this object is a base of a TfraEnroll; on a standalone
// EnrollBiometria it would be undefined behaviour. It must not be used from this constructor to
// reach frame members, which do not exist yet.
TfraEnroll& EnrollBiometria::fr() { return static_cast<TfraEnroll&>(*this); }
QWidget* EnrollBiometria::ventana() { return &fr(); }

QWidget* EnrollBiometria::CreaHuellas() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsHuellas"));
  auto* v = new QVBoxLayout(w);
  auto* barra = new QHBoxLayout;
  cbDedos = new QComboBox;
  cbDedos->setObjectName(QStringLiteral("cbDedos"));
  cbDedos->addItems(usuarios::NombresDedos());
  cbDedos->setCurrentIndex(1);
  btnSuprimeHuellaTerminal = new QPushButton(QStringLiteral("Suprimir de la Terminal"));
  btnSuprimeHuellaTerminal->setObjectName(QStringLiteral("btnSuprimeHuellaTerminal"));
  btnSuprimeHuellaTerminal->setToolTip(QStringLiteral("Suprime el Template de Huella seleccionada de la Terminal "));
  btnSuprimeHuellaDB = new QPushButton(QStringLiteral("Suprimir de la DB"));
  btnSuprimeHuellaDB->setObjectName(QStringLiteral("btnSuprimeHuellaDB"));
  btnIniciaEnroll = new QPushButton(QStringLiteral("Iniciar enroll"));
  btnIniciaEnroll->setObjectName(QStringLiteral("btnIniciaEnroll"));
  btnCancelarEnroll = new QPushButton(QStringLiteral("Cancelar"));
  btnCancelarEnroll->setObjectName(QStringLiteral("btnCancelarEnroll"));
  barra->addWidget(cbDedos, 1);
  barra->addWidget(btnSuprimeHuellaTerminal);
  barra->addWidget(btnSuprimeHuellaDB);
  v->addLayout(barra);
  auto* barra2 = new QHBoxLayout;
  barra2->addStretch(1);
  barra2->addWidget(btnIniciaEnroll);
  barra2->addWidget(btnCancelarEnroll);
  v->addLayout(barra2);
  imgManos = new Manos(w);
  imgManos->setObjectName(QStringLiteral("imgManos"));
  for (int d = 0; d < usuarios::kDedos; ++d) {
    // The finger number d is the same index in shpDedo, cbDedos, Template9 and Template10, so
    // their order has to agree.
    shpDedo[d] = new MarcaDedo(d, imgManos);
  }
  v->addWidget(imgManos, 1);
  auto* textos = new QHBoxLayout;
  auto* info = new QVBoxLayout;
  info->addWidget(new QLabel(QStringLiteral("Info:")));
  memoInfo = new QPlainTextEdit;
  memoInfo->setObjectName(QStringLiteral("memoInfo"));
  memoInfo->setReadOnly(true);
  info->addWidget(memoInfo);
  auto* tmp = new QVBoxLayout;
  tmp->addWidget(new QLabel(QStringLiteral("Template:")));
  memoTemplate = new QPlainTextEdit;
  memoTemplate->setObjectName(QStringLiteral("memoTemplate"));
  memoTemplate->setReadOnly(true);
  tmp->addWidget(memoTemplate);
  textos->addLayout(info);
  textos->addLayout(tmp);
  v->addLayout(textos);
  MarcasTodas(kColorDedoLibre);
  // Matches the index 1 preselected in cbDedos.
  shpDedo[1]->PonColor(kColorDedoConHuella);

  return w;
}

QWidget* EnrollBiometria::CreaRostro() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsRostro"));
  auto* v = new QVBoxLayout(w);
  auto* barra = new QHBoxLayout;
  btnEscribeRostroTerminal = new QPushButton(QStringLiteral("Escribir en la Terminal"));
  btnEscribeRostroTerminal->setObjectName(QStringLiteral("btnEscribeRostroTerminal"));
  btnEscribeRostroTerminal->setToolTip(QStringLiteral("Escribe el Template de Rostro de la DB en la Terminal"));
  btnLeeRostroTerminal = new QPushButton(QStringLiteral("Leer de la Terminal"));
  btnLeeRostroTerminal->setObjectName(QStringLiteral("btnLeeRostroTerminal"));
  btnSuprimeRostroTerminal = new QPushButton(QStringLiteral("Suprimir de la Terminal"));
  btnSuprimeRostroTerminal->setObjectName(QStringLiteral("btnSuprimeRostroTerminal"));
  btnSuprimeRostroDB = new QPushButton(QStringLiteral("Suprimir de la DB"));
  btnSuprimeRostroDB->setObjectName(QStringLiteral("btnSuprimeRostroDB"));
  btnMostrarTemplate = new QPushButton(QStringLiteral("Mostrar Template completo"));
  btnMostrarTemplate->setObjectName(QStringLiteral("btnMostrarTemplate"));
  for (QPushButton* b : {btnEscribeRostroTerminal, btnLeeRostroTerminal, btnSuprimeRostroTerminal}) barra->addWidget(b);
  barra->addStretch(1);
  v->addLayout(barra);
  auto* otra = new QHBoxLayout;
  otra->addWidget(btnSuprimeRostroDB);
  otra->addWidget(btnMostrarTemplate);
  otra->addStretch(1);
  v->addLayout(otra);
  memoInfoRostro = new QPlainTextEdit;
  memoInfoRostro->setObjectName(QStringLiteral("memoInfoRostro"));
  memoInfoRostro->setReadOnly(true);
  memoInfoRostro->setMaximumHeight(110);
  memoTemplateRostro = new QPlainTextEdit;
  memoTemplateRostro->setObjectName(QStringLiteral("memoTemplateRostro"));
  memoTemplateRostro->setReadOnly(true);
  v->addWidget(memoInfoRostro);
  v->addWidget(memoTemplateRostro, 1);
  btnSuprimeRostroTerminal->setEnabled(false);

  return w;
}

QWidget* EnrollBiometria::CreaFoto() {
  auto* w = new QWidget;
  w->setObjectName(QStringLiteral("tsFoto"));
  auto* h = new QHBoxLayout(w);
  auto* miniaturas = new QVBoxLayout;
  for (int i = 0; i < 3; ++i) {
    const int n = i + 1;
    auto* fila = new QHBoxLayout;
    imgFoto[i] = new Foto;
    imgFoto[i]->setObjectName(QStringLiteral("imgFoto%1").arg(n));
    imgFoto[i]->setFixedSize(72, 90);
    imgFoto[i]->setCursor(Qt::PointingHandCursor);
    // The background picture stands for an empty slot.
    imgFoto[i]->PonImagen(fondo_);
    btnCargaFoto[i] = new QPushButton(QStringLiteral("..."));
    btnCargaFoto[i]->setObjectName(QStringLiteral("btnCargaFoto%1").arg(n));
    btnCargaFoto[i]->setFixedWidth(28);
    fila->addWidget(imgFoto[i]);
    fila->addWidget(btnCargaFoto[i], 0, Qt::AlignTop);
    miniaturas->addLayout(fila);
  }
  miniaturas->addStretch(1);
  h->addLayout(miniaturas);
  auto* activa = new QVBoxLayout;
  pnlFotoActiva = new QLabel(QStringLiteral("Foto Activa: 1"));
  pnlFotoActiva->setObjectName(QStringLiteral("pnlFotoActiva"));
  pnlFotoActiva->setAlignment(Qt::AlignCenter);
  pnlFotoActiva->setFrameShape(QFrame::Panel);
  imgFotoActiva = new Foto;
  imgFotoActiva->setObjectName(QStringLiteral("imgFotoActiva"));
  imgFotoActiva->PonImagen(fondo_);
  // With this policy the widget emits customContextMenuRequested, which opens pmFoto below.
  imgFotoActiva->setContextMenuPolicy(Qt::CustomContextMenu);
  activa->addWidget(pnlFotoActiva);
  activa->addWidget(imgFotoActiva, 1);
  h->addLayout(activa, 1);
  fr().imgFotoDatos->PonImagen(fondo_);

  pmFoto = new QMenu(ventana());
  pmFoto->setObjectName(QStringLiteral("pmFoto"));
  // A pointer to member lets one helper serve the four display options of Foto. The initial check
  // is set before the signal is connected, so building the menu triggers no repaint.
  auto marca = [this](const char* caption, const char* n, bool Foto::*campo) {
    QAction* a = pmFoto->addAction(QString::fromUtf8(caption));
    a->setObjectName(QString::fromLatin1(n));
    a->setCheckable(true);
    a->setChecked(imgFotoActiva->*campo);
    QObject::connect(a, &QAction::toggled, ventana(), [this, campo](bool si) {
      imgFotoActiva->*campo = si;
      imgFotoActiva->Repinta();
    });
  };
  marca("Estirar", "mnuEstirar", &Foto::estirar);
  marca("Centrar", "mnuCentrar", &Foto::centrar);
  marca("Proporcional", "mnuProporcional", &Foto::proporcional);
  marca("Tamaño automático", "mnuTamanoAutomatico", &Foto::autoTamano);
  pmFoto->addSeparator();
  QAction* copiar = pmFoto->addAction(QStringLiteral("Copiar"));
  copiar->setObjectName(QStringLiteral("mnuCopiar"));
  copiar->setShortcut(QKeySequence::Copy);
  QObject::connect(copiar, &QAction::triggered, ventana(), [this] { mnuCopiarClick(); });
  QAction* guardar = pmFoto->addAction(QStringLiteral("Guardar como..."));
  guardar->setObjectName(QStringLiteral("mnuGuardarComo"));
  QObject::connect(guardar, &QAction::triggered, ventana(), [this] { mnuGuardarComoClick(); });
  QAction* borrar = pmFoto->addAction(QStringLiteral("Borrar Foto"));
  borrar->setObjectName(QStringLiteral("mnuBorrarFoto"));
  QObject::connect(borrar, &QAction::triggered, ventana(), [this] { mnuBorrarFotoClick(); });
  QObject::connect(imgFotoActiva, &QWidget::customContextMenuRequested, ventana(),
                   [this](const QPoint& p) { pmFoto->popup(imgFotoActiva->mapToGlobal(p)); });
  return w;
}

// Gives -1 when the combo has no selection, which callers that index the template arrays have to
// rule out.
int EnrollBiometria::DedoActual() const { return cbDedos->currentIndex(); }

void EnrollBiometria::btnSuprimeHuellaDBClick() {
  const int id = fr().IDActual();
  if (mensajes::Pregunta(ventana(), kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Huella del %1 de la DB?")
                             .arg(usuarios::NombreDedo(DedoActual()))) != mensajes::Si ||
      id == 0)
    return;
  const QString que = QStringLiteral("Error al suprimir el template de huella del usuario");
  // The person and finger are captured by value, so moving to another row or finger before the
  // worker gets here does not change what is deleted.
  fr().EscribeDB(
      que, [id, dedo = DedoActual()](UsuariosDB& db) { return db.SuprimeHuella(id, dedo); },
      [this, que](const Resultado<>& r) {
        if (!r) fr().FallaDB(que, r.error());
      });
}

void EnrollBiometria::btnSuprimeRostroDBClick() {
  // The question is asked only while a terminal is connected; without one the delete proceeds
  // directly.
  if (fr().isConnectedTerminal &&
      mensajes::Pregunta(ventana(), kTornixServer,
                         QStringLiteral("¿Desea suprimir el Template de Rostro de la Base de Datos?")) != mensajes::Si)
    return;
  const int id = fr().IDActual();
  if (id == 0) return;
  const QString que = QStringLiteral("Error al suprimir el template de rostro del usuario");
  fr().EscribeDB(
      que, [id](UsuariosDB& db) { return db.SuprimeRostro(id); },
      [this, que, id](const Resultado<>& r) {
        if (!r) return fr().FallaDB(que, r.error());
        // The user may have moved to another person while the write was queued. The page is
        // cleared only if this one is still shown, whereas the grid row is looked up by its ID and
        // updated in both cases.
        if (fr().IDActual() == id) {
          memoInfoRostro->clear();
          memoTemplateRostro->clear();
          TemplateFace.clear();
        }
        fr().CambiaPersona(fr().FilaDe(id), [](PersonaEnroll& p) { p.rostro.clear(); });
        fr().Status(QStringLiteral("Se actualizaron los datos en la DB"));
      });
}

// The arrays are cleared before reading, so a failed read or a person without a record leaves them
// empty instead of showing the previous person's templates.
void EnrollBiometria::TraeHuellas(int id) {
  for (int d = 0; d < usuarios::kDedos; ++d) {
    Template9[d].clear();
    Template10[d].clear();
  }
  TemplateFace.clear();
  const auto r = fr().db().TraeHuellas(id);
  if (!r) {
    Bitacora(QStringLiteral("Enrol"), QStringLiteral("Error al leer los templates de la DB|Error: "), r.error());
    return;
  }
  // The read succeeded but found no record, which is not logged as an error.
  if (!*r) return;
  TemplateFace = (*r)->face;
  Template9 = (*r)->t9;
  Template10 = (*r)->t10;
}

// Composes both texts for the selected finger from the cells TraeHuellas loaded, one section per
// algorithm that has a template. It reads nothing itself, so the arrays must be current.
void EnrollBiometria::MuestraDedo() {
  memoInfo->clear();
  memoTemplate->clear();
  const int d = DedoActual();
  if (d < 0) return;
  QString info, tmp;
  auto agrega = [&](const QString& titulo, const QString& celdaDedo) {
    const QStringList lineas = celdaDedo.split(QLatin1Char('\n'));
    info += titulo + kCrLf;
    // Takes the first four lines of the cell as information, and value() yields an empty string
    // for a missing one. A two-line cell therefore gives its title, two lines of text and three
    // blank ones, the last being the separator.
    for (int i = 0; i < 4; ++i) info += lineas.value(i).trimmed() + kCrLf;
    info += kCrLf;
    tmp += titulo + kCrLf + celda::Plantilla(celdaDedo) + kCrLf;
  };
  if (!celda::Vacia(Template9[d])) agrega(QStringLiteral("Algoritmo 9:"), Template9[d]);
  if (!celda::Vacia(Template10[d])) {
    // Adds a further blank line between the sections, and only if algorithm 9 produced one.
    if (!info.isEmpty()) {
      info += kCrLf;
      tmp += kCrLf;
    }
    agrega(QStringLiteral("Algoritmo 10:"), Template10[d]);
  }
  memoInfo->setPlainText(info);
  memoTemplate->setPlainText(tmp);
}

// Shows whatever TemplateFace holds at the moment, which may be the shortened cell or the whole
// one brought by btnMostrarTemplateClick. An empty cell leaves both boxes blank.
void EnrollBiometria::MuestraRostro() {
  memoInfoRostro->clear();
  memoTemplateRostro->clear();
  if (celda::Vacia(TemplateFace)) return;
  QString info = QStringLiteral("Info:") + kCrLf;
  for (const QString& l : celda::Informacion(TemplateFace)) info += l + kCrLf;
  memoInfoRostro->setPlainText(info + kCrLf);
  memoTemplateRostro->setPlainText(QStringLiteral("Template:") + kCrLf + celda::Plantilla(TemplateFace));
}

void EnrollBiometria::btnMostrarTemplateClick() {
  // The whole face cell (the grid keeps only its start), read on the worker.
  const int id = fr().IDActual();
  fr().LeeDB([id](UsuariosDB& db) { return db.TraeTemplateRostro(id); },
             [this, id](const Resultado<std::optional<QString>>& r) {
               if (!r) {
                 Bitacora(kTornixEnroll, QStringLiteral("Error al leer el template de rostro|Error: "), r.error());
                 return;
               }
               // The answer is dropped if it holds no template or if another person was chosen
               // during the read; otherwise one person's face would appear under another's name.
               if (*r && fr().IDActual() == id) {
                 TemplateFace = **r;
                 MuestraRostro();
               }
             });
}

void EnrollBiometria::MarcasTodas(const QColor& c) {
  for (MarcaDedo* m : shpDedo) m->PonColor(c);
}

// Colours the fingers that have a template in either algorithm and does not reset the rest, so
// MarcasTodas has to run first.
void EnrollBiometria::MarcasConTemplate() {
  for (int d = 0; d < usuarios::kDedos; ++d)
    if (!celda::Vacia(Template9[d]) || !celda::Vacia(Template10[d])) shpDedo[d]->PonColor(kColorDedoConHuella);
}

// The templates must be read before the last two steps, which work from the arrays.
void EnrollBiometria::RecargaHuellas() {
  MarcasTodas(kColorDedoLibre);
  TraeHuellas(fr().IDActual());
  MuestraDedo();
  MarcasConTemplate();
}

// Clicks are ignored during an enrollment, so the finger being enrolled cannot change. The combo
// is moved before the reload because MuestraDedo takes the finger from it. With a person loaded,
// RecargaHuellas repaints the marks and the clicked finger stays coloured only if it has a
// template.
void EnrollBiometria::shpDedoClick(int dedo) {
  if (fr().enrolando_) return;
  MarcasTodas(kColorDedoLibre);
  shpDedo[dedo]->PonColor(kColorDedoConHuella);
  cbDedos->setCurrentIndex(dedo);
  if (fr().IDActual() > 0) RecargaHuellas();
}

void EnrollBiometria::cbDedosChange() {
  MarcasTodas(kColorDedoLibre);
  shpDedo[DedoActual()]->PonColor(kColorDedoConHuella);
}

// n is a slot from 1 to 3 and indexes the array as n - 1, so the 0 that fotoActiva_ can hold must
// not be passed. The image is copied from the slot, which therefore has to be filled first.
void EnrollBiometria::PonFotoActiva(int n) {
  fotoActiva_ = n;
  const QPixmap& p = imgFoto[n - 1]->imagen();
  imgFotoActiva->PonImagen(p);
  fr().imgFotoDatos->PonImagen(p);
  pnlFotoActiva->setText(QStringLiteral("Foto Activa: %1").arg(n));
}

// Keeps the original JPEG bytes beside the picture, because imgFotoClick later writes those bytes
// to the database. The large view is refreshed only when this slot is the active one.
void EnrollBiometria::MuestraFoto(int n, const QPixmap& p, const QByteArray& jpeg) {
  imgFoto[n - 1]->PonImagen(p);
  jpeg_[n - 1] = jpeg;
  if (n == fotoActiva_) PonFotoActiva(n);
}

// Empties the views, the stored bytes and the pending decodes before asking for the new photos, so
// nothing of the previous person remains if the read fails or finds none.
void EnrollBiometria::TraeFoto(int id) {
  for (Foto* f : {imgFotoActiva, fr().imgFotoDatos, imgFoto[0], imgFoto[1], imgFoto[2]}) f->PonImagen(fondo_);
  for (QByteArray& j : jpeg_) j.clear();
  for (imagenes::FotoAparte& a : fotoAparte_) a.Olvida();
  // Zero matches no slot, so MuestraFoto enlarges nothing until an active photo is known, although
  // the caption already says 1.
  fotoActiva_ = 0;
  pnlFotoActiva->setText(QStringLiteral("Foto Activa: 1"));
  // Read on the frame's worker, after the writes queued there; another person
  // chosen meanwhile drops it, and a slot changed here meanwhile keeps its photo.
  const int pedido = ++pedidoFoto_;
  // Lowered again in the answer before the test for a stale request, so dropped reads are counted
  // off too.
  ++lecturasFoto_;
  fr().LeeDB([id](UsuariosDB& db) { return db.TraeFoto(id); },
             [this, id, pedido, antes = cambiosFoto_](const Resultado<std::optional<Fotos>>& r) {
               --lecturasFoto_;
               // If one person's read was request 7 and choosing the next made it 8, the first
               // answer finds 7 != 8 and is ignored.
               if (pedido == pedidoFoto_) PonFotosLeidas(id, r, antes);
             });
}

// antes is a copy of cambiosFoto_ from when the read was requested: element 0 counts changes of
// the active photo and elements 1 to 3 changes of each slot. If the user loads a photo into slot 2
// meanwhile, elements 0 and 2 differ, so the stored active number and slot 2 are ignored while
// slots 1 and 3 are still filled.
void EnrollBiometria::PonFotosLeidas(int id, const Resultado<std::optional<Fotos>>& r,
                                     const std::array<int, 4>& antes) {
  if (!r || !*r) {
    if (!r) BitacoraFoto(id, r.error());
    return;
  }
  const Fotos& f = **r;
  // A stored number outside 1 to 3 is ignored and leaves no slot active. Only the number and
  // caption are set here; the large picture follows when MuestraFoto receives that slot's decoded
  // image.
  if (f.activa >= 1 && f.activa <= 3 && antes[0] == cambiosFoto_[0]) {
    fotoActiva_ = f.activa;
    pnlFotoActiva->setText(QStringLiteral("Foto Activa: %1").arg(f.activa));
  }
  // Each photo shows once decoded off the window's thread; another person
  // chosen meanwhile drops them.
  for (int i = 0; i < 3; ++i) {
    if (!f.hay[i] || antes[i + 1] != cambiosFoto_[i + 1]) continue;
    const QByteArray jpeg = f.fotos[i];
    fotoAparte_[i].Pide(jpeg, [this, id, n = i + 1, jpeg](const imagenes::Decodificada& d) {
      if (!d.ok()) {
        BitacoraFoto(id, QStringLiteral("La foto %1 no es JPEG").arg(n));
        return;
      }
      MuestraFoto(n, QPixmap::fromImage(d.imagen), jpeg);
    });
  }
}

// Only asks for a file; cancelling changes nothing, and CargaFoto does the loading.
void EnrollBiometria::btnCargaFotoClick(int n) {
  QFileDialog d(ventana());
  d.setObjectName(QStringLiteral("odFoto"));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setNameFilters({QStringLiteral("All (*.jpg *.jpeg)"), QStringLiteral("JPEG Image File (*.jpg)"),
                    QStringLiteral("JPEG Image File (*.jpeg)")});
  d.setFileMode(QFileDialog::ExistingFile);
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  CargaFoto(n, d.selectedFiles().first());
}

void EnrollBiometria::CargaFoto(int n, const QString& archivo) {
  QFile f(archivo);
  if (archivo.trimmed().isEmpty() || !f.open(QIODevice::ReadOnly)) return;
  const imagenes::LimitesImagen limites;
  // Reads one byte past the limit at most. An oversized file thus arrives as limit + 1 bytes,
  // distinguishable from one that just fits, without being loaded whole.
  const QByteArray bytes = f.read(limites.bytes + 1);
  const int id = fr().IDActual();
  // Stored for the person it was chosen for once it decoded; another person
  // chosen meanwhile drops it.
  fotoAparte_[n - 1].Pide(
      bytes, [this, n, id, bytes, nombre = QFileInfo(archivo).fileName()](const imagenes::Decodificada& d) {
        if (!d.ok()) {
          BitacoraFoto(id, nombre + QStringLiteral(" no es JPEG"));
          return;
        }
        // Marks the active choice and this slot as changed, so a TraeFoto answer still on its way
        // does not replace the new photo with the stored one.
        ++cambiosFoto_[0];
        ++cambiosFoto_[n];
        // The slot is filled first because PonFotoActiva copies its picture from there.
        MuestraFoto(n, QPixmap::fromImage(d.imagen), bytes);
        PonFotoActiva(n);
        // Without a person the photo is shown but not stored.
        if (id <= 0) return;
        EscribeFotos(id, {n}, bytes);
      });
}

// Writes the same photo to the given slots and to the employee record, as one task on the worker.
// Errors are gathered, so a failure in one update does not stop the others, and they are logged
// when the task is back on the window.
void EnrollBiometria::EscribeFotos(int id, const QVector<int>& fotos, const QByteArray& jpeg) {
  fr().EscribeDB(
      QStringLiteral("Error al actualizar la foto del usuario"),
      [id, fotos, jpeg](UsuariosDB& db) {
        // A null array becomes a null pointer, which is how mnuBorrarFotoClick asks for no photo.
        // The test is isNull and not isEmpty, so an empty array that is not null would still be
        // passed as a photo.
        const QByteArray* foto = jpeg.isNull() ? nullptr : &jpeg;
        QStringList errores;
        for (const int n : fotos) {
          if (const auto r = db.UpdateFoto(id, foto, n); !r) errores << r.error();
          if (const auto r = db.UpdateFotoEmpleado(id, foto); !r) errores << r.error();
        }
        return errores;
      },
      [](const QStringList& errores) {
        for (const QString& e : errores)
          Bitacora(kTornixEnroll, QStringLiteral("Error al actualizar la foto del usuario|Error: "), e);
      });
}

// Makes a slot active on screen at once and then in the database. Raising element 0 of
// cambiosFoto_ keeps a pending read from putting the stored choice back. The slot's bytes are
// captured now, so changing person before the write runs does not alter them.
void EnrollBiometria::imgFotoClick(int n) {
  ++cambiosFoto_[0];
  PonFotoActiva(n);
  const int id = fr().IDActual();
  if (id <= 0) return;
  const QString que = QStringLiteral("Error al actualizar la foto activa del usuario");
  fr().EscribeDB(
      que,
      [id, n, jpeg = jpeg_[n - 1]](UsuariosDB& db) {
        // The second result keeps its default when the first update fails; the handler below
        // returns on the first error without looking at it.
        std::pair<Resultado<>, Resultado<>> r{db.UpdateFotoActiva(id, n), Resultado<>()};
        // The employee's photo follows the active one.
        if (r.first) r.second = db.UpdateFotoEmpleado(id, jpeg.isEmpty() ? nullptr : &jpeg);
        return r;
      },
      [this, que](const std::pair<Resultado<>, Resultado<>>& r) {
        if (!r.first) return fr().FallaDB(que, r.first.error());
        if (!r.second)
          Bitacora(kTornixEnroll, QStringLiteral("Error al actualizar la foto del usuario|Error: "), r.second.error());
      });
}

// Removes the active photo from the screen first and from the database afterwards. Nothing happens
// without a person.
void EnrollBiometria::mnuBorrarFotoClick() {
  const int id = fr().IDActual();
  if (id <= 0) return;
  const QString caption = pnlFotoActiva->text();
  QVector<int> borradas;
  // The slot is taken from the caption's digit and not from fotoActiva_, which may be 0. "Foto
  // Activa: 2" contains only the 2, so slot 2 alone is cleared.
  for (int n = 1; n <= 3; ++n) {
    if (!caption.contains(QString::number(n))) continue;
    imgFotoActiva->PonImagen(fondo_);
    fr().imgFotoDatos->PonImagen(fondo_);
    imgFoto[n - 1]->PonImagen(fondo_);
    jpeg_[n - 1].clear();
    // Both steps are needed to keep the photo from returning: Olvida drops a decode under way, and
    // the raised counter makes PonFotosLeidas skip the slot if its read has not come back.
    fotoAparte_[n - 1].Olvida();
    ++cambiosFoto_[n];
    borradas << n;
  }
  if (!borradas.isEmpty()) EscribeFotos(id, borradas, QByteArray());
}

// Copies whatever the large view holds, which is the background picture when no photo is loaded.
void EnrollBiometria::mnuCopiarClick() { QApplication::clipboard()->setPixmap(imgFotoActiva->imagen()); }

void EnrollBiometria::mnuGuardarComoClick() {
  QFileDialog d(ventana());
  d.setObjectName(QStringLiteral("sdFoto"));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setAcceptMode(QFileDialog::AcceptSave);
  d.setNameFilters({QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")});
  d.setDefaultSuffix(QStringLiteral("jpg"));
  if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return;
  // Encodes the displayed picture as a new JPEG instead of writing the bytes kept in jpeg_, so the
  // file need not be identical to the stored photo. A name typed without extension, such as
  // "foto", becomes "foto.jpg" through the default suffix.
  imgFotoActiva->imagen().save(d.selectedFiles().first(), "JPG");
}

}  // namespace tornix::enroll
