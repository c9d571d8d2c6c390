// Codecs of the terminal protocol: fixed vectors, byte layouts and round trips.

#include "zkem/protocol/Protocolo.h"
#include "zkem/protocol/Registros.h"

#include <QtTest>

using namespace tornix::zk;

namespace {

// Pins the packet, frame, key, time and record codecs to fixed byte vectors, then checks that
// decoding and encoding undo each other. Tests with a _data companion run once per row; the others
// build their input in place. Expected bytes are written in hex by this helper, grouped by field,
// and records are often compared as hex text so that a failure shows the differing byte. Refused
// input, such as cut packets, bad sums and wrong lengths, is tested beside the valid forms. No
// state passes from one test to the next.
QByteArray hex(const char* h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }

// Pads a text with NULs to its slot: "123" in 5 bytes is 31 32 33 00 00. The text must not be
// longer than n, or the vector built from it gets the wrong size.
QByteArray relleno(const QByteArray& b, int n) { return b + QByteArray(n - int(b.size()), '\0'); }

}  // namespace

// Qt Test calls the private slots in the order of declaration. One whose name ends in _data is not
// a test but the source of rows for the slot it is named after.
class TstZkProto : public QObject {
  Q_OBJECT

 private slots:
  void paquete_data();
  void paquete();
  void checksumImpar();
  void checksumLargos();
  void paqueteDaniado();
  void lectorTramas();
  void lectorTramasError_data();
  void lectorTramasError();
  void clave_data();
  void clave();
  void horaEmpacada_data();
  void horaEmpacada();
  void hora6();
  void peticiones();
  void checada_data();
  void checada();
  void checadaIdaVuelta_data();
  void checadaIdaVuelta();
  void operacion();
  void usuario_data();
  void usuario();
  void usuarioTextoLargo();
  void privilegio_data();
  void privilegio();
  void tabla_data();
  void tabla();
  void opcion_data();
  void opcion();
  void contadores();
  void eventoChecada_data();
  void eventoChecada();
  void eventoVerifica();
};

void TstZkProto::paquete_data() {
  QTest::addColumn<int>("comando");
  QTest::addColumn<int>("sesion");
  QTest::addColumn<int>("respuesta");
  QTest::addColumn<QByteArray>("datos");
  QTest::addColumn<QByteArray>("esperado");
  // With no data and zero session and reply, the sum is just the command: 0x03E8 inverted is
  // 0xFC17, sent as 17 FC.
  QTest::newRow("connect") << int(cmd::CONNECT) << 0 << 0 << QByteArray() << hex("E8 03 17 FC 00 00 00 00");
  // 0x07D0 + 0x1234 = 0x1A04, which inverts to 0xE5FB.
  QTest::newRow("ack ok") << int(ack::OK) << 0x1234 << 0 << QByteArray() << hex("D0 07 FB E5 34 12 00 00");
  QTest::newRow("ack unauth") << int(ack::UNAUTH) << 0x1234 << 0 << QByteArray() << hex("D5 07 F6 E5 34 12 00 00");
  // The four data bytes are the scrambled form of key 0 for this session, as in the "no key" row
  // of clave_data.
  QTest::newRow("auth") << int(cmd::AUTH) << 0x1234 << 1 << hex("61 7D 32 6B")
                        << hex("4E 04 E9 00 34 12 01 00 61 7D 32 6B");
  // The size is given because the NUL belongs to the data: 13 characters and the terminator.
  const QByteArray serie("~SerialNumber\0", 14);
  QTest::newRow("option") << int(cmd::OPTIONS_RRQ) << 0x1234 << 2 << serie << hex("0B 00 BB A4 34 12 02 00") + serie;
  // Eleven data bytes, so the last one has no partner and is summed as the low half of a word.
  QTest::newRow("prepare buffer") << int(cmd::PREPARE_BUFFER) << 0x1234 << 3 << peticionAsistencia().codifica()
                                  << hex("DF 05 E8 DA 34 12 03 00 01 0D 00 00 00 00 00 00 00 00 00");
}

void TstZkProto::paquete() {
  QFETCH(int, comando);
  QFETCH(int, sesion);
  QFETCH(int, respuesta);
  QFETCH(QByteArray, datos);
  QFETCH(QByteArray, esperado);
  const QByteArray bare = armaPaquete(uint16_t(comando), uint16_t(sesion), uint16_t(respuesta), datos);
  QCOMPARE(bare.toHex(' '), esperado.toHex(' '));
  // TCP frame: tag, length, then the same packet.
  const QByteArray trama = armaTrama(uint16_t(comando), uint16_t(sesion), uint16_t(respuesta), datos);
  QCOMPARE(trama.left(4), hex("50 50 82 7D"));
  // The length counts the packet alone, without the eight bytes of tag and length; a packet with
  // no data gives 8.
  QCOMPARE(le32(trama.constData() + 4), uint32_t(esperado.size()));
  QCOMPARE(trama.mid(8), esperado);
  Paquete p;
  QVERIFY(leePaquete(bare, p));
  QCOMPARE(int(p.comando), comando);
  QCOMPARE(int(p.sesion), sesion);
  QCOMPARE(int(p.respuesta), respuesta);
  QCOMPARE(p.datos, datos);
}

