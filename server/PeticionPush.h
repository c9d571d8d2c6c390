#pragma once
// The requests that terminals in push mode send to the server: reading their
// header lines within fixed limits, and the fixed texts of the replies. No
// network and no database here.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

namespace tornix::server::push {

// What one connection may send and hold. A request over a limit gets its
// connection closed.
struct Limites {
  int maxLinea = 8 * 1024;         // bytes of one header line
  int maxLineas = 100;             // header lines of one request
  int maxCabecera = 32 * 1024;     // bytes of all header lines
  qint64 maxCuerpo = 1024 * 1024;  // announced body length
  int maxConexiones = 32;          // connections handled at once from addresses of no station
  int maxPorDireccion = 4;         // connections handled at once from one address
  int esperaMs = 15000;            // silence allowed between two reads
  int plazoMs = 60000;             // whole life of a connection
};

// What the header lines of one request say.
struct Peticion {
  QByteArray texto;                           // every header line, joined without separators
  QString serial = QStringLiteral("xxxxxx");  // the terminal's "SN=" value (SerialDeLinea)
  int pin = 0;                                // employee number of the photo name
  bool hayFoto = false;                       // a "PIN=" line was read
  QDateTime instante;                         // punch instant (the current time until a photo name says otherwise)
  qint64 longitud = 0;                        // announced body length
  bool porPartes = false;                     // a "Transfer-Encoding: chunked" body, which is not read
  int lineas = 0;

  // Any request whose header text does not carry "POST" asks for the options.
  bool esPost() const { return texto.contains("POST"); }
};

// The serial a line names, when it names one: the "SN=" value of a getrequest
// line (up to the first blank, a getrequest INFO line up to the first "&") or of
// a cdata or fdata line (up to the first "&"). Empty when the value has no end mark.
bool SerialDeLinea(QByteArrayView linea, QString& serial);
// The photo name after "PIN=": the employee number between the first "-" and the
// first ".", and the 14-digit stamp yyyyMMddhhmmss, each part that is not a
// number taken from `ahora`. An impossible date gives `ahora` (to the second).
void FotoDeLinea(QByteArrayView linea, const QDateTime& ahora, int& pin, QDateTime& instante);
// The photo name of an upload body that starts with the terminal's text header
// ("PIN=<name>.jpg" LF "SN=..." LF ... NUL, then the picture); false, with
// nothing changed, when the body does not start so.
bool FotoDeCuerpo(QByteArrayView cuerpo, const QDateTime& ahora, int& pin, QDateTime& instante);

// Reads the header lines of one request as they arrive, in pieces of any size.
// Lines end with LF (a CR before it is dropped); an empty line ends the headers.
// Header names are matched in any letter case, at the start of their line. The
// serial is the first line's that names one (the request line's).
class LectorPeticion {
 public:
  enum class Estado { Cabeceras, Completa, Excedida };

  LectorPeticion(const Limites& limites, const QDateTime& ahora);

  // Takes bytes of the connection; returns how many belong to the headers (the
  // rest, once the headers are complete, is body).
  qsizetype Alimenta(QByteArrayView datos);
  // The peer closed: a last line without its end still counts.
  void Termina();

  Estado estado() const { return estado_; }
  const Peticion& peticion() const { return p_; }
  // Bytes held for this request's header.
  qsizetype retenidos() const { return linea_.size() + p_.texto.size(); }

 private:
  void Linea(QByteArrayView linea);
  void Excede();

  Limites lim_;
  QDateTime ahora_;
  Peticion p_;
  QByteArray linea_;
  qsizetype bytes_ = 0;
  Estado estado_ = Estado::Cabeceras;
  bool conSerial_ = false;  // a line named the serial
};

// The reply to an option request, every line ended by CR LF.
QByteArray RespuestaOpciones(const QString& serialServidor);
// The reply to every upload.
inline QByteArray RespuestaOk() { return QByteArrayLiteral("OK\r\n"); }
// An upload not stored (another workstation held its rows, or it came from no
// registered station's address): the terminal keeps it and sends it again.
inline QByteArray RespuestaOcupado() {
  return QByteArrayLiteral("HTTP/1.0 503 Service Unavailable\r\nRetry-After: 60\r\n\r\n");
}
// The reply to an upload whose body comes in chunks: the terminal keeps its data.
inline QByteArray RespuestaSinLongitud() { return QByteArrayLiteral("HTTP/1.0 411 Length Required\r\n\r\n"); }

// Offset of the picture in an upload body: its JPEG start marker (FF D8), -1
// when the body has none.
qsizetype InicioJpeg(QByteArrayView cuerpo);

}  // namespace tornix::server::push
