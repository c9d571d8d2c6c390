/*
 * Turns the answers of one connected terminal into a list of text lines. InformeTerminal asks for
 * identity, clock, features, counters and settings in that order and appends to a single list, so
 * the order of its statements and of its two tables is the order of the report. Counters go
 * through ContadorTerminal, which also serves the information grid and holds the rule for the face
 * items. A setting pairs an item number with a function from an optional value to lines; numero,
 * opcion, siNo and programado build such functions, and an unanswered item reaches them as an
 * empty optional.
 */
#include "InformeTerminal.h"

#include "shared/widgets/Idioma.h"
#include "zkem/sdk/CZKEM.h"

#include <QLocale>

#include <functional>
#include <optional>

namespace tornix {

namespace {

using Valor = std::optional<int>;
using Lineas = std::function<QStringList(Valor)>;

// A value line after fixed lines; blank when not answered.
Lineas numero(const QStringList& fijas, const QString& prefijo) {
  // The captures are copies because the returned function is kept in the static table of
  // ajustes(), long after these parameters are gone. With the prefix "Stop bit: " a value of 1
  // gives "Stop bit: 1", and no value gives the bare prefix.
  return [=](Valor v) { return fijas + QStringList{prefijo + (v ? QString::number(*v) : QString())}; };
}
Lineas numero(const QString& prefijo) { return numero({}, prefijo); }

// A line whose ending is chosen by the value; a null ending writes no line.
Lineas opcion(const QStringList& fijas, const QString& prefijo, std::function<QString(int)> final) {
  // Captured by copy for the same reason as in numero: the function outlives this call.
  return [=](Valor v) {
    // Without a value the label is still written, and `final` is not called, so the choosers never
    // have to deal with a missing answer.
    if (!v) return fijas + QStringList{prefijo};
    const QString f = final(*v);
    // The test is for a null string, not an empty one: QString() drops the labelled line and keeps
    // only the fixed ones, while an empty but non-null text would still write the label.
    return f.isNull() ? fijas : fijas + QStringList{prefijo + f};
  };
}
Lineas opcion(const QString& prefijo, std::function<QString(int)> final) {
  return opcion({}, prefijo, std::move(final));
}

// Non-zero: `si`, zero: `no`.
Lineas siNo(const QString& prefijo, const QString& si, const QString& no) {
  return opcion(prefijo, [=](int v) { return v ? si : no; });
}
Lineas siNo(const QString& prefijo) { return siNo(prefijo, QStringLiteral("yes"), QStringLiteral("not")); }

// `nunca`: the value meaning "not set".
Lineas programado(const QString& prefijo, int nunca) {
  // Only the fact that a time is set is reported, not the time itself. With `nunca` 255, a value
  // of 255 gives "not", while 0 is a set time and gives "yes".
  return opcion(prefijo, [=](int v) { return v == nunca ? QStringLiteral("not") : QStringLiteral("yes"); });
}

// One device setting of the report: the GetDeviceInfo item to ask for and the function that words
// its answer.
struct Ajuste {
  int item;
  Lineas lineas;
  // Applies whatever `lineas` returns, so a setting that writes no line still leaves its blank
  // one.
  bool blanco;  // a blank line follows
};

// The table is built on the first call and shared afterwards, so its functions must not keep state
// between reports. Its order is the report's order, and an item number that is absent, such as 37
// to 40, is not asked for.
const QVector<Ajuste>& ajustes() {
  // Opening label line shared by items 31, 32 and 33.
  static const QString espera = QStringLiteral("Waiting time before the device automatically");
  static const QVector<Ajuste> t{
      {1, numero(QStringLiteral("Máximo número de administradores: . . . . . . . ")), false},
      {2, numero(QStringLiteral("Dispositivo No.:  . . . . . . . . . . . . . . . ")), false},
      {3,
       opcion(QStringLiteral("Idioma: . . . . . . . . . . . . . . . . . . . . "),
              [](int v) {
                // A code outside 0 to 3 returns a null string, so opcion leaves the language line
                // out: 1 writes "Español", 7 writes nothing but the blank line that follows.
                switch (v) {
                  case 0: return QStringLiteral("Inglés");
                  case 1: return QStringLiteral("Español");
                  case 2: return QStringLiteral("Chino tradicional");
                  case 3: return QStringLiteral("Thai");
                  default: return QString();
                }
              }),
       true},
      {4,
       numero({QStringLiteral("Tiempo en minutos en el que la terminal pasará")},
              QStringLiteral("a estado de espera o se apagará:  . . . . . . . ")),
       true},
      {5, numero(QStringLiteral("Lock duration, namely, driver lock duration:  . ")), true},
      {6,
       numero({QStringLiteral("Number of attendance record alarms. That is,"),
               QStringLiteral("the device reports an alarm when the number ")},
              QStringLiteral("of attendance records reaches this value.:  . . ")),
       true},
      {7,
       numero({QStringLiteral("Number of operation record alarms. That is,"),
               QStringLiteral("the device reports an alarm when the number")},
              QStringLiteral("of operation records reaches this value.: . . . ")),
       true},
      {8,
       numero({QStringLiteral("Repeated record time, that is, the minimum"),
               QStringLiteral("interval of opening the same attendance")},
              QStringLiteral("record by the same user.: . . . . . . . . . . . ")),
       true},
      {9,
       opcion(QStringLiteral("Baud rate in RS232/RS485 communication: . . . . "),
              [](int v) {
                // Indexed directly by the value, so the range check on the next line must follow
                // the length of this array: 3 gives "9600 bps", while 7 or a negative value is not
                // looked up and gives "115200 bps".
                static const char* const b[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
                return QString::fromLatin1(v >= 0 && v <= 6 ? b[v] : "115200") + QStringLiteral(" bps");
              }),
       false},
      {10, numero(QStringLiteral("Parity check: . . . . . . . . . . . . . . . . . ")), false},
      {11, numero(QStringLiteral("Stop bit: . . . . . . . . . . . . . . . . . . . ")), true},
      {12, numero(QStringLiteral("Date separator: . . . . . . . . . . . . . . . . ")), false},
      {13,
       siNo(QStringLiteral("Whether network function: . . . . . . . . . "), QStringLiteral("enabled"),
            QStringLiteral("disabled")),
       true},
      {14,
       siNo(QStringLiteral("RS232:  . . . . . . . . . . . . . . . . . . "), QStringLiteral("enabled"),
            QStringLiteral("disabled")),
       true},
      {15,
       siNo(QStringLiteral("RS485:  . . . . . . . . . . . . . . . . . . "), QStringLiteral("enabled"),
            QStringLiteral("disabled")),
       true},
      {16, siNo(QStringLiteral("Whether voice function is supported:  . . . ")), true},
      {17, siNo(QStringLiteral("Whether high-speed comparison is performed: ")), true},
      {18,
       opcion({QStringLiteral("Idle mode, that is, the state that the device")},
              QStringLiteral("enters after idle period: . . . . . . . . . "),
              [](int v) {
                // Other values than these two are still reported, as "undefined", so the line is
                // present for each answer.
                return v == 87   ? QStringLiteral("power-off")
                       : v == 88 ? QStringLiteral("hibernate")
                                 : QStringLiteral("undefined");
              }),
       true},
      {19, programado(QStringLiteral("Automatic power-off time point: . . . . . . "), 255), true},
      {20, programado(QStringLiteral("Automatic power-on time point:  . . . . . . "), 255), true},
      {21, programado(QStringLiteral("Automatic hibernation time point: . . . . . "), 255), true},
      {22, programado(QStringLiteral("Automatic ring time point:  . . . . . . . . "), 65535), true},
      {23, siNo(QStringLiteral("1:N match threshold:  . . . . . . . . . . . ")), true},
      {24, siNo(QStringLiteral("Match threshold during registration:  . . . ")), true},
      {25, siNo(QStringLiteral("1:1 match threshold:  . . . . . . . . . . . ")), true},
      {26,
       [](Valor v) {
         // Written out by hand because here the first label line depends on the value too, which
         // opcion cannot do with its fixed lines: an answer of 0 adds a space at its end. A
         // missing answer leaves the ending empty.
         const QString fin = !v ? QString() : *v ? QStringLiteral("yes") : QStringLiteral("not");
         return QStringList{
             v && *v == 0 ? QStringLiteral("Whether to display match ") : QStringLiteral("Whether to display match"),
             QStringLiteral("score during verification:  . . . . . . . . ") + fin};
       },
       true},
      {27, numero(QStringLiteral("Number of concurrent unlock users:  . . . . ")), false},
      {28, siNo(QStringLiteral("Verify only card number:  . . . . . . . . . ")), true},
      {29,
       opcion(QStringLiteral("Network speed:  . . . . . . . . . . . . . . "),
              [](int v) {
                // Unlike the language setting, an unlisted code still gets a text: 0 and 2 both
                // give "10M-H".
                switch (v) {
                  case 1: return QStringLiteral("100M-H");
                  case 4: return QStringLiteral("10M-F");
                  case 5: return QStringLiteral("100M-F");
                  case 8: return QStringLiteral("AUTO");
                  default: return QStringLiteral("10M-H");
                }
              }),
       true},
      {30, siNo(QStringLiteral("Whether the card must be registered:  . . . ")), true},
      {31, numero({espera}, QStringLiteral("returns when there is temporarily no operation: ")), true},
      {32,
       numero({espera, QStringLiteral("returns when no response is returned after the ")},
              QStringLiteral("PIN is input: . . . . . . . . . . . . . . . . . ")),
       true},
      {33,
       numero({espera, QStringLiteral("returns when there is response after")},
              QStringLiteral("entering the menu:  . . . . . . . . . . . . . . ")),
       true},
      {34, numero(QStringLiteral("Time format:  . . . . . . . . . . . . . . . . . ")), false},
      {35, siNo(QStringLiteral("Whether 1:1 match must be used: . . . . . . . . ")), true},
      {36,
       opcion(QStringLiteral("Automatic ring time points: . . . . . . . . . . "),
              [](int v) { return v > 6 ? QStringLiteral("not ring automatically") : QString::number(v); }),
       true},
      {41,
       opcion(QStringLiteral("Automatic state change time points: . . . . . . "),
              [](int v) { return v == -1 ? QStringLiteral("not change state automatically") : QString::number(v); }),
       true},
      {57, numero(QStringLiteral("Wiegand failure ID: . . . . . . . . . . . . . . ")), false},
      {58, numero(QStringLiteral("Wiegand threaten ID:  . . . . . . . . . . . . . ")), false},
      {59, numero(QStringLiteral("Wiegand region-position code: . . . . . . . . . ")), false},
      {60, numero(QStringLiteral("Wiegand output pulse width: . . . . . . . . . . ")), false},
      {61, numero(QStringLiteral("Wiegand output pulse interval:  . . . . . . . . ")), true},
      {62,
       numero({QStringLiteral("Start sector of Mifare card for")},
              QStringLiteral("storing fingerprints:  . . . .  . . . . . . . . ")),
       true},
      {63,
       numero({QStringLiteral("Total sectors of Mifare card for")},
              QStringLiteral("storing fingerprints:  . . . .  . . . . . . . . ")),
       true},
      {64,
       numero({QStringLiteral("Number of fingerprints stored")},
              QStringLiteral("on Mifare card:  . . . . . . .  . . . . . . . . ")),
       true},
      {66, siNo(QStringLiteral("Whether to display attendance state:  . . . . . ")), false},
  };
  return t;
}

// A line of the counter section: a label, the item whose value is added to it, and whether a blank
// line follows.
struct Cuenta {
  const char* etiqueta;
  int item;  // 0: a heading
  bool blanco;
};
// Printed from top to bottom, so a heading must stand directly before its counters. The face items
// 21 and 22 sit beside the other counts and capacities although their numbers are out of sequence.
constexpr Cuenta kCuentas[] = {
    {"Registros hechos en la Terminal: ", 0, false},
    {"Número de Administradores:  . . . . . . . . ", 1, false},
    {"Número de usuarios registrados: . . . . . . ", 2, false},
    {"Número de Huellas registradas:  . . . . . . ", 3, false},
    {"Número de passwords registradas:  . . . . . ", 4, false},
    {"Número de rostros registrados:  . . . . . . ", 21, false},
    {"Número de de configuraciones: . . . . . . . ", 5, false},
    {"Número de checadas: . . . . . . . . . . . . ", 6, true},
    {"Capacidad de la Terminal: ", 0, true},
    {"Total de Huellas que puede almacenar: . . . ", 7, false},
    {"Total de Usuarios que puede almacenar:  . . ", 8, false},
    {"Total de Rostros que puede almacenar: . . . ", 22, false},
    {"Total de Checadas que puede almacenar:  . . ", 9, true},
    {"Registros que faltan para saturar la Terminal: ", 0, true},
    {"Número de Huellas:  . . . . . . . . . . . . ", 10, false},
    {"Número de Usuarios: . . . . . . . . . . . . ", 11, false},
    {"Número de Checadas: . . . . . . . . . . . . ", 12, true},
    {"Otra información técnica: ", 0, true},
};

QString fechaHora(const QDateTime& t) {
  // The date is written in the program's default locale, while the time has a fixed 24-hour form
  // with leading zeros, such as 07:05:09.
  const QLocale l;
  return l.toString(t.date(), kFormatoFecha) + QLatin1Char(' ') + t.time().toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

QStringList InformeTerminal(CZKEM& zk, const QString& ip, const QDateTime& ahora) {
  QString algoritmo, sdk, firmware, modelo, serial;
  // The results of these five reads are not tested. The strings start empty, so one that is not
  // filled in leaves its label with nothing after it.
  zk.GetSysOption(1, QStringLiteral("~ZKFPVersion"), algoritmo);
  zk.GetSDKVersion(sdk);
  zk.GetFirmwareVersion(1, firmware);
  zk.GetProductCode(1, modelo);
  zk.GetSerialNumber(1, serial);
  const bool tft = zk.IsTFTMachine(1);

  QStringList r;
  r << QStringLiteral("Dirección IP: . . . . . . . . . . . . . . . ") + ip
    << QStringLiteral("Modelo: . . . . . . . . . . . . . . . . . . ") + modelo
    << QStringLiteral("Serial: . . . . . . . . . . . . . . . . . . ") + serial
    << QStringLiteral("Versión de Firmware:  . . . . . . . . . . . ") + firmware
    << QStringLiteral("Versión SDK:  . . . . . . . . . . . . . . . ") + sdk;
  int anio = 0, mes = 0, dia = 0, hora = 0, minuto = 0, segundo = 0;
  // Both clocks are written only when the terminal gives its time. If it does not, the computer's
  // time and the blank lines around the pair are left out as well.
  if (zk.GetDeviceTime(1, anio, mes, dia, hora, minuto, segundo)) {
    r << QString() << QStringLiteral("Fecha y hora del Sistema: . . . . . . . . . ") + fechaHora(ahora)
      << QStringLiteral("Fecha y hora de la Terminal:. . . . . . . . ") +
             fechaHora(QDateTime(QDate(anio, mes, dia), QTime(hora, minuto, segundo)))
      << QString();
  }
  // The version is reduced to two answers: "10" after trimming stays 10, and anything else,
  // including no answer, is written as 9. LeeTerminal of the information grid applies the same
  // rule.
  r << QStringLiteral("Versión Algoritmo (ZKFPVersion):  . . . . . ") +
           (algoritmo.trimmed() == QLatin1String("10") ? QStringLiteral("10") : QStringLiteral("9"));
  r << QStringLiteral("¿Es TFT? . . . . . . . . . . . . .  . . . . ") +
           (tft ? QStringLiteral("Si") : QStringLiteral("No"));
  int tarjeta = 0;
  // With no answer the whole block is skipped, blank line included; a code outside 0 to 2 leaves
  // just the blank line.
  if (zk.GetCardFun(1, tarjeta)) {
    r << QString();
    switch (tarjeta) {
      case 0: r << QStringLiteral("El dispositivo no soporta tarjeta RF"); break;
      case 1: r << QStringLiteral("El dispositivo soporta solo tarjeta RF"); break;
      case 2: r << QStringLiteral("El dispositivo soporta tarjeta RF y Huella"); break;
      default: break;
    }
  }
  int puertas = -1;
  const bool hayPuertas = zk.GetACFun(puertas);
  r << QString();
  // An unanswered query puts an empty line where the sentence would be, so this block takes three
  // lines in each case. The result is kept apart from the value because 0 is a real answer,
  // meaning no door support.
  if (!hayPuertas)
    r << QString();
  else
    r << (puertas != 0 ? QStringLiteral("El dispositivo soporta apertura de puertas")
                       : QStringLiteral("El dispositivo no soporta apertura de puertas"));
  r << QString();

  for (const Cuenta& c : kCuentas) {
    QString linea = QString::fromUtf8(c.etiqueta);
    // Headings have item 0 and ask the terminal nothing. A counter without an answer keeps its
    // bare label, whereas an answered 0 is printed as "0".
    if (c.item > 0)
      if (const Valor v = ContadorTerminal(zk, c.item)) linea += QString::number(*v);
    r << linea;
    if (c.blanco) r << QString();
  }

  for (const Ajuste& a : ajustes()) {
    int v = 0;
    // The success of the call, not the value, decides whether there is an answer; `v` stays 0
    // after a failure and must not be reported as a reading.
    const Valor valor = zk.GetDeviceInfo(1, a.item, v) ? Valor(v) : std::nullopt;
    // Appends from zero to several lines, depending on the setting and its value.
    r << a.lineas(valor);
    if (a.blanco) r << QString();
  }
  return r;
}

// Used by both this report and the information grid, so a change here alters the figures of both.
std::optional<int> ContadorTerminal(CZKEM& zk, int item) {
  const bool rostros = item == 21 || item == 22;
  int v = 0;
  // The limit applies to the face items alone: 12000 for item 21 becomes 0, exactly 10000 is kept,
  // and 12000 for item 6 is returned as it is.
  if (zk.GetDeviceStatus(1, item, v)) return rostros && v > 10000 ? 0 : v;
  // A unit without faces answers the face items above 10000 or leaves them out.
  int codigo = CZKEM::ErrOk;
  // The error is read right after the failed call, before another request can replace it. It
  // separates a unit that has no face data, whose count is a true 0, from a failure, which must
  // stay without a value.
  zk.GetLastError(codigo);
  if (rostros && codigo == CZKEM::ErrSinDatos) return 0;
  return std::nullopt;
}

}  // namespace tornix
