#pragma once
// The frames of a main window on closable tabs of its page control, one
// instance per tab name, and its menu dialogs, one at a time, shown modally and
// freed. Windows keep their factories in a Registro filled by the programs'
// registering functions before the window is built.

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>

class QDialog;
class QTabWidget;
class QWidget;

namespace tornix {

// The factories of one kind of window, by name.
template <class Ventana, class Fabrica>
QHash<QString, Fabrica>& Registro() {
  static QHash<QString, Fabrica> r;
  return r;
}

class AnfitrionFrames {
 public:
  explicit AnfitrionFrames(QTabWidget* tabs) : tabs_(tabs) {}
  // Frees the frames still open, before the window's own children go.
  ~AnfitrionFrames();
  AnfitrionFrames(const AnfitrionFrames&) = delete;
  AnfitrionFrames& operator=(const AnfitrionFrames&) = delete;

  // Shows the tab of `tab` when it is open; else puts the frame `crea` makes
  // alone on a new tab (named `tab`, captioned `caption`), filling it, and makes
  // it the active one. The frame, or null when `crea` makes none.
  QWidget* Abre(const QString& tab, const QString& caption, const std::function<QWidget*()>& crea);
  QWidget* Frame(const QString& tab) const { return frames_.value(tab); }
  // The tab's close button: the frame is freed before its sheet.
  void Cierra(int indice);
  // Runs the dialog `crea` makes modally and frees it; nothing while one is shown.
  void Ejecuta(const std::function<QDialog*()>& crea);

 private:
  QTabWidget* tabs_;
  QHash<QString, QPointer<QWidget>> frames_;
  QPointer<QDialog> dialogo_;
};

}  // namespace tornix
