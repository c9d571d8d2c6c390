/*
 * Shows a month calendar under a panel with the chosen date in words. Choosing a day rewrites
 * lblFecha, whose text is also what Caption returns, so the label is the only place the caption is
 * kept. The narrow strip at the left draws nothing special: its paint events are the cue to
 * recolour the calendar's title from the current palette.
 */
#include "Calendario.h"

#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace tornix::db25 {

namespace {
// The locale is fixed, so the wording is Spanish whatever the system's language.
QString enPalabras(const QDate& d) {
  return QLocale(QLocale::Spanish, QLocale::Mexico).toString(d, QLocale::LongFormat);
}
}  // namespace

TfrmCalendario::TfrmCalendario(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCalendario"));
  pnlSuperior = new QWidget;
  pnlSuperior->setObjectName(QStringLiteral("pnlSuperior"));
  pnlSuperior->setFixedHeight(41);
  spnlLeft = new QWidget;
  spnlLeft->setObjectName(QStringLiteral("spnlLeft"));
  spnlLeft->setFixedWidth(8);
  spnlLeft->installEventFilter(this);
  lblFecha = new QLabel;
  lblFecha->setObjectName(QStringLiteral("lblFecha"));
  QFont grande = lblFecha->font();
  grande.setBold(true);
  grande.setPointSizeF(grande.pointSizeF() * 1.3);
  lblFecha->setFont(grande);
  auto* arriba = new QHBoxLayout(pnlSuperior);
  arriba->setContentsMargins(0, 0, 8, 0);
  arriba->addWidget(spnlLeft);
  arriba->addWidget(lblFecha, 1);

  MonthCalendar = new QCalendarWidget;
  MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
  MonthCalendar->setLocale(QLocale(QLocale::Spanish, QLocale::Mexico));
  MonthCalendar->setFirstDayOfWeek(Qt::Sunday);
  QFont tahoma(QStringLiteral("Tahoma"));
  tahoma.setBold(true);
  MonthCalendar->setFont(tahoma);
  MonthCalendar->setSelectedDate(QDate::currentDate());
  connect(MonthCalendar, &QCalendarWidget::clicked, this, &TfrmCalendario::MonthCalendarClick);
  // clicked covers the mouse, activated covers Enter and double click. Moving with the arrow keys
  // alone leaves the caption as it was until Enter.
  connect(MonthCalendar, &QCalendarWidget::activated, this, &TfrmCalendario::MonthCalendarClick);

  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(0);
  l->addWidget(pnlSuperior);
  l->addWidget(MonthCalendar, 1);
  lblFecha->setText(enPalabras(QDate::currentDate()));
  // Colours the title before the first paint; MonthCalendar must already exist, as its child is
  // looked up.
  spnlLeftPaint();
}

QString TfrmCalendario::Caption() const { return lblFecha->text(); }

void TfrmCalendario::MonthCalendarClick() { lblFecha->setText(enPalabras(MonthCalendar->selectedDate())); }

// The calendar's title takes the look's main colour and its text colour.
void TfrmCalendario::spnlLeftPaint() {
  const QPalette p = palette();
  // This is the internal object name Qt gives the title bar. If it is not found, the title keeps
  // its default colours.
  QWidget* titulo = MonthCalendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
  if (!titulo) return;
  const QString estilo = QStringLiteral(
                             "#qt_calendar_navigationbar { background-color: %1; } "
                             "#qt_calendar_navigationbar QToolButton { color: %2; }")
                             .arg(p.color(QPalette::Highlight).name(), p.color(QPalette::HighlightedText).name());
  // Runs on each paint of the strip, and setting a style sheet restyles the widget, so it is set
  // only when the colours have changed.
  if (titulo->styleSheet() != estilo) titulo->setStyleSheet(estilo);
}

bool TfrmCalendario::eventFilter(QObject* o, QEvent* e) {
  // Only listens: the event goes on to the base class and the strip is still painted.
  if (o == spnlLeft && e->type() == QEvent::Paint) spnlLeftPaint();
  return QWidget::eventFilter(o, e);
}

}  // namespace tornix::db25
