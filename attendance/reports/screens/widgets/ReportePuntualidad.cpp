/*
 * Builds the punctuality report around two check lists, one of lateness ranges and one of punch
 * kinds. ListaMarcas creates a list and Marcas reads it back as one bool per row; Filtros adds
 * both vectors to the frame's period filter, and Construye passes the result to the query.
 */
#include "ReportePuntualidad.h"

#include <QListWidget>
#include <QScrollBar>

namespace tornix::db25 {

QListWidget* ListaMarcas(QWidget* padre, const char* nombre, const QStringList& textos, int marcados) {
  auto* l = new QListWidget(padre);
  l->setObjectName(QString::fromLatin1(nombre));
  for (int i = 0; i < textos.size(); ++i) {
    auto* item = new QListWidgetItem(textos[i], l);
    // The flags leave out Qt::ItemIsSelectable, so a row can be ticked but not selected.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(i < marcados ? Qt::Checked : Qt::Unchecked);
  }
  // Four rows high, wide enough for its longest text.
  l->setMaximumHeight(4 + l->sizeHintForRow(0) * qMin<int>(int(textos.size()), 4));
  l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  l->setFixedWidth(l->sizeHintForColumn(0) + 2 * l->frameWidth() + l->verticalScrollBar()->sizeHint().width() + 4);
  return l;
}

// Position i of the result is row i of the list, so the order of the texts given to ListaMarcas
// decides what each bool means.
QVector<bool> Marcas(const QListWidget* lista) {
  QVector<bool> v;
  for (int i = 0; i < lista->count(); ++i) v << (lista->item(i)->checkState() == Qt::Checked);
  return v;
}

TfrmReportePuntualidad::TfrmReportePuntualidad(TMainForm& main, QWidget* parent)
    : TfrmReporte(main,
                  {-7, QStringLiteral("puntualidad"), QStringLiteral("Reporte de Puntualidad"),
                   QStringLiteral("Reporte de Puntualidad"), QStringLiteral("Nombre"), QStringLiteral("pnlMenosTop")},
                  parent) {
  setObjectName(QStringLiteral("frmReportePuntualidad"));
  CreaFiltrosEmpleados(true);
  clbRango = ListaMarcas(pnlMenosTop, "clbRango", kRangosPuntualidad, 3);
  cblTipoAsistencia = ListaMarcas(pnlMenosTop, "cblTipoAsistencia", kTiposPuntualidad, 1);
  NuevaFilaFiltros();
  AgregaFiltro({}, clbRango);
  AgregaFiltro({}, cblTipoAsistencia);
}

FiltroPuntualidad TfrmReportePuntualidad::Filtros() const {
  FiltroPuntualidad f;
  // Assigns only the FiltroPeriodo part of f; the two vectors are filled afterwards.
  static_cast<FiltroPeriodo&>(f) = Filtro();
  f.rangos = Marcas(clbRango);
  f.tipos = Marcas(cblTipoAsistencia);
  return f;
}

Resultado<Sentencia> TfrmReportePuntualidad::Construye() { return SentenciaPuntualidad(Filtros()); }

}  // namespace tornix::db25
