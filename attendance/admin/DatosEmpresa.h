#pragma once
#include "shared/FilaLeida.h"
#include "shared/Resultado.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace tornix::db25 {

// The company row as the general configuration reads and writes it.
struct DatosEmpresa {
  int ClaveEmpresa = 1;
  // Company data by column (RazonSocial, RFC, ..., EMail).
  QMap<QString, QString> textos;
  QDate FechaInicioOperaciones;
  int ClaveEstado = 0;
  QString Estado;
  QString EstadoAbreviado;

  int ToleranciaEntrada = 15;
  int ToleranciaSalida = 0;
  int ToleranciaEntradaComida = 0;
  int ToleranciaSalidaComida = 0;
  int MinutosHorarioAbierto = 10;
  int ControlDeRetardos = 1;
  int Retardos = 3;
  int PeriodoRetardos = 15;
  int Bitacora = 0;
  double ValorTicketComida = 0;
  int TipoNomina = 3;
  // Kept as read.
  int EntradaSalidaManual = 0;
  int EstanciaMinima = 5;
  int MinutosRetardo = 10;
  QTime EntradaComida;
  QTime SalidaComida;

  QString texto(const QString& columna) const { return textos.value(columna); }

  // The written columns as read, which a save holds the row to.
  FilaLeida fila;
};

// The company-data columns with their lengths, in the order of the pages.
struct ColumnaTexto {
  const char* columna;
  int longitud;
};
const QVector<ColumnaTexto>& ColumnasTextoEmpresa();

// The period list's item for a stored PeriodoRetardos (7, 15, 30; any other: 0
// "Semanal") and the period of an item.
int IndicePeriodo(int periodoRetardos);
int PeriodoDeIndice(int indice);

// The state key of a state label "(9) DISTRITO FEDERAL (D.F.)": the number
// between the first "(" and the next ")"; 0 when there is none.
int ClaveDeEtiquetaEstado(const QString& etiqueta);
QString EtiquetaEstado(int clave, const QString& estado, const QString& abreviado);

// The missing data of a save: "La Razón Social", "El RFC", "El CURP" (the
// latter two listed only together with a missing company name); empty when the
// company name is there.
QStringList DatosFaltantes(const DatosEmpresa& d);
// A settings value outside what the configuration keeps; empty when all are.
QString ValorFueraDeRango(const DatosEmpresa& d);

// Reads the company row with its state; nothing when the table is empty.
Resultado<std::optional<DatosEmpresa>> LeeEmpresa(const QSqlDatabase& db);
// Writes the company row in one transaction: the row read (`existe`) only
// while it holds what was read (d.fila) and then only the changed columns
// (EscribeSiVigente; Cambiada or Suprimida write nothing), else an insert with
// key 1; the last-change stamp is `ahora` and `usuario`. The wait for another
// workstation's locks is bounded and a conflict tried again
// (db::EscribeAcotado); what another workstation still kept out comes back with
// db::TextoGuardadoImpedido and the server's code. On Escrita d.fila holds what
// is stored now.
Resultado<Vigencia> GuardaEmpresa(const QSqlDatabase& db, DatosEmpresa& d, bool existe, const QString& usuario,
                                  const QDateTime& ahora);

}  // namespace tornix::db25
