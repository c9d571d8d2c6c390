/*
 * Shows the day's attendance as four counts and three employee lists, and refreshes them
 * periodically. TimerTimer drives a full refresh: Generales fills the counts, then each list
 * builds its query through Lista. Both take the time from Ahora, which has to be set before the
 * first refresh at the end of the constructor. Sorting a list reloads that list alone, outside the
 * timer's cycle.
 */
#include "AsistenciaDelDia.h"

#include "shared/widgets/Idioma.h"
#include "ListaConsulta.h"
#include "attendance/context/Avisos.h"
#include "attendance/processing/AsistenciaDelDia.h"
#include "attendance/shell/Main.h"
#include "shared/widgets/GridKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {
// The moment is read once, so date and time agree with each other. The lists receive this as a
// function, so a title carries the time at which it is asked for.
QString Titulo(const char* texto) {
  const QLocale l;
  const QDateTime ahora = QDateTime::currentDateTime();
  return QString::fromUtf8(texto) + l.toString(ahora.date(), kFormatoFecha) + QLatin1Char(' ') +
         l.toString(ahora.time(), QLocale::LongFormat);
}
}  // namespace

TfrmAsistenciaDelDia::TfrmAsistenciaDelDia(TMainForm& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("frmAsistenciaDelDia"));
  // The server's time decides who is due or late, so a workstation with a wrong clock gets the
  // same figures.
  Ahora = [this] { return main_.FechaServidor(); };
  auto* v = new QVBoxLayout(this);
  pnlTop = new QWidget(this);
  pnlTop->setObjectName(QStringLiteral("pnlTop"));
  auto* g = new QGridLayout(pnlTop);
  const char* const captions[] = {"Por asistir", "Ya llegaron", "No han llegado", "Ya no llegaron"};
  // Holds the addresses of the members, so the loop can both create each label and store it. The
  // three arrays run in parallel, and Generales relies on the same order.
  QLabel** etiquetas[] = {&lblPorAsistir, &lblYaLlegaron, &lblNoHanLlegado, &lblYaNoLlegaron};
  const char* const nombres[] = {"lblPorAsistir", "lblYaLlegaron", "lblNoHanLlegado", "lblYaNoLlegaron"};
  for (int i = 0; i < 4; ++i) {
    auto* c = new QLabel(QString::fromUtf8(captions[i]), pnlTop);
    QFont f = c->font();
    f.setBold(true);
    c->setFont(f);
    *etiquetas[i] = new QLabel(QStringLiteral("0"), pnlTop);
    (*etiquetas[i])->setObjectName(QString::fromLatin1(nombres[i]));
    // Doubled only after the caption has taken its copy of the font, so the caption keeps the
    // normal size and just the figure grows, for example from 9 to 18 points.
    f.setPointSize(f.pointSize() * 2);
    (*etiquetas[i])->setFont(f);
    g->addWidget(c, 0, i, Qt::AlignCenter);
    g->addWidget(*etiquetas[i], 1, i, Qt::AlignCenter);
  }
  v->addWidget(pnlTop);
  sPageControl1 = new QTabWidget(this);
  sPageControl1->setObjectName(QStringLiteral("sPageControl1"));
  // The lists are created without a parent; adding them to a page's layout below gives them one,
  // and with it an owner.
  lstYaLlegaron = new TfraListaConsulta(
      main_, QString(), [] { return Titulo("Empleados que ya llegaron "); }, false);
  lstNoHanLlegado = new TfraListaConsulta(
      main_, QStringLiteral("NoHanLlegado"), [] { return Titulo("Empleados que no han llegado "); }, false);
  lstNoLlegaron = new TfraListaConsulta(
      main_, QStringLiteral("NoLlegaron"), [] { return Titulo("Empleados que ya no llegaron "); }, false);
  lstYaLlegaron->cxView->setObjectName(QStringLiteral("cxViewYaLegaron"));
  const struct {
    TfraListaConsulta* l;
    const char* tab;
    const char* caption;
  } paginas[] = {{lstYaLlegaron, "tsYaLlegaron", "Empleados que ya llegaron"},
                 {lstNoHanLlegado, "tsNoHanLlegado", "Empleados que no han llegado"},
                 {lstNoLlegaron, "tsNoLlegaron", "Empleados que ya no llegaron"}};
  for (const auto& p : paginas) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(p.tab));
    auto* l = new QVBoxLayout(w);
    l->addWidget(p.l);
    sPageControl1->addTab(w, QString::fromUtf8(p.caption));
  }
  // Opens on the third page, the employees who will no longer arrive.
  sPageControl1->setCurrentIndex(2);
  v->addWidget(sPageControl1, 1);
  for (TfraListaConsulta* l : {lstYaLlegaron, lstNoHanLlegado, lstNoLlegaron})
    l->PonAyuda([this] { btnAyudaClick(); });
  lstYaLlegaron->alOrdenar = [this] { YaLlegaron(); };
  lstNoHanLlegado->alOrdenar = [this] { NoHanLlegado(); };
  lstNoLlegaron->alOrdenar = [this] { NoLlegaron(); };

  Timer = new QTimer(this);
  Timer->setObjectName(QStringLiteral("Timer"));
  // In milliseconds: one minute.
  Timer->setInterval(60000);
  connect(Timer, &QTimer::timeout, this, &TfrmAsistenciaDelDia::TimerTimer);
  // Fills the window at once instead of after the first minute, and also starts the timer, which
  // nothing else in the constructor does.
  TimerTimer();
}

