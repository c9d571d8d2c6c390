// Codecs of templates, faces, enrolment, time zones, groups and short messages:
// byte layouts, text forms and malformed input.

#include "zkem/protocol/Acceso.h"
#include "zkem/protocol/Biometria.h"

#include <QtTest>

using namespace tornix::zk;

// Checks the byte layouts, text forms and refusals of the biometric and access-control codecs.
// Most slots encode a value, compare the bytes with a hand-written vector, decode them again and
// compare the result with the start, then feed in cut or inconsistent input that must be refused.
// A slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name once
// per row. The slots share no state, so each can run alone. The declaration here lets enrol_data
// use Generacion as a column type and has to stand outside any namespace.
Q_DECLARE_METATYPE(tornix::zk::Generacion)

namespace {

// Vectors can be grouped by field: "0201 03 0400" gives the five bytes 02 01 03 04 00.
// QByteArray::fromHex skips characters that are not hex digits, so a typo shortens a vector
// instead of failing here.
QByteArray hex(const char* h) { return QByteArray::fromHex(QByteArray(h).replace(' ', "")); }

}  // namespace

class TstZkBiometria : public QObject {
  Q_OBJECT

 private slots:
  void plantilla_data();
  void plantilla();
  void textoBiometrico();
  void tablaHuellas_data();
  void tablaHuellas();
  void escrituraPlantilla_data();
  void escrituraPlantilla();
  void rostros();
  void enrol_data();
  void enrol();
  void zonaHoraria_data();
  void zonaHoraria();
  void listasDeZonas_data();
  void listasDeZonas();
  void grupos();
  void sms();
};

// ---- templates ---------------------------------------------------------------------------

void TstZkBiometria::plantilla_data() {
  QTest::addColumn<QByteArray>("raw");
  // Expected answer of esPlantilla10; the two columns after it hold the answer of
  // plantillaAcceptable for algorithm 9 and for algorithm 10.
  QTest::addColumn<bool>("diez");
  QTest::addColumn<bool>("aceptada9");
  QTest::addColumn<bool>("aceptada10");
  const QByteArray a10 = plantillaSintetica(10, 7);
  QByteArray largoMal = a10;
  // Flips the lowest bit of byte 9, so the length in the header no longer agrees with the data.
  largoMal[9] = char(largoMal[9] ^ 1);
  QByteArray sinMarca = a10;
  // The mark "SS21" fills bytes 2 to 5; changing byte 3 makes it "SX21".
  sinMarca[3] = 'X';
  QTest::newRow("algorithm 10") << a10 << true << false << true;
  QTest::newRow("10, length differs") << largoMal << false << false << false;  // too long for 9
  QTest::newRow("10, no SS21") << sinMarca << false << false << false;
  QTest::newRow("algorithm 9") << plantillaSintetica(9, 7) << false << true << false;
  // One byte over the limit, so an off-by-one in the size check shows up.
  QTest::newRow("9, too long") << QByteArray(kMaxPlantilla9 + 1, 'a') << false << false << false;
  QTest::newRow("empty") << QByteArray() << false << false << false;
  // The explicit size keeps the embedded zeros and takes nine bytes: the mark is present, but the
  // data stop before byte 9 of the header. Such input is not algorithm 10, yet it still passes as
  // an algorithm-9 template.
  QTest::newRow("header only, short") << QByteArray("\x01\x02SS21\0\0\0\x08", 9) << false << true << false;
}

void TstZkBiometria::plantilla() {
  QFETCH(QByteArray, raw);
  QFETCH(bool, diez);
  QFETCH(bool, aceptada9);
  QFETCH(bool, aceptada10);
  QCOMPARE(esPlantilla10(raw), diez);
  QCOMPARE(plantillaAceptable(9, raw), aceptada9);
  QCOMPARE(plantillaAceptable(10, raw), aceptada10);
}