void TstZkProto::checksumImpar() {
  const QByteArray p = armaPaquete(cmd::OPTIONS_RRQ, 0x8DF3, 11, QByteArray("WorkCode\0", 9));
  QCOMPARE(p.size(), 17);
  // Nine data bytes and two carries. Header words plus "Wo" give 0xFD60; adding "rk" makes
  // 0x168D2, folded to 0x68D3. "Co" gives 0xD816, "de" makes 0x13D7A, folded to 0x3D7B. The lone
  // NUL adds nothing, and the inverse is 0xC284.
  QCOMPARE(le16(p.constData() + 2), uint16_t(0xC284));
}

void TstZkProto::checksumLargos() {
  // The checksum as the protocol defines it (16-bit words, the odd byte low,
  // folded), against every length around the fast path's steps, with bytes
  // that carry on every add and with mixed bytes.
  auto porPalabras = [](const QByteArray& cabecera, const QByteArray& d) {
    // Bytes 2 and 3 of the header are left out because they are the checksum's own place.
    uint32_t acc = le16(cabecera.constData()) + le16(cabecera.constData() + 4) + le16(cabecera.constData() + 6);
    for (qsizetype i = 0; i < d.size(); i += 2) {
      acc += uint8_t(d[i]) | (i + 1 < d.size() ? uint32_t(uint8_t(d[i + 1])) << 8 : 0u);
      while (acc > 0xFFFF) acc = (acc & 0xFFFF) + (acc >> 16);
    }
    while (acc > 0xFFFF) acc = (acc & 0xFFFF) + (acc >> 16);
    // The result is the one's complement of the folded sum.
    return uint16_t(~acc & 0xFFFF);
  };
  // Session and reply near 0xFFFF make the sum carry before any data are added.
  const QByteArray cabecera = hex("DF 05 00 00 FF FF FE FF");
  // The size is odd and above 65536, so the longest case has both an unpaired byte and more than
  // 64 KiB.
  QByteArray mezcla(70001, '\0');
  // A repeatable pattern. Without the i / 3 term the low byte would repeat every 256 positions.
  for (qsizetype i = 0; i < mezcla.size(); ++i) mezcla[i] = char((i * 7919 + i / 3) & 0xFF);
  for (const QByteArray& base : {QByteArray(70001, '\xFF'), mezcla, QByteArray(70001, '\0')})
    for (int n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 1023, 1024, 1025, 65535, 65536, 70001}) {
      const QByteArray d = base.left(n);
      QCOMPARE(checksum(cabecera.constData(), d.constData(), n), porPalabras(cabecera, d));
    }
}

void TstZkProto::paqueteDaniado() {
  QByteArray p = armaPaquete(cmd::OPTIONS_RRQ, 0x1234, 2, QByteArray("~Platform\0", 10));
  Paquete out;
  // Byte 10 is the third data byte, after the eight of header; flipping one bit leaves the stored
  // checksum stale.
  p[10] = char(p[10] ^ 0x01);
  QVERIFY(!leePaquete(p, out));
  // One byte short of a header, so there is not even a complete set of fields to read.
  QVERIFY(!leePaquete(p.left(7), out));
}

void TstZkProto::lectorTramas() {
  // Three frames delivered coalesced and split at every possible place.
  QByteArray flujo = armaTrama(ack::OK, 7, 1) + armaTrama(cmd::DATA, 0, 2, QByteArray(3000, 'x')) +
                     armaTrama(cmd::REG_EVENT, evento::ATTLOG, 9, hex("01 02"));
  // The first frame is 16 bytes long. The cuts fall inside the tag (1), inside the length (5),
  // right after the prefix (8), in the packet header (9), exactly between frames (16), one byte
  // into the next (17), within the long data (1000) and before the very last byte.
  for (int corte : {1, 5, 8, 9, 16, 17, 1000, int(flujo.size()) - 1}) {
    LectorTramas l;
    QList<Paquete> vistos;
    Paquete p;
    for (const QByteArray& parte : {flujo.left(corte), flujo.mid(corte)}) {
      l.agrega(parte);
      LectorTramas::Resultado r;
      while ((r = l.siguiente(p)) == LectorTramas::Resultado::Paquete) vistos << p;
      // Once the complete frames are taken, the reader must ask for more bytes; a partial frame is
      // not an error.
      QCOMPARE(r, LectorTramas::Resultado::Falta);
    }
    QCOMPARE(vistos.size(), 3);
    QCOMPARE(vistos[0].comando, ack::OK);
    QCOMPARE(vistos[1].datos, QByteArray(3000, 'x'));
    QCOMPARE(vistos[2].comando, cmd::REG_EVENT);
    // In an event packet the session field carries the event code instead of a session.
    QCOMPARE(vistos[2].sesion, uint16_t(evento::ATTLOG));
    QCOMPARE(vistos[2].respuesta, uint16_t(9));
    // Bytes of frames already delivered must not stay in the buffer.
    QCOMPARE(l.pendientes(), 0);
  }
}

