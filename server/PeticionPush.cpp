/*
 * Reads the head of a push request as its bytes arrive and gathers the terminal's serial, the
 * body's length and the photo's data. Alimenta joins the bytes into lines and passes each to
 * Linea; a blank line completes the head, and Termina completes one that ends without it. Going
 * over any limit leaves the reader in Excedida, where it takes no more bytes. The free functions
 * also read a photo's name from a body and build the options answer.
 */
#include "PeticionPush.h"

#include "shared/Tools.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tornix::server::push {

namespace {

// Up to `n` bytes after the first occurrence of `marca`; false when it is absent.
bool Tras(QByteArrayView linea, QByteArrayView marca, qsizetype n, QByteArrayView& valor) {
  // The value is a view into the line, valid only as long as the line's bytes.
  const qsizetype p = linea.indexOf(marca);
  if (p < 0) return false;
  valor = linea.sliced(p + marca.size());
  if (valor.size() > n) valor.truncate(n);
  return true;
}

// The value of a header line named `nombre` (with its colon), in any letter
// case; false for a line of another name, whatever its value holds.
bool Cabecera(QByteArrayView linea, QLatin1String nombre, QByteArrayView& valor) {
  if (!QLatin1String(linea.data(), linea.size()).startsWith(nombre, Qt::CaseInsensitive)) return false;
  valor = linea.sliced(nombre.size());
  return true;
}

// Compares as uchar, since bytes from 0x80 up could be negative as char and would be trimmed as
// blanks.
QByteArrayView Recorta(QByteArrayView v) {
  while (!v.isEmpty() && uchar(v.front()) <= ' ') v = v.sliced(1);
  while (!v.isEmpty() && uchar(v.back()) <= ' ') v.chop(1);
  return v;
}

}  // namespace

// A getrequest line without INFO ends the serial at a blank, the others at '&':
// "getrequest?SN=AB12 HTTP/1.1" gives AB12. If that end is not within 100 bytes the serial is
// empty, yet the result is true.
bool SerialDeLinea(QByteArrayView linea, QString& serial) {
  QByteArrayView v;
  if (!Tras(linea, "SN=", 100, v)) return false;
  const bool getrequest = linea.contains(QByteArrayView("getrequest"));
  qsizetype fin = -1;
  if (getrequest && !linea.contains(QByteArrayView("INFO"))) {
    fin = v.indexOf(' ');
    if (fin >= 0) ++fin;  // the blank is taken, then trimmed away
  } else if (getrequest || linea.contains(QByteArrayView("cdata")) || linea.contains(QByteArrayView("fdata"))) {
    fin = v.indexOf('&');
  } else {
    return false;
  }
  serial = fin < 0 ? QString() : QString::fromLatin1(Recorta(v.first(fin)));
  return true;
}

// The name holds the moment from its first character (four digits of year, then two each for
// month, day, hour, minute and second) and the employee number between '-' and '.': "-27.jpg"
// gives 27. Without "PIN=" both outputs stay as they were.
void FotoDeLinea(QByteArrayView linea, const QDateTime& ahora, int& pin, QDateTime& instante) {
  QByteArrayView v;
  if (!Tras(linea, "PIN=", 100, v)) return;
  pin = 0;
  const qsizetype guion = v.indexOf('-');
  const qsizetype punto = v.indexOf('.');
  if (guion >= 0 && punto > guion) pin = EnteroODefecto(v.sliced(guion + 1, punto - guion - 1));

  const QDate d = ahora.date();
  const QTime t = ahora.time();
  // A piece that is missing or not a number from 0 to 9999 takes the current moment's value.
  auto parte = [&](qsizetype desde, qsizetype n, int actual) {
    if (desde >= v.size()) return actual;
    qint64 x = 0;
    return EnteroEstricto(v.sliced(desde, qMin(n, v.size() - desde)), x) && x >= 0 && x <= 9999 ? int(x) : actual;
  };
  const QDate fecha(parte(0, 4, d.year()), parte(4, 2, d.month()), parte(6, 2, d.day()));
  const QTime hora(parte(8, 2, t.hour()), parte(10, 2, t.minute()), parte(12, 2, t.second()));
  // Pieces that form no real date or time, such as month 13, discard the whole moment for the
  // current one, without its milliseconds.
  instante = fecha.isValid() && hora.isValid() ? QDateTime(fecha, hora)
                                               : QDateTime(d, QTime(t.hour(), t.minute(), t.second()));
}

bool FotoDeCuerpo(QByteArrayView cuerpo, const QDateTime& ahora, int& pin, QDateTime& instante) {
  constexpr qsizetype kMaxNombre = 256;  // the name line, read no further
  if (!cuerpo.startsWith(QByteArrayView("PIN="))) return false;
  QByteArrayView linea = cuerpo.first(qMin(cuerpo.size(), kMaxNombre));
  // Cutting at one and then the other leaves the line ending at whichever comes first.
  for (const char fin : {'\n', '\0'}) {
    const qsizetype p = linea.indexOf(fin);
    if (p >= 0) linea.truncate(p);
  }
  if (linea.endsWith('\r')) linea.chop(1);
  FotoDeLinea(linea, ahora, pin, instante);
  return true;
}