void TstZkBiometria::textoBiometrico() {
  for (int alg : {9, 10})
    for (uint32_t semilla : {1u, 2u, 99u}) {
      const QByteArray raw = plantillaSintetica(alg, semilla);
      // The same algorithm and seed must give the same bytes. Other tests depend on this when they
      // build a template a second time to compare with.
      QCOMPARE(plantillaSintetica(alg, semilla), raw);
      // The qualified name is needed because this slot has the same name and would hide the free
      // function.
      const QString t = tornix::zk::textoBiometrico(raw);
      // Algorithm-10 texts show the header's mark at the same place.
      if (alg == 10) QCOMPARE(t.mid(3, 5), QStringLiteral("TUzIx"));
      QByteArray vuelta;
      QVERIFY(biometricoDeTexto(t, vuelta));
      QCOMPARE(vuelta, raw);
      // Blanks before the text and a line end after it must not change the decoded bytes.
      QVERIFY(biometricoDeTexto(QStringLiteral("  ") + t + QStringLiteral("\r\n"), vuelta));
      QCOMPARE(vuelta, raw);
    }
  // A known content in the output shows whether a refused text leaves the caller's array
  // untouched.
  QByteArray nada = "previo";
  // Nothing at all, blanks only, a character outside the alphabet, padding before the end, and a
  // text of plausible length made of foreign characters.
  for (const char* malo : {"", "   ", "abc$", "QUJD=A", "@@@@"}) {
    QVERIFY2(!biometricoDeTexto(QString::fromLatin1(malo), nada), malo);
    QCOMPARE(nada, QByteArray("previo"));
  }
}

void TstZkBiometria::tablaHuellas_data() {
  QTest::addColumn<QByteArray>("registros");
  QTest::addColumn<int>("entradas");  // -1: malformed
  QByteArray dos;
  anexaHuella(dos, Huella{7, 0, 1, plantillaSintetica(10, 1)});
  anexaHuella(dos, Huella{7, 9, 3, plantillaSintetica(10, 2)});
  QByteArray vacia;
  anexaHuella(vacia, Huella{8, 4, 1, {}});
  // The copy shares its data with dos until data() detaches it, so the edit below leaves the "two"
  // row intact.
  QByteArray corta = dos;
  // Overwrites the u16 size that opens the first entry. That size counts the six header bytes too,
  // so 5 is impossible; a reader that accepted it would step to a place inside the header.
  pon16(corta.data(), 5);
  QTest::newRow("two") << dos << 2;
  // An empty buffer is a valid table with no entries, not an error.
  QTest::newRow("nothing") << QByteArray() << 0;
  QTest::newRow("entry without template") << vacia << 1;
  QTest::newRow("truncated") << dos.left(dos.size() - 1) << -1;
  // Three spare bytes cannot hold another six-byte header, and they must not be skipped silently.
  QTest::newRow("trailing bytes") << dos + QByteArray(3, '\0') << -1;
  QTest::newRow("size below header") << corta << -1;
}

void TstZkBiometria::tablaHuellas() {
  QFETCH(QByteArray, registros);
  QFETCH(int, entradas);
  QVector<Huella> hs;
  QCOMPARE(decodificaHuellas(registros, hs), entradas >= 0);
  if (entradas < 0) return;
  QCOMPARE(hs.size(), entradas);
  QByteArray otra;
  for (const Huella& h : hs) anexaHuella(otra, h);
  // Encoding the decoded entries again must give the input byte for byte, which would expose a
  // field the decoder drops.
  QCOMPARE(otra, registros);
  if (entradas == 2) {
    QCOMPARE(hs[1].uid, uint16_t(7));
    QCOMPARE(hs[1].dedo, uint8_t(9));
    QCOMPARE(hs[1].bandera, uint8_t(3));
    QCOMPARE(hs[1].plantilla, plantillaSintetica(10, 2));
    // The size field covers the whole entry: two bytes of size, two of uid, one of finger and one
    // of flag, then the template.
    QCOMPARE(le16(registros.constData()), uint16_t(hs[0].plantilla.size() + 6));
  }
}

void TstZkBiometria::escrituraPlantilla_data() {
  QTest::addColumn<int>("comando");
  QTest::addColumn<bool>("enLinea");
  QTest::addColumn<QByteArray>("cabecera");  // expected fixed part
  // uid 0x0102 goes out low byte first as 02 01, then finger 3, then length 4 as 04 00. This form
  // has no flag byte.
  QTest::newRow("10 inline") << int(cmd::USERTEMP_WRQ) << true << hex("0201 03 0400");
  // The length still says 4 although no template bytes follow, so the decoder must accept a fixed
  // part that stands alone.
  QTest::newRow("10 from the buffer") << int(cmd::USERTEMP_WRQ) << false << hex("0201 03 0400");
  // Same as the previous layout with the flag, 01, between finger and length.
  QTest::newRow("87 inline") << int(cmd::USERTEMP_EX_WRQ) << true << hex("0201 03 01 0400");
  QTest::newRow("87 from the buffer") << int(cmd::USERTEMP_EX_WRQ) << false << hex("0201 03 01 0400");
  // Here the user is named by the 24-byte text ID in place of the uid.
  QTest::newRow("132") << int(cmd::SSRUSERTEMP_WRQ) << true
                       << QByteArray("A-77").leftJustified(24, '\0') + hex("03 01 0400");
}