void TstZkProto::lectorTramasError_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("sigue");  // the frame is dropped alone and the next one is read
  QByteArray malTag = armaTrama(ack::OK, 1, 1);
  // Spoils the second byte of the tag.
  malTag[1] = 'Q';
  QByteArray malLargo = armaTrama(ack::OK, 1, 1);
  // The length sits at byte 4 of the frame, and 3 cannot cover the eight-byte packet header.
  pon32(malLargo.data() + 4, 3);
  // Well formed in itself; it fails because the test gives its reader a limit of 1024.
  QByteArray largo = armaTrama(cmd::DATA, 1, 1, QByteArray(2000, 'x'));
  QByteArray malSuma = armaTrama(ack::OK, 1, 1, "abc");
  // Byte 12 is the low byte of the session: eight bytes of prefix, then four into the packet. The
  // length stays right, so the reader still knows where the next frame starts.
  malSuma[12] = 'Z';
  QTest::newRow("tag") << malTag << false;
  QTest::newRow("length below a header") << malLargo << false;
  QTest::newRow("length above the reader's limit") << largo << false;
  QTest::newRow("checksum") << malSuma << true;
}

void TstZkProto::lectorTramasError() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, sigue);
  LectorTramas l(1024);
  // A good frame follows the bad one, which shows whether the reader finds its way back.
  l.agrega(bytes + armaTrama(ack::OK, 2, 2));
  Paquete p;
  QCOMPARE(l.siguiente(p), sigue ? LectorTramas::Resultado::Descartado : LectorTramas::Resultado::Error);
  // After a bad checksum the next frame is delivered. After a bad tag or length the frame limits
  // are lost, so the good frame behind it is not returned either and the reader reports that it
  // needs more.
  QCOMPARE(l.siguiente(p), sigue ? LectorTramas::Resultado::Paquete : LectorTramas::Resultado::Falta);
  if (sigue) QCOMPARE(p.respuesta, uint16_t(2));
}

void TstZkProto::clave_data() {
  QTest::addColumn<uint>("clave");
  QTest::addColumn<int>("sesion");
  QTest::addColumn<int>("b");
  QTest::addColumn<QByteArray>("esperado");
  // Byte 2 of each expected answer is b itself: 50 is 32 here, and 0x37 shows as 37 in the last
  // row.
  QTest::newRow("no key") << 0u << 0x1234 << 50 << hex("61 7D 32 6B");
  QTest::newRow("1234") << 1234u << 0x1F2E << 50 << hex("41 36 32 66");
  QTest::newRow("123456") << 123456u << 0xC0C5 << 0x37 << hex("2C 7A 37 3C");
}

void TstZkProto::clave() {
  QFETCH(uint, clave);
  QFETCH(int, sesion);
  QFETCH(int, b);
  QFETCH(QByteArray, esperado);
  QCOMPARE(claveAuth(clave, uint16_t(sesion), uint8_t(b)).toHex(' '), esperado.toHex(' '));
  // The check is not told b; it has the answer, the key and the session to work with.
  QVERIFY(claveCorrecta(esperado, clave, uint16_t(sesion)));
  QVERIFY(!claveCorrecta(esperado, clave + 1, uint16_t(sesion)));
  // The low byte of key + session lands in the unchecked byte 2.
  QVERIFY(!claveCorrecta(esperado, clave, uint16_t(sesion + 0x100)));
  // Byte 2 of the scrambled key is never compared; B comes from byte 2.
  QVERIFY(claveCorrecta(claveAuth(clave, uint16_t(sesion), 0x99), clave, uint16_t(sesion)));
  // Three bytes are not an answer, even if each of them is right.
  QVERIFY(!claveCorrecta(esperado.left(3), clave, uint16_t(sesion)));
}