LectorPeticion::LectorPeticion(const Limites& limites, const QDateTime& ahora) : lim_(limites), ahora_(ahora) {
  p_.instante = ahora;
}

// Returns how many bytes belonged to the head. It stops right after the blank line, so what
// remains of `datos` is the start of the body. An unfinished line waits in linea_ for the next
// call.
qsizetype LectorPeticion::Alimenta(QByteArrayView datos) {
  qsizetype usados = 0;
  while (estado_ == Estado::Cabeceras && usados < datos.size()) {
    const QByteArrayView resto = datos.sliced(usados);
    const qsizetype lf = resto.indexOf('\n');
    const qsizetype propios = lf < 0 ? resto.size() : lf;  // the line's bytes before its LF
    const qsizetype tramo = lf < 0 ? propios : lf + 1;
    // One byte more than a line may hold: the CR of its end.
    if (linea_.size() + propios > qsizetype(lim_.maxLinea) + 1 || bytes_ + tramo > lim_.maxCabecera) {
      // Checked before appending, so linea_ cannot grow past its limit however the bytes arrive.
      Excede();
      return usados;
    }
    linea_.append(resto.first(propios));
    bytes_ += tramo;
    usados += tramo;
    if (lf < 0) break;
    if (linea_.endsWith('\r')) linea_.chop(1);
    // With a limit of 100, a line of 101 bytes passes the first check because its last may be a
    // CR; without one it is refused here.
    if (linea_.size() > lim_.maxLinea) {
      Excede();
      return usados;
    }
    if (linea_.isEmpty()) {
      estado_ = Estado::Completa;
      break;
    }
    // linea_ is emptied before the line is handled, ready for the next; if Linea exceeds a limit,
    // the loop ends by the state.
    Linea(std::exchange(linea_, {}));
  }
  return usados;
}

void LectorPeticion::Excede() {
  estado_ = Estado::Excedida;
  linea_ = QByteArray();
}

void LectorPeticion::Termina() {
  if (estado_ != Estado::Cabeceras) return;
  if (linea_.endsWith('\r')) linea_.chop(1);
  if (!linea_.isEmpty()) Linea(std::exchange(linea_, {}));
  // The last line may have exceeded a limit, and that state must not be overwritten.
  if (estado_ == Estado::Cabeceras) estado_ = Estado::Completa;
}

// Every line counts towards maxLineas, the request line included. A repeated Content-Length
// replaces the earlier one.
void LectorPeticion::Linea(QByteArrayView linea) {
  if (++p_.lineas > lim_.maxLineas) {
    Excede();
    return;
  }
  QByteArrayView valor;
  if (Cabecera(linea, QLatin1String("Content-Length:"), valor)) {
    const QByteArrayView texto = Recorta(valor.first(qMin<qsizetype>(20, valor.size())));
    qint64 n = 0;
    if (!EnteroEstricto(texto, n)) {
      // A run of digits too long for any number is over every limit.
      const bool digitos =
          !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (digitos) {
        Excede();
        return;
      }
      // Text that is not a number counts as a length of 0.
      n = 0;
    }
    if (n > lim_.maxCuerpo) {
      Excede();
      return;
    }
    p_.longitud = n;
  }
  if (Cabecera(linea, QLatin1String("Transfer-Encoding:"), valor)) {
    if (QLatin1String(valor.data(), valor.size()).contains(QLatin1String("chunked"), Qt::CaseInsensitive))
      p_.porPartes = true;
  }
  if (linea.contains(QByteArrayView("PIN="))) {
    p_.hayFoto = true;
    FotoDeLinea(linea, ahora_, p_.pin, p_.instante);
  }
  // Lines are joined without their line ends.
  p_.texto.append(linea);
  // The request line names the terminal; a header line does not rename it.
  if (!conSerial_) conSerial_ = SerialDeLinea(linea, p_.serial);
}

// The empty second item ends the HTTP header, so the items after it form the body.
QByteArray RespuestaOpciones(const QString& serialServidor) {
  QByteArray r;
  for (const QByteArray& l :
       {QByteArrayLiteral("HTTP/1.0 200 OK"), QByteArray(), QByteArrayLiteral("ContentType=\"text/plain\""),
        QByteArrayLiteral("GET OPTION FROM: ") + serialServidor.toLatin1(), QByteArrayLiteral("Stamp=0"),
        QByteArrayLiteral("OpStamp=0"), QByteArrayLiteral("ErrorDelay=60"), QByteArrayLiteral("Delay=30"),
        QByteArrayLiteral("ResLogDay=18250"), QByteArrayLiteral("ResLogDelCount=10000"),
        QByteArrayLiteral("ResLogCount=50000"), QByteArrayLiteral("TransTimes=00:00;23:59"),
        QByteArrayLiteral("TransInterval=1"), QByteArrayLiteral("TransFlag=0"), QByteArrayLiteral("Realtime=1"),
        QByteArrayLiteral("Encrypt=0")}) {
    r += l;
    r += "\r\n";
  }
  return r;
}

// FF D8 opens every JPEG; the result is -1 when the body has none.
qsizetype InicioJpeg(QByteArrayView cuerpo) { return cuerpo.indexOf(QByteArrayView("\xFF\xD8", 2)); }

}  // namespace tornix::server::push
