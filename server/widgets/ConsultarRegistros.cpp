/*
 * Reads the rows between two dates on a worker and shows them in a grid, with photos drawn by a
 * delegate. OpenDataRegistros collects the list, titles and row function from the derived frame,
 * and the worker builds a complete model with them. That model is moved to the window's thread,
 * where Muestra swaps it in and Suelta sends the old one back to the worker to be freed. A read
 * that fails or is cancelled delivers an empty Leida, so the grid keeps its model. Models change
 * threads, so each is touched only by the thread that holds it at that moment.
 */
#include "ConsultarRegistros.h"

#include "ProgramasDB.h"
#include "attendance/db/CancelaSentencia.h"
#include "shared/widgets/Controles.h"
#include "shared/widgets/GridKit.h"
#include "shared/Tools.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>

namespace tornix {

namespace {
const QString kTituloExporta = QStringLiteral("Tornix Server Registros");
// Decoded photos are kept at most this size for drawing.
constexpr int kLadoFoto = 320;

QString TextoTipoEnvio(const QVariant& v) {
  // Null has to be caught first, since toInt would turn it into 0.
  if (v.isNull()) return {};
  switch (v.toInt()) {
    case 0: return {};
    case 1: return QStringLiteral("Por Enlace con otro sistema");
    case 2: return QStringLiteral("Por Archivo");
    case 3: return QStringLiteral("Por FTP");
    case 4: return QStringLiteral("Por email");
    default: return QStringLiteral("?");
  }
}

// A punch without a process row shows nothing here.
QString TextoEjecucionChecada(const QVariant& v) {
  if (v.isNull()) return {};
  switch (v.toInt()) {
    case 0: return QStringLiteral("Manual");
    case 1: return QStringLiteral("Programada");
    default: return QStringLiteral("?");
  }
}

// Rows between two texts of progress.
constexpr int kFilasPorAvance = 1000;

// A list read on the worker, handed to the window's thread; freed there.
struct BorraDespues {
  // The pointer may be dropped in a thread other than the one the model belongs to; deleteLater
  // leaves the deletion to the model's own thread, whereas a plain delete would run wherever the
  // pointer died.
  void operator()(QObject* o) const { o->deleteLater(); }
};
using ModeloLeido = std::unique_ptr<QStandardItemModel, BorraDespues>;
struct Leida {
  ModeloLeido modelo;
  QThread* hilo = nullptr;  // the worker's, where a list the grid drops is freed
};

QStandardItem* Texto(const QString& s) {
  auto* it = new QStandardItem(s);
  it->setEditable(false);
  return it;
}
}  // namespace

QString TextoMes(int mes) {
  static const char* const nombres[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                        "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  if (mes < 1 || mes > 12) return {};
  // The month is padded to two digits, so 3 gives "03 Marzo" and the texts also sort in calendar
  // order. The range check above keeps mes - 1 inside the table.
  return QStringLiteral("%1 ").arg(mes, 2, 10, QLatin1Char('0')) + QString::fromLatin1(nombres[mes - 1]);
}

QString TextoDiaSemana(int dia) {
  if (dia < 1 || dia > 7) return {};
  return QString::number(dia) + QLatin1Char(' ') + NombreDia(dia);
}

QStandardItem* DelegadoFoto::Celda(const QByteArray& jpeg, qint64 clave) {
  auto* it = Texto(QString());
  // Without bytes the cell gets neither role, so there is no picture to decode and no key that
  // could be mixed up with a real one.
  if (jpeg.isEmpty()) return it;
  it->setData(jpeg, kRolBytes);
  it->setData(clave, kRolClave);
  return it;
}

void DelegadoFoto::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const {
  QStyledItemDelegate::initStyleOption(o, i);
  // The base class fills in the decoration from the model; it is removed here so that the picture
  // is not also drawn as a small icon beside the text.
  o->features &= ~QStyleOptionViewItem::HasDecoration;
  o->icon = QIcon();
}

void DelegadoFoto::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
  QStyledItemDelegate::paint(p, o, i);
  // The base class has already drawn background and selection. The image is null for a cell
  // without a photo or one whose picture has not been decoded yet, and then nothing more is drawn.
  const QImage imagen = i.data(Qt::DecorationRole).value<QImage>();
  if (!imagen.isNull()) p->drawImage(o.rect, imagen);
}

TfraConsultaPorFechas::TfraConsultaPorFechas(QWidget* owner)
    : TfraConsultaServidor(owner, QStringLiteral("Consulta"), QStringLiteral("gcRegistros"), kTituloExporta,
                           QStringLiteral("Consultar Registros")) {
  PonRangoFechas(dtFechaINI, dtFechaFIN);
  lblAvance = new QLabel(this);
  lblAvance->setObjectName(QStringLiteral("lblAvance"));
  btnCancelar = Boton(this, QStringLiteral("btnCancelar"), QStringLiteral("Cancelar"));
  // The positions follow from the refresh button: if it is at index 4, the label goes to 5 and the
  // cancel button to 6.
  const int tras = barra_->indexOf(btnRefresh) + 1;
  barra_->insertWidget(tras, lblAvance);
  barra_->insertWidget(tras + 1, btnCancelar);
  connect(btnCancelar, &QPushButton::clicked, this, &TfraConsultaPorFechas::btnCancelarClick);
  connect(&trabajo_, &TrabajoTerminales::Avance, lblAvance, [this](int, const QString& t) { lblAvance->setText(t); });
  // Puts the bar in its idle state: label and cancel button hidden, refresh enabled.
  Lee(false);

  // An empty model stands in until the first read delivers one, so modelo_ is valid from here on.
  modelo_ = new QStandardItemModel(this);
  fotos_ = new imagenes::ModeloConFotos({}, QSize(kLadoFoto, kLadoFoto), this);
  fotos_->setSourceModel(modelo_);
  gcRegistros = grid_;
  gcRegistros->setModel(fotos_);
  gcRegistros->tabla()->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  delegadoFoto_ = new DelegadoFoto(this);
}

TfraConsultaPorFechas::~TfraConsultaPorFechas() {
  // The order matters: the read is told to stop, the photo model lets go of its source, and only
  // then is the source given away to be freed. trabajo_ is a member, so it still exists while this
  // body runs and can take the last job.
  btnCancelarClick();
  fotos_->setSourceModel(nullptr);
  Suelta(modelo_);
}

void TfraConsultaPorFechas::Suelta(QStandardItemModel* m) {
  // A long list takes a while to free: the worker does it.
  if (!hiloTrabajo_) {
    delete m;
    return;
  }
  // Qt refuses to move an object that has a parent, and the move must be made from the thread the
  // object currently belongs to. After it, this thread must not use m again.
  m->setParent(nullptr);
  m->moveToThread(hiloTrabajo_);
  trabajo_.Envia([m] { delete m; });
}

void TfraConsultaPorFechas::btnCancelarClick() {
  // Two cancellations are needed: the first is noticed between rows, the second reaches a
  // statement the database is still running. cancela_ is null until a first read has been
  // requested.
  trabajo_.Cancela();
  if (cancela_) cancela_->Cancela();
}

void TfraConsultaPorFechas::Lee(bool leyendo) {
  lblAvance->setText(leyendo ? QStringLiteral("Leyendo registros...") : QString());
  lblAvance->setVisible(leyendo);
  btnCancelar->setVisible(leyendo);
  btnRefresh->setEnabled(!leyendo);
}

// Derived constructors call this, not the base constructor, because OpenDataRegistros uses the
// pure virtual Lista, Titulos and Fila, which cannot be reached until the derived part exists.
void TfraConsultaPorFechas::InitDatos() {
  const QDate hoy = QDate::currentDate();
  dtFechaINI->setDate(hoy);
  dtFechaFIN->setDate(hoy);
  if (ConnectDB()) OpenDataRegistros(dtFechaINI->date(), dtFechaFIN->date());
}

QStandardItem* TfraConsultaPorFechas::Celda(const QVariant& v) {
  auto* it = Texto(QString());
  // The variant is stored as it is, so a number stays a number in the model and not text; null
  // leaves the cell blank.
  if (!v.isNull()) it->setData(v, Qt::DisplayRole);
  return it;
}

QList<QStandardItem*> TfraConsultaPorFechas::CeldasFecha(const QDateTime& f) {
  // An invalid date still yields five cells; fewer would shift every later column of the row to
  // the left.
  if (!f.isValid()) return {Texto({}), Texto({}), Texto({}), Texto({}), Texto({})};
  const QDate d = f.date();
  return {Celda(d.year()), Texto(TextoMes(d.month())), Celda(d.day()), Texto(TextoDiaSemana(d.dayOfWeek())),
          Celda(d.dayOfYear())};
}

bool TfraConsultaPorFechas::OpenDataRegistros(const QDate& inicio, const QDate& fin) {
  if (trabajo_.Corriendo()) return false;
  // Each read has its own cancellation object, shared with the worker's function, so it outlives
  // the frame's pointer and a cancel cannot carry over to the next read.
  auto cancela = std::make_shared<db::CancelaSentencia>();
  cancela_ = cancela;
  // The virtual methods are called here, on the window's thread; the worker gets only their
  // results and never needs the frame itself.
  const server::ListaPorFechas lista = Lista();
  const QStringList titulos = Titulos();
  const HazFila fila = Fila();
  const QDateTime desde(inicio, QTime(0, 0, 0, 1)), hasta(fin, QTime(23, 59, 59, 999));
  QThread* ventana = thread();
  const bool empezo = trabajo_.Tarea(
      [=](PasoTerminal& p) -> Leida {
        QSqlDatabase d = p.BaseDatos(QStringLiteral("TornixServer"));
        if (!d.isOpen()) return {};
        db::VinculoCancelacion vinculo(*cancela, d);
        // Catches a cancel that came while the connection was being opened, before the query is
        // started.
        if (p.Cancelado()) return {};
        ModeloLeido m(new QStandardItemModel);
        m->setColumnCount(int(titulos.size()));
        m->setHorizontalHeaderLabels(titulos);
        Lectura l;
        bool cancelada = false;
        const Resultado<> r = server::LeePorFechas(d, lista, desde, hasta, [&](const server::FilaValores& v) {
          if (p.Cancelado()) {
            cancelada = true;
            return false;
          }
          m->appendRow(fila(v, l));
          // The counter goes up after the row is built, so the row function sees 0 for the first
          // row. The text changes at 1000, 2000 and so on, not on every row.
          if (++l.fila % kFilasPorAvance == 0) p.Avance(QStringLiteral("Registros leídos: %1").arg(l.fila));
          return true;
        });
        // Checked before the result, because a statement stopped by a cancel can come back as an
        // error and would otherwise be logged as one.
        if (cancelada || cancela->Cancelada() || p.Cancelado()) return {};
        if (!r) {
          Bitacora(QStringLiteral("TornixServer"), QStringLiteral("Error al leer la tabla|Error: "), r.error());
          return {};
        }
        // Only the thread that owns an object may move it away, so this has to happen here on the
        // worker, before the model is handed over.
        m->moveToThread(ventana);
        return Leida{std::move(m), QThread::currentThread()};
      },
      this,
      [this](Leida l) {
        Lee(false);
        // An empty pointer stands for a failed connection, a failed query or a cancel.
        const bool ok = bool(l.modelo);
        if (ok) {
          // Set before Muestra, which needs the thread to free the model it replaces.
          hiloTrabajo_ = l.hilo;
          Muestra(l.modelo.release());
        }
        emit Leido(ok);
      });
  // Only a read that started puts the bar in its reading state, since the delivery above is what
  // takes it out again.
  if (empezo) Lee(true);
  return empezo;
}

void TfraConsultaPorFechas::Muestra(QStandardItemModel* m) {
  m->setParent(this);
  QStandardItemModel* anterior = modelo_;
  modelo_ = m;
  const QList<int> columnasFoto = ColumnasFoto();
  fotos_->PonColumnas(columnasFoto);
  // The photo model must point to the new list before the old one is let go; otherwise it would
  // still refer to a model that now belongs to the worker.
  fotos_->setSourceModel(modelo_);
  Suelta(anterior);
  QTableView* t = gcRegistros->tabla();
  // Fitting a column measures its cells; a photo column is not measured (that
  // would ask for the pictures of rows not on screen) and keeps the usual 4:3
  // shape of the row's height.
  for (int c = 0; c < modelo_->columnCount(); ++c) {
    // Clears the delegate of every column first, so that only those listed in columnasFoto end up
    // drawing pictures.
    t->setItemDelegateForColumn(c, nullptr);
    if (!columnasFoto.contains(c)) t->resizeColumnToContents(c);
  }
  for (int c : columnasFoto) {
    t->setItemDelegateForColumn(c, delegadoFoto_);
    // With rows 64 high the width is 64 * 4 / 3 = 85, or the header's own width if that is larger.
    t->setColumnWidth(
        c, qMax(t->horizontalHeader()->sectionSizeHint(c), t->verticalHeader()->defaultSectionSize() * 4 / 3));
  }
}

TfraConsultarRegistros* TfraConsultarRegistros::Instancia = nullptr;

TfraConsultarRegistros::TfraConsultarRegistros(QWidget* owner) : TfraConsultaPorFechas(owner) {
  Instancia = this;
  setObjectName(QStringLiteral("fraConsultarRegistros"));
  InitDatos();
}

TfraConsultarRegistros::~TfraConsultarRegistros() {
  if (Instancia == this) Instancia = nullptr;
}

QStringList TfraConsultarRegistros::Titulos() const {
  // The order must match the cells made by Fila, 36 of each; "Foto" is at index 11, the column
  // that ColumnasFoto names.
  return {QStringLiteral("ID"),
          QStringLiteral("Nombre"),
          QStringLiteral("Fecha"),
          QStringLiteral("Tipo Checada"),
          QStringLiteral("Año"),
          QStringLiteral("Mes"),
          QStringLiteral("Día Mes"),
          QStringLiteral("Día Semana"),
          QStringLiteral("Día Año"),
          QStringLiteral("Tipo Verificación"),
          QStringLiteral("WorkCode"),
          QStringLiteral("Foto"),
          QStringLiteral("Clave Rol"),
          QStringLiteral("Descripción Rol"),
          QStringLiteral("Clave Departamento"),
          QStringLiteral("Descripción Departamento"),
          QStringLiteral("Serial"),
          QStringLiteral("Modelo"),
          QStringLiteral("IP"),
          QStringLiteral("Clave ZH1"),
          QStringLiteral("Descripción ZH1"),
          QStringLiteral("Clave ZH2"),
          QStringLiteral("Descripción ZH2"),
          QStringLiteral("Clave ZH3"),
          QStringLiteral("Descripción ZH3"),
          QStringLiteral("Envios"),
          QStringLiteral("Fecha de Envio"),
          QStringLiteral("Tipo Envio"),
          QStringLiteral("ID Programa"),
          QStringLiteral("ID ProgramaDia"),
          QStringLiteral("ID Proceso"),
          QStringLiteral("Inicio Proceso"),
          QStringLiteral("Fin Proceso"),
          QStringLiteral("Tipo Proceso"),
          QStringLiteral("Descripción Tipo Proceso"),
          QStringLiteral("Tipo Ejecución")};
}

TfraConsultaPorFechas::HazFila TfraConsultarRegistros::Fila() const {
  // The lambda captures nothing, which is what lets it convert to the plain function pointer
  // HazFila; whatever must last from row to row goes in l.
  return [](const server::FilaValores& q, Lectura& l) -> QList<QStandardItem*> {
    QList<QStandardItem*> f{Celda(q.value(0)), Celda(q.value(1)), Celda(q.value(2)), Celda(q.value(3))};
    f << CeldasFecha(q.value(2).toDateTime());
    // The photo is the person's: one copy and one key per person.
    const int id = q.value(0).toInt();
    QByteArray foto = q.value(6).toByteArray();
    if (!foto.isEmpty()) {
      auto vista = l.fotosPorPersona.constFind(id);
      // The first photo met for a person is kept and later rows take that one. QByteArray shares
      // its data when copied, so three punches of one person hold a single buffer and this row's
      // own bytes are released.
      if (vista == l.fotosPorPersona.constEnd()) vista = l.fotosPorPersona.insert(id, foto);
      foto = *vista;
    }
    f << Celda(q.value(4)) << Celda(q.value(5)) << DelegadoFoto::Celda(foto, id);
    // Values 7 to 21 fill columns 12 to 26. Values 22 and 30 are codes and are turned into text,
    // which is why the run is split around them.
    for (int i = 7; i <= 21; ++i) f << Celda(q.value(i));
    f << Texto(TextoTipoEnvio(q.value(22)));
    for (int i = 23; i <= 29; ++i) f << Celda(q.value(i));
    f << Texto(TextoEjecucionChecada(q.value(30)));
    return f;
  };
}

}  // namespace tornix