void TstZkProto::horaEmpacada_data() {
  QTest::addColumn<uint>("empacada");
  QTest::addColumn<QDateTime>("hora");
  QTest::newRow("epoch") << 0u << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0));
  // 2018-06-25 is day 18*372 + 5*31 + 24 = 6875 when every month has 31 days. Times 86400, plus
  // 64235 seconds for 17:50:35, that is 594064235, or 0x2368B36B.
  QTest::newRow("17:50:35") << 0x2368B36Bu << QDateTime(QDate(2018, 6, 25), QTime(17, 50, 35));
  QTest::newRow("17:41:05") << 0x2368B131u << QDateTime(QDate(2018, 6, 25), QTime(17, 41, 5));
  // The packed value comes from the packer itself, so this row proves agreement between the two
  // overloads and a correct way back, not a fixed number.
  QTest::newRow("end of year") << empacaHora(HoraZk{2031, 12, 31, 23, 59, 59})
                               << QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59));
}

void TstZkProto::horaEmpacada() {
  QFETCH(uint, empacada);
  QFETCH(QDateTime, hora);
  QCOMPARE(empacaHora(hora), empacada);
  QCOMPARE(desempacaHora(empacada).aDateTime(), hora);
  // 31 days in every month: February 30th is a packed value but not a date.
  QVERIFY(!desempacaHora(empacaHora(HoraZk{2024, 2, 30, 8, 0, 0})).aDateTime().isValid());
}

void TstZkProto::hora6() {
  const HoraZk h{2018, 6, 25, 17, 41, 5};
  char b[6];
  pon6(b, h);
  // The year is stored as 18, 0x12; 25 is 19, 17 is 11 and 41 is 29 in hex.
  QCOMPARE(QByteArray(b, 6), hex("12 06 19 11 29 05"));
  QCOMPARE(lee6(b), h);
}

void TstZkProto::peticiones() {
  // Eleven bytes: the leading 01, a u16 inner command and two u32 parameters.
  QCOMPARE(peticionAsistencia().codifica(), hex("01 0D 00 00 00 00 00 00 00 00 00"));
  QCOMPARE(peticionUsuarios().codifica(), hex("01 09 00 05 00 00 00 00 00 00 00"));
  QCOMPARE(peticionHuellas().codifica(), hex("01 07 00 02 00 00 00 00 00 00 00"));
  QCOMPARE(peticionOperaciones().codifica(), hex("01 22 00 00 00 00 00 00 00 00 00"));
  PeticionBuffer pb;
  QVERIFY(PeticionBuffer::decodifica(peticionUsuarios().codifica(), pb));
  // The user table is asked for through the template command; the first parameter, the table
  // number, tells the two requests apart.
  QCOMPARE(pb.interno, cmd::USERTEMP_RRQ);
  QCOMPARE(pb.parametro1, uint32_t(tabla::USUARIOS));
  // Cut right after the inner command, before the parameters.
  QVERIFY(!PeticionBuffer::decodifica(hex("01 0D 00"), pb));

  const InfoBuffer info{0, 100004, 100004, 0xABCDEF};
  InfoBuffer leida;
  QVERIFY(InfoBuffer::decodifica(info.codifica(), leida));
  QCOMPARE(leida.tamano, 100004u);
  QCOMPARE(leida.hash, 0xABCDEFu);
  QVERIFY(!InfoBuffer::decodifica(hex("00 01"), leida));

  PeticionLectura pl;
  QVERIFY(PeticionLectura::decodifica(PeticionLectura{65472, 30000}.codifica(), pl));
  QCOMPARE(pl.offset, 65472u);
  QCOMPARE(pl.longitud, 30000u);
  // Four bytes give an offset but no length.
  QVERIFY(!PeticionLectura::decodifica(hex("00 00 00 00"), pl));

  uint32_t total = 0;
  QVERIFY(totalPreparacion(datosPreparacion(5000, kTramoTcp), total));
  QCOMPARE(total, 5000u);

  // The buffer hash stays below its modulus and sees every byte.
  const QByteArray a(70000, 'a');
  QVERIFY(hashBuffer(a.constData(), a.size()) < 16711679u);
  // The inputs differ in their last byte only, so a hash that stopped early would give the same
  // value.
  QVERIFY(hashBuffer("abc", 3) != hashBuffer("abd", 3));
}

