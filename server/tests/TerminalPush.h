#pragma once
// The terminal's side of the push protocol for tests: uploads as terminals send
// them, small JPEG pictures, and one connection from a loopback address.
#include <QBuffer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QNetworkProxy>
#include <QTcpSocket>

namespace tornix::test {

// A plain picture of the given width (height 3/4 of it) as JPEG bytes.
inline QByteArray JpegDePrueba(int lado, QRgb color) {
  QImage i(lado, lado * 3 / 4, QImage::Format_RGB32);
  i.fill(color);
  QByteArray b;
  QBuffer buf(&b);
  buf.open(QIODevice::WriteOnly);
  i.save(&buf, "JPEG");
  return b;
}

// The body of a photo upload: a text header, then the picture.
inline QByteArray CuerpoFoto(const QByteArray& foto, const QByteArray& imagen) {
  return "PIN=" + foto + ".jpg\nSN=ABC123\nsize=" + QByteArray::number(imagen.size()) + "\nCMD=uploadphoto" +
         QByteArray(1, '\0') + imagen;
}

// An upload: the photo name ("yyyyMMddhhmmss-PIN") in the request line and the body.
inline QByteArray Subida(const QByteArray& serial, const QByteArray& foto, const QByteArray& cuerpo) {
  return "POST /iclock/fdata?SN=" + serial + "&table=ATTPHOTO&PIN=" + foto + ".jpg HTTP/1.1\r\n" +
         "Host: 127.0.0.1:8181\r\nContent-Length: " + QByteArray::number(cuerpo.size()) + "\r\n\r\n" + cuerpo;
}

// One connection to the push server (port 8181 unless told), from its own address.
struct TerminalPush {
  QTcpSocket s;
  bool conecta(const QString& origen, const QString& destino, quint16 puerto = 8181) {
    s.setProxy(QNetworkProxy::NoProxy);
    if (!s.bind(QHostAddress(origen))) return false;
    s.connectToHost(destino, puerto);
    return s.waitForConnected(5000);
  }
  void envia(const QByteArray& b) {
    s.write(b);
    s.waitForBytesWritten(5000);
  }
  // What the server sends until it closes (bounded).
  QByteArray respuesta() {
    QByteArray r;
    QElapsedTimer t;
    t.start();
    while (s.state() != QAbstractSocket::UnconnectedState && t.elapsed() < 10000) {
      s.waitForReadyRead(1000);
      r += s.readAll();
    }
    return r + s.readAll();
  }
  bool cerrada() { return s.state() == QAbstractSocket::UnconnectedState || s.waitForDisconnected(5000); }
};

// One whole request; the server's answer once it closed.
inline QByteArray PidePush(const QString& origen, const QString& destino, const QByteArray& datos,
                           quint16 puerto = 8181) {
  TerminalPush t;
  if (!t.conecta(origen, destino, puerto)) return "NO CONECTA";
  t.envia(datos);
  return t.respuesta();
}

}  // namespace tornix::test