void TstZkBiometria::escrituraPlantilla() {
  QFETCH(int, comando);
  QFETCH(bool, enLinea);
  QFETCH(QByteArray, cabecera);
  EscrituraPlantilla e;
  // Two different bytes, so a swapped byte order cannot pass unnoticed.
  e.uid = 0x0102;
  e.id = IdTexto::de(QByteArray("A-77"));
  e.dedo = 3;
  e.bandera = 1;
  e.longitud = 4;
  if (enLinea) e.plantilla = "tmpl";
  const QByteArray d = codificaEscrituraPlantilla(uint16_t(comando), e);
  QCOMPARE(d.toHex(' '), (cabecera + e.plantilla).toHex(' '));
  EscrituraPlantilla l;
  QVERIFY(decodificaEscrituraPlantilla(uint16_t(comando), d, l));
  QCOMPARE(l.dedo, uint8_t(3));
  QCOMPARE(l.plantilla, e.plantilla);
  if (comando == cmd::SSRUSERTEMP_WRQ)
    QCOMPARE(l.id, e.id);
  else
    QCOMPARE(l.uid, e.uid);
  // A template shorter than its length, or a cut fixed part, is refused.
  if (enLinea) QVERIFY(!decodificaEscrituraPlantilla(uint16_t(comando), d.chopped(1), l));
  // Two bytes hold at most the uid, without the finger.
  QVERIFY(!decodificaEscrituraPlantilla(uint16_t(comando), d.left(2), l));
  // Algorithm-10 units send CMD_USERTEMP_WRQ with uid and finger only.
  if (comando == cmd::USERTEMP_WRQ) {
    QVERIFY(decodificaEscrituraPlantilla(cmd::USERTEMP_WRQ, d.left(3), l));
    QCOMPARE(l.uid, e.uid);
    // The same object was filled by an earlier decode, so this also shows that an old template
    // does not survive into a request without one.
    QVERIFY(l.plantilla.isEmpty());
  }
  // The value for every finger travels as 0D, 13, in the byte after the padded ID.
  QCOMPARE(borraPlantillaPorId(e.id, kTodosLosDedos), QByteArray("A-77").leftJustified(24, '\0') + hex("0D"));
}

// ---- faces -------------------------------------------------------------------------------------

void TstZkBiometria::rostros() {
  Rostro a{12, 0, 1, -5, 77, QByteArray(kDatosRostro, 'f')};
  // Data shorter than the slot, to see how the rest of the record is filled.
  Rostro b{12, 14, 1, 0, 0, QByteArray("corto")};
  QByteArray d;
  anexaRostro(d, a);
  anexaRostro(d, b);
  // Records have a fixed size whatever the length of the data given.
  QCOMPARE(d.size(), 2 * kTamanoRostro);
  // After the leading u16 come uid 12 as 0c 00, index 0, the byte 01 and two zeros. The signed
  // value -5 is fb ff ff ff in two's complement, and 77 is 4d.
  QCOMPARE(d.left(16).toHex(' '), hex("100a 0c00 00 01 0000 fbffffff 4d000000").toHex(' '));
  QVector<Rostro> rs;
  QVERIFY(decodificaRostros(d, rs));
  QCOMPARE(rs.size(), 2);
  QCOMPARE(rs[0], a);
  QCOMPARE(rs[1].indice, uint8_t(14));
  // Short data come back padded with zeros to the full slot, so this record cannot be compared
  // whole with b.
  QCOMPARE(rs[1].datos, QByteArray("corto") + QByteArray(kDatosRostro - 5, '\0'));
  QVERIFY(!decodificaRostros(d.chopped(1), rs));
  // Unlike the fingerprint table, an empty face table is refused.
  QVERIFY(!decodificaRostros({}, rs));

  // The request names the user by ID, the index in byte 25; a 3-byte form names the uid.
  const QByteArray pide = pideRostro(IdTexto::de(QByteArray("55")), kTodosLosRostros);
  QCOMPARE(pide.size(), 28);
  QCOMPARE(pide.left(2), QByteArray("55"));
  QCOMPARE(int(uint8_t(pide[25])), 50);
  PideRostro p;
  QVERIFY(leePideRostro(pide, p));
  QVERIFY(!p.porUid);
  QCOMPARE(p.id.texto(), QStringLiteral("55"));
  QCOMPARE(p.indice, kTodosLosRostros);
  // uid 7 low byte first, then index 3. porUid tells the caller which of uid and id to use.
  QVERIFY(leePideRostro(hex("0700 03"), p));
  QVERIFY(p.porUid);
  QCOMPARE(p.uid, uint16_t(7));
  QCOMPARE(p.indice, uint8_t(3));
  QVERIFY(!leePideRostro(hex("07"), p));
}

