#pragma once
// A progressive greyscale JPEG of the given size made of `barridos` scans: the
// DC scan, then the same AC band again and again, each scan ending every block at
// once with end-of-band runs. Valid for the decoder, a few bytes a scan, and
// each scan makes it go over every block again.
#include <QByteArray>

namespace tornix::test {

inline QByteArray JpegDeBarridos(int ancho, int alto, int barridos) {
  QByteArray b;
  const auto u8 = [&b](int v) { b.append(char(v & 0xff)); };
  const auto u16 = [&](int v) {
    u8(v >> 8);
    u8(v);
  };
  // Coded bits, with a zero byte after every 0xFF; the last byte padded with ones.
  struct Bits {
    QByteArray& b;
    quint32 acc = 0;
    int n = 0;
    void pon(quint32 valor, int largo) {
      for (int i = largo - 1; i >= 0; --i) {
        acc = (acc << 1) | ((valor >> i) & 1);
        if (++n == 8) saca();
      }
    }
    void saca() {
      b.append(char(acc & 0xff));
      if ((acc & 0xff) == 0xff) b.append('\0');
      acc = 0;
      n = 0;
    }
    void termina() {
      while (n != 0) pon(1, 1);
    }
  };
  const int bloques = ((ancho + 7) / 8) * ((alto + 7) / 8);
  u16(0xFFD8);
  u16(0xFFDB);  // quantization table 0: all ones
  u16(67);
  u8(0);
  for (int i = 0; i < 64; ++i) u8(1);
  u16(0xFFC2);  // progressive frame, one component
  u16(11);
  u8(8);
  u16(alto);
  u16(ancho);
  u8(1);
  u8(1);
  u8(0x11);
  u8(0);
  // DC: one code of one bit, difference 0. AC: the end-of-band runs EOB0..EOB14,
  // code k of four bits for a run of 2^k and k bits more.
  u16(0xFFC4);
  u16(20);
  u8(0x00);
  u8(1);
  for (int i = 1; i < 16; ++i) u8(0);
  u8(0x00);
  u16(0xFFC4);
  u16(34);
  u8(0x10);
  for (int i = 1; i <= 16; ++i) u8(i == 4 ? 15 : 0);
  for (int k = 0; k <= 14; ++k) u8(k << 4);
  const auto barrido = [&](int desde, int hasta) {
    u16(0xFFDA);
    u16(8);
    u8(1);
    u8(1);
    u8(0x00);
    u8(desde);
    u8(hasta);
    u8(0);
  };
  barrido(0, 0);
  {
    Bits bits{b};
    for (int i = 0; i < bloques; ++i) bits.pon(0, 1);
    bits.termina();
  }
  for (int s = 1; s < barridos; ++s) {
    barrido(1, 63);
    Bits bits{b};
    for (int resto = bloques; resto > 0;) {
      const int corrida = qMin(resto, 32767);
      int k = 0;
      while ((2 << k) <= corrida) ++k;
      bits.pon(quint32(k), 4);
      bits.pon(quint32(corrida - (1 << k)), k);
      resto -= corrida;
    }
    bits.termina();
  }
  u16(0xFFD9);
  return b;
}

}  // namespace tornix::test