// The flag turns away a call that arrives while a refresh is still in progress, as a nested event
// loop would allow. The timer is stopped meanwhile, so the minute counts from the end of the
// refresh: if one takes 5 seconds, the next starts about 65 seconds after it began.
void TfrmAsistenciaDelDia::TimerTimer() {
  if (refrescando_) return;
  refrescando_ = true;
  Timer->stop();
  Generales();
  YaLlegaron();
  NoHanLlegado();
  NoLlegaron();
  refrescando_ = false;
  Timer->start();
}

// On an error the labels keep their last figures, and TimerTimer still goes on to the lists.
void TfrmAsistenciaDelDia::Generales() {
  const auto n = ConteosDelDia(Ahora(), main_.ctx());
  if (!n) {
    avisos::Error(n.error());
    return;
  }
  QLabel* etiquetas[] = {lblPorAsistir, lblYaLlegaron, lblNoHanLlegado, lblYaNoLlegaron};
  for (int i = 0; i < 4; ++i) etiquetas[i]->setText(QString::number((*n)[i]));
}

// Common to the three lists. Without a column chosen by the user, an empty order is passed on. The
// number in grupo must be a GrupoDelDia value, since it is cast back unchecked.
void TfrmAsistenciaDelDia::Lista(TfraListaConsulta* l, int grupo) {
  const QString orden = l->orden ? TextoOrden(*l->orden) : QString();
  l->Carga(ConsultaGrupoDelDia(GrupoDelDia(grupo), Ahora(), main_.ctx(), orden));
}

void TfrmAsistenciaDelDia::YaLlegaron() { Lista(lstYaLlegaron, int(GrupoDelDia::YaLlegaron)); }
void TfrmAsistenciaDelDia::NoHanLlegado() { Lista(lstNoHanLlegado, int(GrupoDelDia::NoHanLlegado)); }
// This list pairs with YaNoLlegaron, not with the similarly named NoHanLlegado.
void TfrmAsistenciaDelDia::NoLlegaron() { Lista(lstNoLlegaron, int(GrupoDelDia::YaNoLlegaron)); }

void TfrmAsistenciaDelDia::btnAyudaClick() { main_.AyudaTema(QStringLiteral("Asistencia del Día")); }

}  // namespace tornix::db25