// ---- enrolment ------------------------------------------------------------------------------------

void TstZkBiometria::enrol_data() {
  QTest::addColumn<Generacion>("g");
  QTest::addColumn<QByteArray>("carga");
  QTest::addColumn<bool>("valido");
  QTest::addColumn<int>("resultado");
  QTest::addColumn<bool>("conDatos");
  QTest::addColumn<QString>("usuario");  // TFT ID or BW uid
  QTest::addColumn<int>("dedo");
  // Result 0, length 0x0458, nine bytes of ID padded with NULs, then finger 6: 14 bytes in total.
  QTest::newRow("tft ok") << Generacion::TFT << hex("0000 5804") + QByteArray("A-12\0\0\0\0\0", 9) + hex("06") << true
                          << 0 << true << "A-12" << 6;
  // A failure carries just the u16 result; no user or finger follows, so conDatos must be false.
  QTest::newRow("tft failed") << Generacion::TFT << hex("0400") << true << 4 << false << "" << 0;
  // Result 0, length 0x0258, uid 9 and finger 2 in seven bytes.
  QTest::newRow("bw ok") << Generacion::BW << hex("0000 5802 0900 02") << true << 0 << true << "9" << 2;
  QTest::newRow("bw at the keypad") << Generacion::BW << hex("0000 5802 0900 02 01") << true << 0 << true << "9" << 2;
  QTest::newRow("bw duplicate") << Generacion::BW << hex("0500") << true << 5 << false << "" << 0;
  // Five bytes end in the middle of the uid.
  QTest::newRow("bw wrong size") << Generacion::BW << hex("0000 5802 09") << false << 0 << false << "" << 0;
  QTest::newRow("one byte") << Generacion::TFT << hex("00") << false << 0 << false << "" << 0;
}

void TstZkBiometria::enrol() {
  QFETCH(Generacion, g);
  QFETCH(QByteArray, carga);
  QFETCH(bool, valido);
  QFETCH(int, resultado);
  QFETCH(bool, conDatos);
  QFETCH(QString, usuario);
  QFETCH(int, dedo);
  ResultadoEnrol r;
  QCOMPARE(decodificaResultadoEnrol(g, carga, r), valido);
  if (!valido) return;
  QCOMPARE(int(r.resultado), resultado);
  QCOMPARE(r.conDatos, conDatos);
  // The remaining fields mean nothing without data, and the start requests below run just for rows
  // that get past this point.
  if (!conDatos) return;
  QCOMPARE(int(r.dedo), dedo);
  QCOMPARE(r.longitud, uint16_t(g == Generacion::TFT ? 0x0458 : 0x0258));
  if (g == Generacion::TFT)
    QCOMPARE(QString::fromLatin1(r.id), usuario);
  else
    QCOMPARE(QString::number(r.uid), usuario);
  // The unit's own form comes back from the encoder (not the keypad's 8 bytes).
  if (carga.size() != 8) QCOMPARE(codificaResultadoEnrol(g, r, 9), carga);

  // Start requests of both generations.
  InicioEnrol i;
  const QByteArray tft = inicioEnrol(Generacion::TFT, IdTexto::de(QByteArray("A-12")), 0, 6, 0);
  QCOMPARE(tft, QByteArray("A-12").leftJustified(24, '\0') + hex("06 00"));
  QVERIFY(leeInicioEnrol(Generacion::TFT, tft, i));
  QCOMPARE(i.id.texto(), QStringLiteral("A-12"));
  QCOMPARE(i.bandera, kHuellaNormal);  // 0 means normal
  // The BW request holds uid and finger only, so the flag given as 1 does not appear in the bytes.
  QCOMPARE(inicioEnrol(Generacion::BW, {}, 9, 2, 1), hex("0900 02"));
  // Twenty bytes end inside the 24-byte ID.
  QVERIFY(!leeInicioEnrol(Generacion::TFT, tft.left(20), i));
}

