#pragma once
#include "server/ServidorPush.h"
#include "shared/imagenes/ImagenAcotada.h"

#include <QFrame>
#include <QImage>
#include <QLabel>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace tornix {

// The last pushed photo, shown turned by its angle (the stored bytes are not
// changed); decoded off the window's thread by the bounded decoder.
class VistaFotoPush : public QLabel {
  Q_OBJECT
 public:
  explicit VistaFotoPush(QWidget* parent = nullptr);
  void Carga(const QByteArray& jpeg);
  void setAngulo(int grados);
  int angulo() const { return angulo_; }
  const QImage& imagen() const { return imagen_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Muestra();
  QImage imagen_;
  int angulo_ = 0;
  imagenes::FotoAparte foto_{this};
};

// The push server's frame: "Activar" opens the listener on the address and port
// of the boxes "IP" and "Puerto" (Tornix.ini [WebServer], kept there when they
// are changed while it is stopped), the memo shows what arrives (newest on top),
// "Monitor" shows the last photo, "Rotar Automáticamente" turns it.
class TfraWebServer : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kLineasMemo = 1000;

  explicit TfraWebServer(QWidget* owner = nullptr);
  ~TfraWebServer() override;

  static TfraWebServer* Instancia;

  QCheckBox* cbActivar;
  QCheckBox* cbMonitor;
  QCheckBox* cbRotar;
  QLineEdit* edIP;
  QSpinBox* sSpinEdit1;
  QPlainTextEdit* mmInfo;
  VistaFotoPush* RotateImage;

  server::push::ServidorPush& servidor() { return *TcpServer; }
  bool ConnectDB();
  // Inserts a memo line on top; the oldest lines beyond kLineasMemo are dropped.
  void Memo(const QString& linea);

 public slots:
  void cbActivarClick();
  void cbMonitorClick();

 private:
  static QString Ahora();
  // The boxes' address and port, kept in Tornix.ini when they changed and the
  // address is one.
  server::push::AjustesPush GuardaAjustes();
  void AlActivar(const QString& ip, const QString& serial);
  void AlPin(const QString& ip, int pin, const QDateTime& instante);
  void AlFoto(const QByteArray& jpeg);
  void AlRechazar(const QString& ip, const QString& motivo);

  std::unique_ptr<server::push::ServidorPush> TcpServer;
};

}  // namespace tornix
