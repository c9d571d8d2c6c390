#pragma once
#include <QWidget>

class QCalendarWidget;
class QLabel;

namespace tornix::db25 {

// The month calendar of the main window's "Calendario" tab: the chosen date in
// words above a month calendar.
class TfrmCalendario : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmCalendario(QWidget* parent = nullptr);

  // The top panel's caption.
  QString Caption() const;

  QWidget* pnlSuperior;
  QWidget* spnlLeft;
  QLabel* lblFecha;
  QCalendarWidget* MonthCalendar;

 public slots:
  void MonthCalendarClick();
  void spnlLeftPaint();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace tornix::db25