// ---- access control --------------------------------------------------------------------------------

void TstZkBiometria::zonaHoraria_data() {
  QTest::addColumn<QString>("zh");
  QTest::addColumn<bool>("valida");
  // Each day takes eight digits, start and end as HHMM, so 0000 to 2359 repeated seven times makes
  // 56 digits.
  QTest::newRow("open every day") << QString("00002359").repeated(7) << true;
  // A day whose start, 23:57, is later than its end, 23:56, must be accepted; it is not a range
  // error.
  QTest::newRow("closed weekend") << "23572356" + QString("08001700").repeated(5) + "23572356" << true;
  QTest::newRow("55 digits") << QString("00002359").repeated(7).chopped(1) << false;
  QTest::newRow("57 digits") << QString("00002359").repeated(7) + "0" << false;
  QTest::newRow("letter") << "0000235X" + QString("00002359").repeated(6) << false;
  QTest::newRow("hour 24") << "24000100" + QString("00002359").repeated(6) << false;
  QTest::newRow("minute 60") << "00600100" + QString("00002359").repeated(6) << false;
  QTest::newRow("empty") << QString() << false;
}

void TstZkBiometria::zonaHoraria() {
  QFETCH(QString, zh);
  QFETCH(bool, valida);
  ZonaHoraria z;
  // A value unlike the default, so the check below can tell an untouched output from a cleared
  // one.
  z.dias[0] = {1, 2, 3, 4};
  const ZonaHoraria antes = z;
  QCOMPARE(zonaDeTexto(zh, z), valida);
  if (!valida) {
    QCOMPARE(z, antes);
    return;
  }
  QCOMPARE(textoZona(z), zh);
  // Write: u32 index then the seven days, Sunday first; TFT replies carry a u16 index, BW none.
  const QByteArray w = escrituraZona(7, z);
  // Four bytes of index plus seven days of four bytes.
  QCOMPARE(w.size(), 32);
  QCOMPARE(w.left(4), hex("07000000"));
  // Byte 4 is the start hour of the first day and byte 7 its end minute: 23 and 56 in the
  // closed-weekend row.
  QCOMPARE(int(uint8_t(w[4])), zh.left(2).toInt());
  QCOMPARE(int(uint8_t(w[7])), zh.mid(6, 2).toInt());
  uint32_t indice = 0;
  ZonaHoraria l;
  QVERIFY(leeEscrituraZona(w, indice, l));
  QCOMPARE(indice, 7u);
  QCOMPARE(l, z);
  QVERIFY(!leeEscrituraZona(w.left(31), indice, l));
  for (Generacion g : {Generacion::TFT, Generacion::BW}) {
    const QByteArray r = respuestaZona(g, 7, z);
    // The BW reply is the bare 28 bytes of days; the TFT reply is four bytes longer. The reader
    // gets no generation, so it must tell them apart from the data.
    QCOMPARE(r.size(), g == Generacion::TFT ? 32 : 28);
    ZonaHoraria leida;
    QVERIFY(leeRespuestaZona(r, leida));
    QCOMPARE(leida, z);
  }
  QVERIFY(!leeRespuestaZona(w.left(30), l));
}

void TstZkBiometria::listasDeZonas_data() {
  QTest::addColumn<QString>("texto");
  QTest::addColumn<bool>("valido");
  QTest::newRow("1:0:0") << "1:0:0" << true;
  QTest::newRow("50:49:48") << "50:49:48" << true;
  QTest::newRow("blanks") << " 2: 3 :4" << true;
  QTest::newRow("two parts") << "1:2" << false;
  QTest::newRow("four parts") << "1:2:3:4" << false;
  QTest::newRow("letters") << "a:b:c" << false;
  QTest::newRow("empty part") << "1::3" << false;
  // Zones are 16-bit, so 70000 must be refused rather than wrapped to 4464.
  QTest::newRow("too large") << "70000:0:0" << false;
}