void TstZkProto::checada_data() {
  QTest::addColumn<int>("formato");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<uint>("uid");
  QTest::addColumn<uint>("numero");
  QTest::addColumn<QByteArray>("id");
  QTest::addColumn<int>("verificacion");
  QTest::addColumn<int>("estado");
  QTest::addColumn<uint>("workCode");
  // uid 0x0102 low byte first, verify 1, four bytes of time, state 2.
  QTest::newRow("bw8") << int(FormatoChecada::BW8) << hex("02 01 01 6B B3 68 23 02") << 0x0102u << 0u << QByteArray()
                       << 1 << 2 << 0u;
  // Byte 8 is the state and byte 9 the verify mode. The next row reads the same sixteen bytes with
  // the two exchanged, so a mix-up of the layouts fails one of them.
  QTest::newRow("bw16") << int(FormatoChecada::BW16) << hex("45 23 01 00 6B B3 68 23 01 02 00 00 07 00 00 00") << 0u
                        << 0x12345u << QByteArray() << 2 << 1 << 7u;
  QTest::newRow("bw16 swapped") << int(FormatoChecada::BW16Invertido)
                                << hex("45 23 01 00 6B B3 68 23 01 02 00 00 07 00 00 00") << 0u << 0x12345u
                                << QByteArray() << 1 << 2 << 7u;
  // Verify is at byte 26, right after the ID, so the time starts at the odd offset 27. State is at
  // 31, work code at 32 and the trailing u32 at 36.
  QTest::newRow("tft40") << int(FormatoChecada::TFT40)
                         << hex("05 00") + relleno("EMP-1001", 24) + hex("0F 6B B3 68 23 05 09 00 00 00 FF 00 00 00")
                         << 5u << 0u << QByteArray("EMP-1001") << 15 << 5 << 9u;
}

void TstZkProto::checada() {
  QFETCH(int, formato);
  QFETCH(QByteArray, bytes);
  QFETCH(uint, uid);
  QFETCH(uint, numero);
  QFETCH(QByteArray, id);
  QFETCH(int, verificacion);
  QFETCH(int, estado);
  QFETCH(uint, workCode);
  // The format travels through the table as an int, which needs no metatype declaration.
  const auto f = FormatoChecada(formato);
  QCOMPARE(bytes.size(), tamanoChecada(f));
  Checada c;
  decodificaChecada(f, bytes.constData(), c);
  QCOMPARE(uint(c.uid), uid);
  QCOMPARE(c.numero, numero);
  QCOMPARE(c.id.bytes(), id);
  QCOMPARE(int(c.verificacion), verificacion);
  QCOMPARE(int(c.estado), estado);
  QCOMPARE(c.hora, 0x2368B36Bu);
  QCOMPARE(c.workCode, workCode);
  // Filled with 55 so that a byte the encoder leaves unwritten shows up, for example the two zeros
  // after the state and verify bytes of the 16-byte layouts.
  QByteArray otra(bytes.size(), '\x55');
  codificaChecada(f, c, otra.data());
  QCOMPARE(otra.toHex(' '), bytes.toHex(' '));
}

void TstZkProto::checadaIdaVuelta_data() {
  QTest::addColumn<int>("formato");
  QTest::newRow("bw8") << int(FormatoChecada::BW8);
  QTest::newRow("bw16") << int(FormatoChecada::BW16);
  QTest::newRow("bw16 swapped") << int(FormatoChecada::BW16Invertido);
  QTest::newRow("tft40") << int(FormatoChecada::TFT40);
}

