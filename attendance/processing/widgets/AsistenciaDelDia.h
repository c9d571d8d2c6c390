#pragma once
#include <QDateTime>
#include <QWidget>

#include <functional>

class QLabel;
class QTabWidget;
class QTimer;

namespace tornix::db25 {

class TMainForm;
class TfraListaConsulta;

// Today's attendance board: the four counts and the three lists, refreshed
// every minute while the board exists, also while its tab is not the one
// shown. The timer stands still during a refresh (and any error box it shows).
class TfrmAsistenciaDelDia : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmAsistenciaDelDia(TMainForm& main, QWidget* parent = nullptr);

  // The moment the groups are taken at; the server's by default.
  std::function<QDateTime()> Ahora;

  QWidget* pnlTop;
  QLabel* lblPorAsistir;
  QLabel* lblYaLlegaron;
  QLabel* lblNoHanLlegado;
  QLabel* lblYaNoLlegaron;
  QTabWidget* sPageControl1;
  TfraListaConsulta* lstYaLlegaron;
  TfraListaConsulta* lstNoHanLlegado;
  TfraListaConsulta* lstNoLlegaron;
  QTimer* Timer;

 public slots:
  void TimerTimer();
  void Generales();
  void YaLlegaron();
  void NoHanLlegado();
  void NoLlegaron();
  void btnAyudaClick();


 private:
  void Lista(TfraListaConsulta* l, int grupo);
  TMainForm& main_;
  bool refrescando_ = false;
};

}  // namespace tornix::db25