void TstZkBiometria::listasDeZonas() {
  QFETCH(QString, texto);
  QFETCH(bool, valido);
  TresZonas z{9, 9, 9};
  QCOMPARE(zonasDeTexto(texto, z), valido);
  if (!valido) {
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(z, (TresZonas{9, 9, 9}));
    return;
  }
  QCOMPARE(textoZonas(z), QString(texto).remove(' '));
  // A user's own zones: TFT 20 bytes with the mode; BW a list of the non-zero ones.
  const ZonasUsuario u{0x0203, true, z};
  const QByteArray tft = escrituraZonasUsuario(Generacion::TFT, u);
  QCOMPARE(tft.size(), 20);
  // The uid is widened to a u32 and followed by the mode, 1 for own zones; three more u32 bring
  // the size to 20.
  QCOMPARE(tft.left(8), hex("03020000 01000000"));
  ZonasUsuario l;
  QVERIFY(leeEscrituraZonasUsuario(Generacion::TFT, tft, l));
  QCOMPARE(l, u);
  const QByteArray bw = escrituraZonasUsuario(Generacion::BW, u);
  QVERIFY(leeEscrituraZonasUsuario(Generacion::BW, bw, l));
  QVERIFY(l.propias);
  int nulas = 0;
  for (uint16_t v : z) nulas += v == 0;
  // The count at byte 4 covers just the zones sent: for 1:0:0 two are zero, so it is 1.
  QCOMPARE(int(le32(bw.constData() + 4)), 3 - nulas);
  // Zones 0:0:0 give the group's zones back.
  QVERIFY(leeEscrituraZonasUsuario(Generacion::BW, escrituraZonasUsuario(Generacion::BW, {5, false, {}}), l));
  QVERIFY(!l.propias);
  QCOMPARE(escrituraZonasUsuario(Generacion::BW, {5, false, {}}), hex("05000000 00000000"));
}

void TstZkBiometria::grupos() {
  const GrupoZonas g{7, {1, 0, 300}, 9, true};
  const QByteArray d = codificaGrupo(g);
  // 300 is 0x012C and goes out as 2c 01. The last byte joins two fields: 9 with bit 7 set for the
  // true flag gives 89.
  QCOMPARE(d, hex("07 0100 0000 2c01 89"));
  GrupoZonas l;
  QVERIFY(decodificaGrupo(d, l));
  QCOMPARE(l, g);
  QVERIFY(!decodificaGrupo(d.left(7), l));
  uint32_t grupo = 0;
  QVector<uint32_t> zonas;
  QVERIFY(leeEscrituraGrupoBW(escrituraGrupoBW(3, {1, 2}), grupo, zonas));
  QCOMPARE(grupo, 3u);
  QCOMPARE(zonas, (QVector<uint32_t>{1, 2}));
  // A list claiming more zones than it holds, or more than three.
  QVERIFY(!leeEscrituraGrupoBW(hex("03000000 02000000 01000000"), grupo, zonas));
  // Sixteen bytes really follow the count of 4, so the refusal comes from the limit of three and
  // not from missing data.
  QVERIFY(!leeEscrituraGrupoBW(hex("03000000 04000000") + QByteArray(16, '\0'), grupo, zonas));
  // The uid takes four bytes but the group one.
  QCOMPARE(escrituraGrupoUsuario(0x0102, 5), hex("02010000 05"));
}

void TstZkBiometria::sms() {
  // The text ends in a Latin-1 byte above 127, which must pass through unchanged.
  const Sms s{kSmsPersonal, 0x0203, 90, empacaHora(HoraZk{2026, 1, 2, 3, 4, 0}), "Junta a las 5 \xe9"};
  for (int tam : {kSmsBW, kSmsTFT}) {
    const QByteArray d = codificaSms(s, tam);
    QCOMPARE(d.size(), tam);
    QCOMPARE(d.left(7), hex("fe 0302 5a00 0000"));
    Sms l;
    QVERIFY(decodificaSms(d, l));
    QCOMPARE(l, s);
    // A text longer than the record's room is cut, leaving its terminating NUL.
    Sms largo = s;
    largo.texto = QByteArray(400, 'x');
    QVERIFY(decodificaSms(codificaSms(largo, tam), l));
    // The first seven bytes checked above, four of packed time and the final NUL take 12 bytes of
    // the record.
    QCOMPARE(l.texto.size(), tam - 12);
    QVERIFY(!decodificaSms(d.left(tam - 1), l));
  }
  QCOMPARE(enlaceSms(0x0102, 0x0304), hex("0201 0403"));
}

// Starts a QCoreApplication, so the tests need no display. The moc output is included after it
// because the Q_OBJECT class lives in a .cpp file.
QTEST_GUILESS_MAIN(TstZkBiometria)
#include "tst_zkbiometria.moc"