void TstZkProto::checadaIdaVuelta() {
  QFETCH(int, formato);
  const auto f = FormatoChecada(formato);
  // Only fields that the chosen layout carries are set below. The decoder resets the others to
  // their defaults, so a value in a field without a place on the wire would make the final
  // comparison fail.
  Checada c;
  c.verificacion = 25;
  c.estado = 255;
  // Packs to 3214079999, which fits in 32 bits only when unsigned; signed arithmetic anywhere on
  // the way would break it.
  c.hora = empacaHora(HoraZk{2099, 12, 31, 23, 59, 59});
  c.reservado = 0xFF;
  if (f == FormatoChecada::BW8 || f == FormatoChecada::TFT40) c.uid = 65534;
  // Also above the signed 32-bit range.
  if (f == FormatoChecada::BW16 || f == FormatoChecada::BW16Invertido) c.numero = 4000000000u;
  if (f != FormatoChecada::BW8) c.workCode = 0xFEDCBA98u;
  if (f == FormatoChecada::TFT40) {
    // No NUL is left to end the text, so the codec has to go by the size of the slot.
    c.id = IdTexto::de(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWX"));  // all 24 bytes used
    c.reservado = 0x12345678u;
  }
  QByteArray b(tamanoChecada(f), '\0');
  codificaChecada(f, c, b.data());
  Checada d;
  decodificaChecada(f, b.constData(), d);
  QCOMPARE(d, c);
}

void TstZkProto::operacion() {
  const QByteArray bytes = hex("03 00 1E 00 6B B3 68 23 0A 00 01 00 05 00 D2 04");
  Operacion o;
  decodificaOperacion(bytes.constData(), o);
  // 1E is operation 30 and D2 04 is 1234. Byte 3 belongs to no field; the encoder must write it as
  // zero over the 55 filling.
  QCOMPARE(o, (Operacion{3, 30, 0x2368B36B, 10, 1, 5, 1234}));
  QByteArray b(16, '\x55');
  codificaOperacion(o, b.data());
  QCOMPARE(b.toHex(' '), bytes.toHex(' '));
}

void TstZkProto::usuario_data() {
  QTest::addColumn<int>("generacion");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QByteArray>("nombre");
  QTest::addColumn<qulonglong>("tarjeta");
  QTest::addColumn<QString>("idUsuario");
  // Slots of 2, 1, 5, 8, 5, 1, 2 and 4 bytes make 28. The card is five bytes, low byte first, and
  // the last four hold PIN2: E9 03 is 1001.
  QTest::newRow("bw") << int(Generacion::BW)
                      << hex("07 00 0E") + relleno("123", 5) + relleno("Ana", 8) +
                             hex("05 04 03 02 01 03 05 00 E9 03 00 00")
                      << QByteArray("Ana") << 0x0102030405ull << QString("1001");
  // Here the card has four bytes, 15 CD 5B 07 being 123456789. Group, zone mode and three own
  // zones follow, then the 24-byte ID, which ends the 72 bytes.
  QTest::newRow("tft") << int(Generacion::TFT)
                       << hex("07 00 0E") + relleno("123", 8) + relleno("Jos\xe9 P\xe9rez", 24) +
                              hex("15 CD 5B 07 03 05 00 01 00 02 00 03 00") + relleno("EMP-01", 24)
                       << QByteArray("Jos\xe9 P\xe9rez") << 123456789ull << QString("EMP-01");
}

void TstZkProto::usuario() {
  QFETCH(int, generacion);
  QFETCH(QByteArray, bytes);
  QFETCH(QByteArray, nombre);
  QFETCH(qulonglong, tarjeta);
  QFETCH(QString, idUsuario);
  const auto g = Generacion(generacion);
  QCOMPARE(bytes.size(), tamanoUsuario(g));
  Usuario u;
  decodificaUsuario(g, bytes.constData(), u);
  QCOMPARE(u.uid, uint16_t(7));
  // 14 is the super admin role with bit 0 clear, so the user is enabled.
  QCOMPARE(u.privilegio, uint8_t(14));
  QCOMPARE(u.password, QByteArray("123"));
  QCOMPARE(u.nombre, nombre);
  QCOMPARE(u.tarjeta, tarjeta);
  QCOMPARE(u.grupo, uint8_t(3));
  QCOMPARE(u.zonas, uint16_t(5));
  // On BW the text is made from PIN2, on TFT it is the ID slot without its padding.
  QCOMPARE(u.idUsuario(g), idUsuario);
  if (g == Generacion::TFT) {
    QCOMPARE(u.tz1, uint16_t(1));
    QCOMPARE(u.tz2, uint16_t(2));
    QCOMPARE(u.tz3, uint16_t(3));
  }
  QCOMPARE(codificaUsuario(g, u).toHex(' '), bytes.toHex(' '));
}

void TstZkProto::usuarioTextoLargo() {
  // Over-long texts are cut to their slot without touching the next field.
  Usuario u;
  u.uid = 1;
  u.password = "123456789012";
  u.nombre = QByteArray(40, 'n');
  u.id = QByteArray(30, '9');
  u.pin2 = 77;
  // The card comes straight after the name in both layouts, so an over-long name that spilled
  // would change this number.
  u.tarjeta = 42;
  for (Generacion g : {Generacion::BW, Generacion::TFT}) {
    Usuario d;
    decodificaUsuario(g, codificaUsuario(g, u).constData(), d);
    QCOMPARE(d.password, u.password.left(g == Generacion::BW ? 5 : 8));
    // A long TFT name keeps the full 24 bytes here and comes back without a terminating NUL.
    QCOMPARE(d.nombre, u.nombre.left(g == Generacion::BW ? 8 : 24));
    QCOMPARE(d.tarjeta, 42ull);
    if (g == Generacion::BW)
      QCOMPARE(d.pin2, 77u);
    else
      QCOMPARE(d.id, u.id.left(24));
  }
}

void TstZkProto::privilegio_data() {
  QTest::addColumn<int>("sdk");
  QTest::addColumn<bool>("activo");
  QTest::addColumn<int>("byte");
  QTest::newRow("user") << 0 << true << 0;
  QTest::newRow("enroller") << 1 << true << 2;
  QTest::newRow("admin") << 2 << true << 6;
  // Role 14 plus bit 0 for disabled gives 15.
  QTest::newRow("super admin disabled") << 3 << false << 15;
  QTest::newRow("user disabled") << 0 << false << 1;
}

void TstZkProto::privilegio() {
  QFETCH(int, sdk);
  QFETCH(bool, activo);
  QFETCH(int, byte);
  QCOMPARE(int(privilegioByte(sdk, activo)), byte);
  // The role must come back the same whether the user is enabled or not.
  QCOMPARE(privilegioSdk(uint8_t(byte)), sdk);
  QCOMPARE(habilitado(uint8_t(byte)), activo);
}

void TstZkProto::tabla_data() {
  QTest::addColumn<QByteArray>("tabla");
  QTest::addColumn<int>("tamano");
  QTest::addColumn<bool>("valida");
  QTest::addColumn<int>("registros");
  // A count of zero is a valid table without records.
  QTest::newRow("empty") << hex("00 00 00 00") << 40 << true << 0;
  // 0x10 is 16 bytes, which makes two records of 8.
  QTest::newRow("two") << hex("10 00 00 00") + QByteArray(16, 'x') << 8 << true << 2;
  // The count decides: 8 of the 9 bytes are one record and the ninth is passed over.
  QTest::newRow("trailing bytes ignored") << hex("08 00 00 00") + QByteArray(9, 'x') << 8 << true << 1;
  // The count promises 16 bytes and 15 follow.
  QTest::newRow("truncated") << hex("10 00 00 00") + QByteArray(15, 'x') << 8 << false << 0;
  // The 12 bytes are present but do not divide into records of 8.
  QTest::newRow("not a multiple") << hex("0C 00 00 00") + QByteArray(12, 'x') << 8 << false << 0;
  QTest::newRow("no prefix") << hex("10 00") << 8 << false << 0;
}

void TstZkProto::tabla() {
  QFETCH(QByteArray, tabla);
  QFETCH(int, tamano);
  QFETCH(bool, valida);
  QFETCH(int, registros);
  // Starts at -1 so the rows that expect 0 prove that a refused table also sets the count.
  qsizetype n = -1;
  QCOMPARE(tablaValida(tabla, tamano, n), valida);
  QCOMPARE(int(n), registros);
  QByteArray t;
  char* p = preparaTabla(t, 3, 16);
  // Records go right behind the prefix: 3 * 16 = 48 bytes after it, 52 in total, and the prefix
  // holds 48.
  QCOMPARE(p - t.constData(), 4);
  QCOMPARE(t.size(), 52);
  QCOMPARE(le32(t.constData()), 48u);
}

void TstZkProto::opcion_data() {
  QTest::addColumn<QByteArray>("datos");
  QTest::addColumn<bool>("ok");
  QTest::addColumn<QByteArray>("nombre");
  QTest::addColumn<QByteArray>("valor");
  QTest::newRow("with NUL") << QByteArray("~SerialNumber=ABC123\0", 21) << true << QByteArray("~SerialNumber")
                            << QByteArray("ABC123");
  QTest::newRow("without NUL") << QByteArray("COMKey=0") << true << QByteArray("COMKey") << QByteArray("0");
  QTest::newRow("empty value") << QByteArray("WorkCode=\0", 10) << true << QByteArray("WorkCode") << QByteArray();
  // The split is at the first '=', and later ones belong to the value.
  QTest::newRow("equals in value") << QByteArray("X=a=b") << true << QByteArray("X") << QByteArray("a=b");
  // The form of a request, a name alone, is not an option with a value.
  QTest::newRow("no equals") << QByteArray("~Platform\0", 10) << false << QByteArray() << QByteArray();
}

void TstZkProto::opcion() {
  QFETCH(QByteArray, datos);
  QFETCH(bool, ok);
  QFETCH(QByteArray, nombre);
  QFETCH(QByteArray, valor);
  QByteArray n, v;
  QCOMPARE(decodificaOpcion(datos, n, v), ok);
  if (!ok) return;
  QCOMPARE(n, nombre);
  QCOMPARE(v, valor);
  // The encoder adds the NUL even for rows whose input came without one.
  QCOMPARE(codificaOpcion(n, v), nombre + '=' + valor + '\0');
  QCOMPARE(nombreOpcion(pideOpcion(nombre)), nombre);
  QCOMPARE(nombreOpcion(nombre), nombre);
}

void TstZkProto::contadores() {
  Contadores c;
  // Each value is 100 plus its position, so a result names the slot it was read from.
  for (int i = 0; i < 23; ++i) c.v[size_t(i)] = uint32_t(100 + i);
  for (int n : {20, 23}) {
    c.n = n;
    const QByteArray d = c.codifica();
    QCOMPARE(d.size(), n * 4);
    Contadores l;
    QVERIFY(Contadores::decodifica(d, l));
    QCOMPARE(l.n, n);
    uint32_t v = 0;
    QVERIFY(l.item(2, v));
    // Item 2 reads position 4, contador::USUARIOS, hence 104.
    QCOMPARE(v, 104u);  // users
    QVERIFY(l.item(6, v));
    QCOMPARE(v, 108u);  // attendance
    QVERIFY(l.item(5, v));
    QCOMPARE(v, 110u);  // operation records
    QVERIFY(l.item(1, v));
    QCOMPARE(v, 112u);  // administrators
    QVERIFY(l.item(12, v));
    // Item 12 is position 19, the last one in the short block.
    QCOMPARE(v, 119u);
    // Item 22 reads position 22, which exists in the 23-value block only; with 20 values the call
    // must say so instead of returning a stale or zero count.
    QCOMPARE(l.item(22, v), n == 23);
    if (n == 23) QCOMPARE(v, 122u);
    QVERIFY(!l.item(13, v));
  }
  Contadores l;
  // One byte short of the smallest block.
  QVERIFY(!Contadores::decodifica(QByteArray(79, '\0'), l));
}

void TstZkProto::eventoChecada_data() {
  QTest::addColumn<int>("generacion");
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<bool>("conNumero");
  QTest::addColumn<bool>("conWorkCode");
  QTest::addColumn<bool>("invalido");
  const QByteArray t6 = hex("12 06 19 11 29 05");
  // State byte 81 splits into state 1 and bit 7, the invalid mark.
  QTest::newRow("bw 10") << int(Generacion::BW) << hex("07 00 01 81") + t6 << false << false << true;
  // Two bytes longer than the previous form because a u32 number, 1001, replaces the u16 uid.
  QTest::newRow("bw 12") << int(Generacion::BW) << hex("E9 03 00 00 01 01") + t6 << true << false << false;
  // The 10-byte form with a u32 work code behind the time.
  QTest::newRow("bw 14") << int(Generacion::BW) << hex("07 00 01 01") + t6 + hex("09 00 00 00") << false << true
                         << false;
  // 24 bytes of ID, verify, state and six of time make 32; the next row adds the work code for 36.
  QTest::newRow("tft 32") << int(Generacion::TFT) << relleno("EMP-01", 24) + hex("01 01") + t6 << false << false
                          << false;
  QTest::newRow("tft 36") << int(Generacion::TFT) << relleno("EMP-01", 24) + hex("01 01") + t6 + hex("09 00 00 00")
                          << false << true << false;
}

void TstZkProto::eventoChecada() {
  QFETCH(int, generacion);
  QFETCH(QByteArray, bytes);
  QFETCH(bool, conNumero);
  QFETCH(bool, conWorkCode);
  QFETCH(bool, invalido);
  const auto g = Generacion(generacion);
  EventoChecada e;
  // The decoder is not given the generation; the length alone picks the layout.
  QVERIFY(decodificaEventoChecada(bytes, e));
  QCOMPARE(e.hora, (HoraZk{2018, 6, 25, 17, 41, 5}));
  QCOMPARE(int(e.verificacion), 1);
  // Holds for the 81 row as well, since the invalid bit is taken out of the state.
  QCOMPARE(int(e.estado), 1);
  QCOMPARE(e.invalido, invalido);
  QCOMPARE(e.conNumero, conNumero);
  QCOMPARE(e.conWorkCode, conWorkCode);
  if (conWorkCode) QCOMPARE(e.workCode, 9u);
  if (g == Generacion::TFT)
    QCOMPARE(e.id.texto(), QString("EMP-01"));
  else if (conNumero)
    QCOMPARE(e.numero, 1001u);
  else
    QCOMPARE(e.uid, uint16_t(7));
  // conNumero, conWorkCode and invalido must be restored by the decoder, because the encoder needs
  // them to choose the same form and state byte again.
  QCOMPARE(codificaEventoChecada(g, e).toHex(' '), bytes.toHex(' '));
  // A longer TFT payload with extras still decodes; lengths of no layout do not.
  if (g == Generacion::TFT) QVERIFY(decodificaEventoChecada(bytes + QByteArray(16, '\0'), e));
  // Nine bytes are fewer than the shortest layout has.
  QVERIFY(!decodificaEventoChecada(bytes.left(9), e));
}

void TstZkProto::eventoVerifica() {
  uint32_t n = 0;
  // 1001 is 0x3E9, sent as E9 03 00 00, followed by the fixed 01.
  QCOMPARE(codificaEventoVerifica(1001), hex("E9 03 00 00 01"));
  QVERIFY(decodificaEventoVerifica(codificaEventoVerifica(kNoIdentificado), n));
  // The value for an unidentified user is still a successful decode, so callers have to compare
  // the number themselves.
  QCOMPARE(n, kNoIdentificado);
  QVERIFY(!decodificaEventoVerifica(hex("01 02"), n));
}

// Runs under a QCoreApplication, without a display. The moc file follows because the test class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TstZkProto)
#include "tst_zkproto.moc"
